/*
 * Drives the CAD geographic-coordinate annotation window through its controls and a scripted CAD.
 * Each test builds the window under a throwaway owner widget. Destroying that owner is what the
 * tests expect to write the settings file, and reopen() then reads the file into a fresh window.
 * state() snapshots the eleven settings controls, so defaults, saved values and reset values are
 * compared as one list. A Button1 click is expected to check every number before any CAD prompt,
 * then take picks from cad->answers and draw into cad->drawing.
 */
#include "window_test.h"

#include "app/mainwindow.h"
#include "cad_entities.h"
#include "core/ellipsoid.h"
#include "scripted_cad.h"
#include "tools/forms/cadannotationform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace {

using S = ScriptedCad;

// setCurrentIndex alone does not emit activated, which Qt keeps for user choices, so the signal is
// sent by hand to run the handler the way a user's pick would.
void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// owner is declared before form so that form can be parented to it in its initializer; the window
// is then deleted through Qt parent ownership whenever owner goes.
class AnnotationTest : public WindowTest {
protected:
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    TFormBZBL* form = new TFormBZBL(owner.get());
    InstalledCad cad;

    // Assigning the new owner deletes the old one, and the old window with it, before the new
    // window is built, so the new window reads whatever the old one saved.
    void reopen() {
        owner = std::make_unique<QWidget>();
        form = new TFormBZBL(owner.get());
    }
    // The eleven controls in the order of the settings section.
    QStringList state() const {
        return {QString::number(form->ComboBox1->currentIndex()),
                form->EditA->text(),
                form->EditB->text(),
                form->EditXX->text(),
                form->EditYY->text(),
                QString::number(form->ComboBox2->currentIndex()),
                form->EditTxtH->text(),
                form->EditCR->text(),
                QString::number(form->SpinEdit1->value()),
                form->CheckBox1->isChecked() ? "1" : "0",
                form->CheckBox2->isChecked() ? "1" : "0"};
    }
};

TEST_F(AnnotationTest, WindowControlsAndTheDefaultsOfAMissingSettingsFile) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("CAD标注地理坐标"));
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("坐标系"));
    EXPECT_EQ(form->GroupBox2->title(), QStringLiteral("标注样式"));
    EXPECT_EQ(Items(form->ComboBox1),
              (QStringList{"北京54--克拉索夫斯基椭球", "国家80--1975年国际椭球",
                           "世界坐标系--WGS84椭球", "自定义"}));
    EXPECT_EQ(Items(form->ComboBox2), (QStringList{"3度带", "6度带"}));
    EXPECT_FALSE(form->ComboBox1->isEditable());
    // With no settings file the window is expected to start on the first ellipsoid, zero
    // constants, text height 6, radius 2.4, no decimals, CheckBox1 on and CheckBox2 off.
    EXPECT_EQ(state(), (QStringList{"0", "6378245.0", "6356863.0187730473", "0", "0", "0", "6",
                                    "2.4", "0", "1", "0"}));
    EXPECT_FALSE(form->EditA->isEnabled());
    EXPECT_FALSE(form->EditB->isEnabled());
    EXPECT_EQ(form->SpinEdit1->minimum(), 0);
    EXPECT_EQ(form->SpinEdit1->maximum(), 6);
    EXPECT_EQ(form->Button1->text(), QStringLiteral("开始标注"));
    EXPECT_EQ(form->Button2->text(), QStringLiteral("默认设置"));
}

TEST_F(AnnotationTest, EllipsoidChoiceWritesTheAxesAndOnlyCustomEnablesThem) {
    // Index 2 writes that ellipsoid's axes with ten decimals and keeps them locked; index 3 keeps
    // the last axes but unlocks both edits.
    Choose(form->ComboBox1, 2);
    EXPECT_EQ(form->EditA->text(), QStringLiteral("6378137.0000000000"));
    EXPECT_EQ(form->EditB->text(), QStringLiteral("6356752.3142451795"));
    EXPECT_FALSE(form->EditA->isEnabled());
    Choose(form->ComboBox1, 3);
    EXPECT_EQ(form->EditB->text(), QStringLiteral("6356752.3142451795"));
    EXPECT_TRUE(form->EditA->isEnabled());
    EXPECT_TRUE(form->EditB->isEnabled());
    Choose(form->ComboBox1, 1);
    EXPECT_EQ(form->EditA->text(), QStringLiteral("6378140.0000000000"));
    EXPECT_FALSE(form->EditB->isEnabled());
}

