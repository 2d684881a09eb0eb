#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/Import.h"
#include "engine/model/Model.h"

namespace {

// Entity `i`: a line, an arc or a text by turns (or an MTEXT, whose object is larger
// than those), on one of three layers, placed by its number so that no two measure alike.
dxf::Entity Numbered(int i, bool mtext) {
  const double at = i * 0.25;
  dxf::Entity e;
  static const char* const kLayers[] = {"L0", "L1", "L2"};
  e.common.layer = kLayers[i % 3];
  if (mtext) {
    dxf::MText text;
    text.insert = {at, 5, 0};
    text.height = 1 + i % 4;
    text.referenceWidth = 10;
    text.rawText = text.plainText = "m";
    e.data = text;
    return e;
  }
  if (i % 3 == 0) {
    e.data = dxf::Line{{at, 0, 0}, {at + 1, 2, 0}};
  } else if (i % 3 == 1) {
    e.data = dxf::Arc{{at, 1, 0}, 1.0 + i % 5, i % 360 * 1.0, (i * 7) % 360 * 1.0};
  } else {
    dxf::Text text;
    text.insert = {at, 3, 0};
    text.height = 2.5;
    text.text = std::to_string(i);
    e.data = text;
  }
  return e;
}

struct Answers {
  std::int32_t type;
  host::String layer;
  std::array<double, 4> range;
  bool operator==(const Answers&) const = default;
};

Answers AnswersOf(host::IDrawingObject& object) {
  Answers a{object.Type(), object.Layer(), {}};
  object.Range(a.range[0], a.range[1], a.range[2], a.range[3]);
  return a;
}

struct LifetimeCase {
  const char* name;
  int entities;
  std::vector<int> keep;  // the places of the objects kept
  int keepEvery = 0;      // and every one at a multiple of this, when not 0
  bool mtext = false;     // all MTEXT
};

class ObjectsKeptByTheHost : public testing::TestWithParam<LifetimeCase> {};

// A host may keep objects after it let go of their drawing and its model: they answer
// as they did, whether few or many objects were made with them and wherever among them
// they were made; the rest go with the model.
TEST_P(ObjectsKeptByTheHost, AnswerAsBeforeOnceTheirDrawingIsGone) {
  const LifetimeCase& c = GetParam();
  std::vector<host::DrawingObjectPtr> kept;
  std::vector<Answers> before;
  {
    auto drawing = std::make_shared<dxf::Drawing>();
    for (int i = 0; i < c.entities; ++i) drawing->entities.push_back(Numbered(i, c.mtext));
    auto model = engine::BuildModel(drawing);
    const auto& objects = model->Objects();
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(c.entities));
    for (int i = 0; i < c.entities; ++i) {
      const bool listed = std::find(c.keep.begin(), c.keep.end(), i) != c.keep.end();
      if (!listed && (c.keepEvery == 0 || i % c.keepEvery != 0)) continue;
      kept.push_back(objects[static_cast<std::size_t>(i)]);
      before.push_back(AnswersOf(*kept.back()));
    }
  }
  ASSERT_EQ(kept.size(), before.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    EXPECT_EQ(AnswersOf(*kept[k]), before[k]) << "kept object " << k;
  }
  // Let go in another order than they were made.
  for (std::size_t k = 0; k < kept.size(); k += 2) kept[k].reset();
  for (std::size_t k = 1; k < kept.size(); k += 2) {
    EXPECT_EQ(AnswersOf(*kept[k]), before[k]) << "kept object " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, ObjectsKeptByTheHost,
                         testing::Values(LifetimeCase{"Few", 40, {0, 17, 39}},
                                         LifetimeCase{"JustEnoughForBlocks", 4096, {0, 2048, 4095}},
                                         LifetimeCase{"ManyBlocks", 70000, {69999}, 997},
                                         LifetimeCase{"OnlyTheFirst", 70000, {0}},
                                         LifetimeCase{"OnlyTheLast", 70000, {69999}},
                                         LifetimeCase{"LargerObjects", 70000, {69999}, 1009, true}),
                         [](const testing::TestParamInfo<LifetimeCase>& info) {
                           return info.param.name;
                         });

}  // namespace
