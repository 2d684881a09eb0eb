#pragma once

#include <cstdint>
#include <vector>

#include "host/DrawingObject.h"

namespace symbol_extract {

// An ordered collection of host objects with positions counted from 1, where an
// insertion before a position moves the later entries up by one.
class ClassTextCollection {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  // Raises error 9 for a position outside 1..Count.
  const host::DrawingObjectPtr& Item(std::int32_t position) const;
  void Add(host::DrawingObjectPtr object) { items_.push_back(std::move(object)); }
  void AddBefore(host::DrawingObjectPtr object, std::int32_t position);

 private:
  std::vector<host::DrawingObjectPtr> items_;
};

}  // namespace symbol_extract
