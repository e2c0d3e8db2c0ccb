/*
 * Routes every message box and file dialog through one replaceable Dialogs object, kept in a
 * function-local static that is created as QtDialogs on first use and swapped by install.
 * askYesNo, askYesNoCancel and showError all reduce to the virtual message call, so every
 * implementation serves them. QtDialogs maps QFileDialog and QMessageBox results onto
 * MessageAnswer, while ScriptedDialogs records each request and answers from its queues. Both
 * saveFile versions pass the chosen name through withDefaultExtension.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// The static is built on the first call; install writes into this same slot, so instance returns
// the latest service.
std::unique_ptr<Dialogs>& current() {
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<QtDialogs>();
    return dialogs;
}

// Only the text after the last '/' is checked for a dot: with ".txt", "/a.b/pts" becomes
// "/a.b/pts.txt", while "pts.dat" and an empty name come back unchanged.
QString withDefaultExtension(QString name, const FileDialogKind& kind) {
    if (name.isEmpty() || kind.defaultExtension.isEmpty()) return name;
    QString ext = kind.defaultExtension;
    if (ext.startsWith('.')) ext.remove(0, 1);
    const QString base = name.section('/', -1);
    if (!base.contains('.')) name += "." + ext;
    return name;
}
} // namespace

Dialogs& Dialogs::instance() {
    return *current();
}

// A reference taken from instance before the swap still refers to the old object, which now lives
// only as long as the returned pointer.
std::unique_ptr<Dialogs> Dialogs::install(std::unique_ptr<Dialogs> dialogs) {
    std::swap(current(), dialogs);
    return dialogs;
}

// No and Cancel both give false.
bool Dialogs::askYesNo(QWidget* parent, const QString& text) {
    return message(parent, MessageKind::Information, {}, text, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

MessageAnswer Dialogs::askYesNoCancel(QWidget* parent, const QString& text) {
    return message(parent, MessageKind::Information, {}, text, MessageButtons::YesNoCancel);
}

void Dialogs::showError(QWidget* parent, const QString& text, const QString& caption) {
    message(parent, MessageKind::Error, caption, text, MessageButtons::Ok);
}

// Reads caption|mask pairs: "Text files (*.txt)|*.txt" gives "Text files (*.txt)", with the
// caption cut before its "(" and ";" in the mask turned into spaces, so "*.txt;*.dat" becomes
// "*.txt *.dat". A trailing unpaired part is skipped.
QStringList FileDialogNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString mask = parts[i + 1].trimmed();
        result << QStringLiteral("%1 (%2)").arg(parts[i].section('(', 0, 0).trimmed(),
                                                QString(mask).replace(';', ' '));
    }
    // A text with no "|" forms no pair and is passed on whole; an empty text gives an empty list.
    if (result.isEmpty() && !filter.isEmpty()) result << filter;
    return result;
}

QString QtDialogs::openFile(QWidget* parent, const FileDialogKind& kind) {
    QFileDialog dialog(parent, kind.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name of a missing file is accepted
    dialog.setNameFilters(FileDialogNameFilters(kind.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    // A rejected dialog or an empty selection gives an empty string, which callers read as cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::saveFile(QWidget* parent, const FileDialogKind& kind) {
    QFileDialog dialog(parent, kind.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(FileDialogNameFilters(kind.filter));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QString ext = kind.defaultExtension;
    if (ext.startsWith('.')) ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return withDefaultExtension(dialog.selectedFiles().first(), kind);
}

MessageAnswer QtDialogs::message(QWidget* parent, MessageKind kind, const QString& caption,
                                 const QString& text, MessageButtons buttons) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Question:
        icon = QMessageBox::Question;
        break;
    }
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    switch (buttons) {
    case MessageButtons::Ok:
        break;
    case MessageButtons::Yes:
        shown = QMessageBox::Yes;
        break;
    case MessageButtons::YesNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageButtons::YesNoCancel:
        shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, title, text, shown, parent);
    const int answer = box.exec();
    // Boxes with a single button have one possible answer, so the exec result is ignored and
    // closing the box counts as that answer.
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    if (buttons == MessageButtons::Yes) return MessageAnswer::Yes;
    if (answer == QMessageBox::Yes) return MessageAnswer::Yes;
    // Esc or the close box of a three-way question chooses neither Yes nor No.
    if (buttons == MessageButtons::YesNoCancel && answer != QMessageBox::No)
        return MessageAnswer::Cancel;
    return MessageAnswer::No;
}

// Each call appends one kind and one save flag, so fileDialogs and fileDialogWasSave stay
// index-aligned with saveFile's entries.
QString ScriptedDialogs::openFile(QWidget*, const FileDialogKind& kind) {
    fileDialogs.push_back(kind);
    fileDialogWasSave.push_back(false);
    if (fileAnswers.empty()) return {};
    QString name = fileAnswers.front();
    fileAnswers.pop_front();
    return name;
}

QString ScriptedDialogs::saveFile(QWidget*, const FileDialogKind& kind) {
    fileDialogs.push_back(kind);
    fileDialogWasSave.push_back(true);
    if (fileAnswers.empty()) return {};
    QString name = fileAnswers.front();
    fileAnswers.pop_front();
    // A scripted "out" for a txt dialog comes back as "out.txt", as the real save path would give
    // it.
    return withDefaultExtension(name, kind);
}

MessageAnswer ScriptedDialogs::message(QWidget*, MessageKind kind, const QString& caption,
                                       const QString& text, MessageButtons buttons) {
    shown.push_back({kind, caption, text, buttons});
    // Ok and Yes boxes never consume a queued answer, so the queue holds answers only for real
    // questions.
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    if (buttons == MessageButtons::Yes) return MessageAnswer::Yes;
    if (answers.empty()) return MessageAnswer::Yes;
    MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Shown& s : shown)
        result << s.text;
    return result;
}

QString ScriptedDialogs::lastText() const {
    return shown.empty() ? QString() : shown.back().text;
}
