/*
 * Keeps a form's state and raises its events, leaving the modal display to the runtime's
 * Presenter. ShowModal loads the form, raises a first Resize, runs the presenter and then records
 * the outcome in the dialog journal. Clicks and a close by the user leave in lastAnswer_ the
 * answer that goes into that record. Size changes all pass through Move, which raises Resize only
 * while the form is visible.
 */
#include "platform/ui/Form.h"

#include <cmath>
#include <utility>

#include "platform/AutomationError.h"
#include "platform/ui/DialogJournal.h"
#include "platform/ui/WindowRuntime.h"

namespace platform {
namespace {

// A handler that keeps changing the size it is told about would otherwise make
// Resize raise Resize without end.
constexpr int kMaxResizePasses = 8;

// No window is smaller than nothing; a negative size (a stored setting gone bad, say)
// is taken as zero and left to the form's own minimum.
double CheckedSize(double value) {
  // NaN has to stop here: it is unequal even to itself, so Move would see a changed size every
  // time.
  if (!std::isfinite(value)) {
    throw AutomationError(kErrInvalidPropertyValue, u"Form", u"Invalid property value");
  }
  return value < 0 ? 0 : value;
}

// A place, unlike a size, may be negative.
double CheckedPlace(double value) {
  if (!std::isfinite(value)) {
    throw AutomationError(kErrInvalidPropertyValue, u"Form", u"Invalid property value");
  }
  return value;
}

std::u16string FirstTextOf(const Form& form, ControlKind kind, bool visibleOnly) {
  for (const auto& control : form.Controls()) {
    if (control->Kind() == kind && (!visibleOnly || control->Visible())) return control->Text();
  }
  return {};
}

}  // namespace

// The thickness of one side, which is why ScaleWidth and ScaleHeight subtract it twice.
double FrameTwips(BorderStyle border) {
  switch (border) {
    case BorderStyle::None:
      return 0;
    case BorderStyle::Sizable:
    case BorderStyle::SizableToolWindow:
      return kSizableFrameTwips;
    case BorderStyle::FixedSingle:
    case BorderStyle::FixedDialog:
    case BorderStyle::FixedToolWindow:
      return kFixedFrameTwips;
  }
  return 0;
}

double TitleBarTwips(BorderStyle border) {
  switch (border) {
    case BorderStyle::None:
      return 0;
    case BorderStyle::FixedToolWindow:
    case BorderStyle::SizableToolWindow:
      return kToolTitleBarTwips;
    case BorderStyle::FixedSingle:
    case BorderStyle::Sizable:
    case BorderStyle::FixedDialog:
      return kTitleBarTwips;
  }
  return 0;
}

// The other initializers read settings_, so it must stay declared ahead of those members.
Form::Form(FormSettings settings)
    : settings_(std::move(settings)),
      caption_(settings_.caption),
      width_(CheckedSize(settings_.width)),
      height_(CheckedSize(settings_.height)) {}

Form::~Form() = default;

void Form::Load() {
  if (loaded_) return;
  // Set before the handler runs, so a Load called from within OnLoad returns at once.
  loaded_ = true;
  OnLoad();
}

void Form::Hide() { visible_ = false; }

bool Form::Unload() { return UnloadWith(kFormCode); }

bool Form::CloseByUser() {
  const bool closed = UnloadWith(kFormControlMenu);
  if (closed) lastAnswer_ = u"close";
  return closed;
}

// A form that is not loaded counts as closed and is not asked. Otherwise a nonzero `cancel` from
// QueryUnload leaves it loaded and visible. After an unload, the next Load runs OnLoad again.
bool Form::UnloadWith(std::int16_t mode) {
  if (!loaded_) return true;
  std::int16_t cancel = 0;
  QueryUnload(cancel, mode);
  if (cancel != 0) return false;
  loaded_ = false;
  visible_ = false;
  return true;
}

void Form::Left(double value) { left_ = CheckedPlace(value); }
void Form::Top(double value) { top_ = CheckedPlace(value); }

void Form::Width(double value) { Move(left_, top_, value, height_); }

void Form::Height(double value) { Move(left_, top_, width_, value); }

void Form::Move(double left, double top, double width, double height) {
  // All checked before any is taken: a rejected move leaves the window as it was.
  left = CheckedPlace(left);
  top = CheckedPlace(top);
  width = CheckedSize(width);
  height = CheckedSize(height);
  left_ = left;
  top_ = top;
  // Compared after the checks, so a width of -50 on a form already 0 wide is no change. The new
  // size is stored before SizeChanged, so the handler sees it.
  const bool changed = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  if (changed) SizeChanged();
}

double Form::ScaleWidth() const {
  const double inner = width_ - 2 * FrameTwips(settings_.border);
  // With a frame of 60, a width of 100 would leave -20, which is given as 0.
  return inner > 0 ? inner : 0;
}

double Form::ScaleHeight() const {
  const double inner = height_ - 2 * FrameTwips(settings_.border) - TitleBarTwips(settings_.border);
  return inner > 0 ? inner : 0;
}

void Form::SizeChanged() {
  // A hidden form gets no Resize; ShowModal raises one when it displays the form.
  if (!visible_) return;
  if (inResize_) {
    resizePending_ = true;
    return;
  }
  RaiseResize();
}

void Form::RaiseResize() {
  // A size set inside the handler is answered by one more Resize after it returns,
  // as the window would send it, instead of a nested one.
  for (int pass = 0; pass < kMaxResizePasses; ++pass) {
    // Cleared before each pass, so only a change made by this pass asks for another. A handler
    // that widens 1000 to 1200 runs twice: the second run sets 1200 again, which is no change.
    resizePending_ = false;
    inResize_ = true;
    try {
      OnResize();
    } catch (...) {
      // Left set, the flag would make later size changes only mark themselves pending, with no
      // Resize raised.
      inResize_ = false;
      throw;
    }
    inResize_ = false;
    if (!resizePending_ || !visible_) return;
  }
}

Control& Form::AddControl(ControlKind kind, std::u16string name) {
  controls_.push_back(std::make_unique<Control>(*this, kind, std::move(name)));
  // Controls are held by pointer, so this reference stays valid as more are added.
  return *controls_.back();
}

// Names match exactly, case included; of two controls with the same name, the one added first is
// found.
Control* Form::FindControl(std::u16string_view name) {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

const Control* Form::FindControl(std::u16string_view name) const {
  return const_cast<Form*>(this)->FindControl(name);
}

const Control* Form::DefaultButton() const {
  for (const auto& control : controls_) {
    if (control->Kind() == ControlKind::Button && control->Default()) return control.get();
  }
  return nullptr;
}

const Control* Form::CancelButton() const {
  for (const auto& control : controls_) {
    if (control->Kind() == ControlKind::Button && control->Cancel()) return control.get();
  }
  return nullptr;
}

// The member pointer lets one loop serve both default_ and cancel_. The keeper's own flag is left
// for its setter to write.
void Form::TakeButtonRole(bool Control::*role, const Control& keeper) {
  for (const auto& control : controls_) {
    if (control.get() != &keeper) (*control).*role = false;
  }
}

bool Form::ClickControl(std::u16string_view name) {
  Control* control = FindControl(name);
  if (control == nullptr || !control->IsActive() || !visible_) return false;
  // Noted before the handler runs, so an answer set during OnClick, such as by a nested click,
  // replaces this one.
  lastAnswer_ = control->Name();
  OnClick(control->Name());
  return true;
}

bool Form::PressEnter() {
  const Control* button = DefaultButton();
  return button != nullptr && ClickControl(button->Name());
}

bool Form::PressEscape() {
  const Control* button = CancelButton();
  return button != nullptr && ClickControl(button->Name());
}

void Form::ShowModal(const Form* owner) {
  if (visible_) {
    throw AutomationError(kErrFormAlreadyDisplayed, u"Form",
                          u"Form already displayed; can't show modally");
  }
  Load();
  WindowRuntime& runtime = WindowRuntime::Instance();
  // Holding the shared pointer keeps this presenter alive until the display ends.
  const std::shared_ptr<Presenter> presenter = runtime.Presenter();
  lastAnswer_.clear();
  owner_ = owner;
  visible_ = true;
  // Resets the form on every way out, including an exception from OnResize or the presenter, in
  // which case no journal entry is recorded.
  struct EndOfDisplay {
    Form& form;
    ~EndOfDisplay() {
      form.visible_ = false;
      form.owner_ = nullptr;
    }
  } end{*this};
  RaiseResize();
  // The Resize handler may already have hidden or unloaded the form; the presenter is then
  // skipped, but the entry is still recorded.
  if (visible_) presenter->RunModal(*this);
  visible_ = false;

  ModalWindowEntry entry;
  entry.caption = caption_;
  // Read after the display, so the entry holds the text as it stands at the end. A hidden text box
  // counts here, a hidden label does not.
  entry.text = FirstTextOf(*this, ControlKind::TextBox, false);
  entry.label = FirstTextOf(*this, ControlKind::Label, true);
  entry.answer = lastAnswer_;
  entry.result = ModalResult();
  runtime.Journal().Record(std::move(entry));
}

}  // namespace platform
