#pragma once
// The About box of Karbonel: product name, file version from the program's
// version information, and what the program does.
#include "ui/versioninfo.h"

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;

// Karbonel's compiled-in version information.
const VersionBlock& KarbonelVersionBlock();

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // Ends the program when the version information cannot be read.
    using QuitHook = std::function<void()>;
    static void QuitApplication();

    explicit TAboutBox(QWidget* owner, const VersionBlock& version = KarbonelVersionBlock(),
                       QuitHook quit = &TAboutBox::QuitApplication);

    // Returns at once, without showing the box, once the program is ending.
    int exec() override;

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* FileVersion = nullptr;
    QLabel* Label5 = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;

private:
    void readVersion(const VersionBlock& version);

    QuitHook quit_;
    bool terminating_ = false;
};
