#pragma once
// The file dialogs that the windows share as FileDialogKind constants (a
// window's own dialog is declared with the window), the overwrite question,
// and the import and save of point files through them.
//
//   ImportPointFile(this, StringGrid1->grid(), kGaussPointReader);   // "文件导入"
//   SavePointFile(this, StringGrid2->grid(), kGaussPointWriter);     // "数据另存"
//   SaveTextFile(this, kSaveDataFile, [&](TextWriter& out) { ... });  // any other text file
//   const QString name = ChooseSaveFile(this, kSaveWordReport);      // a file of another kind
//   if (name.isEmpty()) return;                                      // cancelled, or No
//
// Every save asks OverwritePrompt once (the save dialog never asks itself),
// and only about a file that will be written: a writer's refusal comes first.
// ImportPointFile, SaveTextFile and SavePointFile run inside Guarded (ui/errorwrapper.h):
// an error (FileError, a refused save) is shown in the error box and they
// return an empty name; a cancelled dialog or No also returns an empty name
// and changes nothing.
#include "grid/pointfile.h"
#include "ui/dialogs.h"

#include <functional>
#include <string>

class QWidget;
class TextWriter;

// Open dialog of every import of Karbonel.
inline const FileDialogKind kOpenDataFile{QStringLiteral("Text files (*.txt)|*.txt"),
                                          QStringLiteral("打开坐标数据文件"), QString()};
// Save dialog of every text save of Karbonel.
inline const FileDialogKind kSaveDataFile{QStringLiteral("Text files (*.txt)|*.txt"),
                                          QStringLiteral("坐标数据另存为..."),
                                          QStringLiteral("txt")};
// The CASS coordinate file of the two-point transformation and the polar survey.
inline const FileDialogKind kSaveCassFile{QStringLiteral("Text files (*.dat)|*.dat"),
                                          QStringLiteral("另存为cass50坐标数据文件..."),
                                          QStringLiteral("dat")};

// The file name as the C library wants it.
std::string LocalPath(const QString& fileName);

// When the file exists: "文件已存在,覆盖吗?" (information, Yes/No). True to go on.
bool OverwritePrompt(QWidget* parent, const QString& fileName);

// The save dialog, then OverwritePrompt: the file to write, or empty to stop
// (for files not written through a TextWriter).
QString ChooseSaveFile(QWidget* parent, const FileDialogKind& kind);

// Open dialog, then ReadPointFile. The file read, or empty.
QString ImportPointFile(QWidget* parent, Grid& grid, const PointFileReader& reader,
                        const FileDialogKind& kind = kOpenDataFile);

// A save in which nothing is asked about a file that will not be written: the
// save dialog; then `write` writes the whole file into a temporary file beside
// the chosen one, so a refusal (a cell holding ",") or an I/O error ends the
// save before the question; then OverwritePrompt; then the temporary file
// replaces the chosen one. Runs inside Guarded. The file written, or empty.
QString SaveTextFile(QWidget* parent, const FileDialogKind& kind,
                     const std::function<void(TextWriter&)>& write);

// SaveTextFile of the grid's point lines (WritePointLines).
QString SavePointFile(QWidget* parent, const Grid& grid, const PointFileWriter& writer,
                      const FileDialogKind& kind = kSaveDataFile);
