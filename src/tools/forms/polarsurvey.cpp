/*
 * Builds the polar survey window and runs its commands. The station block of combos and edits sits
 * above the observation grid panel. Each toolbar handler passes the station texts and the modes
 * read from the three combos to the survey and record-file functions, which fill or read the grid.
 * Each combo's item index is cast straight to its mode enum, so every item list must follow the
 * order of its enum. One key table drives both the reading of the seven station edits and three
 * combos at creation and their writing at destruction. Edit8 is not in that table and starts at
 * 0.0000 in each new window.
 */
#include "tools/forms/polarsurvey.h"

#include "grid/typicaltext.h"
#include "ui/controls.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"
#include "ui/filedialogs.h"
#include "ui/gridpanel.h"
#include "ui/settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The designer's client size. The constructor uses the width only as a floor and raises it to what
// the layout needs.
constexpr int kWidth = 590;
constexpr int kHeight = 431;
const QString kSection = QStringLiteral("JZBCL");

// Adds the items in array order, so item index k is array entry k. Item 0 is selected so that
// showModeHeadings and modes() get an index in range before the settings are read.
template <std::size_t N>
QComboBox* ModeList(QWidget* parent, const char* name, const std::array<const char*, N>& items) {
    QComboBox* combo = NewComboBox(parent, name);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    combo->setCurrentIndex(0);
    return combo;
}

// Makes one column spec for each PolarColumn, in index order. Name and code are 32 pixels wide and
// the other seven columns 69. The code column has no sample text.
StringGridSpec ObservationGrid() {
    namespace T = TypicalText;
    // Name, code (short, as its heading), circle reading, distance, vertical,
    // prism height, X, Y, H.
    constexpr std::array<const char*, PolarColumn::Count> samples = {
        T::kName,   nullptr,        T::kAngle,       T::kHeight, T::kHeight,
        T::kHeight, T::kCoordinate, T::kZoneEasting, T::kHeight};
    StringGridSpec spec{.name = QStringLiteral("StringGrid1")};
    for (int c = 0; c < PolarColumn::Count; ++c)
        spec.columns.push_back({QString::fromUtf8(kPolarHeadings[c]),
                                c <= PolarColumn::Code ? 32 : 69,
                                samples[static_cast<std::size_t>(c)]});
    return spec;
}

void SetText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
}

// The settings keys of the edits, in the order they are read and written.
struct EditKey {
    const char* key;
    QLineEdit* TFormJZBCL::*edit;
};
// Pointers to members let this one table drive both FormCreate and FormDestroy, so a key added
// here is both read and written.
constexpr EditKey kEditKeys[] = {
    {"hsX", &TFormJZBCL::Edit3}, {"hsY", &TFormJZBCL::Edit4}, {"hsANG", &TFormJZBCL::Edit6},
    {"czX", &TFormJZBCL::Edit1}, {"czY", &TFormJZBCL::Edit2}, {"czH", &TFormJZBCL::Edit5},
    {"yqH", &TFormJZBCL::Edit7},
};
struct ComboKey {
    const char* key;
    QComboBox* TFormJZBCL::*combo;
};
// Combos are stored by item index, not by text, so reordering an item list changes what a stored
// setting selects.
constexpr ComboKey kComboKeys[] = {
    {"CJFS", &TFormJZBCL::ComboBox1},
    {"SJFS", &TFormJZBCL::ComboBox2},
    {"DXFS", &TFormJZBCL::ComboBox3},
};

} // namespace

