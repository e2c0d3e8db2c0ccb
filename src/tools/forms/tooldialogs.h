#pragma once
// The save dialogs of the small tools' own files.
#include "ui/dialogs.h"

// The Excel table of the power-line table ("电力线平断表").
inline const FileDialogKind kSaveExcelTable{QStringLiteral("Text files (*.xlsx)|*.xlsx"),
                                            QStringLiteral("坐标数据另存为..."),
                                            QStringLiteral("xlsx")};
// The stake-out file of "CAD取点坐标" (the filter's mask follows the "|").
inline const FileDialogKind kSaveStakeoutFile{QStringLiteral("Text files (*.ptb]|*.ptb"),
                                              QStringLiteral("坐标数据另存为..."),
                                              QStringLiteral("ptb")};
