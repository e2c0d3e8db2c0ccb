#include "window_test.h"

#include <QLocale>

void WindowTest::SetUp() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    scripted_ = scripted.get();
    previous_ = Dialogs::install(std::move(scripted));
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
