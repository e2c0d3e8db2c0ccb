/*
 * Wraps the Dialogs service for file work. The open or save dialog comes first, then the read or
 * write runs inside Guarded. OverwritePrompt is asked only once a file is ready to be written.
 */
#include "ui/filedialogs.h"

#include "core/textfile.h"
#include "ui/errorwrapper.h"

#include <QFile>
#include <QFileInfo>

std::string LocalPath(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

bool OverwritePrompt(QWidget* parent, const QString& fileName) {
    // A missing file needs no question and counts as Yes.
    if (!QFileInfo::exists(fileName)) return true;
    return Dialogs::instance().askYesNo(parent, QStringLiteral("文件已存在,覆盖吗?"));
}

QString ChooseSaveFile(QWidget* parent, const FileDialogKind& kind) {
    const QString name = Dialogs::instance().saveFile(parent, kind);
    if (name.isEmpty() || !OverwritePrompt(parent, name)) return {};
    return name;
}

QString ImportPointFile(QWidget* parent, Grid& grid, const PointFileReader& reader,
                        const FileDialogKind& kind) {
    const QString name = Dialogs::instance().openFile(parent, kind);
    if (name.isEmpty()) return {};
    // When Guarded has shown an error, the import returns an empty name, as a cancelled dialog
    // does.
    const bool ok = Guarded(parent, [&] { ReadPointFile(LocalPath(name), grid, reader); });
    return ok ? name : QString();
}

QString SaveTextFile(QWidget* parent, const FileDialogKind& kind,
                     const std::function<void(TextWriter&)>& write) {
    const QString name = Dialogs::instance().saveFile(parent, kind);
    if (name.isEmpty()) return {};
    // Stays false when the user answers No, which Guarded still reports as success, so ok alone
    // cannot tell a written file from a refusal.
    bool written = false;
    const bool ok = Guarded(parent, [&] {
        TextWriter out(LocalPath(name)); // a temporary file until commit()
        write(out);
        if (!OverwritePrompt(parent, name)) return; // the temporary file goes
        out.commit();
        written = true;
    });
    return ok && written ? name : QString();
}

QString SavePointFile(QWidget* parent, const Grid& grid, const PointFileWriter& writer,
                      const FileDialogKind& kind) {
    return SaveTextFile(parent, kind, [&](TextWriter& out) { WritePointLines(out, grid, writer); });
}
