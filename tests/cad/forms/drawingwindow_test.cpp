/*
 * Tests DrawingWindow as a source of blocking prompts, and its file, closing and attach handling.
 * GetPoint and GetString block until answered, so each test first queues user actions on a
 * PromptDriver; the driver's timer fires while the call waits and plays one action per prompt.
 * File and message dialogs are answered from the WindowTest fake reached through dialogs(), which
 * also records what was shown. The fixture's drawing holds a point, a circle marking it and a
 * line, viewed at 10 pixels per metre.
 */
#include "cad/dxf.h"
#include "cad/forms/attach.h"
#include "cad/forms/drawingview.h"
#include "cad/forms/drawingwindow.h"
#include "cad/scriptedcad.h"
#include "window_test.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Answers the window's prompts as a user would: each time the window waits
// for an answer the next action runs (a click, typed text, a key).
class PromptDriver {
public:
    // The timer polls every 5 ms. Because GetPoint and GetString keep events flowing while they
    // wait, the timer fires during those calls and lets the queued actions answer them.
    explicit PromptDriver(DrawingWindow& w) : w_(w) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // An action runs only while the window waits for an answer, and at most one runs per
            // tick. Actions queued before a blocking call therefore answer successive prompts in
            // order.
            if (!w_.prompting() || actions_.empty()) return;
            auto action = std::move(actions_.front());
            actions_.erase(actions_.begin());
            // The prompt is recorded before the action runs, because the action may end the prompt
            // or start the next one.
            prompts.push_back(w_.CommandPrompt->text());
            action();
        });
        timer_.start();
    }
    void then(std::function<void()> action) { actions_.push_back(std::move(action)); }
    // A move event is sent before the press so the view sees the cursor at the click position
    // first, as it would with a real mouse.
    void click(QPointF at) {
        then([this, at] {
            DrawingView* v = w_.View;
            QMouseEvent move(QEvent::MouseMove, at, v->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(v, &move);
            QMouseEvent press(QEvent::MouseButtonPress, at, v->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v, &press);
        });
    }
    // Typed text is answered as the user would answer it: the text is placed in the command line,
    // then Return is pressed there.
    void type(const QString& text) {
        then([this, text] {
            w_.CommandLine->setText(text);
            key(w_.CommandLine, Qt::Key_Return);
        });
    }
    // Esc goes to the view rather than the command line.
    void escape() {
        then([this] { key(w_.View, Qt::Key_Escape); });
    }
    // Only a key press is sent, with no release. The function is static so that queued actions can
    // press keys on any widget themselves.
    static void key(QWidget* target, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    QStringList prompts;

private:
    // The driver holds a reference to the window, so it must not outlive the window. Its timer, a
    // member, stops when the driver is destroyed.
    DrawingWindow& w_;
    QTimer timer_;
    std::vector<std::function<void()>> actions_;
};

class DrawingWindowTest : public WindowTest {
protected:
    // The point sits at height 12.5, while its marking circle lies at height 0 with radius 0.5.
    // The line's ends lie at heights 1 and 2, so each snap target is told apart by its height.
    void SetUp() override {
        WindowTest::SetUp();
        window = std::make_unique<DrawingWindow>();
        Drawing& d = window->drawing();
        Entity p;
        p.kind = EntityKind::Point;
        p.points = {{500000, 3400000, 12.5}};
        d.entities.push_back(p);
        Entity mark; // the circle marking the point: a click gives the point's height
        mark.kind = EntityKind::Circle;
        mark.points = {{500000, 3400000, 0}};
        mark.radius = 0.5;
        d.entities.push_back(mark);
        Entity l;
        l.kind = EntityKind::Line;
        l.points = {{500010, 3400000, 1}, {500020, 3400010, 2}};
        d.entities.push_back(l);
        window->show();
        window->View->setDrawing(&d);
        window->View->setView(500010, 3400005, 10); // 10 pixels per metre
    }
    QPointF screen(double x, double y) const { return window->View->toScreen(x, y); }

    std::unique_ptr<DrawingWindow> window;
};

} // namespace

