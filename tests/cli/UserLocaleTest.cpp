// Which environments name one locale for every category, so that setting only the
// categories the program uses gives what setlocale(LC_ALL, "") gives.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "cli/UserLocale.h"
#include "support/CaseName.h"

namespace {

// One environment and the single locale name it should give. An empty `expected` means that no one
// name fits every category, which is a different result from the name "C".
struct LocaleCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::optional<std::string> expected;
};

// `Variable` receives only a name, so the environment reaches it through this pointer. It has to
// be set before each call and points into the test's parameter without owning it.
const std::map<std::string, std::string>* current = nullptr;

// Answers as getenv does: null for a name that is absent, but a pointer to "" for one stored
// empty, so the cases with empty values really reach the code that has to treat them as unset.
const char* Variable(const char* name) {
  const auto found = current->find(name);
  return found == current->end() ? nullptr : found->second.c_str();
}

class OneUserLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(OneUserLocale, IsTheLocaleEveryCategoryWouldTake) {
  current = &GetParam().environment;
  EXPECT_EQ(cli::OneUserLocale(Variable), GetParam().expected);
}

// With only LC_CTYPE set to C.UTF-8, the other categories fall back to "C", so two names are in
// play and the result is empty. LC_IDENTIFICATION=POSIX beside LANG=C is refused too: names are
// compared as text, even though both mean the same locale.
INSTANTIATE_TEST_SUITE_P(
    Environments, OneUserLocale,
    ::testing::Values(
        LocaleCase{"Nothing", {}, "C"},
        LocaleCase{"LangAlone", {{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        LocaleCase{"EmptyLangIsUnset", {{"LANG", ""}}, "C"},
        LocaleCase{"LcAllWinsOverTheRest",
                   {{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "de_DE.UTF-8"}, {"LC_TIME", "C"}},
                   "fr_FR.UTF-8"},
        LocaleCase{"EmptyLcAllIsUnset", {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        LocaleCase{"CategoryAsLang",
                   {{"LANG", "de_DE.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}},
                   "de_DE.UTF-8"},
        LocaleCase{
            "EmptyCategoryIsUnset", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", ""}}, "de_DE.UTF-8"},
        LocaleCase{"UnusedCategoryOtherwise",
                   {{"LANG", "C.UTF-8"}, {"LC_TIME", "en_GB.UTF-8"}},
                   std::nullopt},
        LocaleCase{"CategoryWithoutLang", {{"LC_CTYPE", "C.UTF-8"}}, std::nullopt},
        LocaleCase{"LastCategoryOtherwise",
                   {{"LANG", "C"}, {"LC_IDENTIFICATION", "POSIX"}},
                   std::nullopt}),
    test_support::ByName());

}  // namespace
