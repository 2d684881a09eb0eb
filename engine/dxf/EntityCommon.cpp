/*
 * Implements compact storage for values that entities carry. SharedName and XDataList keep their
 * content in reference-counted nodes, and XDataList copies a shared node before changing it.
 * EntityHandle packs a plain hexadecimal number into one tagged word and keeps other spellings as
 * a heap string, while Direction allocates only for values other than +Z.
 */
#include <cstring>
#include <ostream>

#include "engine/dxf/DxfModel.h"

namespace dxf {

// ---- SharedName ----

SharedName::SharedName(std::string_view text) {
  if (!text.empty()) node_ = new Node{{1}, std::string(text)};
}

const SharedName& SharedName::LayerZero() {
  // The false leaves the node uncounted, so Release never deletes this static object.
  static Node node{{1}, "0", false};
  static const SharedName zero(&node);
  return zero;
}

const SharedName& SharedName::StandardStyle() {
  static Node node{{1}, "STANDARD", false};
  static const SharedName standard(&node);
  return standard;
}

const std::string& SharedName::EmptyText() noexcept {
  static const std::string empty;
  return empty;
}

void SharedName::Release() noexcept {
  // fetch_sub returns the old count, so 1 means this was the last owner. The acquire-release order
  // makes other threads' use of the node happen before the delete.
  if (node_ && node_->counted && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete node_;
  node_ = nullptr;
}

std::ostream& operator<<(std::ostream& out, const SharedName& name) { return out << name.str(); }

// ---- EntityHandle ----

namespace {

// Hex digits beyond these would not fit beside the tag bit.
constexpr std::size_t kMaxNumericDigits = 15;

// The number of a handle spelt as the writer would spell it: upper-case hex, no
// leading zeros. None for any other spelling.
bool CanonicalNumber(std::string_view text, std::uint64_t& value) {
  // Fifteen digits take 60 bits, which leaves room for the tag in a 64-bit word.
  if (text.empty() || text.size() > kMaxNumericDigits) return false;
  // "0" itself passes, but "0A" is kept as a string because str() would give it back as "A".
  if (text.size() > 1 && text.front() == '0') return false;
  value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value << 4 | digit;
  }
  return true;
}

}  // namespace

EntityHandle& EntityHandle::operator=(const EntityHandle& other) {
  if (this == &other) return *this;
  // An empty or numeric handle is copied as a plain word. A string must be duplicated, or both
  // handles would delete the same one.
  if (other.bits_ == 0 || (other.bits_ & 1) != 0) {
    Free();
    bits_ = other.bits_;
  } else {
    assign(*reinterpret_cast<const std::string*>(other.bits_));
  }
  return *this;
}

// Zero bits mean empty, a set low bit marks a number, and a clear one marks a pointer to a string,
// whose alignment keeps that bit free. "1F" is 31 and is stored as 31 << 1 | 1 = 63.
void EntityHandle::assign(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty()) {
    Free();
  } else if (CanonicalNumber(text, value)) {
    Free();
    bits_ = static_cast<std::uintptr_t>(value << 1 | 1);
  } else if (bits_ != 0 && (bits_ & 1) == 0) {
    reinterpret_cast<std::string*>(bits_)->assign(text);
  } else {
    bits_ = reinterpret_cast<std::uintptr_t>(new std::string(text));
  }
}

std::string EntityHandle::str() const {
  if (bits_ == 0) return {};
  if ((bits_ & 1) == 0) return *reinterpret_cast<const std::string*>(bits_);
  char digits[kMaxNumericDigits];
  std::size_t n = 0;
  // Testing n == 0 makes the number zero give "0" rather than nothing. Digits come out lowest
  // first, 31 as F then 1, and are reversed below.
  for (std::uint64_t value = bits_ >> 1; n == 0 || value != 0; value >>= 4) {
    digits[n++] = "0123456789ABCDEF"[value & 0xF];
  }
  std::string text(n, '0');
  for (std::size_t i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  return text;
}

void EntityHandle::Free() noexcept {
  if (bits_ != 0 && (bits_ & 1) == 0) delete reinterpret_cast<std::string*>(bits_);
  bits_ = 0;
}

std::ostream& operator<<(std::ostream& out, const EntityHandle& handle) {
  return out << handle.str();
}

// ---- Direction ----

Direction& Direction::operator=(const Vec3& value) {
  // Only +Z to the bit takes no room: a -0 component must read back as written.
  if (std::memcmp(&value, &kUp, sizeof value) == 0) {
    value_.reset();
  } else if (value_) {
    *value_ = value;
  } else {
    value_ = std::make_unique<Vec3>(value);
  }
  return *this;
}

// ---- XDataList ----

std::vector<XDataApp>& XDataList::Edit() {
  // Do not hold the returned reference across a copy of this list: the copy may share the node and
  // would see later writes.
  if (!node_) {
    node_ = new Node{{1}, {}};
  } else if (node_->refs.load(std::memory_order_acquire) != 1) {
    // Shared with a copy: the change is this list's alone.
    Node* own = new Node{{1}, node_->apps};
    // Released only after its content has been copied, since this may delete the node.
    Release();
    node_ = own;
  }
  return node_->apps;
}

const std::vector<XDataApp>& XDataList::NoApps() noexcept {
  static const std::vector<XDataApp> none;
  return none;
}

}  // namespace dxf
