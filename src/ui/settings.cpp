/*
 * Wraps a QSettings on an INI file, scoped to one section for the object's lifetime: the
 * constructor opens the file and enters the group, and the destructor leaves it and syncs. Strings
 * read back as a QStringList are joined again with commas. Integers and booleans share one parser,
 * which yields nothing for a missing, non-text, non-numeric or out-of-range value, so the caller's
 * default applies.
 */
#include "ui/settings.h"

#include "core/errors.h"
#include "core/numbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <limits>

namespace {
QString& FilePathOverride() {
    // A function-local static: an empty override means the default path beside the executable.
    static QString path;
    return path;
}
} // namespace

QString SettingsSection::filePath() {
    if (!FilePathOverride().isEmpty()) return FilePathOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Karbonel.ini"));
}

void SettingsSection::setFilePath(const QString& path) {
    FilePathOverride() = path;
}

SettingsSection::SettingsSection(const QString& section)
    : settings_(std::make_unique<QSettings>(filePath(), QSettings::IniFormat)) {
    settings_->beginGroup(section);
}

SettingsSection::~SettingsSection() {
    settings_->endGroup();
    settings_->sync();
}

QString SettingsSection::readString(const QString& key, const QString& defaultValue) const {
    const QVariant value = settings_->value(key);
    if (!value.isValid()) return defaultValue;
    // An unquoted text with commas, as an editor may leave it, reads as a list.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
    return value.toString();
}

std::optional<int> SettingsSection::integer(const QString& key) const {
    const QVariant value = settings_->value(key);
    // Only a text value is parsed. A value that came back as a list, because of a comma in its
    // text, is never an integer.
    if (!value.isValid() || value.typeId() != QMetaType::QString) return std::nullopt;
    try {
        const long long n = StrToInt(value.toString().toStdString());
        // StrToInt returns long long, and values outside int are refused rather than truncated:
        // "3000000000" gives nullopt, hence the default.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(n);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

int SettingsSection::readInteger(const QString& key, int defaultValue) const {
    return integer(key).value_or(defaultValue);
}

bool SettingsSection::readBool(const QString& key, bool defaultValue) const {
    const std::optional<int> n = integer(key);
    return n ? *n != 0 : defaultValue;
}

int SettingsSection::readItemIndex(const QString& key, int count, int defaultValue) const {
    const int index = readInteger(key, defaultValue);
    // With count 3, a stored 5 or -1 gives the default. The default itself is not checked against
    // count.
    return index >= 0 && index < count ? index : defaultValue;
}

void SettingsSection::writeInteger(const QString& key, int value) {
    // Stored as a QString, the only value type integer() parses.
    settings_->setValue(key, QString::number(value));
}

void SettingsSection::writeBool(const QString& key, bool value) {
    writeInteger(key, value ? 1 : 0);
}

void SettingsSection::writeString(const QString& key, const QString& value) {
    settings_->setValue(key, value);
}
