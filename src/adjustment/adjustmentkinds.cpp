/*
 * Defines the three grid column sets and the eight window kinds as constant tables, plus the
 * lookups over them. Each kind names its rows through Fixed and PlusN, so one table serves every
 * row count: a role's rows resolve only once N = R - rowOffset is known. Kinds share column sets
 * by pointer and reuse role and label values, and AdjustmentKinds lists the kinds in menu order
 * for AdjustmentKindOf to search by id. role and dataLineCount read only the kind's own tables, so
 * they work for any kind and any N.
 */
#include "adjustment/adjustmentkinds.h"

#include <algorithm>
#include <stdexcept>

// Known-point lines fill name, X and Y, and observation lines fill name, angle and side.
// resultColumns lists only X and Y, the columns the computation writes into.
const AdjustmentColumnSet kAngleTraverseColumns{
    .kind = AdjustmentGridKind::AngleTraverse,
    .columns = {{"点名", 69, TypicalText::kName},
                {"水平角(dms)", 118, TypicalText::kAngle},
                {"边长(m)", 118, TypicalText::kHeight},
                {"X坐标(m)", 138, TypicalText::kZoneEasting},
                {"Y坐标(m)", 138, TypicalText::kZoneEasting}},
    .knownColumns = {AngleTraverseColumn::Name, AngleTraverseColumn::X, AngleTraverseColumn::Y},
    .observationColumns = {AngleTraverseColumn::Name, AngleTraverseColumn::Angle,
                           AngleTraverseColumn::Side},
    .resultColumns = {AngleTraverseColumn::X, AngleTraverseColumn::Y},
};

// The recorded X, Y and H of an observation line sit apart from the X, Y and H of a known-point
// line. A known point and an observation can therefore share a row and overlap only in the name
// cell.
const AdjustmentColumnSet kCoordinateTraverseColumns{
    .kind = AdjustmentGridKind::CoordinateTraverse,
    .columns = {{"点名", 69, TypicalText::kName},
                {"观测X(m)", 93, TypicalText::kZoneEasting},
                {"观测Y(m)", 93, TypicalText::kZoneEasting},
                {"观测H(m)", 70, TypicalText::kHeight},
                {"X坐标(m)", 93, TypicalText::kZoneEasting},
                {"Y坐标(m)", 93, TypicalText::kZoneEasting},
                {"高程H(m)", 70, TypicalText::kHeight}},
    .knownColumns = {CoordinateTraverseColumn::Name, CoordinateTraverseColumn::X,
                     CoordinateTraverseColumn::Y, CoordinateTraverseColumn::H},
    .observationColumns = {CoordinateTraverseColumn::Name, CoordinateTraverseColumn::RecordedX,
                           CoordinateTraverseColumn::RecordedY,
                           CoordinateTraverseColumn::RecordedH},
    .resultColumns = {CoordinateTraverseColumn::X, CoordinateTraverseColumn::Y,
                      CoordinateTraverseColumn::H},
};

// The correction column is a result only, since neither line kind reads or writes it. The height
// column is both a known-point field, for the two benchmarks, and a result.
const AdjustmentColumnSet kLevelLineColumns{
    .kind = AdjustmentGridKind::LevelLine,
    .columns = {{"点名", 69, TypicalText::kName},
                {"距离(或测站数)", 128, TypicalText::kHeight},
                {"观测高差(m)", 128, TypicalText::kHeight},
                {"高差改正数(mm)", 128, TypicalText::kHeight},
                {"高程(m)", 128, TypicalText::kHeight}},
    .knownColumns = {LevelLineColumn::Name, LevelLineColumn::Height},
    .observationColumns = {LevelLineColumn::Name, LevelLineColumn::Length,
                           LevelLineColumn::HeightDifference},
    .resultColumns = {LevelLineColumn::Correction, LevelLineColumn::Height},
};

