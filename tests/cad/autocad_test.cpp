/*
 * Tests the CAD layer in three parts. ScriptedCad answers each prompt from a queue of prepared
 * answers, records every call, prompt and entity it receives, and can be made to fail on a chosen
 * call, to be not running, or to have no document. DrawingModelSpace writes entities into a plain
 * Drawing: it rejects bad input, keeps a hatch's boundary through a DXF round trip, and inserts
 * blocks read from the DXF beside a named DWG. SnapIndex must give the same nearest distance as a
 * brute-force scan, both after a rebuild and after entities are added later.
 */
#include "cad/autocad.h"
#include "cad/dxf.h"
#include "cad/scriptedcad.h"
#include "cad/snapindex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

// The folder carries the process id, so test processes running side by side never share files. It
// is created on every call. TempFile("") yields the folder with a trailing separator, because
// appending an empty path to one that has a filename adds the separator; the test at 629 relies on
// this when it concatenates file names onto it.
std::string TempFile(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("karbonel_cad_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// A point-picking pass as the tool windows run it: name, point, mark, label.
void PickingPass(CadDocument& doc, double s, std::vector<std::string>& names) {
    const std::string name = doc.Utility().GetString(1, "请输入点名:(J1)");
    const CadPoint3 p = doc.Utility().GetPoint("请从屏幕取点");
    doc.ModelSpace().AddPoint(p);
    doc.ModelSpace().Update(doc.ModelSpace().AddCircle(p, 0.5 * s));
    doc.ModelSpace().AddText(name, {p[0] + s, p[1] + s, p[2]}, 3 * s);
    names.push_back(name);
}

} // namespace

TEST(ScriptedCad, AnswersPromptsFromTheQueueAndRecordsEveryEntity) {
    ScriptedCad cad;
    cad.drawing.ltscale = 2;
    // There are two passes of name and point, then a cancel. The cancel is the fifth prompt, which
    // the third pass's name prompt receives (prompts[4] below), and it ends the loop.
    cad.answers = {ScriptedCad::text("J1"), ScriptedCad::point(500123.4567, 3401234.5, 12),
                   ScriptedCad::text("B07"), ScriptedCad::point(1, 2, 3), ScriptedCad::cancel()};
    CadApplication* app = cad.attach();
    ASSERT_NE(app, nullptr);
    CadDocument& doc = app->ActiveDocument();
    const double s = doc.GetVariable("LtScale");
    EXPECT_EQ(s, 2);
    std::vector<std::string> names;
    RepeatUntilError([&] { PickingPass(doc, s, names); });
    EXPECT_EQ(names, (std::vector<std::string>{"J1", "B07"}));
    // Each pass adds a point, a circle and a text, so two passes give 6 entities. Index 1 is the
    // first pass's circle and index 2 is its label.
    ASSERT_EQ(cad.drawing.entities.size(), 6u);
    const Entity& circle = cad.drawing.entities[1];
    EXPECT_EQ(circle.kind, EntityKind::Circle);
    EXPECT_EQ(circle.points[0], (CadPoint{500123.4567, 3401234.5, 12}));
    EXPECT_EQ(circle.radius, 1);
    const Entity& label = cad.drawing.entities[2];
    EXPECT_EQ(label.kind, EntityKind::Text);
    EXPECT_EQ(label.text, "J1");
    // The label sits at the point plus s = 2 in x and y, so 500123.4567 becomes 500125.4567 and
    // 3401234.5 becomes 3401236.5, while z stays 12.
    EXPECT_EQ(label.points[0], (CadPoint{500125.4567, 3401236.5, 12}));
    EXPECT_EQ(label.height, 6);
    EXPECT_EQ(label.style, "Standard");
    EXPECT_EQ(label.rotation, 0);
    EXPECT_EQ(label.hAlign, 0);
    ASSERT_EQ(cad.prompts.size(), 5u);
    EXPECT_EQ(cad.prompts[4].text, "请输入点名:(J1)");
    EXPECT_EQ(cad.calls[0], "GetVariable");
    // Each pass calls Update once, on its circle, so two passes give 2.
    EXPECT_EQ(std::count(cad.calls.begin(), cad.calls.end(), "Update"), 2);
}

TEST(ScriptedCad, FailsOnTheNthCallAndWhenNotRunning) {
    ScriptedCad cad;
    cad.answers = {ScriptedCad::text("A"), ScriptedCad::point(1, 1), ScriptedCad::text("B"),
                   ScriptedCad::point(2, 2)};
    cad.failAtCall = 5; // the first pass's AddText
    std::vector<std::string> names;
    // The failure ends the first pass before any name is stored, and it ends the loop. Entities
    // already added are not removed.
    RepeatUntilError([&] { PickingPass(cad, 1, names); });
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(cad.drawing.entities.size(), 2u); // point and circle stay

    ScriptedCad off;
    off.running = false;
    EXPECT_EQ(off.attach(), nullptr);
    ScriptedCad empty;
    empty.noDocument = true;
    // Attaching succeeds, but any use of the missing document throws, whether it goes through
    // ActiveDocument or calls GetVariable on the CAD object directly.
    EXPECT_THROW(empty.attach()->ActiveDocument(), CadError);
    EXPECT_THROW(empty.GetVariable("CLAYER"), CadError);
}

TEST(DrawingModelSpace, ASolidDotIsAHatchBoundedByItsCircleAndBothStay) {
    Drawing d;
    DrawingModelSpace ms(d);
    const CadObject hatch = ms.AddHatch(0, "solid", true);
    const CadObject circle = ms.AddCircle({10, 20, 0}, 1.2);
    // The hatch is added before its circle and then given the circle as its outer loop. The loop
    // holds a single arc edge with the circle's centre and radius, and the circle itself stays a
    // separate entity.
    ms.AppendOuterLoop(hatch, {circle});
    ASSERT_EQ(d.entities.size(), 2u);
    const Entity& h = d.entities[0];
    ASSERT_EQ(h.loops.size(), 1u);
    ASSERT_EQ(h.loops[0].size(), 1u);
    EXPECT_TRUE(h.loops[0][0].arc);
    EXPECT_EQ(h.loops[0][0].centre, (CadPoint{10, 20, 0}));
    EXPECT_EQ(h.loops[0][0].radius, 1.2);
    // Written and read back: still a solid dot.
    const Drawing back = ReadDxfBytes(DxfBytes(d));
    ASSERT_EQ(back.entities.size(), 2u);
    EXPECT_EQ(back.entities[0].kind, EntityKind::Hatch);
    EXPECT_EQ(back.entities[0].loops, h.loops);

    // Each bad input throws CadError: a zero radius, a NaN coordinate, a three-value polyline, the
    // hatch call with these arguments, and Update on an index past the entities.
    EXPECT_THROW(ms.AddCircle({0, 0, 0}, 0), CadError);
    EXPECT_THROW(ms.AddText("x", {NAN, 0, 0}, 1), CadError);
    EXPECT_THROW(ms.AddLightWeightPolyLine({1, 2, 3}), CadError);
    EXPECT_THROW(ms.AddHatch(1, "ANSI31", true), CadError);
    EXPECT_THROW(ms.Update({99}), CadError);
    const CadObject lw = ms.AddLightWeightPolyLine({0, 0, 1, 1, 5, 1});
    // Six values are read as x,y pairs, which gives 3 points.
    EXPECT_EQ(d.entities[lw.index].points.size(), 3u);
}

TEST(DrawingModelSpace, InsertBlockReadsTheFrameDrawingOnceAndNamesTheBlockAfterIt) {
    Drawing frame;
    frame.insbase = {0, 0, 0};
    Entity line;
    line.kind = EntityKind::Line;
    line.points = {{0, 0, 0}, {280, 0, 0}};
    frame.entities.push_back(line);
    const std::string path = TempFile("DLXpdm.dxf");
    WriteDxf(frame, path);

    Drawing d;
    DrawingModelSpace ms(d);
    // The chart names the drawing "DLXpdm.dwg"; it ships as DXF beside it.
    const std::string dwg = path.substr(0, path.size() - 4) + ".dwg";
    // The first insert reads the DXF and stores it as a block named after the file's stem.
    ms.InsertBlock({0, 0, 0}, dwg, 1, 1, 1, 0);
    std::filesystem::remove(path);
    // The DXF is already deleted here, so this insert can succeed only by reusing the stored
    // block. It therefore shows the file is read once.
    ms.InsertBlock({0, 200, 0}, dwg, 1, 1, 1, 0); // the block is there already
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].name, "DLXpdm");
    EXPECT_EQ(d.blocks[0].entities.size(), 1u);
    ASSERT_EQ(d.entities.size(), 2u);
    EXPECT_EQ(d.entities[1].block, "DLXpdm");
    EXPECT_EQ(d.entities[1].points[0], (CadPoint{0, 200, 0}));
    // The extents take in the inserted block's geometry: the 280-long line gives maxX 280, and the
    // second insertion at y 200 gives maxY 200.
    const Extents ext = d.extents();
    EXPECT_EQ(ext.maxX, 280);
    EXPECT_EQ(ext.maxY, 200);
    EXPECT_THROW(ms.InsertBlock({0, 0, 0}, TempFile("missing.dwg"), 1, 1, 1, 0), CadError);
}

