/*
 * Reads and edits the custom properties held by the model, as a list of name and value pairs in
 * UTF-8. Each method fetches the list from the model anew and converts between host strings and
 * UTF-8 at its edge, so no copy is kept that could go stale.
 */
#include "engine/host/DocumentProperties.h"

#include <algorithm>
#include <string>

#include "engine/host/HostErrors.h"
#include "engine/model/Model.h"
#include "platform/Strings.h"

namespace engine {
namespace {

using Properties = std::vector<std::pair<std::string, std::string>>;

// A linear search that gives the first match or end(); the list keeps its own order and is not
// sorted.
Properties::iterator Find(Properties& properties, const std::string& name) {
  return std::find_if(properties.begin(), properties.end(),
                      [&](const auto& property) { return property.first == name; });
}

}  // namespace

DocumentProperties::DocumentProperties(std::shared_ptr<Model> model) : model_(std::move(model)) {}

std::optional<host::String> DocumentProperties::Get(const host::String& name) {
  auto& properties = model_->CustomProperties();
  auto found = Find(properties, platform::ToUtf8(name));
  // No value means there is no such property; a property with an empty value gives an empty
  // string.
  if (found == properties.end()) return std::nullopt;
  return platform::FromUtf8(found->second);
}

void DocumentProperties::Set(const host::String& name, const host::String& value) {
  if (name.empty()) {
    throw host::HostError(platform::kErrInvalidArgument, kHostErrorSource,
                          u"A document property needs a name");
  }
  auto& properties = model_->CustomProperties();
  const std::string key = platform::ToUtf8(name);
  auto found = Find(properties, key);
  if (found == properties.end()) {
    properties.emplace_back(key, platform::ToUtf8(value));
  } else {
    found->second = platform::ToUtf8(value);
  }
}

void DocumentProperties::Remove(const host::String& name) {
  auto& properties = model_->CustomProperties();
  auto found = Find(properties, platform::ToUtf8(name));
  // Removing a name that is not there does nothing.
  if (found != properties.end()) properties.erase(found);
}

std::vector<std::pair<host::String, host::String>> DocumentProperties::Items() {
  // These are converted copies, so changing them does not change the drawing.
  std::vector<std::pair<host::String, host::String>> items;
  for (const auto& [name, value] : model_->CustomProperties()) {
    items.emplace_back(platform::FromUtf8(name), platform::FromUtf8(value));
  }
  return items;
}

}  // namespace engine
