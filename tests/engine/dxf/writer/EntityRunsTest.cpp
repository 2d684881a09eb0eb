// The model space entities formatted in runs on several threads come out exactly as
// when written one by one: the same text, the same handles drawn, and the first refusal
// in order.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/BlocksSection.h"
#include "engine/dxf/writer/Plan.h"
#include "engine/dxf/writer/TagWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

using dxf::writer::Handle;
using dxf::writer::TagWriter;

// Lines, texts and inserts with up to three attributes (which draw handles while they
// are written), three of them held by a group.
dxf::Drawing Mixed(std::size_t count) {
  dxf::Drawing d;
  dxf::Block block;
  block.name = "B";
  block.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}));
  d.blocks = {block};
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i);
    if (i % 3 == 0) {
      d.entities.push_back(MakeEntity(dxf::Line{{x, 0, 0}, {x, 1, 0}}));
    } else if (i % 3 == 1) {
      d.entities.push_back(MakeEntity(MakeText("T" + std::to_string(i), {x, 2, 0})));
    } else {
      dxf::Insert insert;
      insert.block = "B";
      insert.insert = {x, 3, 0};
      // The inserts fall on i = 2, 5, 8, 11 and so on, which gives 2, 1, 0 and 3 attributes in
      // turn, so runs of equal length draw different numbers of handles.
      for (std::size_t a = 0; a < i % 4; ++a) {
        insert.attributes.push_back(MakeText("A", {x, 3, 0}));
        insert.attributes.back().tag = "TAG";
      }
      d.entities.push_back(MakeEntity(insert));
    }
  }
  dxf::Group group;
  group.name = "G";
  // Positions in d.entities. For 23 entities they are 1, 11 and 22: a text, the insert with three
  // attributes and the last text.
  group.members = {1, count / 2, count - 1};
  d.groups = {group};
  return d;
}

struct Written {
  std::string text;
  // The handle that would be drawn next, which shows whether a write drew too many or too few even
  // where the text agrees.
  Handle next = 0;
};

Written Write(const dxf::Drawing& d, std::size_t runLength, unsigned workers) {
  // A fresh plan for each write, since writing draws handles from it; a used one would start
  // further on and change the text.
  dxf::writer::Plan plan = dxf::writer::MakePlan(d);
  TagWriter out;
  dxf::writer::WriteModelSpaceEntities(out, plan, d, runLength, workers);
  return {out.Take(), plan.handles.next()};
}

std::string Refusal(const dxf::Drawing& d, std::size_t runLength, unsigned workers, bool checking) {
  dxf::writer::Plan plan = dxf::writer::MakePlan(d);
  TagWriter out = checking ? TagWriter::Checking() : TagWriter();
  try {
    dxf::writer::WriteModelSpaceEntities(out, plan, d, runLength, workers);
  } catch (const dxf::WriteError& error) {
    return error.what();
  }
  // Cannot match a real message, so a write that wrongly succeeds fails the comparison.
  return "not refused";
}

// Chosen around the 23 entities: 1 gives each its own run, 22 leaves a last run of one, 23 makes a
// single full run and 100 exceeds the drawing.
constexpr std::size_t kRunLengths[] = {1, 2, 5, 22, 23, 100};
constexpr unsigned kWorkers[] = {2, 3, 8};

TEST(EntityRuns, ComeOutAsWrittenOneByOne) {
  const dxf::Drawing d = Mixed(23);
  const Written alone = Write(d, d.entities.size(), 1);
  for (std::size_t runLength : kRunLengths) {
    for (unsigned workers : kWorkers) {
      const Written runs = Write(d, runLength, workers);
      EXPECT_EQ(runs.text, alone.text) << "runs of " << runLength << ", " << workers << " workers";
      EXPECT_EQ(runs.next, alone.next) << "runs of " << runLength << ", " << workers << " workers";
    }
  }
}

TEST(EntityRuns, AreRefusedForTheFirstFaultInOrder) {
  dxf::Drawing d = Mixed(23);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The later fault. In runs of 5 it sits in the fourth run and the fault at index 6 in the
  // second, so another thread may meet it first, yet it must not be the one reported.
  d.entities[18] = MakeEntity(dxf::Line{{nan, 0, 0}, {1, 0, 0}});
  d.entities[6] = MakeEntity(dxf::Line{{0, 0, 0}, {1, nan, 0}});
  const std::string alone = Refusal(d, d.entities.size(), 1, false);
  // The message counts from one, so index 6 is entity 7. Pinning the start of the text keeps the
  // comparisons below from agreeing on a wrong refusal.
  ASSERT_EQ(alone.rfind("entity 7 (LINE)", 0), 0U) << alone;
  for (bool checking : {false, true}) {
    for (std::size_t runLength : kRunLengths) {
      for (unsigned workers : kWorkers) {
        EXPECT_EQ(Refusal(d, runLength, workers, checking), alone)
            << "runs of " << runLength << ", " << workers << " workers, checking " << checking;
      }
    }
  }
}

}  // namespace
}  // namespace test_support
