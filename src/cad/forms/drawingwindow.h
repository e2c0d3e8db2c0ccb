#pragma once
// Karbonel's drawing window: the CAD the tool windows draw into and pick
// from. It shows one drawing (a DXF opened from the File menu or a new empty
// one), a command line under it that shows each prompt verbatim and takes
// typed answers, and the cursor position in the status bar.
//
// A prompt (GetPoint, GetString) blocks the calling command in a local event
// loop, as an automation call did, while the window goes on working: the user
// clicks a point (snapped to the nearest point, line end, vertex, centre or
// text insertion within a few pixels) or types "x,y[,z]" (east first) or a
// text and Enter. Esc, Enter without a point, or closing the window cancels
// the prompt with CadError "*取消*".
//
// When a command that drew has ended (control is back where it drew, no
// prompt waiting) and the view shows less than half of what it drew, the view
// shows the drawing's extents: once, at the end, so a picking loop's first
// point does not move the view. Home shows the extents whatever has the focus
// in the window (the command line mostly has it).
#include "cad/autocad.h"
#include "cad/drawing.h"

#include <QMainWindow>

#include <optional>
#include <string>

class DrawingView;
class QAction;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class DrawingWindow : public QMainWindow,
                      public CadApplication,
                      public CadDocument,
                      public CadUtility {
    Q_OBJECT
public:
    explicit DrawingWindow(QWidget* parent = nullptr);
    ~DrawingWindow() override;

    // CadApplication and CadDocument.
    CadDocument& ActiveDocument() override { return *this; }
    void setVisible(bool visible) override;
    CadModelSpace& ModelSpace() override { return modelSpace_; }
    CadUtility& Utility() override { return *this; }
    double GetVariable(const std::string& name) override;
    // CadUtility.
    using CadUtility::GetPoint;
    CadPoint3 GetPoint(const std::optional<CadPoint3>& base, const std::string& prompt) override;
    std::string GetString(int allowSpaces, const std::string& prompt) override;
    void Prompt(const std::string& message) override;

    // Replaces the drawing by a new empty one (a CAD started afresh).
    void newDrawing();
    // Opens a DXF (errors shown); false when nothing changed.
    bool openFile(const QString& fileName);
    bool prompting() const { return loop_ != nullptr; }
    const QString& fileName() const { return fileName_; }
    bool modified() const { return modified_; }

    Drawing& drawing() { return drawing_; }
    DrawingView* view() const { return View; }

    DrawingView* View = nullptr;
    QPlainTextEdit* CommandHistory = nullptr;
    QLabel* CommandPrompt = nullptr;
    QLineEdit* CommandLine = nullptr;
    QLabel* CursorPosition = nullptr;
    QAction* FileOpen = nullptr;
    QAction* FileSave = nullptr;
    QAction* FileSaveAs = nullptr;
    QAction* FileClose = nullptr;

public slots:
    void FileOpenClick();
    void FileSaveClick();
    void FileSaveAsClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Asking { Nothing, Point, Text };

    void buildMenu();
    void buildCommandLine();
    void updateCaption();
    void changed(std::size_t firstNew);
    // Asks to save a modified drawing (是/否/取消); true when the drawing is to
    // stay as it is: 取消, or a save that was cancelled or failed.
    bool maybeKeepChanges();
    bool saveTo(const QString& fileName);
    void history(const QString& line);
    void answerPoint(const CadPoint& p);
    void answerText(const QString& text);
    void cancelPrompt();
    void commandLineEntered();
    // Runs the local event loop for a prompt; throws the cancel error.
    void ask(Asking kind, const std::string& prompt, const std::optional<CadPoint>& base);
    // Looks, once the events of the moment are handled, whether the command
    // that drew has ended, and then whether the view shows what it drew.
    void checkCommandEnd(int delayMs = 0);
    void commandMayHaveEnded();

    Drawing drawing_;
    DrawingModelSpace modelSpace_;
    std::size_t shownEntities_ = 0;
    QString fileName_;
    bool modified_ = false;
    // The prompt being answered.
    QEventLoop* loop_ = nullptr;
    Asking asking_ = Asking::Nothing;
    bool allowSpaces_ = true;
    bool cancelled_ = false;
    QString promptText_;
    CadPoint pointAnswer_;
    QString textAnswer_;
    // What the running command drew: from this entity on, drawn at this
    // event-loop level (deeper levels are prompts or boxes inside the command).
    std::optional<std::size_t> drawnFrom_;
    int drawnAtLevel_ = 0;
    bool checkPending_ = false;
};

// Parses a typed point "x,y" or "x,y,z" (east first); nullopt when it is none.
std::optional<CadPoint> ParseTypedPoint(const QString& text);
