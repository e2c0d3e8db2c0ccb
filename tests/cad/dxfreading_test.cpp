// Drawings of the kinds other CAD programs write (made with ezdxf, in the
// release where each kind occurs), read as ezdxf reads them, saved and read
// back the same.
#include "cad/dxf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs a shell command with stderr merged into stdout and returns all it printed. The result is
// empty if popen fails.
std::string Shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The fixture script takes "make DIR" to write the fixture files and "read PATH" to print ezdxf's
// reading as key lines.
const std::string kScript = "/usr/bin/python3 " KARBONEL_TEST_SOURCE "/cad/ezdxf_fixtures.py";

// What a reading gives: numbers ("e0.insert 1 2 0") or texts ("e0.text= J1") by key.
struct Reading {
    std::map<std::string, std::vector<double>> numbers;
    std::map<std::string, std::string> texts;
};

// Each line is split at its first blank. If the key ends in '=', the rest of the line, blanks
// included, becomes a text: "e0.text= J1" gives texts["e0.text"] = "J1". Otherwise the rest is
// read as doubles up to the first non-number: "e0.insert 1 2 0" gives {1, 2, 0}. Lines without a
// blank are skipped.
Reading EzdxfReads(const std::string& path) {
    Reading r;
    std::istringstream in(Shell(kScript + " read '" + path + "'"));
    for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        if (blank > 0 && line[blank - 1] == '=') {
            r.texts[line.substr(0, blank - 1)] = line.substr(blank + 1);
            continue;
        }
        std::istringstream values(line.substr(blank + 1));
        std::vector<double>& v = r.numbers[line.substr(0, blank)];
        for (double x; values >> x;)
            v.push_back(x);
    }
    return r;
}

// The type names the reader's kinds are compared under against ezdxf's "eN.type". "?" is returned
// for a kind the switch does not list.
const char* DxfName(EntityKind kind) {
    switch (kind) {
    case EntityKind::Point:
        return "POINT";
    case EntityKind::Line:
        return "LINE";
    case EntityKind::LwPolyline:
        return "LWPOLYLINE";
    case EntityKind::Polyline:
        return "POLYLINE";
    case EntityKind::Circle:
        return "CIRCLE";
    case EntityKind::Arc:
        return "ARC";
    case EntityKind::Text:
        return "TEXT";
    case EntityKind::MText:
        return "MTEXT";
    case EntityKind::Insert:
        return "INSERT";
    case EntityKind::Hatch:
        return "HATCH";
    case EntityKind::Attribute:
        return "ATTRIB";
    case EntityKind::AttributeDefinition:
        return "ATTDEF";
    }
    return "?";
}

// points.at(0) throws if a text-like entity has no point, which fails the calling test.
void TextFields(Reading& r, const std::string& k, const Entity& e) {
    const CadPoint& p = e.points.at(0);
    r.numbers[k + ".insert"] = {p.x, p.y, p.z};
    r.numbers[k + ".height"] = {e.height};
    r.numbers[k + ".rotation"] = {e.rotation};
    r.texts[k + ".text"] = e.text;
}