// At 10 pixels per metre, the offset (4, -3) is 5 pixels, or 0.5 m. That puts the click on the
// circle's rim, yet the point's height 12.5 comes back. The click (-2, 2) is about 2.8 pixels from
// the line's end and returns its height 2. The empty spot returns the cursor position with height
// 0, to within 0.05 m, half a pixel.
TEST_F(DrawingWindowTest, AClickNearAPointSnapsToItAndReturnsItsHeight) {
    PromptDriver driver(*window);
    driver.click(screen(500000, 3400000) + QPointF(4, -3)); // 5 pixels off: snapped
    driver.click(screen(500020, 3400010) + QPointF(-2, 2)); // the line's end
    driver.click(screen(500005, 3400005));                  // nothing near: the cursor
    const CadPoint3 a = window->GetPoint("请从屏幕取点");
    EXPECT_EQ(a, (CadPoint3{500000, 3400000, 12.5}));
    const CadPoint3 b = window->GetPoint("请从屏幕取点");
    EXPECT_EQ(b, (CadPoint3{500020, 3400010, 2}));
    const CadPoint3 c = window->GetPoint("请从屏幕取点");
    EXPECT_NEAR(c[0], 500005, 0.05);
    EXPECT_NEAR(c[1], 3400005, 0.05);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(driver.prompts, QStringList(3, QStringLiteral("请从屏幕取点")));
}

// The view is centred on the line's midpoint at 1000 pixels per metre. Each end is √50 ≈ 7.07 m,
// about 7071 pixels, off screen. The line still crosses the middle pixel, while a pixel 0.04 m
// below it stays black.
TEST_F(DrawingWindowTest, ALineWhoseEndsAreBothOffScreenIsStillDrawn) {
    window->View->setView(500015, 3400005, 1000); // both ends 7 m, 7000 pixels, away
    const QImage shown = window->View->grab().toImage();
    const QPoint middle(window->View->width() / 2, window->View->height() / 2);
    EXPECT_NE(shown.pixelColor(middle), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(middle + QPoint(0, 40)), QColor(Qt::black));
}

// Spaces around the commas are accepted, and the first number is taken as x. "abc" is refused
// within the second GetPoint, so "1,2" answers that same call, and two numbers give height 0. The
// history echoes the point with four decimals.
TEST_F(DrawingWindowTest, TypedPointsAreEastFirstAndBadTextAsksAgain) {
    PromptDriver driver(*window);
    driver.type(QStringLiteral("500123.4567, 3401234.5 ,12"));
    driver.type(QStringLiteral("abc")); // no point: the prompt stays
    driver.type(QStringLiteral("1,2"));
    const CadPoint3 a = window->GetPoint("请点取坐标点位:");
    EXPECT_EQ(a, (CadPoint3{500123.4567, 3401234.5, 12}));
    const CadPoint3 b = window->GetPoint("请点取坐标点位:");
    EXPECT_EQ(b, (CadPoint3{1, 2, 0}));
    const QString history = window->CommandHistory->toPlainText();
    EXPECT_TRUE(history.contains(QStringLiteral("需要点或选项关键字。")));
    EXPECT_TRUE(
        history.contains(QStringLiteral("请点取坐标点位:500123.4567,3401234.5000,12.0000")));
}

// The loop adds a point and a circle per pass, so the two passes append 4 entities. The second
// point is at before + 2. The clicked point snaps to the fixture point and keeps its height 12.5;
// the typed one has height 0. Esc makes the third GetPoint throw, which ends RepeatUntilError.
TEST_F(DrawingWindowTest, EscCancelsAPickingLoopAfterTwoPointsAndBothStay) {
    PromptDriver driver(*window);
    driver.click(screen(500000, 3400000));
    driver.type(QStringLiteral("500050,3400050"));
    driver.escape();
    CadDocument& doc = window->ActiveDocument();
    const std::size_t before = window->drawing().entities.size();
    int passes = 0;
    RepeatUntilError([&] {
        const CadPoint3 p = doc.Utility().GetPoint("请从屏幕取点");
        doc.ModelSpace().AddPoint(p);
        doc.ModelSpace().Update(doc.ModelSpace().AddCircle(p, 0.5));
        ++passes;
    });
    EXPECT_EQ(passes, 2);
    ASSERT_EQ(window->drawing().entities.size(), before + 4);
    EXPECT_EQ(window->drawing().entities[before].points[0], (CadPoint{500000, 3400000, 12.5}));
    EXPECT_EQ(window->drawing().entities[before + 2].points[0], (CadPoint{500050, 3400050, 0}));
    EXPECT_TRUE(
        window->CommandHistory->toPlainText().endsWith(QStringLiteral("请从屏幕取点*取消*")));
    EXPECT_FALSE(window->prompting());
    // The new points are snap points at once.
    EXPECT_TRUE(window->View->snapAt(screen(500050, 3400050) + QPointF(3, 0)).has_value());
}