namespace {

// Fixed(3) is row 3 whatever the row count, while PlusN(3) is row N + 3. For example, PlusN(3) is
// row 5 when two points are to be determined.
constexpr AdjustmentRow Fixed(int row) {
    return {row, false};
}
constexpr AdjustmentRow PlusN(int row) {
    return {row, true};
}
// A single-row range, so count(n) is 1 for every N.
constexpr AdjustmentRows One(AdjustmentRow row) {
    return {row, row};
}

// Points of the traverses that start oriented at A, B.
const AdjustmentRowRole kA{"A", One(Fixed(1)), true};
const AdjustmentRowRole kB{"B", One(Fixed(2)), true};
// P1 .. PN fill rows 3 .. N + 2. With N = 0 the last row comes before the first, count gives 0 and
// the range is empty, so C lands directly on row 3.
const AdjustmentRowRole kPointsAfterB{"P", {Fixed(3), PlusN(2)}, false};
const AdjustmentRowRole kC{"C", One(PlusN(3)), true};
// D exists only where rowOffset is 5 (R = N + 5, last row N + 4); kinds with offset 4 end at C.
const AdjustmentRowRole kD{"D", One(PlusN(4)), true};
// Points of the traverses between two known points in rows 1 and N + 2.
const AdjustmentRowRole kPointsAfterFirst{"P", {Fixed(2), PlusN(1)}, false};
// E on row N + 2 is the last row of the kinds with rowOffset 3, right after PN.
const AdjustmentRowRole kE{"E", One(PlusN(2)), true};

// Result labels: 98 pixels apart on a line.
constexpr int kLabelLeft = 8;
constexpr int kLabelStep = 98;
constexpr int kTotalLengthWidth = 140; // LabES, fixed
// Slot 3, for example, gives 8 + 3 × 98 = 302.
constexpr int LabelAt(int slot) {
    return kLabelLeft + slot * kLabelStep;
}

// Slots 0 to 5 on one line, at lefts 8, 106, 204, 302, 400 and 498. Every width is 0, so each
// label sizes to its caption.
const std::vector<AdjustmentLabel> kConnectingLabels = {
    {"LabFB", "FB=", 0, LabelAt(0), 0}, {"LabVB", "VB=", 0, LabelAt(1), 0},
    {"LabFx", "Fx=", 0, LabelAt(2), 0}, {"LabFy", "Fy=", 0, LabelAt(3), 0},
    {"LabFs", "Fs=", 0, LabelAt(4), 0}, {"LabK", "K=", 0, LabelAt(5), 0},
};
// Uses the same slots without LabFB and LabVB, so LabFx moves to slot 0 at left 8 and LabK ends at
// 302.
const std::vector<AdjustmentLabel> kClosingLabels = {
    {"LabFx", "Fx=", 0, LabelAt(0), 0},
    {"LabFy", "Fy=", 0, LabelAt(1), 0},
    {"LabFs", "Fs=", 0, LabelAt(2), 0},
    {"LabK", "K=", 0, LabelAt(3), 0},
};
// Second line of TFormZBFH: LabFh under LabFx, LabES under LabFy.
const std::vector<AdjustmentLabel> kCoordinateConnectingLabels = {
    {"LabFB", "FB=", 0, LabelAt(0), 0}, {"LabVB", "VB=", 0, LabelAt(1), 0},
    {"LabFx", "Fx=", 0, LabelAt(2), 0}, {"LabFy", "Fy=", 0, LabelAt(3), 0},
    {"LabFs", "Fs=", 0, LabelAt(4), 0}, {"LabK", "K=", 0, LabelAt(5), 0},
    {"LabFh", "Fh=", 1, LabelAt(2), 0}, {"LabES", "导线总长[S]=", 1, LabelAt(3), kTotalLengthWidth},
};
// LabFh follows LabK after 83 pixels, LabES follows LabFh after 80.
const std::vector<AdjustmentLabel> kCoordinateClosingLabels = {
    {"LabFx", "Fx=", 0, LabelAt(0), 0},
    {"LabFy", "Fy=", 0, LabelAt(1), 0},
    {"LabFs", "Fs=", 0, LabelAt(2), 0},
    {"LabK", "K=", 0, LabelAt(3), 0},
    {"LabFh", "Fh=", 0, LabelAt(3) + 83, 0},
    {"LabES", "导线总长[S]=", 0, LabelAt(3) + 83 + 80, kTotalLengthWidth},
};
// LabFh starts at 8 with a fixed width of 162. After a 30-pixel gap, LabL starts at 8 + 162 + 30 =
// 200.
const std::vector<AdjustmentLabel> kLevelLineLabels = {
    {"LabFh", "Fh=", 0, kLabelLeft, 162},
    {"LabL", "线路总长[L]=", 0, kLabelLeft + 162 + 30, 152},
};

// Summaries shared by the closing kinds; the kinds with LabFB and LabVB list their summary labels
// inline instead.
const std::vector<const char*> kClosingSummary = {"LabFx", "LabFy", "LabFs", "LabK"};
const std::vector<const char*> kCoordinateClosingSummary = {"LabFx", "LabFy", "LabFs",
                                                            "LabK",  "LabFh", "LabES"};
constexpr const char* kSummarySeparator = "    ";

} // namespace

