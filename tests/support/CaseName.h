#pragma once

// Names for the cases of a parameterised test, so that test lists read as words and
// stay the same from run to run (the default is an index and the value's bytes).

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

// Names each case by its `name` member.
struct ByName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

// A test name made of a text: letters and digits stay, anything else becomes '_';
// an empty text is "Empty".
inline std::string NameFrom(std::string_view text) {
  std::string name;
  for (unsigned char c : text) {
    name += (c < 0x80 && std::isalnum(c)) ? static_cast<char>(c) : '_';
  }
  return name.empty() ? "Empty" : name;
}

inline std::string NameFrom(std::u16string_view text) {
  std::string narrow;
  for (char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '_';
  return NameFrom(std::string_view(narrow));
}

}  // namespace test_support
