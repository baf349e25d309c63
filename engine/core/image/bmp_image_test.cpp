// Guards the box-filter resampling that turns a texture into a material's
// mean colour: window placement, both pixel formats, the refused inputs, and
// windows that must never read outside the source.
#include "engine/core/image/bmp_image.h"
#include "engine/core/image/image_library.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ci::image::bmp_image;

bmp_image Picture(int format, int w, int h, std::vector<std::uint8_t> bytes) {
  bmp_image img;
  img.set(format, 1, w, h, bytes.data());
  return img;
}

std::string ErrorOf(const bmp_image& source, int w, int h) {
  try {
    bmp_image r(source, w, h);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(BmpImageResample, CheckerboardShrinksToItsMean) {
  const bmp_image src = Picture(ci::image::kPixelFormatRGB, 2, 2,
                                {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0});
  const bmp_image one(src, 1, 1);
  EXPECT_EQ(one.width, 1);
  EXPECT_EQ(one.height, 1);
  EXPECT_EQ(one.format, ci::image::kPixelFormatRGB);
  EXPECT_EQ(one.type, 1);
  EXPECT_EQ(one.bits, (std::vector<std::uint8_t>{127, 127, 127}));
}

TEST(BmpImageResample, RgbaAveragesEveryChannelInItsWindow) {
  // 4 x 1 RGBA to 2 x 1: pixel 0 averages source 0-1, pixel 1 source 2-3.
  const bmp_image src = Picture(ci::image::kPixelFormatRGBA, 4, 1,
                                {10, 20, 30, 40, 20, 40, 60, 80, 100, 0, 1, 255, 200, 0, 2, 254});
  const bmp_image half(src, 2, 1);
  EXPECT_EQ(half.format, ci::image::kPixelFormatRGBA);
  EXPECT_EQ(half.bits, (std::vector<std::uint8_t>{15, 30, 45, 60, 150, 0, 1, 254}));
}

TEST(BmpImageResample, EnlargingRepeatsTheNearestLowerPixel) {
  const bmp_image src = Picture(ci::image::kPixelFormatRGB, 2, 1, {1, 2, 3, 4, 5, 6});
  const bmp_image big(src, 4, 2);
  const std::vector<std::uint8_t> row = {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6};
  std::vector<std::uint8_t> expected = row;
  expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(big.bits, expected);
}

TEST(BmpImageResample, UnevenShrinkKeepsWindowsInsideTheSource) {
  // 5 -> 3 gives windows of 2 starting at 0, 1 and 3; 7 -> 1 and 3 -> 1 use
  // the whole row. Source values are their column numbers. For 61 -> 1 the
  // single-precision scale asks for a window of 62: it is held to the 61 the
  // source has.
  struct Case { int src_w, new_w; std::vector<std::uint8_t> expected; };
  const Case cases[] = {{5, 3, {0, 1, 3}}, {7, 1, {3}}, {3, 1, {1}}, {6, 4, {0, 1, 3, 4}}, {10, 3, {1, 4, 7}}, {61, 1, {30}}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes;
    for (int x = 0; x < c.src_w; ++x) bytes.insert(bytes.end(), {std::uint8_t(x), 0, 0});
    const bmp_image r(Picture(1, c.src_w, 1, bytes), c.new_w, 1);
    std::vector<std::uint8_t> reds;
    for (int x = 0; x < c.new_w; ++x) reds.push_back(r.bits[3 * x]);
    EXPECT_EQ(reds, c.expected) << c.src_w << " -> " << c.new_w;
  }
  // Every size from 1 to 40 shrunk to every smaller size stays in range
  // (a read outside would show under the sanitizers and as garbage here).
  for (int w = 1; w <= 40; ++w) {
    const bmp_image src = Picture(1, w, 1, std::vector<std::uint8_t>(3 * w, 200));
    for (int n = 1; n <= w; ++n) {
      const bmp_image r(src, n, 1);
      for (std::uint8_t b : r.bits) ASSERT_EQ(b, 200) << w << " -> " << n;
    }
  }
}

TEST(BmpImageResample, LargeTextureMeanDoesNotOverflow) {
  // 3000 x 3000 bytes of 255 sum to more than 2^31 in one channel.
  const bmp_image src = Picture(1, 3000, 3000, std::vector<std::uint8_t>(3u * 3000 * 3000, 255));
  EXPECT_EQ(bmp_image(src, 1, 1).bits, (std::vector<std::uint8_t>{255, 255, 255}));
}

TEST(BmpImageResample, RefusedSources) {
  bmp_image empty;
  EXPECT_EQ(ErrorOf(empty, 1, 1), "bmp_image::bmp_image - unsupported format");
  bmp_image wrong_type = Picture(1, 1, 1, {1, 2, 3});
  wrong_type.type = 2;
  EXPECT_EQ(ErrorOf(wrong_type, 1, 1), "bmp_image::bmp_image - unsupported type");
  wrong_type.format = 7;  // format is tested first
  EXPECT_EQ(ErrorOf(wrong_type, 1, 1), "bmp_image::bmp_image - unsupported format");
  bmp_image short_bits = Picture(1, 2, 2, std::vector<std::uint8_t>(12, 0));
  short_bits.bits.resize(11);
  EXPECT_NE(ErrorOf(short_bits, 1, 1), "no error");
}

TEST(BmpImageResample, DegenerateSizesGiveNoPixelsOrBlack) {
  const bmp_image src = Picture(1, 2, 2, std::vector<std::uint8_t>(12, 9));
  EXPECT_TRUE(bmp_image(src, 0, 3).bits.empty());
  EXPECT_TRUE(bmp_image(src, -2, 3).bits.empty());
  const bmp_image no_pixels = Picture(1, 0, 0, {});
  EXPECT_EQ(bmp_image(no_pixels, 1, 1).bits, (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(BmpImageSet, ErrorsAndData) {
  bmp_image img;
  EXPECT_EQ(img.GetData(), nullptr);
  const std::uint8_t px[3] = {1, 2, 3};
  try {
    img.set(3, 1, 1, 1, px);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "bmp_image::set - unsupported format");
  }
  try {
    img.set(1, 2, 1, 1, px);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "bmp_image::set - unsupported type");
  }
  EXPECT_EQ(img.format, 0) << "unchanged after a refusal";
  img.set(1, 1, 1, 1, px);
  ASSERT_NE(img.GetData(), nullptr);
  EXPECT_EQ(img.GetData()[2], 3);
}

TEST(ImageLibrary, SlotsAndTheEmptyEntry) {
  ci::image::ImageLibrary lib;
  const bmp_image img = Picture(1, 1, 1, {1, 2, 3});
  EXPECT_EQ(lib.Add(img, {1, 1, "a"}, false), 0);
  EXPECT_EQ(lib.Add(img, {1, 1, "a"}, false), 0) << "same identity answers the stored slot";
  EXPECT_EQ(lib.Add(img, {1, 1, "a"}, true), 1);
  EXPECT_EQ(lib.Add(img, {2, 1, "b"}, false), 2);
  lib.Remove(1);
  EXPECT_EQ(lib.GetImage(1).first.format, 0);
  EXPECT_EQ(lib.Add(img, {3, 1, "c"}, false), 1) << "freed slot is reused first";
  EXPECT_EQ(lib.GetImage(-1).first.format, 0);
  EXPECT_EQ(lib.GetImage(3).first.format, 0);
  EXPECT_EQ(lib.GetImage(2).second.name, "b");

  ci::image::ImageLibrary read_only(true);
  EXPECT_EQ(read_only.Add(img, {}, true), -1);
  EXPECT_TRUE(read_only.GetEntries().empty());
}

}  // namespace
