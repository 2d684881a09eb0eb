#include "ComError.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

// Per thread, as the loader's own error text is.
thread_local std::string lastError;

}  // namespace

namespace com_detail {

HRESULT Fail(HRESULT code, std::string text) {
  lastError = std::move(text);
  return code;
}

std::string HexCode(HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace com_detail

std::string LastComError() { return lastError; }

}  // namespace platform
