#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::com_detail {

// The bytes of the named section of an ELF file, read from the file without loading
// it. Nothing when the file is no ELF file, has no such section, or its headers point
// outside the file: the file may be anything a registry entry names.
std::optional<std::string> ReadElfSection(const std::string& path, std::string_view sectionName);

}  // namespace platform::com_detail
