/*
 * Builds the About dialog's labels and bevels in a grid layout at a fixed width, then reads the
 * version block in the constructor. If the block has no size, readVersion shows an error, marks
 * the box as ending and calls the quit hook. From then on exec returns Rejected without showing
 * the box. Also supplies the compiled-in version block as a function-local static.
 */
#include "app/aboutbox.h"
#include "ui/featurewindow.h"

#include "app/glyphs.h"
#include "ui/controls.h"
#include "ui/dialogs.h"

#include <version_info.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

const VersionBlock& KarbonelVersionBlock() {
    // Built once, on the first call, from the build's version macros; later calls return the same
    // block.
    static const VersionBlock block{
        KARBONEL_VERSION_TRANSLATION,
        {
            {"FileVersion", KARBONEL_FILE_VERSION},
            {"ProductVersion", KARBONEL_PRODUCT_VERSION},
            {"ProductName", KARBONEL_PRODUCT_NAME},
            {"FileDescription", KARBONEL_FILE_DESCRIPTION},
            {"InternalName", KARBONEL_INTERNAL_NAME},
            {"OriginalFilename", KARBONEL_ORIGINAL_FILENAME},
            {"LegalTrademarks", KARBONEL_LEGAL_TRADEMARKS},
        },
    };
    return block;
}

namespace {
QFrame* newBevel(QWidget* parent, const char* name) {
    auto* bevel = Named(new QFrame(parent), name);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

} // namespace

void TAboutBox::QuitApplication() {
    // Ends every running event loop, this box's too; the program then ends.
    QCoreApplication::exit(0);
}

TAboutBox::TAboutBox(QWidget* owner, const VersionBlock& version, QuitHook quit)
    : QDialog(owner), quit_(std::move(quit)) {
    Named(this, "TAboutBox");
    setWindowTitle(QStringLiteral("关于..."));

    constexpr int kPictureSize = 48;
    ProgramIcon = NewLabel(this, "ProgramIcon", {});
    ProgramIcon->setFixedSize(kPictureSize, kPictureSize);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(ProgramPicture(kPictureSize));
    ProductName = NewLabel(this, "ProductName", QStringLiteral("Orvetta软件"));
    FileVersion = NewLabel(this, "FileVersion", QStringLiteral("FileVersion"));
    Label5 = NewLabel(
        this, "Label5",
        QStringLiteral(
            "功能：各种形式的坐标转换、各种形式的导线计算（可以输出Word格式的计算表格）。"));
    Label5->setWordWrap(true);
    Bevel1 = newBevel(this, "Bevel1");
    Bevel2 = newBevel(this, "Bevel2");

    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 to 2 of column 0; the lower bevel and Label5 span both columns below
    // it.
    layout->addWidget(ProgramIcon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(ProductName, 0, 1);
    layout->addWidget(Bevel1, 1, 1);
    layout->addWidget(FileVersion, 2, 1);
    layout->addWidget(Bevel2, 3, 0, 1, 2);
    layout->addWidget(Label5, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    constexpr int kWidth = 303;
    // The height is what the layout needs at this width, so the word-wrapped Label5 fits.
    setFixedSize(kWidth, layout->totalHeightForWidth(kWidth));
    CenterOnScreen(this);

    // Runs in the constructor, so a failure is known before anyone calls exec.
    readVersion(version);
}

void TAboutBox::readVersion(const VersionBlock& version) {
    // A size of zero means the version information cannot be used at all.
    if (VersionInfoSize(version) == 0) {
        Dialogs::instance().showError(
            this, QStringLiteral("获取产品信息时遇到致命错误，请尝试重新启动软件。"),
            QStringLiteral("错误"));
        terminating_ = true;
        // quit_ is the hook passed to the constructor; by default it is QuitApplication.
        quit_();
        return;
    }
    // Only FileVersion from that string table is read; when it is absent the label keeps its text
    // "FileVersion".
    if (const auto value = VersionQueryValue(version, "StringFileInfo\\080403A8\\FileVersion"))
        FileVersion->setText(QStringLiteral("文件版本:") + QString::fromStdString(*value));
}

int TAboutBox::exec() {
    // Set by readVersion; the dialog's loop is never entered.
    if (terminating_) return QDialog::Rejected;
    return QDialog::exec();
}
