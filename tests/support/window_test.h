#pragma once
// Window tests: the real windows under the offscreen platform, with the
// scripted Dialogs installed fresh for every test.
#include "ui/dialogs.h"
#include "ui/stringgrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;
    void SetUp() override;
    void TearDown() override;

    ScriptedDialogs& dialogs() { return *scripted_; }
    // A fresh temporary folder for files written by the test.
    QString tempPath(const QString& name) const { return tempDir_.filePath(name); }
    // The settings file the windows of the test read and write ("Karbonel.ini").
    QString settingsPath() const { return tempPath(QStringLiteral("Karbonel.ini")); }

private:
    ScriptedDialogs* scripted_ = nullptr;
    std::unique_ptr<Dialogs> previous_;
    QTemporaryDir tempDir_;
};

// Qt texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

// The bytes of a file (empty when it cannot be read), and a file of given bytes.
inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// The cell texts of one grid row.
inline QStringList GridRow(const StringGrid* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->colCount(); ++c)
        cells << grid->cell(c, row);
    return cells;
}
