#!/usr/bin/env python3
"""Drawings of the kinds other CAD programs write, made with ezdxf, and what
ezdxf reads from a drawing, for the reader's tests to compare with.

Usage:
  ezdxf_fixtures.py make DIR   writes the drawings into DIR
  ezdxf_fixtures.py read FILE  prints what ezdxf reads, one value a line:
                               "KEY NUMBER..." or "KEY= TEXT"

Keys name a model-space entity by its place ("e0", "e1", ...) and a field:
e0.insert, e0.height, e0.rotation (degrees), e0.text (as stored), e0.points
(x y z of each vertex in world coordinates), e0.loop0.edge1.start (a hatch
boundary's edge: start, end and, for an arc, centre and radius), e0.attrib0.tag
(an insert's attributes: tag, text, insert, height, rotation, layer).
"""
import io
import math
import os
import re
import sys

import ezdxf
from ezdxf.entities.mtext import MTextColumns
from ezdxf.math import Vec3, bulge_to_arc


def mtext_2018(path):
    # AutoCAD 2018 follows an MTEXT's groups with its embedded object, which
    # ezdxf writes for texts with columns: one column is no column layout.
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    one = msp.add_mtext("测站 J1", dxfattribs={"insert": (720.07, 2296.11), "char_height": 50,
                                               "attachment_point": 1})
    one.setup_columns(MTextColumns.new_static_columns(1, 400, 0, 60))
    two = msp.add_mtext("二栏", dxfattribs={"insert": (100, 200), "char_height": 5,
                                             "attachment_point": 5})
    two.setup_columns(MTextColumns.new_static_columns(2, 40, 5, 30))
    doc.saveas(path)


