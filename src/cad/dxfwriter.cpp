// DXF R2000 writer: the file group by group, in the layout AutoCAD itself
// writes for R2000. Entities and table records carry their handle and their
// owner's, and $HANDSEED lies above the last handle given, so that AutoCAD
// can add to the drawing; reals are the shortest texts that read back to the
// same double.
#include "cad/dxf.h"
#include "cad/dxftext.h"
#include "core/textfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

using Handle = std::uint64_t;

// Collects DXF text in one string. Each group is a right-aligned code line followed by a value
// line, and both end in CRLF. Each method formats one kind of value for its group.
class Out {
public:
    std::string text;

    void group(int code) {
        char buf[8];
        // Eight characters hold any group code used here; the widest is 370, three digits.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
        (void)ec;
        const std::size_t width = static_cast<std::size_t>(end - buf);
        // Group codes right-aligned in three columns, as AutoCAD writes them.
        if (width < 3) text.append(3 - width, ' ');
        text.append(buf, end);
        text += "\r\n";
    }
    // The value goes out unchanged, so it must hold no line end or it would break the group
    // structure. txt() ensures this for drawing texts.
    void str(int code, std::string_view value) {
        group(code);
        text.append(value);
        text += "\r\n";
    }
    // A UTF-8 text of the drawing: GBK under ANSI_936, no longer than a
    // reader takes whole.
    void txt(int code, std::string_view utf8) {
        // The limit applies to the encoded bytes, so a text whose characters become "\U+XXXX"
        // escapes can fail even when its UTF-8 form is short.
        const std::string bytes = EncodeDxfText(utf8);
        if (bytes.size() > kDxfMaxString)
            throw DxfError("图形中有过长的文字(超过" + std::to_string(kDxfMaxString) +
                           "字节),无法保存为DXF。");
        str(code, bytes);
    }
    void integer(int code, long long value) {
        char buf[24];
        // 24 characters hold any long long, including its sign.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        (void)ec;
        str(code, std::string_view(buf, static_cast<std::size_t>(end - buf)));
    }
    void real(int code, double value) {
        // NaN and infinities have no DXF form and are written as 0.
        if (!std::isfinite(value)) value = 0;
        // -0.0 compares equal to 0, so assigning the literal 0 replaces it with positive zero.
        if (value == 0) value = 0; // no "-0.0"
        char buf[40];
        // to_chars without a precision gives the shortest text that reads back to the same double.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        (void)ec;
        std::string_view s(buf, static_cast<std::size_t>(end - buf));
        group(code);
        text.append(s);
        // A whole number comes out as, say, "100", and gets ".0" so it reads as a real ("100.0").
        // Forms such as "1e+20" already have an 'e' and are left alone.
        if (s.find_first_of(".e") == std::string_view::npos) text += ".0";
        text += "\r\n";
    }
    void hex(int code, Handle h) {
        char buf[20];
        // A 64-bit handle needs at most 16 hex digits. to_chars writes lower case, which is then
        // raised: handle 255 becomes "FF".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, h, 16);
        (void)ec;
        std::string s(buf, end);
        std::transform(s.begin(), s.end(), s.begin(), ::toupper);
        str(code, s);
    }
    // The coordinates go in code, code+10 and code+20, for example 10, 20 and 30. withZ=false is
    // for 2D points such as lightweight-polyline vertices and the limits.
    void point(int code, const CadPoint& p, bool withZ = true) {
        real(code, p.x);
        real(code + 10, p.y);
        if (withZ) real(code + 20, p.z);
    }
};

// Writes one Drawing in a single pass. Handles come from next_ in the order things are written,
// and each owner's handle is remembered so its children can name it in group 330.
class Writer {
public:
    explicit Writer(const Drawing& d) : d_(d) {}

    // The body sections are written before the header so that next_ has passed every handle by the
    // time $HANDSEED is written. The header is then placed first.
    std::string run() {
        Out body;
        // tables() must run before blocks() and entities(), because it fills modelRecord_,
        // paperRecord_ and blockRecords_.
        tables(body);
        blocks(body);
        entities(body);
        objects(body);
        Out head;
        header(head);
        head.str(0, "SECTION");
        head.str(2, "CLASSES");
        head.str(0, "ENDSEC");
        head.text += body.text;
        head.str(0, "EOF");
        return std::move(head.text);
    }

private:
    // Post-increment, so the first handle is 1. Handle 0 serves as "no owner" in group 330.
    Handle next() { return next_++; }