// The same keys from what the reader made of the file.
Reading OurReading(const Drawing& d) {
    // Keys are built from the entity's index, so they match ezdxf's numbering only if the reader
    // keeps file order. Only the kinds listed get fields beyond their type.
    Reading r;
    for (std::size_t i = 0; i < d.entities.size(); ++i) {
        const Entity& e = d.entities[i];
        const std::string k = "e" + std::to_string(i);
        r.texts[k + ".type"] = DxfName(e.kind);
        switch (e.kind) {
        case EntityKind::Text:
            TextFields(r, k, e);
            break;
        case EntityKind::MText:
            TextFields(r, k, e);
            r.numbers[k + ".attachment"] = {static_cast<double>(e.hAlign)};
            break;
        case EntityKind::Polyline: {
            std::vector<double>& v = r.numbers[k + ".points"];
            for (const CadPoint& p : e.points)
                v.insert(v.end(), {p.x, p.y, p.z});
            break;
        }
        case EntityKind::Hatch:
            // Line edges are compared by their 2D ends. Arc edges are turned into their start and
            // end points, which are compared next to the centre and radius.
            for (std::size_t n = 0; n < e.loops.size(); ++n)
                for (std::size_t j = 0; j < e.loops[n].size(); ++j) {
                    const HatchEdge& h = e.loops[n][j];
                    const std::string key =
                        k + ".loop" + std::to_string(n) + ".edge" + std::to_string(j);
                    if (!h.arc) {
                        r.numbers[key + ".start"] = {h.a.x, h.a.y};
                        r.numbers[key + ".end"] = {h.b.x, h.b.y};
                        continue;
                    }
                    // A clockwise edge's angles are mirrored.
                    const double sign = h.ccw ? 1 : -1;
                    const auto on = [&](double degrees) {
                        const double a = sign * degrees * std::numbers::pi / 180;
                        return std::vector<double>{h.centre.x + h.radius * std::cos(a),
                                                   h.centre.y + h.radius * std::sin(a)};
                    };
                    r.numbers[key + ".start"] = on(h.startAngle);
                    r.numbers[key + ".end"] = on(h.endAngle);
                    r.numbers[key + ".centre"] = {h.centre.x, h.centre.y};
                    r.numbers[key + ".radius"] = {h.radius};
                }
            break;
        case EntityKind::Insert:
            r.texts[k + ".name"] = e.block;
            // The insertion point is taken from points[0] without a bounds check.
            r.numbers[k + ".insert"] = {e.points[0].x, e.points[0].y, e.points[0].z};
            for (std::size_t j = 0; j < e.attributes.size(); ++j) {
                const Entity& a = e.attributes[j];
                const std::string key = k + ".attrib" + std::to_string(j);
                TextFields(r, key, a);
                r.texts[key + ".tag"] = a.tag;
                r.texts[key + ".layer"] = a.layer;
            }
            break;
        default:
            break;
        }
    }
    return r;
}

