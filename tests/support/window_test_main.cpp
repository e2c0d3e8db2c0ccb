#include "window_test.h"

#include "ui/settings.h"

#include <QLocale>

void WindowTest::SetUp() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    scripted_ = scripted.get();
    previous_ = Dialogs::install(std::move(scripted));
}

// Before the fixture's windows are made and after they are destroyed, so
// windows that keep settings read and write them in the test's own folder.
WindowTest::WindowTest() {
    SettingsSection::setFilePath(settingsPath());
}

WindowTest::~WindowTest() {
    SettingsSection::setFilePath({});
}

void WindowTest::TearDown() {
    Dialogs::install(std::move(previous_));
    scripted_ = nullptr;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Orvetta"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