    void header(Out& o) {
        const Extents ext = d_.extents();
        // An empty drawing writes all its extents and limits as the origin.
        const CadPoint lo = ext.empty ? CadPoint{} : CadPoint{ext.minX, ext.minY, 0};
        const CadPoint hi = ext.empty ? CadPoint{} : CadPoint{ext.maxX, ext.maxY, 0};
        o.str(0, "SECTION");
        o.str(2, "HEADER");
        o.str(9, "$ACADVER");
        o.str(1, "AC1015");
        o.str(9, "$ACADMAINTVER");
        o.integer(70, 6);
        o.str(9, "$DWGCODEPAGE");
        o.str(3, "ANSI_936");
        o.str(9, "$INSBASE");
        o.point(10, d_.insbase);
        o.str(9, "$EXTMIN");
        o.point(10, lo);
        o.str(9, "$EXTMAX");
        o.point(10, hi);
        o.str(9, "$LIMMIN");
        o.point(10, lo, false);
        o.str(9, "$LIMMAX");
        o.point(10, hi, false);
        o.str(9, "$LTSCALE");
        o.real(40, d_.ltscale);
        o.str(9, "$TEXTSTYLE");
        o.str(7, "Standard");
        o.str(9, "$CLAYER");
        o.str(8, "0");
        o.str(9, "$HANDSEED");
        // Since the header is written last, next_ is one past the highest handle given.
        o.hex(5, next_);
        o.str(0, "ENDSEC");
    }

    // The table takes its own handle and is owned by handle 0. Its records are later owned by the
    // handle returned here. count must match the number of records that follow.
    Handle tableStart(Out& o, const char* name, std::size_t count) {
        const Handle h = next();
        o.str(0, "TABLE");
        o.str(2, name);
        o.hex(5, h);
        o.hex(330, 0);
        o.str(100, "AcDbSymbolTable");
        o.integer(70, static_cast<long long>(count));
        return h;
    }
    // DIMSTYLE records carry their handle in group 105 rather than 5, so the caller picks the
    // code.
    void record(Out& o, const char* type, const char* subclass, Handle table, int handleCode = 5) {
        o.str(0, type);
        o.hex(handleCode, next());
        o.hex(330, table);
        o.str(100, "AcDbSymbolTableRecord");
        o.str(100, subclass);
    }

    void tables(Out& o) {
        o.str(0, "SECTION");
        o.str(2, "TABLES");
        // vport() writes the whole VPORT table, including its ENDTAB, as the first table of the
        // section.
        vport(o);

        Handle t = tableStart(o, "LTYPE", d_.linetypes.size());
        for (const Linetype& lt : d_.linetypes) {
            record(o, "LTYPE", "AcDbLinetypeTableRecord", t);
            o.txt(2, lt.name);
            o.integer(70, 0);
            o.txt(3, lt.description);
            o.integer(72, 65);
            o.integer(73, static_cast<long long>(lt.dashes.size()));
            // Dashes can be negative and their absolute values are summed: {0.5, -0.25} gives a
            // total of 0.75.
            double total = 0;
            for (double dash : lt.dashes)
                total += std::abs(dash);
            o.real(40, total);
            for (double dash : lt.dashes) {
                o.real(49, dash);
                o.integer(74, 0);
            }
        }
        o.str(0, "ENDTAB");

        t = tableStart(o, "LAYER", d_.layers.size());
        for (const Layer& l : d_.layers) {
            record(o, "LAYER", "AcDbLayerTableRecord", t);
            o.txt(2, l.name);
            // Frozen sets bit 1 and locked sets bit 4, so a frozen, locked layer writes 5.
            o.integer(70, (l.frozen ? 1 : 0) | (l.locked ? 4 : 0));
            // An off layer is written with its colour negated: colour 3 becomes -3.
            o.integer(62, l.off ? -l.color : l.color);
            o.txt(6, l.linetype);
            o.integer(370, -3);
        }
        o.str(0, "ENDTAB");

        t = tableStart(o, "STYLE", d_.styles.size());
        for (const TextStyle& s : d_.styles) {
            record(o, "STYLE", "AcDbTextStyleTableRecord", t);
            o.txt(2, s.name);
            o.integer(70, 0);
            o.real(40, s.height);
            o.real(41, s.widthFactor);
            o.real(50, s.oblique);
            o.integer(71, 0);
            o.real(42, 2.5);
            o.txt(3, s.font);
            o.txt(4, s.bigFont);
        }
        o.str(0, "ENDTAB");

        tableStart(o, "VIEW", 0);
        o.str(0, "ENDTAB");
        tableStart(o, "UCS", 0);
        o.str(0, "ENDTAB");

        t = tableStart(o, "APPID", 1);
        record(o, "APPID", "AcDbRegAppTableRecord", t);
        o.str(2, "ACAD");
        o.integer(70, 0);
        o.str(0, "ENDTAB");

        t = tableStart(o, "DIMSTYLE", 1);
        // This table needs an extra subclass marker after the common ones that tableStart writes.
        o.str(100, "AcDbDimStyleTable");
        record(o, "DIMSTYLE", "AcDbDimStyleTableRecord", t, 105);
        o.str(2, "Standard");
        o.integer(70, 0);
        o.str(0, "ENDTAB");

        // Two records are added for model space and paper space on top of the drawing's blocks.
        t = tableStart(o, "BLOCK_RECORD", d_.blocks.size() + 2);
        // next_ is read before record() calls next(), so it equals the handle that record is
        // given. The same holds for paper space and for each block.
        modelRecord_ = next_;
        record(o, "BLOCK_RECORD", "AcDbBlockTableRecord", t);
        o.str(2, "*Model_Space");
        paperRecord_ = next_;
        record(o, "BLOCK_RECORD", "AcDbBlockTableRecord", t);
        o.str(2, "*Paper_Space");
        for (const Block& b : d_.blocks) {
            // blockRecords_ runs parallel to d_.blocks, and blocks() reads it by the same index.
            blockRecords_.push_back(next_);
            record(o, "BLOCK_RECORD", "AcDbBlockTableRecord", t);
            o.txt(2, b.name);
        }
        o.str(0, "ENDTAB");
        o.str(0, "ENDSEC");
    }

