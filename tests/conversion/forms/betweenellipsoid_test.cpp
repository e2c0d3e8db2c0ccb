/*
 * Exercises the four between-ellipsoid windows through their widgets: it types into edits and
 * grids, clicks tool buttons as a user would, and reads the results back. Each test opens forms
 * through the factories in kWindows, with the fixture's owner widget passed as owner. Known common
 * points come from MakeCommonPoints, fed with the settings the form itself reads, so an estimated
 * set can be compared with the set that produced them. Message boxes and file dialogs go through
 * the fixture's dialogs() recorder: file answers are queued before a click, and errors are read
 * from lastText() and shown. kOpeningTexts is indexed like kWindows and holds what each window
 * must show when it opens.
 */
#include "conversion/forms/betweenellipsoid.h"

#include "app/mainwindow.h"
#include "common_points.h"
#include "temp_dir.h"
#include "ui/gridpanel.h"
#include "ui/parameterbox.h"
#include "ui/stringgrid.h"
#include "window_test.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Factory = std::function<BetweenEllipsoidForm*(QWidget*)>;

// One instantiation per window class lets kWindows hold a plain function that builds that class
// under the given owner and hands it back as the common base.
template <typename Form> BetweenEllipsoidForm* Make(QWidget* owner) {
    return new Form(owner);
}

// Pairs the class name the meta-object must report with the factory that builds it. The name also
// labels failures through SCOPED_TRACE.
struct WindowCase {
    const char* className;
    Factory make;
};

// Position matters. kOpeningTexts is read by the same index, and tests pick windows by index: 0 is
// the only one with EditLL2 and plane headings on both sides, and 3 has geodetic headings on both
// sides.
const WindowCase kWindows[] = {
    {"TFormTQZH", Make<TFormTQZH>},
    {"TFormTQdTOp", Make<TFormTQdTOp>},
    {"TFormTQpTOd", Make<TFormTQpTOd>},
    {"TFormTQdTOd", Make<TFormTQdTOd>},
};

std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// The settings as the window's next command reads them.
BetweenEllipsoidSettings SettingsOf(const BetweenEllipsoidForm& form) {
    // A window has only those of EditLL2, EditYY1 and EditYY2 that its kind uses, and the others
    // are null members. They are skipped below, so their slots in texts keep their default value.
    const std::pair<SettingField, QLineEdit*> edits[] = {
        {SettingField::A1, form.EditA1},   {SettingField::B1, form.EditB1},
        {SettingField::LL1, form.EditLL1}, {SettingField::YY1, form.EditYY1},
        {SettingField::A2, form.EditA2},   {SettingField::B2, form.EditB2},
        {SettingField::LL2, form.EditLL2}, {SettingField::YY2, form.EditYY2},
        {SettingField::Dh1, form.EditDh1}, {SettingField::Dh2, form.EditDh2},
    };
    SettingTexts texts;
    for (const auto& [field, edit] : edits)
        if (edit) texts[static_cast<int>(field)] = Text(edit);
    // The kind comes from the form's own spec, so the texts are read with the rules of the window
    // under test.
    return ReadBetweenEllipsoidSettings(*form.spec().kind, texts);
}

// Collects one column below the heading row, top to bottom; cell takes the column first, then the
// row. A grid with rowCount 4 yields rows 1 to 3, and a heading-only grid yields an empty list.
QStringList Column(const StringGrid* grid, int col) {
    QStringList cells;
    for (int r = 1; r < grid->rowCount(); ++r)
        cells << grid->cell(col, r);
    return cells;
}

// The old sides of the rows into the input grid.
void FillInput(StringGrid* grid, const std::vector<CommonPointRow>& rows) {
    // The extra row holds the headings. Three rows give rowCount 4 with data in rows 1 to 3, and
    // an empty vector shrinks the grid to its heading row alone.
    grid->setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grid->setCell(0, r, QString::fromStdString(rows[i].name));
        for (int c = 0; c < 3; ++c)
            grid->setCell(1 + c, r, QString::fromStdString(rows[i].oldSide[c]));
    }
}

} // namespace

class BetweenEllipsoidTest : public WindowTest {
protected:
    // Each call builds a new window, so a test can hold two of the same class or two kinds at
    // once. That is how the file round trips and the instance test move data between windows.
    BetweenEllipsoidForm* open(const WindowCase& w) {
        BetweenEllipsoidForm* form = w.make(&owner);
        form->show();
        return form;
    }

    // The known set's common points typed into the window, with its meridian
    // and anomalies set; returns the rows.
    std::vector<CommonPointRow> typeKnownSet(BetweenEllipsoidForm* form, long double zone = 0) {
        // The edits are set before SettingsOf reads them, so the generated points use meridian 114
        // and anomalies -2.5 and 1.25, the values the window reads when it estimates. In the
        // window with two meridians, this change of EditLL1 also sets EditLL2 to 114. A nonzero
        // zone goes to MakeCommonPoints; the zone test passes 38000000 and compares the result
        // with the default 0.
        form->EditLL1->setText("114");
        form->EditDh1->setText("-2.5");
        form->EditDh2->setText("1.25");
        const std::vector<CommonPointRow> rows =
            MakeCommonPoints(*form->spec().kind, SettingsOf(*form),
                             SevenParametersFromTexts(kKnownSetTexts), kSpreadPoints, zone);
        // Only the common-point grid is filled. Callers that also convert put the returned rows
        // into StringGrid1 themselves with FillInput.
        FillCommonPoints(form->StringGrid3->grid(), rows);
        return rows;
    }

    QWidget owner;
};

