#pragma once

// A plain description of a DXF drawing: what the reader produces, what the writer
// consumes, and what the engine builds its objects from. It knows nothing of the
// engine, the host or the command library. Text is decoded UTF-8 throughout.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace dxf {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// One XDATA group (codes 1000-1071) of one application.
struct XDataValue {
  int code = 1000;
  std::variant<std::string, double, std::int64_t, Vec3> value;
  friend bool operator==(const XDataValue&, const XDataValue&) = default;
};
struct XDataApp {
  std::string name;  // registered application name
  std::vector<XDataValue> values;
  friend bool operator==(const XDataApp&, const XDataApp&) = default;
};

// What every entity carries.
struct EntityCommon {
  std::string handle;       // as in the file (hex); may be empty
  std::string layer = "0";  // exactly as written
  std::string linetype;     // empty: BYLAYER
  int color = 256;          // ACI; 256 BYLAYER, 0 BYBLOCK
  std::optional<std::int32_t> trueColor;
  int lineweight = -1;  // -1 BYLAYER
  Vec3 extrusion{0, 0, 1};
  std::vector<XDataApp> xdata;
};

struct Line {
  Vec3 start, end;
};
struct Point {
  Vec3 position;
};

// TEXT and ATTRIB (and ATTDEF inside blocks).
struct Text {
  Vec3 insert;                // first alignment point (10)
  std::optional<Vec3> align;  // second alignment point (11), when justified
  double height = 1;
  double rotation = 0;  // degrees
  double widthFactor = 1;
  double oblique = 0;  // degrees
  int halign = 0;      // 72
  int valign = 0;      // 73 (74 for ATTRIB/ATTDEF)
  std::string style = "STANDARD";
  std::string text;                    // decoded: code page, \U+ escapes and %% codes resolved
  std::string tag;                     // ATTRIB/ATTDEF only
  std::string prompt;                  // ATTDEF only (3)
  bool isAttribute = false;            // ATTRIB
  bool isAttributeDefinition = false;  // ATTDEF
  bool invisible = false;              // ATTRIB/ATTDEF flag 1
};

struct MText {
  Vec3 insert;
  double height = 1;
  double referenceWidth = 0;  // 41
  int attachment = 1;         // 71: 1 top left .. 9 bottom right
  int drawingDirection = 1;   // 72
  double lineSpacingFactor = 1;
  std::optional<Vec3> xDirection;  // 11
  double rotation = 0;             // degrees (50), when no x direction is given
  std::string style = "STANDARD";
  std::string rawText;    // decoded, formatting codes kept (for writing back)
  std::string plainText;  // formatting removed, paragraphs as CR LF
};

struct Arc {
  Vec3 center;
  double radius = 0;
  double startAngle = 0;  // degrees
  double endAngle = 360;  // degrees
};
struct Circle {
  Vec3 center;
  double radius = 0;
};
struct Ellipse {
  Vec3 center;
  Vec3 majorAxis;         // relative to the centre
  double ratio = 1;       // minor / major
  double startParam = 0;  // radians
  double endParam = 6.283185307179586;
};

struct Vertex {
  double x = 0, y = 0;
  double bulge = 0;
  double startWidth = 0, endWidth = 0;
};
// LWPOLYLINE and 2D POLYLINE alike.
struct Polyline {
  std::vector<Vertex> vertices;
  bool closed = false;
  bool fromPolylineEntity = false;  // read from POLYLINE/VERTEX/SEQEND
  double elevation = 0;
  double constantWidth = 0;
};

struct Spline {
  int degree = 3;
  int flags = 0;  // 70: 1 closed, 2 periodic, 4 rational, 8 planar
  std::vector<double> knots;
  std::vector<Vec3> controlPoints;
  std::vector<double> weights;  // empty when all are 1
  std::vector<Vec3> fitPoints;
};

struct Solid {
  Vec3 corners[4];     // in DXF order (the third and fourth are swapped against drawing order)
  bool trace = false;  // read from a TRACE, which draws the same filled quadrilateral
};

struct HatchEdge {
  enum class Kind { Line = 1, Arc = 2, Ellipse = 3, Spline = 4 };
  Kind kind = Kind::Line;
  Vec3 start, end;                        // line
  Vec3 center;                            // arc, ellipse
  double radius = 0;                      // arc
  Vec3 majorAxis;                         // ellipse, relative
  double ratio = 1;                       // ellipse
  double startAngle = 0, endAngle = 360;  // degrees (arc and ellipse as in the file)
  bool counterClockwise = true;
  Spline spline;  // spline edge
};
struct HatchPath {
  int flags = 0;                 // 92: 2 = polyline path
  std::vector<Vertex> polyline;  // polyline path
  bool closed = true;
  std::vector<HatchEdge> edges;  // edge path
};
struct Hatch {
  std::string pattern = "SOLID";
  bool solidFill = true;
  bool associative = false;
  int style = 0;
  int patternType = 1;
  double patternAngle = 0, patternScale = 1;
  double elevation = 0;
  std::vector<HatchPath> paths;
  std::vector<std::pair<double, double>> seeds;
};

