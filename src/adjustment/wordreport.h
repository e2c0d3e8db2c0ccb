#pragma once
// BuildWordReport: the Word report of an adjustment window, without the window.
//
// Opens the kind's template, grows its first table to the points of the grid
// (office/reporttable.h), fills it by the kind's cell map (adjustment/reportmaps.h),
// replaces the five project placeholders in the main text (kProjectFields, in
// their order) and saves a .docx.
// progress(position) is called with the positions of the kind's plan, in order,
// ending with 100 before the file is written.
//
// Failures: a grid with fewer points than the kind needs, or more than a Word
// table holds, is refused (ReportRefusedError) before anything is read; a
// missing, unreadable or misshapen template is a TemplateError naming it; a
// failed save is a FileError and leaves an existing file whole. Nothing is
// written on any failure.
#include "adjustment/datafiles.h"
#include "adjustment/reportmaps.h"
#include "core/errors.h"

#include <functional>
#include <string>

class ReportRefusedError : public AppError {
public:
    using AppError::AppError;
};

// Word tables hold at most 32767 rows: two per point, the headings and the summary.
inline constexpr int kMaxReportPoints = 16000;

// Throws ReportRefusedError when `points` is outside [the kind's minimumPoints, kMaxReportPoints].
void CheckReportPoints(const ReportMap& map, int points);

void BuildWordReport(const ReportMap& map, const std::string& templatePath,
                     const ReportSource& source, const ProjectTexts& project,
                     const std::string& target, const std::function<void(int)>& progress = {});