namespace {

// What each window shows when it opens, in the order of kWindows: the texts
// typed out, as the user sees them.
struct OpeningTexts {
    const char* caption;
    // Expected currentIndex of ComboBox1 and ComboBox2.
    std::pair<int, int> ellipsoidItems;         // ComboBox1, ComboBox2
    std::pair<const char*, const char*> aTexts; // EditA1, EditA2
    // The names listed here must exist both as members and as child widgets, and the unlisted ones
    // must be absent in both ways.
    std::vector<const char*> sideEdits;         // of EditLL2, EditYY1, EditYY2
    // Expected titles of GroupBox2 and GroupBox3.
    std::pair<const char*, const char*> pointTitles;
    // Heading rows (row 0) of StringGrid1, StringGrid2 and StringGrid3, ten entries for the common
    // points.
    QStringList inputHeadings, outputHeadings, commonHeadings;
};

const QStringList kPlaneHeadings = {"点号", "纵坐标x(m)", "横坐标y(m)", "高程H(m)"};
const QStringList kGeodeticHeadings = {"点号", "纬度B(dms)", "经度L(dms)", "高程H(m)"};
// Semi-major axis texts as EditA1 and EditA2 show them, with ten decimals.
const char* const kKrassovsky = "6378245.0000000000";
const char* const kWgs84 = "6378137.0000000000";
const char* const kOldPlane = "原椭球高斯平面坐标(x,y,H)";
const char* const kNewPlane = "新椭球高斯平面坐标(x,y,H)";
const char* const kOldGeodetic = "原椭球大地坐标(B,L,H)";
const char* const kNewGeodetic = "新椭球大地坐标(B,L,H)";

// Entries must stay in kWindows order. The static_assert in the first test checks only that the
// two tables have the same count.
const OpeningTexts kOpeningTexts[] = {
    {.caption = "椭球间平面坐标转换",
     .ellipsoidItems = {0, 1},
     .aTexts = {kKrassovsky, "6378140.0000000000"},
     .sideEdits = {"EditLL2", "EditYY1", "EditYY2"},
     .pointTitles = {kOldPlane, kNewPlane},
     .inputHeadings = kPlaneHeadings,
     .outputHeadings = kPlaneHeadings,
     .commonHeadings = {"点号", "老坐标x(m)", "老坐标y(m)", "老坐标H(m)", "新坐标x(m)",
                        "新坐标y(m)", "新坐标H(m)", "残差x(m)", "残差y(m)", "残差H(m)"}},
    {.caption = "大地坐标转换为另一椭球平面坐标",
     .ellipsoidItems = {3, 0},
     .aTexts = {kWgs84, kKrassovsky},
     .sideEdits = {"EditYY2"},
     .pointTitles = {kOldGeodetic, kNewPlane},
     .inputHeadings = kGeodeticHeadings,
     .outputHeadings = {"点号", "坐标x(m)", "坐标y(m)", "高程H(m)"},
     .commonHeadings = {"点号", "老纬度B(dms)", "老经度L(dms)", "老高程H(m)", "新坐标x(m)",
                        "新坐标y(m)", "新高程H(m)", "残差x(m)", "残差y(m)", "残差H(m)"}},
    {.caption = "平面坐标转换为另一椭球大地坐标",
     .ellipsoidItems = {0, 3},
     .aTexts = {kKrassovsky, kWgs84},
     .sideEdits = {"EditYY1"},
     .pointTitles = {kOldPlane, kNewGeodetic},
     .inputHeadings = kPlaneHeadings,
     .outputHeadings = kGeodeticHeadings,
     .commonHeadings = {"点号", "老坐标x(m)", "老坐标y(m)", "老高程H(m)", "新纬度B(dms)",
                        "新经度L(dms)", "新高程H(m)", "残差B(\")", "残差L(\")", "残差H(m)"}},
    {.caption = "椭球间大地坐标转换",
     .ellipsoidItems = {3, 0},
     .aTexts = {kWgs84, kKrassovsky},
     .sideEdits = {},
     .pointTitles = {kOldGeodetic, kNewGeodetic},
     .inputHeadings = kGeodeticHeadings,
     .outputHeadings = kGeodeticHeadings,
     .commonHeadings = {"点号", "老纬度B(dms)", "老经度L(dms)", "老高程H(m)", "新纬度B(dms)",
                        "新经度L(dms)", "新高程H(m)", "残差B(\")", "残差L(\")", "残差H(m)"}},
};

// Compares contents through string_view, because two equal literals need not share an address. An
// empty list, as for the last window, matches no name.
bool Lists(const std::vector<const char*>& names, const char* name) {
    return std::any_of(names.begin(), names.end(),
                       [name](const char* n) { return std::string_view(n) == name; });
}

} // namespace