TEST(DrawingModelSpace, AMissingDrawingIsNamedByTheFileLookedFor) {
    Drawing d;
    DrawingModelSpace ms(d);
    const std::string folder = TempFile("");
    // What is read for a DWG is the DXF beside it, whatever the extension's case.
    for (const auto& [asked, lookedFor] :
         {std::pair{"frame.dwg", "frame.dxf"}, std::pair{"FRAME.DWG", "FRAME.dxf"},
          std::pair{"frame.dxf", "frame.dxf"}, std::pair{"frame", "frame"}}) {
        try {
            ms.InsertBlock({0, 0, 0}, folder + asked, 1, 1, 1, 0);
            // Reached only when no exception is thrown.
            ADD_FAILURE() << asked;
        } catch (const CadError& e) {
            EXPECT_EQ(std::string(e.what()), "找不到图形文件: " + folder + lookedFor);
        }
    }
    // Failed inserts leave no entity behind.
    EXPECT_TRUE(d.entities.empty());
}

TEST(SnapIndex, FindsTheNearestPointWithinTheRadiusLikeALinearScan) {
    Drawing d;
    // The fixed seed makes the 5000 entities and every query the same on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(500000, 501000), y(3400000, 3401000);
    for (int i = 0; i < 5000; ++i) {
        Entity e;
        // Every third entity is a line with two points, so the index must cover every point of an
        // entity, not only its first.
        e.kind = i % 3 == 0 ? EntityKind::Line : EntityKind::Point;
        e.points = {{x(rng), y(rng), double(i)}};
        if (e.kind == EntityKind::Line) e.points.push_back({x(rng), y(rng), 0});
        d.entities.push_back(e);
    }
    SnapIndex index;
    index.rebuild(d);
    const auto check = [&] {
        for (int q = 0; q < 200; ++q) {
            const double qx = x(rng), qy = y(rng), r = 8;
            std::optional<CadPoint> expected;
            // Starting at r² makes the radius inclusive. With <=, the last of several equally near
            // points wins, but only the distance is compared, so ties cannot fail the test.
            double best = r * r;
            for (const Entity& e : d.entities)
                for (const CadPoint& p : e.points) {
                    const double d2 = (p.x - qx) * (p.x - qx) + (p.y - qy) * (p.y - qy);
                    if (d2 <= best) {
                        best = d2;
                        expected = p;
                    }
                }
            const auto got = index.nearest(qx, qy, r);
            // Both searches must agree on whether anything lies within r before their distances
            // are compared.
            ASSERT_EQ(got.has_value(), expected.has_value()) << q;
            if (got) {
                EXPECT_DOUBLE_EQ(std::hypot(got->x - qx, got->y - qy), std::sqrt(best));
            }
        }
    };
    check();
    // Entities added later: a few (scanned), then many (taken into the tree).
    const auto add = [&](int n) {
        const std::size_t first = d.entities.size();
        for (int i = 0; i < n; ++i) {
            Entity e;
            e.points = {{x(rng), y(rng), -1.0 * i}};
            d.entities.push_back(e);
        }
        // Only entities from index first onward are handed to the index. Entities already indexed
        // are not passed again.
        index.addFrom(d, first);
    };
    add(10);
    check();
    add(6000);
    check();
}
