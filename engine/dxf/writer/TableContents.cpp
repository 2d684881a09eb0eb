/*
 * Gathers the entries the symbol tables need. CollectTableContents feeds one Collector with layer
 * "0", the drawing's layers and linetypes, the layers of the blocks and finally the entities. That
 * order matters: it fixes the order of the tables, and definitions have to arrive before mere
 * uses. Each new name passes CheckTableName and is then entered once regardless of case, while
 * short memories of the last name or XDATA list spare repeated work.
 */
#include "engine/dxf/writer/TableContents.h"

#include <type_traits>

#include "engine/dxf/writer/Traversal.h"

namespace dxf::writer {

namespace {

class Collector {
 public:
  explicit Collector(TableContents& contents) : contents_(contents) {}

  void AddLayer(const Layer& layer) {
    CheckTableName(layer.name, "layer name");
    // The first definition wins; a later layer whose name differs only in case is dropped along
    // with its properties and linetype.
    if (!layerNames_.Add(layer.name)) return;
    if (!layer.linetype.empty()) AddLinetype(layer.linetype);
    contents_.layers.push_back(layer);
  }

  // A layer without a definition gets the default properties of Layer. This must run after the
  // drawing's own layers were added, or the default would take the name and the real definition
  // would be dropped.
  void AddUsedLayer(const std::string& name) {
    if (lastLayer_.Is(name)) return;
    CheckTableName(name, "layer name");
    if (!layerNames_.Contains(name)) {
      Layer layer;
      layer.name = name;
      AddLayer(layer);
    }
    // Remembered only after the name was checked and entered, so a refused name is never taken for
    // a known one.
    lastLayer_.Set(name);
  }

  void AddLinetype(const std::string& name) {
    if (lastLinetype_.Is(name)) return;
    CheckTableName(name, "linetype name");
    if (!IsBuiltInLinetype(name)) contents_.linetypes.Add(name);
    lastLinetype_.Set(name);
  }

  void AddStyle(const std::string& name) {
    if (name.empty()) return;  // written as Standard
    if (lastStyle_.Is(name)) return;
    CheckTableName(name, "text style name");
    if (FoldedName(name) != FoldedName("Standard")) contents_.styles.Add(name);
    lastStyle_.Set(name);
  }

  void AddEntity(const Entity& entity, const XDataList& xdata) {
    const EntityCommon& common = entity.common;
    AddUsedLayer(common.layer);
    if (!common.linetype.empty()) AddLinetype(common.linetype);
    // Entities that share one XDATA list (the attribute sets of many parts) name the
    // same applications: the list was checked and taken for the last of them already.
    if (!xdata.SharesWith(lastXData_)) {
      // Lives for one list only: two entities may both use an application, but "App" and "APP"
      // within one list are refused.
      NameSet appsOfEntity;
      for (const XDataApp& app : xdata) {
        CheckTableName(app.name, "XDATA application name");
        if (!appsOfEntity.Add(app.name))
          throw WriteError("XDATA application " + Quoted(app.name) + " appears twice");
        if (FoldedName(app.name) != FoldedName("ACAD")) contents_.apps.Add(app.name);
      }
      lastXData_ = xdata;  // held, so no other list can come to have its address
    }
    dxf::Visit(
        [&](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, Text> || std::is_same_v<T, MText>) {
            AddStyle(e.style);
          } else if constexpr (std::is_same_v<T, Insert>) {
            for (const Text& attribute : e.attributes) AddStyle(attribute.style);
          }
        },
        entity.data);
  }

 private:
  // Entities come in runs on one layer, linetype or style: a name just taken needs no
  // second look (checking and case-folding it again would change nothing).
  class LastName {
   public:
    // Compares the exact spelling. "LAYER1" after "Layer1" misses here and is then found by its
    // folded form.
    bool Is(const std::string& name) const { return known_ && name == name_; }
    void Set(const std::string& name) {
      name_ = name;
      known_ = true;
    }

   private:
    std::string name_;
    // Without this flag an empty name would equal the initial name_ and slip past CheckTableName.
    bool known_ = false;
  };

  TableContents& contents_;
  NameSet layerNames_;
  LastName lastLayer_, lastLinetype_, lastStyle_;
  XDataList lastXData_;
};

}  // namespace

bool IsBuiltInLinetype(std::string_view name) {
  // Folding gives lower case, so the literals must be lower case too.
  std::string folded = FoldedName(name);
  return folded == "bylayer" || folded == "byblock" || folded == "continuous";
}

TableContents CollectTableContents(const Drawing& drawing) {
  TableContents contents;
  Collector collector(contents);
  // The drawing's own "0" is used if it has one, the last if there are several. Layers A, 0, B
  // come out as 0, A, B: the loop below meets "0" again and AddLayer drops it as a duplicate.
  Layer zero;
  zero.name = "0";
  for (const Layer& layer : drawing.layers)
    if (layer.name == "0") zero = layer;
  collector.AddLayer(zero);
  for (const Layer& layer : drawing.layers)
    InPlace("layer table", [&] { collector.AddLayer(layer); });
  for (const std::string& linetype : drawing.linetypes)
    InPlace("linetype table", [&] { collector.AddLinetype(linetype); });
  for (const Block& block : drawing.blocks)
    InPlace([&] { return "block " + Quoted(block.name); },
            [&] { collector.AddUsedLayer(block.layer); });
  ForEachEntity(drawing, [&](const Entity& entity, const XDataList& xdata, std::size_t index,
                             const Block* block) {
    InPlace([&] { return EntityPlace(entity, index, block); },
            [&] { collector.AddEntity(entity, xdata); });
  });
  return contents;
}

}  // namespace dxf::writer