    // The active viewport shows the whole drawing: survey coordinates lie
    // millions of units from the origin.
    void vport(Out& o) {
        const Extents ext = d_.extents();
        double cx = 0, cy = 0, height = 100;
        if (!ext.empty) {
            cx = (ext.minX + ext.maxX) / 2;
            cy = (ext.minY + ext.maxY) / 2;
            // 1.6 is the aspect ratio written in group 41. Height is the larger of the y span and
            // the x span divided by 1.6, with a floor of 1e-6, plus 10%. For extents of 1600 by
            // 500: max(500, 1000, 1e-6) × 1.1 = 1100, centred at (800, 250).
            height = std::max({ext.maxY - ext.minY, (ext.maxX - ext.minX) / 1.6, 1e-6}) * 1.1;
        }
        const Handle t = tableStart(o, "VPORT", 1);
        record(o, "VPORT", "AcDbViewportTableRecord", t);
        o.str(2, "*ACTIVE");
        o.integer(70, 0);
        o.point(10, {0, 0, 0}, false);
        o.point(11, {1, 1, 0}, false);
        o.point(12, {cx, cy, 0}, false);
        o.point(13, {0, 0, 0}, false);
        o.point(14, {1, 1, 0}, false);
        o.point(15, {10, 10, 0}, false);
        o.point(16, {0, 0, 1});
        o.point(17, {0, 0, 0});
        o.real(40, height);
        o.real(41, 1.6);
        o.real(42, 50);
        o.real(43, 0);
        o.real(44, 0);
        o.real(50, 0);
        o.real(51, 0);
        o.integer(71, 0);
        o.integer(72, 1000);
        o.integer(73, 1);
        o.integer(74, 3);
        o.integer(75, 0);
        o.integer(76, 0);
        o.integer(77, 0);
        o.integer(78, 0);
        o.integer(281, 0);
        o.integer(65, 1);
        o.str(0, "ENDTAB");
    }

    // BLOCK, the block's entities and ENDBLK take handles in that order, and all are owned by the
    // block record. Model and paper space pass no content, since their entities go in the ENTITIES
    // section.
    void blockFrame(Out& o, const std::string& name, Handle record, const CadPoint& base,
                    const std::vector<Entity>* content) {
        o.str(0, "BLOCK");
        o.hex(5, next());
        o.hex(330, record);
        o.str(100, "AcDbEntity");
        o.str(8, "0");
        o.str(100, "AcDbBlockBegin");
        o.txt(2, name);
        o.integer(70, 0);
        o.point(10, base);
        // The block name is written under both codes 2 and 3.
        o.txt(3, name);
        o.str(1, "");
        if (content)
            for (const Entity& e : *content)
                entity(o, e, record);
        o.str(0, "ENDBLK");
        o.hex(5, next());
        o.hex(330, record);
        o.str(100, "AcDbEntity");
        o.str(8, "0");
        o.str(100, "AcDbBlockEnd");
    }

