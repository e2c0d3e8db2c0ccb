#pragma once
// The settings file "Karbonel.ini" in the program's folder: an INI file with
// one section per window that keeps settings ("JZBCL", "TFHJS", "CADBZBL").
// A window reads its section when it is created and writes it when it is
// destroyed, key by key in its own order:
//
//   SettingsSection ini(QStringLiteral("JZBCL"));
//   ComboBox1->setCurrentIndex(ini.readItemIndex("CJFS", ComboBox1->count()));
//   Edit3->setText(ini.readString("hsX"));
//   ...
//   ini.writeInteger("CJFS", ComboBox1->currentIndex());   // in the destructor
//
// - Keys and sections are written exactly as named (case as written).
// - Integers are written as decimal text, booleans as "1" and "0"; a boolean
//   reads true for any non-zero integer.
// - A missing file or key, an integer key whose text is not an integer, and an
//   item index outside its list give the default.
// - Writes reach the file when the SettingsSection is destroyed (QSettings
//   replaces the file whole); the other sections and keys stay as they were.
//   With several windows of one kind, each writes in turn as it is destroyed,
//   so the last one destroyed has its values in the file.
// - Restoring a combo box index with setCurrentIndex does not run its change
//   handler (connected to activated), as the windows expect.
#include <QString>

#include <memory>
#include <optional>

class QSettings;

class SettingsSection {
public:
    explicit SettingsSection(const QString& section);
    ~SettingsSection();
    SettingsSection(const SettingsSection&) = delete;
    SettingsSection& operator=(const SettingsSection&) = delete;

    int readInteger(const QString& key, int defaultValue = 0) const;
    bool readBool(const QString& key, bool defaultValue = false) const;
    QString readString(const QString& key, const QString& defaultValue = {}) const;
    // The index of an item of a list of `count` items.
    int readItemIndex(const QString& key, int count, int defaultValue = 0) const;

    void writeInteger(const QString& key, int value);
    void writeBool(const QString& key, bool value);
    void writeString(const QString& key, const QString& value);

    // "Karbonel.ini" in the program's folder, unless a test chose another file.
    static QString filePath();
    // For tests: the file to use instead; an empty path restores the default.
    static void setFilePath(const QString& path);

private:
    // The key's integer, if it holds one.
    std::optional<int> integer(const QString& key) const;

    std::unique_ptr<QSettings> settings_;
};