TEST_F(AnnotationTest, SettingsRoundTripAndCustomStaysDisabledUntilChosen) {
    Choose(form->ComboBox1, 3);
    form->EditA->setText(QStringLiteral("6378000"));
    form->EditB->setText(QStringLiteral("6356000.5"));
    form->EditXX->setText(QStringLiteral("-100"));
    form->EditYY->setText(QStringLiteral("38000000"));
    form->ComboBox2->setCurrentIndex(1);
    form->EditTxtH->setText(QStringLiteral("2.5"));
    form->EditCR->setText(QStringLiteral("0.8"));
    form->SpinEdit1->setValue(3);
    form->CheckBox1->setChecked(false);
    form->CheckBox2->setChecked(true);
    // Destroying the owner saves the settings; each key is expected to hold the text as typed, and
    // ZBX and TYD hold the combo indexes.
    owner.reset();
    const QString ini = QString::fromUtf8(FileBytes(settingsPath()));
    for (const char* line :
         {"[CADBZBL]", "ZBX=3", "a=6378000", "b=6356000.5", "Xo=-100", "Yo=38000000", "TYD=1",
          "FontHeight=2.5", "CircleR=0.8", "sDec=3", "bzCircle=0", "bzLine=1"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(line))) << line << "\n" << ini.toStdString();
    reopen();
    EXPECT_EQ(state(), (QStringList{"3", "6378000", "6356000.5", "-100", "38000000", "1", "2.5",
                                    "0.8", "3", "0", "1"}));
    // Loading index 3 from the file does not unlock the axes; only the Choose call below, which
    // emits activated, does, and it keeps the loaded axis text.
    EXPECT_FALSE(form->EditA->isEnabled());
    EXPECT_FALSE(form->EditB->isEnabled());
    Choose(form->ComboBox1, 3);
    EXPECT_TRUE(form->EditA->isEnabled());
    EXPECT_EQ(form->EditA->text(), QStringLiteral("6378000"));
}

TEST_F(AnnotationTest, UnreadableSettingsGiveTheDefaults) {
    owner.reset();
    // ZBX=9 is past the four ellipsoid entries and TYD=x and sDec=abc are not numbers, so each
    // falls back to its default, while bzLine=2 still counts as checked.
    WriteFileBytes(settingsPath(),
                   "[CADBZBL]\r\nZBX=9\r\nTYD=x\r\nsDec=abc\r\nbzCircle=0\r\nbzLine=2\r\n");
    reopen();
    EXPECT_EQ(state(), (QStringList{"0", "6378245.0", "6356863.0187730473", "0", "0", "0", "6",
                                    "2.4", "0", "0", "1"}));
}

TEST_F(AnnotationTest, DefaultSettingsButtonResetsEveryControl) {
    Choose(form->ComboBox1, 3);
    form->EditA->setText(QStringLiteral("1"));
    form->EditTxtH->setText(QStringLiteral("9"));
    form->SpinEdit1->setValue(5);
    form->CheckBox1->setChecked(false);
    form->CheckBox2->setChecked(true);
    // The reset writes the axis with ten decimals, unlike the shorter text the window opens with.
    form->Button2->click();
    EXPECT_EQ(state(), (QStringList{"0", "6378245.0000000000", "6356863.0187730473", "0", "0", "0",
                                    "6", "2.4", "0", "1", "0"}));
    // Set by the program: the edits keep their enabled state.
    EXPECT_TRUE(form->EditA->isEnabled());
}