// The station block.
QWidget* TFormJZBCL::buildStation() {
    auto* station = new QWidget(this);
    ComboBox1 = ModeList(station, "ComboBox1", kPolarDistanceItems);
    ComboBox2 = ModeList(station, "ComboBox2", kPolarVerticalItems);
    ComboBox3 = ModeList(station, "ComboBox3", kPolarOrientationItems);
    Edit1 = NewValueEdit(station, "Edit1", TypicalText::kCoordinate);
    Edit2 = NewValueEdit(station, "Edit2", TypicalText::kZoneEasting);
    Edit3 = NewValueEdit(station, "Edit3", TypicalText::kCoordinate);
    Edit4 = NewValueEdit(station, "Edit4", TypicalText::kZoneEasting);
    Edit5 = NewValueEdit(station, "Edit5", TypicalText::kHeight);
    Edit6 = NewValueEdit(station, "Edit6", TypicalText::kAngle);
    Edit7 = NewValueEdit(station, "Edit7", TypicalText::kHeight);
    Edit8 = NewValueEdit(station, "Edit8", TypicalText::kAngle);
    // Edit8 is not in kEditKeys, so this is the reading every new window starts with.
    Edit8->setText(QStringLiteral("0.0000"));
    const auto label = [station](const char* text, Qt::Alignment align = Qt::AlignRight) {
        return Caption(station, text, align | Qt::AlignVCenter);
    };
    // The grid has seven columns, with labels in columns 0, 3 and 5. Row 0 holds the two modes,
    // row 1 the X and Y headings over columns 1 and 2, rows 2 and 3 the station and the backsight,
    // and row 4 the backsight reading.
    auto* block = new QGridLayout(station);
    block->setContentsMargins(6, 4, 6, 2);
    block->setHorizontalSpacing(4);
    block->setVerticalSpacing(3);
    block->addWidget(label("测距方式"), 0, 0);
    block->addWidget(ComboBox1, 0, 1, 1, 2);
    block->addWidget(label("竖角方式"), 0, 3);
    block->addWidget(ComboBox2, 0, 4, 1, 3);
    block->addWidget(label("X", Qt::AlignHCenter), 1, 1);
    block->addWidget(label("Y", Qt::AlignHCenter), 1, 2);
    block->addWidget(label("测站点"), 2, 0);
    block->addWidget(Edit1, 2, 1);
    block->addWidget(Edit2, 2, 2);
    block->addWidget(label("H"), 2, 3);
    block->addWidget(Edit5, 2, 4);
    block->addWidget(label("仪器高(m)"), 2, 5);
    block->addWidget(Edit7, 2, 6);
    block->addWidget(label("后视点"), 3, 0);
    block->addWidget(Edit3, 3, 1);
    block->addWidget(Edit4, 3, 2);
    block->addWidget(label("方位角(dms)"), 3, 3);
    block->addWidget(Edit6, 3, 4);
    block->addWidget(ComboBox3, 3, 5, 1, 2);
    block->addWidget(label("后视点水平角(dms)"), 4, 5);
    block->addWidget(Edit8, 4, 6);
    // Only the edit columns stretch, so the label columns keep their text width.
    for (int column : {1, 2, 4, 6})
        block->setColumnStretch(column, 1);
    return station;
}

