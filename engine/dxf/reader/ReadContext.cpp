#include "engine/dxf/reader/ReadContext.h"

#include <cctype>

namespace dxf::reader {

std::string NormalizedHandle(std::string_view handle) {
  while (!handle.empty() && (handle.front() == ' ' || handle.front() == '0'))
    handle.remove_prefix(1);
  while (!handle.empty() && (handle.back() == ' ' || handle.back() == '\r'))
    handle.remove_suffix(1);
  std::string out;
  out.reserve(handle.size());
  for (char c : handle) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace dxf::reader