def mtext_directions(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for i, degrees in enumerate((180, 225, 135, 300, 30)):
        a = math.radians(degrees)
        msp.add_mtext("方向", dxfattribs={"insert": (10 * i, 0), "char_height": 2,
                                           "text_direction": (math.cos(a), math.sin(a), 0)})
    doc.saveas(path)


def bulged_hatch(path):
    # A half disc (an arc and its diameter) and a slot with a clockwise end.
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    h = msp.add_hatch(color=3)
    h.paths.add_polyline_path([(0, 0, 1), (10, 0, 0)], is_closed=True)
    h = msp.add_hatch(color=4)
    h.paths.add_polyline_path([(20, 0, 0), (30, 0, -0.5), (30, 4, 0), (20, 4, 0)], is_closed=True)
    doc.saveas(path)


def special_codes(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_text("30%%d15'20\"", dxfattribs={"insert": (0, 0), "height": 2.5})
    msp.add_text("%%c12 %%p0.05 100%%%", dxfattribs={"insert": (0, 5), "height": 2.5})
    msp.add_mtext("管径^I%%c300\\P高程%%p0.1", dxfattribs={"insert": (0, 10), "char_height": 2})
    doc.saveas(path)


def polyline_r12(path):
    # A contour at 125 m as R12 writes it: a 2D polyline at its elevation.
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    msp.add_polyline2d([(500000, 3400000), (500010, 3400005), (500020, 3400003)],
                       dxfattribs={"elevation": (0, 0, 125)})
    msp.add_polyline3d([(1, 2, 3), (4, 5, 6), (7, 8, 9)])
    doc.saveas(path)


def self_insert(path):
    # A block inserting itself ten times, inserted once.
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("LOOP")
    block.add_line((0, 0), (1, 0))
    for i in range(10):
        block.add_blockref("LOOP", (2, i))
    doc.modelspace().add_blockref("LOOP", (100, 100))
    doc.saveas(path)


def attributed_points(path):
    # Survey point blocks: a circle, the point name and its elevation.
    doc = ezdxf.new("R2000")
    doc.layers.add("高程点", color=2)
    block = doc.blocks.new("GC200")
    block.add_circle((0, 0), 0.5)
    block.add_attdef("点名", (0.8, 0.3), dxfattribs={"height": 1.5, "prompt": "点名"})
    block.add_attdef("高程", (0.8, -1.5), dxfattribs={"height": 1.2, "prompt": "高程"})
    msp = doc.modelspace()
    for i, (x, y, z) in enumerate(((500100.5, 3400200.25, 125.375), (500110, 3400190, 126.5))):
        ref = msp.add_blockref("GC200", (x, y, z), dxfattribs={"rotation": 15 * i})
        ref.add_auto_attribs({"点名": "J%d" % (i + 1), "高程": "%.3f" % z})
        for a in ref.attribs:
            a.dxf.layer = "高程点"
    doc.saveas(path)


def rotated_texts(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_mtext("旋转", dxfattribs={"insert": (1, 2), "char_height": 2, "rotation": 30})
    msp.add_text("旋转", dxfattribs={"insert": (1, 5), "height": 2, "rotation": 72.59})
    doc.saveas(path)


def byte_order_mark(path):
    doc = ezdxf.new("R2010")
    doc.modelspace().add_text("标记", dxfattribs={"insert": (1, 2), "height": 2})
    doc.modelspace().add_point((3, 4, 5))
    doc.saveas(path, encoding="utf-8")
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(b"\xef\xbb\xbf" + data)


FIXTURES = {
    "mtext2018.dxf": mtext_2018,
    "mtextdirections.dxf": mtext_directions,
    "bulgedhatch.dxf": bulged_hatch,
    "specialcodes.dxf": special_codes,
    "polyline12.dxf": polyline_r12,
    "selfinsert.dxf": self_insert,
    "attributes.dxf": attributed_points,
    "rotations.dxf": rotated_texts,
    "bom.dxf": byte_order_mark,
}


def out(key, *values):
    print(key, " ".join(repr(float(v)) for v in values))


def text(key, value):
    # ezdxf keeps the \\U+ escapes of a text as they are; the reader resolves them.
    value = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), value)
    print(key + "= " + value)


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        # ezdxf refuses a byte-order mark: it reads the file without one.
        doc = ezdxf.read(io.TextIOWrapper(io.BytesIO(data[3:]), encoding="utf-8"))
    else:
        doc = ezdxf.readfile(path)
    text("version", doc.dxfversion)
    for i, e in enumerate(doc.modelspace()):
        k = "e%d" % i
        t = e.dxftype()
        text(k + ".type", t)
        if t in ("TEXT", "ATTRIB"):
            out(k + ".insert", *e.dxf.insert)
            out(k + ".height", e.dxf.height)
            out(k + ".rotation", e.dxf.rotation)
            text(k + ".text", e.dxf.text)
        elif t == "MTEXT":
            out(k + ".insert", *e.dxf.insert)
            out(k + ".height", e.dxf.char_height)
            out(k + ".rotation", e.get_rotation())
            out(k + ".attachment", e.dxf.attachment_point)
            text(k + ".text", e.text)
        elif t == "POLYLINE":
            ocs = e.ocs()
            elevation = e.dxf.elevation.z
            pts = []
            for v in e.vertices:
                p = v.dxf.location
                if e.is_2d_polyline:
                    p = Vec3(ocs.to_wcs((p.x, p.y, elevation)))
                pts += [p.x, p.y, p.z]
            out(k + ".points", *pts)
        elif t == "HATCH":
            for n, path_ in enumerate(e.paths):
                vs = path_.vertices
                for j, v in enumerate(vs):
                    w = vs[(j + 1) % len(vs)]
                    key = "%s.loop%d.edge%d" % (k, n, j)
                    out(key + ".start", v[0], v[1])
                    out(key + ".end", w[0], w[1])
                    if v[2]:
                        centre, _, _, radius = bulge_to_arc(v[:2], w[:2], v[2])
                        out(key + ".centre", centre.x, centre.y)
                        out(key + ".radius", radius)
        elif t == "INSERT":
            text(k + ".name", e.dxf.name)
            out(k + ".insert", *e.dxf.insert)
            for j, a in enumerate(e.attribs):
                key = "%s.attrib%d" % (k, j)
                text(key + ".tag", a.dxf.tag)
                text(key + ".text", a.dxf.text)
                text(key + ".layer", a.dxf.layer)
                out(key + ".insert", *a.dxf.insert)
                out(key + ".height", a.dxf.height)
                out(key + ".rotation", a.dxf.rotation)


def main():
    if sys.argv[1] == "make":
        for name, make in FIXTURES.items():
            make(os.path.join(sys.argv[2], name))
    else:
        read(sys.argv[2])


if __name__ == "__main__":
    main()
