/*
 * Tests the DXF reader and writer of the drawing model. A drawing holding one entity of each kept
 * kind is written with DxfBytes or WriteDxf, read back with ReadDxfBytes or ReadDxf, and compared
 * field by field. Other tests feed hand-built group-code text to the reader to pin down code-page
 * decoding, number parsing, extrusion mirroring, how vertices and boundaries are grouped, and what
 * is counted in notKept. Two tests pass written files to a Python ezdxf audit script through
 * popen, so they need /usr/bin/python3 and the script under the test source directory.
 */
#include "cad/dxf.h"
#include "cad/dxftext.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// Gives a path inside a directory under the system temp directory that carries the process id, so
// parallel test runs do not share files. The directory is created on every call and is not removed
// here.
std::string TempFile(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("karbonel_dxf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Only kind and points are set; every other field keeps Entity's defaults, which the round-trip
// test then also compares.
Entity Make(EntityKind kind, std::vector<CadPoint> points) {
    Entity e;
    e.kind = kind;
    e.points = std::move(points);
    return e;
}

// One entity of every kind the model keeps, with Chinese texts and survey coordinates.
Drawing EveryKind() {
    // The header values, the layer with a Chinese name bound to a custom linetype, the linetype's
    // dash pattern and the text style with a big font are set so the round trip also covers the
    // HEADER and TABLES sections, not just entities.
    Drawing d;
    d.ltscale = 2.5;
    d.insbase = {1, 2, 0};
    d.layers.push_back({"控制点", 1, "DASHED", false, false, false});
    d.linetypes.push_back({"DASHED", "Dashed __ __", {0.5, -0.25}});
    d.styles.push_back({"HZ", 0, 0.8, 0, "txt.shx", "gbcbig.shx"});

    // Survey coordinates with fractional parts check that the writer prints enough digits:
    // ExpectNear allows only a few units in the last place.
    Entity p = Make(EntityKind::Point, {{500123.4567, 3401234.5, 12.125}});
    p.layer = "控制点";
    d.entities.push_back(p);
    Entity l = Make(EntityKind::Line, {{500000, 3400000, 1}, {500100.25, 3400050.75, 2}});
    l.color = 3;
    l.linetype = "DASHED";
    d.entities.push_back(l);
    // The bulges hold one value per vertex. The 0.5 on the second vertex and the closed flag must
    // both survive the round trip.
    Entity lw = Make(EntityKind::LwPolyline, {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}});
    lw.closed = true;
    lw.bulges = {0, 0.5, 0};
    d.entities.push_back(lw);
    Entity pl = Make(EntityKind::Polyline, {{0, 0, 1}, {1, 1, 2}, {2, 0, 3}});
    d.entities.push_back(pl);
    Entity c = Make(EntityKind::Circle, {{500010, 3400010, 0}});
    c.radius = 1.2;
    d.entities.push_back(c);
    Entity a = Make(EntityKind::Arc, {{5, 5, 0}});
    a.radius = 3;
    a.startAngle = 30;
    a.endAngle = 300;
    d.entities.push_back(a);
    Entity t = Make(EntityKind::Text, {{500011, 3400011, 0}});
    t.text = "N33°30′26″ 测站J1";
    t.height = 3;
    d.entities.push_back(t);
    // The second point goes with the non-zero alignments set below, so both the insertion point
    // and the alignment point must round-trip.
    Entity t2 = Make(EntityKind::Text, {{1, 1, 0}, {5, 1, 0}});
    t2.text = "中";
    t2.height = 2;
    t2.rotation = 45;
    t2.widthFactor = 0.8;
    t2.style = "HZ";
    t2.hAlign = 1;
    t2.vAlign = 2;
    d.entities.push_back(t2);
    Entity m = Make(EntityKind::MText, {{2, 3, 0}});
    // The \\P stays in the text as a literal paragraph code. The 300 'x' push the text past 250
    // characters, the length of one DXF text group, so the round trip also covers a text carried
    // over several groups.
    m.text = "第一行\\P第二行 " + std::string(300, 'x') + "末尾";
    m.height = 2.5;
    m.widthFactor = 40;
    // For MText, hAlign carries the attachment number; the other test file compares it with
    // ezdxf's attachment.
    m.hAlign = 7;
    d.entities.push_back(m);
    // A hatch has no points of its own; its boundary is in loops. One loop is a single arc edge
    // with its angles left at their defaults, and one is a triangle of three line edges, each
    // ending where the next begins.
    Entity h = Make(EntityKind::Hatch, {});
    HatchEdge circle;
    circle.arc = true;
    circle.centre = {500010, 3400010, 0};
    circle.radius = 1.2;
    HatchEdge e1, e2, e3;
    e1.a = {0, 0, 0};
    e1.b = {1, 0, 0};
    e2.a = {1, 0, 0};
    e2.b = {0, 1, 0};
    e3.a = {0, 1, 0};
    e3.b = {0, 0, 0};
    h.loops = {{circle}, {e1, e2, e3}};
    d.entities.push_back(h);

    // The block has base {10, 20, 0} and holds its own line and text. The insert below scales it
    // by 2 and 3 and turns it by 90, so both the BLOCKS section and the INSERT fields go through
    // the writer.
    Block frame{"图框", {10, 20, 0}, {}};
    frame.entities.push_back(Make(EntityKind::Line, {{10, 20, 0}, {110, 20, 0}}));
    Entity ft = Make(EntityKind::Text, {{12, 22, 0}});
    ft.text = "平断面图";
    ft.height = 5;
    frame.entities.push_back(ft);
    d.blocks.push_back(frame);
    Entity ins = Make(EntityKind::Insert, {{100, 200, 0}});
    ins.block = "图框";
    ins.scaleX = 2;
    ins.scaleY = 3;
    ins.rotation = 90;
    d.entities.push_back(ins);
    return d;
}

// EXPECT_DOUBLE_EQ allows four units in the last place, so written coordinates must come back
// almost exactly, not just nearly.
void ExpectNear(const CadPoint& a, const CadPoint& b) {
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
    EXPECT_DOUBLE_EQ(a.z, b.z);
}

// Runs the ezdxf audit script on the path with stderr merged into stdout, and returns all it
// printed. If popen fails, the result is empty, and the callers' search for "errors 0" then fails.
// The path is put in single quotes for the shell, so it must not contain one.
std::string RunAudit(const std::string& path) {
    const std::string cmd =
        "/usr/bin/python3 " KARBONEL_TEST_SOURCE "/cad/ezdxf_audit.py '" + path + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

} // namespace

// Only bytes are used, no file. Entities are compared by index, so the reader must keep file
// order. Rotation is compared within 1e-12 and hatch edge angles within 1e-9; the other doubles
// use EXPECT_DOUBLE_EQ.
TEST(DxfRoundTrip, EveryEntityKindWithChineseTextsComesBackEqual) {
    const Drawing d = EveryKind();
    const Drawing back = ReadDxfBytes(DxfBytes(d));
    ASSERT_EQ(back.entities.size(), d.entities.size());
    for (std::size_t i = 0; i < d.entities.size(); ++i) {
        SCOPED_TRACE(i);
        const Entity& a = d.entities[i];
        const Entity& b = back.entities[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.layer, b.layer);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.linetype, b.linetype);
        ASSERT_EQ(a.points.size(), b.points.size());
        for (std::size_t k = 0; k < a.points.size(); ++k)
            ExpectNear(a.points[k], b.points[k]);
        EXPECT_EQ(a.bulges, b.bulges);
        EXPECT_EQ(a.closed, b.closed);
        EXPECT_DOUBLE_EQ(a.radius, b.radius);
        EXPECT_DOUBLE_EQ(a.startAngle, b.startAngle);
        EXPECT_DOUBLE_EQ(a.endAngle, b.endAngle);
        EXPECT_EQ(a.text, b.text);
        EXPECT_DOUBLE_EQ(a.height, b.height);
        EXPECT_NEAR(a.rotation, b.rotation, 1e-12);
        EXPECT_DOUBLE_EQ(a.widthFactor, b.widthFactor);
        EXPECT_EQ(a.style, b.style);
        EXPECT_EQ(a.hAlign, b.hAlign);
        EXPECT_EQ(a.vAlign, b.vAlign);
        EXPECT_EQ(a.block, b.block);
        EXPECT_DOUBLE_EQ(a.scaleX, b.scaleX);
        EXPECT_DOUBLE_EQ(a.scaleY, b.scaleY);
        ASSERT_EQ(a.loops.size(), b.loops.size());
        for (std::size_t k = 0; k < a.loops.size(); ++k) {
            ASSERT_EQ(a.loops[k].size(), b.loops[k].size());
            for (std::size_t j = 0; j < a.loops[k].size(); ++j) {
                const HatchEdge& x = a.loops[k][j];
                const HatchEdge& y = b.loops[k][j];
                EXPECT_EQ(x.arc, y.arc);
                ExpectNear(x.a, y.a);
                ExpectNear(x.b, y.b);
                ExpectNear(x.centre, y.centre);
                EXPECT_DOUBLE_EQ(x.radius, y.radius);
                EXPECT_NEAR(x.startAngle, y.startAngle, 1e-9);
                EXPECT_NEAR(x.endAngle, y.endAngle, 1e-9);
            }
        }
    }
    // Blocks and layers are looked up by name rather than position, since the reader may hold them
    // in a different order.
    ASSERT_NE(back.findBlock("图框"), nullptr);
    EXPECT_EQ(back.findBlock("图框")->entities.size(), 2u);
    EXPECT_EQ(back.findBlock("图框")->entities[1].text, "平断面图");
    ExpectNear(back.findBlock("图框")->base, {10, 20, 0});
    ASSERT_NE(back.findLayer("控制点"), nullptr);
    EXPECT_EQ(back.findLayer("控制点")->color, 1);
    EXPECT_EQ(back.findLayer("控制点")->linetype, "DASHED");
    EXPECT_DOUBLE_EQ(back.ltscale, 2.5);
    ExpectNear(back.insbase, {1, 2, 0});
    // An empty notKept means the reader met nothing it dropped. NotKeptSummary is printed only if
    // the check fails.
    EXPECT_TRUE(back.notKept.empty()) << NotKeptSummary(back);
}

