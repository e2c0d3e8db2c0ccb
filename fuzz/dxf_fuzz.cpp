// libFuzzer target of the DXF reader: any bytes are read to the end, with an
// error or a drawing, never a crash, a hang or a leak. A drawing read is
// saved, reopened and compared with what was read, field by field of all the
// model keeps (numbers to a relative 1e-9): a save loses nothing it kept.
#include "cad/dxf.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "asan_options.h"

namespace {

// Compare walks two drawings field by field in a fixed order and keeps only the first difference:
// once `equal` turns false, later checks record nothing, and `where` holds that field's name and
// both values.
class Compare {
public:
    bool equal = true;
    std::string where;

    void number(double a, double b, const char* what) {
        // This is a relative tolerance. For example, 1000 and 1000.0000005 differ by 5e-7, which
        // is within 1e-9 × 1000.0000005 ≈ 1e-6, so they pass. Two zeros pass because 0 <= 0, but 0
        // against 1e-300 fails.
        if (std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b))) return;
        fail(what, std::to_string(a) + " / " + std::to_string(b));
    }
    void integer(long long a, long long b, const char* what) {
        if (a != b) fail(what, std::to_string(a) + " / " + std::to_string(b));
    }
    void text(const std::string& read, const std::string& back, const char* what) {
        if (read != back) fail(what, "\"" + read + "\" / \"" + back + "\"");
    }
    void point(const CadPoint& a, const CadPoint& b, const char* what) {
        number(a.x, b.x, what);
        number(a.y, b.y, what);
        number(a.z, b.z, what);
    }

    // Two lists of the same length, item by item.
    template <typename T, typename Item>
    void each(const std::vector<T>& a, const std::vector<T>& b, const char* what, Item&& item) {
        // A length mismatch fails here first. Because the loop below also stops as soon as `equal`
        // is false, b[i] is never read past b's end.
        integer(static_cast<long long>(a.size()), static_cast<long long>(b.size()), what);
        for (std::size_t i = 0; equal && i < a.size(); ++i)
            item(a[i], b[i]);
    }

    void entity(const Entity& a, const Entity& b) {
        // The kind is compared first and the method returns on a mismatch, so entities of
        // different kinds are reported as "kind" and not as the first field that happens to
        // differ.
        integer(static_cast<int>(a.kind), static_cast<int>(b.kind), "kind");
        if (!equal) return;
        text(a.layer, b.layer, "layer");
        text(a.linetype, b.linetype, "linetype");
        integer(a.color, b.color, "color");
        each(a.points, b.points, "points",
             [&](const CadPoint& x, const CadPoint& y) { point(x, y, "point"); });
        each(a.bulges, b.bulges, "bulges", [&](double x, double y) { number(x, y, "bulge"); });
        integer(a.closed, b.closed, "closed");
        number(a.radius, b.radius, "radius");
        number(a.startAngle, b.startAngle, "startAngle");
        number(a.endAngle, b.endAngle, "endAngle");
        text(a.text, b.text, "text");
        number(a.height, b.height, "height");
        number(a.rotation, b.rotation, "rotation");
        number(a.widthFactor, b.widthFactor, "widthFactor");
        text(a.style, b.style, "style");
        integer(a.hAlign, b.hAlign, "hAlign");
        integer(a.vAlign, b.vAlign, "vAlign");
        text(a.tag, b.tag, "tag");
        text(a.prompt, b.prompt, "prompt");
        integer(a.attributeFlags, b.attributeFlags, "attributeFlags");
        text(a.block, b.block, "block");
        number(a.scaleX, b.scaleX, "scaleX");
        number(a.scaleY, b.scaleY, "scaleY");
        number(a.scaleZ, b.scaleZ, "scaleZ");
        each(a.loops, b.loops, "loops", [&](const HatchLoop& p, const HatchLoop& q) {
            each(p, q, "edges", [&](const HatchEdge& x, const HatchEdge& y) {
                integer(x.arc, y.arc, "edge arc");
                point(x.a, y.a, "edge a");
                point(x.b, y.b, "edge b");
                point(x.centre, y.centre, "edge centre");
                number(x.radius, y.radius, "edge radius");
                number(x.startAngle, y.startAngle, "edge startAngle");
                number(x.endAngle, y.endAngle, "edge endAngle");
                integer(x.ccw, y.ccw, "edge ccw");
            });
        });
        // Attributes are entities themselves, so this recursion compares them with every entity
        // field and adds their own position to `where`.
        list(a.attributes, b.attributes, "attributes");
    }

    // `i` counts the items of this list. Only the item that turned `equal` false appends its
    // position, because `each` stops right after it. Nested lists append from the inside out,
    // giving for example "color: 1 / 2 in attributes #2 in entities #5".
    void list(const std::vector<Entity>& a, const std::vector<Entity>& b, const char* what) {
        std::size_t i = 0;
        each(a, b, what, [&](const Entity& x, const Entity& y) {
            entity(x, y);
            if (!equal) where += std::string(" in ") + what + " #" + std::to_string(i);
            ++i;
        });
    }

    // Top-level entities come first, then blocks, layers, linetypes, styles and the header values.
    // The first of these to differ is the one reported.
    void drawing(const Drawing& a, const Drawing& b) {
        list(a.entities, b.entities, "entities");
        each(a.blocks, b.blocks, "blocks", [&](const Block& x, const Block& y) {
            text(x.name, y.name, "block name");
            point(x.base, y.base, "block base");
            list(x.entities, y.entities, "block entities");
        });
        each(a.layers, b.layers, "layers", [&](const Layer& x, const Layer& y) {
            text(x.name, y.name, "layer name");
            integer(x.color, y.color, "layer color");
            text(x.linetype, y.linetype, "layer linetype");
            integer(x.off, y.off, "layer off");
            integer(x.frozen, y.frozen, "layer frozen");
            integer(x.locked, y.locked, "layer locked");
        });
        each(a.linetypes, b.linetypes, "linetypes", [&](const Linetype& x, const Linetype& y) {
            text(x.name, y.name, "linetype name");
            text(x.description, y.description, "linetype description");
            each(x.dashes, y.dashes, "dashes", [&](double p, double q) { number(p, q, "dash"); });
        });
        each(a.styles, b.styles, "styles", [&](const TextStyle& x, const TextStyle& y) {
            text(x.name, y.name, "style name");
            number(x.height, y.height, "style height");
            number(x.widthFactor, y.widthFactor, "style widthFactor");
            number(x.oblique, y.oblique, "style oblique");
            text(x.font, y.font, "style font");
            text(x.bigFont, y.bigFont, "style bigFont");
        });
        number(a.ltscale, b.ltscale, "ltscale");
        point(a.insbase, b.insbase, "insbase");
    }

