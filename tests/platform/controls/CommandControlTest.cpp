/*
 * Checks the order in which CommandControl raises its events when a command starts and ends. Form
 * receives the events and Command plays the host; both write to one log, so comparing that log
 * checks the order across the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AutomationError.h"
#include "platform/controls/CommandControl.h"

namespace {

class Command : public platform::IHostCommand {
 public:
  // Not owned: it points to the log of the Form, which must outlive the command.
  std::vector<std::string>* log;
  explicit Command(std::vector<std::string>* l) : log(l) {}
  platform::ObjectPtr Application() override { return nullptr; }
  void CommandDone() override { log->push_back("host: done"); }
};

class Form : public platform::ICommandEvents {
 public:
  // Declared before control and therefore destroyed after it, so a command that control still
  // holds at that point has a valid log.
  std::vector<std::string> log;
  platform::CommandControl control;
  bool endInInitialize = true;
  Form() { control.Events(this); }
  void igCommand_Initialize() override {
    log.push_back("initialize");
    // Passes -1, the Automation value for True. The line logged after it shows whether the
    // terminate event came during this call or only after the handler returned.
    if (endInInitialize) control.Done(-1);
    log.push_back("initialize returns");
  }
  void igCommand_Terminate() override { log.push_back("terminate"); }
};

TEST(CommandControl, DoneInsideInitializeTerminatesOnlyAfterInitializeReturns) {
  Form form;
  form.control.Command(std::make_shared<Command>(&form.log));
  EXPECT_EQ(form.log, (std::vector<std::string>{"initialize", "host: done", "initialize returns",
                                                "terminate"}));
}

// The second Done must add neither another host notice nor another terminate event.
TEST(CommandControl, DoneLaterTerminatesAtOnceAndOnlyOnce) {
  Form form;
  form.endInInitialize = false;
  form.control.Command(std::make_shared<Command>(&form.log));
  form.control.Done(-1);
  form.control.Done(-1);
  EXPECT_EQ(form.log, (std::vector<std::string>{"initialize", "initialize returns", "host: done",
                                                "terminate"}));
}

TEST(CommandControl, DoneFalseNeitherEndsNorTerminates) {
  Form form;
  form.endInInitialize = false;
  form.control.Command(std::make_shared<Command>(&form.log));
  form.control.Done(0);
  EXPECT_EQ(form.log, (std::vector<std::string>{"initialize", "initialize returns"}));
}

// The object is refused before any event is raised, so the log stays empty.
TEST(CommandControl, RejectsAnObjectThatIsNoCommand) {
  Form form;
  class NotACommand : public platform::Object {};
  try {
    form.control.Command(std::make_shared<NotACommand>());
    FAIL() << "no error";
  } catch (const platform::AutomationError& error) {
    EXPECT_EQ(error.Number(), platform::kErrTypeMismatch);
  }
  EXPECT_TRUE(form.log.empty());
}

}  // namespace
