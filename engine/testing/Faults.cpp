/*
 * Turns planned failures into host errors thrown from engine calls. The Fail calls build rules and
 * append them to one list; Check compares each call site with that list in order and throws at the
 * first rule that is due. FaultsOf finds the plan already installed in a model or installs a new
 * one, so rules added through its result act on that model's calls.
 */
#include "engine/testing/Faults.h"

#include "engine/model/Model.h"
#include "engine/model/TypeCodes.h"

namespace engine {

host::HostError DefaultFaultError(std::u16string_view operation) {
  return host::HostError(platform::kErrInvalidArgument, kDrawingErrorSource,
                         u"Injected failure of " + std::u16string(operation));
}

namespace {

FaultRule RuleFor(const platform::ObjectPtr& target, std::u16string operation, FaultLevel level,
                  std::optional<std::u16string> setName,
                  std::optional<std::u16string> attributeName,
                  std::optional<host::HostError> error) {
  FaultRule rule;
  // Only the address is kept, for comparison. An empty target gives nullptr, which Check takes as
  // any object.
  rule.target = target.get();
  rule.operation = std::move(operation);
  rule.level = level;
  rule.setName = std::move(setName);
  rule.attributeName = std::move(attributeName);
  rule.error = std::move(error);
  return rule;
}

}  // namespace

void FaultPlan::Fail(const platform::ObjectPtr& target, std::u16string operation,
                     std::optional<host::HostError> error, int nth) {
  FaultRule rule = RuleFor(target, std::move(operation), FaultLevel::Any, std::nullopt,
                           std::nullopt, std::move(error));
  rule.nth = nth;
  Add(std::move(rule));
}

void FaultPlan::FailAttributeSetAdd(const platform::ObjectPtr& object, std::u16string setName,
                                    std::optional<host::HostError> error) {
  // Adding a set and adding an attribute are both named "Add"; the level keeps this rule apart
  // from those of FailAdd.
  Add(RuleFor(object, u"Add", FaultLevel::AttributeSets, std::move(setName), std::nullopt,
              std::move(error)));
}

void FaultPlan::FailAdd(const platform::ObjectPtr& object, std::u16string setName,
                        std::u16string attributeName, std::optional<host::HostError> error) {
  Add(RuleFor(object, u"Add", FaultLevel::AttributeSet, std::move(setName),
              std::move(attributeName), std::move(error)));
}

void FaultPlan::FailAttributeValue(const platform::ObjectPtr& object, std::u16string setName,
                                   std::u16string attributeName,
                                   std::optional<host::HostError> error) {
  Add(RuleFor(object, u"Value", FaultLevel::Attribute, std::move(setName), std::move(attributeName),
              std::move(error)));
}

void FaultPlan::Add(FaultRule rule) { rules_.push_back(std::move(rule)); }

void FaultPlan::Clear() {
  rules_.clear();
  raised_ = 0;
}

void FaultPlan::Check(const FaultSite& site) {
  for (auto& rule : rules_) {
    if (rule.target && rule.target != site.target) continue;
    if (rule.operation != site.operation) continue;
    if (rule.level != FaultLevel::Any && rule.level != site.level) continue;
    // A rule that names a set cannot match a site that carries no set name.
    if (rule.setName && (!site.setName || *rule.setName != *site.setName)) continue;
    if (rule.attributeName && (!site.attributeName || *rule.attributeName != *site.attributeName)) {
      continue;
    }
    // Counted before the nth test: with nth 3, calls one and two go on to later rules, the third
    // throws and the fourth passes again. A throw ends the walk, so later rules do not count that
    // call.
    ++rule.matched;
    if (rule.nth != 0 && rule.matched != rule.nth) continue;
    ++raised_;
    throw rule.error ? *rule.error : DefaultFaultError(site.operation);
  }
}

FaultPlan& FaultsOf(Model& model) {
  if (auto* plan = dynamic_cast<FaultPlan*>(model.InstalledCallCheck())) return *plan;
  auto plan = std::make_shared<FaultPlan>();
  // Taken before the pointer is handed over, as plan may be empty afterwards.
  FaultPlan& faults = *plan;
  model.InstallCallCheck(std::move(plan));
  return faults;
}

}  // namespace engine