// A string answer keeps its inner spaces, and an empty answer returns an empty string. Enter with
// empty text at a point prompt instead throws CadError with "*取消*". The prompts are recorded
// exactly as given.
TEST_F(DrawingWindowTest, StringPromptsShowVerbatimAndTakeSpacesAndEmptyAnswers) {
    PromptDriver driver(*window);
    driver.type(QStringLiteral("J 7 a"));
    driver.type(QString());
    driver.then([this] { // Enter without a point cancels a point prompt
        PromptDriver::key(window->CommandLine, Qt::Key_Return);
    });
    EXPECT_EQ(window->GetString(1, "展绘点:Y,不展绘:N(N)"), "J 7 a");
    EXPECT_EQ(window->GetString(1, "请输入点名:(J1)"), "");
    try {
        window->GetPoint(CadPoint3{500000, 3400000, 0}, "请点取标注位置:");
        ADD_FAILURE() << "no cancel";
    } catch (const CadError& e) {
        EXPECT_STREQ(e.what(), "*取消*");
    }
    EXPECT_EQ(driver.prompts,
              (QStringList{QStringLiteral("展绘点:Y,不展绘:N(N)"),
                           QStringLiteral("请输入点名:(J1)"), QStringLiteral("请点取标注位置:")}));
}

// The inner GetString is called while the outer one waits and must throw. The same action then
// answers the outer prompt with "ok", so the outer call still returns normally.
TEST_F(DrawingWindowTest, ASecondPromptWhileOneWaitsIsRefused) {
    PromptDriver driver(*window);
    std::string inner;
    driver.then([&] {
        try {
            window->GetString(1, "x");
        } catch (const CadError& e) {
            inner = e.what();
        }
        window->CommandLine->setText(QStringLiteral("ok"));
        PromptDriver::key(window->CommandLine, Qt::Key_Return);
    });
    EXPECT_EQ(window->GetString(1, "请输入点名:(J1)"), "ok");
    EXPECT_FALSE(inner.empty());
}

// Closing the window while GetPoint waits makes the call throw CadError instead of waiting
// forever.
TEST_F(DrawingWindowTest, ClosingTheWindowCancelsThePrompt) {
    PromptDriver driver(*window);
    driver.then([this] { window->close(); });
    EXPECT_THROW(window->GetPoint("请从屏幕取点"), CadError);
    EXPECT_FALSE(window->isVisible());
}

// The file holds a POINT and a SPLINE, but only the point is read. Saving asks first and names the
// lost SPLINE with its count. Answering No leaves the bytes untouched; Yes writes a file that
// contains "AC1015" and reads back with the one point.
TEST_F(DrawingWindowTest, SavingOverTheOpenedFileSaysWhatIsLostAndAsksFirst) {
    const QString path = tempPath(QStringLiteral("survey.dxf"));
    WriteFileBytes(path, "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1\n20\n2\n"
                         "0\nSPLINE\n8\n0\n0\nENDSEC\n0\nEOF\n");
    const QByteArray original = FileBytes(path);
    ASSERT_TRUE(window->openFile(path));
    ASSERT_EQ(window->drawing().entities.size(), 1u);
    dialogs().answers = {MessageAnswer::No};
    window->FileSaveClick();
    ASSERT_FALSE(dialogs().shown.empty());
    EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("SPLINE: 1")));
    EXPECT_EQ(FileBytes(path), original); // No: untouched
    dialogs().answers = {MessageAnswer::Yes};
    window->FileSaveClick();
    EXPECT_TRUE(FileBytes(path).contains("AC1015"));
    EXPECT_EQ(ReadDxf(path.toStdString()).entities.size(), 1u);

    // Save as over another existing file asks "文件已存在,覆盖吗?".
    const QString other = tempPath(QStringLiteral("other.dxf"));
    // fileAnswers supplies the path the save dialog returns, here an existing file. The overwrite
    // question answered No keeps its content.
    WriteFileBytes(other, "keep");
    dialogs().fileAnswers = {other};
    dialogs().answers = {MessageAnswer::No};
    window->FileSaveAsClick();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("文件已存在,覆盖吗?"));
    EXPECT_EQ(FileBytes(other), QByteArray("keep"));
}

// A file that fails to parse leaves the fixture's 3 entities in place, and the error message
// mentions DXF.
TEST_F(DrawingWindowTest, ABadFileIsReportedAndTheDrawingStays) {
    const QString path = tempPath(QStringLiteral("bad.dxf"));
    WriteFileBytes(path, "not a drawing\n");
    EXPECT_FALSE(window->openFile(path));
    EXPECT_EQ(window->drawing().entities.size(), 3u);
    EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("DXF")));
}