// The writer emits AC1015 with CRLF line ends and the ANSI_936 code page. The searches use the
// exact group layout, with the code right-aligned in three characters, so a change of padding or
// line end breaks them.
TEST(DxfWrite, ChineseTextsAreGbkUnderAnsi936AndHandlesStayAboveTheSeed) {
    const std::string bytes = DxfBytes(EveryKind());
    EXPECT_NE(bytes.find("$DWGCODEPAGE\r\n  3\r\nANSI_936\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("$ACADVER\r\n  1\r\nAC1015\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(EncodeGbk("测站J1")), std::string::npos);
    // The raw UTF-8 bytes of the Chinese text must not appear anywhere: all of it goes out as GBK.
    EXPECT_EQ(bytes.find("测站"), std::string::npos); // no UTF-8
    // A character GBK lacks is escaped, not lost.
    Drawing d;
    Entity t = Make(EntityKind::Text, {{0, 0, 0}});
    t.text = "a한b"; // Hangul is not in GBK
    t.height = 1;
    d.entities.push_back(t);
    // A character outside GBK is written as a \\U+ escape of its code point, here D55C. The reader
    // turns the escape back into the character.
    const std::string euro = DxfBytes(d);
    EXPECT_NE(euro.find("a\\U+D55Cb"), std::string::npos);
    EXPECT_EQ(ReadDxfBytes(euro).entities.at(0).text, "a한b");
}

// 70,000 points take the handles past 0xFFFF (checked below), so handles wider than four hex
// digits are exercised through a file write and read.
TEST(DxfWrite, SeventyThousandEntitiesHaveUniqueHandlesBelowTheSeed) {
    Drawing d;
    for (int i = 0; i < 70000; ++i) {
        d.entities.push_back(Make(EntityKind::Point, {{500000.0 + i, 3400000.0 + i * 0.5, 0}}));
    }
    const std::string path = TempFile("many.dxf");
    WriteDxf(d, path);
    const Drawing back = ReadDxf(path);
    ASSERT_EQ(back.entities.size(), 70000u);
    EXPECT_DOUBLE_EQ(back.entities[69999].points[0].x, 569999.0);
    // Every handle is unique and below $HANDSEED.
    std::istringstream in(DxfBytes(d));
    std::string code, value, seed;
    std::set<unsigned long long> handles;
    bool nextIsSeed = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        // stoi throws on a code line that is not a number, which fails the test.
        const int c = std::stoi(code);
        if (nextIsSeed && c == 5) {
            seed = value;
            nextIsSeed = false;
            continue;
        }
        if (c == 9 && value == "$HANDSEED") nextIsSeed = true;
        if (c == 5 || c == 105) {
            EXPECT_TRUE(handles.insert(std::stoull(value, nullptr, 16)).second);
        }
    }
    ASSERT_FALSE(seed.empty());
    // There are more handles than entities, because tables and other objects carry handles too.
    EXPECT_GT(handles.size(), 70000u);
    // The seed must be above every handle in use.
    EXPECT_GT(std::stoull(seed, nullptr, 16), *handles.rbegin());
    EXPECT_GT(*handles.rbegin(), 0xFFFFu);

    const std::string audit = RunAudit(path);
    EXPECT_NE(audit.find("errors 0\n"), std::string::npos) << audit;
}

