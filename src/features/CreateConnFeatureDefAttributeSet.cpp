#include "features/ConnectorAttributes.h"
#include "form/frmSymbolExtract.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

namespace {

// Made once, as the set names are: most are too long to be held without a heap block.
const host::String kName = u"Name";
const host::String kProxyType = u"ProxyType";
const host::String kServerId = u"ServerId";
const host::String kServerLocation = u"ServerLocation";
const host::String kCategory = u"Category";
const host::String kIgnoreModify = u"IgnoreModify";
const host::String kMarkUp = u"MarkUp";

}  // namespace

void frmSymbolExtract::CreateConnFeatureDefAttributeSet(const host::DrawingObjectPtr& object) {
  try {
    host::IDrawingObject& target = RequireObject(object);
    // Each set is added only when missing; a set that exists is never completed or
    // corrected, whatever it holds.
    if (!host::IsTrue(target.IsAttributeSetPresent(kConnFeatureDefSet))) {
      host::AttributeSetPtr definition =
          RequireObject(target.AttributeSets()).Add(kConnFeatureDefSet);
      RequireObject(definition).Add(kName, kAttributeString);
    }
    if (!host::IsTrue(target.IsAttributeSetPresent(kAnnotationItemSet))) {
      host::AttributeSetPtr annotation =
          RequireObject(target.AttributeSets()).Add(kAnnotationItemSet);
      host::IAttributeSet& item = RequireObject(annotation);
      item.Add(kProxyType, kAttributeInteger);
      RequireObject(item.Item(kProxyType)).Value(host::Variant::I4(7));
      item.Add(kServerId, kAttributeString);
      item.Add(kServerLocation, kAttributeString);
      item.Add(kCategory, kAttributeString);
      RequireObject(item.Add(kIgnoreModify, kAttributeBoolean))
          .Value(host::Variant::Bool(host::kFalse));
      RequireObject(item.Add(kMarkUp, kAttributeBoolean)).Value(host::Variant::Bool(host::kFalse));
    }
  } catch (const host::HostError&) {
    // Silent by design: the naming that follows finds out what is missing and says so.
    // What was added before the failure stays.
  }
}

}  // namespace symbol_extract