struct Insert {
  std::string block;
  Vec3 insert;
  Vec3 scale{1, 1, 1};
  double rotation = 0;  // degrees
  int columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  std::vector<Text> attributes;               // ATTRIB entities that follow it
  std::vector<EntityCommon> attributeCommon;  // layer, colour... of attributes[i]
};

// A kind kept on the heap, so that an entity of the common small kinds (a LINE, an ARC)
// does not pay for the largest one. It copies deeply and reads like the value it holds;
// only a moved-from one is empty, fit to be assigned or destroyed.
template <typename T>
class Boxed {
 public:
  Boxed() : value_(std::make_unique<T>()) {}
  Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit on purpose
  Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  ~Boxed() = default;

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }

 private:
  std::unique_ptr<T> value_;
};

// Small, common kinds in line; large or rare ones boxed. Read it through Get, GetIf,
// Holds and Visit below, which see through the boxes: code names the kinds only.
using EntityData = std::variant<Line, Point, Boxed<Text>, Boxed<MText>, Arc, Circle, Boxed<Ellipse>,
                                Polyline, Boxed<Spline>, Boxed<Solid>, Boxed<Hatch>, Boxed<Insert>>;

namespace detail {
template <typename T>
struct StoredAs {
  using type = T;
};
template <typename T>
requires(!std::is_same_v<T, Line> && !std::is_same_v<T, Point> && !std::is_same_v<T, Arc> &&
         !std::is_same_v<T, Circle> && !std::is_same_v<T, Polyline>) struct StoredAs<T> {
  using type = Boxed<T>;
};
template <typename T>
using Stored = typename StoredAs<T>::type;

template <typename T>
T& Unbox(T& value) {
  return value;
}
template <typename T>
T& Unbox(Boxed<T>& value) {
  return *value;
}
template <typename T>
const T& Unbox(const Boxed<T>& value) {
  return *value;
}
}  // namespace detail

// The entity's data as kind T; throws std::bad_variant_access for another kind.
template <typename T>
T& Get(EntityData& data) {
  return detail::Unbox(std::get<detail::Stored<T>>(data));
}
template <typename T>
const T& Get(const EntityData& data) {
  return detail::Unbox(std::get<detail::Stored<T>>(data));
}
// Null for another kind.
template <typename T>
T* GetIf(EntityData* data) {
  auto* stored = std::get_if<detail::Stored<T>>(data);
  return stored ? &detail::Unbox(*stored) : nullptr;
}
template <typename T>
const T* GetIf(const EntityData* data) {
  const auto* stored = std::get_if<detail::Stored<T>>(data);
  return stored ? &detail::Unbox(*stored) : nullptr;
}
template <typename T>
bool Holds(const EntityData& data) {
  return std::holds_alternative<detail::Stored<T>>(data);
}
// std::visit with the kind itself (Text&, never its box) handed to the visitor.
template <typename Visitor>
decltype(auto) Visit(Visitor&& visitor, EntityData& data) {
  return std::visit([&](auto& stored) -> decltype(auto) { return visitor(detail::Unbox(stored)); },
                    data);
}
template <typename Visitor>
decltype(auto) Visit(Visitor&& visitor, const EntityData& data) {
  return std::visit(
      [&](const auto& stored) -> decltype(auto) { return visitor(detail::Unbox(stored)); }, data);
}

struct Entity {
  EntityCommon common;
  EntityData data;
};

struct Block {
  std::string name;
  std::string layer = "0";
  Vec3 base;
  int flags = 0;
  std::vector<Entity> entities;
};

// A GROUP object: members by their position in Drawing::entities (model space).
struct Group {
  std::string name;
  std::string description;
  bool selectable = true;
  std::vector<std::size_t> members;
};

struct Layer {
  std::string name;
  int color = 7;
  std::string linetype = "CONTINUOUS";
  int flags = 0;
  int lineweight = -3;
};

struct Drawing {
  std::string version = "AC1027";  // $ACADVER as read
  std::string codepage;            // $DWGCODEPAGE as read, empty when absent
  int insUnits = 0;                // $INSUNITS
  Vec3 insBase;
  std::vector<std::pair<std::string, std::string>> customProperties;  // tag, value
  std::vector<Layer> layers;                                          // in table order
  std::vector<std::string> linetypes;  // names seen in the LTYPE table
  std::vector<Block> blocks;           // every block record but *Model_Space/*Paper_Space
  std::vector<Entity> entities;        // model space, in file order
  std::vector<Group> groups;
  // Entities that are not taken into the model, by kind ("3DFACE": 2, ...),
  // including those of paper space.
  std::map<std::string, int> leftOut;
  // What the reader let pass but the user should hear of (a missing EOF, an
  // unknown code page, bytes that were not valid text), one line each.
  std::vector<std::string> warnings;
};

}  // namespace dxf