TEST_F(BetweenEllipsoidTest, EveryWindowHasItsCaptionsHeadingsAndDefaults) {
    static_assert(std::size(kOpeningTexts) == std::size(kWindows));
    for (std::size_t i = 0; i < std::size(kWindows); ++i) {
        SCOPED_TRACE(kWindows[i].className);
        const OpeningTexts& e = kOpeningTexts[i];
        BetweenEllipsoidForm* form = open(kWindows[i]);
        // Checks the concrete class through the meta-object, so each factory really built the
        // class it is named with.
        EXPECT_STREQ(form->metaObject()->className(), kWindows[i].className);
        EXPECT_EQ(form->windowTitle(), e.caption);
        EXPECT_EQ(form->GroupBox1->title(), "原椭球及坐标系参数设置");
        EXPECT_EQ(form->GroupBox4->title(), "新椭球及坐标系参数设置");
        EXPECT_EQ(form->GroupBox5->title(), "公共点坐标");
        EXPECT_EQ(form->GroupBox6->title(), "空间坐标转换参数");
        EXPECT_EQ(form->GroupBox2->title(), e.pointTitles.first);
        EXPECT_EQ(form->GroupBox3->title(), e.pointTitles.second);
        EXPECT_EQ(form->ComboBox1->count(), 5);
        EXPECT_EQ(form->ComboBox1->currentIndex(), e.ellipsoidItems.first);
        EXPECT_EQ(form->ComboBox2->currentIndex(), e.ellipsoidItems.second);
        EXPECT_EQ(form->EditA1->text(), e.aTexts.first);
        EXPECT_EQ(form->EditA2->text(), e.aTexts.second);
        EXPECT_FALSE(form->EditA1->isEnabled());
        EXPECT_FALSE(form->EditB2->isEnabled());
        // Which settings exist, and their initial texts.
        EXPECT_EQ(form->EditLL1->text(), "0");
        // For each optional edit, the member pointer and a search for a child of that object name
        // must both agree with the table. In the last window, none of the three may exist in
        // either way.
        const std::pair<const char*, QLineEdit*> sideEdits[] = {
            {"EditLL2", form->EditLL2}, {"EditYY1", form->EditYY1}, {"EditYY2", form->EditYY2}};
        for (const auto& [name, member] : sideEdits) {
            const bool listed = Lists(e.sideEdits, name);
            EXPECT_EQ(member != nullptr, listed) << name;
            EXPECT_EQ(form->findChild<QLineEdit*>(name) != nullptr, listed) << name;
        }
        // Only existing edits are checked. A null member is skipped.
        for (QLineEdit* constant : {form->EditYY1, form->EditYY2})
            if (constant) {
                EXPECT_EQ(constant->text(), "500000");
            }
        EXPECT_EQ(form->EditDh1->text(), "0");
        EXPECT_EQ(form->EditDh2->text(), "0");
        // The grids.
        EXPECT_EQ(GridRow(form->StringGrid1, 0), e.inputHeadings);
        EXPECT_EQ(GridRow(form->StringGrid2, 0), e.outputHeadings);
        EXPECT_EQ(GridRow(form->StringGrid3, 0), e.commonHeadings);
        // The designer's widths (the window's own table), or wider where the
        // heading or a typical value needs it in this font.
        const QHeaderView* heading = form->StringGrid3->horizontalHeader();
        // Each of the ten common-point columns must be at least the larger of the spec's design
        // width and the header's size hint for that column.
        for (int c = 0; c < 10; ++c)
            EXPECT_GE(form->StringGrid3->columnWidth(c),
                      std::max(form->spec().commonWidths[static_cast<std::size_t>(c)],
                               heading->sectionSizeHint(c)))
                << c;
        // 92, or as wide as a point name or a coordinate the window writes needs.
        EXPECT_GE(form->StringGrid1->columnWidth(0), 92);
        EXPECT_GE(form->StringGrid2->columnWidth(0), 92);
        const QFontMetrics metrics = form->StringGrid2->fontMetrics();
        // Column 1 heading decides the sample text. Geodetic output is measured against a
        // ten-decimal degree text, and plane output against a y carrying its zone number. Column 2
        // must be strictly wider than that text in the grid's font.
        const QString widest =
            e.outputHeadings[1] == QString("纬度B(dms)") ? "114.0000000000" : "38512345.6789";
        EXPECT_GT(form->StringGrid2->columnWidth(2), metrics.horizontalAdvance(widest));
        EXPECT_GE(form->StringGrid1->columnWidth(2), 92);
        // The point grids open with a heading row and one empty row. The common-point grid opens
        // with a heading and three empty rows.
        EXPECT_EQ(form->StringGrid1->rowCount(), 2);
        EXPECT_EQ(form->StringGrid2->rowCount(), 2);
        EXPECT_EQ(form->StringGrid3->rowCount(), 4);
        EXPECT_FALSE(form->StringGrid1->isReadOnly());
        EXPECT_TRUE(form->StringGrid2->isReadOnly());
        EXPECT_FALSE(form->StringGrid3->isReadOnly());
        // Only the first window fixes column 1 of both point grids. The other windows leave it
        // draggable, and the common-point grid is interactive in all four.
        const QHeaderView::ResizeMode points =
            i == 0 ? QHeaderView::Fixed : QHeaderView::Interactive;
        EXPECT_EQ(form->StringGrid1->horizontalHeader()->sectionResizeMode(1), points);
        EXPECT_EQ(form->StringGrid2->horizontalHeader()->sectionResizeMode(1), points);
        EXPECT_EQ(form->StringGrid3->horizontalHeader()->sectionResizeMode(1),
                  QHeaderView::Interactive);
        // The toolbars.
        EXPECT_EQ(ToolbarTexts(form->ToolBar1),
                  (QStringList{"ToolButton1= 追加 ", "ToolButton2= 插入 ", "ToolButton3=文件导入",
                               "ToolButton4= 删除 ", "ToolButton5= 清空 "}));
        EXPECT_EQ(ToolbarTexts(form->ToolBar2),
                  (QStringList{"ToolButton6=转换计算", "ToolButton7=数据另存"}));
        EXPECT_EQ(ToolbarTexts(form->ToolBar3),
                  (QStringList{"ToolButton8= 追加 ", "ToolButton9= 插入 ", "ToolButton10=文件导入",
                               "ToolButton11= 删除 ", "ToolButton12= 清空 ",
                               "ToolButton16=保存公共点", "ToolButton13=解算七参数"}));
        EXPECT_EQ(ToolbarTexts(form->ToolBar4),
                  (QStringList{"ToolButton14=保存参数", "ToolButton15=导入参数"}));
    }
}

TEST_F(BetweenEllipsoidTest, ParameterEditsAreReadOnlyBlueAndBorderless) {
    // Only the second window is checked. edits[i] is matched with labels[i] and with the label in
    // row i of GroupBox6's form layout, so all three must keep the same order.
    BetweenEllipsoidForm* form = open(kWindows[1]);
    const QLineEdit* edits[] = {form->EditDX, form->EditDY, form->EditDZ, form->EditWX,
                                form->EditWY, form->EditWZ, form->EditK};
    const char* labels[] = {"DX=", "DY=", "DZ=", "WX(\")=", "WY(\")=", "WZ(\")=", "K="};
    SevenParameterTexts texts = form->parameterTexts();
    EXPECT_EQ(texts, kDefaultSevenParameterTexts);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_TRUE(edits[i]->isReadOnly());
        EXPECT_FALSE(edits[i]->hasFrame());
        // Blue text on the window's own background and no frame make the value read like a label.
        EXPECT_EQ(edits[i]->palette().color(QPalette::Text), QColor(Qt::blue));
        EXPECT_EQ(edits[i]->palette().color(QPalette::Base),
                  form->palette().color(QPalette::Window));
        EXPECT_EQ(edits[i]->parentWidget(), form->GroupBox6);
        const auto* form6 = form->GroupBox6->findChild<QFormLayout*>();
        ASSERT_NE(form6, nullptr);
        const auto* label =
            qobject_cast<QLabel*>(form6->itemAt(i, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), labels[i]);
    }
}

