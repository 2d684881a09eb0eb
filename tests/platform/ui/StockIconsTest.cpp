/*
 * Reads the generated stock icons back as BMP files and checks their headers and a few telling
 * pixels. Le decodes the header fields, and Pixel uses it to find where the pixel data starts.
 * Both index with at(), so a picture that is too short throws and fails the test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/ui/StockIcons.h"

namespace {

// Works from the highest byte down: 36 10 00 00 in hex gives 0x1036, or 4150. A size above 4 would
// shift the upper bytes out.
std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

// Red, green, blue and alpha of the pixel at column x, row y counted from the top.
std::array<std::uint8_t, 4> Pixel(const std::vector<std::uint8_t>& bmp, int x, int y) {
  // Rows are stored bottom first with four bytes per pixel. Column 16, row 4 lies (27 * 32 + 16) *
  // 4 = 3520 bytes into the pixel data.
  const std::size_t at = Le(bmp, 10, 4) + static_cast<std::size_t>(((31 - y) * 32 + x) * 4);
  // The file stores blue first, so red and blue are swapped back here.
  return {bmp.at(at + 2), bmp.at(at + 1), bmp.at(at), bmp.at(at + 3)};
}

TEST(StockIconsTest, IconsAre32By32BitmapsThatAReaderCanTake) {
  for (platform::StockIcon icon : {platform::StockIcon::Error, platform::StockIcon::Exclamation}) {
    const std::vector<std::uint8_t> bmp = platform::StockPicture(icon)->Bytes();
    // The two headers take 14 + 40 bytes. Asserting stops the test before the unchecked indexing
    // below.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Le(bmp, 2, 4), bmp.size());
    EXPECT_EQ(Le(bmp, 14, 4), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(Le(bmp, 18, 4), 32u);
    // A positive height means bottom-up rows, which Pixel relies on.
    EXPECT_EQ(Le(bmp, 22, 4), 32u);
    EXPECT_EQ(Le(bmp, 28, 2), 32u);  // bits per pixel
    EXPECT_EQ(Le(bmp, 10, 4) + 32 * 32 * 4, bmp.size());
  }
}

TEST(StockIconsTest, ErrorIsARedDiscWithAWhiteCrossAndExclamationAYellowSignWithABlackMark) {
  const auto error = platform::StockPicture(platform::StockIcon::Error)->Bytes();
  EXPECT_EQ(Pixel(error, 16, 16), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(error, 16, 4), (std::array<std::uint8_t, 4>{208, 32, 32, 255}));
  EXPECT_EQ(Pixel(error, 0, 0)[3], 0);  // corners stay clear
  const auto exclamation = platform::StockPicture(platform::StockIcon::Exclamation)->Bytes();
  EXPECT_EQ(Pixel(exclamation, 16, 15), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(exclamation, 10, 26), (std::array<std::uint8_t, 4>{255, 208, 32, 255}));
  EXPECT_EQ(Pixel(exclamation, 0, 0)[3], 0);
}

}  // namespace
