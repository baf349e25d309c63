#include "widgets/image_readback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace Ombrelquasite {
namespace {

// An off-screen rendering takes the requested size, or the window's when a
// side is missing, and never more than the driver's largest texture.
TEST(ImageReadback, Size) {
  struct Case {
    int w, h, windowW, windowH, max, expectedW, expectedH;
  };
  const Case cases[] = {
      {800, 600, 400, 300, 16384, 800, 600}, {0, 600, 400, 300, 16384, 400, 300},
      {800, -1, 400, 300, 16384, 400, 300},  {40000, 30000, 400, 300, 8192, 8192, 8192},
      {800, 600, 400, 300, 0, 800, 600},     {0, 0, -5, 300, 0, 0, 300},
  };
  for (const Case& c : cases) {
    const ImageSize s = readback_image_size(c.w, c.h, c.windowW, c.windowH, c.max);
    EXPECT_EQ(s.width, c.expectedW) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.expectedH) << c.w << "x" << c.h;
  }
}

// Rows come bottom-up with alpha and go top-down without it.
TEST(ImageReadback, FlipRows) {
  const std::uint8_t rgba[] = {1, 2, 3, 255, 4, 5, 6, 255,     // bottom row
                               7, 8, 9, 255, 10, 11, 12, 255};  // top row
  std::uint8_t rgb[12] = {};
  flip_rgba_to_rgb(rgba, 2, 2, rgb);
  const std::uint8_t expected[] = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(std::equal(std::begin(rgb), std::end(rgb), std::begin(expected)));
}

}  // namespace
}  // namespace Ombrelquasite
