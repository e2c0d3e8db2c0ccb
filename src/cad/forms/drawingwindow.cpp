/*
 * Makes the window act as the CAD application, document and utility that commands call, and routes
 * user input back to them. A prompt runs in ask(), which spins a local QEventLoop on the stack
 * until answerPoint, answerText or cancelPrompt quits it. The view's signals and the command
 * line's Enter and key filter feed those three methods. Model-space changes reach changed(), which
 * records where the running command began drawing and schedules commandMayHaveEnded through
 * checkCommandEnd; that method zooms only once no prompt waits and the event-loop level is back
 * where drawing began. File actions share maybeKeepChanges and saveTo, which keep modified_ and
 * the caption in step.
 */
#include "cad/forms/drawingwindow.h"

#include "cad/dxf.h"
#include "cad/forms/drawingview.h"
#include "core/numbers.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/errorwrapper.h"
#include "ui/filedialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cctype>
#include <cmath>

namespace {

// The open and save kinds share the DXF filter and default extension; only their titles differ.
const FileDialogKind kOpenDrawing{QStringLiteral("DXF files (*.dxf)|*.dxf"),
                                  QStringLiteral("打开图形"), QStringLiteral("dxf")};
const FileDialogKind kSaveDrawing{QStringLiteral("DXF files (*.dxf)|*.dxf"),
                                  QStringLiteral("图形另存为"), QStringLiteral("dxf")};

// AutoCAD's answer to a typed text that is no point.
const char* const kPointRequired = "需要点或选项关键字。";

// Joins the coordinates with bare commas, the same form ParseTypedPoint reads back, unlike the
// status bar's ", " separator.
QString PointText(const CadPoint& p) {
    return QString::fromStdString(NumToStr(4, p.x) + "," + NumToStr(4, p.y) + "," +
                                  NumToStr(4, p.z));
}

} // namespace

// Needs two or three comma-separated numbers, each trimmed; a missing z stays 0. For example, "3,
// 4" gives {3,4,0}, while "1,,2" (an empty part) and "1,2,3,4" (four parts) give nullopt.
std::optional<CadPoint> ParseTypedPoint(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    double v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const std::string s = parts[i].trimmed().toStdString();
        if (s.empty()) return std::nullopt;
        try {
            const long double x = StrToNumStrict(s);
            // The test is made on the value as a double, so a number that is not finite once
            // narrowed is refused rather than stored.
            if (!std::isfinite(static_cast<double>(x))) return std::nullopt;
            v[i] = static_cast<double>(x);
        } catch (const AppError&) {
            return std::nullopt;
        }
    }
    return CadPoint{v[0], v[1], v[2]};
}

// modelSpace_ is bound to drawing_, which is declared before it and so already constructed here.
DrawingWindow::DrawingWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window), modelSpace_(drawing_) {
    Named(this, "DrawingWindow");
    // View must exist before buildCommandLine, which moves it into the central widget above the
    // command panel.
    View = new DrawingView(this);
    buildMenu();
    buildCommandLine();
    CursorPosition = NewLabel(this, "CursorPosition", {});
    statusBar()->addWidget(CursorPosition);
    resize(1000, 700);

    connect(View, &DrawingView::pointPicked, this, [this](CadPoint p) { answerPoint(p); });
    connect(View, &DrawingView::escapePressed, this, [this] { cancelPrompt(); });
    connect(View, &DrawingView::cursorMoved, this, [this](CadPoint p) {
        CursorPosition->setText(QString::fromStdString(NumToStr(4, p.x) + ", " + NumToStr(4, p.y) +
                                                       ", " + NumToStr(4, p.z)));
    });
    connect(View, &DrawingView::textTyped, this, [this](const QString& t) {
        CommandLine->setFocus();
        CommandLine->insert(t);
    });
    // Entities past shownEntities_ count as new; changed() moves shownEntities_ up to the new
    // size, so each call reports only what was appended since the last one.
    modelSpace_.changed = [this] { changed(shownEntities_); };
    View->setDrawing(&drawing_);
    updateCaption();
    // Closing the main window ends the program and with it this window, which
    // asks first about a modified drawing.
    if (parent) parent->installEventFilter(this);
    // Home reaches the view from the command line, or wherever else the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != View && child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
}

