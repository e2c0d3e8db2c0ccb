// Every import of every window refuses a file that is not text (a workbook,
// a picture chosen by mistake) with one message naming it, and the window
// keeps every cell and field as it was.
#include "window_test.h"

#include "app/mainwindow.h"
#include "ui/stringgrid.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>

namespace {

struct Import {
    const char* command; // the main window's command that opens the window
    const char* button;  // the import
};

const Import kImports[] = {
    {"gsZS", "ToolButton3"},    {"gsFS", "ToolButton3"},    {"zbHD", "ToolButton3"},
    {"tqPtoP", "ToolButton3"},  {"tqPtoP", "ToolButton10"}, {"tqPtoP", "ToolButton15"},
    {"tqDtoP", "ToolButton3"},  {"tqPtoD", "ToolButton10"}, {"N8", "ToolButton15"},
    {"N9", "ToolButton3"},      {"PMZH1", "ToolButton3"},   {"PMZH1", "Button4"},
    {"PMZH2", "ToolButton3"},   {"PMZH2", "ToolButton11"},  {"PMZH2", "ToolButton16"},
    {"BJFH", "ToolButton3"},    {"ZBFH", "ToolButton3"},    {"N10", "ToolButton3"},
    {"jzbCLJS", "ToolButton3"}, {"N6", "ToolButton1"},      {"N6", "ToolButton2"},
};

// Every cell of every grid and the text of every field of the window.
QStringList Contents(const QWidget* window) {
    QStringList texts;
    for (const StringGrid* grid : window->findChildren<StringGrid*>())
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->colCount(); ++c)
                texts << grid->objectName() + ":" + grid->cell(c, r);
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
        texts << edit->objectName() + "=" + edit->text();
    return texts;
}

} // namespace

class ImportRefusalTest : public WindowTest {};

TEST_F(ImportRefusalTest, AFileThatIsNotTextIsRefusedAndNothingChanges) {
    // The power-line table's own Excel template, as a user might pick it.
    const QString workbook = QCoreApplication::applicationDirPath() + "/PDMbook.xltx";
    ASSERT_TRUE(QFile::exists(workbook));
    const QString refusal = QStringLiteral("文件“%1”不是文本文件,无法导入。").arg(workbook);
    TFormMain main;
    for (const Import& import : kImports) {
        SCOPED_TRACE(std::string(import.command) + " " + import.button);
        QWidget* window = main.openCommand(import.command);
        ASSERT_NE(window, nullptr);
        auto* button = window->findChild<QAbstractButton*>(import.button);
        ASSERT_NE(button, nullptr);
        for (StringGrid* grid : window->findChildren<StringGrid*>())
            grid->setCell(0, grid->rowCount() - 1, QStringLiteral("kept"));
        const QStringList before = Contents(window);

        dialogs().shown.clear();
        dialogs().fileAnswers.push_back(workbook);
        button->click();
        EXPECT_EQ(dialogs().texts(), QStringList{refusal});
        EXPECT_EQ(Contents(window), before);
        window->close();
    }
}
