#include "engine/model/AttributeStore.h"

#include "engine/model/Coercion.h"
#include "engine/model/TypeCodes.h"

namespace engine {
namespace {

constexpr std::int32_t kErrDuplicateKey = 457;

[[noreturn]] void RaiseDuplicate() {
  throw host::HostError(kErrDuplicateKey, kDrawingErrorSource,
                        u"This key is already associated with an element of this collection");
}

}  // namespace

Attribute::Attribute(std::shared_ptr<const AttributeSetInfo> set, host::String name,
                     std::int32_t type)
    : set_(std::move(set)), name_(std::move(name)), type_(type), value_(DefaultValue(type)) {}

host::Variant Attribute::Value() {
  set_->context.Check(u"Value", FaultLevel::Attribute, &set_->name, &name_);
  return value_;
}

void Attribute::Value(const host::Variant& value) {
  set_->context.Check(u"Value", FaultLevel::Attribute, &set_->name, &name_);
  value_ = CoerceTo(value, type_);
}

AttributeSet::AttributeSet(FaultContext context, host::String name)
    : info_(std::make_shared<const AttributeSetInfo>(
          AttributeSetInfo{std::move(context), std::move(name)})) {}

std::int32_t AttributeSet::Count() {
  info_->context.Check(u"Count", FaultLevel::AttributeSet, &info_->name);
  return static_cast<std::int32_t>(attributes_.size());
}

host::AttributePtr AttributeSet::Item(const host::String& name) {
  info_->context.Check(u"Item", FaultLevel::AttributeSet, &info_->name, &name);
  return Find(name);
}

host::AttributePtr AttributeSet::Item(std::int32_t position) {
  info_->context.Check(u"Item", FaultLevel::AttributeSet, &info_->name);
  if (position < 1 || position > static_cast<std::int32_t>(attributes_.size())) return nullptr;
  return attributes_[static_cast<std::size_t>(position - 1)];
}

host::AttributePtr AttributeSet::Add(const host::String& name, std::int32_t typeCode) {
  info_->context.Check(u"Add", FaultLevel::AttributeSet, &info_->name, &name);
  if (!IsAttributeTypeCode(typeCode)) {
    throw host::HostError(platform::kErrInvalidArgument, kDrawingErrorSource,
                          u"Invalid procedure call or argument");
  }
  if (Find(name)) RaiseDuplicate();
  return Append(name, typeCode);
}

std::shared_ptr<Attribute> AttributeSet::Find(const host::String& name) const {
  for (const auto& a : attributes_) {
    if (a->NameRef() == name) return a;
  }
  return nullptr;
}

std::shared_ptr<Attribute> AttributeSet::Append(const host::String& name, std::int32_t typeCode) {
  attributes_.push_back(std::make_shared<Attribute>(info_, name, typeCode));
  return attributes_.back();
}

std::int32_t AttributeSets::Count() {
  context_.Check(u"Count", FaultLevel::AttributeSets);
  return static_cast<std::int32_t>(sets_.size());
}

host::AttributeSetPtr AttributeSets::Add(const host::String& setName) {
  context_.Check(u"Add", FaultLevel::AttributeSets, &setName);
  if (Find(setName)) RaiseDuplicate();
  return Append(setName);
}

host::AttributeSetPtr AttributeSets::Item(const host::String& setName) {
  context_.Check(u"Item", FaultLevel::AttributeSets, &setName);
  return Get(setName);
}

host::AttributeSetPtr AttributeSets::Item(std::int32_t position) {
  context_.Check(u"Item", FaultLevel::AttributeSets);
  if (position < 1 || position > static_cast<std::int32_t>(sets_.size())) {
    throw host::HostError(platform::kErrSubscriptOutOfRange, kDrawingErrorSource,
                          u"Subscript out of range");
  }
  return sets_[static_cast<std::size_t>(position - 1)];
}

std::shared_ptr<AttributeSet> AttributeSets::Find(const host::String& name) const {
  for (const auto& s : sets_) {
    if (s->NameRef() == name) return s;
  }
  return nullptr;
}

std::shared_ptr<AttributeSet> AttributeSets::Append(const host::String& name) {
  sets_.push_back(std::make_shared<AttributeSet>(context_, name));
  return sets_.back();
}

std::shared_ptr<AttributeSet> AttributeSets::Get(const host::String& name) const {
  if (auto set = Find(name)) return set;
  throw host::HostError(platform::kErrInvalidArgument, kDrawingErrorSource,
                        u"Invalid procedure call or argument");
}

void AttributeSets::CopyFrom(const AttributeSets& other) {
  for (const auto& set : other.sets_) {
    auto copy = Find(set->NameRef());
    if (!copy) copy = Append(set->NameRef());
    for (const auto& a : set->Attributes()) {
      auto attribute = copy->Find(a->NameRef());
      if (!attribute) attribute = copy->Append(a->NameRef(), a->Type());
      if (attribute->Type() == a->Type()) {
        attribute->Store(a->Stored());
      } else {
        try {
          attribute->Store(CoerceTo(a->Stored(), attribute->Type()));
        } catch (const host::HostError&) {
          // A value the existing attribute cannot hold leaves it as it was.
        }
      }
    }
  }
}

}  // namespace engine
