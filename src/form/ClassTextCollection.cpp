/*
 * Turns positions counted from 1 into vector indexes, and raises a host error for a bad position
 * before the vector is touched.
 */
#include "form/ClassTextCollection.h"

namespace symbol_extract {

namespace {

void CheckPosition(std::int32_t position, std::int32_t count) {
  if (position < 1 || position > count) {
    throw host::HostError(platform::kErrSubscriptOutOfRange, u"Collection",
                          u"Subscript out of range");
  }
}

}  // namespace

const host::DrawingObjectPtr& ClassTextCollection::Item(std::int32_t position) const {
  CheckPosition(position, Count());
  return items_[static_cast<std::size_t>(position - 1)];
}

// Count + 1 is refused too, so an empty collection can only grow through Add.
void ClassTextCollection::AddBefore(host::DrawingObjectPtr object, std::int32_t position) {
  CheckPosition(position, Count());
  items_.insert(items_.begin() + (position - 1), std::move(object));
}

}  // namespace symbol_extract
