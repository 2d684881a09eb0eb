#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/AutomationError.h"
#include "platform/Com.h"
#include "platform/Strings.h"
#include "platform/controls/CommandControl.h"
#include "platform/ui/CommonDialog.h"

namespace platform {
namespace {

struct ObjectClass {
  std::u16string progId;
  ObjectFactory factory;
};

struct ObjectClasses {
  std::mutex mutex;
  std::vector<ObjectClass> classes;
};

// Never destroyed: a factory may come from a library that is gone by the time static
// objects are destroyed at exit.
ObjectClasses& TheObjectClasses() {
  static ObjectClasses* const table = new ObjectClasses;
  return *table;
}

template <class Control>
ObjectClass BuiltIn() {
  return {Control::kProgId, [] { return ObjectPtr(std::make_shared<Control>()); }};
}

// The platform's own controls, creatable in every process without registration, as
// the controls a form's designer places are.
const std::vector<ObjectClass>& BuiltInClasses() {
  static const std::vector<ObjectClass> classes = {
      BuiltIn<CommandControl>(), BuiltIn<MouseControl>(), BuiltIn<CommonDialog>()};
  return classes;
}

ObjectFactory FindFactory(const std::vector<ObjectClass>& classes, std::u16string_view progId) {
  for (const ObjectClass& entry : classes) {
    if (EqualsIgnoreCase(entry.progId, progId)) return entry.factory;
  }
  return nullptr;
}

}  // namespace

void RegisterObjectClass(std::u16string_view progId, ObjectFactory factory) {
  ObjectClasses& table = TheObjectClasses();
  const std::lock_guard lock(table.mutex);
  for (ObjectClass& entry : table.classes) {
    if (EqualsIgnoreCase(entry.progId, progId)) {
      entry.factory = std::move(factory);
      return;
    }
  }
  table.classes.push_back({std::u16string(progId), std::move(factory)});
}

void RevokeObjectClass(std::u16string_view progId) {
  ObjectClasses& table = TheObjectClasses();
  const std::lock_guard lock(table.mutex);
  std::erase_if(table.classes,
                [&](const ObjectClass& entry) { return EqualsIgnoreCase(entry.progId, progId); });
}

ObjectPtr CreateObject(std::u16string_view progId) {
  ObjectFactory factory;
  {
    ObjectClasses& table = TheObjectClasses();
    const std::lock_guard lock(table.mutex);
    factory = FindFactory(table.classes, progId);
  }
  // A program's own registration comes first, so that it can stand in for a control.
  if (!factory) factory = FindFactory(BuiltInClasses(), progId);
  // The factory runs outside the lock: creating an object may create others.
  ObjectPtr object = factory ? factory() : nullptr;
  if (!object) {
    throw AutomationError(kErrCannotCreateObject, std::u16string(progId),
                          u"ActiveX component can't create object");
  }
  return object;
}

}  // namespace platform
