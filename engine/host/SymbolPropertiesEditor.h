#pragma once

#include <cstdint>
#include <optional>

#include "host/SymbolPropertiesEditor.h"

namespace engine {

// The host's editor of a symbol file's properties. It holds a value for each property
// that was loaded or set, and writes back exactly those, one document property each:
// a property it never held stays in the document as it was.
class SymbolPropertiesEditor : public host::ISymbolPropertiesEditor {
 public:
  // The document property names the values are stored under.
  static constexpr char16_t kSymbolKind[] = u"SymbolKind";
  static constexpr char16_t kIsLabel[] = u"IsLabel";
  static constexpr char16_t kClassFlag5[] = u"ClassFlag5";
  static constexpr char16_t kClassFlag6[] = u"ClassFlag6";
  static constexpr char16_t kClassFlag7[] = u"ClassFlag7";
  static constexpr char16_t kPrimaryClassName[] = u"PrimaryClassName";
  static constexpr char16_t kSecondaryClassName[] = u"SecondaryClassName";
  static constexpr char16_t kSymbolClassName[] = u"SymbolClassName";
  static constexpr char16_t kLabelText[] = u"LabelText";

  void WriteProperties(host::DocumentPropertiesPtr& properties) override;
  // Raises 13 when a stored value is not of its property's kind, rather than guessing
  // and writing the guess back.
  void ReadProperties(host::DocumentPropertiesPtr& properties) override;

  void ClassFlag6(host::VBool value) override { classFlag6_ = host::IsTrue(value); }
  void IsLabel(host::VBool value) override { isLabel_ = host::IsTrue(value); }
  void ClassFlag5(host::VBool value) override { classFlag5_ = host::IsTrue(value); }
  void SecondaryClassName(host::String value) override { secondaryClassName_ = std::move(value); }
  void PrimaryClassName(host::String value) override { primaryClassName_ = std::move(value); }
  void SymbolKind(std::int32_t value) override { symbolKind_ = value; }
  void SymbolClassName(host::String value) override { symbolClassName_ = std::move(value); }
  void ClassFlag7(host::VBool value) override { classFlag7_ = host::IsTrue(value); }
  void LabelText(host::String value) override { labelText_ = std::move(value); }

 private:
  std::optional<std::int32_t> symbolKind_;
  std::optional<bool> isLabel_;
  std::optional<bool> classFlag5_;
  std::optional<bool> classFlag6_;
  std::optional<bool> classFlag7_;
  std::optional<host::String> primaryClassName_;
  std::optional<host::String> secondaryClassName_;
  std::optional<host::String> symbolClassName_;
  std::optional<host::String> labelText_;
};

}  // namespace engine
