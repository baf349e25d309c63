// Reading a rendered frame back into an image: the size an off-screen
// rendering may take, and the conversion of the graphics layer's rows
// (bottom-up, RGBA) into an image's (top-down, RGB).
#pragma once

#include <cstdint>

namespace Ombrelquasite {

struct ImageSize {
  int width;
  int height;
};

// The requested size when both sides are positive, else the window's own;
// each side clamped to `maxSize` (the largest texture the driver takes,
// ignored when not positive) and to at least 0.
ImageSize readback_image_size(int requestedW, int requestedH, int windowW, int windowH, int maxSize);

// Bottom-up RGBA rows into top-down RGB rows, alpha dropped. `rgb` holds
// w x h x 3 bytes.
void flip_rgba_to_rgb(const std::uint8_t* rgba, int w, int h, std::uint8_t* rgb);

}  // namespace Ombrelquasite
