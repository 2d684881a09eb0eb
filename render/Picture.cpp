/*
 * Renders a drawing as a square picture with marked parts highlighted and named, a caption band at
 * the bottom and a cross at the drawing's origin. The Picture constructor does the preparation: it
 * links entities to parts, has BuildScene make the shapes and then lets Fit choose scale and
 * origin from their bounding box. Png and Svg each replay that finished scene through the same
 * Draw on a cairo surface of their own, so both show the same picture. Drawing coordinates have y
 * running up, and the transform from Device flips them into pixels.
 */
#include "render/Picture.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/FontconfigLeaks.h"
#include "render/Scene.h"

namespace render {
namespace {

// Gives back the reference that pango_font_map_create_context handed over.
struct ContextDeleter {
  void operator()(PangoContext* context) const { g_object_unref(context); }
};

// Unhinted metrics, so that texts scale with the drawing and the picture's texts stand
// exactly where the drawing puts them, at any size.
std::unique_ptr<PangoContext, ContextDeleter> NewContext() {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  // Pango has taken its own copy of the options, so this one can go.
  cairo_font_options_destroy(options);
  // Glyphs may then stand at fractional positions, so rounding does not change a text's width from
  // one size to another.
  pango_context_set_round_glyph_positions(context, FALSE);
  return std::unique_ptr<PangoContext, ContextDeleter>(context);
}

void SetColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// A cairo write callback, called once per chunk of output. The closure is the std::string to fill,
// which must live until the surface has finished writing.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string Caption::Text() const {
  std::string text = file + " \u00b7 " + kind;
  if (!className.empty()) text += " \u00b7 " + className;
  return text;
}

// What the constructor prepares and the drawing methods read. An item's part is an index into
// partNames, or negative for an item that belongs to no part.
struct Picture::Scene {
  std::unique_ptr<PangoContext, ContextDeleter> context;
  SceneContent content;
  std::vector<std::string> partNames;
  Caption caption;
  int size = 0;
  Placement placement;
  // Measures of the picture, in pixels.
  double line = 1, margin = 8, captionSize = 12, band = 30;

