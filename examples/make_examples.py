#!/usr/bin/python3
"""Writes the example symbol drawings of this folder with ezdxf, an independent DXF
writer, so the examples are what another CAD program would hand a user.

    /usr/bin/python3 examples/make_examples.py
"""
import os
import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def new_drawing():
    doc = ezdxf.new("R2000", setup=True)
    doc.header["$INSUNITS"] = 4  # millimetres
    for name, color in [("SYMBOL", 7), ("CLASS", 3), ("PART-NAMES", 1),
                        ("POINTS", 5), ("EXTENT", 8)]:
        doc.layers.add(name, color=color)
    return doc


def class_texts(msp, texts, x=30.0, top=30.0, step=4.0):
    # Stacked from top to bottom: the first text is the one with the greatest Y.
    for i, text in enumerate(texts):
        msp.add_text(text, height=2.5, dxfattribs={"layer": "CLASS", "insert": (x, top - i * step)})


def part_name(msp, name, text_at, target):
    msp.add_text(name, height=2.0, dxfattribs={"layer": "PART-NAMES", "insert": text_at})
    # The leader starts on the text box's insertion point and ends on the geometry.
    msp.add_line(text_at, target, dxfattribs={"layer": "PART-NAMES"})


def resistor(msp, dx=0.0, dy=0.0):
    msp.add_lwpolyline([(dx - 5, dy - 2), (dx + 5, dy - 2), (dx + 5, dy + 2), (dx - 5, dy + 2)],
                       close=True, dxfattribs={"layer": "SYMBOL"})
    msp.add_line((dx - 12, dy), (dx - 5, dy), dxfattribs={"layer": "SYMBOL"})
    msp.add_line((dx + 5, dy), (dx + 12, dy), dxfattribs={"layer": "SYMBOL"})


def write_symbol():
    # Drawn away from the origin: the symbol file has its datum (100, 50) as origin.
    dx, dy = 100.0, 50.0
    doc = new_drawing()
    msp = doc.modelspace()
    resistor(msp, dx, dy)
    part_name(msp, "A", (dx - 16, dy + 8), (dx - 12, dy))
    part_name(msp, "B", (dx + 16, dy + 8), (dx + 12, dy))
    msp.add_point((dx, dy), dxfattribs={"layer": "POINTS"})
    msp.add_lwpolyline([(dx - 14, dy - 6), (dx + 14, dy - 6), (dx + 14, dy + 6), (dx - 14, dy + 6)],
                       close=True, dxfattribs={"layer": "EXTENT"})
    class_texts(msp, ["Resistor", "resistor", "no", "yes", "yes", "no", "yes"], x=dx + 30, top=dy + 30)
    doc.saveas(os.path.join(HERE, "resistor.dxf"))


def write_label():
    doc = new_drawing()
    msp = doc.modelspace()
    msp.add_lwpolyline([(-10, -3), (10, -3), (10, 3), (-10, 3)], close=True, dxfattribs={"layer": "SYMBOL"})
    msp.add_circle((-10, 0), 1.0, dxfattribs={"layer": "SYMBOL"})
    part_name(msp, "Anchor", (-18, 8), (-11, 0))
    msp.add_point((0, 0), dxfattribs={"layer": "POINTS"})
    class_texts(msp, ["Tag", "TAG-001", "tag-label", "yes", "no"])
    doc.saveas(os.path.join(HERE, "tag-label.dxf"))


def write_findings():
    # Six CLASS texts, two datum points and a part name without a leader: the user is
    # told of each and chooses between a symbol and a label.
    doc = new_drawing()
    msp = doc.modelspace()
    resistor(msp)
    msp.add_circle((0, 0), 1.0, dxfattribs={"layer": "SYMBOL"})
    part_name(msp, "A", (-16, 8), (-12, 0))
    msp.add_text("B", height=2.0, dxfattribs={"layer": "PART-NAMES", "insert": (16, 8)})
    msp.add_point((0, 0), dxfattribs={"layer": "POINTS"})
    msp.add_point((1, 1), dxfattribs={"layer": "POINTS"})
    class_texts(msp, ["Fuse", "fuse", "no", "yes", "yes", "no"])
    doc.saveas(os.path.join(HERE, "findings.dxf"))


if __name__ == "__main__":
    write_symbol()
    write_label()
    write_findings()
