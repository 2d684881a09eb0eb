#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/AutomationError.h"
#include "platform/Object.h"

namespace host {

using String = std::u16string;

// Booleans cross the host boundary as 16-bit values.
using VBool = std::int16_t;
inline constexpr VBool kTrue = -1;
inline constexpr VBool kFalse = 0;
constexpr VBool ToVBool(bool value) { return value ? kTrue : kFalse; }
constexpr bool IsTrue(VBool value) { return value != 0; }

// A failing host operation raises this, carrying number, source and description.
using HostError = platform::AutomationError;
using platform::RaiseNotSupported;

// The drawing engine's values of a drawing object's Type. The five below are the
// host's own; other kinds of object have codes of the engine's choosing.
inline constexpr std::int32_t TextBoxType = 2004510816;
inline constexpr std::int32_t PointType = -1728529392;
inline constexpr std::int32_t GroupType = -637360432;
inline constexpr std::int32_t ConvertibleType = 1906059870;
inline constexpr std::int32_t LineType = 760091584;

}  // namespace host
