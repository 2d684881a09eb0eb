#pragma once

#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/Plan.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

// Writes entities with the tags R2000 and later require: handle, owner (the block
// record), subclass markers, the common properties, the kind's own groups, XDATA.
// An INSERT with attributes is followed by its ATTRIBs and a SEQEND.
class EntityWriter {
 public:
  EntityWriter(TagWriter& out, HandleAllocator& handles) : out_(out), handles_(handles) {}

  // `reactors` are the GROUP objects that hold the entity.
  void Write(const Entity& entity, Handle handle, Handle owner,
             const std::vector<Handle>& reactors = {}) {
    Write(entity.common, entity.data, entity.common.xdata, handle, owner, reactors);
  }
  // The entity of these parts, with `xdata` in place of the common properties' own.
  void Write(const EntityCommon& common, const EntityData& data, const XDataList& xdata,
             Handle handle, Handle owner, const std::vector<Handle>& reactors = {});

  // How many handles Write draws for the entity (its ATTRIBs and their SEQEND).
  static std::size_t HandlesDrawn(const Entity& entity);
  static std::size_t HandlesDrawn(const Insert& insert);

 private:
  void Begin(const char* kind, Handle handle, Handle owner, const std::vector<Handle>& reactors,
             const EntityCommon& common);
  void Extrusion(const EntityCommon& common);

  void Body(const Line& e, const EntityCommon& common);
  void Body(const Point& e, const EntityCommon& common);
  void Body(const Text& e, const EntityCommon& common);
  void Body(const MText& e, const EntityCommon& common);
  void Body(const Arc& e, const EntityCommon& common);
  void Body(const Circle& e, const EntityCommon& common);
  void Body(const Ellipse& e, const EntityCommon& common);
  void Body(const Polyline& e, const EntityCommon& common);
  void Body(const Spline& e, const EntityCommon& common);
  void Body(const Solid& e, const EntityCommon& common);
  void Body(const Hatch& e, const EntityCommon& common);
  void Body(const Insert& e, const EntityCommon& common);

  // The AcDbText groups that TEXT, ATTRIB and ATTDEF share, extrusion included.
  void TextGroups(const Text& text, const EntityCommon& common);
  // The AcDbAttribute / AcDbAttributeDefinition groups.
  void AttributeGroups(const Text& text, bool definition);
  void Attributes(const Insert& insert, Handle insertHandle, const EntityCommon& common);

  TagWriter& out_;
  HandleAllocator& handles_;
};

}  // namespace dxf::writer
