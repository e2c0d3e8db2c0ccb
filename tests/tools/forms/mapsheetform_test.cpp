/*
 * Tests the map-sheet number window, which fills a three-by-three table of sheet numbers around
 * one sheet from longitude and latitude (Button4), plane coordinates (Button2, optionally picked
 * in the CAD by Button1) or a sheet number (Button3). RadioButton1 and RadioButton2 choose the
 * numbering of the table, RadioButton3 and RadioButton4 whether EditT holds an old or a new
 * number, and the tests check that these are two independent choices. As with the annotation
 * window, destroying the owner saves the settings and reopen() reads them into a fresh window.
 */
#include "window_test.h"

#include "app/mainwindow.h"
#include "core/ellipsoid.h"
#include "scripted_cad.h"
#include "tools/forms/mapsheetform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>
#include <vector>

namespace {

using S = ScriptedCad;

// setCurrentIndex emits no activated signal, so it is sent by hand to run the handler a user's
// choice would.
void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A left click in the middle of the button, as the mouse gives it.
void ClickWithMouse(QWidget* button) {
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    // The press reports the left button as held and the release reports none, as a real click
    // does; sending both takes the path a mouse click takes.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
}

// Row-major neighbours of I50G060009, which sits in the middle at index 4; tableEdit(i) shows
// entry i, so Edit5 holds the centre.
const QStringList kNewTable = {"I50G059008", "I50G059009", "I50G059010", "I50G060008", "I50G060009",
                               "I50G060010", "I50G061008", "I50G061009", "I50G061010"};
// The same nine sheets in the old numbering; the west column lies in sheet 85, the rest in 86.
const QStringList kOldTable = {"I-50-85-(24)", "I-50-86-(17)", "I-50-86-(18)",
                               "I-50-85-(32)", "I-50-86-(25)", "I-50-86-(26)",
                               "I-50-85-(40)", "I-50-86-(33)", "I-50-86-(34)"};

} // namespace

// owner comes first so that form can be parented to it; replacing or resetting owner deletes the
// window.
class MapSheetTest : public WindowTest {
protected:
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    TFormTFH* form = new TFormTFH(owner.get());
    InstalledCad cad;

    QStringList table() const {
        QStringList texts;
        for (int i = 0; i < 9; ++i)
            texts << form->tableEdit(i)->text();
        return texts;
    }
    // The old owner, and with it the old window, is deleted before the new window is built and
    // reads the saved settings.
    void reopen() {
        owner = std::make_unique<QWidget>();
        form = new TFormTFH(owner.get());
    }
};