// This only sets the cancel flag and quits the loop; the waiting ask() throws once its exec()
// returns.
DrawingWindow::~DrawingWindow() {
    // A prompt still waiting ends with a cancel when its loop is left.
    if (loop_) cancelPrompt();
}

void DrawingWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    Named(file, "FileMenu");
    FileOpen = Named(file->addAction(QStringLiteral("打开(&O)...")), "FileOpen");
    FileOpen->setShortcut(QKeySequence::Open);
    FileSave = Named(file->addAction(QStringLiteral("保存(&S)")), "FileSave");
    FileSave->setShortcut(QKeySequence::Save);
    FileSaveAs = Named(file->addAction(QStringLiteral("另存为(&A)...")), "FileSaveAs");
    file->addSeparator();
    FileClose = Named(file->addAction(QStringLiteral("关闭(&C)")), "FileClose");
    GuardedConnect(FileOpen, &QAction::triggered, this, &DrawingWindow::FileOpenClick);
    GuardedConnect(FileSave, &QAction::triggered, this, &DrawingWindow::FileSaveClick);
    GuardedConnect(FileSaveAs, &QAction::triggered, this, &DrawingWindow::FileSaveAsClick);
    connect(FileClose, &QAction::triggered, this, &QWidget::close);
}

void DrawingWindow::buildCommandLine() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    CommandHistory = NewLog(panel, "CommandHistory", 2000);
    const int lineHeight = CommandHistory->fontMetrics().lineSpacing();
    CommandHistory->setFixedHeight(lineHeight * 4 + 8);
    auto* row = new QHBoxLayout;
    CommandPrompt = NewLabel(panel, "CommandPrompt", "命令:");
    CommandLine = NewEdit(panel, "CommandLine");
    CommandLine->installEventFilter(this);
    row->addWidget(CommandPrompt);
    row->addWidget(CommandLine, 1);
    layout->addWidget(CommandHistory);
    layout->addLayout(row);
    // The command line lies under the drawing, across the window.
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    View->setParent(central);
    outer->addWidget(View, 1);
    outer->addWidget(panel);
    setCentralWidget(central);
    connect(CommandLine, &QLineEdit::returnPressed, this, [this] { commandLineEntered(); });
}

bool DrawingWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window closes first, asking as its close box does; 取消 keeps the program going.
    if (watched == parentWidget() && event->type() == QEvent::Close && isVisible() && !close()) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Home && watched != View) {
        View->zoomExtents();
        return true;
    }
    if (watched == CommandLine && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            CommandLine->clear();
            cancelPrompt();
            return true;
        }
        // Without spaces allowed, a blank ends a text as Enter does.
        if (key->key() == Qt::Key_Space && asking_ == Asking::Text && !allowSpaces_) {
            commandLineEntered();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void DrawingWindow::setVisible(bool visible) {
    QMainWindow::setVisible(visible);
    if (visible) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    }
}

// The name is compared in upper case, so "ltScale" matches; any other name throws.
double DrawingWindow::GetVariable(const std::string& name) {
    std::string upper;
    for (char c : name)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "LTSCALE") return drawing_.ltscale;
    throw CadError("未知的系统变量: " + name);
}

void DrawingWindow::history(const QString& line) {
    CommandHistory->appendPlainText(line);
}

void DrawingWindow::ask(Asking kind, const std::string& prompt,
                        const std::optional<CadPoint>& base) {
    // One prompt at a time, as a CAD that is busy rejects a second caller.
    if (loop_) throw CadError("CAD正在等待输入,请先完成或取消当前的提示。");
    setVisible(true);
    promptText_ = QString::fromStdString(prompt);
    CommandPrompt->setText(promptText_);
    CommandLine->clear();
    CommandLine->setFocus();
    asking_ = kind;
    cancelled_ = false;
    // Only point prompts start picking on the view; stopPicking below runs for every kind.
    if (kind == Asking::Point) View->startPicking(base);
    // Opening a file is blocked while a command waits, since it would replace the drawing under
    // that command.
    FileOpen->setEnabled(false);
    QEventLoop loop;
    loop_ = &loop;
    // Events keep flowing here; loop_ is cleared right after so a later ask() is accepted.
    loop.exec();
    loop_ = nullptr;
    asking_ = Asking::Nothing;
    View->stopPicking();
    FileOpen->setEnabled(true);
    CommandPrompt->setText(QStringLiteral("命令:"));
    // commandMayHaveEnded skips its check while loop_ is set, so a check refused during the prompt
    // is scheduled again here.
    if (drawnFrom_) checkCommandEnd(); // the command goes on, or ends with this answer
    // All state is reset above before throwing, so the window is ready for the next prompt even
    // though the command unwinds.
    if (cancelled_) {
        history(promptText_ + QString::fromUtf8(kCadCancelText));
        throw CadError::cancelled();
    }
}