    void blocks(Out& o) {
        o.str(0, "SECTION");
        o.str(2, "BLOCKS");
        blockFrame(o, "*Model_Space", modelRecord_, {}, nullptr);
        blockFrame(o, "*Paper_Space", paperRecord_, {}, nullptr);
        // d_.blocks[i] pairs with blockRecords_[i], as filled in by tables().
        for (std::size_t i = 0; i < d_.blocks.size(); ++i)
            blockFrame(o, d_.blocks[i].name, blockRecords_[i], d_.blocks[i].base,
                       &d_.blocks[i].entities);
        o.str(0, "ENDSEC");
    }

    void entities(Out& o) {
        o.str(0, "SECTION");
        o.str(2, "ENTITIES");
        // Top-level entities are owned by the model-space block record.
        for (const Entity& e : d_.entities)
            entity(o, e, modelRecord_);
        o.str(0, "ENDSEC");
    }

    void objects(Out& o) {
        // Both handles are taken before writing because the root must name the group dictionary
        // before that dictionary appears.
        const Handle root = next();
        const Handle groups = next();
        o.str(0, "SECTION");
        o.str(2, "OBJECTS");
        // The root dictionary is owned by handle 0 and holds a single ACAD_GROUP entry. That entry
        // points to an empty dictionary owned by the root.
        o.str(0, "DICTIONARY");
        o.hex(5, root);
        o.hex(330, 0);
        o.str(100, "AcDbDictionary");
        o.integer(281, 1);
        o.str(3, "ACAD_GROUP");
        o.hex(350, groups);
        o.str(0, "DICTIONARY");
        o.hex(5, groups);
        o.hex(330, root);
        o.str(100, "AcDbDictionary");
        o.integer(281, 1);
        o.str(0, "ENDSEC");
    }

    // Returns the entity's handle so POLYLINE and INSERT can make their vertices, attributes and
    // SEQEND children of it.
    Handle common(Out& o, const char* type, const Entity& e, Handle owner) {
        const Handle h = next();
        o.str(0, type);
        o.hex(5, h);
        o.hex(330, owner);
        o.str(100, "AcDbEntity");
        o.txt(8, e.layer);
        // Linetype and colour are written only when they differ from by-layer, which readers take
        // as the default.
        if (e.linetype != "BYLAYER") o.txt(6, e.linetype);
        if (e.color != kColorByLayer) o.integer(62, e.color);
        return h;
    }

    // A missing point reads as the origin, so an entity with too few points still writes. A LINE
    // with one point, for example, ends at 0,0,0.
    static CadPoint At(const Entity& e, std::size_t i) {
        return i < e.points.size() ? e.points[i] : CadPoint{};
    }

    void entity(Out& o, const Entity& e, Handle owner) {
        switch (e.kind) {
        case EntityKind::Point:
            common(o, "POINT", e, owner);
            o.str(100, "AcDbPoint");
            o.point(10, At(e, 0));
            break;
        case EntityKind::Line:
            common(o, "LINE", e, owner);
            o.str(100, "AcDbLine");
            o.point(10, At(e, 0));
            o.point(11, At(e, 1));
            break;
        case EntityKind::Circle:
        case EntityKind::Arc:
            common(o, e.kind == EntityKind::Arc ? "ARC" : "CIRCLE", e, owner);
            o.str(100, "AcDbCircle");
            o.point(10, At(e, 0));
            o.real(40, e.radius);
            if (e.kind == EntityKind::Arc) {
                o.str(100, "AcDbArc");
                o.real(50, e.startAngle);
                o.real(51, e.endAngle);
            }
            break;
        case EntityKind::Text:
            common(o, "TEXT", e, owner);
            text(o, e);
            // TEXT repeats the AcDbText subclass marker before its vertical alignment. Attributes
            // put that value in 74 instead.
            o.str(100, "AcDbText");
            if (e.vAlign != 0) o.integer(73, e.vAlign);
            break;
        case EntityKind::Attribute:
        case EntityKind::AttributeDefinition:
            attribute(o, e, owner);
            break;
        case EntityKind::MText:
            mtext(o, e, owner);
            break;
        case EntityKind::Insert:
            insert(o, e, owner);
            break;
        case EntityKind::LwPolyline:
            common(o, "LWPOLYLINE", e, owner);
            o.str(100, "AcDbPolyline");
            o.integer(90, static_cast<long long>(e.points.size()));
            o.integer(70, e.closed ? 1 : 0);
            // The elevation comes from the first point's z and is written only when nonzero. The
            // vertices themselves are written 2D.
            if (At(e, 0).z != 0) o.real(38, At(e, 0).z);
            for (std::size_t i = 0; i < e.points.size(); ++i) {
                o.point(10, e.points[i], false);
                // A bulge follows its vertex only when it exists and is nonzero.
                if (i < e.bulges.size() && e.bulges[i] != 0) o.real(42, e.bulges[i]);
            }
            break;
        case EntityKind::Polyline:
            polyline(o, e, owner);
            break;
        case EntityKind::Hatch:
            hatch(o, e, owner);
            break;
        }
    }

