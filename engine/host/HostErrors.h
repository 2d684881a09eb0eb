#pragma once

#include <cstdint>

// The numbers and source that the embedded host raises its errors with, chosen from
// the numbers automation callers already know for these situations.
namespace engine {

inline constexpr char16_t kHostErrorSource[] = u"LimnerHost";

inline constexpr std::int32_t kErrFileNotFound = 53;
inline constexpr std::int32_t kErrPathFileAccess = 75;
inline constexpr std::int32_t kErrObjectNotSet = 91;
inline constexpr std::int32_t kErrInvalidFileFormat = 321;

}  // namespace engine
