#include "cli/UserLocale.h"

#include <clocale>
#include <cstdlib>

namespace cli {
namespace {

// Every category that setlocale(LC_ALL, "") sets, by its variable.
constexpr const char* kCategoryVariables[] = {
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",
    "LC_PAPER", "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

// The ones whose settings this program's output depends on.
constexpr int kUsedCategories[] = {LC_CTYPE, LC_NUMERIC, LC_MESSAGES};

const char* Set(const char* value) { return value && *value ? value : nullptr; }

const char* Environment(const char* name) { return std::getenv(name); }

}  // namespace

std::optional<std::string> OneUserLocale(const char* (*variable)(const char* name)) {
  if (const char* all = Set(variable("LC_ALL"))) return all;
  const char* lang = Set(variable("LANG"));
  const std::string common = lang ? lang : "C";
  for (const char* category : kCategoryVariables) {
    const char* own = Set(variable(category));
    if (own && common != own) return std::nullopt;
  }
  return common;
}

void UseUserLocale() {
  if (!OneUserLocale(Environment)) {
    std::setlocale(LC_ALL, "");
    return;
  }
  // One locale for all: each category used loads as it would among all of them, and
  // one that cannot leaves every category as it was, as setlocale(LC_ALL, "") would.
  for (const int category : kUsedCategories) {
    if (!std::setlocale(category, "")) {
      std::setlocale(LC_ALL, "C");
      return;
    }
  }
}

}  // namespace cli
