/*
 * Drives the two parameter-conversion forms through their buttons under a fake dialog service.
 * Texts typed into the old edits are turned into the new edits by Button1; one tool button saves
 * the new set as a single comma-separated line, and ToolButton2 imports the old set from a file.
 * choose queues a file dialog answer and dialogs().answers queues a message answer, both before
 * the click that uses them; a click with nothing queued acts as a cancelled dialog. Each test then
 * checks the edits' texts, the saved bytes and the messages shown, including that a failure leaves
 * earlier texts in place.
 */
#include "converter/forms/converterforms.h"

#include "window_test.h"

#include "../../support/temp_dir.h"
#include "conversion/parameterfiles.h"
#include "ui/filedialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
using Texts = std::vector<std::string>;

// Collects the edits' texts in the order the form lists them, so they can be compared with one
// vector.
Texts texts(const std::vector<QLineEdit*>& edits) {
    Texts result;
    for (const QLineEdit* edit : edits)
        result.push_back(edit->text().toStdString());
    return result;
}

// Sets the first values.size() edits from values; values must not be longer than edits.
void type(const std::vector<QLineEdit*>& edits, const Texts& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        edits[i]->setText(QString::fromStdString(values[i]));
}

// The label of an edit in its group box's form.
QString labelOf(const QLineEdit* edit) {
    // Searches the labels under the edit's parent for the one whose buddy is this edit; if none
    // points at it, the result is an empty string.
    for (const QLabel* label : edit->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == edit) return label->text();
    return {};
}
} // namespace

// file gives the local form of a temp path for byte checks, and choose queues the same temp path
// as the next dialog answer.
class ConverterFormTest : public WindowTest {
protected:
    std::string file(const char* name) const { return LocalPath(tempPath(name)); }
    // Queues the answer of the next file dialog.
    void choose(const char* name) { dialogs().fileAnswers.push_back(tempPath(name)); }
};

