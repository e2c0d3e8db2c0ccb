/*
 * Checks the coordinate problem window: with RadioButton1 it turns two points typed in Edit1 to
 * Edit4 into a distance and bearing in Edit5 and Edit6, and with RadioButton2 it turns the first
 * point, a distance and a bearing into the second point. The radio buttons make the other side's
 * edits read-only and tip-coloured, which typable() checks together. Parse errors and an undefined
 * bearing leave every edit as typed.
 */
#include "window_test.h"

#include "app/mainwindow.h"
#include "tools/forms/coordinateproblem.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

class CoordinateProblemTest : public WindowTest {
protected:
    // Declared before form, which it owns through Qt parenting and deletes when the fixture ends.
    QWidget owner;
    TFormZBZFS* form = new TFormZBZFS(&owner);

    QStringList texts() const {
        return {form->Edit1->text(), form->Edit2->text(), form->Edit3->text(),
                form->Edit4->text(), form->Edit5->text(), form->Edit6->text()};
    }
    // Fills edits from Edit1 on, in order; a shorter list leaves the later edits unchanged.
    void type(const QStringList& texts) {
        QLineEdit* const edits[] = {form->Edit1, form->Edit2, form->Edit3,
                                    form->Edit4, form->Edit5, form->Edit6};
        for (int i = 0; i < texts.size(); ++i)
            edits[i]->setText(texts[i]);
    }
    // Which of Edit3 .. Edit6 can be typed into; the others show the tip colour.
    QList<bool> typable() const {
        QList<bool> flags;
        // A read-only edit is expected to paint its base in the window's ToolTipBase colour, and a
        // typable one not to.
        const QColor tip = form->palette().color(QPalette::ToolTipBase);
        for (const QLineEdit* e : {form->Edit3, form->Edit4, form->Edit5, form->Edit6}) {
            const bool readOnly = e->isReadOnly();
            EXPECT_EQ(e->palette().color(QPalette::Base) == tip, readOnly)
                << e->objectName().toStdString();
            flags << !readOnly;
        }
        return flags;
    }
};

TEST_F(CoordinateProblemTest, WindowAndItsControls) {
    EXPECT_EQ(form->objectName(), QStringLiteral("TFormZBZFS"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("坐标正反算"));
    // The designer's client, wider where the coordinates need it.
    EXPECT_GE(form->width(), 507);
    EXPECT_EQ(form->height(), 192);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form->RadioButton1->text(), QStringLiteral("反算距离和方位角"));
    EXPECT_EQ(form->RadioButton2->text(), QStringLiteral("反算坐标"));
    EXPECT_EQ(form->Button1->text(), QStringLiteral("计算"));
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "RadioButton1",
                             "RadioButton2", "Button1"})
        EXPECT_NE(form->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_EQ(typable(), (QList<bool>{true, true, false, false}));
    form->RadioButton2->click();
    EXPECT_EQ(typable(), (QList<bool>{false, false, true, true}));
    form->RadioButton1->click();
    EXPECT_EQ(typable(), (QList<bool>{true, true, false, false}));
}

TEST_F(CoordinateProblemTest, InverseAndForward) {
    struct Case {
        const char* x2;
        const char* y2;
        const char* distance;
        const char* bearing;
    };
    // X is the first coordinate and Y the second, so from (0, 0) a point 100 along Y lies at
    // bearing 90, one 100 back along X at 180 and one 100 back along Y at 270; distances show
    // three decimals and bearings six.
    const Case cases[] = {{"0", "100", "100.000", "90.000000"},
                          {"-100", "0", "100.000", "180.000000"},
                          {"0", "-100", "100.000", "270.000000"}};
    for (const Case& c : cases) {
        type({"0", "0", c.x2, c.y2});
        form->Button1->click();
        EXPECT_EQ(form->Edit5->text(), QString::fromUtf8(c.distance));
        EXPECT_EQ(form->Edit6->text(), QString::fromUtf8(c.bearing));
    }
    form->RadioButton2->click();
    // Forward with distance 100 at bearing 0 moves along X only, giving (100.000, 0.000).
    type({"0", "0", "", "", "100", "0.0000"});
    form->Button1->click();
    EXPECT_EQ(texts(), (QStringList{"0", "0", "100.000", "0.000", "100", "0.0000"}));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(CoordinateProblemTest, BadInputShowsTheErrorAndWritesNothing) {
    // Two identical points have no bearing, so the error is shown and the old results stay.
    type({"5", "6", "5", "6", "old", "old"});
    form->Button1->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("Invalid floating point operation"));
    EXPECT_EQ(texts(), (QStringList{"5", "6", "5", "6", "old", "old"}));
    type({"5", "6x"});
    form->Button1->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("'6x' is not a valid floating point value"));
    form->RadioButton2->click();
    type({"1", "2", "old", "old", "10", "a.b"});
    form->Button1->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("'a.b' is not a valid floating point value"));
    EXPECT_EQ(texts(), (QStringList{"1", "2", "old", "old", "10", "a.b"}));
}

TEST_F(CoordinateProblemTest, TheMainWindowOpensANewWindowPerCommand) {
    TFormMain main;
    QWidget* first = main.openCommand("zbZSF");
    QWidget* second = main.openCommand("zbZSF");
    ASSERT_NE(dynamic_cast<TFormZBZFS*>(first), nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->parentWidget(), &main);
}
