#pragma once
// Window tests: the real windows under the offscreen platform, with the
// scripted Dialogs installed fresh for every test.
#include "ui/dialogs.h"
#include "ui/stringgrid.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QToolBar>
#include <QToolButton>

#include <vector>

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;
    void SetUp() override;
    void TearDown() override;

    ScriptedDialogs& dialogs() { return *scripted_; }
    // A fresh temporary folder for files written by the test.
    QString tempPath(const QString& name) const {
        return QString::fromStdString(tempDir_.path(name.toStdString()));
    }
    // The settings file the windows of the test read and write ("Karbonel.ini").
    QString settingsPath() const { return tempPath(QStringLiteral("Karbonel.ini")); }

private:
    ScriptedDialogs* scripted_ = nullptr;
    std::unique_ptr<Dialogs> previous_;
    TempDir tempDir_; // the one temporary-folder mechanism of the tests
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

// The cell texts of one grid row, of every column or of firstCol .. lastCol.
inline QStringList GridRow(const StringGrid* grid, int row, int firstCol = 0, int lastCol = -1) {
    QStringList cells;
    const int last = lastCol < 0 ? grid->colCount() - 1 : lastCol;
    for (int c = firstCol; c <= last; ++c)
        cells << grid->cell(c, row);
    return cells;
}

// The headings of a grid with a fixed heading row, as its header shows them.
inline QStringList GridHeadings(const StringGrid* grid) {
    QStringList texts;
    for (int c = 0; c < grid->colCount(); ++c)
        texts << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return texts;
}

// Types the cells into a grid row from column 0 (the grid grows to hold it).
inline void SetGridRow(StringGrid* grid, int row, const QStringList& cells) {
    if (grid->rowCount() <= row) grid->setRowCount(row + 1);
    for (int c = 0; c < cells.size(); ++c)
        grid->setCell(c, row, cells[c]);
}

// Types the rows into grid rows 1 .. n (row 0 holds the headings); the grid
// keeps exactly these rows.
inline void TypeGridRows(StringGrid* grid, const std::vector<std::vector<const char*>>& rows) {
    grid->setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid->setCell(static_cast<int>(c), static_cast<int>(r) + 1,
                          QString::fromUtf8(rows[r][c]));
}

// "ToolButtonN=caption" of the bar's buttons in their order.
inline QStringList ToolbarTexts(const QToolBar* bar) {
    QStringList texts;
    for (const QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->objectName().startsWith("ToolButton")) texts << b->objectName() + "=" + b->text();
    return texts;
}
