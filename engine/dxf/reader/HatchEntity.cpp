/*
 * Reads a HATCH with a small state machine fed one tag at a time. ReadEntityTags keeps the common
 * tags and passes the others to HatchTags::Take, which hands each to the part in force: header,
 * paths or pattern. The part only moves forward, so a path tag that comes after the pattern part
 * has begun is ignored. Within a part, an x code starts a new point or a 72 a new edge, and the
 * tags after it complete the newest one, which makes their order in the file essential.
 */
#include "engine/dxf/reader/EntityReaders.h"

namespace dxf::reader {

namespace {

// A HATCH is one long run of tags whose codes mean different things in its
// header, its boundary paths and its pattern part (10 is the elevation point, a
// vertex, an edge point or a seed point). The tags are taken in order, each by
// the part it is in; the counts in the file (91, 93, 95, 96, 98) only tell
// what is coming and never size anything.
class HatchTags {
 public:
  explicit HatchTags(Hatch& hatch) : hatch_(hatch) {}

  void Take(ReadContext& ctx) {
    switch (part_) {
      case Part::Header:
        TakeHeader(ctx);
        break;
      case Part::Paths:
        TakePath(ctx);
        break;
      case Part::Pattern:
        TakePattern(ctx);
        break;
    }
  }

 private:
  enum class Part { Header, Paths, Pattern };

  // None of these codes is used inside a boundary path, so the first one seen ends the paths
  // without any need to count them.
  static bool StartsPatternPart(int code) {
    return code == 75 || code == 76 || code == 52 || code == 41 || code == 77 || code == 78 ||
           code == 47 || code == 98 || (code >= 450 && code <= 470);
  }

  void TakeHeader(ReadContext& ctx) {
    switch (ctx.code()) {
      case 2:
        hatch_.pattern = ctx.Text();
        break;
      case 70:
        hatch_.solidFill = ctx.tags.Int() != 0;
        break;
      case 71:
        hatch_.associative = ctx.tags.Int() != 0;
        break;
      case 30:
        hatch_.elevation = ctx.tags.Real();
        break;
      // The count itself is not read; its tag only marks where the paths begin.
      case 91:
        part_ = Part::Paths;
        break;
      default:
        // Covers a hatch without a 91. The tag already carries a pattern value, so it is handed on
        // at once rather than lost with the change of part.
        if (StartsPatternPart(ctx.code())) {
          part_ = Part::Pattern;
          TakePattern(ctx);
        }
    }
  }

  void TakePath(ReadContext& ctx) {
    int c = ctx.code();
    // Each 92 opens a path and clears the edge state, so that tags before the new path's first 72
    // cannot land in an edge of the previous path.
    if (c == 92) {
      hatch_.paths.emplace_back();
      hatch_.paths.back().flags = ctx.tags.Int();
      edge_ = nullptr;
      edgesEnded_ = false;
      return;
    }
    if (StartsPatternPart(c)) {
      part_ = Part::Pattern;
      TakePattern(ctx);
      return;
    }
    // Tags between the 91 and the first 92 have no path to go to.
    if (hatch_.paths.empty()) return;
    HatchPath& path = hatch_.paths.back();
    // Bit 2 marks a polyline boundary: flags of 3 lead to vertices, flags of 1 to edges.
    if (path.flags & 2)
      TakePolylinePath(ctx, path);
    else
      TakeEdgePath(ctx, path);
  }

  // A 10 appends a vertex with y and bulge at 0, and the 20 and 42 that follow fill them in. A 20
  // or 42 before the first vertex is dropped.
  void TakePolylinePath(ReadContext& ctx, HatchPath& path) {
    switch (ctx.code()) {
      case 73:
        path.closed = ctx.tags.Int() != 0;
        break;
      case 10:
        path.polyline.push_back({ctx.tags.Real(), 0, 0, 0, 0});
        break;
      case 20:
        if (!path.polyline.empty()) path.polyline.back().y = ctx.tags.Real();
        break;
      case 42:
        if (!path.polyline.empty()) path.polyline.back().bulge = ctx.tags.Real();
        break;
      default:
        break;
    }
  }

  void TakeEdgePath(ReadContext& ctx, HatchPath& path) {
    int c = ctx.code();
    if (c == 72 && !edgesEnded_) {
      int kind = ctx.tags.Int();
      // Checked before the cast below, so that the switch over the kinds further down only meets
      // values it has a case for.
      if (kind < 1 || kind > 4)
        ctx.tags.FailAtValue("unknown hatch boundary edge type " + std::to_string(kind));
      path.edges.emplace_back();
      // Taken anew for every edge, since growing the vector may move the edges it holds.
      edge_ = &path.edges.back();
      edge_->kind = static_cast<HatchEdge::Kind>(kind);
      fitCountSeen_ = false;
      return;
    }
    if (edge_ == nullptr || edgesEnded_) return;
    // 97 is the fit point count of a spline edge (R2010 on) but also, after the
    // last edge, the count of source objects that ends the edges.
    if (c == 97) {
      // For a spline, 97 = 2, two fit points and then 97 = 1 means that the first is the fit count
      // and the second ends the edges. After a line or an arc the first 97 ends them.
      if (edge_->kind == HatchEdge::Kind::Spline && !fitCountSeen_ &&
          edge_->spline.fitPoints.empty()) {
        fitCountSeen_ = true;
      } else {
        edgesEnded_ = true;
      }
      return;
    }
    switch (edge_->kind) {
      case HatchEdge::Kind::Line:
        // The end point is tried only when the tag was no part of the start point.
        if (!ReadPlanar(ctx, 10, edge_->start)) ReadPlanar(ctx, 11, edge_->end);
        break;
      case HatchEdge::Kind::Arc:
      case HatchEdge::Kind::Ellipse:
        TakeCurvedEdge(ctx, *edge_);
        break;
      case HatchEdge::Kind::Spline:
        TakeSplineEdge(ctx, edge_->spline);
        break;
    }
  }