    // The groups of a TEXT that the attributes share.
    static void text(Out& o, const Entity& e) {
        o.str(100, "AcDbText");
        o.point(10, At(e, 0));
        o.real(40, e.height);
        o.txt(1, e.text);
        if (e.rotation != 0) o.real(50, e.rotation);
        if (e.widthFactor != 1) o.real(41, e.widthFactor);
        o.txt(7, e.style);
        if (e.hAlign != 0) o.integer(72, e.hAlign);
        // The second alignment point is written only when some alignment differs from the default.
        if (e.hAlign != 0 || e.vAlign != 0) o.point(11, At(e, 1));
    }

    // An ATTRIB (of an insert, its owner) or an ATTDEF (of a block).
    void attribute(Out& o, const Entity& e, Handle owner) {
        const bool definition = e.kind == EntityKind::AttributeDefinition;
        common(o, definition ? "ATTDEF" : "ATTRIB", e, owner);
        text(o, e);
        o.str(100, definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
        if (definition) o.txt(3, e.prompt);
        o.txt(2, e.tag);
        o.integer(70, e.attributeFlags);
        if (e.vAlign != 0) o.integer(74, e.vAlign);
    }

    void insert(Out& o, const Entity& e, Handle owner) {
        const Handle h = common(o, "INSERT", e, owner);
        o.str(100, "AcDbBlockReference");
        // Group 66 announces the attributes and SEQEND that follow. Without attributes, the insert
        // ends after its own groups.
        if (!e.attributes.empty()) o.integer(66, 1);
        o.txt(2, e.block);
        o.point(10, At(e, 0));
        if (e.scaleX != 1) o.real(41, e.scaleX);
        if (e.scaleY != 1) o.real(42, e.scaleY);
        if (e.scaleZ != 1) o.real(43, e.scaleZ);
        if (e.rotation != 0) o.real(50, e.rotation);
        if (e.attributes.empty()) return;
        // Attributes are owned by the insert's handle, and so is the closing SEQEND.
        for (const Entity& a : e.attributes)
            attribute(o, a, h);
        // SEQEND carries only the insert's layer.
        Entity end;
        end.layer = e.layer;
        common(o, "SEQEND", end, h);
    }

    void mtext(Out& o, const Entity& e, Handle owner) {
        common(o, "MTEXT", e, owner);
        o.str(100, "AcDbMText");
        o.point(10, At(e, 0));
        o.real(40, e.height);
        o.real(41, e.widthFactor);
        // Attachment values outside 1..9 fall back to 1.
        o.integer(71, e.hAlign >= 1 && e.hAlign <= 9 ? e.hAlign : 1);
        o.integer(72, 1);
        // Line ends are paragraph breaks; the content goes in chunks of at
        // most 250 bytes, never splitting a double-byte character.
        std::string content;
        // "a\r\nb" becomes "a\Pb": each \n becomes a paragraph break and each \r is dropped.
        for (char c : e.text) {
            if (c == '\n')
                content += "\\P";
            else if (c != '\r')
                content += c;
        }
        const std::string bytes = EncodeDxfText(content);
        std::size_t pos = 0;
        while (bytes.size() - pos > 250) {
            std::size_t n = 0;
            while (n < 250) {
                // A byte of 0x80 or above is taken as the first of a two-byte GBK character, so a
                // chunk never ends between its two bytes. With 249 ASCII bytes followed by such a
                // character, the chunk stops at 249 and the character opens the next chunk.
                const std::size_t step = static_cast<unsigned char>(bytes[pos + n]) >= 0x80 ? 2 : 1;
                if (n + step > 250) break;
                n += step;
            }
            // Full chunks go in group 3. The remaining 250 bytes or fewer go in group 1, even when
            // that remainder is empty.
            o.str(3, std::string_view(bytes).substr(pos, n));
            pos += n;
        }
        o.str(1, std::string_view(bytes).substr(pos));
        o.txt(7, e.style);
        if (e.rotation != 0) o.real(50, e.rotation);
    }

    void polyline(Out& o, const Entity& e, Handle owner) {
        bool flat = true;
        for (const CadPoint& p : e.points)
            flat = flat && p.z == At(e, 0).z;
        const bool bulged =
            std::any_of(e.bulges.begin(), e.bulges.end(), [](double b) { return b != 0; });
        // A bulged polyline is always written 2D, even when it is not flat. Its elevation then
        // comes from the first point and vertex z values are dropped.
        const bool is3d = !flat && !bulged;
        const Handle h = common(o, "POLYLINE", e, owner);
        o.str(100, is3d ? "AcDb3dPolyline" : "AcDb2dPolyline");
        o.integer(66, 1);
        o.point(10, {0, 0, is3d ? 0 : At(e, 0).z});
        // Bit 8 marks the 3D polyline, and its vertices carry flag 32.
        o.integer(70, (e.closed ? 1 : 0) | (is3d ? 8 : 0));
        for (std::size_t i = 0; i < e.points.size(); ++i) {
            // Each VERTEX gets a fresh Entity carrying only the polyline's layer, owned by the
            // polyline.
            Entity vertex;
            vertex.layer = e.layer;
            common(o, "VERTEX", vertex, h);
            o.str(100, "AcDbVertex");
            o.str(100, is3d ? "AcDb3dPolylineVertex" : "AcDb2dVertex");
            o.point(10, is3d ? e.points[i] : CadPoint{e.points[i].x, e.points[i].y, 0});
            if (!is3d && i < e.bulges.size() && e.bulges[i] != 0) o.real(42, e.bulges[i]);
            o.integer(70, is3d ? 32 : 0);
        }
        Entity end;
        end.layer = e.layer;
        common(o, "SEQEND", end, h);
    }

    void hatch(Out& o, const Entity& e, Handle owner) {
        // An empty hatch writes nothing and takes no handle.
        if (e.loops.empty()) return; // a hatch whose boundary never came
        common(o, "HATCH", e, owner);
        o.str(100, "AcDbHatch");
        o.point(10, {0, 0, 0});
        o.point(210, {0, 0, 1});
        o.str(2, "SOLID");
        o.integer(70, 1);
        // Not associative: the model keeps no links between a hatch and its boundary.
        o.integer(71, 0);
        o.integer(91, static_cast<long long>(e.loops.size()));
        for (const HatchLoop& loop : e.loops) {
            // Every loop is flagged 92=1, and its edges follow. Type 2 is an arc with centre,
            // radius, angles and direction; type 1 is a line from a to b.
            o.integer(92, 1);
            o.integer(93, static_cast<long long>(loop.size()));
            for (const HatchEdge& edge : loop) {
                if (edge.arc) {
                    o.integer(72, 2);
                    o.point(10, edge.centre, false);
                    o.real(40, edge.radius);
                    o.real(50, edge.startAngle);
                    o.real(51, edge.endAngle);
                    o.integer(73, edge.ccw ? 1 : 0);
                } else {
                    o.integer(72, 1);
                    o.point(10, edge.a, false);
                    o.point(11, edge.b, false);
                }
            }
            // No source boundary objects are listed, consistent with the hatch being
            // non-associative.
            o.integer(97, 0);
        }
        o.integer(75, 0);
        o.integer(76, 1);
        // No seed points follow.
        o.integer(98, 0);
    }

    // The drawing is only referenced, so a Writer must not outlive it; DxfBytes uses it as a
    // temporary.
    const Drawing& d_;
    Handle next_ = 1;
    Handle modelRecord_ = 0;
    Handle paperRecord_ = 0;
    std::vector<Handle> blockRecords_;
};

} // namespace

// The whole file is built in memory. It throws DxfError when a text is too long.
std::string DxfBytes(const Drawing& drawing) {
    return Writer(drawing).run();
}

void WriteDxf(const Drawing& drawing, const std::string& path) {
    // The text is built before TextWriter is created, so a DxfError leaves the path untouched.
    const std::string bytes = DxfBytes(drawing);
    TextWriter out(path);
    out.writeBytes(bytes);
    out.commit();
}
