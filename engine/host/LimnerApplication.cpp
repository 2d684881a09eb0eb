/*
 * Answers one option from an override when there is one and from the stored setting otherwise;
 * writes follow the same choice, so an override leaves the stored setting untouched.
 */
#include "engine/host/LimnerApplication.h"

#include "engine/host/AppIcon.h"

namespace engine {

LimnerApplication::LimnerApplication()
    : stored_(kOptionsKey, kExtractAllAsPartsValue), icon_(MakeAppIcon()) {}

host::VBool LimnerApplication::ExtractAllAsPartsOption() {
  if (override_) return host::ToVBool(*override_);
  return host::ToVBool(stored_.Read());
}

void LimnerApplication::ExtractAllAsPartsOption(host::VBool& value) {
  if (override_) {
    override_ = host::IsTrue(value);
    return;
  }
  stored_.Write(host::IsTrue(value));
}

}  // namespace engine
