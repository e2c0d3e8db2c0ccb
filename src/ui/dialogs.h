#pragma once
// Every message box and file dialog of the programs goes through this
// service. The Qt implementation shows real dialogs; tests install the
// scripted one, which answers from a queue and records what was shown.
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

class QWidget;

// A file dialog as the windows describe it: filter text "Caption|*.ext",
// title (may be empty) and default extension (without or with a leading ".").
struct FileDialogKind {
    QString filter;
    QString title;
    QString defaultExtension;
};

enum class MessageKind { Information, Warning, Error, Question };
enum class MessageButtons { Ok, Yes, YesNo, YesNoCancel }; // Yes: one Yes button
enum class MessageAnswer { Ok, Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The chosen file name, or an empty string when the user cancelled.
    virtual QString openFile(QWidget* parent, const FileDialogKind& kind) = 0;
    // Never asks about an existing file itself (see OverwritePrompt).
    virtual QString saveFile(QWidget* parent, const FileDialogKind& kind) = 0;
    // An empty caption means the application's title.
    virtual MessageAnswer message(QWidget* parent, MessageKind kind, const QString& caption,
                                  const QString& text, MessageButtons buttons) = 0;

    // Yes/No question of the information kind; true for Yes.
    bool askYesNo(QWidget* parent, const QString& text);
    // Yes/No/Cancel question of the information kind: Yes, No or Cancel
    // (also when the box is closed without a choice).
    MessageAnswer askYesNoCancel(QWidget* parent, const QString& text);
    void showError(QWidget* parent, const QString& text, const QString& caption = {});

    static Dialogs& instance();
    // Replaces the service (tests); returns the previous one.
    static std::unique_ptr<Dialogs> install(std::unique_ptr<Dialogs> dialogs);
};

class QtDialogs : public Dialogs {
public:
    QString openFile(QWidget* parent, const FileDialogKind& kind) override;
    QString saveFile(QWidget* parent, const FileDialogKind& kind) override;
    MessageAnswer message(QWidget* parent, MessageKind kind, const QString& caption,
                          const QString& text, MessageButtons buttons) override;
};

// Answers from queues and records every dialog shown. An empty file queue
// answers "cancel"; an empty answer queue answers Yes (Ok for Ok boxes).
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        MessageKind kind;
        QString caption;
        QString text;
        MessageButtons buttons;
    };

    std::deque<QString> fileAnswers;
    std::deque<MessageAnswer> answers;
    std::vector<Shown> shown;
    std::vector<FileDialogKind> fileDialogs;
    std::vector<bool> fileDialogWasSave;

    QString openFile(QWidget* parent, const FileDialogKind& kind) override;
    QString saveFile(QWidget* parent, const FileDialogKind& kind) override;
    MessageAnswer message(QWidget* parent, MessageKind kind, const QString& caption,
                          const QString& text, MessageButtons buttons) override;

    // Texts of every message shown, in order.
    QStringList texts() const;
    // The last message's text, or an empty string.
    QString lastText() const;
};

// Name filters for QFileDialog from a filter text "Caption|*.ext": built from
// the mask after the "|", so a caption with a typo still filters the right files.
QStringList FileDialogNameFilters(const QString& filter);