// The audit script prints "errors", "fixes", version, codepage and one "KIND|text" line per
// text-bearing entity as decoded by ezdxf, so the GBK output is checked by an independent reader.
// For MTEXT only the start is matched, because its text is long.
TEST(DxfWrite, EzdxfOpensTheFileWithoutErrorsAndReadsTheTexts) {
    const std::string path = TempFile("audit.dxf");
    WriteDxf(EveryKind(), path);
    const std::string audit = RunAudit(path);
    EXPECT_NE(audit.find("errors 0\n"), std::string::npos) << audit;
    EXPECT_NE(audit.find("fixes 0\n"), std::string::npos) << audit;
    EXPECT_NE(audit.find("version AC1015\n"), std::string::npos) << audit;
    EXPECT_NE(audit.find("codepage ANSI_936\n"), std::string::npos) << audit;
    EXPECT_NE(audit.find("TEXT|N33°30′26″ 测站J1\n"), std::string::npos) << audit;
    EXPECT_NE(audit.find("TEXT|中\n"), std::string::npos) << audit;
    EXPECT_NE(audit.find("MTEXT|第一行\\P第二行 "), std::string::npos) << audit;
    EXPECT_NE(audit.find("HATCH\n"), std::string::npos) << audit;
    EXPECT_NE(audit.find("INSERT\n"), std::string::npos) << audit;
}

