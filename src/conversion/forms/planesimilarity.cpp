/*
 * Builds the TFormPMZH2 window from four panels in splitter bands: the common-point grid, the
 * five-field parameter box, the old-point input grid and the new-point output grid. "解算四参数" fills
 * the parameter edits from StringGrid1. "转换计算" reads those edit texts back and transforms
 * StringGrid2 into StringGrid3. The edits are the only state passed between the two steps, so the
 * transform uses whatever they show, whether typed, imported or estimated.
 */
#include "conversion/forms/planesimilarity.h"

#include "conversion/parameterfiles.h"
#include "conversion/planesimilarity.h"
#include "ui/controls.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"
#include "ui/filedialogs.h"
#include "ui/gridpanel.h"
#include "ui/parameterbox.h"
#include "ui/textwidth.h"

#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Ten columns: old x, y, H, then new x, y, H, then the three residuals. The widths are starting
// widths that widenColumnsToHeadings may enlarge.
StringGridSpec CommonPointSpec() {
    using namespace TypicalText;
    return {.name = "StringGrid1",
            .columns = {{"点号", 40, kName},
                        {"老坐标x(m)", 79, kCoordinate},
                        {"老坐标y(m)", 79, kCoordinate},
                        {"老坐标H(m)", 60, kHeight},
                        {"新坐标x(m)", 79, kCoordinate},
                        {"新坐标y(m)", 79, kCoordinate},
                        {"新坐标H(m)", 60, kHeight},
                        {"残差x(m)", 48, kResidual},
                        {"残差y(m)", 48, kResidual},
                        {"残差H(m)", 48, kResidual}},
            .rowCount = 3};
}

// StringGrid3 takes the headings of StringGrid2.
StringGridSpec PointSpec(const char* name) {
    using namespace TypicalText;
    // Four equal 92-wide columns, used for both StringGrid2 and StringGrid3.
    return {.name = name,
            .columns = {{"点号", 92, kName},
                        {"纵坐标x(m)", 92, kCoordinate},
                        {"横坐标y(m)", 92, kCoordinate},
                        {"高程H(m)", 92, kHeight}}};
}

} // namespace

TFormPMZH2::TFormPMZH2(QWidget* owner) : QWidget(owner, Qt::Window) {
    Named(this, "TFormPMZH2");

    // RowCommandsThen places the two extra buttons, save and solve, after the row commands on the
    // same toolbar.
    GroupBox1 = new PointGridPanel(
        QStringLiteral("公共点坐标"), CommonPointSpec(),
        {.rows = kPlaneSimilarityRows,
         .import = kCommonPointReader,
         .buttons = RowCommandsThen(
             {{ToolButton14, "ToolButton14", "保存公共点", [this] { ToolButton14Click(); }},
              {ToolButton6, "ToolButton6", "解算四参数", [this] { ToolButton6Click(); }}})});
    // The form's StringGrid1, ToolBar1 and ToolButton1..5 are set only here, so this must run
    // before the widening loop and any click handler uses them.
    GroupBox1->adopt("GroupBox1", {StringGrid1, ToolBar1, ToolButton1, ToolButton2, ToolButton3,
                                   ToolButton4, ToolButton5});

    // The defaults, zero shifts, zero rotation and K=1, describe a similarity with no shift, turn
    // or scale.
    GroupBox2 = Named(
        new ParameterBox(QStringLiteral("转换参数"),
                         {{"EditA", "Dx=", "0"},
                          {"EditB", "Dy=", "0"},
                          {"EditC", "T(\")=", "0"},
                          {"EditD", "K=", "1"},
                          {"EditDH", "Dh=", "0"}},
                         {.toolBar = "ToolBar4", .save = "ToolButton15", .import = "ToolButton16"}),
        "GroupBox2");
    // Fills EditA..EditDH in the order of the field list above, so Dx goes to EditA and Dh to
    // EditDH.
    GroupBox2->adoptEdits({&EditA, &EditB, &EditC, &EditD, &EditDH});
    ToolBar4 = GroupBox2->toolBar;
    ToolButton15 = GroupBox2->saveButton;
    ToolButton16 = GroupBox2->importButton;

    // With firstButton 9 the row buttons are ToolButton9..13, matching the adopt list below.
    GroupBox3 = new PointGridPanel(QStringLiteral("老坐标(x,y)"), PointSpec("StringGrid2"),
                                   {.rows = kPlaneSimilarityRows,
                                    .import = kPlaneSimilarityPointReader,
                                    .firstButton = 9,
                                    .toolBar = "ToolBar3"});
    GroupBox3->adopt("GroupBox3", {StringGrid2, ToolBar3, ToolButton9, ToolButton10, ToolButton11,
                                   ToolButton12, ToolButton13});

    // With firstButton 7, ToolButton7 runs the compute callback and ToolButton8 saves.
    GroupBox4 = new OutputGridPanel(QStringLiteral("新坐标(x,y)"), PointSpec("StringGrid3"),
                                    {.writer = kPlaneSimilarityPointWriter,
                                     .compute = [this] { ToolButton7Click(); },
                                     .firstButton = 7});
    GroupBox4->adopt("GroupBox4", {StringGrid3, ToolBar2, ToolButton7, ToolButton8});

    // Runs after all three adopt calls, which set the grid pointers.
    for (StringGrid* grid : {StringGrid1, StringGrid2, StringGrid3})
        grid->widenColumnsToHeadings();
    // The 809 by 576 size matches SetUpFeatureWindow below. The last argument is the larger of 139
    // and the parameter box's preferred width.
    const BandSplitters bands = SplitIntoBands(GroupBox1, GroupBox2, GroupBox3, GroupBox4, 809, 576,
                                               160, std::max(139, GroupBox2->sizeHint().width()));
    Splitter1 = bands.outer;
    Splitter2 = bands.top;
    Splitter3 = bands.bottom;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    SetUpFeatureWindow(this, QStringLiteral("多公共点平面相似变换"), 809, 576);
    KeepLeftBoxHalfWidth(this, GroupBox3);
}

void TFormPMZH2::ToolButton6Click() {
    // Overwrites all five edit texts with the estimate.
    GroupBox2->setTexts(EstimatePlaneSimilarity(StringGrid1->grid()));
}

void TFormPMZH2::ToolButton14Click() {
    SavePointFile(this, StringGrid1->grid(), kCommonPointWriter);
}

void TFormPMZH2::ToolButton7Click() {
    // Parses the texts the edits show, with T in arc seconds per kPlaneSimilarityDisplay, so a
    // rounded display value is what gets applied.
    TransformPoints(ParseFourParameters(GroupBox2->texts(), kPlaneSimilarityDisplay),
                    StringGrid2->grid(), StringGrid3->grid());
}
