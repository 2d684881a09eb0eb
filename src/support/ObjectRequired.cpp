#include "support/ObjectRequired.h"

host::HostError ObjectVariableNotSet() {
  return host::HostError(kErrObjectVariableNotSet, u"KT380LMSymbolExtract",
                         u"Object variable or With block variable not set");
}