// The old four-parameter set starts with 1 in the KcosT slot and the new one with 1 in the K slot,
// both giving no rotation and a scale of 1. The seven-parameter sets start with K 1 and every
// other field 0.
TEST_F(ConverterFormTest, ControlsAsDesigned) {
    TForm1 form1;
    EXPECT_EQ(form1.windowTitle(), "老版本四参数转换为新版本");
    EXPECT_EQ(form1.oldGroup->title(), "老版本四参数");
    EXPECT_EQ(form1.newGroup->title(), "新版本四参数");
    EXPECT_EQ(texts(form1.oldEdits()), (Texts{"0", "0", "1", "0", "0"}));
    EXPECT_EQ(texts(form1.newEdits()), (Texts{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(labelOf(form1.EditCo), "KcosT=");
    EXPECT_EQ(labelOf(form1.EditC), "T(\")=");
    EXPECT_EQ(form1.EditDH->objectName(), "EditDH");
    EXPECT_EQ(form1.ToolButton15->objectName(), "ToolButton15");
    EXPECT_EQ(form1.ToolButton15->text(), "保存参数");
    EXPECT_EQ(form1.ToolButton2->text(), "导入参数");
    EXPECT_EQ(form1.Button1->text(), "转换->");
    EXPECT_TRUE(form1.noticeLabel->text().startsWith("V4.0(不含V4.0)版本之前的参数"));
    EXPECT_FALSE(form1.EditDo->isReadOnly());
    EXPECT_TRUE(form1.EditD->isReadOnly());
    EXPECT_EQ(form1.EditA->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(form1.EditAo->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_GE(form1.width(), 397);
    EXPECT_GE(form1.height(), 266);

    TForm2 form2;
    EXPECT_EQ(form2.windowTitle(), "老版本七参数转换为新版本");
    EXPECT_EQ(form2.newGroup->title(), "新版本七参数");
    EXPECT_EQ(texts(form2.oldEdits()), (Texts{"0", "0", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(texts(form2.newEdits()), (Texts{"0", "0", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(labelOf(form2.EditWY), "WY(\")=");
    EXPECT_EQ(labelOf(form2.EditWYO), "WY=");
    EXPECT_EQ(form2.EditKO->objectName(), "EditKO");
    EXPECT_EQ(form2.ToolButton14->objectName(), "ToolButton14");
    EXPECT_GE(form2.height(), 297);
}

// Old KcosT 1 with the next coefficient 0 means no rotation and scale 1. T and K therefore come
// out as 0 and 1 with ten decimals, while the shifts and the height shift are copied as typed.
TEST_F(ConverterFormTest, FourParameterSetThroughToTheSharedReader) {
    TForm1 form;
    type(form.oldEdits(), {"100", "200", "1", "0", "5"});
    form.Button1->click();
    EXPECT_EQ(texts(form.newEdits()), (Texts{"100", "200", "0.0000000000", "1.0000000000", "5"}));

    choose("four.txt");
    form.ToolButton15->click();
    // A save that succeeds shows no message at all.
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(ReadBytes(file("four.txt")), "100,200,0.0000000000,1.0000000000,5\r\n");
    // What Karbonel's plane similarity window imports.
    EXPECT_EQ(ReadParameterLine(file("four.txt"), kFourParameterFields),
              (Texts{"100", "200", "0.0000000000", "1.0000000000", "5"}));

    // Exactly one file dialog was opened, and it was a save dialog.
    ASSERT_EQ(dialogs().fileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs().fileDialogWasSave[0]);
    EXPECT_EQ(dialogs().fileDialogs[0].filter, "txtFile|*.txt");
    EXPECT_EQ(dialogs().fileDialogs[0].title, "");
    EXPECT_EQ(dialogs().fileDialogs[0].defaultExtension, ".txt");
}

// The old rotations are radians, and 0.0000048481368110954 rad is one second of arc, so WX becomes
// 1.0000000000. WZ has its blank removed before it is read and becomes −1. The shifts and K are
// copied as typed, even "4 0".
TEST_F(ConverterFormTest, SevenParameterSetThroughToTheSharedReader) {
    TForm2 form;
    type(form.oldEdits(), {"-12.5", "3", "4 0", "0.0000048481368110954", "0",
                           "-0.000 0048481368110954", "1.0000035"});
    form.Button1->click();
    const Texts expected{"-12.5",         "3",        "4 0", "1.0000000000", "0.0000000000",
                         "-1.0000000000", "1.0000035"};
    EXPECT_EQ(texts(form.newEdits()), expected);

    choose("seven.txt");
    form.ToolButton14->click();
    EXPECT_EQ(ReadBytes(file("seven.txt")),
              "-12.5,3,4 0,1.0000000000,0.0000000000,-1.0000000000,1.0000035\r\n");
    EXPECT_EQ(ReadParameterLine(file("seven.txt"), kSevenParameterFields), expected);
}

// Saving before any conversion writes the new edits' initial texts.
TEST_F(ConverterFormTest, SaveBeforeConversionWritesTheInitialTexts) {
    TForm1 form1;
    choose("four.txt");
    form1.ToolButton15->click();
    EXPECT_EQ(ReadBytes(file("four.txt")), "0,0,0,1,0\r\n");

    TForm2 form2;
    choose("seven.txt");
    form2.ToolButton14->click();
    EXPECT_EQ(ReadBytes(file("seven.txt")), "0,0,0,0,0,0,1\r\n");
}

// The No answer leaves the existing file as it was; the Yes answer lets the save replace it.
TEST_F(ConverterFormTest, SaveAsksBeforeReplacing) {
    TForm1 form;
    WriteBytes(file("four.txt"), "old\r\n");
    choose("four.txt");
    dialogs().answers.push_back(MessageAnswer::No);
    form.ToolButton15->click();
    EXPECT_EQ(dialogs().lastText(), "文件已存在,覆盖吗?");
    EXPECT_EQ(ReadBytes(file("four.txt")), "old\r\n");

    choose("four.txt");
    dialogs().answers.push_back(MessageAnswer::Yes);
    form.ToolButton15->click();
    EXPECT_EQ(ReadBytes(file("four.txt")), "0,0,0,1,0\r\n");

    // With no file answer queued the dialog counts as cancelled, so no new question is added to
    // the two overwrite questions.
    form.ToolButton15->click(); // cancelled dialog
    EXPECT_EQ(dialogs().shown.size(), 2u);
}

// Converting copies the old A text "1,5" into the new set, so the save that follows must be
// refused.
TEST_F(ConverterFormTest, SaveRefusesATextWithAComma) {
    TForm1 form;
    form.EditAo->setText("1,5");
    form.Button1->click();
    WriteBytes(file("four.txt"), "old\r\n");
    choose("four.txt");
    form.ToolButton15->click();
    // Only the refusal: nothing is asked about a file that will not be written.
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, MessageKind::Error);
    EXPECT_EQ(ReadBytes(file("four.txt")), "old\r\n");
}

// Only the first line is read, and each field keeps its text, leading blank included. Absent
// fields become 0 and the new edits stay as they were.
TEST_F(ConverterFormTest, ImportFillsMissingFieldsWithZero) {
    WriteBytes(file("old.txt"), "1.5,-2, 3\r\nsecond,line\r\n");
    TForm1 form1;
    choose("old.txt");
    form1.ToolButton2->click();
    EXPECT_EQ(texts(form1.oldEdits()), (Texts{"1.5", "-2", " 3", "0", "0"}));
    EXPECT_EQ(texts(form1.newEdits()), (Texts{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(dialogs().fileDialogs.at(0).filter, "txtFile|*.txt");
    EXPECT_FALSE(dialogs().fileDialogWasSave.at(0));

    TForm2 form2;
    choose("old.txt");
    form2.ToolButton2->click();
    // The seven-parameter form fills its last four fields with 0 in the same way.
    EXPECT_EQ(texts(form2.oldEdits()), (Texts{"1.5", "-2", " 3", "0", "0", "0", "0"}));

    // Fields beyond the form's count are dropped.
    WriteBytes(file("long.txt"), "1,2,3,4,5,6,7,8\r\n");
    choose("long.txt");
    form1.ToolButton2->click();
    EXPECT_EQ(texts(form1.oldEdits()), (Texts{"1", "2", "3", "4", "5"}));

    // An empty file leaves the first field empty rather than 0, fills the rest with 0 and shows no
    // message.
    WriteBytes(file("empty.txt"), "");
    choose("empty.txt");
    form2.ToolButton2->click();
    EXPECT_EQ(texts(form2.oldEdits()), (Texts{"", "0", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(dialogs().shown.empty());
}

// An old file whose fields are not numbers as the converter reads them (its
// blanks removed) is refused with the old edits kept; "1 000" is a number here.
TEST_F(ConverterFormTest, ImportOfFieldsThatAreNoNumbersIsRefused) {
    TForm1 form1;
    TForm2 form2;
    type(form1.oldEdits(), {"1", "2", "3", "4", "5"});
    type(form2.oldEdits(), {"1", "2", "3", "4", "5", "6", "7"});
    WriteBytes(file("points.txt"), "\xB0\xD4\xD6\xDDG1,4303524.781,500012.306,35.2\r\n");
    WriteBytes(file("blanks.txt"), "1 000,2,0. 5,0,5,6,1\r\n");
    choose("points.txt");
    form1.ToolButton2->click();
    // The message names the field's position and its text as read from the file, and the old edits
    // keep what was typed.
    EXPECT_EQ(dialogs().lastText(), "第1个参数“霸州G1”不是数值,无法导入。");
    EXPECT_EQ(texts(form1.oldEdits()), (Texts{"1", "2", "3", "4", "5"}));
    choose("points.txt");
    form2.ToolButton2->click();
    // The seven-parameter form refuses the same file with one more message and keeps its own
    // edits.
    EXPECT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(texts(form2.oldEdits()), (Texts{"1", "2", "3", "4", "5", "6", "7"}));
    choose("blanks.txt");
    form2.ToolButton2->click();
    // With blanks removed these fields read as numbers, so the import is accepted. The edits keep
    // the texts as written, blanks included, and no message is added.
    EXPECT_EQ(texts(form2.oldEdits()), (Texts{"1 000", "2", "0. 5", "0", "5", "6", "1"}));
    EXPECT_EQ(dialogs().shown.size(), 2u);
}

TEST_F(ConverterFormTest, ImportOfAMissingFileChangesNothing) {
    TForm1 form;
    type(form.oldEdits(), {"1", "2", "3", "4", "5"});
    choose("missing.txt");
    form.ToolButton2->click();
    // A missing file shows the file-not-found text and leaves the edits as they were.
    EXPECT_EQ(dialogs().lastText(), "File not found");
    EXPECT_EQ(texts(form.oldEdits()), (Texts{"1", "2", "3", "4", "5"}));

    // Nothing is queued, so the dialog is cancelled and no second message appears.
    form.ToolButton2->click(); // cancelled dialog
    EXPECT_EQ(dialogs().shown.size(), 1u);
}

TEST_F(ConverterFormTest, FourParameterFailureLeavesTheNewSet) {
    TForm1 form;
    type(form.oldEdits(), {"100", "200", "0", "1", "5"});
    form.Button1->click();
    // Old KcosT 0 with the next coefficient 1 is a quarter turn, 90 × 3600 = 324000 seconds of
    // arc, with K 1.
    const Texts converted{"100", "200", "324000.0000000000", "1.0000000000", "5"};
    ASSERT_EQ(texts(form.newEdits()), converted);

    // With both coefficients 0 there is no angle; the failure is reported and the new edits keep
    // the last result.
    type(form.oldEdits(), {"7", "8", "0", "0", "9"});
    form.Button1->click();
    EXPECT_EQ(dialogs().lastText(), "Invalid floating point operation");
    EXPECT_EQ(texts(form.newEdits()), converted);

    // A comma is not read as a decimal point: the error message quotes the text and the new set is
    // not touched.
    type(form.oldEdits(), {"7", "8", "1", "0,5", "9"});
    form.Button1->click();
    EXPECT_EQ(dialogs().lastText(), "'0,5' is not a valid floating point value");
    EXPECT_EQ(dialogs().shown.back().kind, MessageKind::Error);
    EXPECT_EQ(texts(form.newEdits()), converted);

    // Blanks inside a coefficient, also full-width ones, are removed.
    type(form.oldEdits(), {"7", "8", "0", "0. 5\u3000", "9"});
    // After the blank and the full-width U+3000 space are removed the coefficient reads 0.5,
    // giving K 0.5 and again T 324000.
    form.Button1->click();
    EXPECT_EQ(texts(form.newEdits()), (Texts{"7", "8", "324000.0000000000", "0.5000000000", "9"}));
}

TEST_F(ConverterFormTest, SevenParameterFailureKeepsTheStepsBeforeIt) {
    TForm2 form;
    type(form.oldEdits(), {"1", "2", "3", "0.0000048481368110954", "x", "0", "1.5"});
    form.Button1->click();
    EXPECT_EQ(dialogs().lastText(), "'x' is not a valid floating point value");
    // DX, DY, DZ and WX are written before WY fails, so they show their results while WY, WZ and K
    // keep their initial texts.
    EXPECT_EQ(texts(form.newEdits()), (Texts{"1", "2", "3", "1.0000000000", "0", "0", "1"}));
}
