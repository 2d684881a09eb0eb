// Drawings written by ezdxf (make_drawings.py) in R12, R2000 and R2018, text and
// binary, read back: code pages, escapes, blocks, attributes, groups, XDATA.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/DxfText.h"
#include "support/Ezdxf.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Reads back drawings that an ezdxf script writes and compares header, layers, entities, blocks
// and groups with what the script is expected to have put there. The script runs once for the
// whole suite into a shared temporary folder; before each test SetUp reads the file of the current
// parameter into a fresh drawing. The test bodies then look up entities through All, One and
// BlockNamed. One set of expectations serves all the versions, and the modern flag switches those
// that differ for R12. Without ezdxf the tests are skipped.
struct Written {
  const char* file;
  const char* version;
  const char* codepage;
  bool modern;  // R2000 and later: LWPOLYLINE, MTEXT, HATCH, GROUP...
  friend void PrintTo(const Written& w, std::ostream* os) { *os << w.file; }
};

class RoundTrip : public testing::TestWithParam<Written> {
 public:
  // Running the script once saves starting Python for each test and file. When ezdxf is absent it
  // returns before folder_ is set, and SetUp takes the null pointer as the sign to skip.
  static void SetUpTestSuite() {
    if (!test_support::EzdxfAvailable()) return;
    folder_ = new test_support::TempFolder;
    int status = 0;
    output_ = new std::string(test_support::RunEzdxfScript(LIMNER_TEST_DATA
                                                           "/engine/dxf/reader/make_drawings.py",
                                                           {folder_->Path().string()}, status));
    // A failed script is only noted here; SetUp turns it into a failure of each test, with the
    // script's output as the message.
    written_ = status == 0;
  }
  // Deleting null does nothing, so this also holds when the setup returned early.
  static void TearDownTestSuite() {
    delete folder_;
    delete output_;
    folder_ = nullptr;
    output_ = nullptr;
  }

 protected:
  // The order matters: output_ is null whenever folder_ is, so the skip must come before output_
  // is dereferenced. A skip or a failed ASSERT here also keeps the test body from running.
  void SetUp() override {
    if (folder_ == nullptr) GTEST_SKIP() << "/usr/bin/python3 with ezdxf is not installed";
    ASSERT_TRUE(written_) << *output_;
    drawing_ = dxf::ReadFile((*folder_ / GetParam().file).string());
  }

  // Looks only at the drawing's top-level entities, not inside blocks, and keeps their order. The
  // pointers lead into drawing_ and last only while its entity list is unchanged.
  template <class T>
  std::vector<const dxf::Entity*> All() const {
    std::vector<const dxf::Entity*> found;
    for (const dxf::Entity& entity : drawing_.entities)
      if (dxf::Holds<T>(entity.data)) found.push_back(&entity);
    return found;
  }
  // A second match is reported as a failure but the search goes on, and the last match is
  // returned. With no match there is nothing to refer to, so it throws, which GoogleTest reports
  // as a failure of that test. The result refers into the list passed in.
  template <class T>
  const T& One(const std::vector<dxf::Entity>& entities) const {
    const T* found = nullptr;
    for (const dxf::Entity& entity : entities)
      if (const T* data = dxf::GetIf<T>(&entity.data)) {
        EXPECT_EQ(found, nullptr) << "more than one";
        found = data;
      }
    if (found == nullptr) throw std::runtime_error("none of the kind");
    return *found;
  }
  const dxf::Block& BlockNamed(const std::string& name) const {
    for (const dxf::Block& block : drawing_.blocks)
      if (block.name == name) return block;
    throw std::runtime_error("no block " + name);
  }

  // Static because the suite's setup runs before any fixture object exists. The suite owns both
  // pointers and frees them in TearDownTestSuite.
  static test_support::TempFolder* folder_;
  static std::string* output_;
  static bool written_;
  dxf::Drawing drawing_;
};

test_support::TempFolder* RoundTrip::folder_ = nullptr;
std::string* RoundTrip::output_ = nullptr;
bool RoundTrip::written_ = false;

TEST_P(RoundTrip, HeaderAndLayers) {
  EXPECT_EQ(drawing_.version, GetParam().version);
  EXPECT_EQ(drawing_.codepage, GetParam().codepage);
  EXPECT_EQ(drawing_.insUnits, GetParam().modern ? 4 : 0);  // R12 has no $INSUNITS
  EXPECT_EQ(drawing_.insBase, (dxf::Vec3{1.5, 2.5, 0}));
  auto layer = std::find_if(drawing_.layers.begin(), drawing_.layers.end(),
                            [](const dxf::Layer& l) { return l.name == "Слой-1"; });
  ASSERT_NE(layer, drawing_.layers.end());
  EXPECT_EQ(layer->color, 3);
  // The streamed message is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(drawing_.warnings.empty()) << drawing_.warnings.front();
}

