/*
 * Moves symbol properties between the editor's optional fields and a document's text properties.
 * ReadProperties parses each text with the Load helper for its kind, and WriteProperties turns the
 * held values back into text with the matching Store helper. An empty optional means that the
 * property is not held, which differs from holding false, zero or an empty text. Both entry points
 * need a property object and raise an error without one.
 */
#include "engine/host/SymbolPropertiesEditor.h"

#include <charconv>
#include <string>

#include "engine/host/HostErrors.h"
#include "platform/Strings.h"

namespace engine {
namespace {

constexpr char16_t kTrueText[] = u"True";
constexpr char16_t kFalseText[] = u"False";

// The message quotes both the property and the text it held, so the user can find the entry to
// correct.
[[noreturn]] void RaiseBadValue(const host::String& name, const host::String& value,
                                const char16_t* expected) {
  throw host::HostError(
      platform::kErrTypeMismatch, kHostErrorSource,
      u"Symbol property \"" + name + u"\" holds \"" + value + u"\", which is not " + expected);
}

// Returns the caller's own pointer by reference, so it can be dereferenced in the same expression
// once it has passed the check.
host::DocumentPropertiesPtr& Required(host::DocumentPropertiesPtr& properties) {
  if (!properties) {
    throw host::HostError(platform::kErrObjectRequired, kHostErrorSource,
                          u"No property object was given to the symbol properties editor");
  }
  return properties;
}

// A property the document lacks leaves `into` alone, so a value the editor already held survives
// the load. The other Load helpers keep the same rule.
void LoadNumber(host::IDocumentProperties& from, const host::String& name,
                std::optional<std::int32_t>& into) {
  auto text = from.Get(name);
  if (!text) return;
  std::string digits = platform::ToUtf8(*text);
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be the number: "12" is taken, "12 " stops early at the space, " 12" and
  // "+12" do not parse, and "3000000000" is out of range for 32 bits.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    RaiseBadValue(name, *text, u"a whole number");
  }
  into = value;
}

// The editor writes "True" and "False"; letter case is forgiven on reading, since a
// person may have typed the value into the file.
void LoadFlag(host::IDocumentProperties& from, const host::String& name,
              std::optional<bool>& into) {
  auto text = from.Get(name);
  if (!text) return;
  if (platform::EqualsIgnoreCase(*text, kTrueText)) {
    into = true;
  } else if (platform::EqualsIgnoreCase(*text, kFalseText)) {
    into = false;
  } else {
    RaiseBadValue(name, *text, u"True or False");
  }
}

void LoadText(host::IDocumentProperties& from, const host::String& name,
              std::optional<host::String>& into) {
  // Any text is valid here, an empty one included, which then counts as held and is written back.
  if (auto text = from.Get(name)) into = std::move(*text);
}

void StoreNumber(host::IDocumentProperties& to, const host::String& name,
                 const std::optional<std::int32_t>& value) {
  // An empty optional skips Set altogether, so the document's own entry is neither cleared nor
  // replaced; StoreFlag and StoreText do the same.
  if (value) to.Set(name, platform::FromUtf8(std::to_string(*value)));
}

void StoreFlag(host::IDocumentProperties& to, const host::String& name,
               const std::optional<bool>& value) {
  // These are the spellings LoadFlag compares with, so a stored flag reads back as the same value.
  if (value) to.Set(name, *value ? kTrueText : kFalseText);
}

void StoreText(host::IDocumentProperties& to, const host::String& name,
               const std::optional<host::String>& value) {
  if (value) to.Set(name, *value);
}

}  // namespace

void SymbolPropertiesEditor::ReadProperties(host::DocumentPropertiesPtr& properties) {
  auto& from = *Required(properties);
  // Loaded into a copy first, so that a bad value leaves the editor as it was.
  SymbolPropertiesEditor loaded = *this;
  LoadNumber(from, kSymbolKind, loaded.symbolKind_);
  LoadFlag(from, kIsLabel, loaded.isLabel_);
  LoadFlag(from, kClassFlag5, loaded.classFlag5_);
  LoadFlag(from, kClassFlag6, loaded.classFlag6_);
  LoadFlag(from, kClassFlag7, loaded.classFlag7_);
  LoadText(from, kPrimaryClassName, loaded.primaryClassName_);
  LoadText(from, kSecondaryClassName, loaded.secondaryClassName_);
  LoadText(from, kSymbolClassName, loaded.symbolClassName_);
  LoadText(from, kLabelText, loaded.labelText_);
  *this = std::move(loaded);
}

void SymbolPropertiesEditor::WriteProperties(host::DocumentPropertiesPtr& properties) {
  auto& to = *Required(properties);
  // The names must match those in ReadProperties pair by pair, or a value would return under
  // another property.
  StoreNumber(to, kSymbolKind, symbolKind_);
  StoreFlag(to, kIsLabel, isLabel_);
  StoreFlag(to, kClassFlag5, classFlag5_);
  StoreFlag(to, kClassFlag6, classFlag6_);
  StoreFlag(to, kClassFlag7, classFlag7_);
  StoreText(to, kPrimaryClassName, primaryClassName_);
  StoreText(to, kSecondaryClassName, secondaryClassName_);
  StoreText(to, kSymbolClassName, symbolClassName_);
  StoreText(to, kLabelText, labelText_);
}

}  // namespace engine
