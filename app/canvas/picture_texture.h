// How a library picture becomes a texture, without a context: the channels
// by picture format, and the size it is uploaded at (a picture larger than
// the driver's largest texture is box-filtered down first, keeping its
// aspect, rather than failing to upload).
#pragma once

#include <optional>

#include "engine/core/image/bmp_image.h"

namespace Ombrelquasite {

struct PictureTextureFormat {
  int components = 0;  // 3 for RGB, 4 for RGBA
  bool alpha = false;
};
// Format 1: RGB with 3 components, 2: RGBA with 4; any other: none.
std::optional<PictureTextureFormat> picture_texture_format(int format);

struct TextureSize {
  int width = 0;
  int height = 0;
};
// The upload size of a w x h picture: itself when both sides fit in
// max_size (or max_size is not positive, meaning unknown), otherwise the
// longer side becomes max_size and the other follows, at least 1.
TextureSize texture_upload_size(int width, int height, int max_size);

// The picture to upload: null when `image` fits (upload it as it is), else
// the box-filtered copy. `image` must be valid.
std::optional<ci::image::bmp_image> fit_picture_for_texture(const ci::image::bmp_image& image, int max_size);

}  // namespace Ombrelquasite
