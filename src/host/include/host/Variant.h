#pragma once

#include <cstdint>
#include <variant>

#include "host/HostTypes.h"

namespace host {

// Automation variant type numbers, as attribute type codes use them.
enum class VarType : std::int16_t {
  Empty = 0,
  I2 = 2,
  I4 = 3,
  R8 = 5,
  BStr = 8,
  Bool = 11,
};

// A value handed to or read from a host attribute. Only the kinds the host's data
// model stores are representable.
class Variant {
 public:
  Variant() = default;
  static Variant I2(std::int16_t v) { return Make<1>(v); }
  static Variant I4(std::int32_t v) { return Make<2>(v); }
  static Variant R8(double v) { return Make<3>(v); }
  static Variant Str(String v) { return Make<4>(std::move(v)); }
  static Variant Bool(VBool v) { return Make<5>(BoolValue{v}); }

  VarType Type() const {
    static constexpr VarType kinds[] = {VarType::Empty, VarType::I2,   VarType::I4,
                                        VarType::R8,    VarType::BStr, VarType::Bool};
    return kinds[value_.index()];
  }
  bool IsEmpty() const { return value_.index() == 0; }
  std::int16_t AsI2() const { return std::get<1>(value_); }
  std::int32_t AsI4() const { return std::get<2>(value_); }
  double AsR8() const { return std::get<3>(value_); }
  const String& AsStr() const { return std::get<4>(value_); }
  VBool AsBool() const { return std::get<5>(value_).value; }

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  struct BoolValue {
    VBool value;
    friend bool operator==(const BoolValue&, const BoolValue&) = default;
  };
  using Storage =
      std::variant<std::monostate, std::int16_t, std::int32_t, double, String, BoolValue>;
  // Built in place: moving a whole temporary variant trips a false uninitialised-use
  // warning of GCC 12 under the sanitizers.
  template <std::size_t Index, class T>
  static Variant Make(T&& value) {
    Variant result;
    result.value_.template emplace<Index>(std::forward<T>(value));
    return result;
  }
  Storage value_;
};

}  // namespace host