TEST_F(BetweenEllipsoidTest, ThreeBandsWithSplittersAndTheResizeRule) {
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(w.className);
        BetweenEllipsoidForm* form = open(w);
        // Lets pending layout and resize events run before any size is read.
        QApplication::processEvents();
        // The designer's 809 × 576, or what the point grids and the
        // common-point rows need in this font (the text-fit tests check that).
        EXPECT_GE(form->width(), 809);
        EXPECT_GE(form->height(), 576);
        EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
        EXPECT_EQ(form->Splitter1->count(), 3);
        const QList<int> bands = form->Splitter1->sizes();
        EXPECT_EQ(bands[0], 115);
        EXPECT_GE(bands[1], 160);
        // At the opening size, the point band takes all height above 576. A window opened 600 high
        // gives bands[1] = 184, since 600 - 184 = 416 = 576 - 160.
        EXPECT_EQ(form->height() - bands[1], 576 - 160); // the point band keeps its height
        for (const QSplitter* s :
             {form->Splitter1, form->Splitter2, form->Splitter3, form->Splitter4})
            EXPECT_EQ(s->handleWidth(), 3);
        // GroupBox6 is 139 wide unless its contents need more.
        EXPECT_EQ(form->GroupBox6->width(),
                  std::max(139, form->GroupBox6->minimumSizeHint().width()));
        // The 88-pixel height is asserted only for windows without EditLL2. The taller settings
        // box of the two-meridian window is not pinned.
        if (!form->EditLL2) {
            EXPECT_EQ(form->GroupBox1->height(), 88);
        }
        // frame is the decoration width (outer minus client width). LeftBoxWidth is therefore
        // given the window's outer width, both at opening and after the resize to 1000.
        const int frame = form->frameGeometry().width() - form->width();
        EXPECT_EQ(form->GroupBox1->width(), LeftBoxWidth(form->width() + frame));
        EXPECT_EQ(form->GroupBox2->width(), LeftBoxWidth(form->width() + frame));
        // Both old-side boxes follow the window; the upper bands keep their heights.
        form->resize(1000, 700);
        QApplication::processEvents();
        EXPECT_EQ(form->GroupBox1->width(), LeftBoxWidth(1000 + frame));
        EXPECT_EQ(form->GroupBox2->width(), LeftBoxWidth(1000 + frame));
        // After the resize, band 0 stays 115 and band 1 keeps its opening height, so all added
        // height must go to the third band.
        EXPECT_EQ(form->Splitter1->sizes()[0], 115);
        EXPECT_EQ(form->Splitter1->sizes()[1], bands[1]);
        EXPECT_EQ(form->GroupBox6->width(),
                  std::max(139, form->GroupBox6->minimumSizeHint().width()));
    }
}

TEST_F(BetweenEllipsoidTest, TheKnownSetComesBackInEveryWindow) {
    const SevenParameterSet known = SevenParametersFromTexts(kKnownSetTexts);
    // π/648000, about 4.848e-6 rad. Rotations are compared in arc seconds to 0.001″, which is
    // about 3 cm at 6.4e6 m from the centre.
    constexpr long double kArcSecond = kPi / 180 / 3600;
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(w.className);
        BetweenEllipsoidForm* form = open(w);
        const std::vector<CommonPointRow> rows = typeKnownSet(form);
        const BetweenEllipsoidKind& kind = *form->spec().kind;
        // ToolButton13 estimates the set from StringGrid3. Any recorded message here means an
        // error, and its text is printed.
        form->ToolButton13->click();
        ASSERT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();

        const SevenParameterSet got = SevenParametersFromTexts(form->parameterTexts());
        EXPECT_NEAR(got.DX, known.DX, 0.01L);
        EXPECT_NEAR(got.DY, known.DY, 0.01L);
        EXPECT_NEAR(got.DZ, known.DZ, 0.01L);
        EXPECT_NEAR(got.WX / kArcSecond, known.WX / kArcSecond, 0.001L);
        EXPECT_NEAR(got.WY / kArcSecond, known.WY / kArcSecond, 0.001L);
        EXPECT_NEAR(got.WZ / kArcSecond, known.WZ / kArcSecond, 0.001L);
        EXPECT_NEAR(got.K, known.K, 1e-8L);
        // Each shown parameter has exactly ten digits after the point. For "1.2345678901", the
        // size is 12 and the point is at 1, so 12 - 1 - 1 = 10.
        for (const std::string& text : form->parameterTexts())
            EXPECT_EQ(text.size() - text.find('.') - 1, 10u) << text;

        // Residuals below 0.1 mm (arc seconds taken as metres on the ground).
        const bool plane = kind.newSide == CoordinateSide::Plane;
        for (int r = 1; r < form->StringGrid3->rowCount(); ++r) {
            const long double B = kSpreadPoints[r - 1].B;
            // Converts a residual to metres. Plane and height residuals already are metres. On a
            // geodetic new side, a second of latitude counts as 30.87 m and a second of longitude
            // as 30.87·cos B, so at B = 34° about 25.6 m. A 0.000003″ B residual then counts as
            // 9.3e-5 m and passes the 1e-4 bound.
            const long double metres[3] = {plane ? 1 : 30.87L,
                                           plane ? 1 : 30.87L * std::cos(B * kPi / 180), 1};
            for (int c = 0; c < 3; ++c) {
                const QString cell = form->StringGrid3->cell(7 + c, r);
                // Residual texts carry four decimals for metres and six for arc seconds.
                EXPECT_EQ(cell.size() - cell.indexOf('.') - 1, plane || c == 2 ? 4 : 6);
                EXPECT_LT(std::abs(StrToNum(cell.toStdString())) * metres[c], 1e-4L)
                    << r << " " << c << " " << cell.toStdString();
            }
        }

        // "转换计算" with the shown (10-decimal) set reproduces the new coordinates.
        // Where both sides are d.mmss texts (1e-6″, 0.03 mm steps), the
        // estimated K differs from the known one by some 1e-10, and showing it
        // with 10 decimals moves every point by up to half a step times its
        // distance from the earth's centre (0.3 mm); the residuals, from the
        // unrounded set, do not show that.
        const bool bothGeodetic = kind.oldSide == CoordinateSide::Geodetic && !plane;
        // When both sides are geodetic, the tolerance is 1e-4 + 0.5e-10 × 6.4e6 = 1e-4 + 3.2e-4 =
        // 4.2e-4 m; otherwise it is 1e-4 m.
        const long double tolerance = 1e-4L + (bothGeodetic ? 0.5e-10L * 6.4e6L : 0);
        // The old sides of the same rows go in, so each output can be compared with that row's new
        // side.
        FillInput(form->StringGrid1, rows);
        form->ToolButton6->click();
        ASSERT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
        // One output row per input row, plus the heading.
        ASSERT_EQ(form->StringGrid2->rowCount(), static_cast<int>(rows.size()) + 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            EXPECT_EQ(form->StringGrid2->cell(0, r).toStdString(), rows[i].name);
            for (int c = 0; c < 3; ++c) {
                const std::string out = form->StringGrid2->cell(1 + c, r).toStdString();
                // Outputs carry four decimals for plane values and heights, and ten for geodetic B
                // and L.
                EXPECT_EQ(out.size() - out.find('.') - 1, plane || c == 2 ? 4u : 10u);
                EXPECT_LT(CoordinateDistance(kind.newSide, c, out, rows[i].newSide[c],
                                             kSpreadPoints[i].B),
                          tolerance)
                    << r << " " << c << " " << out << " " << rows[i].newSide[c];
            }
        }
    }
}

