#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dxf::reader {

// The ICU converter for a $DWGCODEPAGE value ("ANSI_1251", "DOS866", ...), letter
// case ignored; none for a name we do not know.
std::optional<std::string> IcuNameOfCodepage(std::string_view dwgCodepage);

// The code page of a \M+n escape: 1 = 932, 2 = 950, 3 = 949, 4 = 1361, 5 = 936.
std::optional<std::string> IcuNameOfMultibyteIndex(int index);

}  // namespace dxf::reader
