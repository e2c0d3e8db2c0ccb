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
    explicit PromptDriver(DrawingWindow& w) : w_(w) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!w_.prompting() || actions_.empty()) return;
            auto action = std::move(actions_.front());
            actions_.erase(actions_.begin());
            prompts.push_back(w_.CommandPrompt->text());
            action();
        });
        timer_.start();
    }
    void then(std::function<void()> action) { actions_.push_back(std::move(action)); }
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
    void type(const QString& text) {
        then([this, text] {
            w_.CommandLine->setText(text);
            key(w_.CommandLine, Qt::Key_Return);
        });
    }
    void escape() {
        then([this] { key(w_.View, Qt::Key_Escape); });
    }
    static void key(QWidget* target, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    QStringList prompts;

private:
    DrawingWindow& w_;
    QTimer timer_;
    std::vector<std::function<void()>> actions_;
};

class DrawingWindowTest : public WindowTest {
protected:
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

TEST_F(DrawingWindowTest, ALineWhoseEndsAreBothOffScreenIsStillDrawn) {
    window->View->setView(500015, 3400005, 1000); // both ends 7 m, 7000 pixels, away
    const QImage shown = window->View->grab().toImage();
    const QPoint middle(window->View->width() / 2, window->View->height() / 2);
    EXPECT_NE(shown.pixelColor(middle), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(middle + QPoint(0, 40)), QColor(Qt::black));
}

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

TEST_F(DrawingWindowTest, ClosingTheWindowCancelsThePrompt) {
    PromptDriver driver(*window);
    driver.then([this] { window->close(); });
    EXPECT_THROW(window->GetPoint("请从屏幕取点"), CadError);
    EXPECT_FALSE(window->isVisible());
}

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
    WriteFileBytes(other, "keep");
    dialogs().fileAnswers = {other};
    dialogs().answers = {MessageAnswer::No};
    window->FileSaveAsClick();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("文件已存在,覆盖吗?"));
    EXPECT_EQ(FileBytes(other), QByteArray("keep"));
}

TEST_F(DrawingWindowTest, ABadFileIsReportedAndTheDrawingStays) {
    const QString path = tempPath(QStringLiteral("bad.dxf"));
    WriteFileBytes(path, "not a drawing\n");
    EXPECT_FALSE(window->openFile(path));
    EXPECT_EQ(window->drawing().entities.size(), 3u);
    EXPECT_TRUE(dialogs().lastText().contains(QStringLiteral("DXF")));
}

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