TEST_F(AnnotationTest, WithTwoWindowsTheFirstOpenedKeepsItsSettings) {
    // Neither window is parented to owner; both die with main at the end of the block, and the
    // file is expected to keep the first window's text height.
    owner.reset();
    {
        TFormMain main;
        auto* first = dynamic_cast<TFormBZBL*>(main.openCommand("bzBL"));
        auto* second = dynamic_cast<TFormBZBL*>(main.openCommand("bzBL"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->EditTxtH->setText(QStringLiteral("first"));
        second->EditTxtH->setText(QStringLiteral("second"));
    }
    reopen();
    EXPECT_EQ(form->EditTxtH->text(), QStringLiteral("first"));
}

TEST_F(AnnotationTest, StartAnnotatesWithTheWindowsNumbers) {
    form->EditYY->setText(QStringLiteral("38000000"));
    form->EditTxtH->setText(QStringLiteral("6"));
    form->SpinEdit1->setValue(3);
    form->CheckBox2->setChecked(true);
    // The first pick is the annotated point, the second the leader corner, and the cancel ends the
    // command.
    cad->answers = {S::point(500000, 0, 1), S::point(500010, 20, 0), S::cancel()};
    // EditYY is added to the picked easting: 500000 + 38000000 = 38500000 is zone 38 of the 3°
    // zones, meridian 38 × 3 = 114°, so a point on that meridian at northing 0 reads E114° and
    // N0°, with three decimals from SpinEdit1.
    form->Button1->click();
    EXPECT_TRUE(dialogs().shown.empty());
    // Starting the command also sets the global semi-major axis from EditA.
    EXPECT_EQ(GlobalA, 6378245.0L);
    // "E114°00′00.000″" is 18 GBK bytes: 18 · 0.7 · 6 = 75.6.
    EXPECT_EQ(cad_test::EntityTexts(cad->drawing),
              (std::vector<std::string>{"HATCH solid loops=1 circle 500000,0 r=2.4",
                                        "CIRCLE 500000,0,1 r=2.4",
                                        "LWPOLYLINE 500000,0 500010,20 500085.6,20",
                                        "TEXT \"E114°00′00.000″\" 500011.8,21.8,1 h=6",
                                        "TEXT \"N  0°00′00.000″\" 500011.8,12.2,1 h=6"}));
}

TEST_F(AnnotationTest, BadNumbersEndTheCommandBeforeThePrompt) {
    // Pointers to members let one table name which edit of the form each case spoils.
    const struct {
        QLineEdit* TFormBZBL::*edit;
        const char* text;
        const char* message;
    } cases[] = {
        {&TFormBZBL::EditA, "abc", "'abc' is not a valid floating point value"},
        {&TFormBZBL::EditYY, "3e", "'3e' is not a valid floating point value"},
        {&TFormBZBL::EditB, "", "参考椭球的半轴a、b必须大于0。"},
        {&TFormBZBL::EditTxtH, "0", "标注字高必须大于0。"},
        {&TFormBZBL::EditCR, "-2", "园点半径必须大于0。"},
    };
    // Each case first restores the defaults with Button2 and a valid a, so only the one bad edit
    // fails; an empty EditB is expected to give the axes message, not a parse error.
    for (const auto& c : cases) {
        form->Button2->click();
        form->EditA->setText(QStringLiteral("6378245"));
        (form->*c.edit)->setText(QString::fromUtf8(c.text));
        cad->answers = {S::point(1, 2)};
        cad->prompts.clear();
        form->Button1->click();
        EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(c.message)) << c.text;
        // No prompt at all shows that the checks end the command before the CAD is asked for a
        // point.
        EXPECT_TRUE(cad->prompts.empty()) << c.text;
        EXPECT_TRUE(cad->drawing.entities.empty()) << c.text;
    }
    // Without the dot its radius does not matter.
    form->CheckBox1->setChecked(false);
    // With CheckBox1 off and CheckBox2 reset to off, only the two coordinate texts are expected,
    // even though EditCR still holds -2.
    cad->answers = {S::point(1, 2), S::point(3, 4), S::cancel()};
    const std::size_t boxes = dialogs().shown.size();
    form->Button1->click();
    EXPECT_EQ(dialogs().shown.size(), boxes);
    EXPECT_EQ(cad->drawing.entities.size(), 2u);
}

TEST_F(AnnotationTest, PlaneAnnotationIsACommandOfTheMainWindow) {
    owner.reset();
    TFormMain main;
    // The expected X text is the picked y and the Y text the picked x; the flat line runs 22.4
    // from x = 30 to 52.4, with text height 4.
    cad->answers = {S::point(10, 20, 0), S::point(30, 40, 0), S::cancel()};
    main.findChild<QAction*>(QStringLiteral("bzXY"))->trigger();
    EXPECT_EQ(cad_test::EntityTexts(cad->drawing),
              (std::vector<std::string>{"LINE 10,20,0 30,40,0", "LINE 30,40,0 52.4,40,0",
                                        "TEXT \"X=20.000\" 30,41,0 h=4",
                                        "TEXT \"Y=10.000\" 30,35,0 h=4"}));
    // With the CAD not running, calling the slot directly is expected to report that instead of
    // drawing.
    cad->running = false;
    main.bzXYClick();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("AutoCAD尚未打开！"));
}
