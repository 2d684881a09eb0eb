// What makes a file a symbol file besides its geometry: the attribute sets as XDATA on
// their entities, the symbol's properties in the header, units and base point, and
// tables that hold every name the entities use.

#include <gtest/gtest.h>

#include <set>

#include "engine/dxf/DxfWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

using nlohmann::json;

dxf::XDataValue S(const std::string& s) { return {1000, s}; }

// Attribute sets the way the engine turns them into XDATA: per attribute its name, then
// its value under the code of its type.
std::vector<dxf::XDataApp> ConnectorSets(const std::string& partName) {
  return {
      {"_ConnectPoint",
       {S("AngleCount"),
        {1071, std::int64_t{4}},
        S("A1"),
        {1040, 0.0},
        S("A2"),
        {1040, 1.570796326794895},
        S("A3"),
        {1040, 3.14159265358979},
        S("A4"),
        {1040, 4.712388980384685},
        S("Tooltip"),
        S(partName)}},
      {"KTConnFeatureDef", {S("Name"), S(partName)}},
      {"KTAnnotationItem",
       {S("ProxyType"),
        {1071, std::int64_t{7}},
        S("ServerId"),
        S(""),
        S("IgnoreModify"),
        {1070, std::int64_t{0}},
        S("MarkUp"),
        {1070, std::int64_t{-1}}}},
  };
}

// The (code, value) list ezdxf reports for one application.
json ExpectedTags(const dxf::XDataApp& app) {
  json tags = json::array();
  for (const dxf::XDataValue& value : app.values) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, dxf::Vec3>) {
            tags.push_back(json::array({value.code, json::array({v.x, v.y, v.z})}));
          } else {
            tags.push_back(json::array({value.code, v}));
          }
        },
        value.value);
  }
  return tags;
}

TEST(SymbolContents, AttributeSetsComeBackPerEntityInOrder) {
  dxf::Drawing drawing;
  dxf::Entity pin = MakeEntity(dxf::Line{{0, 0, 0}, {0, 5, 0}}, "PINS");
  pin.common.xdata = ConnectorSets("IN1");
  dxf::Entity plain = MakeEntity(dxf::Circle{{0, 0, 0}, 1}, "BODY");
  dxf::Entity other = MakeEntity(dxf::Arc{{0, 0, 0}, 2, 0, 90}, "PINS");
  other.common.xdata = {{"LOCATION", {{1010, dxf::Vec3{1.5, -2, 0}}, {1041, 2.5}, {1042, 0.5}}},
                        {"_ConnectPoint", {S("Tooltip"), S("")}}};
  drawing.entities = {pin, plain, other};

  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder, "pins.sym");
  ASSERT_EZDXF_ACCEPTS(dump);
  const json& entities = dump.json["entities"];
  ASSERT_EQ(entities.size(), 3u);
  for (std::size_t i = 0; i < drawing.entities.size(); ++i) {
    json expected = json::object();
    for (const dxf::XDataApp& app : drawing.entities[i].common.xdata)
      expected[app.name] = ExpectedTags(app);
    EXPECT_EQ(entities[i]["xdata"], expected) << "entity " << i;
  }
  // Each application is registered once, ACAD first.
  EXPECT_EQ(
      dump.json["appids"],
      json::parse(R"(["ACAD","_ConnectPoint","KTConnFeatureDef","KTAnnotationItem","LOCATION"])"));
}

TEST(SymbolContents, PropertiesUnitsAndBaseComeBackFromTheHeader) {
  dxf::Drawing drawing;
  drawing.insUnits = 4;
  drawing.insBase = {0, 0, 0};
  drawing.customProperties = {{"SymbolKind", "5"},
                              {"IsLabel", "-1"},
                              {"LabelText", "TB1 ± 5 %"},
                              {"PrimaryClassName", ""},
                              {"SymbolKind", "again"}};
  drawing.entities.push_back(MakeEntity(dxf::Point{{0, 0, 0}}));
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  json expected = json::array();
  for (const auto& [tag, value] : drawing.customProperties) expected.push_back({tag, value});
  EXPECT_EQ(dump.json["custom"], expected);
  EXPECT_EQ(dump.json["insunits"], 4);
  EXPECT_EQ(dump.json["insbase"], json::parse("[0,0,0]"));
  EXPECT_EQ(dump.json["version"], "AC1027");
}

