/*
 * Picks a texture's channels and its upload size; fit_picture_for_texture makes a resized copy
 * only when texture_upload_size returns a size other than the picture's own.
 */
#include "app/canvas/picture_texture.h"

#include <algorithm>

namespace Ombrelquasite {

std::optional<PictureTextureFormat> picture_texture_format(int format) {
  switch (format) {
    case ci::image::kPixelFormatRGB: return PictureTextureFormat{3, false};
    case ci::image::kPixelFormatRGBA: return PictureTextureFormat{4, true};
    default: return std::nullopt;
  }
}

TextureSize texture_upload_size(int width, int height, int max_size) {
  // Past this line the longer side exceeds a positive max_size, so neither division below can
  // divide by zero.
  if (max_size <= 0 || (width <= max_size && height <= max_size)) return {width, height};
  // Scale in 64-bit so that huge sides cannot overflow.
  if (width >= height) {
    // Adding half the divisor rounds to nearest; 10000 x 1 at 2048 gives 7048 / 10000 = 0, which
    // the next line lifts to 1.
    const long long h = (static_cast<long long>(height) * max_size + width / 2) / width;
    return {max_size, int(std::max(1LL, h))};
  }
  const long long w = (static_cast<long long>(width) * max_size + height / 2) / height;
  return {int(std::max(1LL, w)), max_size};
}

std::optional<ci::image::bmp_image> fit_picture_for_texture(const ci::image::bmp_image& image, int max_size) {
  const TextureSize size = texture_upload_size(image.width, image.height, max_size);
  if (size.width == image.width && size.height == image.height) return std::nullopt;
  return ci::image::bmp_image(image, size.width, size.height);
}

}  // namespace Ombrelquasite
