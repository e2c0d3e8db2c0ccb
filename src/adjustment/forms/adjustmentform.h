#pragma once
// The eight adjustment windows: one window built eight times. AdjustmentForm
// has every control and handler; what differs between the kinds (captions,
// columns, row counts, row roles, the data file's lines, the result labels,
// the report) is a row of the kind table (adjustment/adjustmentkinds.h), and
// the eight classes only pick their row.
//
// Layout, inside GroupBox1 from top to bottom: "工程名称" EditGC and "等级"
// EditDJ; the grid StringGrid1; the white result strip Panel1 with the kind's
// labels (none in TFormZDX, whose grid is taller; two lines in TFormZBFH);
// "计算者" EditJS, "校核者" EditJH, "日期" EditRQ; the toolbar ToolBar1 with
// " 追加 " ToolButton1, " 插入 " ToolButton2, "文件导入" ToolButton3,
// "数据另存" ToolButton7, " 删除 " ToolButton4, " 清空 " ToolButton5,
// "计算" ToolButton6 and "Word报表" ToolButton8. The progress panel Panel2
// with ProgressBar1 lies hidden over the middle of the grid. Fixed size,
// centred on the screen.
//
// The toolbar is made as every grid's is (GridButtons, ui/gridpanel.h): the
// row commands with the kind's variant, "文件导入" as the grid's import.
// "文件导入" and "数据另存" are adjustment/datafiles.h; "计算" is the kind's computation
// (adjustment/adjustmentgrid.h), which writes the labels, the result cells
// and this window's TraverseResults only when the whole computation has
// succeeded. "Word报表" is adjustment/wordreport.h on the grid, the labels,
// the project fields and this window's TraverseResults, from the kind's
// template beside the program; Panel2 shows its progress while it runs.
#include "adjustment/adjustmentkinds.h"
#include "adjustment/datafiles.h"
#include "adjustment/traverseresults.h"
#include "adjustment/traverses.h"

#include "ui/dialogs.h"

#include <QRect>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The save dialog of "Word报表".
inline const FileDialogKind kSaveWordReport{QStringLiteral("Word files (*.docx)|*.docx"),
                                            QStringLiteral("生成的Word文件..."),
                                            QStringLiteral("docx")};

struct Misclosures;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolBar;
class QToolButton;
class StringGrid;

class AdjustmentForm : public QWidget {
    Q_OBJECT
public:
    const AdjustmentKind& kind() const { return kind_; }

    // The texts of EditGC, EditDJ, EditJS, EditJH, EditRQ.
    ProjectTexts projectTexts() const;
    void setProjectTexts(const ProjectTexts& texts);
    // The result label of that designer name, or nullptr when the kind has none.
    QLabel* label(const char* name) const;
    // Writes the misclosures into the result labels, each shown whole: a label
    // longer than its designer's room pushes the next one right, and one that
    // no longer fits the strip starts a row of its own (the grid gives the
    // strip the room, so the window keeps its size).
    void showMisclosures(const Misclosures& misclosures);
    // What this window's last "计算" kept for its report (every entry 0 before).
    const TraverseResults& traverseResults() const { return results_; }

    QGroupBox* GroupBox1;
    QLabel* Label1; // "工程名称"
    QLineEdit* EditGC;
    QLabel* Label2; // "等级"
    QLineEdit* EditDJ;
    StringGrid* StringGrid1;
    QFrame* Panel1 = nullptr; // nullptr in TFormZDX
    QLabel* LabFB = nullptr;
    QLabel* LabVB = nullptr;
    QLabel* LabFx = nullptr;
    QLabel* LabFy = nullptr;
    QLabel* LabFs = nullptr;
    QLabel* LabK = nullptr;
    QLabel* LabFh = nullptr;
    QLabel* LabES = nullptr;
    QLabel* LabL = nullptr;
    QLabel* Label3; // "计算者"
    QLineEdit* EditJS;
    QLabel* Label4; // "校核者"
    QLineEdit* EditJH;
    QLabel* Label5; // "日期"
    QLineEdit* EditRQ;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QToolButton* ToolButton7;
    QToolButton* ToolButton4;
    QToolButton* ToolButton5;
    QToolButton* ToolButton6;
    QToolButton* ToolButton8;
    QFrame* Panel2;
    QProgressBar* ProgressBar1;

public slots:
    void FormCreate();       // headings, column widths, today's date
    void ToolButton3Click(); // "文件导入"
    void ToolButton6Click(); // "计算"
    void ToolButton7Click(); // "数据另存"
    void ToolButton8Click(); // "Word报表"

protected:
    AdjustmentForm(const AdjustmentKind& kind, QWidget* owner);

private:
    QWidget* buildProjectRow(bool upper);
    QFrame* buildResultStrip();
    int labelLineHeight() const;
    // The labels' places on a strip `stripWidth` wide, for their present texts.
    std::vector<QRect> resultLabelPlaces(int stripWidth) const;
    void placeResultLabels();
    void buildToolBar();
    // A result label's text: from the last "计算"'s misclosures, its caption
    // before any; empty for a label the kind lacks.
    std::string resultLabelText(std::string_view name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const AdjustmentKind& kind_;
    TraverseResults results_;
    int stripHeight_ = 0;                    // the strip's height for the designer's lines
    std::optional<Misclosures> misclosures_; // of the last "计算"
};

// "边角附合导线": connecting traverse, oriented at both ends.
class TFormBJFH : public AdjustmentForm {
    Q_OBJECT
public:
    explicit TFormBJFH(QWidget* owner = nullptr);
};

// "单边附合导线": single-side connecting traverse.
class TFormDBFH : public AdjustmentForm {
    Q_OBJECT
public:
    explicit TFormDBFH(QWidget* owner = nullptr);
};

// "支导线": open traverse.
class TFormZDX : public AdjustmentForm {
    Q_OBJECT
public:
    explicit TFormZDX(QWidget* owner = nullptr);
};

// "无定向导线": traverse without orientation.
class TFormWDX : public AdjustmentForm {
    Q_OBJECT
public:
    explicit TFormWDX(QWidget* owner = nullptr);
};

// "坐标附合导线": coordinate-measured connecting traverse.
class TFormZBFH : public AdjustmentForm {
    Q_OBJECT
public:
    explicit TFormZBFH(QWidget* owner = nullptr);
};

// "坐标测量单边附合导线": coordinate-measured single-side connecting traverse.
class TFormZBFH1 : public AdjustmentForm {
    Q_OBJECT
public:
    explicit TFormZBFH1(QWidget* owner = nullptr);
};

// "坐标测量无定向导线": coordinate-measured traverse without orientation.
class TFormZBwdx : public AdjustmentForm {
    Q_OBJECT
public:
    explicit TFormZBwdx(QWidget* owner = nullptr);
};

// "附/闭合高程路线": connecting or closed levelling line.
class TFormGCFH : public AdjustmentForm {
    Q_OBJECT
public:
    explicit TFormGCFH(QWidget* owner = nullptr);
};