// With N points the rows are A 1, B 2, P 3..N+2, C N+3 and D N+4, so R = N + 5. The file has known
// lines for A, B, C and D, plus N + 2 observation lines on rows 2 (B) through N + 3 (C).
// initialRows 6 opens with N = 1, and dataLineCount(1) = 2 + 2 + 3 = 7.
const AdjustmentKind kConnectingTraverse{
    .id = AdjustmentKindId::BJFH,
    .className = "TFormBJFH",
    .caption = "边角附合导线",
    .groupTitle = "边角测量附(闭)合导线计算表",
    .columns = &kAngleTraverseColumns,
    .initialRows = 6,
    .rowOffset = 5,
    .rowCommands = &kTraverseRows,
    .roles = {kA, kB, kPointsAfterB, kC, kD},
    .knownLines = {{Fixed(1), Fixed(2)}, {PlusN(3), PlusN(4)}},
    .observationLines = {Fixed(2), PlusN(3)},
    .labels = kConnectingLabels,
    .labelLines = 1,
    .report = {.templateName = "DXbjfh.dotx",
               .columns = 11,
               .firstDataRow = 3,
               .betweenFirst = 4,
               .betweenLast = 9,
               .heightColumn = 5,
               .summaryLabels = {"LabFB", "LabVB", "LabFx", "LabFy", "LabFs", "LabK"},
               .summarySeparator = kSummarySeparator,
               .minimumPoints = 4},
};

// Only C closes the line, so R = N + 4 and the known lines are A, B and C (row N + 3). Observation
// rows run 2..N + 2, covering B and each P but not C. initialRows 5 gives N = 1 and
// dataLineCount(1) = 2 + 1 + 2 = 5.
const AdjustmentKind kSingleSideTraverse{
    .id = AdjustmentKindId::DBFH,
    .className = "TFormDBFH",
    .caption = "单边附合导线",
    .groupTitle = "边角测量单边附合导线计算表",
    .columns = &kAngleTraverseColumns,
    .initialRows = 5,
    .rowOffset = 4,
    .rowCommands = &kSingleSideTraverseRows,
    .roles = {kA, kB, kPointsAfterB, kC},
    .knownLines = {{Fixed(1), Fixed(2)}, One(PlusN(3))},
    .observationLines = {Fixed(2), PlusN(2)},
    .labels = kClosingLabels,
    .labelLines = 1,
    .report = {.templateName = "DXdbfh.dotx",
               .columns = 10,
               .firstDataRow = 3,
               .betweenFirst = 3,
               .betweenLast = 8,
               .heightColumn = 5,
               .summaryLabels = kClosingSummary,
               .summarySeparator = kSummarySeparator,
               .minimumPoints = 3},
};

// There is no closing point: R = N + 3, with known lines only for A and B. Observations run from B
// (row 2) to PN (row N + 2). labelLines 0 with empty labels leaves no result strip.
const AdjustmentKind kOpenTraverse{
    .id = AdjustmentKindId::ZDX,
    .className = "TFormZDX",
    .caption = "支导线",
    .groupTitle = "支导线计算表",
    .columns = &kAngleTraverseColumns,
    .initialRows = 4,
    .rowOffset = 3,
    .rowCommands = &kTraverseRows,
    .roles = {kA, kB, kPointsAfterB},
    .knownLines = {{Fixed(1), Fixed(2)}},
    .observationLines = {Fixed(2), PlusN(2)},
    .labels = {},
    .labelLines = 0,
    .report = {.templateName = "DXzdx.dotx",
               .columns = 6,
               .firstDataRow = 3,
               .betweenFirst = 3,
               .betweenLast = 4,
               .heightColumn = 4,
               .summaryLabels = {},
               .summarySeparator = "",
               .minimumPoints = 2},
};

