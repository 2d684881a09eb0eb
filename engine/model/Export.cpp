#include "engine/model/Export.h"

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/dxf/MovedEntities.h"
#include "engine/model/EntityTransform.h"
#include "engine/model/Objects.h"
#include "engine/model/XData.h"
#include "platform/Strings.h"

namespace engine {
namespace {

[[noreturn]] void RaiseInvalid(const host::String& description) {
  throw host::HostError(platform::kErrInvalidArgument, kDrawingErrorSource, description);
}

class SymbolWriter {
 public:
  SymbolWriter(const Model& model, double datumX, double datumY, std::size_t primitives)
      : model_(model), moved_(std::make_shared<dxf::MovedEntities>(-datumX, -datumY)) {
    // Most primitives are one entity each; growing by doubling would leave up to half
    // of the largest vector of the run unused.
    moved_->Reserve(primitives);
    const DrawingHeader& header = model.Header();
    out_.version = header.version;
    out_.codepage = header.codepage;
    out_.insUnits = header.insUnits;
    // The drawing's own properties are not the symbol's: the symbol file gets only
    // those its properties step writes, so no stale class name or kind leaks into it.
    UseLayer("0");
  }

  // Appends the indices of the entities written for the object to `indices`.
  void Write(const ObjectBase& object, std::vector<std::size_t>& indices, int depth = 0) {
    // Plain entities first: nearly every primitive is one.
    if (const dxf::Entity* entity = object.PlainEntity()) {
      // The object holds its entity as long as it lives.
      indices.push_back(WriteEntity(Held(object, *entity), object));
    } else if (const auto* group = dynamic_cast<const GroupObject*>(&object)) {
      WriteGroup(*group, indices, depth);
    } else {
      WriteComposite(dynamic_cast<const CompositeObject&>(object), indices, depth);
    }
  }

  void Write(const ObjectBase& object) {
    indices_.clear();
    Write(object, indices_);
  }

  dxf::Drawing Finish() {
    CopyBlocks();
    WriteTables();
    if (moved_->size() > 0) out_.moved = std::move(moved_);
    return std::move(out_);
  }

 private:
  static std::shared_ptr<const dxf::Entity> Held(const ObjectBase& object,
                                                 const dxf::Entity& entity) {
    return {object.shared_from_this(), &entity};
  }

  // Not copied: the symbol sees the entity moved, with the object's sets as XDATA.
  std::size_t WriteEntity(std::shared_ptr<const dxf::Entity> entity, const ObjectBase& object) {
    auto sets = ToXData(object.Sets());
    dxf::XDataList xdata;  // empty: the entity's own
    if (!sets.empty()) {
      if (entity->common.xdata.empty()) {
        xdata = std::move(sets);  // the sets whole: there is nothing they replace
      } else {
        std::vector<dxf::XDataApp> apps = entity->common.xdata.items();
        std::erase_if(apps, [&](const dxf::XDataApp& app) {
          return std::any_of(sets.begin(), sets.end(),
                             [&](const dxf::XDataApp& s) { return s.name == app.name; });
        });
        for (auto& s : sets) apps.push_back(std::move(s));
        xdata = std::move(apps);
      }
    }
    UseEntity(*entity);  // moving changes no name
    moved_->Add(std::move(entity), std::move(xdata));
    return moved_->size() - 1;
  }

  void WriteGroup(const GroupObject& group, std::vector<std::size_t>& indices, int depth) {
    const std::size_t first = indices.size();
    for (const auto& member : group.Members()) Write(*member, indices, depth);
    if (indices.size() > first) {
      dxf::Group record;
      record.name = group.Name();
      if (record.name.empty() || !groupNames_.insert(record.name).second) {
        record.name = "*A" + std::to_string(++anonymousGroups_);
      }
      record.members.assign(indices.begin() + static_cast<std::ptrdiff_t>(first), indices.end());
      out_.groups.push_back(std::move(record));
    }
  }

  void WriteComposite(const CompositeObject& composite, std::vector<std::size_t>& indices,
                      int depth) {
    const dxf::Entity& source = composite.Entity();
    const std::string& block = dxf::Get<dxf::Insert>(source.data).block;
    if (!model_.FindBlock(block)) {
      RaiseInvalid(u"The block \"" + platform::FromUtf8(block) + u"\" is not defined");
    }
    if (composite.Outer().IsIdentity()) {
      indices.push_back(WriteEntity(Held(composite, source), composite));
      return;
    }
    dxf::Entity entity = source;
    if (FoldIntoInsert(dxf::Get<dxf::Insert>(entity.data), composite.Outer())) {
      indices.push_back(
          WriteEntity(std::make_shared<const dxf::Entity>(std::move(entity)), composite));
      return;
    }
    for (const auto& piece : composite.Pieces(depth)) Write(*piece, indices, depth + 1);
  }

