#include "analysis/HitCandidates.h"

#include <algorithm>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <utility>

namespace symbol_extract {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Value = std::pair<Box, std::size_t>;

// Twice the tolerance, and a part in a billion of the object's size and place for the
// rounding of the exact tests: an index that answers a few objects too many costs
// nothing, one that answers too few would change a result.
Box Widened(double xmin, double ymin, double xmax, double ymax) {
  const double size = std::max({std::fabs(xmin), std::fabs(ymin), std::fabs(xmax), std::fabs(ymax),
                                xmax - xmin, ymax - ymin});
  const double margin = 2 * kHitTolerance + size * 1e-9;
  return Box(Point(xmin - margin, ymin - margin), Point(xmax + margin, ymax + margin));
}

bool Finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

struct HitIndex::Tree {
  bgi::rtree<Value, bgi::quadratic<16>> tree;
};

HitIndex::HitIndex(const std::vector<host::DrawingObjectPtr>& objects)
    : tree_(std::make_unique<Tree>()) {
  std::vector<Value> values;
  values.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const host::DrawingObjectPtr& object = objects[i];
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool read = false;
    if (object) {
      try {
        // Text boxes are tested by their range, everything else by its distance; both
        // lie within the range widened by the tolerance.
        object->Range(xmin, ymin, xmax, ymax);
        read = Finite(xmin, ymin, xmax, ymax) && xmin <= xmax && ymin <= ymax;
      } catch (const host::HostError&) {
        read = false;
      }
    }
    if (read) {
      values.emplace_back(Widened(xmin, ymin, xmax, ymax), i);
    } else {
      unread_.push_back(i);
    }
  }
  // Packed in one go: faster to build and to query than one insertion at a time.
  tree_->tree = bgi::rtree<Value, bgi::quadratic<16>>(values.begin(), values.end());
}

HitIndex::~HitIndex() = default;

void HitIndex::Near(double x, double y, std::vector<std::size_t>& out) const {
  out.clear();
  if (!std::isfinite(x) || !std::isfinite(y)) {
    // No box holds such a point; the walk's exact tests decide, so every object is asked.
    for (const auto& value : tree_->tree) out.push_back(value.second);
  } else {
    const Box at(Point(x, y), Point(x, y));
    for (auto it = tree_->tree.qbegin(bgi::intersects(at)); it != tree_->tree.qend(); ++it) {
      out.push_back(it->second);
    }
  }
  out.insert(out.end(), unread_.begin(), unread_.end());
  std::sort(out.begin(), out.end());
}

HitCandidates::HitCandidates(const std::vector<host::DrawingObjectPtr>& partNameBoxes,
                             const std::vector<host::DrawingObjectPtr>& primitives)
    : entries_{{&partNameBoxes, partNameBoxes.size(), nullptr},
               {&primitives, primitives.size(), nullptr}} {}

HitCandidates::~HitCandidates() = default;

const HitIndex* HitCandidates::For(const std::vector<host::DrawingObjectPtr>& list) {
  for (Entry& entry : entries_) {
    if (entry.list != &list || entry.size != list.size()) continue;
    if (!entry.index) entry.index = std::make_unique<HitIndex>(list);
    return entry.index.get();
  }
  return nullptr;
}

}  // namespace symbol_extract