private:
    // Only the first failure is written. Later calls would otherwise overwrite `where` with a
    // difference that follows from the first one.
    void fail(const char* what, const std::string& values) {
        if (!equal) return;
        equal = false;
        where = std::string(what) + ": " + values;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Drawing d;
    try {
        // Any AppError from reading arbitrary bytes counts as a correct outcome, so the run ends
        // without checks.
        d = ReadDxfBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const AppError&) {
        return 0;
    }
    (void)d.extents();
    std::string saved;
    try {
        // A save may refuse a drawing it was able to read. That refusal ends the run, and no round
        // trip is checked.
        saved = DxfBytes(d);
    } catch (const DxfError&) {
        return 0; // a text too long to save: the save says so and writes nothing
    }
    // This read has no try block, so if the reader rejects bytes the writer produced, the
    // exception escapes and ends the process, and libFuzzer keeps the input.
    const Drawing back = ReadDxfBytes(saved);
    Compare compare;
    compare.drawing(d, back);
    // The difference is printed before the check aborts, so the kept crash report names the field
    // and both values.
    if (!compare.equal) std::fprintf(stderr, "saved and reopened: %s\n", compare.where.c_str());
    FUZZ_CHECK(compare.equal);
    // Beyond comparing fields, the reopened drawing must also leave `notKept` empty.
    FUZZ_CHECK(back.notKept.empty());
    return 0;
}
