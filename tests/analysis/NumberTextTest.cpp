/*
 * Checks how a double becomes display text and where its decimal separator comes from. The tests
 * follow the chain from the bottom up: NumberText with a given separator, DecimalSeparatorOf for a
 * locale name, UserNumericLocale for the choice among environment settings, and finally
 * UserNumberText, which depends on all of them. The expected separators are also compared with
 * ICU's number format symbols.
 */
#include <gtest/gtest.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <string>
#include <vector>

#include "analysis/NumberText.h"
#include "support/AnalysisLocaleEnvironment.h"
#include "support/CaseName.h"

using symbol_extract::DecimalSeparatorOf;
using symbol_extract::NumberText;
using symbol_extract::UserNumberText;
using symbol_extract::UserNumericLocale;

namespace {

using test_support::LocaleEnvironment;

// The expected text is written with a point, the separator that the test passes in.
struct NumberCase {
  const char* name;
  double value;
  const char16_t* text;
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, ShowsFifteenSignificantDigitsWithoutTrailingZeros) {
  EXPECT_EQ(NumberText(GetParam().value, u"."), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextTest,
    ::testing::Values(NumberCase{"Fraction", 12.5, u"12.5"}, NumberCase{"Negative", -3, u"-3"},
                      NumberCase{"Zero", 0, u"0"}, NumberCase{"NegativeZero", -0.0, u"0"},
                      NumberCase{"Millions", 1234567.25, u"1234567.25"},
                      NumberCase{"SumNearOneTenth", 0.1 + 0.2, u"0.3"},
                      NumberCase{"OneThird", 1.0 / 3, u"0.333333333333333"},
                      NumberCase{"MinusTwoThirds", -2.0 / 3, u"-0.666666666666667"},
                      NumberCase{"FifteenDigits", 123456789012345, u"123456789012345"},
                      // Rounding to 15 digits carries into a new leading digit.
                      NumberCase{"RoundsUpToTen", 9.9999999999999999, u"10"},
                      NumberCase{"RoundsUpToExponent", 999999999999999.9, u"1E+15"},
                      NumberCase{"ExponentFifteen", 1e15, u"1E+15"},
                      NumberCase{"ExponentTwenty", 1.5e20, u"1.5E+20"},
                      NumberCase{"ExponentHundred", -2.25e100, u"-2.25E+100"},
                      NumberCase{"FiveDecimals", 0.00001, u"0.00001"},
                      NumberCase{"SixDecimals", 0.000012, u"0.000012"},
                      NumberCase{"SmallExponent", 0.000001, u"1E-06"},
                      NumberCase{"NegativeSmallExponent", -1.25e-7, u"-1.25E-07"},
                      NumberCase{"Subnormal", 5e-324, u"4.94065645841247E-324"}),
    test_support::ByName());

// Covers the separate forms a number can take: plain, with leading zeros, with an exponent, and
// whole, where no separator may appear.
TEST(NumberText, UsesTheGivenDecimalSeparatorEverywhere) {
  EXPECT_EQ(NumberText(12.5, u","), u"12,5");
  EXPECT_EQ(NumberText(0.00002, u","), u"0,00002");
  EXPECT_EQ(NumberText(1.5e20, u","), u"1,5E+20");
  EXPECT_EQ(NumberText(-3, u","), u"-3");
}

struct SeparatorCase {
  const char* locale;
  const char16_t* separator;
};

class DecimalSeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(DecimalSeparatorTest, ComesFromTheLocale) {
  EXPECT_EQ(DecimalSeparatorOf(GetParam().locale), GetParam().separator);
}

// The codeset and the modifier have no influence: de_DE and de_DE.UTF-8 both give a comma, and so
// does fr_FR.ISO-8859-1@euro. The C and POSIX locales give a point.
INSTANTIATE_TEST_SUITE_P(Locales, DecimalSeparatorTest,
                         ::testing::Values(SeparatorCase{"en_US.UTF-8", u"."},
                                           SeparatorCase{"de_DE.UTF-8", u","},
                                           SeparatorCase{"de_DE", u","},
                                           SeparatorCase{"fr_FR.ISO-8859-1@euro", u","},
                                           SeparatorCase{"en_GB", u"."}, SeparatorCase{"C", u"."},
                                           SeparatorCase{"POSIX", u"."},
                                           SeparatorCase{"C.UTF-8", u"."}, SeparatorCase{"", u"."}),
                         [](const testing::TestParamInfo<SeparatorCase>& info) {
                           // Locale names contain characters such as dots, hyphens and @, which
                           // are not allowed in test names, so the name has to be converted.
                           return test_support::NameFrom(info.param.locale);
                         });

// The separator is read from the locale data itself; ICU's formatting library, which
// the standard number format comes from, must agree for every locale it knows, those
// whose own digits are not Latin included, and for names it only knows by their parents.
TEST(DecimalSeparator, AgreesWithIcusNumberFormatForEveryLocale) {
  std::vector<std::string> names = {"ar_EG",      "ar_MA", "fa_IR", "bn_BD", "my_MM", "ne_NP",
                                    "sr_Latn_RS", "zh_TW", "xx_YY", "de_XX", "en_150"};
  for (int32_t i = 0; i < uloc_countAvailable(); ++i) names.push_back(uloc_getAvailable(i));
  for (const std::string& name : names) {
    // Must start fresh for each locale, since ICU functions do nothing when they are handed a
    // status that already holds a failure.
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icu::Locale(name.c_str()), status);
    const icu::UnicodeString separator =
        symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    // Where ICU fails or has no symbol, the point is the expected fallback. The length is passed
    // along because the buffer need not end in a null character.
    const std::u16string expected =
        U_FAILURE(status) || separator.isEmpty()
            ? u"."
            : std::u16string(separator.getBuffer(), static_cast<std::size_t>(separator.length()));
    // The codeset is added only here, so the function sees a name as the environment would spell
    // it while ICU gets the bare one.
    EXPECT_EQ(DecimalSeparatorOf(name + ".UTF-8"), expected) << name;
  }
}

// The three middle fields are the values for LC_ALL, LC_NUMERIC and LANG, in order of precedence.
struct EnvironmentCase {
  const char* name;
  const char* all;
  const char* numeric;
  const char* lang;
  const char* expected;
};

class UserLocaleTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(UserLocaleTest, FollowsLcAllThenLcNumericThenLang) {
  const EnvironmentCase& c = GetParam();
  // A named object, so it still exists when the locale is read on the next line.
  LocaleEnvironment environment(c.all, c.numeric, c.lang);
  EXPECT_EQ(UserNumericLocale(), c.expected);
}

// Each row gives its settings different values, so the result shows which one won. It is returned
// as written, codeset included.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserLocaleTest,
    ::testing::Values(
        EnvironmentCase{"LcAll", "de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"},
        EnvironmentCase{"LcNumeric", nullptr, "en_US.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"},
        EnvironmentCase{"Lang", "", "", "fr_FR.UTF-8", "fr_FR.UTF-8"},
        EnvironmentCase{"Nothing", nullptr, nullptr, nullptr, ""}),
    test_support::ByName());

TEST(UserNumberText, UsesTheSeparatorOfTheUsersLocale) {
  // LC_NUMERIC and LANG disagree on purpose: a comma can only come from the German setting, which
  // takes precedence over LANG.
  LocaleEnvironment german(nullptr, "de_DE.UTF-8", "en_US.UTF-8");
  EXPECT_EQ(UserNumberText(12.5), u"12,5");
}

}  // namespace