TEST(SymbolContents, BaseOtherThanTheOriginIsKept) {
  dxf::Drawing drawing;
  drawing.insBase = {12.5, -3, 0};
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  EXPECT_EQ(dump.json["insbase"], json::parse("[12.5,-3,0]"));
  EXPECT_TRUE(dump.json["entities"].empty());
}

TEST(SymbolContents, TablesHoldEveryNameTheEntitiesUse) {
  dxf::Drawing drawing;
  dxf::Layer outline;
  outline.name = "OUTLINE";
  outline.color = 3;
  outline.linetype = "DASHED";
  dxf::Layer unused;
  unused.name = "KEPT";
  unused.color = 5;
  drawing.layers = {outline, unused};
  dxf::Entity line = MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, "OUTLINE");
  dxf::Entity text = MakeEntity(MakeText("x", {0, 0, 0}), "outline");  // same layer, other case
  dxf::Get<dxf::Text>(text.data).style = "ROMANS";
  text.common.linetype = "HIDDEN";
  dxf::Block block;
  block.name = "B";
  block.entities.push_back(MakeEntity(dxf::Circle{{0, 0, 0}, 1}, "BLOCKONLY"));
  drawing.blocks = {block};
  dxf::Insert insert;
  insert.block = "B";
  drawing.entities = {line, text, MakeEntity(insert, "INSERTS")};

  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  json layers = json::object();
  for (const json& layer : dump.json["layers"]) layers[layer["name"].get<std::string>()] = layer;
  for (const char* name : {"0", "OUTLINE", "KEPT", "BLOCKONLY", "INSERTS"})
    EXPECT_TRUE(layers.contains(name)) << name;
  EXPECT_FALSE(layers.contains("outline")) << "one entry per layer whatever the case";
  EXPECT_EQ(layers["OUTLINE"]["color"], 3);
  EXPECT_EQ(layers["OUTLINE"]["linetype"], "DASHED");
  EXPECT_EQ(layers["KEPT"]["color"], 5);
  EXPECT_EQ(layers["INSERTS"]["color"], 7);
  for (const char* name : {"DASHED", "HIDDEN", "Continuous", "ByLayer", "ByBlock"})
    EXPECT_NE(std::find(dump.json["linetypes"].begin(), dump.json["linetypes"].end(), name),
              dump.json["linetypes"].end())
        << name;
  EXPECT_NE(std::find(dump.json["styles"].begin(), dump.json["styles"].end(), "ROMANS"),
            dump.json["styles"].end());
  EXPECT_EQ(dump.json["entities"][1]["layer"], "outline") << "the entity keeps its own spelling";
}

// AutoCAD documents 255 bytes per 1000 group; splitting a value would change the
// attribute, so long ones are kept whole, and ezdxf must read them whole.
TEST(SymbolContents, LongXDataStringsAreKeptWhole) {
  std::string longName(300, 'N');
  longName += "ü";
  dxf::Drawing drawing;
  dxf::Entity entity = MakeEntity(dxf::Point{{0, 0, 0}});
  entity.common.xdata = {{"KTConnFeatureDef", {S("Name"), S(longName)}}};
  drawing.entities = {entity};
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  EXPECT_EQ(dump.json["entities"][0]["xdata"]["KTConnFeatureDef"][1][1], longName);
}

TEST(SymbolContents, GroupsNameTheirMembers) {
  dxf::Drawing drawing;
  for (int i = 0; i < 3; ++i) drawing.entities.push_back(MakeEntity(dxf::Point{{double(i), 0, 0}}));
  dxf::Group named;
  named.name = "PART1";
  named.members = {0, 2};
  dxf::Group unnamed;
  unnamed.members = {1};
  drawing.groups = {named, unnamed};
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  const json& entities = dump.json["entities"];
  const json& groups = dump.json["groups"];
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]["name"], "PART1");
  // ezdxf keeps a group's members as a set, so only membership can be compared.
  std::set<std::string> members = groups[0]["handles"];
  EXPECT_EQ(members, (std::set<std::string>{entities[0]["handle"], entities[2]["handle"]}));
  EXPECT_EQ(groups[1]["handles"], json::array({entities[1]["handle"]}));
  EXPECT_EQ(groups[1]["name"].get<std::string>().rfind("*A", 0), 0u) << groups[1]["name"];
}

}  // namespace
}  // namespace test_support
