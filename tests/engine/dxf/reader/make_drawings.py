#!/usr/bin/python3
"""Writes the drawings that the round-trip tests read back, with ezdxf.

Usage: make_drawings.py OUTPUT_FOLDER

Every drawing holds the same content as far as its version allows; the test
knows that content and checks what the reader makes of it. Run with Debian's
/usr/bin/python3, which has python3-ezdxf.
"""
import os
import sys

import ezdxf

CYRILLIC_LAYER = "Слой-1"
# Cyrillic is in ANSI_1251; the Japanese characters are not and must travel as
# \U+XXXX escapes in the code-page versions.
TEXT = "Привет %%d 日本"
ATTRIB_VALUE = "Значение"
MTEXT = "{\\fArial|b1;Жирный}\\Pвторая строка \\S1^2;"


def add_blocks(doc):
    inner = doc.blocks.new("INNER")
    inner.add_circle((0, 0), 1.0, dxfattribs={"layer": CYRILLIC_LAYER})
    outer = doc.blocks.new("OUTER", base_point=(1, 1))
    outer.add_blockref("INNER", (5, 0))
    outer.add_line((0, 0), (3, 0))
    outer.add_attdef("NAME", (0, -2), dxfattribs={"prompt": "Name?", "height": 0.5})
    # A block that inserts itself: the reader must not follow references.
    loop = doc.blocks.new("LOOP")
    loop.add_blockref("LOOP", (1, 0))


def add_common(doc, msp):
    doc.layers.add(CYRILLIC_LAYER, color=3)
    doc.layers.add("CLASS", color=1)
    doc.appids.add("LIMNER")
    doc.header["$INSUNITS"] = 4
    doc.header["$INSBASE"] = (1.5, 2.5, 0)
    add_blocks(doc)

    line = msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "CLASS", "color": 5})
    line.set_xdata(
        "LIMNER",
        [(1000, "текст"), (1040, 2.5), (1070, 7), (1071, 100000), (1010, (1, 2, 3))],
    )
    msp.add_text(TEXT, dxfattribs={"layer": CYRILLIC_LAYER, "height": 2.5,
                                   "rotation": 30, "insert": (1, 2)})
    centred = msp.add_text("MID", dxfattribs={"halign": 1, "insert": (0, 0),
                                              "align_point": (4, 4)})
    centred.dxf.align_point = (4, 4)
    ref = msp.add_blockref("OUTER", (10, 10), dxfattribs={"xscale": 2, "yscale": 2,
                                                         "rotation": 45})
    ref.add_attrib("NAME", ATTRIB_VALUE, (10, 8), dxfattribs={"layer": "CLASS"})
    msp.add_arc((0, 0), 3, 10, 80)
    msp.add_solid([(0, 0), (1, 0), (0, 1)])
    paper = doc.layout("Layout1")
    paper.add_circle((0, 0), 9)
    return line


def add_modern(doc, msp, line):
    lw = msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, -1)],
                            format="xyseb", close=True)
    msp.add_mtext(MTEXT, dxfattribs={"char_height": 1.5, "width": 20, "insert": (3, 4)})
    circle = msp.add_circle((5, 5), 2)
    msp.add_ellipse((0, 0), major_axis=(4, 0), ratio=0.5)
    msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
    hatch = msp.add_hatch(color=2)
    hatch.paths.add_polyline_path([(0, 0, 0.5), (4, 0, 0), (4, 4, 0)], is_closed=True)
    edges = hatch.paths.add_edge_path()
    edges.add_line((0, 0), (2, 0))
    edges.add_arc((2, 1), 1, -90, 90)
    edges.add_ellipse((1, 2), (1, 0), 0.5, 0, 180)
    edges.add_spline(control_points=[(0, 2), (-1, 1), (-1, 0), (0, 0)],
                     knot_values=[0, 0, 0, 0, 1, 1, 1, 1], degree=3)
    hatch.set_seed_points([(1, 1)])
    group = doc.groups.new("PARTS")
    group.extend([line, circle, lw])


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for version in ("R12", "R2000", "R2018"):
        doc = ezdxf.new(version)
        if version != "R2018":
            doc.encoding = "cp1251"
        else:
            doc.header.custom_vars.append("Author", "Иван")
            doc.header.custom_vars.append("Project", "P-1")
        msp = doc.modelspace()
        line = add_common(doc, msp)
        if version == "R12":
            msp.add_polyline2d([(0, 0, 0, 0, 1), (5, 0, 0, 0, 0), (5, 5, 0, 0, 0)],
                               format="xyseb", close=True)
        else:
            add_modern(doc, msp, line)
        name = version.lower()
        doc.saveas(os.path.join(folder, name + ".dxf"))
        if version != "R2000":
            doc.saveas(os.path.join(folder, name + "_binary.dxf"), fmt="bin")


if __name__ == "__main__":
    main(sys.argv[1])
