/*
 * Turns attribute sets into DXF extended data and back. Writing walks the table set by set and
 * alternates name and value groups. Reading takes an application's groups two at a time and
 * accepts it whole or not at all, so a single unfit pair leaves the entire application with the
 * caller. The type numbers and group codes appear once in each direction and must be kept in step,
 * or data written here would no longer load.
 */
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

// Tests both the group code and the type actually held, so a group whose code and content disagree
// is refused instead of misread.
std::optional<Loaded> ReadValue(const dxf::XDataValue& name, const dxf::XDataValue& value) {
  const auto* key = std::get_if<std::string>(&name.value);
  if (name.code != 1000 || !key) return std::nullopt;
  Loaded out{platform::FromUtf8(*key), 0, {}};
  if (value.code == 1071) {
    const auto* v = std::get_if<std::int64_t>(&value.value);
    // The group holds 64 bits but the attribute 32: 2147483648 would change on narrowing, so it is
    // refused.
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
    // A 1 would load as true and be written back as -1, so anything but the two written forms is
    // refused.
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
  // An odd count means a name without a value; the test also keeps i + 1 in range below. No values
  // at all gives an empty set.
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

// T selects the type held in the group, which is why callers cast integers to std::int64_t:
// ReadValue looks for exactly that.
template <typename T>
dxf::XDataValue Group(int code, T value) {
  dxf::XDataValue group;
  group.code = code;
  group.value = std::move(value);
  return group;
}

std::vector<dxf::XDataApp> MakeXData(const AttributeTable& table) {
  std::vector<dxf::XDataApp> apps;
  apps.reserve(table.Sets().size());
  for (const auto& set : table.Sets()) {
    dxf::XDataApp app;
    app.name = platform::ToUtf8(set->name);
    app.values.reserve(2 * set->attributes.size());
    for (const auto& a : set->attributes) {
      app.values.push_back(Group(1000, platform::ToUtf8(a.name)));
      const host::Variant& v = a.value;
      switch (a.type) {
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

}  // namespace

dxf::XDataList ToXData(const AttributeSets& sets) {
  const AttributeTable* table = sets.Table();
  if (!table) return {};
  // Made once for each table: the objects that share their sets share their XDATA too.
  return table->XData([](const AttributeTable& t) { return dxf::XDataList(MakeXData(t)); });
}

void LoadAttributeSets(std::vector<dxf::XDataApp>& xdata, AttributeSets& sets) {
  std::vector<dxf::XDataApp> rest;
  for (auto& app : xdata) {
    const host::String name = platform::FromUtf8(app.name);
    auto attributes = ReadApp(app);
    // ReadApp only copied from the application, so it is still intact to be moved into the
    // remainder.
    if (!attributes || sets.Find(name)) {
      rest.push_back(std::move(app));
      continue;
    }
    const std::size_t set = sets.AppendSet(name);
    for (auto& a : *attributes) {
      sets.Store(set, sets.AppendAttribute(set, a.name, a.type), std::move(a.value));
    }
  }
  xdata = std::move(rest);
}

}  // namespace engine