  // Takes x and y only, unlike ReadCoordinate, and leaves z as it was.
  static bool ReadPlanar(ReadContext& ctx, int xCode, Vec3& point) {
    if (ctx.code() == xCode) {
      point.x = ctx.tags.Real();
    } else if (ctx.code() == xCode + 10) {
      point.y = ctx.tags.Real();
    } else {
      return false;
    }
    return true;
  }

  static void TakeCurvedEdge(ReadContext& ctx, HatchEdge& edge) {
    switch (ctx.code()) {
      // One code with two meanings: the radius of an arc, the axis ratio of an ellipse.
      case 40:
        (edge.kind == HatchEdge::Kind::Arc ? edge.radius : edge.ratio) = ctx.tags.Real();
        break;
      case 50:
        edge.startAngle = ctx.tags.Real();
        break;
      case 51:
        edge.endAngle = ctx.tags.Real();
        break;
      case 73:
        edge.counterClockwise = ctx.tags.Int() != 0;
        break;
      default:
        if (!ReadPlanar(ctx, 10, edge.center) && edge.kind == HatchEdge::Kind::Ellipse)
          ReadPlanar(ctx, 11, edge.majorAxis);
    }
  }

  // Knots and weights are appended one by one, and a y goes to the point whose x came last. No
  // count is compared with what arrives.
  static void TakeSplineEdge(ReadContext& ctx, Spline& spline) {
    switch (ctx.code()) {
      case 94:
        spline.degree = ctx.tags.Int();
        break;
      // The edge gives rational (73) and periodic (74) as separate tags; they are merged into the
      // bits a SPLINE entity has in its 70 flags, 4 and 2.
      case 73:
        if (ctx.tags.Int() != 0) spline.flags |= 4;
        break;
      case 74:
        if (ctx.tags.Int() != 0) spline.flags |= 2;
        break;
      case 40:
        spline.knots.push_back(ctx.tags.Real());
        break;
      case 42:
        spline.weights.push_back(ctx.tags.Real());
        break;
      case 10:
        spline.controlPoints.push_back({ctx.tags.Real(), 0, 0});
        break;
      case 20:
        if (!spline.controlPoints.empty()) spline.controlPoints.back().y = ctx.tags.Real();
        break;
      case 11:
        spline.fitPoints.push_back({ctx.tags.Real(), 0, 0});
        break;
      case 21:
        if (!spline.fitPoints.empty()) spline.fitPoints.back().y = ctx.tags.Real();
        break;
      default:
        break;
    }
  }

  // 52 and 41 count for the whole pattern only until 78 announces the pattern lines. In the same
  // way, 10 and 20 are seed points only after a 98; before it they are ignored.
  void TakePattern(ReadContext& ctx) {
    switch (ctx.code()) {
      case 75:
        hatch_.style = ctx.tags.Int();
        break;
      case 76:
        hatch_.patternType = ctx.tags.Int();
        break;
      case 52:
        if (!patternLinesStarted_) hatch_.patternAngle = ctx.tags.Real();
        break;
      case 41:
        if (!patternLinesStarted_) hatch_.patternScale = ctx.tags.Real();
        break;
      case 78:
        patternLinesStarted_ = true;
        break;
      case 98:
        seedsStarted_ = true;
        break;
      case 10:
        // The y stays 0 until the 20 that follows replaces it.
        if (seedsStarted_) hatch_.seeds.emplace_back(ctx.tags.Real(), 0.0);
        break;
      case 20:
        if (seedsStarted_ && !hatch_.seeds.empty()) hatch_.seeds.back().second = ctx.tags.Real();
        break;
      default:
        break;
    }
  }

  Hatch& hatch_;
  Part part_ = Part::Header;
  // Points into the edges of the last path; null from its 92 until its first 72.
  HatchEdge* edge_ = nullptr;
  // Once set, everything up to the next 92 is ignored, even another 72.
  bool edgesEnded_ = false;
  // Belongs to the current edge and is cleared by each 72.
  bool fitCountSeen_ = false;
  bool patternLinesStarted_ = false;
  bool seedsStarted_ = false;
};

}  // namespace

bool ReadHatchEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Hatch hatch;
  HatchTags tags(hatch);
  ReadEntityTags(ctx, entity.common, flags, [&] { tags.Take(ctx); });
  // Moved only after the last tag, because `tags` writes into `hatch` by reference.
  entity.data = std::move(hatch);
  return true;
}

}  // namespace dxf::reader
