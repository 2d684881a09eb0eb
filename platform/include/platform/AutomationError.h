#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// The one error that automation calls raise: what a failing host or platform call
// reports to its caller (number, source and description, as the host raises them).
class AutomationError : public std::runtime_error {
 public:
  AutomationError(std::int32_t number, std::u16string source, std::u16string description);

  std::int32_t Number() const noexcept { return number_; }
  const std::u16string& Source() const noexcept { return source_; }
  const std::u16string& Description() const noexcept { return description_; }

 private:
  std::int32_t number_;
  std::u16string source_;
  std::u16string description_;
};

// Well-known error numbers.
inline constexpr std::int32_t kErrTypeMismatch = 13;
inline constexpr std::int32_t kErrSubscriptOutOfRange = 9;
inline constexpr std::int32_t kErrObjectRequired = 424;
inline constexpr std::int32_t kErrCannotCreateObject = 429;
inline constexpr std::int32_t kErrNotSupported = 438;
inline constexpr std::int32_t kErrInvalidArgument = 5;
inline constexpr std::int32_t kErrCancelSelected = 32755;  // common dialog, user pressed Cancel

// Raised by an object asked for an operation it does not have, as late binding would.
[[noreturn]] void RaiseNotSupported(const std::u16string& source);

}  // namespace platform