TEST_F(BetweenEllipsoidTest, TheDefaultSetBetweenEqualSidesChangesNothing) {
    BetweenEllipsoidForm* form = open(kWindows[0]);
    // Index 0 on both combo boxes makes the two ellipsoids equal. setCurrentIndex does not emit
    // activated, because Qt sends it only on user choice, so the next line emits it to run the
    // window's handler.
    form->ComboBox2->setCurrentIndex(0);
    emit form->ComboBox2->activated(0);
    form->EditLL1->setText("114"); // and EditLL2 with it
    // Equal anomalies on both sides leave the heights as typed.
    form->EditDh1->setText("3");
    form->EditDh2->setText("3");
    const char* points[][4] = {
        {"A", "3843210.1234", "512345.6789", "51.2000"},
        {"A38", "3843210.1234", "38512345.6789", "51.2000"}, // y with its zone number
        {"B", "3801234.5000", "470000.0000", "480.0000"},
        {"C", "3866000.0001", "535000.4321", "-12.3456"},
    };
    // Shrinks the grid to its heading row. The four rows below are then typed directly.
    FillInput(form->StringGrid1, {});
    form->StringGrid1->setRowCount(5);
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 4; ++c)
            form->StringGrid1->setCell(c, r, points[r - 1][c]);
    form->ToolButton6->click();
    ASSERT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    EXPECT_EQ(GridRow(form->StringGrid2, 1),
              (QStringList{"A", "3843210.1234", "512345.6789", "51.2000"}));
    // Compared from column 1 on: A38, whose y carries zone 38, gives the same x, y and H texts as
    // A, so the output y comes without the zone number.
    EXPECT_EQ(GridRow(form->StringGrid2, 2).mid(1), GridRow(form->StringGrid2, 1).mid(1));
    EXPECT_EQ(GridRow(form->StringGrid2, 3),
              (QStringList{"B", "3801234.5000", "470000.0000", "480.0000"}));
    EXPECT_EQ(GridRow(form->StringGrid2, 4),
              (QStringList{"C", "3866000.0001", "535000.4321", "-12.3456"}));
}

TEST_F(BetweenEllipsoidTest, TheZoneNumberOfYChangesNoResult) {
    for (const WindowCase& w : kWindows) {
        BetweenEllipsoidForm* form = open(w);
        const BetweenEllipsoidKind& kind = *form->spec().kind;
        // Windows with geodetic values on both sides have no y to carry a zone, so they are
        // skipped.
        if (kind.oldSide == CoordinateSide::Geodetic && kind.newSide == CoordinateSide::Geodetic)
            continue;
        SCOPED_TRACE(w.className);
        // The set is first estimated with every y carrying 38000000. Then the same window is
        // retyped without the zone and estimated again.
        const std::vector<CommonPointRow> rows = typeKnownSet(form, 38000000);
        form->ToolButton13->click();
        const SevenParameterTexts withZone = form->parameterTexts();
        // The middle residual column, compared row by row after the second estimation.
        const QStringList residualsWithZone = Column(form->StringGrid3, 8);
        typeKnownSet(form);
        form->ToolButton13->click();
        // The same set and residuals up to rounding: a y of 3.8e7 carries some
        // 1e-11 m less below the metre, which the estimation amplifies.
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(StrToNum(form->parameterTexts()[i]), StrToNum(withZone[i]), 1e-7L) << i;
        for (int r = 0; r < residualsWithZone.size(); ++r)
            EXPECT_NEAR(StrToNum(Column(form->StringGrid3, 8)[r].toStdString()),
                        StrToNum(residualsWithZone[r].toStdString()), 1e-12L);
        // Only a plane old side takes y in the input grid, so only then is the conversion compared
        // too.
        if (kind.oldSide == CoordinateSide::Plane) {
            FillInput(form->StringGrid1, rows); // y with the zone number
            form->ToolButton6->click();
            const QStringList withZoneOut = Column(form->StringGrid2, 2);
            // Removes 38e6 from every input y (column 2) and converts again. The output y column
            // must match text for text.
            for (int r = 1; r < form->StringGrid1->rowCount(); ++r)
                form->StringGrid1->setCell(
                    2, r,
                    QString::fromStdString(NumToStr(
                        10, StrToNum(form->StringGrid1->cell(2, r).toStdString()) - 38e6L)));
            form->ToolButton6->click();
            EXPECT_EQ(Column(form->StringGrid2, 2), withZoneOut);
        }
        EXPECT_TRUE(dialogs().shown.empty());
    }
}

TEST_F(BetweenEllipsoidTest, EditLL1ChangeCopiesTheMeridianIntoEditLL2) {
    // The cast holds because kWindows[0] builds a TFormTQZH.
    auto* zh = static_cast<TFormTQZH*>(open(kWindows[0]));
    zh->EditLL1->setText("1");
    zh->EditLL1->setText("11");
    EXPECT_EQ(zh->EditLL2->text(), "11"); // every change, typed or set
    zh->EditLL2->setText("117");
    EXPECT_EQ(zh->EditLL1->text(), "11");
    EXPECT_EQ(zh->EditLL2->text(), "117"); // stays until EditLL1 changes again
    zh->EditLL1->setText("114");
    EXPECT_EQ(zh->EditLL2->text(), "114");
    // The other windows have one meridian only.
    BetweenEllipsoidForm* other = open(kWindows[3]);
    other->EditLL1->setText("114");
    EXPECT_EQ(other->EditLL2, nullptr);
}