TEST_P(RoundTrip, TextsInTheirCodepageWithEscapedCharactersOutsideIt) {
  std::vector<const dxf::Entity*> texts = All<dxf::Text>();
  ASSERT_EQ(texts.size(), 2u);
  const dxf::Text& greeting = dxf::Get<dxf::Text>(texts[0]->data);
  EXPECT_EQ(texts[0]->common.layer, "Слой-1");
  // The Japanese characters exist in neither ANSI_1251 nor ANSI_1252, so they show that text is
  // not limited to the code page named in the header.
  EXPECT_EQ(greeting.text, "Привет ° 日本");
  EXPECT_EQ(greeting.height, 2.5);
  EXPECT_EQ(greeting.rotation, 30);
  EXPECT_EQ(greeting.insert, (dxf::Vec3{1, 2, 0}));
  const dxf::Text& centred = dxf::Get<dxf::Text>(texts[1]->data);
  EXPECT_EQ(centred.halign, 1);
  // An ASSERT, since the next check dereferences the optional.
  ASSERT_TRUE(centred.align.has_value());
  EXPECT_EQ(*centred.align, (dxf::Vec3{4, 4, 0}));
}

TEST_P(RoundTrip, LineWithItsXData) {
  const dxf::Entity& line = *All<dxf::Line>().at(0);
  EXPECT_EQ(line.common.layer, "CLASS");
  EXPECT_EQ(line.common.color, 5);
  ASSERT_EQ(line.common.xdata.size(), 1u);
  EXPECT_EQ(line.common.xdata[0].name, "LIMNER");
  using V = dxf::XDataValue;
  // The casts to int64_t and std::string choose the type held by the value; the group codes 1070
  // and 1071 both compare as 64-bit integers.
  EXPECT_EQ(line.common.xdata[0].values, (std::vector<V>{{1000, std::string("текст")},
                                                         {1040, 2.5},
                                                         {1070, std::int64_t{7}},
                                                         {1071, std::int64_t{100000}},
                                                         {1010, dxf::Vec3{1, 2, 3}}}));
}

TEST_P(RoundTrip, InsertOfNestedBlocksWithAnAttribute) {
  const dxf::Insert& insert = One<dxf::Insert>(drawing_.entities);
  EXPECT_EQ(insert.block, "OUTER");
  EXPECT_EQ(insert.insert, (dxf::Vec3{10, 10, 0}));
  EXPECT_EQ(insert.scale, (dxf::Vec3{2, 2, 1}));
  EXPECT_EQ(insert.rotation, 45);
  ASSERT_EQ(insert.attributes.size(), 1u);
  EXPECT_EQ(insert.attributes[0].tag, "NAME");
  EXPECT_EQ(insert.attributes[0].text, "Значение");
  EXPECT_EQ(insert.attributeCommon.at(0).layer, "CLASS");

  const dxf::Block& outer = BlockNamed("OUTER");
  EXPECT_EQ(outer.base, (dxf::Vec3{1, 1, 0}));
  EXPECT_EQ(One<dxf::Insert>(outer.entities).block, "INNER");
  // An attribute definition is read as a Text with a flag set, so it is looked up by that type.
  const dxf::Text& attdef = One<dxf::Text>(outer.entities);
  EXPECT_TRUE(attdef.isAttributeDefinition);
  EXPECT_EQ(attdef.tag, "NAME");
  EXPECT_EQ(attdef.prompt, "Name?");
  EXPECT_EQ(One<dxf::Circle>(BlockNamed("INNER").entities).radius, 1);
  // LOOP inserts itself. Inserts name their block instead of holding its contents, so the cycle
  // can be read and checked without end.
  EXPECT_EQ(One<dxf::Insert>(BlockNamed("LOOP").entities).block, "LOOP");
}

TEST_P(RoundTrip, PaperSpaceIsLeftOut) {
  // The map must match as a whole: one CIRCLE left out and no other kind.
  EXPECT_EQ(drawing_.leftOut, (std::map<std::string, int>{{"CIRCLE", 1}}));
  EXPECT_EQ(All<dxf::Arc>().size(), 1u);
  EXPECT_EQ(All<dxf::Solid>().size(), 1u);
}