  void Fit();
  void Draw(cairo_t* cr) const;
  void DrawItem(cairo_t* cr, const Item& item) const;
  void DrawPartNames(cairo_t* cr) const;
  void DrawDatum(cairo_t* cr) const;
  void DrawCaption(cairo_t* cr) const;
  // Valid once Fit has set the placement. The negative scale turns y round: a point at height Y
  // lands at originY - scale * Y.
  Affine Device() const {
    return {placement.scale, 0, 0, -placement.scale, placement.originX, placement.originY};
  }
};

// Picks the largest scale at which the box fits between the margins and above the caption band,
// then centres it. At size 800 the margin is 48 and the band 64, leaving 704 by 640. A drawing 100
// wide and 50 high with its corner at the origin gets scale 7.04, and its origin lands at 48, 544.
void Picture::Scene::Fit() {
  const double s = size;
  line = std::max(1.0, s / 400.0);
  margin = std::max(6.0, s * 0.06);
  captionSize = std::clamp(s / 34.0, 7.0, 20.0);
  band = captionSize * 3.2;
  Box box = content.box;
  box.Add({0, 0});  // the datum is always in the picture
  double width = box.maxX - box.minX, height = box.maxY - box.minY;
  // Without any extent there is just the datum point, so a square of 2 by 2 around it stands in to
  // give a usable scale.
  if (!(width > 0) && !(height > 0)) {
    box = Box{};
    box.Add({box.minX - 1, box.minY - 1});
    box.minX = -1, box.minY = -1, box.maxX = 1, box.maxY = 1;
    width = height = 2;
  }
  const double areaWidth = std::max(1.0, s - 2 * margin);
  const double areaHeight = std::max(1.0, s - band - 2 * margin);
  // A flat drawing, such as one horizontal line, has no extent in one direction; infinity there
  // leaves the choice to the other.
  double scale = std::min(width > 0 ? areaWidth / width : INFINITY,
                          height > 0 ? areaHeight / height : INFINITY);
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  placement.scale = scale;
  placement.originX = margin + (areaWidth - width * scale) / 2 - box.minX * scale;
  // The top edge, maxY, is what lies nearest the upper margin, so the origin sits that far below
  // it.
  placement.originY = margin + (areaHeight - height * scale) / 2 + box.maxY * scale;
}

// Draws one shape in pixels, so line widths do not grow with the scale of the drawing. Items of a
// part take the part colour and a heavier line in place of their own.
void Picture::Scene::DrawItem(cairo_t* cr, const Item& item) const {
  const Affine device = Device();
  auto path = [&](const Ring& ring, bool close) {
    bool first = true;
    for (const Pt& p : ring) {
      const Pt d = device(p);
      if (first) {
        cairo_move_to(cr, d.x, d.y);
      } else {
        cairo_line_to(cr, d.x, d.y);
      }
      first = false;
    }
    if (close) cairo_close_path(cr);
  };
  const bool part = item.part >= 0;
  SetColour(cr, part ? kPartColour : item.colour);
  const double width = part ? line * 2.2 : line;
  std::visit(
      [&](const auto& shape) {
        using T = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<T, Stroke>) {
          path(shape.points, shape.closed);
          // A single point leaves nothing to stroke. A line of zero length to the same place shows
          // as a dot, thanks to the round caps set in Draw.
          if (shape.points.size() == 1) {
            const Pt d = device(shape.points[0]);
            cairo_line_to(cr, d.x, d.y);
          }
          cairo_set_line_width(cr, width);
          cairo_stroke(cr);
        } else if constexpr (std::is_same_v<T, Area>) {
          for (const auto& ring : shape.rings) path(ring, true);
          cairo_set_fill_rule(cr,
                              shape.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
          // A hairline edge keeps a sliver of a fill visible.
          cairo_fill_preserve(cr);
          cairo_set_line_width(cr, part ? width : line * 0.5);
          cairo_stroke(cr);
        } else if constexpr (std::is_same_v<T, Hatching>) {
          // The clip and the fill rule apply to this hatching alone; the restore below lifts them
          // again.
          cairo_save(cr);
          for (const auto& ring : shape.rings) path(ring, true);
          cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
          double x1, y1, x2, y2;
          // The extents must be read before the clip, which uses up the path.
          cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
          cairo_clip(cr);
          // Pattern lines a few pixels apart at the pattern's angle (device y runs down).
          const double dx = std::cos(shape.angle), dy = -std::sin(shape.angle);
          const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
          // Half the diagonal plus a pixel covers the box at whatever angle the lines run. A box
          // of 30 by 40 pixels gives 26.
          const double reach = std::hypot(x2 - x1, y2 - y1) / 2 + 1;
          const double step = std::max(4.0, size / 90.0);
          for (double o = -reach; o <= reach; o += step) {
            // Steps sideways from the centre, at right angles to the direction of the lines.
            const double px = cx - dy * o, py = cy + dx * o;
            cairo_move_to(cr, px - dx * reach, py - dy * reach);
            cairo_line_to(cr, px + dx * reach, py + dy * reach);
          }
          cairo_set_line_width(cr, line * 0.75);
          cairo_stroke(cr);
          cairo_restore(cr);
        } else if constexpr (std::is_same_v<T, Lettering>) {
          const Affine m = shape.toDrawing.Then(device);
          cairo_matrix_t matrix{m.a, m.b, m.c, m.d, m.e, m.f};
          // Lettering squashed to no area is left out. Cairo would refuse the singular matrix, and
          // its error state would stop the rest of the picture from being drawn.
          if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12) return;
          cairo_save(cr);
          cairo_set_matrix(cr, &matrix);
          cairo_move_to(cr, 0, 0);
          pango_cairo_show_layout(cr, shape.layout.get());
          cairo_restore(cr);
        } else if constexpr (std::is_same_v<T, Dot>) {
          const Pt d = device(shape.at);
          // Keeps cairo_arc from joining the circle to a leftover current point.
          cairo_new_sub_path(cr);
          cairo_arc(cr, d.x, d.y, std::max(1.5, line * 1.5), 0, 2 * M_PI);
          cairo_fill(cr);
        }
      },
      item.shape);
}

