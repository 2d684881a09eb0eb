/*
 * Reads the simple curve and point entities, along with SOLID, TRACE and SPLINE, from their tags
 * into the drawing model. Each reader fills a local shape through a callback it hands to
 * ReadEntityTags, which also receives the common properties and flags, and then stores the shape
 * in the entity. The callback looks at the current tag only, so tags may come in any order unless
 * points are built up as a list. All the readers return true.
 */
#include <algorithm>

#include "engine/dxf/reader/EntityReaders.h"

namespace dxf::reader {

bool ReadLineEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Line line;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    // The end point is tried only if the tag was not part of the start point.
    if (!ReadCoordinate(ctx, 10, line.start)) ReadCoordinate(ctx, 11, line.end);
  });
  entity.data = line;
  return true;
}

bool ReadPointEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Point point;
  ReadEntityTags(ctx, entity.common, flags, [&] { ReadCoordinate(ctx, 10, point.position); });
  entity.data = point;
  return true;
}

bool ReadCircleEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Circle circle;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    if (ctx.code() == 40)
      circle.radius = ctx.tags.Real();
    else
      ReadCoordinate(ctx, 10, circle.center);
  });
  entity.data = circle;
  return true;
}

bool ReadArcEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Arc arc;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    switch (ctx.code()) {
      case 40:
        arc.radius = ctx.tags.Real();
        break;
      case 50:
        arc.startAngle = ctx.tags.Real();
        break;
      case 51:
        arc.endAngle = ctx.tags.Real();
        break;
      default:
        // Codes without a case of their own land here, and those that are not part of the center
        // change nothing.
        ReadCoordinate(ctx, 10, arc.center);
    }
  });
  entity.data = arc;
  return true;
}

bool ReadEllipseEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Ellipse ellipse;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    switch (ctx.code()) {
      case 40:
        ellipse.ratio = ctx.tags.Real();
        break;
      case 41:
        ellipse.startParam = ctx.tags.Real();
        break;
      case 42:
        ellipse.endParam = ctx.tags.Real();
        break;
      default:
        // Code 11 and its companions fill the major axis, while the minor one is kept only as the
        // ratio from code 40.
        if (!ReadCoordinate(ctx, 10, ellipse.center)) ReadCoordinate(ctx, 11, ellipse.majorAxis);
    }
  });
  entity.data = ellipse;
  return true;
}

namespace {

// Shared by SOLID and TRACE, whose tags are read alike.
Solid ReadCorners(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Solid solid;
  bool fourthGiven = false;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    int c = ctx.code();
    for (int corner = 0; corner < 4; ++corner) {
      // Each corner has its own base code, 10 to 13, so code 22 is refused for corners 0 and 1 and
      // taken as the y of corner 2.
      if (ReadCoordinate(ctx, 10 + corner, solid.corners[corner])) {
        // The fourth corner's codes 13, 23 and 33 all end in 3; one of them is enough to count it
        // as given.
        fourthGiven = fourthGiven || c % 10 == 3;
        return;
      }
    }
  });
  // A triangle leaves out its fourth corner, which then is the third.
  if (!fourthGiven) solid.corners[3] = solid.corners[2];
  return solid;
}

}  // namespace

bool ReadSolidEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  entity.data = ReadCorners(ctx, entity, flags);
  return true;
}

// A TRACE is drawn exactly like a SOLID; leaving it out would lose visible
// geometry, so it is taken as one and marked.
bool ReadTraceEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Solid solid = ReadCorners(ctx, entity, flags);
  solid.trace = true;
  entity.data = solid;
  return true;
}

bool ReadSplineEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Spline spline;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    switch (ctx.code()) {
      case 70:
        spline.flags = ctx.tags.Int();
        break;
      case 71:
        spline.degree = ctx.tags.Int();
        break;
      case 40:
        spline.knots.push_back(ctx.tags.Real());
        break;
      case 41:
        spline.weights.push_back(ctx.tags.Real());
        break;
      // Each x starts a new point; the counts in 72..74 are not trusted.
      case 10:
        // y and z start at 0, so a point written without code 30 stays in the plane z = 0.
        spline.controlPoints.push_back({ctx.tags.Real(), 0, 0});
        break;
      case 20:
      case 30:
        // A y or z belongs to the latest x; one that comes before any x is ignored, as back()
        // needs a non-empty list.
        if (!spline.controlPoints.empty()) ReadCoordinate(ctx, 10, spline.controlPoints.back());
        break;
      // Fit points are built the same way in a list of their own, so the two kinds may be
      // interleaved.
      case 11:
        spline.fitPoints.push_back({ctx.tags.Real(), 0, 0});
        break;
      case 21:
      case 31:
        if (!spline.fitPoints.empty()) ReadCoordinate(ctx, 11, spline.fitPoints.back());
        break;
      default:
        break;
    }
  });
  // Weights that are all exactly 1 are dropped, so 1, 1, 1 ends up like a spline with none given,
  // while 1, 0.5, 1 is kept whole.
  if (std::all_of(spline.weights.begin(), spline.weights.end(), [](double w) { return w == 1; }))
    spline.weights.clear();
  // Moved, so that the knot, weight and point lists are not copied.
  entity.data = std::move(spline);
  return true;
}

}  // namespace dxf::reader
