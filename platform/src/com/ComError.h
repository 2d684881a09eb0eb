#pragma once

#include <string>

#include "platform/Com.h"

namespace platform::com_detail {

// Keeps the text for LastComError and hands the code back, so a failing path reads
// `return Fail(CODE, "why");`.
HRESULT Fail(HRESULT code, std::string text);

// "0x80040154", the form in which codes appear in messages.
std::string HexCode(HRESULT code);

}  // namespace platform::com_detail
