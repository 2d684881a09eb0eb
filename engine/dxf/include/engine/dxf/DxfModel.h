#pragma once

// A plain description of a DXF drawing: what the reader produces, what the writer
// consumes, and what the engine builds its objects from. It knows nothing of the
// engine, the host or the command library. Text is decoded UTF-8 throughout.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// std::string or std::string_view, and nothing that merely converts to one.
template <typename S>
concept StringLike = std::is_same_v<S, std::string> || std::is_same_v<S, std::string_view>;

// A name that the entities carrying it share (a layer, a linetype, a text style): a drawing has few
// of them but many entities, so each entity holds a counted reference to one string
// instead of a string of its own. It reads like a const std::string; assigning gives
// the entity another name and leaves the others alone.
class SharedName {
 public:
  SharedName() noexcept = default;    // empty
  SharedName(std::string_view text);  // NOLINT: implicit on purpose, as for the strings below
  SharedName(const std::string& text) : SharedName(std::string_view(text)) {}  // NOLINT
  SharedName(const char* text) : SharedName(std::string_view(text)) {}         // NOLINT
  SharedName(const SharedName& other) noexcept : node_(other.node_) { Retain(); }
  SharedName(SharedName&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  SharedName& operator=(const SharedName& other) noexcept {
    SharedName(other).swap(*this);
    return *this;
  }
  SharedName& operator=(SharedName&& other) noexcept {
    SharedName(std::move(other)).swap(*this);
    return *this;
  }
  ~SharedName() { Release(); }
  void swap(SharedName& other) noexcept { std::swap(node_, other.node_); }

  // Layer "0", the default of every entity, and text style "STANDARD", the default of
  // every text, each made once.
  static const SharedName& LayerZero();
  static const SharedName& StandardStyle();

  const std::string& str() const noexcept { return node_ ? node_->text : EmptyText(); }
  operator const std::string&() const noexcept { return str(); }  // NOLINT: implicit on purpose
  operator std::string_view() const noexcept { return str(); }    // NOLINT: implicit on purpose
  bool empty() const noexcept { return node_ == nullptr; }
  std::size_t size() const noexcept { return str().size(); }
  const char* c_str() const noexcept { return str().c_str(); }
  const char* data() const noexcept { return str().data(); }
  void clear() noexcept { SharedName().swap(*this); }

  friend bool operator==(const SharedName& a, const SharedName& b) noexcept {
    return a.node_ == b.node_ || a.str() == b.str();
  }
  // For strings exactly: a type that converts to a string and is made from one (a JSON
  // value) compares through its own operator, unambiguously.
  template <StringLike S>
  friend bool operator==(const SharedName& a, const S& b) noexcept {
    return a.str() == b;
  }
  friend bool operator==(const SharedName& a, const char* b) noexcept { return a.str() == b; }
  friend std::string operator+(const std::string& a, const SharedName& b) { return a + b.str(); }
  friend std::string operator+(const SharedName& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const char* a, const SharedName& b) { return a + b.str(); }
  friend std::string operator+(const SharedName& a, const char* b) { return a.str() + b; }
  friend std::ostream& operator<<(std::ostream& out, const SharedName& name);

 private:
  struct Node {
    std::atomic<std::size_t> refs;
    std::string text;
    // The defaults that every new entity names are not counted: threads that read parts
    // of one drawing would all wait on their one counter.
    bool counted = true;
  };
  explicit SharedName(Node* node) noexcept : node_(node) {}
  static const std::string& EmptyText() noexcept;
  void Retain() const noexcept {
    if (node_ && node_->counted) node_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept;

  Node* node_ = nullptr;  // none: the empty name
};

// An entity's handle as the file spells it. Nearly every one is canonical hex (upper
// case, no leading zeros) and is kept as its number; any other spelling is kept as
// text, so that it reads back exactly as written.
class EntityHandle {
 public:
  EntityHandle() noexcept = default;                                  // none
  EntityHandle(std::string_view text) { assign(text); }               // NOLINT: implicit
  EntityHandle(const std::string& text) { assign(text); }             // NOLINT: implicit
  EntityHandle(const char* text) { assign(std::string_view(text)); }  // NOLINT: implicit
  EntityHandle(const EntityHandle& other) { *this = other; }
  EntityHandle(EntityHandle&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
  EntityHandle& operator=(const EntityHandle& other);
  EntityHandle& operator=(EntityHandle&& other) noexcept {
    std::swap(bits_, other.bits_);
    return *this;
  }
  ~EntityHandle() { Free(); }

  void assign(std::string_view text);
  std::string str() const;
  operator std::string() const { return str(); }  // NOLINT: implicit on purpose
  bool empty() const noexcept { return bits_ == 0; }

  friend bool operator==(const EntityHandle& a, const EntityHandle& b) {
    return a.bits_ == b.bits_ || a.str() == b.str();
  }
  template <StringLike S>
  friend bool operator==(const EntityHandle& a, const S& b) {
    return a.str() == b;
  }
  friend bool operator==(const EntityHandle& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& out, const EntityHandle& handle);

 private:
  void Free() noexcept;

  // 0: none; odd: the number, shifted left by one; even: a std::string of its own.
  std::uintptr_t bits_ = 0;
};

// An extrusion direction. Nearly every entity has +Z, which takes no room of its own.
class Direction {
 public:
  Direction() noexcept = default;                  // +Z
  Direction(const Vec3& value) { *this = value; }  // NOLINT: implicit on purpose
  Direction(const Direction& other)
      : value_(other.value_ ? std::make_unique<Vec3>(*other.value_) : nullptr) {}
  Direction(Direction&&) noexcept = default;
  Direction& operator=(const Direction& other) {
    if (this != &other) *this = other.value();
    return *this;
  }
  Direction& operator=(Direction&&) noexcept = default;
  Direction& operator=(const Vec3& value);
  ~Direction() = default;

  const Vec3& value() const noexcept { return value_ ? *value_ : kUp; }
  operator const Vec3&() const noexcept { return value(); }  // NOLINT: implicit on purpose
  // The direction to change in place; it takes room of its own from now on.
  Vec3& Edit() {
    if (!value_) value_ = std::make_unique<Vec3>(kUp);
    return *value_;
  }

  friend bool operator==(const Direction& a, const Direction& b) noexcept {
    return a.value() == b.value();
  }
  friend bool operator==(const Direction& a, const Vec3& b) noexcept { return a.value() == b; }

 private:
  static constexpr Vec3 kUp{0, 0, 1};
  std::unique_ptr<Vec3> value_;  // none: +Z
};

// The XDATA of an entity: a std::vector of applications that most entities leave
// empty, so an empty one takes no more than a pointer. Copies share one list until
// one of them is changed (a symbol's parts carry the same attribute sets, written
// once and shared by every entity that has them).
class XDataList {
 public:
  using value_type = XDataApp;
  using size_type = std::size_t;
  using iterator = XDataApp*;
  using const_iterator = const XDataApp*;

  XDataList() noexcept = default;
  XDataList(std::vector<XDataApp> apps) { *this = std::move(apps); }  // NOLINT: implicit
  XDataList(std::initializer_list<XDataApp> apps) : XDataList(std::vector<XDataApp>(apps)) {}
  XDataList(const XDataList& other) noexcept : node_(other.node_) { Retain(); }
  XDataList(XDataList&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  XDataList& operator=(const XDataList& other) noexcept {
    XDataList(other).swap(*this);
    return *this;
  }
  XDataList& operator=(XDataList&& other) noexcept {
    XDataList(std::move(other)).swap(*this);
    return *this;
  }
  XDataList& operator=(std::vector<XDataApp> apps) {
    XDataList made;
    if (!apps.empty()) made.node_ = new Node{{1}, std::move(apps)};
    made.swap(*this);
    return *this;
  }
  XDataList& operator=(std::initializer_list<XDataApp> apps) {
    return *this = std::vector<XDataApp>(apps);
  }
  ~XDataList() { Release(); }
  void swap(XDataList& other) noexcept { std::swap(node_, other.node_); }

  const std::vector<XDataApp>& items() const noexcept { return node_ ? node_->apps : NoApps(); }
  operator const std::vector<XDataApp>&() const noexcept { return items(); }  // NOLINT: implicit
  // The list to change in place: its own from now on, no longer shared with a copy.
  std::vector<XDataApp>& Edit();

  bool empty() const noexcept { return !node_ || node_->apps.empty(); }
  std::size_t size() const noexcept { return node_ ? node_->apps.size() : 0; }
  const XDataApp* begin() const noexcept { return node_ ? node_->apps.data() : nullptr; }
  const XDataApp* end() const noexcept { return begin() + size(); }
  // The changing accessors make the list the entity's own first, as Edit does.
  XDataApp* begin() { return node_ ? Edit().data() : nullptr; }
  XDataApp* end() { return begin() + size(); }
  const XDataApp& operator[](std::size_t i) const { return node_->apps[i]; }
  XDataApp& operator[](std::size_t i) { return Edit()[i]; }
  const XDataApp& front() const { return node_->apps.front(); }
  const XDataApp& back() const { return node_->apps.back(); }
  XDataApp& front() { return Edit().front(); }
  XDataApp& back() { return Edit().back(); }
  void push_back(XDataApp app) { Edit().push_back(std::move(app)); }
  void clear() noexcept { XDataList().swap(*this); }
  // Whether another list holds the very same applications, and whether any does.
  bool SharesWith(const XDataList& other) const noexcept {
    return node_ != nullptr && node_ == other.node_;
  }
  bool Shared() const noexcept {
    return node_ != nullptr && node_->refs.load(std::memory_order_relaxed) > 1;
  }

  friend bool operator==(const XDataList& a, const XDataList& b) { return a.items() == b.items(); }
  friend bool operator==(const XDataList& a, const std::vector<XDataApp>& b) {
    return a.items() == b;
  }

 private:
  struct Node {
    std::atomic<std::size_t> refs;
    std::vector<XDataApp> apps;
  };
  static const std::vector<XDataApp>& NoApps() noexcept;
  void Retain() const noexcept {
    if (node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept {
    if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
  }

  Node* node_ = nullptr;  // none: no XDATA
};

// What every entity carries. The names, the handle, the extrusion and the XDATA each
// take one pointer's room, as most entities share their layer and have no XDATA.
struct EntityCommon {
  EntityHandle handle;                         // as in the file (hex); may be empty
  SharedName layer = SharedName::LayerZero();  // exactly as written
  SharedName linetype;                         // empty: BYLAYER
  int color = 256;                             // ACI; 256 BYLAYER, 0 BYBLOCK
  std::optional<std::int32_t> trueColor;
  int lineweight = -1;  // -1 BYLAYER
  Direction extrusion;  // {0, 0, 1} unless given
  XDataList xdata;
};

struct Line {
  Vec3 start, end;
};
struct Point {
  Vec3 position;
};

// A point that may be absent, read like a std::optional<Vec3>; absent, as it mostly is,
// it takes only a pointer's room.
class OptionalPoint {
 public:
  OptionalPoint() noexcept = default;
  OptionalPoint(std::nullopt_t) noexcept {}                                    // NOLINT: implicit
  OptionalPoint(const Vec3& point) : point_(std::make_unique<Vec3>(point)) {}  // NOLINT: implicit
  OptionalPoint(const std::optional<Vec3>& point) { *this = point; }           // NOLINT: implicit
  OptionalPoint(const OptionalPoint& other) { *this = other; }
  OptionalPoint(OptionalPoint&&) noexcept = default;
  OptionalPoint& operator=(const OptionalPoint& other) {
    if (this != &other) *this = other ? std::optional<Vec3>(*other) : std::nullopt;
    return *this;
  }
  OptionalPoint& operator=(OptionalPoint&&) noexcept = default;
  OptionalPoint& operator=(const Vec3& point) {
    if (point_) {
      *point_ = point;
    } else {
      point_ = std::make_unique<Vec3>(point);
    }
    return *this;
  }
  OptionalPoint& operator=(const std::optional<Vec3>& point) {
    if (point) return *this = *point;
    point_.reset();
    return *this;
  }
  OptionalPoint& operator=(std::nullopt_t) noexcept {
    point_.reset();
    return *this;
  }
  ~OptionalPoint() = default;

  explicit operator bool() const noexcept { return point_ != nullptr; }
  bool has_value() const noexcept { return point_ != nullptr; }
  const Vec3& operator*() const { return *point_; }
  Vec3& operator*() { return *point_; }
  const Vec3* operator->() const { return point_.get(); }
  Vec3* operator->() { return point_.get(); }
  Vec3 value_or(const Vec3& other) const { return point_ ? *point_ : other; }
  void reset() noexcept { point_.reset(); }

  friend bool operator==(const OptionalPoint& a, const OptionalPoint& b) {
    return a ? b && *a == *b : !b;
  }

 private:
  std::unique_ptr<Vec3> point_;  // none: absent
};

// TEXT and ATTRIB (and ATTDEF inside blocks).
struct Text {
  Vec3 insert;          // first alignment point (10)
  OptionalPoint align;  // second alignment point (11), when justified
  double height = 1;
  double rotation = 0;  // degrees
  double widthFactor = 1;
  double oblique = 0;  // degrees
  int halign = 0;      // 72
  int valign = 0;      // 73 (74 for ATTRIB/ATTDEF)
  SharedName style = SharedName::StandardStyle();
  std::string text;                    // decoded: code page, \U+ escapes and %% codes resolved
  SharedName tag;                      // ATTRIB/ATTDEF only
  SharedName prompt;                   // ATTDEF only (3)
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
  SharedName style = SharedName::StandardStyle();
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

class MovedEntities;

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
  // When set, model space is these instead of `entities` (which stay empty): a symbol
  // made from a selection holds its entities so. The writer reads them as they are;
  // any other reader of `entities` calls OwnMovedEntities (MovedEntities.h) first.
  std::shared_ptr<const MovedEntities> moved;
  std::vector<Group> groups;
  // Entities that are not taken into the model, by kind ("3DFACE": 2, ...),
  // including those of paper space.
  std::map<std::string, int> leftOut;
  // What the reader let pass but the user should hear of (a missing EOF, an
  // unknown code page, bytes that were not valid text), one line each.
  std::vector<std::string> warnings;
};

}  // namespace dxf
