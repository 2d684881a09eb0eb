#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/model/Model.h"
#include "host/DrawingObject.h"

namespace engine {

// Options of Builder's calls (Builder::TextOptions and so on).
struct BuilderTextOptions {
  double height = 1;
  double rotation = 0;
  double widthFactor = 1;
  int halign = 0;  // 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit
  int valign = 0;  // 0 baseline, 1 bottom, 2 middle, 3 top
  std::optional<dxf::Vec3> align =
      std::nullopt;  // second alignment point; default: the insert point
};
struct BuilderMTextOptions {
  double height = 1;
  double referenceWidth = 0;
  int attachment = 1;  // 1 top left .. 9 bottom right
  double rotation = 0;
  double lineSpacing = 1;
};
struct BuilderInsertOptions {
  double scaleX = 1, scaleY = 1;
  double rotation = 0;
  int columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  std::vector<dxf::Text> attributes = {};  // ATTRIBs (see AttributeEntity)
};

// Makes drawings for tests without going through DXF. Every call adds one object to
// model space on the given layer and returns it; nothing is selected (use
// model()->SelectAll() or model()->ActiveSelectSet()->Add(object)). Angles are in
// degrees, as in DXF.
//
//   Builder b;
//   auto leader = b.Line(u"PART-NAMES", 0, 0, 10, 0);
//   auto name = b.Text(u"PART-NAMES", u"P1", 10, 0, {.height = 2});
//   b.Block("PIN", 0, 0, {b.LineEntity("0", 0, 0, 1, 0)});
//   auto pin = b.Insert(u"SYMBOL", "PIN", 5, 5, {.rotation = 90});
//   auto g = b.Group({leader, name});
//   b.model()->SelectAll();
class Builder {
 public:
  using TextOptions = BuilderTextOptions;
  using MTextOptions = BuilderMTextOptions;
  using InsertOptions = BuilderInsertOptions;

  Builder();
  explicit Builder(std::shared_ptr<Model> model);
  const std::shared_ptr<Model>& model() const { return model_; }

  host::DrawingObjectPtr Line(std::u16string_view layer, double x1, double y1, double x2,
                              double y2);
  host::DrawingObjectPtr Point(std::u16string_view layer, double x, double y);
  host::DrawingObjectPtr Text(std::u16string_view layer, std::u16string_view text, double x,
                              double y, const TextOptions& options = {});
  host::DrawingObjectPtr MText(std::u16string_view layer, std::u16string_view text, double x,
                               double y, const MTextOptions& options = {});
  host::DrawingObjectPtr Arc(std::u16string_view layer, double cx, double cy, double radius,
                             double startAngle, double endAngle);
  host::DrawingObjectPtr Circle(std::u16string_view layer, double cx, double cy, double radius);
  // majorX/majorY: the major axis relative to the centre; params in radians.
  host::DrawingObjectPtr Ellipse(std::u16string_view layer, double cx, double cy, double majorX,
                                 double majorY, double ratio, double startParam = 0,
                                 double endParam = 6.283185307179586);
  // Vertices with their bulges (tan of a quarter of the arc's sweep, + counter-clockwise).
  host::DrawingObjectPtr Polyline(std::u16string_view layer, std::vector<dxf::Vertex> vertices,
                                  bool closed = false);
  host::DrawingObjectPtr Insert(std::u16string_view layer, std::string_view block, double x,
                                double y, const InsertOptions& options = {});
  // The members leave the top level; the group stands where its first member stood.
  host::DrawingObjectPtr Group(const std::vector<host::DrawingObjectPtr>& members);
  // Any other entity (spline, solid, hatch, ...), as the DXF reader would give it.
  host::DrawingObjectPtr Add(dxf::Entity entity);

  // Defines (or replaces) a block; base point (baseX, baseY).
  void Block(std::string_view name, double baseX, double baseY, std::vector<dxf::Entity> entities);
  // Adds a layer table entry (objects on layers without one still work).
  void Layer(std::string_view name, int color = 7);

  // Entities for block definitions, on a UTF-8 layer name.
  static dxf::Entity LineEntity(std::string_view layer, double x1, double y1, double x2, double y2);
  static dxf::Entity PointEntity(std::string_view layer, double x, double y);
  static dxf::Entity CircleEntity(std::string_view layer, double cx, double cy, double radius);
  static dxf::Entity ArcEntity(std::string_view layer, double cx, double cy, double radius,
                               double startAngle, double endAngle);
  static dxf::Entity TextEntity(std::string_view layer, std::string_view text, double x, double y,
                                double height = 1);
  static dxf::Entity InsertEntity(std::string_view layer, std::string_view block, double x,
                                  double y, const InsertOptions& options = {});
  // An ATTRIB for InsertOptions::attributes.
  static dxf::Text AttributeEntity(std::string_view tag, std::string_view value, double x, double y,
                                   double height = 1);

 private:
  std::shared_ptr<Model> model_;
};

}  // namespace engine
