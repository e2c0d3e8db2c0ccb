#pragma once
// Window tests: the real windows under the offscreen platform, with the
// scripted Dialogs installed fresh for every test.
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedDialogs& dialogs() { return *scripted_; }
    // A fresh temporary folder for files written by the test.
    QString tempPath(const QString& name) const { return tempDir_.filePath(name); }

private:
    ScriptedDialogs* scripted_ = nullptr;
    std::unique_ptr<Dialogs> previous_;
    QTemporaryDir tempDir_;
};

// The bytes of a file (empty when it cannot be read), and a file of given bytes.
inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}
