#pragma once
// Window tests: the real windows under the offscreen platform, with the
// scripted Dialogs installed fresh for every test.
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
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
