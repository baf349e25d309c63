/*
 * Makes raw RGB and RGBA pictures, either by copying a caller's bytes or by resampling another
 * picture with box averages. Both ways look up the bytes per pixel first, where 0 means refusal,
 * and then size the buffer from that number. Resampling places windows for columns and rows
 * separately, and each new pixel averages the rectangle where its two windows cross, channel by
 * channel.
 */
#include "engine/core/image/bmp_image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace ci::image {

int bytes_per_pixel(int format) {
  switch (format) {
    case kPixelFormatRGB: return 3;
    case kPixelFormatRGBA: return 4;
    default: return 0;
  }
}

namespace {

std::size_t pixel_bytes(int width, int height, int p) {
  // Tested before the casts: a negative int turned into size_t would become an enormous count.
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(p);
}

// First source index of each new column (or row) and the window length.
// The window is ceil(source pixels per new pixel) wide. The single-precision
// scale can make that one more than the source holds near the far edge, so
// the window is kept inside the source.
struct Windows {
  std::vector<int> start;
  int size = 1;
};

// Both sizes must be at least 1; the resampling constructor returns early otherwise. For 5 to 3,
// inv is about 1.67, so the window is 2 wide and the starts 0, 1.67 and 3.33 truncate to 0, 1 and
// 3. Windows may overlap, as columns 0-1 and 1-2 do here.
Windows box_windows(int source_size, int new_size) {
  Windows w;
  const float f = static_cast<float>(new_size) / static_cast<float>(source_size);
  const float inv = 1.0f / f;
  w.size = std::max(1, static_cast<int>(std::ceil(inv)));
  w.size = std::min(w.size, source_size);
  w.start.resize(static_cast<std::size_t>(new_size));
  for (int i = 0; i < new_size; ++i) {
    int s = static_cast<int>(static_cast<float>(i) * inv);
    if (static_cast<float>(source_size) < static_cast<float>(s) + inv)
      s -= static_cast<int>(static_cast<float>(s) + inv - static_cast<float>(source_size));
    // The shift above drops fractions, so this clamp is what guarantees that start plus size never
    // passes the source's end.
    w.start[static_cast<std::size_t>(i)] = std::clamp(s, 0, source_size - w.size);
  }
  return w;
}

}  // namespace

bool bmp_image::IsValid() const {
  const int p = bytes_per_pixel(format);
  return p != 0 && type == kImageTypeRaw && width > 0 && height > 0 && bits.size() == pixel_bytes(width, height, p);
}

bmp_image::bmp_image(const bmp_image& source, int new_width, int new_height) {
  const int p = bytes_per_pixel(source.format);
  if (p == 0) throw std::runtime_error("bmp_image::bmp_image - unsupported format");
  if (source.type != kImageTypeRaw) throw std::runtime_error("bmp_image::bmp_image - unsupported type");
  // Surplus bytes are accepted here, whereas IsValid demands the exact count.
  if (source.bits.size() < pixel_bytes(source.width, source.height, p))
    throw std::runtime_error("bmp_image::bmp_image - pixel data shorter than the image size");

  width = std::max(new_width, 0);
  height = std::max(new_height, 0);
  format = source.format;
  type = source.type;
  bits.assign(pixel_bytes(width, height, p), 0);
  // Nothing to average: the new pixels stay black.
  if (bits.empty() || source.width <= 0 || source.height <= 0) return;

  const Windows wx = box_windows(source.width, width);
  const Windows wy = box_windows(source.height, height);
  // Every window has the same full size, even at the edges, so one divisor serves all pixels.
  const std::int64_t divisor = std::int64_t(wx.size) * wy.size;
  const std::size_t src_row = static_cast<std::size_t>(source.width) * p;
  for (int y = 0; y < height; ++y) {
    const int sy = wy.start[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const int sx = wx.start[static_cast<std::size_t>(x)];
      std::uint8_t* out = &bits[(static_cast<std::size_t>(y) * width + x) * p];
      for (int ch = 0; ch < p; ++ch) {
        // 64 bits: a large texture shrunk to one pixel overflows 32.
        std::int64_t sum = 0;
        for (int r = sy; r < sy + wy.size; ++r) {
          const std::uint8_t* row = &source.bits[r * src_row];
          for (int c = sx; c < sx + wx.size; ++c) sum += row[static_cast<std::size_t>(c) * p + ch];
        }
        // The division truncates: 0, 255, 255 and 0 sum to 510, and 510 / 4 gives 127.
        out[ch] = static_cast<std::uint8_t>(sum / divisor);
      }
    }
  }
}

void bmp_image::set(int new_format, int new_type, int new_width, int new_height, const std::uint8_t* data) {
  const int p = bytes_per_pixel(new_format);
  if (p == 0) throw std::runtime_error("bmp_image::set - unsupported format");
  if (new_type != kImageTypeRaw) throw std::runtime_error("bmp_image::set - unsupported type");
  const std::size_t n = pixel_bytes(new_width, new_height, p);
  if (n > 0 && !data) throw std::runtime_error("bmp_image::set - no pixel data");
  // Copied before any member changes, so a failed allocation leaves the picture intact and data
  // may point into its own bits.
  std::vector<std::uint8_t> copy(data, data + n);
  bits.swap(copy);
  width = std::max(new_width, 0);
  height = std::max(new_height, 0);
  format = new_format;
  type = new_type;
}

}  // namespace ci::image
