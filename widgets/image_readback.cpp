/*
 * Sizes an off-screen image and repacks rendered pixels for it, using nothing but the arguments.
 */
#include "widgets/image_readback.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Ombrelquasite {

ImageSize readback_image_size(int requestedW, int requestedH, int windowW, int windowH, int maxSize) {
  ImageSize s{windowW, windowH};
  if (requestedW > 0 && requestedH > 0) s = {requestedW, requestedH};
  // Each side is clamped on its own, so proportions can change: 40000 x 30000 with a limit of 8192
  // gives 8192 x 8192.
  if (maxSize > 0) {
    s.width = std::min(s.width, maxSize);
    s.height = std::min(s.height, maxSize);
  }
  s.width = std::max(s.width, 0);
  s.height = std::max(s.height, 0);
  return s;
}

void flip_rgba_to_rgb(const std::uint8_t* rgba, int w, int h, std::uint8_t* rgb) {
  const std::size_t width = static_cast<std::size_t>(std::max(w, 0));
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* src = rgba + static_cast<std::size_t>(row) * width * 4;
    // Row 0 lands in the last output row, h - 1.
    std::uint8_t* dst = rgb + static_cast<std::size_t>(h - 1 - row) * width * 3;
    for (std::size_t x = 0; x < width; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
  }
}

}  // namespace Ombrelquasite