CadPoint3 DrawingWindow::GetPoint(const std::optional<CadPoint3>& base, const std::string& prompt) {
    std::optional<CadPoint> b;
    if (base) b = CadPoint{(*base)[0], (*base)[1], (*base)[2]};
    ask(Asking::Point, prompt, b);
    return {pointAnswer_.x, pointAnswer_.y, pointAnswer_.z};
}

std::string DrawingWindow::GetString(int allowSpaces, const std::string& prompt) {
    // The flag stays set after the prompt and is read by the key filter only while text is asked.
    allowSpaces_ = allowSpaces != 0;
    ask(Asking::Text, prompt, std::nullopt);
    return textAnswer_.toStdString();
}

void DrawingWindow::Prompt(const std::string& message) {
    history(QString::fromStdString(message));
}

void DrawingWindow::answerPoint(const CadPoint& p) {
    // Ignores a point that arrives when no point is asked, such as a click during a text prompt.
    if (asking_ != Asking::Point || !loop_) return;
    pointAnswer_ = p;
    history(promptText_ + PointText(p));
    loop_->quit();
}

void DrawingWindow::answerText(const QString& text) {
    // An empty text is a valid answer here; only point prompts treat an empty Enter as a cancel.
    if (asking_ != Asking::Text || !loop_) return;
    textAnswer_ = text;
    history(promptText_ + text);
    loop_->quit();
}

void DrawingWindow::cancelPrompt() {
    if (!loop_) return;
    cancelled_ = true;
    loop_->quit();
}

void DrawingWindow::commandLineEntered() {
    const QString text = CommandLine->text();
    CommandLine->clear();
    if (asking_ == Asking::Text) {
        answerText(text);
        return;
    }
    if (asking_ == Asking::Point) {
        if (text.trimmed().isEmpty()) {
            // The prompt text is logged and the loop is left to wait for another answer.
            cancelPrompt(); // Enter without a point
            return;
        }
        if (const auto p = ParseTypedPoint(text)) {
            answerPoint(*p);
            return;
        }
        // An unreadable point leaves the prompt waiting and logs the text with the standard reply.
        history(promptText_ + text);
        history(QString::fromUtf8(kPointRequired));
        return;
    }
    // With no prompt waiting, typed text is only echoed to the history.
    if (!text.trimmed().isEmpty()) history(QStringLiteral("命令: ") + text);
}

void DrawingWindow::changed(std::size_t firstNew) {
    modified_ = true;
    View->entitiesAdded(firstNew);
    shownEntities_ = drawing_.entities.size();
    updateCaption();
    // Only the first change of a command records its start index and loop level; later changes
    // keep them until commandMayHaveEnded resets them.
    if (!drawnFrom_) {
        drawnFrom_ = firstNew;
        drawnAtLevel_ = QThread::currentThread()->loopLevel();
    }
    checkCommandEnd();
}

void DrawingWindow::checkCommandEnd(int delayMs) {
    // Checks are coalesced: while one is queued, further calls do nothing, whatever delay they ask
    // for.
    if (checkPending_) return;
    checkPending_ = true;
    // Using this as the context drops the timer if the window is destroyed first.
    QTimer::singleShot(delayMs, this, [this] {
        checkPending_ = false;
        commandMayHaveEnded();
    });
}

void DrawingWindow::commandMayHaveEnded() {
    if (!drawnFrom_ || loop_) return; // a prompt waits: ask() looks again when it is answered
    // Inside a box the command shows (its error, say): look again after it.
    if (QThread::currentThread()->loopLevel() > drawnAtLevel_) {
        checkCommandEnd(100);
        return;
    }
    const Extents drawn = drawing_.extentsFrom(*drawnFrom_);
    drawnFrom_.reset();
    // For example, if the view shows 40% of the new entities' extents, the whole drawing's extents
    // are shown; at 50% or more the view stays.
    if (View->shownShare(drawn) < 0.5) View->zoomExtents();
}