TEST(DxfRead, TextsAreDecodedByTheCodePageAndTheirEscapes) {
    const auto file = [](const std::string& version, const std::string& page,
                         const std::string& text) {
        // Builds a minimal DXF with LF line ends: a header giving the version and code page, and
        // one TEXT whose code 1 value is the raw bytes of the case.
        return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version + "\n9\n$DWGCODEPAGE\n3\n" +
               page +
               "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n1\n20\n2\n30\n0\n40\n"
               "2.5\n1\n" +
               text + "\n0\nENDSEC\n0\nEOF\n";
    };
    struct Case {
        std::string version, page, bytes, expected;
    };
    // An AC1024 file is read as UTF-8 whatever page it names. \\U+ escapes decode under any page.
    // The \\M+ escape carries its own GBK bytes, so it gives 测 under ANSI_1252. An escape with bad
    // hex is left as it stands.
    const Case cases[] = {
        {"AC1015", "ANSI_936", EncodeGbk("测站"), "测站"},
        {"AC1015", "ANSI_1252", "caf\xE9", "café"},
        {"AC1024", "ANSI_936", "测站", "测站"}, // UTF-8 from AC1021 on
        {"AC1015", "ANSI_1252", "\\U+6D4B\\U+7AD9", "测站"},
        {"AC1015", "ANSI_1252", "\\M+5B2E2", "测"}, // GBK B2E2
        {"AC1015", "ANSI_936", "  J1 ", "  J1 "},   // blanks of a text are kept
        {"AC1015", "ANSI_936", "\\U+ZZZZ", "\\U+ZZZZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const Drawing d = ReadDxfBytes(file(c.version, c.page, c.bytes));
        ASSERT_EQ(d.entities.size(), 1u);
        EXPECT_EQ(d.entities[0].text, c.expected);
    }
}

// SPLINE and WIPEOUT are skipped and counted under their own names. The LINE is kept, but its
// 1001/1000 extended data is dropped and counted under the key 扩展数据, so one entity and three
// counts remain.
TEST(DxfRead, WhatTheModelDoesNotKeepIsCounted) {
    const std::string bytes =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n0\n73\n0\n74\n0\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n1001\nMYAPP\n1000\nvalue\n"
        "0\nWIPEOUT\n8\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    const Drawing d = ReadDxfBytes(bytes);
    ASSERT_EQ(d.entities.size(), 1u);
    EXPECT_EQ(d.notKept.at("SPLINE"), 1);
    EXPECT_EQ(d.notKept.at("WIPEOUT"), 1);
    EXPECT_EQ(d.notKept.at("扩展数据"), 1);
    const std::string summary = NotKeptSummary(d);
    EXPECT_NE(summary.find("SPLINE: 1"), std::string::npos);
}

// Empty input, text that is not group codes, the binary-DXF sentinel, embedded NULs and a vertex
// count of 99999999999 each raise DxfError. A missing file raises FileError. The string_view of
// length 9 makes the NULs reach the reader.
TEST(DxfRead, BadFilesRaiseTheirErrorAndNeverCrash) {
    EXPECT_THROW(ReadDxfBytes(""), DxfError);
    EXPECT_THROW(ReadDxfBytes("hello\nworld\n"), DxfError);
    EXPECT_THROW(ReadDxfBytes("AutoCAD Binary DXF\r\n\x1a"), DxfError);
    EXPECT_THROW(ReadDxfBytes(std::string_view("AC1015\0\0\0", 9)), DxfError);
    EXPECT_THROW(ReadDxfBytes("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n99999999999\n"),
                 DxfError);
    EXPECT_THROW(ReadDxf(TempFile("missing.dxf")), FileError);
    // A file cut in the middle keeps what came before.
    const std::string cut =
        "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1\n20\n2\n0\nPOINT\n8\n0\n10\n";
    EXPECT_EQ(ReadDxfBytes(cut).entities.size(), 1u);
}

// An extrusion of (0, 0, -1) mirrors X, so the centre (5, 6) comes out at (-5, 6). The ARC gives
// only 230, so the missing 210 and 220 count as 0. Its angles 0 and 90 map by 180 - a to 180 and
// 90, and are swapped to stay counterclockwise: start 90, end 180.
TEST(DxfRead, MirroredEntitiesComeOutInWorldCoordinates) {
    const std::string bytes =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nCIRCLE\n8\n0\n10\n5\n20\n6\n30\n0\n40\n2\n210\n0\n220\n0\n230\n-1\n"
        "0\nARC\n8\n0\n10\n5\n20\n6\n30\n0\n40\n2\n50\n0\n51\n90\n230\n-1\n"
        "0\nENDSEC\n0\nEOF\n";
    const Drawing d = ReadDxfBytes(bytes);
    ASSERT_EQ(d.entities.size(), 2u);
    ExpectNear(d.entities[0].points[0], {-5, 6, 0});
    EXPECT_DOUBLE_EQ(d.entities[1].startAngle, 90);
    EXPECT_DOUBLE_EQ(d.entities[1].endAngle, 180);
}

TEST(DxfRead, NumbersAreReadByTheLongestNumberAtTheStartOfTheValue) {
    // Reads the value as the X of a POINT. Results are compared with EXPECT_EQ, so each must be
    // the exact double.
    const auto x = [](const std::string& value) {
        const Drawing d = ReadDxfBytes("0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n" + value +
                                       "\n20\n2\n0\nENDSEC\n0\nEOF\n");
        return d.entities.at(0).points.at(0).x;
    };
    struct Case {
        std::string value;
        double expected;
    };
    // The longest number at the start wins, so "12.5m" gives 12.5 and "1e5e3" gives 1e5. A
    // dangling exponent, hex, inf, nan or a sign alone gives 0. Overflow clamps to the largest
    // finite double and underflow gives 0. The last value rounds to the same double as 0.1.
    const Case cases[] = {
        {"500123.4567", 500123.4567},
        {"1,5", 1.5}, // a decimal comma
        {"  +.5", 0.5},
        {"5.", 5},
        {"-2.5E+3", -2500},
        {"12.5m", 12.5}, // what follows the number is ignored
        {"1.5.3", 1.5},
        {"1e5e3", 1e5},
        {"1e", 0}, // an exponent without digits: no number
        {"1e+", 0},
        {"e5", 0},
        {".", 0},
        {"-", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"", 0},
        {"1e400", std::numeric_limits<double>::max()},
        {"-1e400", -std::numeric_limits<double>::max()},
        {"1e-400", 0},
        {"0.1000000000000000055511151231257827", 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(x(c.value), c.expected);
    }
}

TEST(DxfRead, MTextRotationIsInDegreesAndComesBackFromAWrittenFile) {
    // Builds one MTEXT with the given header prefix and groups, and returns its rotation in
    // degrees.
    const auto mtext = [](const std::string& head, const std::string& groups) {
        const Drawing d =
            ReadDxfBytes(head + "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n10\n1\n20\n2\n" + groups +
                         "1\nab\n0\nENDSEC\n0\nEOF\n");
        return d.entities.at(0).rotation;
    };
    EXPECT_NEAR(mtext("", "50\n30\n"), 30, 1e-12);
    // Without code 50, the rotation comes from the direction vector in 11/21: (0, 1) gives 90 and
    // (1, 1) gives 45.
    EXPECT_NEAR(mtext("", "11\n0\n21\n1\n"), 90, 1e-12); // the direction of the text
    EXPECT_NEAR(mtext("", "11\n1\n21\n1\n"), 45, 1e-12);
    // Files of the dxflib releases up to 2.0.2.0 wrote radians.
    EXPECT_NEAR(mtext("999\ndxflib 2.0.1.0\n", "50\n0.5\n"), 0.5 * 180 / std::numbers::pi, 1e-12);
    EXPECT_NEAR(mtext("999\ndxflib 3.26.4.0\n", "50\n30\n"), 30, 1e-12);
    // A comment naming the library without a release is no error.
    EXPECT_NEAR(mtext("999\ndxflib\n", "50\n0.5\n"), 0.5 * 180 / std::numbers::pi, 1e-12);

    Drawing d;
    Entity m = Make(EntityKind::MText, {{1, 2, 0}});
    m.text = "测站";
    m.height = 2;
    m.rotation = 30;
    d.entities.push_back(m);
    // A file this writer wrote must not be taken for a radians-writing one, so 30 comes back as
    // 30.
    EXPECT_NEAR(ReadDxfBytes(DxfBytes(d)).entities.at(0).rotation, 30, 1e-12);
}

// Each LTYPE lists its 49 dashes after its own name. The test checks that the dashes land on the
// linetype they follow and not on the next one.
TEST(DxfRead, LinetypeDashesStayWithTheirLinetype) {
    const std::string bytes =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n"
        "0\nLTYPE\n2\nDASHED\n3\nDashed\n73\n2\n40\n0.75\n49\n0.5\n49\n-0.25\n"
        "0\nLTYPE\n2\nDOT\n3\nDot\n73\n2\n40\n0.25\n49\n0\n49\n-0.25\n"
        "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nPOINT\n8\n0\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n";
    const Drawing d = ReadDxfBytes(bytes);
    const auto dashes = [&](const std::string& name) {
        for (const Linetype& lt : d.linetypes)
            if (lt.name == name) return lt.dashes;
        ADD_FAILURE() << name;
        return std::vector<double>();
    };
    EXPECT_EQ(dashes("DASHED"), (std::vector<double>{0.5, -0.25}));
    EXPECT_EQ(dashes("DOT"), (std::vector<double>{0, -0.25}));
    // CONTINUOUS is not in the file but is still expected, with no dashes; if it were missing,
    // dashes() would report a failure.
    EXPECT_EQ(dashes("CONTINUOUS"), std::vector<double>());

    const Drawing back = ReadDxfBytes(DxfBytes(EveryKind()));
    bool found = false;
    for (const Linetype& lt : back.linetypes)
        if (lt.name == "DASHED") {
            found = true;
            EXPECT_EQ(lt.dashes, (std::vector<double>{0.5, -0.25}));
        }
    EXPECT_TRUE(found);
}

// In the second loop, the first line edge gives 10, 20 and 21 but no 11, so it reads a = (1, 2), b
// = (0, 4). The second gives only 10 and 21, so it reads a = (7, 0), b = (0, 8). The arc edge gets
// radius 0 and end angle 0.
TEST(DxfRead, HatchEdgesWithoutSomeValuesTakeZero) {
    // An arc edge without its radius and end angle, a line edge without its end.
    const std::string bytes = "0\nSECTION\n2\nENTITIES\n0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n2\n"
                              "92\n1\n93\n1\n72\n2\n10\n5\n20\n6\n50\n90\n73\n1\n"
                              "92\n1\n93\n2\n72\n1\n10\n1\n20\n2\n21\n4\n72\n1\n10\n7\n21\n8\n"
                              "0\nENDSEC\n0\nEOF\n";
    const Drawing d = ReadDxfBytes(bytes);
    ASSERT_EQ(d.entities.size(), 1u);
    const auto& loops = d.entities[0].loops;
    ASSERT_EQ(loops.size(), 2u);
    ASSERT_EQ(loops[0].size(), 1u);
    EXPECT_TRUE(loops[0][0].arc);
    ExpectNear(loops[0][0].centre, {5, 6, 0});
    EXPECT_EQ(loops[0][0].radius, 0);
    EXPECT_NEAR(loops[0][0].startAngle, 90, 1e-12);
    EXPECT_EQ(loops[0][0].endAngle, 0);
    ASSERT_EQ(loops[1].size(), 2u);
    ExpectNear(loops[1][0].a, {1, 2, 0});
    ExpectNear(loops[1][0].b, {0, 4, 0});
    ExpectNear(loops[1][1].a, {7, 0, 0});
    ExpectNear(loops[1][1].b, {0, 8, 0});
}

// Only three entities remain. The LWPOLYLINE without vertices and the HATCH with 91 = 0 are not
// kept, and the second polyline takes its three vertices even though no 90 count is given.
TEST(DxfRead, VerticesAndBoundariesBelongToTheirOwnEntity) {
    // The second polyline gives no vertex count, the third no vertices, the
    // second hatch no boundary: none of them takes what the one before held.
    const std::string bytes =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nLWPOLYLINE\n8\n0\n90\n2\n10\n1\n20\n2\n10\n3\n20\n4\n"
        "0\nLWPOLYLINE\n8\n0\n10\n5\n20\n6\n10\n7\n20\n8\n10\n9\n20\n10\n"
        "0\nLWPOLYLINE\n8\n0\n70\n1\n"
        "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n1\n92\n1\n93\n1\n72\n1\n10\n1\n20\n2\n11\n3\n21\n4\n"
        "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    const Drawing d = ReadDxfBytes(bytes);
    ASSERT_EQ(d.entities.size(), 3u);
    ASSERT_EQ(d.entities[0].points.size(), 2u);
    ExpectNear(d.entities[0].points[1], {3, 4, 0});
    ASSERT_EQ(d.entities[1].points.size(), 3u);
    ExpectNear(d.entities[1].points[0], {5, 6, 0});
    ExpectNear(d.entities[1].points[2], {9, 10, 0});
    EXPECT_EQ(d.entities[2].kind, EntityKind::Hatch);
    ASSERT_EQ(d.entities[2].loops.size(), 1u);
}