// Adding a point marks the drawing modified, which makes closing ask first. Cancel keeps the
// window, the entities and the modified flag, and shows no file dialog. Cancel on FileOpenClick
// likewise opens no file dialog. No closes the window without a save dialog.
TEST_F(DrawingWindowTest, ClosingAModifiedDrawingCanBeCancelled) {
    window->ActiveDocument().ModelSpace().AddPoint({500030, 3400030, 0});
    ASSERT_TRUE(window->modified());
    const std::vector<Entity> drawn = window->drawing().entities;
    // 取消 keeps the window open and the drawing as it is, unsaved.
    dialogs().answers = {MessageAnswer::Cancel};
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->modified());
    EXPECT_EQ(window->drawing().entities, drawn);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("图形已修改,保存吗?"));
    EXPECT_EQ(dialogs().shown[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_TRUE(dialogs().fileDialogs.empty());
    // The same when another drawing was to be opened instead: no open dialog.
    dialogs().answers = {MessageAnswer::Cancel};
    window->FileOpenClick();
    EXPECT_TRUE(dialogs().fileDialogs.empty());
    EXPECT_EQ(window->drawing().entities, drawn);
    // 否 closes it without saving.
    dialogs().answers = {MessageAnswer::No};
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dialogs().fileDialogs.empty());
}

// Closing the owner asks through the modified child window; Cancel makes owner.close() return
// false and keeps both windows. No lets the owner close after exactly one more question. Once the
// user has closed the child with No, closing the owner asks nothing.
TEST_F(WindowTest, EndingTheProgramAsksAboutAModifiedDrawingToo) {
    QWidget owner; // the main window, whose closing ends the program
    owner.show();
    auto* window = new DrawingWindow(&owner);
    window->show();
    window->ActiveDocument().ModelSpace().AddPoint({1, 2, 3});
    dialogs().answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(owner.close());
    EXPECT_TRUE(owner.isVisible());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("图形已修改,保存吗?"));
    dialogs().answers = {MessageAnswer::No};
    EXPECT_TRUE(owner.close());
    EXPECT_EQ(dialogs().shown.size(), 2u); // asked once more, and only once
    EXPECT_FALSE(window->isVisible());
    // A drawing window the user closed already (否) asks no more.
    owner.show();
    window->show();
    dialogs().answers = {MessageAnswer::No};
    window->close();
    ASSERT_FALSE(window->isVisible());
    dialogs().shown.clear();
    EXPECT_TRUE(owner.close());
    EXPECT_TRUE(dialogs().shown.empty());
}

// The clicked point lies inside the current view. After the command ends and pending events run,
// the scale and centre are unchanged.
TEST_F(DrawingWindowTest, WhatACommandDrewInViewLeavesTheViewAsItWas) {
    PromptDriver driver(*window);
    driver.click(screen(500015, 3400002));
    driver.escape();
    CadDocument& doc = window->ActiveDocument();
    RepeatUntilError([&] { doc.ModelSpace().AddPoint(doc.Utility().GetPoint("请从屏幕取点")); });
    QCoreApplication::processEvents();
    EXPECT_EQ(window->View->scale(), 10);
    EXPECT_EQ(window->View->centre(), (CadPoint{500010, 3400005, 0}));
}

// For each focus holder, the view is first moved to the origin at scale 1, where nothing of the
// drawing shows. Home then shows all of the drawing's extents. SCOPED_TRACE tells the two passes
// apart.
TEST_F(DrawingWindowTest, HomeShowsTheDrawingWhereverTheFocusIs) {
    const Extents all = window->drawing().extents();
    // The command line has the focus while a prompt waits and after text is typed.
    for (QWidget* focused :
         {static_cast<QWidget*>(window->CommandLine), static_cast<QWidget*>(window->View)}) {
        SCOPED_TRACE(focused->objectName().toStdString());
        window->View->setView(0, 0, 1);
        ASSERT_EQ(window->View->shownShare(all), 0);
        PromptDriver::key(focused, Qt::Key_Home);
        EXPECT_EQ(window->View->shownShare(all), 1);
    }
}