void DrawingWindow::updateCaption() {
    const QString name =
        fileName_.isEmpty() ? QStringLiteral("Drawing1.dxf") : QFileInfo(fileName_).fileName();
    setWindowTitle(QStringLiteral("图形 - ") + name +
                   (modified_ ? QStringLiteral(" *") : QString()));
}

void DrawingWindow::newDrawing() {
    // Cancelling only quits the waiting loop; the command sees the cancel after this method
    // returns to the event loop.
    if (loop_) cancelPrompt();
    drawnFrom_.reset();
    drawing_ = Drawing();
    fileName_.clear();
    modified_ = false;
    shownEntities_ = 0;
    View->setDrawing(&drawing_);
    CommandHistory->clear();
    updateCaption();
}

bool DrawingWindow::openFile(const QString& fileName) {
    bool done = false;
    Guarded(this, [&] {
        // Reading into a local first leaves the current drawing and file name untouched when
        // ReadDxf throws; done then stays false.
        Drawing read = ReadDxf(LocalPath(fileName));
        drawing_ = std::move(read);
        drawnFrom_.reset();
        fileName_ = fileName;
        modified_ = false;
        shownEntities_ = drawing_.entities.size();
        View->setDrawing(&drawing_);
        updateCaption();
        done = true;
    });
    return done;
}

bool DrawingWindow::maybeKeepChanges() {
    if (!modified_) return false;
    switch (Dialogs::instance().askYesNoCancel(this, QStringLiteral("图形已修改,保存吗?"))) {
    case MessageAnswer::No:
        return false;
    case MessageAnswer::Yes:
        FileSaveClick();
        // saveTo clears modified_ only when the write succeeds, so a refused overwrite, an empty
        // file choice or a write error leaves it true.
        return modified_; // the save was cancelled or failed: keep the window
    default:
        return true; // 取消: the window and the drawing stay as they are
    }
}

void DrawingWindow::FileOpenClick() {
    // Also checked here because the shortcut could fire while the action is disabled elsewhere in
    // a prompt.
    if (loop_) return;
    if (maybeKeepChanges()) return;
    const QString name = Dialogs::instance().openFile(this, kOpenDrawing);
    if (name.isEmpty()) return;
    openFile(name);
}

bool DrawingWindow::saveTo(const QString& fileName) {
    // Written first, so if WriteDxf throws, the file name, modified flag and notKept list stay as
    // they were.
    WriteDxf(drawing_, LocalPath(fileName));
    fileName_ = fileName;
    modified_ = false;
    drawing_.notKept.clear(); // the file now holds just what the drawing has
    updateCaption();
    return true;
}

void DrawingWindow::FileSaveClick() {
    if (fileName_.isEmpty()) {
        FileSaveAsClick();
        return;
    }
    // Saving over the opened file loses what the model could not keep: say so first.
    const std::string lost = NotKeptSummary(drawing_);
    if (!lost.empty() &&
        !Dialogs::instance().askYesNo(
            this, QStringLiteral("原图形中的以下内容不能保存,覆盖原文件后将丢失:\n") +
                      QString::fromStdString(lost) + QStringLiteral("\n仍要覆盖保存吗?")))
        return;
    saveTo(fileName_);
}

void DrawingWindow::FileSaveAsClick() {
    const QString name = ChooseSaveFile(this, kSaveDrawing);
    if (name.isEmpty()) return;
    // Choosing the opened file again goes through FileSaveClick, so the loss warning is not
    // bypassed by 另存为.
    if (QFileInfo(name) == QFileInfo(fileName_)) {
        FileSaveClick(); // over the opened file: the same question as "保存"
        return;
    }
    saveTo(name);
}

void DrawingWindow::closeEvent(QCloseEvent* event) {
    // Closed already (the user has answered): the owner's closing closes it again.
    if (!isVisible()) {
        event->accept();
        return;
    }
    if (maybeKeepChanges()) {
        event->ignore();
        return;
    }
    // A waiting prompt ends with the cancel error once the window closes.
    cancelPrompt();
    event->accept();
}
