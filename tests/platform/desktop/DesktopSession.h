#pragma once

// A display of the tests' own (Xvfb on a free display number) and limner run on it
// with real windows, driven the way a person would: xdotool for the pointer, the keys
// and resizing, and the window manager's close message for the title bar.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct Tool {
  int exitCode = -1;
  std::string out;
};

// Runs a program to its end with the given extra environment; standard output kept.
Tool RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& env);

class XDisplay {
 public:
  // Starts Xvfb; an empty name and the reason when it cannot.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& Name() const { return name_; }  // ":N"
  const std::string& WhyNot() const { return whyNot_; }

  // xdotool on this display.
  Tool Xdo(const std::vector<std::string>& arguments) const;
  // The shown top-level window of that exact title; waits for it to appear.
  std::optional<std::string> WaitForWindow(const std::string& title) const;
  // What a window manager sends when the user clicks the title bar's close button.
  bool CloseFromTitleBar(const std::string& window) const;
  // Width and height of each image of the window's icon, as the window manager reads it.
  std::vector<std::pair<int, int>> IconSizes(const std::string& window) const;
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<Geometry> GeometryOf(const std::string& window) const;

 private:
  pid_t server_ = -1;
  std::string name_;
  std::string whyNot_;
};

// What the presenter reports it shows: the window and every control, in pixels.
struct ShownControl {
  bool visible = false;
  int x = 0, y = 0, width = 0, height = 0;
  bool isDefault = false;
  std::string text;
};
struct ShownWindow {
  std::map<std::string, double> values;  // x, y, width, height, left, top, outerWidth, ...
  std::string caption;
  std::map<std::string, ShownControl> controls;
};
std::optional<ShownWindow> ReadShownWindow(const std::filesystem::path& file);

// One run of limner with desktop windows, in a folder of its own.
class DesktopRun {
 public:
  DesktopRun(const XDisplay& display, const std::filesystem::path& folder,
             const std::filesystem::path& registry, const std::vector<std::string>& arguments);
  ~DesktopRun();
  DesktopRun(const DesktopRun&) = delete;
  DesktopRun& operator=(const DesktopRun&) = delete;

  // Waits until the shown window satisfies `wanted` (each new report is looked at);
  // the last report seen when it never does.
  template <class Wanted>
  std::optional<ShownWindow> WaitForShown(Wanted wanted) const;
  std::optional<ShownWindow> LastShown() const { return ReadShownWindow(layout_); }
  // Clicks the middle of a control as the presenter last showed it.
  bool Click(const std::string& window, const std::string& control) const;
  // Waits for the program to end; its exit code, or -1 when it had to be stopped.
  int Wait();
  std::string ErrorOutput() const;

 private:
  bool Poll(const std::function<bool(const ShownWindow&)>& wanted,
            std::optional<ShownWindow>& last) const;
  const XDisplay& display_;
  std::filesystem::path folder_;
  std::filesystem::path layout_;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

template <class Wanted>
std::optional<ShownWindow> DesktopRun::WaitForShown(Wanted wanted) const {
  std::optional<ShownWindow> last;
  Poll(wanted, last);
  return last;
}

}  // namespace test_support
