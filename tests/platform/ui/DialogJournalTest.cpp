/*
 * Checks that the dialog journal records message boxes, save dialogs and modal windows in the
 * order they were shown, each with the answer it got. A test queues scripted answers, shows the
 * dialogs, which use them up in turn, and then reads the entries back. Message boxes take nothing
 * from the queue here and are recorded with OK. An observer set on the journal is told of entries
 * as they are made.
 */
#include <gtest/gtest.h>

#include <variant>

#include "platform/AutomationError.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/DialogJournal.h"
#include "platform/ui/MessageBox.h"
#include "support/UiTestSupport.h"

namespace {

using platform::ScriptedAnswer;

class AnsweringWindow : public platform::Form {
 public:
  AnsweringWindow() : Form({}) {
    // Comes before the visible label, so the journal entry shows that hidden labels are passed
    // over.
    AddControl(platform::ControlKind::Label, u"lblHidden").Visible(false);
    AddControl(platform::ControlKind::Label, u"lblShown").Caption(u"Warning:");
    AddControl(platform::ControlKind::TextBox, u"Text").Text(u"line 1\r\nline 2");
    AddControl(platform::ControlKind::Button, u"cmdYes");
    Caption(u"Results");
  }
  std::int32_t ModalResult() const override { return result_; }

 protected:
  // Hiding the window is what ends ShowModal, so the result has to be set first.
  void OnClick(const std::u16string&) override {
    result_ = 6;
    Hide();
  }

 private:
  // Stays 0 when the window is closed without a click.
  std::int32_t result_ = 0;
};

TEST_F(WindowRuntimeTest, JournalRecordsEveryDialogAndItsAnswerInOrder) {
  Answer({ScriptedAnswer::SaveAs(u"out.sym"), ScriptedAnswer::CancelDialog(),
          ScriptedAnswer::Click(u"cmdYes")});
  std::vector<std::size_t> observed;
  // Notes the index of the variant's alternative: 0 for a message box, 1 for a save dialog, 2 for
  // a modal window.
  platform::WindowRuntime::Instance().Journal().SetObserver(
      [&](const platform::DialogEntry& entry) { observed.push_back(entry.index()); });

  platform::ShowMessageBox(u"Error: none", platform::kMbCritical, u"Limner");
  platform::CommonDialog dialog;
  dialog.DialogTitle(u"Save");
  dialog.Filter(u"Symbol Files|*.sym");
  dialog.FileName(u"preset.sym");
  dialog.ShowSave();
  // Cancelling reaches the caller as an exception, yet the dialog is still journaled, with no
  // answer.
  EXPECT_THROW(dialog.ShowSave(), platform::AutomationError);
  AnsweringWindow window;
  window.ShowModal();

  const auto entries = Journal();
  ASSERT_EQ(entries.size(), 4u);
  const auto& box = std::get<platform::MessageBoxEntry>(entries[0]);
  EXPECT_EQ(box.title, u"Limner");
  EXPECT_EQ(box.text, u"Error: none");
  EXPECT_EQ(box.style, platform::kMbCritical);
  EXPECT_EQ(box.answer, platform::kIdOk);
  const auto& saved = std::get<platform::SaveDialogEntry>(entries[1]);
  EXPECT_EQ(saved.title, u"Save");
  EXPECT_EQ(saved.fileName, u"preset.sym");
  EXPECT_EQ(saved.filter, u"Symbol Files|*.sym");
  EXPECT_EQ(saved.answer, u"out.sym");
  const auto& cancelled = std::get<platform::SaveDialogEntry>(entries[2]);
  EXPECT_EQ(cancelled.fileName, u"out.sym");  // the preset it was shown with
  EXPECT_FALSE(cancelled.answer.has_value());
  const auto& modal = std::get<platform::ModalWindowEntry>(entries[3]);
  EXPECT_EQ(modal.caption, u"Results");
  EXPECT_EQ(modal.text, u"line 1\r\nline 2");
  EXPECT_EQ(modal.label, u"Warning:");
  EXPECT_EQ(modal.answer, u"cmdYes");
  EXPECT_EQ(modal.result, 6);
  EXPECT_EQ(observed, (std::vector<std::size_t>{0, 1, 1, 2}));
}

TEST_F(WindowRuntimeTest, JournalRecordsAWindowClosedFromItsTitleBar) {
  Answer({ScriptedAnswer::Close()});
  AnsweringWindow window;
  window.ShowModal();
  const auto entries = Journal();
  ASSERT_EQ(entries.size(), 1u);
  // No button was pressed, so the fixed word "close" stands in place of a control's name.
  EXPECT_EQ(std::get<platform::ModalWindowEntry>(entries[0]).answer, u"close");
  EXPECT_EQ(std::get<platform::ModalWindowEntry>(entries[0]).result, 0);
}

TEST_F(WindowRuntimeTest, ClearEmptiesTheJournalAndAnEmptyObserverStopsReports) {
  int reports = 0;
  platform::DialogJournal& journal = platform::WindowRuntime::Instance().Journal();
  journal.SetObserver([&](const platform::DialogEntry&) { ++reports; });
  platform::ShowMessageBox(u"a", 0, u"t");
  journal.SetObserver({});
  platform::ShowMessageBox(u"b", 0, u"t");
  // The empty observer stops the reports but not the recording: one report, two entries.
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(Journal().size(), 2u);
  journal.Clear();
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
