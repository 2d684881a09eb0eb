// The two command classes created by ProgID through the component runtime from the
// library registered for the user, and run against the embedded host, as a host does.
#include <gtest/gtest.h>

#include "cli/CommandClassClient.h"
#include "engine/host/Host.h"
#include "engine/host/LimnerApplication.h"
#include "engine/host/RadApplication.h"
#include "platform/ui/WindowRuntime.h"
#include "support/TempRegistry.h"

namespace {

// Creates a new command object for each call, so nothing held in the object itself carries over to
// the next run. The assertion on creation leaves only this helper, not the calling test; the
// callers' later checks on the host catch a run that never happened.
void RunCommand(engine::Host& host, const char16_t* progId, const char16_t* resource) {
  auto command = cli::CreateCommandClass(progId, resource, LIMNER_LIBRARY_PATH);
  ASSERT_TRUE(command);
  platform::ObjectPtr basicCmd = host.NewCommand();
  EXPECT_EQ(command->Command_Initialize(basicCmd), platform::S_OK);
}

// Only the change is checked, not a fixed start value: if the option starts as A, the first run
// must give B and the second A again, and the recorded states must be B, then A, in that order.
TEST(ComponentRun, ToggleFlipsTheOptionTwiceBackPassing13006AndTheNewValue) {
  TempRegistry registry;
  engine::Host host;
  const host::VBool before = host.Limner()->ExtractAllAsPartsOption();
  RunCommand(host, u"KT380LMSymbolExtract.ExtractAllAsParts", u"_IID_EXTRACTALLASPARTS");
  const host::VBool middle = host.Limner()->ExtractAllAsPartsOption();
  RunCommand(host, u"KT380LMSymbolExtract.ExtractAllAsParts", u"_IID_EXTRACTALLASPARTS");
  EXPECT_NE(middle, before);
  EXPECT_EQ(host.Limner()->ExtractAllAsPartsOption(), before);
  EXPECT_EQ(host.Rad()->CommandStates(),
            (std::vector<engine::CommandStateCall>{{13006, middle}, {13006, before}}));
  EXPECT_EQ(host.CommandsDone(), 2);
}

// The journal belongs to the one WindowRuntime of the process, so it is cleared first; otherwise
// entries left by an earlier test would be counted. The size is asserted before entry 0 is read.
TEST(ComponentRun, AnExtractionWithoutADrawingSaysSoAndEnds) {
  TempRegistry registry;
  engine::Host host;
  auto& journal = platform::WindowRuntime::Instance().Journal();
  journal.Clear();
  RunCommand(host, u"KT380LMSymbolExtract.Extract", u"_IID_EXTRACT");
  const auto entries = journal.Entries();
  ASSERT_EQ(entries.size(), 1u);
  const auto* box = std::get_if<platform::MessageBoxEntry>(&entries[0]);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text, u"Error: You must first load a drawing containing symbols");
  EXPECT_EQ(box->style, 16);
  EXPECT_EQ(box->title, u"Limner - Extraction Results");
  EXPECT_EQ(host.CommandsDone(), 1);
}

}  // namespace
