/*
 * Tests the command that picks CAD points into a four-column point list. It covers the default
 * name that counts up from the last name, the right-aligned cells with three decimals, and the
 * optional mark and label drawn for each point. It also covers how cancels, refused names and CAD
 * errors end or continue the picking loop. Each test queues answers on a ScriptedCad and checks
 * the list rows against the recorded prompts, entities and calls.
 */
#include "tools/cadpoints.h"

#include "../support/cad_entities.h"
#include "cad/scriptedcad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cad_test::EntityTexts;
using S = ScriptedCad;

// Texts of every column of one row.
std::vector<std::string> Row(const Grid& g, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < g.colCount(); ++c)
        cells.emplace_back(g.cell(c, row));
    return cells;
}

std::vector<std::string> PromptTexts(const ScriptedCad& cad) {
    std::vector<std::string> texts;
    for (const auto& p : cad.prompts)
        texts.push_back(p.text);
    return texts;
}

// An empty point list: only the heading row, filled from kAutoCadPointHeadings.
Grid PointList() {
    Grid g(4, 1, false);
    for (int c = 0; c < 4; ++c)
        g.setCell(c, 0, kAutoCadPointHeadings[static_cast<std::size_t>(c)]);
    return g;
}

} // namespace

TEST(CadPoints, NextDefaultNameCountsUpTheTrailingDigits) {
    // The trailing digit run is read as a number of any length and written back plus one without
    // leading zeros, so "B07" gives "B8" and "000" gives "1". A name without trailing digits, such
    // as "A1B" or "", gets "1" appended.
    const struct {
        const char* name;
        const char* next;
    } cases[] = {
        {"J1", "J2"},
        {"B07", "B8"},
        {"A", "A1"},
        {"P-", "P-1"},
        {"K099", "K100"},
        {"007", "8"},
        {"A1B", "A1B1"},
        {"J009", "J10"},
        {"K19", "K20"},
        {"12", "13"},
        {"0", "1"},
        {"000", "1"},
        {"9", "10"},
        {"", "1"},
        {"点9", "点10"},
        {"J 1", "J 2"},
        {"K2147483647", "K2147483648"},
        {"K99999999999", "K100000000000"},
        {"99999999999999999999999", "100000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextDefaultPointName(c.name), c.next) << c.name;
}

TEST(CadPoints, CellsAreRightAlignedWithThreeDecimals) {
    // Cells hold the name, then the picked y, x and z, each padded on the left to 11, 12 and 8
    // characters. −0.0001 keeps its minus sign after rounding to −0.000.
    EXPECT_EQ(AutoCadPointCells("J1", {500123.4567, 3401234.5, 12}),
              (std::array<std::string, 4>{"J1", "3401234.500", "  500123.457", "  12.000"}));
    // Wider numbers take the room they need.
    EXPECT_EQ(AutoCadPointCells("P", {38500123.4567, 13401234.5, -1234.5}),
              (std::array<std::string, 4>{"P", "13401234.500", "38500123.457", "-1234.500"}));
    EXPECT_EQ(AutoCadPointCells("0", {0, -0.0001, 0}),
              (std::array<std::string, 4>{"0", "     -0.000", "       0.000", "   0.000"}));
}

TEST(CadPoints, PlottedPointsGetMarkAndLabelAndDefaultsCountUp) {
    ScriptedCad cad;
    cad.drawing.ltscale = 2;
    // Answers in order: "y" to plot, an empty name (J1) and a point, an empty name (J2) and a
    // point, "B07" and a point, then an empty name whose default B8 counts from the typed B07, and
    // its point. The final cancel at the name prompt ends the loop without an error.
    cad.answers = {S::text("y"),      S::text(""),         S::point(500123.4567, 3401234.5, 12),
                   S::text(""),       S::point(10, 20, 0), S::text("B07"),
                   S::point(1, 2, 3), S::text(""),         S::point(4, 5, 6),
                   S::cancel()};
    Grid list = PointList();
    PickAutoCadPoints(cad, list);
    ASSERT_EQ(list.rowCount(), 5);
    EXPECT_EQ(Row(list, 1),
              (std::vector<std::string>{"J1", "3401234.500", "  500123.457", "  12.000"}));
    EXPECT_EQ(Row(list, 2),
              (std::vector<std::string>{"J2", "     20.000", "      10.000", "   0.000"}));
    EXPECT_EQ(list.cell(0, 3), "B07");
    EXPECT_EQ(list.cell(0, 4), "B8");
    EXPECT_EQ(PromptTexts(cad),
              (std::vector<std::string>{"展绘点:Y,不展绘:N(N)", "请输入点名:(J1)", "请从屏幕取点",
                                        "请输入点名:(J2)", "请从屏幕取点", "请输入点名:(J3)",
                                        "请从屏幕取点", "请输入点名:(B8)", "请从屏幕取点",
                                        "请输入点名:(B9)"}));
    const std::vector<std::string> drawn = EntityTexts(cad.drawing);
    // Four points with three entities each: a point, a circle of radius 1, and the name 2 up and
    // right at height 6, with ltscale 2.
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + 3),
              (std::vector<std::string>{"POINT 500123.4567,3401234.5,12",
                                        "CIRCLE 500123.4567,3401234.5,12 r=1",
                                        "TEXT \"J1\" 500125.4567,3401236.5,12 h=6"}));
    EXPECT_EQ(drawn[11], "TEXT \"B8\" 6,7,6 h=6");
    // The circle is updated, as AutoCAD needs to show it at once.
    EXPECT_EQ(std::vector<std::string>(cad.calls.begin(), cad.calls.begin() + 8),
              (std::vector<std::string>{"GetVariable", "GetString", "GetString", "GetPoint",
                                        "AddPoint", "AddCircle", "Update", "AddText"}));
}