  void UseLayer(const std::string& name) {
    if (std::find(layers_.begin(), layers_.end(), name) == layers_.end()) layers_.push_back(name);
  }

  void UseEntity(const dxf::Entity& entity) {
    UseLayer(entity.common.layer);
    if (!entity.common.linetype.empty()) linetypes_.insert(entity.common.linetype);
    if (const auto* insert = dxf::GetIf<dxf::Insert>(&entity.data)) {
      blockQueue_.push_back(insert->block);
    }
  }

  // The blocks the written inserts use, and the blocks those use, once each.
  void CopyBlocks() {
    std::set<const dxf::Block*> copied;
    for (std::size_t i = 0; i < blockQueue_.size(); ++i) {
      const dxf::Block* block = model_.FindBlock(blockQueue_[i]);
      if (!block) {
        RaiseInvalid(u"The block \"" + platform::FromUtf8(blockQueue_[i]) + u"\" is not defined");
      }
      if (!copied.insert(block).second) continue;
      out_.blocks.push_back(*block);
      UseLayer(block->layer);
      for (const auto& e : block->entities) UseEntity(e);
    }
  }

  void WriteTables() {
    std::set<const dxf::Layer*> written;
    for (const auto& name : layers_) {
      const dxf::Layer* layer = model_.FindLayer(name);
      if (layer && !written.insert(layer).second) continue;
      dxf::Layer entry;
      if (layer) {
        entry = *layer;
      } else {
        entry.name = name;
      }
      if (!entry.linetype.empty()) linetypes_.insert(entry.linetype);
      out_.layers.push_back(std::move(entry));
    }
    for (const auto& name : model_.Linetypes()) {
      const bool used =
          std::any_of(linetypes_.begin(), linetypes_.end(), [&](const std::string& l) {
            return platform::EqualsIgnoreCase(platform::FromUtf8(l), platform::FromUtf8(name));
          });
      if (used) out_.linetypes.push_back(name);
    }
  }

  const Model& model_;
  std::shared_ptr<dxf::MovedEntities> moved_;
  dxf::Drawing out_;
  std::vector<std::string> layers_;
  std::set<std::string> linetypes_;
  std::vector<std::string> blockQueue_;
  std::vector<std::size_t> indices_;  // of the latest primitive; kept for its room
  std::set<std::string> groupNames_;
  int anonymousGroups_ = 0;
};

// The engine's object behind each primitive, or null for another's. A dynamic_cast down
// from the host's interface searches the class tree on every call, which cost more than
// the rest of taking a primitive in; the primitives are of a few classes, so a class
// once found to be an engine object's is taken by its type alone.
class EngineObjects {
 public:
  const ObjectBase* Of(const host::IDrawingObject* primitive) {
    if (!primitive) return nullptr;
    const std::type_info& type = typeid(*primitive);
    for (const std::type_info* known : known_) {
      if (*known == type) return static_cast<const ObjectBase*>(primitive);
    }
    const auto* object = dynamic_cast<const ObjectBase*>(primitive);
    // Only where the plain downcast finds the same object is it right for the class.
    if (object && object == static_cast<const ObjectBase*>(primitive) &&
        known_.size() < kMostKnown) {
      known_.push_back(&type);
    }
    return object;
  }

 private:
  static constexpr std::size_t kMostKnown = 8;
  std::vector<const std::type_info*> known_;
};

}  // namespace

dxf::Drawing ExportSymbol(const Model& model, const std::vector<host::DrawingObjectPtr>& primitives,
                          double datumX, double datumY) {
  dxf::Drawing symbol = ExportMovedSymbol(model, primitives, datumX, datumY);
  dxf::OwnMovedEntities(symbol);
  return symbol;
}

dxf::Drawing ExportMovedSymbol(const Model& model,
                               const std::vector<host::DrawingObjectPtr>& primitives, double datumX,
                               double datumY) {
  const ExpansionScope budget;
  SymbolWriter writer(model, datumX, datumY, primitives.size());
  EngineObjects engineObjects;
  for (const auto& primitive : primitives) {
    const auto* object = engineObjects.Of(primitive.get());
    if (!object) RaiseInvalid(u"Only objects of the drawing can be written to a symbol");
    writer.Write(*object);
  }
  return writer.Finish();
}

}  // namespace engine