// The tolerance is relative: 1e-9 times the largest of 1, |a| and |b|. For angles, the difference
// is first reduced by remainder into [-180, 180]. For example, -135 and 225 differ by 360, which
// reduces to 0, so they count as equal.
bool Close(double a, double b, bool angle) {
    double d = std::abs(a - b);
    if (angle) d = std::abs(std::remainder(a - b, 360.0));
    return d <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// Every value ezdxf reads from the file, the reader reads the same.
void ExpectReadAsEzdxfReads(const std::string& path, const Drawing& d) {
    // The comparison runs one way only: every key ezdxf printed must exist in ours and match,
    // while extra keys of ours are ignored. "version" is skipped because OurReading makes no such
    // key. The empty-texts assertion catches a script that printed nothing.
    const Reading theirs = EzdxfReads(path);
    ASSERT_FALSE(theirs.texts.empty()) << path;
    const Reading ours = OurReading(d);
    for (const auto& [key, text] : theirs.texts) {
        if (key == "version") continue;
        const auto it = ours.texts.find(key);
        ASSERT_NE(it, ours.texts.end()) << key;
        EXPECT_EQ(it->second, text) << key;
    }
    for (const auto& [key, values] : theirs.numbers) {
        const auto it = ours.numbers.find(key);
        ASSERT_NE(it, ours.numbers.end()) << key;
        ASSERT_EQ(it->second.size(), values.size()) << key;
        // Only ".rotation" keys are compared modulo 360; hatch angles have already been turned
        // into points.
        const bool angle = key.ends_with(".rotation");
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(Close(it->second[i], values[i], angle))
                << key << "[" << i << "]: " << it->second[i] << " vs ezdxf " << values[i];
    }
}

// SetUpTestSuite runs once per suite and has the script write all fixtures into a directory named
// with the process id. The script's output is kept in made_ and shown when a fixture is missing.
// TearDownTestSuite removes the whole directory, saved copies included.
class DxfFromOtherPrograms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::filesystem::temp_directory_path() /
               ("karbonel_dxfreading_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        made_ = Shell(kScript + " make '" + dir_.string() + "'");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    static std::string File(const std::string& name) { return (dir_ / name).string(); }

    // The fixture read, compared with ezdxf's reading.
    static Drawing Read(const std::string& name) {
        // This is an EXPECT, so ReadDxf still runs on a missing file and throws FileError, which
        // fails the test.
        EXPECT_TRUE(std::filesystem::exists(File(name))) << made_;
        const Drawing d = ReadDxf(File(name));
        ExpectReadAsEzdxfReads(File(name), d);
        return d;
    }
    // Saved and read back, as a save and a reopen in the window do.
    static Drawing SavedAndReopened(const Drawing& d, const std::string& name) {
        // The "saved_" prefix keeps the fixture itself from being overwritten.
        const std::string path = File("saved_" + name);
        WriteDxf(d, path);
        return ReadDxf(path);
    }

    static inline std::filesystem::path dir_;
    static inline std::string made_;
};

double LoopArea(const HatchLoop& loop) {
    // The shoelace area of the boundary, arcs in fine steps.
    std::vector<CadPoint> ring;
    // A line edge adds only its start point, so the edges must be chained, each ending where the
    // next begins. An arc edge adds 1000 points from its start over ArcSweep; its end point is
    // supplied by the next edge's start.
    for (const HatchEdge& h : loop) {
        if (!h.arc) {
            ring.push_back(h.a);
            continue;
        }
        const double sign = h.ccw ? 1 : -1;
        const double sweep = ArcSweep(h.startAngle, h.endAngle);
        for (int i = 0; i < 1000; ++i) {
            const double a = sign * (h.startAngle + sweep * i / 1000) * std::numbers::pi / 180;
            ring.push_back(
                {h.centre.x + h.radius * std::cos(a), h.centre.y + h.radius * std::sin(a), 0});
        }
    }
    double area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const CadPoint& p = ring[i];
        const CadPoint& q = ring[(i + 1) % ring.size()];
        area += p.x * q.y - q.x * p.y;
    }
    // The absolute value makes the area independent of the loop's direction.
    return std::abs(area) / 2;
}

} // namespace

TEST_F(DxfFromOtherPrograms, AnAutoCad2018MTextKeepsItsOwnPlaceNotThatOfItsEmbeddedObject) {
    // The reader must keep the MTEXT's own insertion point, height 50 and attachment 1, and count
    // its two-column layout once under MTEXT(分栏).
    const Drawing d = Read("mtext2018.dxf");
    ASSERT_EQ(d.entities.size(), 2u);
    EXPECT_EQ(d.entities[0].points[0], (CadPoint{720.07, 2296.11, 0}));
    EXPECT_EQ(d.entities[0].height, 50);
    EXPECT_EQ(d.entities[0].rotation, 0);
    EXPECT_EQ(d.entities[0].hAlign, 1);
    // One column is no column layout; two are, and a save would lose them.
    EXPECT_EQ(d.notKept, (std::map<std::string, long long>{{"MTEXT(分栏)", 1}}));
}

TEST_F(DxfFromOtherPrograms, AnMTextDirectionKeepsItsQuadrant) {
    const Drawing d = Read("mtextdirections.dxf");
    ASSERT_EQ(d.entities.size(), 5u);
    // The rotations keep the quadrant of the direction vector. A direction pointing down and left
    // gives -135, which a plain arctangent of y/x would turn into 45.
    const double expected[] = {180, -135, 135, -60, 30};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(d.entities[i].rotation, expected[i], 1e-9) << i;
}

