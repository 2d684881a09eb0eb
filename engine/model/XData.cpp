#include "engine/model/XData.h"

#include <optional>

#include "platform/Strings.h"

namespace engine {
namespace {

struct Loaded {
  host::String name;
  std::int32_t type;
  host::Variant value;
};

std::optional<Loaded> ReadValue(const dxf::XDataValue& name, const dxf::XDataValue& value) {
  const auto* key = std::get_if<std::string>(&name.value);
  if (name.code != 1000 || !key) return std::nullopt;
  Loaded out{platform::FromUtf8(*key), 0, {}};
  if (value.code == 1071) {
    const auto* v = std::get_if<std::int64_t>(&value.value);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    out.type = 3;
    out.value = host::Variant::I4(static_cast<std::int32_t>(*v));
  } else if (value.code == 1040) {
    const auto* v = std::get_if<double>(&value.value);
    if (!v) return std::nullopt;
    out.type = 5;
    out.value = host::Variant::R8(*v);
  } else if (value.code == 1000) {
    const auto* v = std::get_if<std::string>(&value.value);
    if (!v) return std::nullopt;
    out.type = 8;
    out.value = host::Variant::Str(platform::FromUtf8(*v));
  } else if (value.code == 1070) {
    const auto* v = std::get_if<std::int64_t>(&value.value);
    if (!v || (*v != -1 && *v != 0)) return std::nullopt;
    out.type = 11;
    out.value = host::Variant::Bool(*v ? host::kTrue : host::kFalse);
  } else {
    return std::nullopt;
  }
  return out;
}

// The application as attributes, when all of it is in the attribute form.
std::optional<std::vector<Loaded>> ReadApp(const dxf::XDataApp& app) {
  if (app.values.size() % 2 != 0) return std::nullopt;
  std::vector<Loaded> attributes;
  for (std::size_t i = 0; i < app.values.size(); i += 2) {
    auto attribute = ReadValue(app.values[i], app.values[i + 1]);
    if (!attribute) return std::nullopt;
    for (const auto& earlier : attributes) {
      if (earlier.name == attribute->name) return std::nullopt;
    }
    attributes.push_back(std::move(*attribute));
  }
  return attributes;
}

template <typename T>
dxf::XDataValue Group(int code, T value) {
  dxf::XDataValue group;
  group.code = code;
  group.value = std::move(value);
  return group;
}

}  // namespace

std::vector<dxf::XDataApp> ToXData(const AttributeSets& sets) {
  std::vector<dxf::XDataApp> apps;
  // Sized up front: every object of a symbol may carry sets, so room that doubling
  // leaves unused adds up.
  apps.reserve(sets.Sets().size());
  for (const auto& set : sets.Sets()) {
    dxf::XDataApp app;
    app.name = platform::ToUtf8(set->NameRef());
    app.values.reserve(2 * set->Attributes().size());
    for (const auto& a : set->Attributes()) {
      app.values.push_back(Group(1000, platform::ToUtf8(a->NameRef())));
      const host::Variant& v = a->Stored();
      switch (a->Type()) {
        case 3:
          app.values.push_back(Group(1071, static_cast<std::int64_t>(v.AsI4())));
          break;
        case 5:
          app.values.push_back(Group(1040, v.AsR8()));
          break;
        case 8:
          app.values.push_back(Group(1000, platform::ToUtf8(v.AsStr())));
          break;
        default:
          app.values.push_back(
              Group(1070, static_cast<std::int64_t>(host::IsTrue(v.AsBool()) ? -1 : 0)));
          break;
      }
    }
    apps.push_back(std::move(app));
  }
  return apps;
}

void LoadAttributeSets(std::vector<dxf::XDataApp>& xdata, AttributeSets& sets) {
  std::vector<dxf::XDataApp> rest;
  for (auto& app : xdata) {
    const host::String name = platform::FromUtf8(app.name);
    auto attributes = ReadApp(app);
    if (!attributes || sets.Find(name)) {
      rest.push_back(std::move(app));
      continue;
    }
    auto set = sets.Append(name);
    for (auto& a : *attributes) set->Append(a.name, a.type)->Store(std::move(a.value));
  }
  xdata = std::move(rest);
}

}  // namespace engine