TEST_F(MapSheetTest, WindowControlsAndTheSecondPageFirst) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("1:1万图幅号计算"));
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("图幅结合表"));
    // The window opens on the second page, index 1.
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(form->PageControl1->tabText(0), QStringLiteral("根据经纬度计算"));
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("根据平面坐标计算"));
    EXPECT_EQ(form->PageControl1->tabText(2), QStringLiteral("根据图幅号计算"));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(form->tableEdit(i)->isReadOnly()) << i;
    EXPECT_EQ(form->Edit5->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(form->EditT->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(form->Edit1->font().pixelSize(), 13);
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_FALSE(form->RadioButton2->isChecked());
    EXPECT_TRUE(form->RadioButton3->isChecked());
    EXPECT_EQ(form->EditA->text(), QStringLiteral("6378245.0"));
    EXPECT_FALSE(form->EditA->isEnabled());
    EXPECT_EQ(form->ComboBox1->count(), 4);
    EXPECT_EQ(form->ComboBox2->itemText(1), QStringLiteral("6度带"));
    for (const QLineEdit* e :
         {form->EditE, form->EditN, form->EditX, form->EditY, form->EditXX, form->EditYY})
        EXPECT_EQ(e->text(), QStringLiteral("0"));
    EXPECT_EQ(form->Button1->text(), QStringLiteral("CAD图上获取点位坐标..."));
}

TEST_F(MapSheetTest, FromLongitudeAndLatitudeInEitherScheme) {
    form->EditE->setText(QStringLiteral("114.3026"));
    form->EditN->setText(QStringLiteral("33.3026"));
    // GlobalA is set to a marker value to show that this page leaves the current ellipsoid alone.
    GlobalA = 1;
    form->Button4->click();
    EXPECT_EQ(table(), kNewTable);
    // RadioButton2 switches only the table numbering, so the same point gives the old numbers.
    form->RadioButton2->setChecked(true);
    form->Button4->click();
    EXPECT_EQ(table(), kOldTable);
    EXPECT_EQ(GlobalA, 1); // only the plane page sets the current ellipsoid
    EXPECT_TRUE(dialogs().shown.empty());
}

// The scheme of the table and the scheme of the input are two choices: a
// click on the checked button of one pair keeps it checked, and a click in
// one pair never changes the other.
TEST_F(MapSheetTest, EachPairOfRadioButtonsIsItsOwnChoice) {
    // Shown so the clicks act on a visible window, as a user's would.
    form->show();
    const auto checked = [this] {
        return std::vector<bool>{form->RadioButton1->isChecked(), form->RadioButton2->isChecked(),
                                 form->RadioButton3->isChecked(), form->RadioButton4->isChecked()};
    };
    const struct {
        QRadioButton* TFormTFH::*button;
        int page; // the page that shows it, -1 above the pages
        std::vector<bool> after;
    } clicks[] = {
        {&TFormTFH::RadioButton1, -1, {true, false, true, false}},
        {&TFormTFH::RadioButton3, 2, {true, false, true, false}},
        {&TFormTFH::RadioButton2, -1, {false, true, true, false}},
        {&TFormTFH::RadioButton2, -1, {false, true, true, false}},
        {&TFormTFH::RadioButton4, 2, {false, true, false, true}},
        {&TFormTFH::RadioButton4, 2, {false, true, false, true}},
        {&TFormTFH::RadioButton1, -1, {true, false, false, true}},
        {&TFormTFH::RadioButton3, 2, {true, false, true, false}},
    };
    // The second pair lives on page 2, so that page is made current before each of its clicks;
    // repeated clicks on a checked button must leave it checked.
    for (const auto& c : clicks) {
        if (c.page >= 0) form->PageControl1->setCurrentIndex(c.page);
        ClickWithMouse(form->*c.button);
        EXPECT_EQ(checked(), c.after) << (form->*c.button)->objectName().toStdString();
    }
    // The table follows the scheme left checked; closing keeps it.
    form->EditE->setText(QStringLiteral("114.3026"));
    form->EditN->setText(QStringLiteral("33.3026"));
    ClickWithMouse(form->RadioButton1);
    form->Button4->click();
    EXPECT_EQ(table(), kNewTable);
    owner.reset();
    // RadioButton1 left checked is saved as BYNEWTFH=1.
    EXPECT_TRUE(QString::fromUtf8(FileBytes(settingsPath())).contains("BYNEWTFH=1"));
}

TEST_F(MapSheetTest, FromASheetNumberOfEitherSchemeIntoEitherScheme) {
    // RadioButton3 is checked by default, so EditT is read as an old number, and its table is the
    // same as from the point above.
    form->EditT->setText(QStringLiteral("I-50-86-(25)"));
    form->Button3->click();
    EXPECT_EQ(table(), kNewTable);
    form->RadioButton4->setChecked(true);
    // A new number is accepted in lower case.
    form->EditT->setText(QStringLiteral("i50G060009"));
    form->RadioButton2->setChecked(true);
    form->Button3->click();
    EXPECT_EQ(table(), kOldTable);
    // A number copied from the table finds its neighbours.
    form->RadioButton3->setChecked(true);
    // Edit4 holds table entry 3, the west neighbour I-50-85-(32); recentred on it, Edit5 shows
    // that sheet and Edit6 the old centre.
    form->EditT->setText(form->Edit4->text());
    form->Button3->click();
    EXPECT_EQ(form->Edit5->text(), QStringLiteral("I-50-85-(32)"));
    EXPECT_EQ(form->Edit6->text(), QStringLiteral("I-50-86-(25)"));
}

TEST_F(MapSheetTest, FromPlaneCoordinatesPickedInTheCad) {
    // Index 2 writes the WGS84 axis; index 0 then restores the default ellipsoid that the checks
    // below expect.
    Choose(form->ComboBox1, 2);
    EXPECT_EQ(form->EditB->text(), QStringLiteral("6356752.3142451795"));
    Choose(form->ComboBox1, 0);
    cad->answers = {S::point(38512345.678, 3712345.5, 0)};
    // The picked point's y goes to EditX and its x to EditY.
    form->Button1->click();
    EXPECT_EQ(form->EditX->text(), QStringLiteral("3712345.5"));
    EXPECT_EQ(form->EditY->text(), QStringLiteral("38512345.678"));
    EXPECT_EQ(cad->prompts.at(0).text, "请从屏幕取点");
    EXPECT_EQ(form->Edit5->text(), QString()); // nothing computed yet
    // Only Button2 computes, and it is expected to set GlobalA from the chosen ellipsoid.
    form->Button2->click();
    EXPECT_EQ(GlobalA, 6378245.0L);
    EXPECT_TRUE(form->Edit5->text().startsWith(QStringLiteral("I50G")));
    // The constants are added, 6° zones: y = 20 500 000 is the meridian 117°.
    form->EditX->setText(QStringLiteral("3600000"));
    form->EditXX->setText(QStringLiteral("100000"));
    form->EditY->setText(QStringLiteral("500000"));
    form->EditYY->setText(QStringLiteral("20000000"));
    form->ComboBox2->setCurrentIndex(1);
    form->Button2->click();
    const QString sixDegrees = form->Edit5->text();
    // In 3° zones 500000 + 39000000 = 39500000 is zone 39, 39 × 3 = 117°, the same meridian, and X
    // is still 3600000 + 100000, so the sheet must match.
    form->EditYY->setText(QStringLiteral("39000000"));
    form->ComboBox2->setCurrentIndex(0);
    form->Button2->click();
    EXPECT_EQ(form->Edit5->text(), sixDegrees);
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(MapSheetTest, ErrorsLeaveTheTableAsItWas) {
    form->EditT->setText(QStringLiteral("I-50-86-(25)"));
    form->Button3->click();
    const QStringList before = table();
    const struct {
        QLineEdit* TFormTFH::*edit;
        const char* text;
        QPushButton* TFormTFH::*button;
        const char* message;
    } cases[] = {
        {&TFormTFH::EditE, "", &TFormTFH::Button4, "'' is not a valid floating point value"},
        {&TFormTFH::EditN, "95", &TFormTFH::Button4, "纬度95°00′00.00″超出图幅的范围(0°至88°)。"},
        {&TFormTFH::EditXX, "", &TFormTFH::Button2, "'' is not a valid floating point value"},
        {&TFormTFH::EditY, "500000", &TFormTFH::Button2,
         "Y坐标500000不含带号,无法确定中央子午线。"},
        {&TFormTFH::EditT, "", &TFormTFH::Button3,
         "图幅号“”不符合旧图幅的编号格式(如J-50-5-(24))。"},
        {&TFormTFH::EditT, "I-50-145-(1)", &TFormTFH::Button3,
         "图幅号“I-50-145-(1)”的1:10万图幅编号145超出范围(1至144)。"},
    };
    // Every case restores valid inputs first, with EditXX at 0 and EditYY left at its 0, so only
    // the named edit fails; in the EditY case 500000 + 0 carries no zone number.
    for (const auto& c : cases) {
        form->EditE->setText(QStringLiteral("114"));
        form->EditN->setText(QStringLiteral("33"));
        form->EditX->setText(QStringLiteral("3700000"));
        form->EditY->setText(QStringLiteral("38500000"));
        form->EditXX->setText(QStringLiteral("0"));
        (form->*c.edit)->setText(QString::fromUtf8(c.text));
        (form->*c.button)->click();
        EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(table(), before) << c.text;
    }
    // A cancelled pick and no CAD at all leave the edits as they are.
    cad->answers = {S::cancel()};
    form->Button1->click();
    EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(kCadCancelText));
    cad->running = false;
    form->Button1->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("AutoCAD尚未打开！"));
    EXPECT_EQ(form->EditX->text(), QStringLiteral("3700000"));
}

