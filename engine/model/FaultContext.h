#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/model/CallCheck.h"

namespace engine {

class Model;

// What an engine object needs to ask its model's fault plan about a call.
struct FaultContext {
  std::weak_ptr<Model> model;
  const platform::Object* target = nullptr;

  void Check(std::u16string_view operation, FaultLevel level = FaultLevel::Object,
             const std::u16string* setName = nullptr,
             const std::u16string* attributeName = nullptr) const {
    if (AnyCallCheckInstalled()) Ask(operation, level, setName, attributeName);
  }

 private:
  void Ask(std::u16string_view operation, FaultLevel level, const std::u16string* setName,
           const std::u16string* attributeName) const;
};

}  // namespace engine
