#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Style bits of the system message box.
inline constexpr std::int32_t kMbOkOnly = 0;
inline constexpr std::int32_t kMbCritical = 16;
inline constexpr std::int32_t kMbExclamation = 48;
// Answers.
inline constexpr std::int32_t kIdOk = 1;
inline constexpr std::int32_t kIdCancel = 2;

// The system's modal message box, shown through the window runtime's presenter.
// Returns the answer (kIdOk for the one-button styles).
std::int32_t ShowMessageBox(const std::u16string& text, std::int32_t style,
                            const std::u16string& title);

}  // namespace platform
