#pragma once

// What a picture is made of, in drawing coordinates: the drawing's entities (blocks
// expanded, curves flattened finely enough for any picture size) as strokes, filled
// areas, hatchings, texts and dots, each with its colour and, for connector parts,
// the part it belongs to.

#include <pango/pango.h>

#include <cmath>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "render/Picture.h"

namespace render {

struct Pt {
  double x = 0, y = 0;
};

// x' = a x + c y + e, y' = b x + d y + f
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Pt operator()(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // This transform applied first, then `outer`.
  Affine Then(const Affine& outer) const {
    return {outer.a * a + outer.c * b,           outer.b * a + outer.d * b,
            outer.a * c + outer.c * d,           outer.b * c + outer.d * d,
            outer.a * e + outer.c * f + outer.e, outer.b * e + outer.d * f + outer.f};
  }
  static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine Rotate(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }
};

struct Box {
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
  bool Empty() const { return minX > maxX; }
  void Add(Pt p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
};

using Ring = std::vector<Pt>;

struct Stroke {
  Ring points;
  bool closed = false;
};
// Filled; `evenOdd` for hatch boundaries (islands stay open), else every ring filled.
struct Area {
  std::vector<Ring> rings;
  bool evenOdd = false;
};
// A pattern hatch, drawn as parallel lines inside its boundary.
struct Hatching {
  std::vector<Ring> rings;
  double angle = 0;  // radians, in drawing coordinates
};
struct PangoLayoutDeleter {
  void operator()(PangoLayout* layout) const;
};
// A laid-out text: `toDrawing` maps the layout's units (y down) to the drawing.
struct Lettering {
  std::shared_ptr<PangoLayout> layout;
  Affine toDrawing;
  double width = 0, height = 0;  // the layout's logical box, in its units
};
struct Dot {
  Pt at;
};

struct Item {
  std::variant<Stroke, Area, Hatching, Lettering, Dot> shape;
  Colour colour;
  int part = -1;  // index into the part list, or -1
};

struct SceneContent {
  std::vector<Item> items;
  Box box;  // of everything, in drawing coordinates
};

// Takes what is drawn from the drawing; `partOf[i]` is the part index of model space
// entity i, or -1. Texts are laid out with `context`.
SceneContent BuildScene(const dxf::Drawing& drawing, const std::vector<int>& partOf,
                        PangoContext* context);

// The layout of a text in the pictures' font, `pixelSize` its nominal size.
std::shared_ptr<PangoLayout> NewLayout(PangoContext* context, const std::string& text,
                                       double pixelSize, bool bold = false);
// The pictures' font's capital height for a nominal size of 1.
double CapitalHeight(PangoContext* context);

}  // namespace render
