#pragma once

#include <stdexcept>
#include <string>

namespace dxf {

// A drawing that cannot be read. what() is one line that names the file and the
// place: "FILE: line N: ..." for text files, "FILE: byte offset N: ..." for binary
// ones, "FILE: cannot open: ..." when the file itself cannot be read.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace dxf
