/*
 * Builds drawing content in code, for the model it creates or is given. The drawing methods fill
 * in a DXF entity, put it on a layer and pass it through Add to the model, which returns the
 * drawing object. The methods ending in Entity make the same kind of data without touching the
 * model, so their results can go into a Block or be handed to Add later. Everything is placed at z
 * = 0.
 */
#include "engine/testing/Builder.h"

#include "platform/Strings.h"

namespace engine {
namespace {

// Sets the layer alone; the other common properties keep their defaults. The data is taken by
// value and moved on, so callers with strings or vertex lists can move them in without a copy.
dxf::Entity On(std::string_view layer, dxf::EntityData data) {
  dxf::Entity entity;
  entity.common.layer = std::string(layer);
  entity.data = std::move(data);
  return entity;
}

std::string Utf8(std::u16string_view text) { return platform::ToUtf8(text); }

// The z scale stays 1 whatever the x and y scales are. Attributes are copied, so one set of
// options can serve several inserts.
dxf::Insert MakeInsert(std::string_view block, double x, double y,
                       const Builder::InsertOptions& o) {
  dxf::Insert insert;
  insert.block = std::string(block);
  insert.insert = {x, y, 0};
  insert.scale = {o.scaleX, o.scaleY, 1};
  insert.rotation = o.rotation;
  insert.columns = o.columns;
  insert.rows = o.rows;
  insert.columnSpacing = o.columnSpacing;
  insert.rowSpacing = o.rowSpacing;
  insert.attributes = o.attributes;
  return insert;
}

}  // namespace

Builder::Builder() : model_(Model::Create()) {}

// Adds to an existing model, which the caller may go on sharing. It must not be null: the methods
// below use it without a test.
Builder::Builder(std::shared_ptr<Model> model) : model_(std::move(model)) {}

host::DrawingObjectPtr Builder::Line(std::u16string_view layer, double x1, double y1, double x2,
                                     double y2) {
  return Add(LineEntity(Utf8(layer), x1, y1, x2, y2));
}

host::DrawingObjectPtr Builder::Point(std::u16string_view layer, double x, double y) {
  return Add(PointEntity(Utf8(layer), x, y));
}

host::DrawingObjectPtr Builder::Text(std::u16string_view layer, std::u16string_view text, double x,
                                     double y, const TextOptions& options) {
  dxf::Text t;
  t.insert = {x, y, 0};
  // Without an alignment point of its own, the text uses its insertion point, so align is filled
  // in either way.
  t.align = options.align ? options.align : std::optional<dxf::Vec3>(t.insert);
  t.height = options.height;
  t.rotation = options.rotation;
  t.widthFactor = options.widthFactor;
  t.halign = options.halign;
  t.valign = options.valign;
  t.text = Utf8(text);
  return Add(On(Utf8(layer), std::move(t)));
}

host::DrawingObjectPtr Builder::MText(std::u16string_view layer, std::u16string_view text, double x,
                                      double y, const MTextOptions& options) {
  dxf::MText t;
  t.insert = {x, y, 0};
  t.height = options.height;
  t.referenceWidth = options.referenceWidth;
  t.attachment = options.attachment;
  t.rotation = options.rotation;
  t.lineSpacingFactor = options.lineSpacing;
  t.plainText = Utf8(text);
  // Both forms get the same string: formatting codes in the text are not interpreted here and
  // would show up in the plain text too.
  t.rawText = t.plainText;
  return Add(On(Utf8(layer), std::move(t)));
}

host::DrawingObjectPtr Builder::Arc(std::u16string_view layer, double cx, double cy, double radius,
                                    double startAngle, double endAngle) {
  return Add(ArcEntity(Utf8(layer), cx, cy, radius, startAngle, endAngle));
}

host::DrawingObjectPtr Builder::Circle(std::u16string_view layer, double cx, double cy,
                                       double radius) {
  return Add(CircleEntity(Utf8(layer), cx, cy, radius));
}

// The major axis is a vector from the centre, and ratio scales it to give the minor one: (4, 0)
// with ratio 0.5 gives semi-axes of 4 and 2. The start and end are ellipse parameters, not angles
// measured at the centre.
host::DrawingObjectPtr Builder::Ellipse(std::u16string_view layer, double cx, double cy,
                                        double majorX, double majorY, double ratio,
                                        double startParam, double endParam) {
  dxf::Ellipse e;
  e.center = {cx, cy, 0};
  e.majorAxis = {majorX, majorY, 0};
  e.ratio = ratio;
  e.startParam = startParam;
  e.endParam = endParam;
  return Add(On(Utf8(layer), e));
}

// Closing is only a flag: no vertex is added, so the first one need not be repeated at the end.
host::DrawingObjectPtr Builder::Polyline(std::u16string_view layer,
                                         std::vector<dxf::Vertex> vertices, bool closed) {
  dxf::Polyline p;
  p.vertices = std::move(vertices);
  p.closed = closed;
  return Add(On(Utf8(layer), std::move(p)));
}

// The block is referred to by name and not looked up here.
host::DrawingObjectPtr Builder::Insert(std::u16string_view layer, std::string_view block, double x,
                                       double y, const InsertOptions& options) {
  return Add(InsertEntity(Utf8(layer), block, x, y, options));
}

// Members are objects the model has already handed out, so they must be created before the group.
host::DrawingObjectPtr Builder::Group(const std::vector<host::DrawingObjectPtr>& members) {
  return model_->AddGroup(members);
}

// Also the way in for an entity filled by hand, when the options above do not reach a field.
host::DrawingObjectPtr Builder::Add(dxf::Entity entity) {
  return model_->AddEntity(std::move(entity));
}

// Defining a name again replaces the earlier block at its place in the list instead of adding a
// second one. Names are compared exactly, so "A" and "a" are two blocks.
void Builder::Block(std::string_view name, double baseX, double baseY,
                    std::vector<dxf::Entity> entities) {
  dxf::Block block;
  block.name = std::string(name);
  block.base = {baseX, baseY, 0};
  block.entities = std::move(entities);
  auto& blocks = model_->Blocks();
  for (auto& existing : blocks) {
    if (existing.name == block.name) {
      existing = std::move(block);
      return;
    }
  }
  blocks.push_back(std::move(block));
}

// Appends without looking for the name, unlike Block: two calls with one name leave two entries.
void Builder::Layer(std::string_view name, int color) {
  dxf::Layer layer;
  layer.name = std::string(name);
  layer.color = color;
  model_->Layers().push_back(std::move(layer));
}

dxf::Entity Builder::LineEntity(std::string_view layer, double x1, double y1, double x2,
                                double y2) {
  return On(layer, dxf::Line{{x1, y1, 0}, {x2, y2, 0}});
}

dxf::Entity Builder::PointEntity(std::string_view layer, double x, double y) {
  return On(layer, dxf::Point{{x, y, 0}});
}

dxf::Entity Builder::CircleEntity(std::string_view layer, double cx, double cy, double radius) {
  return On(layer, dxf::Circle{{cx, cy, 0}, radius});
}

// The values are matched to the fields of dxf::Arc by position. Radius and both angles are plain
// doubles, so a change of field order there would still compile and mix them up.
dxf::Entity Builder::ArcEntity(std::string_view layer, double cx, double cy, double radius,
                               double startAngle, double endAngle) {
  return On(layer, dxf::Arc{{cx, cy, 0}, radius, startAngle, endAngle});
}

// Takes text that is already UTF-8. Unlike Text, it leaves the alignment point and the other
// options at their defaults.
dxf::Entity Builder::TextEntity(std::string_view layer, std::string_view text, double x, double y,
                                double height) {
  dxf::Text t;
  t.insert = {x, y, 0};
  t.height = height;
  t.text = std::string(text);
  return On(layer, std::move(t));
}

// Shares MakeInsert with Insert, so an insert nested in a block is filled in just like one placed
// in the drawing.
dxf::Entity Builder::InsertEntity(std::string_view layer, std::string_view block, double x,
                                  double y, const InsertOptions& options) {
  return On(layer, MakeInsert(block, x, y, options));
}

// Gives back the bare text without a layer, marked as an attribute and carrying its tag beside its
// value.
dxf::Text Builder::AttributeEntity(std::string_view tag, std::string_view value, double x, double y,
                                   double height) {
  dxf::Text t;
  t.insert = {x, y, 0};
  t.height = height;
  t.tag = std::string(tag);
  t.text = std::string(value);
  t.isAttribute = true;
  return t;
}

}  // namespace engine