// Known points sit on the first and last rows only, A (1) and E (N + 2). Observations run over
// rows 1..N + 1, so E has no observation line. initialRows 4 opens with N = 1.
const AdjustmentKind kNoOrientationTraverse{
    .id = AdjustmentKindId::WDX,
    .className = "TFormWDX",
    .caption = "无定向导线",
    .groupTitle = "边角测量无定向导线计算表",
    .columns = &kAngleTraverseColumns,
    .initialRows = 4,
    .rowOffset = 3,
    .rowCommands = &kNoOrientationTraverseRows,
    .roles = {kA, kPointsAfterFirst, kE},
    .knownLines = {One(Fixed(1)), One(PlusN(2))},
    .observationLines = {Fixed(1), PlusN(1)},
    .labels = kClosingLabels,
    .labelLines = 1,
    .report = {.templateName = "DXwdx.dotx",
               .columns = 10,
               .firstDataRow = 3,
               .betweenFirst = 3,
               .betweenLast = 8,
               .heightColumn = 5,
               .summaryLabels = kClosingSummary,
               .summarySeparator = kSummarySeparator,
               .minimumPoints = 2},
};

// Uses the same rows as TFormBJFH, but observation lines run from row 3 (P1) to row N + 4 (D), N +
// 2 lines in all. labelLines 2 puts LabFh and LabES on a second line.
const AdjustmentKind kCoordinateConnectingTraverse{
    .id = AdjustmentKindId::ZBFH,
    .className = "TFormZBFH",
    .caption = "坐标附合导线",
    .groupTitle = "坐标测量附(闭)合导线计算表",
    .columns = &kCoordinateTraverseColumns,
    .initialRows = 6,
    .rowOffset = 5,
    .rowCommands = &kTraverseRows,
    .roles = {kA, kB, kPointsAfterB, kC, kD},
    .knownLines = {{Fixed(1), Fixed(2)}, {PlusN(3), PlusN(4)}},
    .observationLines = {Fixed(3), PlusN(4)},
    .labels = kCoordinateConnectingLabels,
    .labelLines = 2,
    .report = {.templateName = "DXzbfh.dotx",
               .columns = 15,
               .firstDataRow = 3,
               .betweenFirst = 5,
               .betweenLast = 12,
               .heightColumn = 6,
               .summaryLabels = {"LabFB", "LabVB", "LabFx", "LabFy", "LabFs", "LabK", "LabFh",
                                 "LabES"},
               .summarySeparator = kSummarySeparator,
               .minimumPoints = 4},
};

// Uses the same rows as TFormDBFH, with observation lines on rows 3..N + 3, P1 through C, N + 1
// lines in all.
const AdjustmentKind kCoordinateSingleSideTraverse{
    .id = AdjustmentKindId::ZBFH1,
    .className = "TFormZBFH1",
    .caption = "坐标测量单边附合导线",
    .groupTitle = "坐标测量单边附合导线计算表",
    .columns = &kCoordinateTraverseColumns,
    .initialRows = 5,
    .rowOffset = 4,
    .rowCommands = &kTraverseRows,
    .roles = {kA, kB, kPointsAfterB, kC},
    .knownLines = {{Fixed(1), Fixed(2)}, One(PlusN(3))},
    .observationLines = {Fixed(3), PlusN(3)},
    .labels = kCoordinateClosingLabels,
    .labelLines = 1,
    .report = {.templateName = "DXzbDBfh.dotx",
               .columns = 15,
               .firstDataRow = 3,
               .betweenFirst = 5,
               .betweenLast = 12,
               .heightColumn = 6,
               .summaryLabels = kCoordinateClosingSummary,
               .summarySeparator = kSummarySeparator,
               .minimumPoints = 3},
};

