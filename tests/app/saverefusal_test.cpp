// Every save of a file the windows write from typed texts refuses a "," before
// it asks "文件已存在,覆盖吗?": the refusal is the only message, and the file
// already there keeps its bytes.
#include "window_test.h"

#include "app/mainwindow.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

struct RefusedSave {
    const char* command; // the main window's command that opens the window
    const char* edit;    // the edit that gets a ","
    const char* button;  // the save
    const char* message; // the refusal
};

const RefusedSave kSaves[] = {
    {"PMZH1", "EditUo", "Button5", "第1行第1个数据含有逗号,无法保存。"}, // "保存公共点..."
    {"BJFH", "EditGC", "ToolButton7", "工程名称含有逗号,无法保存。"},    // "数据另存"
    {"N3", "EditJS", "ToolButton7", "计算者含有逗号,无法保存。"},        // "数据另存"
    {"jzbCLJS", "Edit1", "ToolButton6", "测站点X含有逗号,无法保存。"},   // "记录另存"
    {"PMZH2", "EditA", "ToolButton15", "第1个参数含有逗号,无法保存。"},  // "保存参数"
};

} // namespace

class SaveRefusalTest : public WindowTest {};

TEST_F(SaveRefusalTest, TheCommaIsRefusedBeforeTheOverwriteQuestion) {
    TFormMain main;
    for (const RefusedSave& save : kSaves) {
        SCOPED_TRACE(save.command);
        QWidget* window = main.openCommand(save.command);
        ASSERT_NE(window, nullptr);
        auto* edit = window->findChild<QLineEdit*>(save.edit);
        auto* button = window->findChild<QAbstractButton*>(save.button);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(button, nullptr);
        edit->setText(QStringLiteral("3698379,6463"));

        const QString file = tempPath(QString::fromUtf8(save.command) + ".txt");
        WriteFileBytes(file, "old\r\n");
        dialogs().shown.clear();
        dialogs().fileAnswers.push_back(file);
        button->click();
        EXPECT_EQ(dialogs().texts(), QStringList{QString::fromUtf8(save.message)});
        EXPECT_EQ(FileBytes(file), "old\r\n");

        // Without the ",", the question comes, and Yes replaces the file.
        edit->setText(QStringLiteral("3698379.6463"));
        dialogs().shown.clear();
        dialogs().fileAnswers.push_back(file);
        dialogs().answers.push_back(MessageAnswer::Yes);
        button->click();
        EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("文件已存在,覆盖吗?")});
        EXPECT_NE(FileBytes(file), "old\r\n");
        window->close();
    }
}