TEST_P(RoundTrip, PolylineWithBulges) {
  const dxf::Polyline& polyline = One<dxf::Polyline>(drawing_.entities);
  EXPECT_TRUE(polyline.closed);
  EXPECT_EQ(polyline.fromPolylineEntity, !GetParam().modern);
  std::vector<double> bulges;
  for (const dxf::Vertex& vertex : polyline.vertices) bulges.push_back(vertex.bulge);
  // The two forms of the file carry different bulges. Exact comparison works because 0.5, 1 and -1
  // have exact binary forms.
  EXPECT_EQ(bulges,
            GetParam().modern ? (std::vector<double>{0.5, 0, -1}) : (std::vector<double>{1, 0, 0}));
}

TEST_P(RoundTrip, ModernEntitiesAndGroup) {
  if (!GetParam().modern) GTEST_SKIP() << "R12 has none of them";
  const dxf::MText& mtext = One<dxf::MText>(drawing_.entities);
  EXPECT_EQ(mtext.rawText, "{\\fArial|b1;Жирный}\\Pвторая строка \\S1^2;");
  // The braces and the font code vanish, \P becomes a line break and the stack \S1^2; becomes 1/2.
  EXPECT_EQ(mtext.plainText, "Жирный\r\nвторая строка 1/2");
  EXPECT_EQ(mtext.height, 1.5);
  EXPECT_EQ(One<dxf::Spline>(drawing_.entities).fitPoints.size(), 4u);
  EXPECT_EQ(One<dxf::Ellipse>(drawing_.entities).ratio, 0.5);

  const dxf::Hatch& hatch = One<dxf::Hatch>(drawing_.entities);
  // The first path is given as a polyline and the second as edges; both are indexed below, so a
  // wrong count has to stop the test.
  ASSERT_EQ(hatch.paths.size(), 2u);
  EXPECT_EQ(hatch.paths[0].polyline.size(), 3u);
  EXPECT_EQ(hatch.paths[0].polyline[0].bulge, 0.5);
  std::vector<dxf::HatchEdge::Kind> kinds;
  for (const dxf::HatchEdge& edge : hatch.paths[1].edges) kinds.push_back(edge.kind);
  using K = dxf::HatchEdge::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Line, K::Arc, K::Ellipse, K::Spline}));
  EXPECT_EQ(hatch.paths[1].edges[3].spline.controlPoints.size(), 4u);
  EXPECT_EQ(hatch.seeds, (std::vector<std::pair<double, double>>{{1, 1}}));

  ASSERT_EQ(drawing_.groups.size(), 1u);
  const dxf::Group& group = drawing_.groups[0];
  EXPECT_EQ(group.name, "PARTS");
  std::vector<std::string> members;
  // Group members are indexes into drawing_.entities. Each is turned into a word for its type, so
  // a wrong index shows as a readable difference, and at() throws if it is out of range.
  for (std::size_t index : group.members)
    members.push_back(dxf::Visit(
        [](const auto& data) -> std::string {
          using T = std::decay_t<decltype(data)>;
          if constexpr (std::is_same_v<T, dxf::Line>) return "line";
          if constexpr (std::is_same_v<T, dxf::Circle>) return "circle";
          if constexpr (std::is_same_v<T, dxf::Polyline>) return "polyline";
          return "other";
        },
        drawing_.entities.at(index).data));
  EXPECT_EQ(members, (std::vector<std::string>{"line", "circle", "polyline"}));
}

TEST_P(RoundTrip, CustomPropertiesOfR2018) {
  // Wrapped in std::string because comparing a const char* with a literal would compare addresses.
  if (std::string(GetParam().version) != "AC1032") GTEST_SKIP();
  EXPECT_EQ(drawing_.customProperties, (std::vector<std::pair<std::string, std::string>>{
                                           {"Author", "Иван"}, {"Project", "P-1"}}));
}

INSTANTIATE_TEST_SUITE_P(Ezdxf, RoundTrip,
                         testing::Values(Written{"r12.dxf", "AC1009", "ANSI_1251", false},
                                         Written{"r12_binary.dxf", "AC1009", "ANSI_1251", false},
                                         Written{"r2000.dxf", "AC1015", "ANSI_1251", true},
                                         Written{"r2018.dxf", "AC1032", "ANSI_1252", true},
                                         Written{"r2018_binary.dxf", "AC1032", "ANSI_1252", true}),
                         [](const testing::TestParamInfo<Written>& info) {
                           // Test names may hold only letters, digits and underscores, so the name
                           // is cut at the dot: r12_binary.dxf gives r12_binary.
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

}  // namespace