TEST_F(BetweenEllipsoidTest, ParameterFilesRoundTripExactly) {
    BetweenEllipsoidForm* form = open(kWindows[0]);
    typeKnownSet(form);
    form->ToolButton13->click();
    const SevenParameterTexts solved = form->parameterTexts();
    const QString file = tempPath("set.txt");
    // The queued path answers the next file dialog.
    dialogs().fileAnswers.push_back(file);
    form->ToolButton14->click();
    EXPECT_EQ(dialogs().fileDialogs.back().title, "坐标数据另存为...");
    // Expected file: the seven texts joined by commas, with the trailing comma removed by chop, as
    // one line ending in CRLF.
    QByteArray line;
    for (const std::string& t : solved)
        line += QByteArray::fromStdString(t) + ",";
    line.chop(1);
    EXPECT_EQ(FileBytes(file), line + "\r\n");

    // A window of another kind reads the same file, so the parameter format is shared by all four.
    BetweenEllipsoidForm* other = open(kWindows[3]);
    dialogs().fileAnswers.push_back(file);
    other->ToolButton15->click();
    EXPECT_EQ(dialogs().fileDialogs.back().title, "打开坐标数据文件");
    EXPECT_EQ(other->parameterTexts(), solved);

    // Short, long and empty lines; the texts go in as they stand.
    const struct {
        QByteArray bytes;
        SevenParameterTexts texts;
    } cases[] = {
        {"1,2,3,4,5\r\n", {"1", "2", "3", "4", "5", "0", "0"}},
        {"1,2,3,4,5,6,7,8,9\r\nnext\r\n", {"1", "2", "3", "4", "5", "6", "7"}},
        {"", {"", "0", "0", "0", "0", "0", "0"}},
        {" 1 ,2,3,4,5,6,1e-6", {" 1 ", "2", "3", "4", "5", "6", "1e-6"}},
    };
    // A short line fills the missing parameters with "0". Fields past the seventh and later lines
    // are ignored. An empty file gives one empty field and six zeros. Spaces and exponent notation
    // are kept verbatim.
    for (const auto& c : cases) {
        WriteFileBytes(tempPath("p.txt"), c.bytes);
        dialogs().fileAnswers.push_back(tempPath("p.txt"));
        other->ToolButton15->click();
        EXPECT_EQ(other->parameterTexts(), c.texts) << c.bytes.toStdString();
    }
    EXPECT_TRUE(dialogs().shown.empty());
    // A file whose fields are not numbers (a point file chosen by mistake) is
    // refused, naming the first of them, and the edits stay.
    const SevenParameterTexts kept = other->parameterTexts();
    const struct {
        QByteArray bytes;
        const char* message;
    } refused[] = {
        {"\xB0\xD4\xD6\xDDG1,4303524.781,500012.306,35.2\r\n",
         "第1个参数“霸州G1”不是数值,无法导入。"},
        {"1,2,3,4,5,6,x", "第7个参数“x”不是数值,无法导入。"},
        {"1,2,3,4,1 000,6,1", "第5个参数“1 000”不是数值,无法导入。"},
    };
    // Each refused file must leave the texts that were there before.
    for (const auto& c : refused) {
        WriteFileBytes(tempPath("p.txt"), c.bytes);
        dialogs().fileAnswers.push_back(tempPath("p.txt"));
        other->ToolButton15->click();
        EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(other->parameterTexts(), kept) << c.bytes.toStdString();
    }
    // A bad parameter text fails at the next "转换计算", before any output row.
    other->EditDX->setText(" a ");
    other->StringGrid2->setCell(1, 1, "kept");
    other->ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(), "' a ' is not a valid floating point value");
    EXPECT_EQ(other->StringGrid2->cell(1, 1), "kept");

    // Cancel, No, and a missing file change nothing.
    const SevenParameterTexts before = other->parameterTexts();
    // No answer is queued, so this is the cancelled dialog.
    other->ToolButton15->click();
    dialogs().fileAnswers.push_back(tempPath("missing.txt"));
    other->ToolButton15->click();
    EXPECT_EQ(dialogs().lastText(), "File not found");
    EXPECT_EQ(other->parameterTexts(), before);
    dialogs().fileAnswers.push_back(file);
    // Answering No to the overwrite prompt must leave the bytes of the first save.
    dialogs().answers.push_back(MessageAnswer::No);
    other->ToolButton14->click();
    EXPECT_EQ(dialogs().lastText(), "文件已存在,覆盖吗?");
    EXPECT_EQ(FileBytes(file), line + "\r\n");
}

