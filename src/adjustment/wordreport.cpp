/*
 * Checks the point count, then opens the template, grows its first table to the grid's points,
 * fills cells through the kind's report map, replaces the project placeholders and saves. The
 * table work runs inside WithTemplateErrors, which is given the template path. Progress positions
 * come from the kind's plan. They pass through a wrapper that does nothing when no callback was
 * given.
 */
#include "adjustment/wordreport.h"

#include "office/docx.h"

void CheckReportPoints(const ReportMap& map, int points) {
    if (points < map.kind->report.minimumPoints)
        throw ReportRefusedError(
            "生成报表至少需要" + std::to_string(map.kind->report.minimumPoints) +
            "个点（表格的数据行），现在只有" + std::to_string(points) + "个。");
    if (points > kMaxReportPoints)
        throw ReportRefusedError("报表最多容纳" + std::to_string(kMaxReportPoints) +
                                 "个点（Word表格的行数有限），现在有" + std::to_string(points) +
                                 "个。");
}

void BuildWordReport(const ReportMap& map, const std::string& templatePath,
                     const ReportSource& source, const ProjectTexts& project,
                     const std::string& target, const std::function<void(int)>& progress) {
    // The point count is one less than the grid's row count, so a grid of 6 rows gives b = 5.
    const int b = source.grid.rowCount() - 1;
    // Runs before the template is opened, so a refused count reads nothing.
    CheckReportPoints(map, b);
    auto show = [&](int position) {
        if (progress) progress(position);
    };

    WordDocument doc = WordDocument::open(templatePath);
    const ReportProgressPlan& plan = map.progress;
    WithTemplateErrors(templatePath, [&] {
        const pugi::xml_node first = doc.firstTable();
        if (!first) throw OfficeFormatError("没有表格");
        ReportTable table(doc, first, ReportShape(*map.kind));
        table.build(b, [&](ReportTable::Step step) {
            switch (step) {
            case ReportTable::Step::Started:
                show(plan.started);
                break;
            case ReportTable::Step::PointBuilt:
                // Every PointBuilt step reports the same position, rowsBase plus rowsSpan ÷ b; for
                // example 10 + 40 ÷ 5 = 18.
                show(plan.rowsBase + plan.rowsSpan / b);
                break;
            case ReportTable::Step::LegMerged:
                show(plan.mergeBase + plan.mergeSpan / (b - 1));
                break;
            }
        });
        ApplyReportMap(
            map, source,
            [&](const ReportWrite& w) {
                // A write to row 0 goes to the table's summary; any other row goes to the cell at
                // its row and column.
                if (w.row == 0) {
                    table.setSummary(w.text);
                } else {
                    table.setText(w.row, w.column, w.text);
                }
            },
            show);
    });
    show(plan.heights); // the data rows are 8 pt high since they were made

    // Placeholders are matched by index: project[i] replaces kProjectFields[i].placeholder, so
    // project must follow kProjectFields' order.
    for (std::size_t i = 0; i < project.size(); ++i)
        WordReplaceAll(doc, kProjectFields[i].placeholder, project[i]);
    // Saving comes last, so every earlier failure leaves the target untouched.
    show(100);
    doc.save(target);
}
