#include "ClassesKey.h"
#include "ComError.h"
#include "platform/Strings.h"

namespace platform {

HRESULT CLSIDFromProgID(std::u16string_view progId, Guid* clsid) {
  if (!clsid) return E_INVALIDARG;
  // A backslash would name some other key of the classes tree, not a ProgID.
  if (progId.empty() || progId.find(u'\\') != std::u16string_view::npos) {
    // Appended, not "literal" + temporary: GCC 12 warns falsely (-Wrestrict) on that at -O3.
    std::string message = "\"";
    message += ToUtf8(progId);
    message += "\" is not a ProgID";
    return com_detail::Fail(CO_E_CLASSSTRING, message);
  }
  const auto text = com_detail::ReadClassesDefault(std::u16string(progId) + u"\\CLSID");
  if (!text) {
    return com_detail::Fail(CO_E_CLASSSTRING, ToUtf8(progId) + " is not registered");
  }
  const auto parsed = Guid::Parse(*text);
  if (!parsed) {
    return com_detail::Fail(
        CO_E_CLASSSTRING, ToUtf8(progId) + " names no class identifier: \"" + ToUtf8(*text) + "\"");
  }
  *clsid = *parsed;
  return S_OK;
}

}  // namespace platform