// Finds the box of a part in pixels from its items, then puts the name next to it. Working in
// pixels lets the gaps and label sizes ignore the drawing's scale.
void Picture::Scene::DrawPartNames(cairo_t* cr) const {
  const Affine device = Device();
  const double labelSize = std::clamp(size / 40.0, 7.0, 16.0);
  const double gap = std::max(3.0, labelSize * 0.4);
  for (std::size_t p = 0; p < partNames.size(); ++p) {
    Box box;
    for (const auto& item : content.items) {
      if (item.part != static_cast<int>(p)) continue;
      std::visit(
          [&](const auto& shape) {
            using T = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<T, Stroke>) {
              for (const Pt& q : shape.points) box.Add(device(q));
            } else if constexpr (std::is_same_v<T, Area> || std::is_same_v<T, Hatching>) {
              for (const auto& ring : shape.rings)
                for (const Pt& q : ring) box.Add(device(q));
            } else if constexpr (std::is_same_v<T, Lettering>) {
              // Lettering may be turned, so its four corners are mapped one by one; two opposite
              // ones would not bound it.
              for (Pt q : {Pt{0, 0}, Pt{shape.width, 0}, Pt{0, shape.height},
                           Pt{shape.width, shape.height}})
                box.Add(device(shape.toDrawing(q)));
            } else if constexpr (std::is_same_v<T, Dot>) {
              box.Add(device(shape.at));
            }
          },
          item.shape);
    }
    // A part whose entity produced no shape gets no label.
    if (box.Empty()) continue;
    const double limitY = size - band;
    SetColour(cr, kPartColour);
    // A part without a name is marked by a dot, placed like a label: above the part, or below it
    // when there is no room at the top.
    if (partNames[p].empty()) {
      const double r = std::max(2.0, labelSize * 0.25);
      double y = box.minY - gap - r;
      if (y < r + 1) y = box.maxY + gap + r;
      cairo_new_sub_path(cr);
      cairo_arc(cr, (box.minX + box.maxX) / 2, std::clamp(y, r, limitY - r), r, 0, 2 * M_PI);
      cairo_fill(cr);
      continue;
    }
    auto layout = NewLayout(context.get(), partNames[p], labelSize, true);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.get(), &ink, &logical);
    // Pango measures in units of 1/PANGO_SCALE.
    const double w = logical.width / double(PANGO_SCALE), h = logical.height / double(PANGO_SCALE);
    // Above the part, centred on it; below it where the picture ends.
    const double x =
        std::clamp((box.minX + box.maxX) / 2 - w / 2, 2.0, std::max(2.0, size - 2 - w));
    double y = box.minY - gap - h;
    if (y < 2) y = box.maxY + gap;
    // Keeps the label off the caption band. The inner max holds the upper bound at or above the
    // lower one, which std::clamp requires even for a label that does not fit.
    y = std::clamp(y, 2.0, std::max(2.0, limitY - h));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
  }
}

void Picture::Scene::DrawDatum(cairo_t* cr) const {
  // On pixel centres, so the cross is crisp and its middle pixel exactly its colour.
  const double cx = std::floor(placement.originX) + 0.5;
  const double cy = std::floor(placement.originY) + 0.5;
  const double arm = std::clamp(size / 40.0, 4.0, 14.0);
  // Both widths are odd, so a line on a pixel centre fills whole pixels: 3 wide at 100.5 covers 99
  // to 102.
  cairo_set_line_width(cr, size >= 384 ? 3 : 1);
  // This replaces the round caps that Draw set, which does no harm because the datum is drawn
  // last.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  SetColour(cr, kDatumColour);
  cairo_move_to(cr, cx - arm, cy);
  cairo_line_to(cr, cx + arm, cy);
  cairo_move_to(cr, cx, cy - arm);
  cairo_line_to(cr, cx, cy + arm);
  cairo_stroke(cr);
}

// Fills the band that Fit kept free: a grey rule, the file name in bold, then the kind and class
// name. With a caption size of 20 the band is 64 high and the two lines start 7 and 34 below its
// top.
void Picture::Scene::DrawCaption(cairo_t* cr) const {
  const double top = size - band;
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 0, std::floor(top) + 0.5);
  cairo_line_to(cr, size, std::floor(top) + 0.5);
  cairo_stroke(cr);
  const double inset = std::max(4.0, captionSize * 0.6);
  std::string second = caption.kind;
  if (!caption.className.empty()) second += " \u00b7 " + caption.className;
  double y = top + captionSize * 0.35;
  bool bold = true;
  for (const std::string& text : {caption.file, second}) {
    auto layout = NewLayout(context.get(), text, captionSize, bold);
    pango_layout_set_width(layout.get(), static_cast<int>((size - 2 * inset) * PANGO_SCALE));
    // A text too long for the width loses its middle, so the start of a file name and its
    // extension stay readable.
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_MIDDLE);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_move_to(cr, inset, y);
    pango_cairo_show_layout(cr, layout.get());
    y += captionSize * 1.35;
    bold = false;
  }
}

