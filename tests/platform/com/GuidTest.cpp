/*
 * Pins down the two outside forms of a Guid: the braced text and the 20-byte block kept in a
 * resource. Each is checked for what is written, for what is read back, and for near misses that
 * must give nullopt instead of a guess.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/ClassIdentity.h"
#include "platform/Com.h"
#include "platform/Strings.h"
#include "support/CaseName.h"

using symbol_extract::CLSID_Extract;
using symbol_extract::CLSID_ExtractAllAsParts;
using symbol_extract::IID__Extract;
using symbol_extract::IID__ExtractAllAsParts;
using symbol_extract::LIBID_KT380LMSymbolExtract;

namespace {

using platform::Guid;

// The fourth group is made of the first two of the eight trailing bytes, and leading zeros are
// kept, as IID_IUnknown shows.
TEST(Guid, FormatsUpperCaseWithBraces) {
  EXPECT_EQ(symbol_extract::CLSID_Extract.ToString(), u"{7D258C47-D358-4B98-B36D-AE4811D6E193}");
  EXPECT_EQ(platform::IID_IUnknown.ToString(), u"{00000000-0000-0000-C000-000000000046}");
}

struct ParseCase {
  const char* name;
  std::u16string text;
  std::optional<Guid> expected;
};

class GuidParse : public testing::TestWithParam<ParseCase> {};

TEST_P(GuidParse, ReadsOnlyTheCanonicalForm) {
  EXPECT_EQ(Guid::Parse(GetParam().text), GetParam().expected);
}

// The bytes within each field differ, so a swapped byte order shows, and the letters among the
// digits give the letter-case tests something to vary.
const Guid kSample{0xDDBF32AE, 0x907F, 0x4E9D, {0xA9, 0x15, 0x88, 0xD3, 0xB7, 0x47, 0xA2, 0xD0}};

// DashMoved, UnderscoreForDash and Sign still have the right 38 characters, so checking the length
// is not enough: each position counts. A sign or a space is also what a lenient number parser
// might let through.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuidParse,
    testing::Values(
        ParseCase{"UpperCase", u"{DDBF32AE-907F-4E9D-A915-88D3B747A2D0}", kSample},
        ParseCase{"LowerCase", u"{ddbf32ae-907f-4e9d-a915-88d3b747a2d0}", kSample},
        ParseCase{"MixedCase", u"{DdBf32aE-907f-4E9d-A915-88d3B747a2D0}", kSample},
        ParseCase{"NoBraces", u"DDBF32AE-907F-4E9D-A915-88D3B747A2D0", std::nullopt},
        ParseCase{"NoClosingBrace", u"{DDBF32AE-907F-4E9D-A915-88D3B747A2D0", std::nullopt},
        ParseCase{"TwoClosingBraces", u"{DDBF32AE-907F-4E9D-A915-88D3B747A2D0}}", std::nullopt},
        ParseCase{"DashMoved", u"{DDBF32AE-907F-4E9D-A91588D3B747A2D0-}", std::nullopt},
        ParseCase{"UnderscoreForDash", u"{DDBF32AE_907F-4E9D-A915-88D3B747A2D0}", std::nullopt},
        ParseCase{"NotHex", u"{DDBF32AG-907F-4E9D-A915-88D3B747A2D0}", std::nullopt},
        ParseCase{"SpaceInside", u"{DDBF32AE-907F-4E9D-A915-88D3B747A2D }", std::nullopt},
        ParseCase{"Sign", u"{+DBF32AE-907F-4E9D-A915-88D3B747A2D0}", std::nullopt},
        ParseCase{"FullWidthDigit", u"{DDBF32AE-907F-4E9D-A915-88D3B747A2\uFF10}", std::nullopt},
        ParseCase{"Empty", u"", std::nullopt}, ParseCase{"EmptyBraces", u"{}", std::nullopt}),
    test_support::ByName());

TEST(Guid, RoundTripsEveryIdentityOfTheLibrary) {
  for (const Guid& guid :
       {LIBID_KT380LMSymbolExtract, CLSID_Extract, IID__Extract, CLSID_ExtractAllAsParts,
        IID__ExtractAllAsParts, platform::IID_IClassFactory}) {
    EXPECT_EQ(Guid::Parse(guid.ToString()), guid) << platform::ToUtf8(guid.ToString());
  }
}

// The library writes its interface identifiers into a resource and the host reads them
// back from the file: both sides go through this one layout.
TEST(Guid, ResourceHoldsTheLengthThenTheFieldsLittleEndian) {
  // The first four bytes hold the length 16, low byte first. 0xDDBF32AE then becomes AE 32 BF DD,
  // 0x907F becomes 7F 90 and 0x4E9D becomes 9D 4E, while the last eight bytes keep their order.
  const auto bytes = kSample.ToResource();
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 20>{16,   0,    0,    0,    0xAE, 0x32, 0xBF,
                                                 0xDD, 0x7F, 0x90, 0x9D, 0x4E, 0xA9, 0x15,
                                                 0x88, 0xD3, 0xB7, 0x47, 0xA2, 0xD0}));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(Guid::FromResource(text), kSample);
  // Only the exact size is accepted: 19 bytes are refused here and 21 on the next line.
  EXPECT_EQ(Guid::FromResource(text.substr(0, 19)), std::nullopt);
  EXPECT_EQ(Guid::FromResource(text + '\0'), std::nullopt);
  std::string wrongLength = text;
  wrongLength[0] = 15;
  EXPECT_EQ(Guid::FromResource(wrongLength), std::nullopt);
  wrongLength[0] = 16;
  // The length now reads 16 + 65536 = 65552. A reader that looked at the first byte alone would
  // still see 16 and accept it.
  wrongLength[2] = 1;
  EXPECT_EQ(Guid::FromResource(wrongLength), std::nullopt);
}

}  // namespace