// A drawing window as a command finds it: new, at (0, 0) and scale 1.
class NewDrawingWindowTest : public WindowTest {
protected:
    // processEvents lets the new window finish showing before a test starts.
    void SetUp() override {
        WindowTest::SetUp();
        window = std::make_unique<DrawingWindow>();
        window->show();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<DrawingWindow> window;
};

// Each pass adds a point, a circle and a text, so two passes give 6 entities. Inside the queued
// action, after the first point, the view still has centre (0, 0) and scale 1. Only after the
// command ends and events run are both points, 100 m apart on each axis, fully shown at a scale
// above 1.
TEST_F(NewDrawingWindowTest, PointsTypedAtSurveyCoordinatesAreInViewWhenTheCommandEnds) {
    PromptDriver driver(*window);
    driver.type(QStringLiteral("500123.4,3401234.5"));
    CadPoint centreMeanwhile{1, 1, 1};
    double scaleMeanwhile = 0;
    driver.then([&] { // the first point alone does not move the view
        centreMeanwhile = window->View->centre();
        scaleMeanwhile = window->View->scale();
        window->CommandLine->setText(QStringLiteral("500223.4,3401334.5"));
        PromptDriver::key(window->CommandLine, Qt::Key_Return);
    });
    driver.escape();
    CadDocument& doc = window->ActiveDocument();
    RepeatUntilError([&] {
        const CadPoint3 p = doc.Utility().GetPoint("请从屏幕取点");
        doc.ModelSpace().AddPoint(p);
        doc.ModelSpace().Update(doc.ModelSpace().AddCircle(p, 0.5));
        doc.ModelSpace().AddText("J1", {p[0] + 1, p[1], 0}, 2);
    });
    EXPECT_EQ(centreMeanwhile, (CadPoint{0, 0, 0}));
    EXPECT_EQ(scaleMeanwhile, 1);
    ASSERT_EQ(window->drawing().entities.size(), 6u);
    QCoreApplication::processEvents(); // the command has ended
    EXPECT_EQ(window->View->shownShare(window->drawing().extents()), 1);
    EXPECT_GT(window->View->scale(), 1); // the 100 m between the points fill the view
}

// A single point has no size to fit, so the view is centred on it and keeps scale 1.
TEST_F(NewDrawingWindowTest, ASinglePointDrawnOffScreenIsCentredAtTheSameScale) {
    window->ActiveDocument().ModelSpace().AddPoint({500123.4, 3401234.5, 0});
    QCoreApplication::processEvents();
    EXPECT_EQ(window->View->centre(), (CadPoint{500123.4, 3401234.5, 0}));
    EXPECT_EQ(window->View->scale(), 1);
}

// The service is global, so the previous one is kept and reinstalled at the end. A second attach
// returns the same application and keeps the drawing. After the user closes the window with No,
// attaching again returns the same application with an empty drawing, and no not-open message is
// shown.
TEST_F(WindowTest, AttachingOpensTheDrawingWindowOnceAndANewOneAfterItWasClosed) {
    auto previous = CadService::install(std::make_unique<DrawingWindowService>());
    auto* service = static_cast<DrawingWindowService*>(CadService::instance());
    QWidget owner;
    CadApplication* first = AttachAutoCad(&owner);
    ASSERT_NE(first, nullptr);
    DrawingWindow* w = service->window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), &owner);
    EXPECT_DOUBLE_EQ(first->ActiveDocument().GetVariable("LtScale"), 1.0);
    first->ActiveDocument().ModelSpace().AddPoint({1, 2, 3});
    EXPECT_EQ(AttachAutoCad(&owner), first);
    EXPECT_EQ(w->drawing().entities.size(), 1u);
    dialogs().answers = {MessageAnswer::No}; // "图形已修改,保存吗?"
    w->close();
    EXPECT_EQ(AttachAutoCad(&owner), first);
    EXPECT_TRUE(w->drawing().entities.empty());
    EXPECT_TRUE(dialogs().texts().filter(QStringLiteral("尚未打开")).isEmpty());
    CadService::install(std::move(previous));
}

// With the scripted service not running, attach returns null and shows a single information box
// that has only a Yes button.
TEST_F(WindowTest, WithoutACadTheInformationBoxHasOneYesButton) {
    auto cad = std::make_unique<ScriptedCad>();
    cad->running = false;
    auto previous = CadService::install(std::move(cad));
    EXPECT_EQ(AttachAutoCad(nullptr), nullptr);
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("AutoCAD尚未打开！"));
    EXPECT_EQ(dialogs().shown[0].kind, MessageKind::Information);
    EXPECT_EQ(dialogs().shown[0].buttons, MessageButtons::Yes);
    CadService::install(std::move(previous));
}
