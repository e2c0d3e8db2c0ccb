/*
 * Tests SettingsSection, which reads and writes the keys of one named section in an INI file; the
 * fixture points the file at a temp path. Values are written as decimal text and as 1 or 0, and
 * reads fall back to a default when the text is not a plain integer. A write leaves other sections
 * and keys intact. Each writer lives in its own block, so its values are in the file by the time
 * the test reads the raw text.
 */
#include "ui/settings.h"

#include "window_test.h"

#include <QSettings>

class SettingsTest : public WindowTest {
protected:
    // The raw bytes of the settings file, decoded as UTF-8, so checks can look at the lines
    // actually written.
    QString fileText() const { return QString::fromUtf8(FileBytes(settingsPath())); }
};

TEST_F(SettingsTest, TheDefaultFileIsBesideTheProgram) {
    // An empty path resets the setting to the default file in the program's directory.
    SettingsSection::setFilePath({});
    EXPECT_EQ(SettingsSection::filePath(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/Karbonel.ini"));
}

TEST_F(SettingsTest, ValuesGoThroughTheFileAsDecimalTextAndOneOrZero) {
    {
        SettingsSection ini(QStringLiteral("JZBCL"));
        ini.writeInteger(QStringLiteral("CJFS"), 2);
        ini.writeInteger(QStringLiteral("Neg"), -17);
        ini.writeBool(QStringLiteral("Flag"), true);
        ini.writeBool(QStringLiteral("Off"), false);
        ini.writeString(QStringLiteral("hsX"), QStringLiteral("3512345.678"));
        // Spaces around the value and a comma both survive the round trip unchanged.
        ini.writeString(QStringLiteral("czY"), QStringLiteral(" 1,5 "));
        ini.writeString(QStringLiteral("name"), QStringLiteral("测站@1"));
    }
    const QString text = fileText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[JZBCL]"))) << text.toStdString();
    for (const char* line : {"CJFS=2", "Neg=-17", "Flag=1", "Off=0", "hsX=3512345.678"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

    SettingsSection ini(QStringLiteral("JZBCL"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("CJFS")), 2);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Neg")), -17);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Flag")));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Off"), true));
    EXPECT_EQ(ini.readString(QStringLiteral("hsX")), QStringLiteral("3512345.678"));
    EXPECT_EQ(ini.readString(QStringLiteral("czY")), QStringLiteral(" 1,5 "));
    EXPECT_EQ(ini.readString(QStringLiteral("name")), QStringLiteral("测站@1"));
    // Keys keep their case.
    EXPECT_EQ(ini.readInteger(QStringLiteral("cjfs"), 7), 7);
    // Another section does not see them.
    SettingsSection other(QStringLiteral("TFHJS"));
    EXPECT_EQ(other.readInteger(QStringLiteral("CJFS"), 5), 5);
}

TEST_F(SettingsTest, UnreadableValuesAndAMissingFileGiveTheDefaults) {
    {
        SettingsSection ini(QStringLiteral("JZBCL"));
        EXPECT_EQ(ini.readInteger(QStringLiteral("CJFS"), 3), 3);
        EXPECT_TRUE(ini.readBool(QStringLiteral("Flag"), true));
        EXPECT_EQ(ini.readString(QStringLiteral("hsX"), QStringLiteral("d")), QStringLiteral("d"));
    }
    // readInteger accepts surrounding spaces and a minus sign. It returns the default for "true",
    // for a value beyond int range, and for a decimal, blank, list or hex value.
    WriteFileBytes(settingsPath(),
                   "[JZBCL]\r\nTrue=true\r\nBig=99999999999\r\nText=1.5\r\nBlank=\r\n"
                   "Seven= 7 \r\nTwo=2\r\nMinus=-1\r\nList=1,2\r\nHex=0x10\r\nYes=1\r\n");
    SettingsSection ini(QStringLiteral("JZBCL"));
    struct Case {
        const char* key;
        int integer; // read with the default 4
        bool flag;   // read with the default true
    };
    const Case cases[] = {
        {"True", 4, true},  {"Big", 4, true}, {"Text", 4, true},    {"Blank", 4, true},
        {"Seven", 7, true}, {"Two", 2, true}, {"Minus", -1, true},  {"List", 4, true},
        {"Hex", 4, true},   {"Yes", 1, true}, {"Missing", 4, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.readInteger(QString::fromUtf8(c.key), 4), c.integer) << c.key;
        EXPECT_EQ(ini.readBool(QString::fromUtf8(c.key), true), c.flag) << c.key;
    }
    // "True" is not read as a flag and gives the default, while -1 reads as true: readBool goes
    // through the integer, and any nonzero value counts as true.
    EXPECT_FALSE(ini.readBool(QStringLiteral("True"), false));
    EXPECT_TRUE(ini.readBool(QStringLiteral("Minus"), false));
    // Item indexes of a three-item list.
    EXPECT_EQ(ini.readItemIndex(QStringLiteral("Two"), 3), 2);
    EXPECT_EQ(ini.readItemIndex(QStringLiteral("Seven"), 3), 0);
    EXPECT_EQ(ini.readItemIndex(QStringLiteral("Minus"), 3, 1), 1);
    EXPECT_EQ(ini.readItemIndex(QStringLiteral("True"), 3), 0);
    EXPECT_EQ(ini.readString(QStringLiteral("List")), QStringLiteral("1,2"));
}

TEST_F(SettingsTest, WritingASectionKeepsTheRestOfTheFile) {
    // After CJFS is rewritten, the TFHJS section and the untouched key Old must still read back.
    WriteFileBytes(settingsPath(),
                   "[TFHJS]\r\nZone=3\r\n[JZBCL]\r\nCJFS=1\r\nOld=x\r\n");
    {
        SettingsSection ini(QStringLiteral("JZBCL"));
        ini.writeInteger(QStringLiteral("CJFS"), 2);
    }
    SettingsSection tfhjs(QStringLiteral("TFHJS"));
    EXPECT_EQ(tfhjs.readInteger(QStringLiteral("Zone")), 3);
    SettingsSection jzbcl(QStringLiteral("JZBCL"));
    EXPECT_EQ(jzbcl.readInteger(QStringLiteral("CJFS")), 2);
    EXPECT_EQ(jzbcl.readString(QStringLiteral("Old")), QStringLiteral("x"));
}