void Picture::Scene::Draw(cairo_t* cr) const {
  SetColour(cr, kGround);
  cairo_paint(cr);
  // Round caps are also what makes strokes of a single point visible in DrawItem.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The parts over the rest, the datum over everything.
  for (const auto& item : content.items)
    if (item.part < 0) DrawItem(cr, item);
  for (const auto& item : content.items)
    if (item.part >= 0) DrawItem(cr, item);
  DrawPartNames(cr);
  DrawCaption(cr);
  DrawDatum(cr);
}

Picture::Picture(const dxf::Drawing& drawing, const std::vector<PartMark>& parts, Caption caption,
                 int size)
    : scene_(std::make_unique<Scene>()) {
  // Checked before the context and the scene are built, so a bad size costs no drawing work.
  if (size < kMinSize || size > kMaxSize) throw std::invalid_argument("picture size out of range");
  scene_->context = NewContext();
  scene_->size = size;
  scene_->caption = std::move(caption);
  // One slot per entity, where -1 means that it belongs to no part.
  std::vector<int> partOf(drawing.entities.size(), -1);
  for (const auto& part : parts) {
    // A mark beyond the last entity is dropped along with its name, which keeps part numbers and
    // partNames in step. With ten entities, marks on 3, 99 and 5 give entity 3 part 0 and entity 5
    // part 1.
    if (part.entity >= partOf.size()) continue;
    partOf[part.entity] = static_cast<int>(scene_->partNames.size());
    scene_->partNames.push_back(part.name);
  }
  scene_->content = BuildScene(drawing, partOf, scene_->context.get());
  // Needs the box of the content, so it has to follow BuildScene.
  scene_->Fit();
}

// Defaulted here, where Scene is a complete type, as the unique_ptr needs that to delete it. A
// Picture that has been moved from holds no scene, so its other methods must not be called.
Picture::~Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

const Placement& Picture::Where() const { return scene_->placement; }
int Picture::Size() const { return scene_->size; }

std::string Picture::Png() const {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, scene_->size, scene_->size);
  cairo_t* cr = cairo_create(surface);
  scene_->Draw(cr);
  // Cairo keeps the first error in the context, so one look after drawing covers the calls before
  // it. It must come before the context is destroyed.
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  std::string out;
  const cairo_status_t written = drawn == CAIRO_STATUS_SUCCESS
                                     ? cairo_surface_write_to_png_stream(surface, AppendBytes, &out)
                                     : drawn;
  // Released ahead of the check below, so a failed write does not leak the surface.
  cairo_surface_destroy(surface);
  if (written != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot draw the picture: ") +
                             cairo_status_to_string(written));
  return out;
}

std::string Picture::Svg() const {
  std::string out;
  cairo_surface_t* surface =
      cairo_svg_surface_create_for_stream(AppendBytes, &out, scene_->size, scene_->size);
  // One unit is one pixel, which gives the SVG the same nominal size as the PNG.
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  scene_->Draw(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes out the rest of the document; before this, out is incomplete and the surface
  // status does not yet cover the last writes.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot draw the picture: ") +
                             cairo_status_to_string(status));
  // Cairo draws texts as glyph outlines; the caption and the part names also go in
  // as words, for search, screen readers and the tooltip.
  const auto root = out.find("<svg");
  // Searching from the root tag passes over the XML declaration, which has a '>' of its own. If no
  // root is found, the text is returned without the words.
  const auto end = root == std::string::npos ? root : out.find('>', root);
  if (end != std::string::npos) {
    std::string words = "\n<title>" + EscapeMarkup(scene_->caption.Text()) + "</title>\n";
    if (!scene_->partNames.empty()) {
      std::string names;
      for (const auto& name : scene_->partNames)
        names += (names.empty() ? "" : ", ") + ("\"" + name + "\"");
      // Escaping comes after the names are quoted and joined, so quotes and special characters
      // within names are covered as well.
      words += "<desc>connector parts: " + EscapeMarkup(names) + "</desc>\n";
    }
    // Directly behind the opening tag, the title becomes the first child of the root, where
    // viewers look for the title of the document.
    out.insert(end + 1, words);
  }
  return out;
}

}  // namespace render
