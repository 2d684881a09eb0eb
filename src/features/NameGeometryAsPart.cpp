#include <array>

#include "features/ConnectorAttributes.h"
#include "form/frmSymbolExtract.h"
#include "platform/ui/MessageBox.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

namespace {

constexpr char16_t kFailureMessage[] = u"Error: Failed to write attributes ";

struct ConnectPointAttribute {
  // A host string made once: each is passed to the host for every primitive named.
  host::String name;
  std::int32_t typeCode;
  // A host that refuses this value ends the naming; the angles are not worth that.
  bool required;
};

// In the order they are written.
const std::array<ConnectPointAttribute, 6> kConnectPoint = {{
    {u"AngleCount", kAttributeInteger, true},
    {u"A1", kAttributeDouble, false},
    {u"A2", kAttributeDouble, false},
    {u"A3", kAttributeDouble, false},
    {u"A4", kAttributeDouble, false},
    {u"Tooltip", kAttributeString, true},
}};

host::Variant ConnectPointValue(std::size_t row, const host::String& partName) {
  // AngleCount and A1 go over as 16-bit integers; the host stores them in the
  // attributes' own types.
  switch (row) {
    case 0:
      return host::Variant::I2(4);
    case 1:
      return host::Variant::I2(0);
    case 2:
      return host::Variant::R8(kQuarterTurn);
    case 3:
      return host::Variant::R8(kHalfTurn);
    case 4:
      return host::Variant::R8(kThreeQuarterTurn);
    default:
      return host::Variant::Str(partName);
  }
}

// Tolerant steps: a host error leaves the result empty.
host::AttributeSetPtr FindOrAddConnectPoint(const host::DrawingObjectPtr& object) {
  try {
    host::IDrawingObject& target = RequireObject(object);
    const bool present = host::IsTrue(target.IsAttributeSetPresent(kConnectPointSet));
    // Held while used: the host's sets live only as long as a reference to them.
    const host::AttributeSetsPtr sets = target.AttributeSets();
    return present ? RequireObject(sets).Item(kConnectPointSet)
                   : RequireObject(sets).Add(kConnectPointSet);
  } catch (const host::HostError&) {
    return nullptr;
  }
}

host::AttributePtr FindOrAddAttribute(host::IAttributeSet& set,
                                      const ConnectPointAttribute& attribute) {
  host::AttributePtr found;
  try {
    found = set.Item(attribute.name);
  } catch (const host::HostError&) {
  }
  if (found) return found;
  try {
    return set.Add(attribute.name, attribute.typeCode);
  } catch (const host::HostError&) {
    return nullptr;
  }
}

}  // namespace

void frmSymbolExtract::NameGeometryAsPart(const host::DrawingObjectPtr& object,
                                          const host::String& partName) {
  try {
    if (host::AttributeSetPtr connectPoint = FindOrAddConnectPoint(object)) {
      for (std::size_t row = 0; row < kConnectPoint.size(); ++row) {
        host::AttributePtr attribute = FindOrAddAttribute(*connectPoint, kConnectPoint[row]);
        if (!attribute) continue;
        const host::Variant value = ConnectPointValue(row, partName);
        if (kConnectPoint[row].required) {
          attribute->Value(value);
        } else {
          try {
            attribute->Value(value);
          } catch (const host::HostError&) {
          }
        }
      }
    }

    CreateConnFeatureDefAttributeSet(object);

    host::IDrawingObject& target = RequireObject(object);
    if (host::IsTrue(target.IsAttributeSetPresent(kConnFeatureDefSet))) {
      // The part name goes into the definition's first attribute, whatever its name.
      host::AttributeSetPtr definition = target.AttributeSets(kConnFeatureDefSet);
      RequireObject(RequireObject(definition).Item(1)).Value(host::Variant::Str(partName));
    }
  } catch (const host::HostError& error) {
    platform::ShowMessageBox(kFailureMessage + error.Description(), platform::kMbCritical,
                             m_sResultsTitle);
  }
}

}  // namespace symbol_extract
