#include "features/ConnectorAttributes.h"
#include "form/frmSymbolExtract.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

void frmSymbolExtract::CreateConnFeatureDefAttributeSet(const host::DrawingObjectPtr& object) {
  try {
    host::IDrawingObject& target = RequireObject(object);
    // Each set is added only when missing; a set that exists is never completed or
    // corrected, whatever it holds.
    if (!host::IsTrue(target.IsAttributeSetPresent(kConnFeatureDefSet))) {
      host::AttributeSetPtr definition =
          RequireObject(target.AttributeSets()).Add(kConnFeatureDefSet);
      RequireObject(definition).Add(u"Name", kAttributeString);
    }
    if (!host::IsTrue(target.IsAttributeSetPresent(kAnnotationItemSet))) {
      host::AttributeSetPtr annotation =
          RequireObject(target.AttributeSets()).Add(kAnnotationItemSet);
      host::IAttributeSet& item = RequireObject(annotation);
      item.Add(u"ProxyType", kAttributeInteger);
      RequireObject(item.Item(u"ProxyType")).Value(host::Variant::I4(7));
      item.Add(u"ServerId", kAttributeString);
      item.Add(u"ServerLocation", kAttributeString);
      item.Add(u"Category", kAttributeString);
      RequireObject(item.Add(u"IgnoreModify", kAttributeBoolean))
          .Value(host::Variant::Bool(host::kFalse));
      RequireObject(item.Add(u"MarkUp", kAttributeBoolean))
          .Value(host::Variant::Bool(host::kFalse));
    }
  } catch (const host::HostError&) {
    // Silent by design: the naming that follows finds out what is missing and says so.
    // What was added before the failure stays.
  }
}

}  // namespace symbol_extract
