#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/CallCheck.h"
#include "host/HostTypes.h"
#include "platform/Object.h"

// Fault injection for tests: make a chosen host operation on a chosen object fail the
// way a real host call fails, by raising a host error. Every operation of the engine's
// drawing objects, geometry, attribute-set collections, attribute sets, attributes,
// selection sets and their enumerators asks the model's plan before it does anything.
// Only tests link it: a production model carries no plan.
//
// Operation names are the host member names: "Type", "Layer", "Range", "GetOrigin",
// "GetGeometry", "Convert", "IsAttributeSetPresent", "AttributeSets", "Count", "Item",
// "Ungroup", "x", "y", "Text", "GetEndPoints", "MinDistanceFromPoint", "Add", "Value",
// "NewEnum", "Next".
//
//   auto& faults = engine::FaultsOf(*model);
//   faults.Fail(line, u"Range");                        // every Range of that line
//   faults.Fail(nullptr, u"Layer", {}, 3);              // the third Layer of any object
//   faults.FailAdd(box, u"_ConnectPoint", u"Tooltip");  // AttributeSet.Add("Tooltip")
//   faults.FailAttributeValue(box, u"_ConnectPoint", u"AngleCount");
namespace engine {

struct FaultRule {
  const platform::Object* target = nullptr;  // nullptr: any object or selection set
  std::u16string operation;
  FaultLevel level = FaultLevel::Any;
  std::optional<std::u16string> setName;        // only calls about this set
  std::optional<std::u16string> attributeName;  // only calls about this attribute
  int nth = 0;  // 0: every matching call; n: only the n-th matching call (from 1)
  std::optional<host::HostError> error;  // default: DefaultFaultError(operation)
  int matched = 0;                       // matching calls seen so far
};

// The error raised when a rule names none: number 5, the engine's source, and a
// description that names the operation.
host::HostError DefaultFaultError(std::u16string_view operation);

class FaultPlan : public CallCheck {
 public:
  // Calls of `operation` on `target` (empty: on anything) raise `error`; with nth > 0
  // only the nth such call does.
  void Fail(const platform::ObjectPtr& target, std::u16string operation,
            std::optional<host::HostError> error = {}, int nth = 0);
  // AttributeSets.Add(setName) of the object.
  void FailAttributeSetAdd(const platform::ObjectPtr& object, std::u16string setName,
                           std::optional<host::HostError> error = {});
  // Add(attributeName, type) on the object's set `setName`.
  void FailAdd(const platform::ObjectPtr& object, std::u16string setName,
               std::u16string attributeName, std::optional<host::HostError> error = {});
  // Writing or reading Value of that attribute.
  void FailAttributeValue(const platform::ObjectPtr& object, std::u16string setName,
                          std::u16string attributeName, std::optional<host::HostError> error = {});
  void Add(FaultRule rule);
  void Clear();

  // How many calls have been made to fail so far.
  int Raised() const { return raised_; }

  // Called by the engine on entry of every operation; raises when a rule says so.
  void Check(const FaultSite& site) override;

 private:
  std::vector<FaultRule> rules_;
  int raised_ = 0;
};

class Model;

// The model's fault plan, installed on first use.
FaultPlan& FaultsOf(Model& model);

}  // namespace engine
