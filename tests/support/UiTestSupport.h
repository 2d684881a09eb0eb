/*
 * Shared pieces for dialog tests: a fixture that resets the process-wide window runtime, a
 * presenter that hands a modal form to a callback, and a fake host application with fixed answers.
 * A test installs a presenter, runs the code that shows a window, and can then inspect the journal
 * kept by the runtime.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/HostApplication.h"
#include "platform/ui/Form.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ScriptedPresenter.h"
#include "platform/ui/WindowRuntime.h"

// Puts the window runtime back to its defaults around every test: the tests share one
// runtime per process.
class WindowRuntimeTest : public ::testing::Test {
 protected:
  // A subclass that overrides SetUp or TearDown must call the base version, or presenter, screen
  // size and journal entries carry over from one test to the next.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Answer(std::vector<platform::ScriptedAnswer> answers) {
    platform::WindowRuntime::Instance().SetPresenter(
        std::make_shared<platform::ScriptedPresenter>(std::move(answers)));
  }

  static std::vector<platform::DialogEntry> Journal() {
    return platform::WindowRuntime::Instance().Journal().Entries();
  }

 private:
  static void Reset() {
    platform::WindowRuntime& runtime = platform::WindowRuntime::Instance();
    runtime.SetPresenter(nullptr);
    // The results dialog tests count on this being 28800 by 16200 twips, that is 15 twips per
    // pixel, when they work out centred positions.
    runtime.SetScreenSize(1920 * platform::kTwipsPerPixel, 1080 * platform::kTwipsPerPixel);
    runtime.Journal().SetObserver({});
    runtime.Journal().Clear();
  }
};

// Plays the user with a function of the test's.
class FunctionPresenter : public platform::Presenter {
 public:
  explicit FunctionPresenter(std::function<void(platform::Form&)> run) : run_(std::move(run)) {}
  // Message boxes get the fixed answer 1 and save dialogs an empty result; only modal windows
  // reach the test's function.
  std::int32_t ShowMessageBox(const platform::MessageBoxRequest&) override { return 1; }
  std::optional<std::u16string> ShowSave(const platform::SaveDialogRequest&) override {
    return std::nullopt;
  }
  void RunModal(platform::Form& window) override { run_(window); }

 private:
  std::function<void(platform::Form&)> run_;
};

// The Limner application as the results dialog sees it.
class FakeLimnerApplication : public host::ILimnerApplication {
 public:
  explicit FakeLimnerApplication(host::String registryKey)
      : registryKey_(std::move(registryKey)),
        icon_(std::make_shared<platform::Picture>(u"Limner", std::vector<std::uint8_t>{1, 2})) {}

  host::String RegistryKey() override {
    ++registryKeyReads;
    return registryKey_;
  }
  platform::PicturePtr Icon() override { return icon_; }
  host::VBool ExtractAllAsPartsOption() override { return host::kFalse; }
  void ExtractAllAsPartsOption(host::VBool&) override {}
  host::String Title() override { return u"Limner"; }

  int registryKeyReads = 0;

 private:
  host::String registryKey_;
  platform::PicturePtr icon_;
};
