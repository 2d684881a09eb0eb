#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Style bits of the system message box: buttons (low three bits), icon, default button.
inline constexpr std::int32_t kMbOkOnly = 0;
inline constexpr std::int32_t kMbOkCancel = 1;
inline constexpr std::int32_t kMbAbortRetryIgnore = 2;
inline constexpr std::int32_t kMbYesNoCancel = 3;
inline constexpr std::int32_t kMbYesNo = 4;
inline constexpr std::int32_t kMbRetryCancel = 5;
inline constexpr std::int32_t kMbCritical = 16;
inline constexpr std::int32_t kMbQuestion = 32;
inline constexpr std::int32_t kMbExclamation = 48;
inline constexpr std::int32_t kMbInformation = 64;
inline constexpr std::int32_t kMbDefaultButton2 = 256;
inline constexpr std::int32_t kMbDefaultButton3 = 512;
// Answers.
inline constexpr std::int32_t kIdOk = 1;
inline constexpr std::int32_t kIdCancel = 2;
inline constexpr std::int32_t kIdAbort = 3;
inline constexpr std::int32_t kIdRetry = 4;
inline constexpr std::int32_t kIdIgnore = 5;
inline constexpr std::int32_t kIdYes = 6;
inline constexpr std::int32_t kIdNo = 7;

// The system's modal message box, shown through the window runtime's presenter.
// Returns the answer (kIdOk for the one-button styles).
std::int32_t ShowMessageBox(const std::u16string& text, std::int32_t style,
                            const std::u16string& title);

struct MessageBoxButton {
  std::u16string caption;
  std::int32_t answer;
};

// The buttons a style shows, left to right. Unknown button bits show OK alone, as
// the system does.
std::vector<MessageBoxButton> MessageBoxButtons(std::int32_t style);
bool HasOnlyOk(std::int32_t style);
// The answer of the default button (Enter).
std::int32_t DefaultAnswer(std::int32_t style);
// The answer of Esc or of closing the box: Cancel, or OK when it stands alone.
// Nothing for the styles the user cannot cancel (Yes/No, Abort/Retry/Ignore).
std::optional<std::int32_t> CancelAnswer(std::int32_t style);
// What a presenter answers when it has no answer of its own: the cancel answer, else
// the answer that stops (No, Abort).
std::int32_t WithdrawAnswer(std::int32_t style);

}  // namespace platform