// The first known point is named S, not A, on row 1, with E on row N + 2. Observations cover every
// row 1..N + 2, N + 2 lines in all. initialRows 5 with rowOffset 3 opens with N = 2.
const AdjustmentKind kCoordinateNoOrientationTraverse{
    .id = AdjustmentKindId::ZBwdx,
    .className = "TFormZBwdx",
    .caption = "坐标测量无定向导线",
    .groupTitle = "坐标测量无定向导线计算表",
    .columns = &kCoordinateTraverseColumns,
    .initialRows = 5,
    .rowOffset = 3,
    .rowCommands = &kTraverseRows,
    .roles = {{"S", One(Fixed(1)), true}, kPointsAfterFirst, kE},
    .knownLines = {One(Fixed(1)), One(PlusN(2))},
    .observationLines = {Fixed(1), PlusN(2)},
    .labels = kCoordinateClosingLabels,
    .labelLines = 1,
    .report = {.templateName = "DXzbWDX.dotx",
               .columns = 15,
               .firstDataRow = 3,
               .betweenFirst = 5,
               .betweenLast = 12,
               .heightColumn = 6,
               .summaryLabels = kCoordinateClosingSummary,
               .summarySeparator = kSummarySeparator,
               .minimumPoints = 2},
};

// The benchmarks start (row 1) and end (row N + 2) carry only name and height. Observation lines
// fill name, length and height difference on rows 1..N + 1, so the end row has none. initialRows 4
// gives N = 1.
const AdjustmentKind kLevelLine{
    .id = AdjustmentKindId::GCFH,
    .className = "TFormGCFH",
    .caption = "附/闭合高程路线",
    .groupTitle = "附/闭合高程路线计算表",
    .columns = &kLevelLineColumns,
    .initialRows = 4,
    .rowOffset = 3,
    .rowCommands = &kLevelLineRows,
    .roles = {{"start", One(Fixed(1)), true},
              {"P", {Fixed(2), PlusN(1)}, false},
              {"end", One(PlusN(2)), true}},
    .knownLines = {One(Fixed(1)), One(PlusN(2))},
    .observationLines = {Fixed(1), PlusN(1)},
    .labels = kLevelLineLabels,
    .labelLines = 1,
    .report = {.templateName = "GCLX.dotx",
               .columns = 6,
               .firstDataRow = 2,
               .betweenFirst = 2,
               .betweenLast = 5,
               .heightColumn = 3,
               .summaryLabels = {"LabFh", "LabL"},
               .summarySeparator = "          ",
               .minimumPoints = 1},
};

// Returns the first role whose point matches. Each kind has exactly one "P" role and no repeated
// name, so the first match is the only one.
const AdjustmentRowRole& AdjustmentKind::role(std::string_view point) const {
    for (const AdjustmentRowRole& r : roles)
        if (point == r.point) return r;
    throw std::out_of_range("no such point in this adjustment kind");
}

// Negative counts are clamped to 0 before summing. For example, TFormBJFH's observation range,
// rows 2..N + 3, counts N + 2, which is negative for N below -2.
long long AdjustmentKind::dataLineCount(int n) const {
    long long lines = std::max(observationLines.count(n), 0);
    for (const AdjustmentRows& rows : knownLines)
        lines += std::max(rows.count(n), 0);
    return lines;
}

// The menu order differs from the enum order: TFormWDX comes before TFormZDX. The vector is built
// on the first call and holds pointers to the namespace-scope kinds.
const std::vector<const AdjustmentKind*>& AdjustmentKinds() {
    static const std::vector<const AdjustmentKind*> kinds = {&kConnectingTraverse,
                                                             &kSingleSideTraverse,
                                                             &kNoOrientationTraverse,
                                                             &kOpenTraverse,
                                                             &kCoordinateConnectingTraverse,
                                                             &kCoordinateSingleSideTraverse,
                                                             &kCoordinateNoOrientationTraverse,
                                                             &kLevelLine};
    return kinds;
}

// Linear search over the eight kinds. Each named id appears exactly once, so only a value outside
// the eight named ids throws.
const AdjustmentKind& AdjustmentKindOf(AdjustmentKindId id) {
    for (const AdjustmentKind* kind : AdjustmentKinds())
        if (kind->id == id) return *kind;
    throw std::out_of_range("unknown adjustment kind");
}