// The observation grid and its toolbar.
void TFormJZBCL::buildObservations() {
    // A copy of the shared row commands, so the caption and hooks set here affect only this
    // window.
    RowCommandVariant rows = kPolarSurveyRows;
    rows.captions.import = "记录导入";
    rows.afterAppend = PolarAfterAppend;
    // Reads the vertical mode when a row is inserted, not when the hook is made, so a later change
    // of ComboBox2 takes effect.
    rows.afterInsert = [this](Grid& grid, int row) {
        PolarAfterInsert(grid, row, modes().vertical);
    };
    GroupBox1 = new PointGridPanel(
        QStringLiteral("碎部点测量记录"), ObservationGrid(),
        {.rows = rows,
         .import = [this] { ToolButton3Click(); }, // the record file
         .buttons = RowCommandsThen(
             {{ToolButton6, "ToolButton6", "记录另存", [this] { ToolButton6Click(); }},
              {ToolButton7, "ToolButton7", "计算", [this] { ToolButton7Click(); }},
              {ToolButton8, "ToolButton8", "另存为Cass格式", [this] { ToolButton8Click(); }}})},
        this);
    GroupBox1->adopt("GroupBox1", {StringGrid1, ToolBar1, ToolButton1, ToolButton2, ToolButton3,
                                   ToolButton4, ToolButton5});
    // The designer's 69 pixels suit its smaller font: the columns get the room
    // their headings and typical values need.
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

TFormJZBCL::TFormJZBCL(QWidget* owner) : QWidget(owner, Qt::Window) {
    Named(this, "TFormJZBCL");
    QWidget* const station = buildStation();
    buildObservations();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The station block keeps its height; stretch 1 gives the grid all the extra room.
    layout->addWidget(station);
    layout->addWidget(GroupBox1, 1);

    // activated fires only when the user makes a choice, never on setCurrentIndex. FormCreate and
    // ToolButton3Click therefore do the handlers' work themselves after setting the combos.
    GuardedConnect(ComboBox1, &QComboBox::activated, this, &TFormJZBCL::ComboBox1Change);
    GuardedConnect(ComboBox2, &QComboBox::activated, this, &TFormJZBCL::ComboBox2Change);
    GuardedConnect(ComboBox3, &QComboBox::activated, this, &TFormJZBCL::ComboBox3Change);

    // The distance and vertical columns are as wide as the widest heading of
    // their modes, so that a change of mode moves no column.
    for (const char* heading : kPolarDistanceHeadings)
        StringGrid1->fitColumnToText(PolarColumn::Distance, QString::fromUtf8(heading));
    for (const char* heading : kPolarVerticalHeadings)
        StringGrid1->fitColumnToText(PolarColumn::Vertical, QString::fromUtf8(heading));
    // The designer's 590 pixels suit its smaller font: the window is as wide as
    // its columns need, so that every column shows at once, and no wider.
    const int width = std::max(kWidth, layout->sizeHint().width());
    SetUpFeatureWindow(this, QStringLiteral("极坐标测量计算"), width, kHeight);
    // Setting the maximum to the fitted width lets the window grow only in height.
    setMaximumWidth(width);
    // FormCreate runs last, once every combo and edit it fills exists.
    Guarded(this, [this] { FormCreate(); });
}

TFormJZBCL::~TFormJZBCL() {
    // The settings are written on every destruction, so the next window reads the last state of
    // the station block.
    FormDestroy();
}

void TFormJZBCL::FormCreate() {
    const SettingsSection ini(kSection);
    for (const ComboKey& k : kComboKeys) {
        QComboBox* combo = this->*k.combo;
        combo->setCurrentIndex(ini.readItemIndex(QString::fromUtf8(k.key), combo->count()));
    }
    for (const EditKey& k : kEditKeys)
        (this->*k.edit)->setText(ini.readString(QString::fromUtf8(k.key)));
    // The setCurrentIndex calls above emit no activated signal. The headings and the backsight
    // fields are brought in line with the restored modes here.
    showModeHeadings();
    ComboBox3Change();
}

void TFormJZBCL::FormDestroy() {
    SettingsSection ini(kSection);
    for (const ComboKey& k : kComboKeys)
        ini.writeInteger(QString::fromUtf8(k.key), (this->*k.combo)->currentIndex());
    for (const EditKey& k : kEditKeys)
        ini.writeString(QString::fromUtf8(k.key), (this->*k.edit)->text());
}

PolarSurveyModes TFormJZBCL::modes() const {
    return {.distance = static_cast<PolarDistance>(ComboBox1->currentIndex()),
            .vertical = static_cast<PolarVertical>(ComboBox2->currentIndex()),
            .orientation = static_cast<PolarOrientation>(ComboBox3->currentIndex())};
}

PolarStationTexts TFormJZBCL::stationTexts() const {
    // The texts as typed; this method converts nothing.
    return {.stationX = Text(Edit1),
            .stationY = Text(Edit2),
            .stationH = Text(Edit5),
            .instrumentHeight = Text(Edit7),
            .backsightX = Text(Edit3),
            .backsightY = Text(Edit4),
            .backsightBearing = Text(Edit6),
            .backsightReading = Text(Edit8)};
}

void TFormJZBCL::showModeHeadings() {
    // Row 0 holds the headings, and each mode combo's index picks its heading. The heading arrays
    // must therefore run parallel to the item arrays.
    StringGrid1->setCell(PolarColumn::Distance, 0,
                         QString::fromUtf8(kPolarDistanceHeadings[ComboBox1->currentIndex()]));
    StringGrid1->setCell(PolarColumn::Vertical, 0,
                         QString::fromUtf8(kPolarVerticalHeadings[ComboBox2->currentIndex()]));
    // Refits every column from Reading to Prism to its current heading. This relies on those
    // columns being consecutive in PolarColumn.
    for (int c = PolarColumn::Reading; c <= PolarColumn::Prism; ++c)
        StringGrid1->fitColumnToText(c, StringGrid1->cell(c, 0));
}

void TFormJZBCL::ComboBox1Change() {
    showModeHeadings();
}

void TFormJZBCL::ComboBox2Change() {
    showModeHeadings();
}

void TFormJZBCL::ComboBox3Change() {
    // In backsight-point mode the bearing is computed rather than typed: ToolButton7Click writes
    // it into the disabled Edit6.
    const bool fromPoint = modes().orientation == PolarOrientation::BacksightPoint;
    Edit3->setVisible(fromPoint);
    Edit4->setVisible(fromPoint);
    Edit6->setEnabled(!fromPoint);
}

void TFormJZBCL::ToolButton3Click() {
    const QString name = Dialogs::instance().openFile(this, kOpenDataFile);
    // An empty name means the dialog was cancelled, and nothing changes.
    if (name.isEmpty()) return;
    // The whole file first: a file that fails part-way changes nothing.
    Grid rows(PolarColumn::Count);
    const PolarSurveyRecord record = ReadPolarSurveyRecordFile(LocalPath(name), rows);
    // A negative index leaves that combo on its current mode.
    const auto select = [](QComboBox* combo, int index) {
        if (index >= 0) combo->setCurrentIndex(index);
    };
    select(ComboBox1, PolarModeIndex(kPolarDistanceItems, record.modes[0]));
    select(ComboBox2, PolarModeIndex(kPolarVerticalItems, record.modes[1]));
    select(ComboBox3, PolarModeIndex(kPolarOrientationItems, record.modes[2]));
    // The headings and backsight fields follow the imported modes before the station texts go in.
    showModeHeadings();
    ComboBox3Change();
    const PolarStationTexts& s = record.station;
    SetText(Edit3, s.backsightX);
    SetText(Edit4, s.backsightY);
    SetText(Edit6, s.backsightBearing);
    SetText(Edit1, s.stationX);
    SetText(Edit2, s.stationY);
    SetText(Edit5, s.stationH);
    SetText(Edit7, s.instrumentHeight);
    // The rows go in last, swapped with the grid that was read above.
    StringGrid1->grid().swapDataRows(rows);
}

void TFormJZBCL::ToolButton6Click() {
    // The modes are saved as their item texts, which ToolButton3Click maps back to indices with
    // PolarModeIndex. A saved file therefore still selects the right items after an item list is
    // reordered.
    const PolarSurveyRecord record{.modes = {ComboBox1->currentText().toStdString(),
                                             ComboBox2->currentText().toStdString(),
                                             ComboBox3->currentText().toStdString()},
                                   .station = stationTexts()};
    SaveTextFile(this, kSaveDataFile, [&](TextWriter& out) {
        WritePolarSurveyRecordFile(out, record, StringGrid1->grid());
    });
}

void TFormJZBCL::ToolButton7Click() {
    const PolarSurveyModes m = modes();
    // PolarSurveySetup takes the station texts with the chosen modes. When it yields a bearing,
    // Edit6 shows that bearing before the rows are computed.
    const PolarSetup setup = PolarSurveySetup(stationTexts(), m);
    if (setup.backsightBearing) SetText(Edit6, *setup.backsightBearing);
    // Computes into the grid's own rows, in place.
    PolarSurveyRows(setup, m, StringGrid1->grid());
}

void TFormJZBCL::ToolButton8Click() {
    // Writes the grid's points through the CASS writer, after the save dialog.
    SavePointFile(this, StringGrid1->grid(), kPolarSurveyCassWriter, kSaveCassFile);
}
