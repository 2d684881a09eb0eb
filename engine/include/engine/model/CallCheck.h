#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"

namespace engine {

// Which interface a call belongs to. "Count", "Item" and "Add" exist on several.
enum class FaultLevel {
  Any,            // rules only: every level
  Object,         // drawing object, its geometry, selection set, enumerator
  AttributeSets,  // an object's collection of attribute sets
  AttributeSet,   // one attribute set
  Attribute,      // one attribute
};

// One call as the engine reports it to a check.
struct FaultSite {
  const platform::Object* target = nullptr;  // drawing object or selection set
  std::u16string_view operation;
  FaultLevel level = FaultLevel::Object;
  const std::u16string* setName = nullptr;        // calls about one attribute set
  const std::u16string* attributeName = nullptr;  // calls about one attribute
};

// Sees every host operation on a model's objects, geometry, attribute sets and
// selection sets before it runs, and may raise the host error the operation would.
// Tests install one (a fault plan) to make chosen calls fail; a model has none of its
// own, and while no model of the process has one a call pays one load for it.
class CallCheck {
 public:
  virtual ~CallCheck() = default;
  virtual void Check(const FaultSite& site) = 0;
};

namespace detail {
extern std::atomic<int> installedCallChecks;
}

inline bool AnyCallCheckInstalled() {
  return detail::installedCallChecks.load(std::memory_order_relaxed) != 0;
}

}  // namespace engine