TEST(CadPoints, OnlyAYesAnswerPlots) {
    // Only an exact "y" or "Y" plots. Any other answer still lists the point as J1 and draws
    // nothing.
    for (const char* answer : {"n", "", "YES", " y", "N"}) {
        ScriptedCad cad;
        cad.answers = {S::text(answer), S::text(""), S::point(1, 2, 3), S::cancel()};
        Grid list = PointList();
        PickAutoCadPoints(cad, list);
        EXPECT_TRUE(cad.drawing.entities.empty()) << answer;
        EXPECT_EQ(list.rowCount(), 2) << answer;
        EXPECT_EQ(list.cell(0, 1), "J1");
    }
}

TEST(CadPoints, CancellingTheFirstQuestionEndsWithTheCadError) {
    ScriptedCad cad;
    // A cancel at the plot question, unlike the later prompts, leaves by the CadError with the
    // cancel text, and the list keeps only its heading row.
    cad.answers = {S::cancel()};
    Grid list = PointList();
    try {
        PickAutoCadPoints(cad, list);
        FAIL() << "no error";
    } catch (const CadError& e) {
        EXPECT_STREQ(e.what(), kCadCancelText);
    }
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_TRUE(cad.drawing.entities.empty());
}

TEST(CadPoints, ANewCommandAppendsAndStartsAgainAtJ1) {
    ScriptedCad cad;
    Grid list = PointList();
    cad.answers = {S::text("N"), S::text("K7"), S::point(1, 2), S::cancel()};
    PickAutoCadPoints(cad, list);
    // This second command appends after K7, yet its default starts again at J1 instead of counting
    // from the list's last name.
    cad.answers = {S::text("N"), S::text(""), S::point(3, 4), S::text(""), S::cancel()};
    PickAutoCadPoints(cad, list);
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.cell(0, 1), "K7");
    EXPECT_EQ(list.cell(0, 2), "J1");
    EXPECT_EQ(cad.prompts[cad.prompts.size() - 2].text, "请输入点名:(J2)");
    // A cancel at the point prompt lists nothing for that name.
    cad.answers = {S::text("N"), S::text("X"), S::cancel()};
    PickAutoCadPoints(cad, list);
    // The cancelled name X adds no row, and the call returns without an error.
    EXPECT_EQ(list.rowCount(), 3);
}

TEST(CadPoints, ANameWithACommaIsAskedForAgain) {
    ScriptedCad cad;
    // "A,1" and "," are each refused with a message, and the same default J1 is offered again. The
    // accepted A1 makes the next default A2.
    cad.answers = {S::text("N"),  S::text("A,1"), S::text(","),
                   S::text("A1"), S::point(1, 2), S::cancel()};
    Grid list = PointList();
    PickAutoCadPoints(cad, list);
    EXPECT_EQ(PromptTexts(cad), (std::vector<std::string>{"展绘点:Y,不展绘:N(N)", "请输入点名:(J1)",
                                                          "请输入点名:(J1)", "请输入点名:(J1)",
                                                          "请从屏幕取点", "请输入点名:(A2)"}));
    EXPECT_EQ(cad.messages, (std::vector<std::string>(2, "点名不能含有逗号,请重新输入。")));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cell(0, 1), "A1");
}

TEST(CadPoints, AnErrorOfTheCadWhileDrawingEndsTheLoopKeepingWhatWasDone) {
    ScriptedCad cad;
    cad.answers = {S::text("Y"), S::text(""), S::point(1, 2), S::text(""), S::point(3, 4)};
    // Counting from 1, J1 takes calls 1 to 8. The second point's GetString, GetPoint, AddPoint,
    // AddCircle and Update take 9 to 13.
    cad.failAtCall = 14; // the second point's AddText
    Grid list = PointList();
    PickAutoCadPoints(cad, list);
    // The failed point is not listed, so J1 stays the only row. Its mark and circle stay drawn,
    // making 3 + 2 = 5 entities, and no error leaves the call.
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(cad.drawing.entities.size(), 5u);
}
