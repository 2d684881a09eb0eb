/*
 * Numbers everything that other parts of the file refer to, in one rising sequence. A drawing
 * without blocks gets 1 to 9 for tables, 10 to 16 for objects, 17 to 22 for the two spaces, and
 * its entities start at 23.
 */
#include "engine/dxf/writer/Plan.h"

#include "engine/dxf/writer/Traversal.h"

namespace dxf::writer {

Plan MakePlan(const Drawing& drawing) {
  Plan plan;
  HandleAllocator& h = plan.handles;
  plan.tables = {h.New(), h.New(), h.New(), h.New(), h.New(), h.New(), h.New(), h.New(), h.New()};
  plan.objects = {h.New(), h.New(), h.New(), h.New(), h.New(), h.New(), h.New()};
  auto block = [&] { return BlockHandles{h.New(), h.New(), h.New()}; };
  plan.modelSpace = block();
  plan.paperSpace = block();
  for (std::size_t i = 0; i < drawing.blocks.size(); ++i) plan.blocks.push_back(block());
  plan.firstEntity = h.next();
  // Skips one handle per model space entity: with four entities from 23, the first group gets 27.
  h = HandleAllocator(h.next() + ModelSpaceSize(drawing));
  // Most drawings have no groups: then no entity needs a list of its own.
  if (!drawing.groups.empty()) plan.groupsOfEntity.resize(ModelSpaceSize(drawing));
  for (const Group& group : drawing.groups) {
    plan.groups.push_back(h.New());
    // at() throws for a member index beyond the model space entities.
    for (std::size_t member : group.members)
      plan.groupsOfEntity.at(member).push_back(plan.groups.back());
  }
  return plan;
}

}  // namespace dxf::writer
