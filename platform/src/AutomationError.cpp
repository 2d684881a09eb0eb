/*
 * Carries an error number, its source and its description in an exception whose what() gives the
 * description in UTF-8.
 */
#include "platform/AutomationError.h"

#include "platform/Strings.h"

namespace platform {

// The base is built before the members, so ToUtf8 reads the description before it is moved.
AutomationError::AutomationError(std::int32_t number, std::u16string source,
                                 std::u16string description)
    : std::runtime_error(ToUtf8(description)),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

void RaiseNotSupported(const std::u16string& source) {
  throw AutomationError(kErrNotSupported, source,
                        u"Object doesn't support this property or method");
}

}  // namespace platform