TEST_F(BetweenEllipsoidTest, CommonPointFilesMoveBetweenWindows) {
    BetweenEllipsoidForm* zh = open(kWindows[0]);
    const std::vector<CommonPointRow> rows = typeKnownSet(zh);
    zh->ToolButton13->click();
    // One extra empty row at the end, which must be saved as a line of ten empty fields.
    zh->StringGrid3->setRowCount(zh->StringGrid3->rowCount() + 1); // an empty row too
    const QString file = tempPath("common.txt");
    dialogs().fileAnswers.push_back(file);
    zh->ToolButton16->click();
    const QList<QByteArray> lines = FileBytes(file).split('\n');
    // Splitting on '\n' leaves "\r" on each line and an empty element after the final newline.
    // That makes rows.size() data lines, one line for the empty row and one empty element:
    // rows.size() + 2.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(rows.size()) + 2);
    EXPECT_EQ(lines[0], (GridRow(zh->StringGrid3, 1).join(",") + "\r").toUtf8());
    // Ten empty fields give nine commas.
    EXPECT_EQ(lines[rows.size()], ",,,,,,,,,\r");

    // Another kind of window takes it at face value: seven fields, residuals dropped.
    BetweenEllipsoidForm* other = open(kWindows[2]);
    // A residual left in the receiving window must be cleared by the import.
    other->StringGrid3->setCell(8, 2, "stale");
    dialogs().fileAnswers.push_back(file);
    other->ToolButton10->click();
    ASSERT_EQ(other->StringGrid3->rowCount(), zh->StringGrid3->rowCount());
    EXPECT_EQ(GridRow(other->StringGrid3, 1).mid(0, 7), GridRow(zh->StringGrid3, 1).mid(0, 7));
    EXPECT_EQ(GridRow(other->StringGrid3, 1).mid(7), (QStringList{"", "", ""}));
    EXPECT_EQ(other->StringGrid3->cell(8, 2), "");
    // After an import, the current row is the last row.
    EXPECT_EQ(other->StringGrid3->row(), other->StringGrid3->rowCount() - 1);

    // Four fields: the new side reads "0"; an empty file leaves one empty row.
    WriteFileBytes(tempPath("short.txt"), "P,1,2,3\r\n");
    dialogs().fileAnswers.push_back(tempPath("short.txt"));
    other->ToolButton10->click();
    EXPECT_EQ(GridRow(other->StringGrid3, 1),
              (QStringList{"P", "1", "2", "3", "0", "0", "0", "", "", ""}));
    WriteFileBytes(tempPath("empty.txt"), "");
    dialogs().fileAnswers.push_back(tempPath("empty.txt"));
    other->ToolButton10->click();
    // An empty file leaves the heading plus one empty row.
    EXPECT_EQ(other->StringGrid3->rowCount(), 2);
    EXPECT_EQ(GridRow(other->StringGrid3, 1).join(""), "");
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(BetweenEllipsoidTest, FailedEstimationsLeaveEditsAndResiduals) {
    BetweenEllipsoidForm* form = open(kWindows[1]);
    typeKnownSet(form);
    form->ToolButton13->click();
    const SevenParameterTexts solved = form->parameterTexts();
    const QStringList residuals = Column(form->StringGrid3, 7);
    // After each failed estimation, both the parameter texts and the first residual column must
    // still equal those of the successful one.
    const auto unchanged = [&] {
        EXPECT_EQ(form->parameterTexts(), solved);
        EXPECT_EQ(Column(form->StringGrid3, 7), residuals);
    };

    form->EditDh2->setText("1.25m");
    form->ToolButton13->click();
    EXPECT_EQ(dialogs().lastText(), "'1.25m' is not a valid floating point value");
    unchanged();
    form->EditDh2->setText("1.25");

    // Column 5 of row 6 gets letter O's in place of zeros, and it is restored afterwards so later
    // steps use the known set again.
    const QString cell = form->StringGrid3->cell(5, 6);
    form->StringGrid3->setCell(5, 6, "5OO000");
    form->ToolButton13->click();
    EXPECT_EQ(dialogs().lastText(), "'5OO000' is not a valid floating point value");
    unchanged();
    form->StringGrid3->setCell(5, 6, cell);

    // "自定义" with b = 0: the arithmetic error.
    form->ComboBox2->setCurrentIndex(kCustomEllipsoid);
    // Emitted by hand, as setCurrentIndex does not send activated. b is then set to 0.
    emit form->ComboBox2->activated(kCustomEllipsoid);
    form->EditB2->setText("0");
    form->ToolButton13->click();
    // Either wording of the arithmetic error is accepted.
    EXPECT_EQ(dialogs().shown.back().kind, MessageKind::Error);
    EXPECT_TRUE(dialogs().lastText().startsWith("Floating point") ||
                dialogs().lastText() == "Invalid floating point operation")
        << dialogs().lastText().toStdString();
    unchanged();
    form->ComboBox2->setCurrentIndex(0);
    // Back to the first ellipsoid, with its handler run.
    emit form->ComboBox2->activated(0);

    // Two common points: refused in words, not answered with numbers.
    form->StringGrid3->setRowCount(3);
    form->ToolButton13->click();
    EXPECT_EQ(dialogs().lastText(), "公共点不足或分布不当,无法解算七参数。");
    EXPECT_EQ(dialogs().shown.back().kind, MessageKind::Error);
    EXPECT_EQ(form->parameterTexts(), solved);
    // Only two rows remain, so their residuals are compared with the first two from before.
    EXPECT_EQ(Column(form->StringGrid3, 7), residuals.mid(0, 2));
    // So is the grid as the window opens, with its three empty rows.
    BetweenEllipsoidForm* fresh = open(kWindows[0]);
    fresh->ToolButton13->click();
    EXPECT_EQ(dialogs().lastText(), "公共点不足或分布不当,无法解算七参数。");
    EXPECT_EQ(fresh->parameterTexts(), kDefaultSevenParameterTexts);
    EXPECT_EQ(Column(fresh->StringGrid3, 7), (QStringList{"", "", ""}));
}

TEST_F(BetweenEllipsoidTest, AConversionErrorEndsAtItsRow) {
    BetweenEllipsoidForm* form = open(kWindows[3]);
    // Heading plus three points. Row 2 uses a comma as its decimal mark.
    form->StringGrid1->setRowCount(4);
    const char* rows[][4] = {{"P1", "34.3000", "114.1000", "10"},
                             {"P2", "34.3000", "114,1", "10"},
                             {"P3", "34", "114", "0"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 4; ++c)
            form->StringGrid1->setCell(c, r, rows[r - 1][c]);
    // Five rows of old output. After the failed conversion the grid has the input's four rows, and
    // nothing old remains from row 2 on.
    form->StringGrid2->setRowCount(6);
    for (int r = 1; r < 6; ++r)
        form->StringGrid2->setCell(1, r, "old");
    form->ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(), "'114,1' is not a valid floating point value");
    EXPECT_EQ(form->StringGrid2->rowCount(), 4);
    EXPECT_EQ(form->StringGrid2->cell(0, 1), "P1");
    // Row 1 was converted before row 2 failed.
    EXPECT_NE(form->StringGrid2->cell(1, 1), "old");
    // From the failing row on, no result of the previous input stays.
    EXPECT_EQ(form->StringGrid2->cell(1, 2), "");
    EXPECT_EQ(form->StringGrid2->cell(1, 3), "");
    const QString first = form->StringGrid2->cell(1, 1);

    // A setting that is not a number fails before any row.
    form->StringGrid1->setCell(2, 2, "114.1");
    form->ComboBox1->setCurrentIndex(kCustomEllipsoid);
    emit form->ComboBox1->activated(kCustomEllipsoid);
    form->EditA1->setText("6378137.0.0");
    form->ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(), "'6378137.0.0' is not a valid floating point value");
    EXPECT_EQ(form->StringGrid2->cell(1, 1), first);
}

