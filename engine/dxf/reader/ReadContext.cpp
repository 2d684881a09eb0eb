/*
 * Brings handles to one spelling, so that they can be compared as strings, and compares XDATA
 * lists down to the bits of their doubles.
 */
#include "engine/dxf/reader/ReadContext.h"

#include <bit>
#include <cctype>
#include <cstdint>

namespace dxf::reader {

std::string NormalizedHandle(std::string_view handle) {
  // A handle of zeros alone ends up empty, the same as a missing one; " 02a" becomes "2A".
  while (!handle.empty() && (handle.front() == ' ' || handle.front() == '0'))
    handle.remove_prefix(1);
  while (!handle.empty() && (handle.back() == ' ' || handle.back() == '\r'))
    handle.remove_suffix(1);
  std::string out;
  out.reserve(handle.size());
  for (char c : handle) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

namespace {

bool SameBits(double a, double b) {
  // A NaN equals itself here when the bits agree, so a list that holds one can still match its
  // repeat.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameValue(const XDataValue& a, const XDataValue& b) {
  // The index check must come first: std::get below throws when b holds another type than a.
  if (a.code != b.code || a.value.index() != b.value.index()) return false;
  if (const auto* x = std::get_if<double>(&a.value)) return SameBits(*x, std::get<double>(b.value));
  if (const auto* p = std::get_if<Vec3>(&a.value)) {
    const Vec3& q = std::get<Vec3>(b.value);
    return SameBits(p->x, q.x) && SameBits(p->y, q.y) && SameBits(p->z, q.z);
  }
  return a.value == b.value;
}

}  // namespace

bool SameXData(const XDataList& a, const XDataList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].values.size() != b[i].values.size()) return false;
    for (std::size_t j = 0; j < a[i].values.size(); ++j) {
      if (!SameValue(a[i].values[j], b[i].values[j])) return false;
    }
  }
  return true;
}

}  // namespace dxf::reader
