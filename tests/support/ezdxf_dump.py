#!/usr/bin/python3
"""ezdxf_dump.py FILE: read FILE with ezdxf the strict way (readfile), audit it, and print
what the writer's tests compare as one JSON object. Exit 3 when ezdxf is not installed."""
import json
import math
import sys

try:
    import ezdxf
    from ezdxf import bbox
except ImportError:
    sys.exit(3)


def vec(v):
    return [float(c) for c in v]


def xdata(entity):
    result = {}
    if entity.xdata is None:
        return result
    for app in entity.xdata.data.keys():
        tags = []
        for tag in entity.get_xdata(app):
            value = tag.value
            if isinstance(value, (tuple, list)) or hasattr(value, "x"):
                value = vec(value)
            tags.append([tag.code, value])
        result[app] = tags
    return result


def box(entities):
    try:
        extents = bbox.extents(entities, fast=False)
    except Exception as e:  # noqa: BLE001 - reported, not hidden
        return {"error": f"{type(e).__name__}: {e}"}
    if not extents.has_data:
        return None
    return {"min": vec(extents.extmin), "max": vec(extents.extmax)}


def geometry(e):
    t = e.dxftype()
    d = e.dxf
    if t == "LINE":
        return {"start": vec(d.start), "end": vec(d.end)}
    if t == "POINT":
        return {"location": vec(d.location)}
    if t in ("TEXT", "ATTRIB", "ATTDEF"):
        g = {"insert": vec(d.insert), "text": d.text, "height": d.height,
             "rotation": d.get("rotation", 0.0), "style": d.get("style", "")}
        if d.hasattr("align_point"):
            g["align"] = vec(d.align_point)
        if t != "TEXT":
            g["tag"] = d.tag
            g["flags"] = d.get("flags", 0)
        return g
    if t == "MTEXT":
        return {"insert": vec(d.insert), "text": e.text, "height": d.char_height,
                "width": d.get("width", 0.0), "attachment": d.attachment_point}
    if t in ("CIRCLE", "ARC"):
        g = {"center": vec(d.center), "radius": d.radius}
        if t == "ARC":
            g["start"] = d.start_angle
            g["end"] = d.end_angle
        return g
    if t == "ELLIPSE":
        return {"center": vec(d.center), "major": vec(d.major_axis), "ratio": d.ratio,
                "start": d.start_param, "end": d.end_param}
    if t == "LWPOLYLINE":
        return {"points": [list(p) for p in e.get_points("xyseb")], "closed": e.closed,
                "elevation": d.get("elevation", 0.0), "const_width": d.get("const_width", 0.0)}
    if t == "SPLINE":
        return {"degree": d.degree, "flags": d.flags, "knots": list(e.knots),
                "weights": list(e.weights), "control": [vec(p) for p in e.control_points],
                "fit": [vec(p) for p in e.fit_points]}
    if t == "SOLID":
        return {"corners": [vec(d.get(f"vtx{i}", (0, 0, 0))) for i in range(4)]}
    if t == "HATCH":
        paths = []
        for p in e.paths:
            if p.type.name == "POLYLINE":
                paths.append({"kind": "polyline", "vertices": [list(v) for v in p.vertices],
                              "closed": p.is_closed})
            else:
                paths.append({"kind": "edges", "edges": [edge.type.name for edge in p.edges]})
        return {"pattern": d.pattern_name, "solid": d.solid_fill, "paths": paths,
                "elevation": vec(d.elevation), "seeds": [list(s) for s in e.seeds]}
    if t == "INSERT":
        return {"name": d.name, "insert": vec(d.insert), "rotation": d.get("rotation", 0.0),
                "scale": [d.get("xscale", 1.0), d.get("yscale", 1.0), d.get("zscale", 1.0)],
                "attribs": [entity(a) for a in e.attribs]}
    return {}


def entity(e):
    return {"type": e.dxftype(), "handle": e.dxf.handle, "layer": e.dxf.layer,
            "owner": e.dxf.owner, "color": e.dxf.get("color", 256),
            "linetype": e.dxf.get("linetype", "BYLAYER"),
            "extrusion": vec(e.dxf.get("extrusion", (0, 0, 1))),
            "geometry": geometry(e), "xdata": xdata(e), "box": box([e])}


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    msp = doc.modelspace()
    header = doc.header
    out = {
        "version": doc.dxfversion,
        "encoding": doc.encoding,
        "errors": [err.message for err in auditor.errors],
        "fixes": [fix.message for fix in auditor.fixes],
        "insbase": vec(header.get("$INSBASE", (0, 0, 0))),
        "insunits": header.get("$INSUNITS", 0),
        "extmin": vec(header.get("$EXTMIN", (0, 0, 0))),
        "extmax": vec(header.get("$EXTMAX", (0, 0, 0))),
        "custom": [[k, v] for k, v in header.custom_vars],
        "layers": [{"name": l.dxf.name, "color": l.dxf.color, "linetype": l.dxf.linetype}
                   for l in doc.layers],
        "linetypes": [lt.dxf.name for lt in doc.linetypes],
        "styles": [s.dxf.name for s in doc.styles],
        "appids": [a.dxf.name for a in doc.appids],
        "blocks": {b.name: [entity(e) for e in b] for b in doc.blocks
                   if not b.name.lower().startswith(("*model_space", "*paper_space"))},
        "entities": [entity(e) for e in msp],
        "groups": [{"name": name, "handles": [m.dxf.handle for m in g]}
                   for name, g in doc.groups],
        "box": box(msp),
    }
    print(json.dumps(out))


main(sys.argv[1])