TEST_F(MapSheetTest, SettingsRoundTripAndTheFirstOpenedWindowKeepsThem) {
    // Both second buttons are saved as BYNEWTFH=0 and INPOLDTFH=0, the ellipsoid index as TQT=3
    // and the zone choice as TYD=1.
    form->RadioButton2->setChecked(true);
    form->RadioButton4->setChecked(true);
    Choose(form->ComboBox1, 3);
    form->EditA->setText(QStringLiteral("6378000"));
    form->EditB->setText(QStringLiteral("6356000"));
    form->EditXX->setText(QStringLiteral("12"));
    form->EditYY->setText(QStringLiteral("38000000"));
    form->ComboBox2->setCurrentIndex(1);
    owner.reset();
    const QString ini = QString::fromUtf8(FileBytes(settingsPath()));
    for (const char* line : {"[TFHJS]", "BYNEWTFH=0", "INPOLDTFH=0", "a=6378000", "b=6356000",
                             "Xo=12", "Yo=38000000", "TQT=3", "TYD=1"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(line))) << line << "\n" << ini.toStdString();
    reopen();
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_FALSE(form->RadioButton1->isChecked());
    EXPECT_TRUE(form->RadioButton4->isChecked());
    EXPECT_EQ(form->ComboBox1->currentIndex(), 3);
    EXPECT_EQ(form->EditA->text(), QStringLiteral("6378000"));
    EXPECT_FALSE(form->EditA->isEnabled()); // until "自定义" is chosen again
    EXPECT_EQ(form->ComboBox2->currentIndex(), 1);

    // Two windows opened from the main window; the file is expected to keep the text of the first
    // one opened.
    owner.reset();
    {
        TFormMain main;
        auto* first = dynamic_cast<TFormTFH*>(main.openCommand("N7"));
        auto* second = dynamic_cast<TFormTFH*>(main.openCommand("N7"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->EditXX->setText(QStringLiteral("first"));
        second->EditXX->setText(QStringLiteral("second"));
    }
    reopen();
    EXPECT_EQ(form->EditXX->text(), QStringLiteral("first"));
}
