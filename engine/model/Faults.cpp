/*
 * Makes chosen calls on engine objects fail on demand. The Fail methods each turn their arguments
 * into a rule and append it to one list; an engine call then describes itself as a site, and Check
 * walks the list in insertion order and throws for the first rule that is due. Rules carry their
 * own match counts, so the outcome depends on the calls made before.
 */
#include "engine/model/Faults.h"

#include "engine/model/FaultContext.h"
#include "engine/model/Model.h"
#include "engine/model/TypeCodes.h"

namespace engine {

host::HostError DefaultFaultError(std::u16string_view operation) {
  return host::HostError(platform::kErrInvalidArgument, kDrawingErrorSource,
                         u"Injected failure of " + std::u16string(operation));
}

void FaultPlan::Fail(const platform::ObjectPtr& target, std::u16string operation,
                     std::optional<host::HostError> error, int nth) {
  FaultRule rule;
  // Held as a bare address: the rule does not keep its object alive, and a null target matches
  // every object.
  rule.target = target.get();
  rule.operation = std::move(operation);
  rule.error = std::move(error);
  rule.nth = nth;
  Add(std::move(rule));
}

void FaultPlan::FailAttributeSetAdd(const platform::ObjectPtr& object, std::u16string setName,
                                    std::optional<host::HostError> error) {
  FaultRule rule;
  rule.target = object.get();
  rule.operation = u"Add";
  // Adding a set and adding an attribute are both "Add"; the level tells them apart.
  rule.level = FaultLevel::AttributeSets;
  rule.setName = std::move(setName);
  rule.error = std::move(error);
  Add(std::move(rule));
}

void FaultPlan::FailAdd(const platform::ObjectPtr& object, std::u16string setName,
                        std::u16string attributeName, std::optional<host::HostError> error) {
  FaultRule rule;
  rule.target = object.get();
  rule.operation = u"Add";
  rule.level = FaultLevel::AttributeSet;
  rule.setName = std::move(setName);
  rule.attributeName = std::move(attributeName);
  rule.error = std::move(error);
  Add(std::move(rule));
}

void FaultPlan::FailAttributeValue(const platform::ObjectPtr& object, std::u16string setName,
                                   std::u16string attributeName,
                                   std::optional<host::HostError> error) {
  FaultRule rule;
  rule.target = object.get();
  rule.operation = u"Value";
  rule.level = FaultLevel::Attribute;
  rule.setName = std::move(setName);
  rule.attributeName = std::move(attributeName);
  rule.error = std::move(error);
  Add(std::move(rule));
}

void FaultPlan::Add(FaultRule rule) { rules_.push_back(std::move(rule)); }

void FaultPlan::Clear() {
  rules_.clear();
  // The match counts go with the rules, so rules added afterwards count from zero.
  raised_ = 0;
}

void FaultPlan::Check(const FaultSite& site) {
  for (auto& rule : rules_) {
    if (rule.target && rule.target != site.target) continue;
    if (rule.operation != site.operation) continue;
    if (rule.level != FaultLevel::Any && rule.level != site.level) continue;
    // A rule that names a set passes over a site that gives none; names compare exactly, case
    // included.
    if (rule.setName && (!site.setName || *rule.setName != *site.setName)) continue;
    if (rule.attributeName && (!site.attributeName || *rule.attributeName != *site.attributeName)) {
      continue;
    }
    ++rule.matched;
    // With nth 3 the first two matches pass, the third throws and later ones pass again; 0 throws
    // on every match.
    if (rule.nth != 0 && rule.matched != rule.nth) continue;
    ++raised_;
    // Throwing ends the walk, so later rules do not count this call. Two like rules with nth 1
    // fail the first call and then the second.
    throw rule.error ? *rule.error : DefaultFaultError(site.operation);
  }
}

void FaultContext::Check(std::u16string_view operation, FaultLevel level,
                         const std::u16string* setName, const std::u16string* attributeName) const {
  if (const auto owner = model.lock()) {
    owner->Faults().Check(FaultSite{target, operation, level, setName, attributeName});
  }
}

}  // namespace engine