// The geodetic windows refuse a plane coordinate typed as a latitude, in the
// points and in the common points, naming the row and the text.
TEST_F(BetweenEllipsoidTest, ALatitudeBeyondNinetyDegreesIsRefusedAtItsRow) {
    // The second window takes geodetic input. Row 2 holds plane values in the B and L columns.
    BetweenEllipsoidForm* form = open(kWindows[1]);
    TypeGridRows(form->StringGrid1, {{"P1", "34.3000", "114.1000", "10"},
                                     {"霸州G1", "4303524.781", "500012.306", "35.2"}});
    form->ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(), "第2行的纬度“4303524.781”超出范围(-90°至90°)。");
    // The current row moves to the failing row. Row 1 is converted and row 2 stays empty.
    EXPECT_EQ(form->StringGrid1->row(), 2);
    EXPECT_NE(form->StringGrid2->cell(1, 1), "");
    EXPECT_EQ(form->StringGrid2->cell(1, 2), "");

    typeKnownSet(form);
    form->ToolButton13->click();
    const SevenParameterTexts solved = form->parameterTexts();
    // Column 1 of common-point row 4 is the old latitude. The estimation is refused and the solved
    // set stays.
    form->StringGrid3->setCell(1, 4, "4303524.781");
    form->ToolButton13->click();
    EXPECT_EQ(dialogs().lastText(), "第4行的纬度“4303524.781”超出范围(-90°至90°)。");
    EXPECT_EQ(form->StringGrid3->row(), 4);
    EXPECT_EQ(form->parameterTexts(), solved);
}

TEST_F(BetweenEllipsoidTest, ClearAndSaveOfThePointGrids) {
    // The third window converts plane input to geodetic output.
    BetweenEllipsoidForm* pd = open(kWindows[2]);
    typeKnownSet(pd);
    pd->ToolButton13->click();
    const SevenParameterTexts solved = pd->parameterTexts();
    pd->StringGrid1->setCell(0, 1, "P1");
    pd->StringGrid1->setCell(1, 1, "3843210.1234");
    pd->StringGrid1->setCell(2, 1, "512345.6789");
    pd->StringGrid1->setCell(3, 1, "50");
    pd->ToolButton6->click();
    // Plane -> geodetic saves name, B, L: no height.
    dialogs().fileAnswers.push_back(tempPath("bl.txt"));
    // ToolButton7 saves the output grid.
    pd->ToolButton7->click();
    const QByteArray saved = FileBytes(tempPath("bl.txt"));
    EXPECT_EQ(
        saved,
        (QStringList{"P1", pd->StringGrid2->cell(1, 1), pd->StringGrid2->cell(2, 1)}.join(",") +
         "\r\n")
            .toUtf8());
    BetweenEllipsoidForm* dd = open(kWindows[3]);
    dialogs().fileAnswers.push_back(tempPath("bl.txt"));
    // Read into the last window's input grid, where the missing height becomes "0".
    dd->ToolButton3->click();
    EXPECT_EQ(GridRow(dd->StringGrid1, 1),
              (QStringList{"P1", pd->StringGrid2->cell(1, 1), pd->StringGrid2->cell(2, 1), "0"}));
    // Geodetic -> geodetic saves the height too.
    dd->ToolButton6->click();
    dialogs().fileAnswers.push_back(tempPath("blh.txt"));
    dd->ToolButton7->click();
    EXPECT_EQ(FileBytes(tempPath("blh.txt")),
              (GridRow(dd->StringGrid2, 1).join(",") + "\r\n").toUtf8());

    // " 清空 " of the points empties both point grids; that of the common points only StringGrid3.
    pd->StringGrid1->setRowCount(3);
    pd->ToolButton5->click();
    EXPECT_EQ(pd->StringGrid1->rowCount(), 2);
    EXPECT_EQ(pd->StringGrid2->rowCount(), 2);
    EXPECT_EQ(pd->StringGrid1->cell(1, 1), "");
    EXPECT_EQ(pd->StringGrid2->cell(1, 1), "");
    // Clearing the point grids leaves the common points.
    EXPECT_NE(pd->StringGrid3->cell(1, 1), "");
    pd->ToolButton12->click();
    EXPECT_EQ(pd->StringGrid3->rowCount(), 2);
    EXPECT_EQ(GridRow(pd->StringGrid3, 1).join(""), "");
    // Clearing the common points keeps the parameter set.
    EXPECT_EQ(pd->parameterTexts(), solved);
    // The row commands of the common points.
    pd->ToolButton8->click();
    EXPECT_EQ(pd->StringGrid3->rowCount(), 3);
    pd->StringGrid3->setCell(0, 2, "B");
    pd->ToolButton9->click();
    EXPECT_EQ(pd->StringGrid3->cell(0, 3), "B");
    pd->ToolButton11->click();
    EXPECT_EQ(pd->StringGrid3->cell(0, 2), "B");
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(BetweenEllipsoidTest, TwoInstancesKeepTheirOwnFields) {
    // Two instances of the same class, given different meridians.
    BetweenEllipsoidForm* a = open(kWindows[1]);
    BetweenEllipsoidForm* b = open(kWindows[1]);
    for (BetweenEllipsoidForm* f : {a, b}) {
        f->StringGrid1->setCell(1, 1, "34.3");
        f->StringGrid1->setCell(2, 1, "114.1");
    }
    a->EditLL1->setText("114");
    b->EditLL1->setText("111");
    a->ToolButton6->click();
    b->ToolButton6->click();
    const QStringList first = GridRow(a->StringGrid2, 1);
    EXPECT_NE(first, GridRow(b->StringGrid2, 1));
    // Converting a again after b gives the same row, so b's settings did not reach a.
    a->ToolButton6->click();
    EXPECT_EQ(GridRow(a->StringGrid2, 1), first);
}

TEST_F(BetweenEllipsoidTest, TheMainWindowOpensTheFourWindows) {
    TFormMain main;
    const std::pair<const char*, const char*> commands[] = {{"tqPtoP", "TFormTQZH"},
                                                            {"tqDtoP", "TFormTQdTOp"},
                                                            {"tqPtoD", "TFormTQpTOd"},
                                                            {"N8", "TFormTQdTOd"}};
    for (const auto& [item, className] : commands) {
        // Each command item must open its window as a visible, modeless child of the main window.
        QWidget* window = main.openCommand(item);
        ASSERT_NE(window, nullptr) << item;
        EXPECT_STREQ(window->metaObject()->className(), className);
        EXPECT_EQ(window->parentWidget(), &main);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
    }
    auto* button = main.findChild<QToolButton*>("ToolButton25");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // ToolButton25 opens another TFormTQdTOd beside the one opened through "N8", so two exist.
    button->click();
    const QList<TFormTQdTOd*> opened = main.findChildren<TFormTQdTOd*>();
    EXPECT_EQ(opened.size(), 2);
}
