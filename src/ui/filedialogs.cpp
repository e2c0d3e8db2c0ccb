#include "ui/filedialogs.h"

#include "ui/errorwrapper.h"

#include <QFile>
#include <QFileInfo>

std::string LocalPath(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

bool OverwritePrompt(QWidget* parent, const QString& fileName) {
    if (!QFileInfo::exists(fileName)) return true;
    return Dialogs::instance().askYesNo(parent, QStringLiteral("文件已存在,覆盖吗?"));
}

QString ChooseSaveFile(QWidget* parent, const FileDialogKind& kind,
                       const std::function<void()>& refusals) {
    const QString name = Dialogs::instance().saveFile(parent, kind);
    if (name.isEmpty()) return {};
    if (refusals) refusals();
    if (!OverwritePrompt(parent, name)) return {};
    return name;
}

QString ImportPointFile(QWidget* parent, Grid& grid, const PointFileReader& reader,
                        const FileDialogKind& kind) {
    const QString name = Dialogs::instance().openFile(parent, kind);
    if (name.isEmpty()) return {};
    const bool ok = Guarded(parent, [&] { ReadPointFile(LocalPath(name), grid, reader); });
    return ok ? name : QString();
}

QString SavePointFile(QWidget* parent, const Grid& grid, const PointFileWriter& writer,
                      const FileDialogKind& kind) {
    QString name;
    const bool ok = Guarded(parent, [&] {
        name = ChooseSaveFile(parent, kind, [&] { CheckPointFileCells(grid, writer); });
        if (!name.isEmpty()) WritePointFile(LocalPath(name), grid, writer);
    });
    return ok ? name : QString();
}