TEST_F(DxfFromOtherPrograms, ABulgedHatchBoundaryKeepsItsArcs) {
    const Drawing d = Read("bulgedhatch.dxf");
    ASSERT_EQ(d.entities.size(), 2u);
    EXPECT_TRUE(d.notKept.empty()) << NotKeptSummary(d);
    // The half disc of radius 5 and the slot: a 10 x 4 rectangle less a
    // clockwise bulge of 0.5 over its 4-unit end (radius 2.5, the segment
    // 2.5² (θ - sin θ) / 2 with θ = 4 atan 0.5).
    const double theta = 4 * std::atan(0.5);
    EXPECT_NEAR(LoopArea(d.entities[0].loops.at(0)), 25 * std::numbers::pi / 2, 1e-3);
    EXPECT_NEAR(LoopArea(d.entities[1].loops.at(0)), 40 - 6.25 * (theta - std::sin(theta)) / 2,
                1e-3);
    const Drawing back = SavedAndReopened(d, "bulgedhatch.dxf");
    // Loops are compared exactly after the save, so the writer must not round edge values.
    EXPECT_EQ(back.entities[0].loops, d.entities[0].loops);
    EXPECT_EQ(back.entities[1].loops, d.entities[1].loops);
}

TEST_F(DxfFromOtherPrograms, SpecialCodesShowAsTheirCharactersAndAreSavedAsTyped) {
    const Drawing d = Read("specialcodes.dxf");
    ASSERT_EQ(d.entities.size(), 3u);
    // ShownText renders the %% codes, but the entity's text keeps them as typed, and a save writes
    // them back unchanged.
    EXPECT_EQ(ShownText(d.entities[0]), "30°15'20\"");
    EXPECT_EQ(ShownText(d.entities[1]), "⌀12 ±0.05 100%");
    EXPECT_EQ(ShownText(d.entities[2]), "管径\t⌀300\n高程±0.1");
    const Drawing back = SavedAndReopened(d, "specialcodes.dxf");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(back.entities[i].text, d.entities[i].text);

    struct Case {
        std::string text, shown;
    };
    // %%D, %%C and %%P show as °, ⌀ and ±. %%u toggles are dropped. %%065 is a three-digit
    // character code, 65 giving A. A lone or unknown %% stays as it is. A caret followed by a
    // blank loses the blank, and a lone caret stays.
    const Case cases[] = {
        {"%%D%%C%%P", "°⌀±"}, {"%%u下划线%%u", "下划线"},
        {"%%065B", "AB"},     {"5%", "5%"},
        {"%%", "%%"},         {"%%x", "%%x"},
        {"a^ b", "a^b"},      {"^", "^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextPlain(c.text), c.shown);
    }
}

TEST_F(DxfFromOtherPrograms, ATwoDimensionalPolylineOfR12KeepsItsElevation) {
    const Drawing d = Read("polyline12.dxf");
    ASSERT_EQ(d.entities.size(), 2u);
    // The R12 2D polyline's elevation of 125 is put into every point's z. After the save, the file
    // is checked against ezdxf again.
    for (const CadPoint& p : d.entities[0].points)
        EXPECT_EQ(p.z, 125);
    const Drawing back = SavedAndReopened(d, "polyline12.dxf");
    EXPECT_EQ(back.entities[0].points, d.entities[0].points);
    EXPECT_EQ(back.entities[1].points, d.entities[1].points);
    ExpectReadAsEzdxfReads(File("saved_polyline12.dxf"), back);
}

TEST_F(DxfFromOtherPrograms, ABlockInsertingItselfReadsExtendsAndSavesOnce) {
    // The block that inserts itself must still read, give finite extents with minX 100, and save
    // its 11 entities once.
    const Drawing d = Read("selfinsert.dxf");
    ASSERT_NE(d.findBlock("LOOP"), nullptr);
    EXPECT_EQ(d.findBlock("LOOP")->entities.size(), 11u);
    const Extents ext = d.extents();
    EXPECT_FALSE(ext.empty);
    EXPECT_EQ(ext.minX, 100);
    const Drawing back = SavedAndReopened(d, "selfinsert.dxf");
    EXPECT_EQ(back.findBlock("LOOP")->entities, d.findBlock("LOOP")->entities);
}

TEST_F(DxfFromOtherPrograms, ABlockNameGivenTwiceKeepsTheFirstBlock) {
    std::string blocks = "0\nSECTION\n2\nBLOCKS\n";
    // Three blocks named B0, B1 and B0 are written with base X 0, 1 and 2. Only two are kept, and
    // B0 keeps the base of its first definition.
    for (int i = 0; i < 3; ++i)
        blocks += "0\nBLOCK\n2\nB" + std::to_string(i % 2) + "\n10\n" + std::to_string(i) +
                  "\n20\n0\n0\nPOINT\n8\n0\n10\n0\n20\n0\n0\nENDBLK\n";
    const Drawing d = ReadDxfBytes(blocks + "0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(d.blocks.size(), 2u);
    EXPECT_EQ(d.findBlock("B0")->base.x, 0);
    EXPECT_EQ(d.findBlock("B1")->base.x, 1);
}

TEST_F(DxfFromOtherPrograms, AByteOrderMarkIsReadOver) {
    const Drawing d = Read("bom.dxf");
    std::ifstream in(File("bom.dxf"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    // Reading without the first three bytes must give the same entities as reading the file that
    // starts with the byte order mark.
    const Drawing without = ReadDxfBytes(std::string_view(bytes).substr(3));
    EXPECT_EQ(d.entities, without.entities);
    ASSERT_EQ(d.entities.size(), 2u);
    EXPECT_EQ(d.entities[0].text, "标记");
}

TEST_F(DxfFromOtherPrograms, RotationsComeBackExactlyFromASave) {
    const Drawing d = Read("rotations.dxf");
    ASSERT_EQ(d.entities.size(), 2u);
    EXPECT_EQ(d.entities[0].rotation, 30);
    // 72.59 is compared exactly, so reading, writing and rereading must give the same double bit
    // for bit.
    EXPECT_EQ(d.entities[1].rotation, 72.59);
    const Drawing back = SavedAndReopened(d, "rotations.dxf");
    EXPECT_EQ(back.entities[0].rotation, d.entities[0].rotation);
    EXPECT_EQ(back.entities[1].rotation, d.entities[1].rotation);
}

TEST_F(DxfFromOtherPrograms, PointBlocksKeepTheirAttributesSnapToThemAndSaveThem) {
    const Drawing d = Read("attributes.dxf");
    EXPECT_TRUE(d.notKept.empty()) << NotKeptSummary(d);
    ASSERT_EQ(d.entities.size(), 2u);
    const Entity& j1 = d.entities[0];
    ASSERT_EQ(j1.attributes.size(), 2u);
    EXPECT_EQ(j1.attributes[1].tag, "高程");
    EXPECT_EQ(j1.attributes[1].text, "125.375");
    // The block keeps its definitions.
    const Block* block = d.findBlock("GC200");
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->entities.size(), 3u);
    EXPECT_EQ(block->entities[2].kind, EntityKind::AttributeDefinition);
    EXPECT_EQ(block->entities[2].tag, "高程");
    EXPECT_EQ(block->entities[2].prompt, "高程");
    // The insertion and each visible attribute's insertion point snap.
    std::vector<CadPoint> snaps;
    // Snap points come in order: the insertion point first, then each attribute's insertion point.
    ForEachSnapPoint(j1, [&](const CadPoint& p) { snaps.push_back(p); });
    EXPECT_EQ(snaps, (std::vector<CadPoint>{j1.points[0], j1.attributes[0].points[0],
                                            j1.attributes[1].points[0]}));
    // Saved, they read back the same, here and in ezdxf.
    const Drawing back = SavedAndReopened(d, "attributes.dxf");
    EXPECT_EQ(back.entities, d.entities);
    EXPECT_EQ(back.findBlock("GC200")->entities, block->entities);
    // The saved file is checked against the first reading d, so ezdxf must read from it what the
    // reader took from the fixture.
    ExpectReadAsEzdxfReads(File("saved_attributes.dxf"), d);
    const std::string audit =
        Shell("/usr/bin/python3 " KARBONEL_TEST_SOURCE "/cad/ezdxf_audit.py '" +
              File("saved_attributes.dxf") + "'");
    EXPECT_NE(audit.find("errors 0\n"), std::string::npos) << audit;
}

TEST(DxfRead, AnAttributeWithoutItsInsertIsCountedAsNotKept) {
    const std::string bytes = "0\nSECTION\n2\nENTITIES\n"
                              "0\nATTRIB\n8\n0\n10\n1\n20\n2\n40\n1\n1\nJ1\n2\nNAME\n70\n0\n"
                              "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n"
                              "0\nATTRIB\n8\n0\n10\n1\n20\n2\n40\n1\n1\nJ2\n2\nNAME\n70\n0\n"
                              "0\nENDSEC\n0\nEOF\n";
    const Drawing d = ReadDxfBytes(bytes);
    EXPECT_EQ(d.notKept.at("ATTRIB"), 2); // the second insert says no attributes follow
    ASSERT_EQ(d.entities.size(), 1u);
    EXPECT_TRUE(d.entities[0].attributes.empty());
}

TEST(DxfRead, TextsComeBackFromASaveAsTheyWereRead) {
    struct Case {
        std::string stored, read;
    };
    const Case cases[] = {
        {"a\tb", "a b"},                      // a control character reads as its blank
        {"\\U+D840\\U+DC00\\U+6751", "𠀀村"}, // beyond the BMP: a surrogate pair
        {"C:\\U+005CU+0041", "C:\\U+0041"},   // a backslash that looks like an escape
        {"\\U+D840x", "\xEF\xBF\xBDx"},       // a lone surrogate: the replacement character
        {"DN^I%%c300", "DN^I%%c300"},         // codes are kept as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const Drawing d = ReadDxfBytes("0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n1\n" +
                                       c.stored + "\n0\nENDSEC\n0\nEOF\n");
        ASSERT_EQ(d.entities.size(), 1u);
        EXPECT_EQ(d.entities[0].text, c.read);
        // Each text is read, saved and read again, and the second reading must equal the first.
        EXPECT_EQ(ReadDxfBytes(DxfBytes(d)).entities.at(0).text, c.read);
    }
}

TEST(DxfRead, AnAttributesLayerIsInTheLayerTableEvenInTheModelSpaceBlock) {
    // The INSERT sits in the *Model_Space block with 66 set to 1, and its ATTRIB ends at SEQEND.
    // The reader makes it a drawing entity with one attribute, and adds the attribute's layer GC
    // to the layer table even though no LAYER entry names it.
    const std::string bytes = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*Model_Space\n"
                              "0\nINSERT\n8\n0\n66\n1\n2\nB\n10\n0\n20\n0\n"
                              "0\nATTRIB\n8\nGC\n10\n1\n20\n2\n40\n1\n1\nJ1\n2\nNAME\n70\n0\n"
                              "0\nSEQEND\n8\n0\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n";
    const Drawing d = ReadDxfBytes(bytes);
    ASSERT_EQ(d.entities.size(), 1u);
    ASSERT_EQ(d.entities[0].attributes.size(), 1u);
    EXPECT_NE(d.findLayer("GC"), nullptr);
}

TEST(DxfRead, IllFormedUtf8OfALaterReleaseReadsAsReplacementCharacters) {
    const Drawing d = ReadDxfBytes("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n"
                                   "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n1\n"
                                   "a\xFA\x80\x80\x80\x80"
                                   "b\n0\nENDSEC\n0\nEOF\n");
    const std::string replacement = "\xEF\xBF\xBD";
    ASSERT_EQ(d.entities.size(), 1u);
    // The expected text has five replacement characters for the five ill-formed bytes between a
    // and b. A save and reread keeps them as they are.
    EXPECT_EQ(d.entities[0].text,
              "a" + replacement + replacement + replacement + replacement + replacement + "b");
    EXPECT_EQ(ReadDxfBytes(DxfBytes(d)).entities.at(0).text, d.entities[0].text);
}
