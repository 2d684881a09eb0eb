#include <algorithm>

#include "engine/dxf/reader/EntityReaders.h"
#include "engine/dxf/reader/PlainNumbers.h"

namespace dxf::reader {

namespace {

// POLYLINE flags that make it something other than a 2D polyline.
constexpr int k3dPolyline = 8, kPolygonMesh = 16, kPolyfaceMesh = 64;
// A VERTEX that is only a control point of a spline-fit polyline, not on it.
constexpr int kSplineFrameVertex = 16;

}  // namespace

bool ReadLwPolylineEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Polyline polyline;
  // Vertices grow with the 10 tags that are there; the count in 90 is not trusted.
  ReadEntityTags(ctx, entity.common, flags, [&] {
    int c = ctx.code();
    if (c == 10) {
      polyline.vertices.push_back({ctx.tags.Real(), 0, 0, 0, 0});
      return;
    }
    if (c == 70) {
      polyline.closed = (ctx.tags.Int() & 1) != 0;
      return;
    }
    if (c == 90) {
      // The count is only a hint for the room, a bounded one, and no error when bad.
      const Tag& tag = ctx.tags.tag();
      std::int64_t count = 0;
      const bool given =
          tag.typed ? !tag.typedReal && (count = tag.integer, true) : PlainInteger(tag.text, count);
      if (given && count > 0 && polyline.vertices.empty())
        polyline.vertices.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, 4096)));
      return;
    }
    if (c == 38) {
      polyline.elevation = ctx.tags.Real();
      return;
    }
    if (c == 43) {
      polyline.constantWidth = ctx.tags.Real();
      return;
    }
    if (polyline.vertices.empty()) return;
    Vertex& vertex = polyline.vertices.back();
    if (c == 20) vertex.y = ctx.tags.Real();
    if (c == 40) vertex.startWidth = ctx.tags.Real();
    if (c == 41) vertex.endWidth = ctx.tags.Real();
    if (c == 42) vertex.bulge = ctx.tags.Real();
  });
  // A count far above the vertices there were would hold its room for good.
  if (polyline.vertices.capacity() > 2 * polyline.vertices.size() + 8)
    polyline.vertices.shrink_to_fit();
  entity.data = std::move(polyline);
  return true;
}

bool ReadPolylineEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Polyline polyline;
  polyline.fromPolylineEntity = true;
  int polylineFlags = 0;
  double startWidth = 0, endWidth = 0;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    switch (ctx.code()) {
      case 70:
        polylineFlags = ctx.tags.Int();
        break;
      case 30:
        polyline.elevation = ctx.tags.Real();
        break;
      case 40:
        startWidth = ctx.tags.Real();
        break;
      case 41:
        endWidth = ctx.tags.Real();
        break;
      default:
        break;
    }
  });
  // The vertices follow as entities of their own. Some writers leave out the 66
  // flag or the SEQEND; the first entity that is not a VERTEX ends the list.
  while (ctx.IsMarker("VERTEX")) {
    Vertex vertex{0, 0, 0, startWidth, endWidth};
    int vertexFlags = 0;
    EntityCommon common;
    EntityFlags vertexSpace;
    ReadEntityTags(ctx, common, vertexSpace, [&] {
      switch (ctx.code()) {
        case 10:
          vertex.x = ctx.tags.Real();
          break;
        case 20:
          vertex.y = ctx.tags.Real();
          break;
        case 40:
          vertex.startWidth = ctx.tags.Real();
          break;
        case 41:
          vertex.endWidth = ctx.tags.Real();
          break;
        case 42:
          vertex.bulge = ctx.tags.Real();
          break;
        case 70:
          vertexFlags = ctx.tags.Int();
          break;
        default:
          break;
      }
    });
    if ((vertexFlags & kSplineFrameVertex) == 0) polyline.vertices.push_back(vertex);
  }
  ReadSeqendIfPresent(ctx);
  polyline.closed = (polylineFlags & 1) != 0;
  if (polylineFlags & (k3dPolyline | kPolygonMesh | kPolyfaceMesh)) return false;
  entity.data = std::move(polyline);
  return true;
}

}  // namespace dxf::reader
