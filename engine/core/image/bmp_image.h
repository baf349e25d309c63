// Raw pictures: the textures of materials and the pictures that tables and
// reports show. Pixels are plain bytes, row after row without padding.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/serialization/access.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

namespace ci::image {

enum : int {
  kPixelFormatNone = 0,
  kPixelFormatRGB = 1,   // three bytes a pixel: red, green, blue
  kPixelFormatRGBA = 2,  // four bytes a pixel: red, green, blue, alpha
};

// The only picture type the operations accept.
inline constexpr int kImageTypeRaw = 1;

// Bytes a pixel of a format; 0 for a format the operations refuse.
int bytes_per_pixel(int format);

class bmp_image {
 public:
  int width = 0;
  int height = 0;
  int format = kPixelFormatNone;
  int type = 0;
  std::vector<std::uint8_t> bits;

  // The empty picture: all numbers 0, no bytes.
  bmp_image() = default;

  // A picture of width x height whose pixels are box averages of the source
  // (shrinking to 1 x 1 gives the mean colour). Format and type are copied.
  // Throws std::runtime_error for a source format other than RGB or RGBA, or
  // a source type other than 1, and for a source whose bytes do not cover
  // its size.
  bmp_image(const bmp_image& source, int width, int height);

  bmp_image(const bmp_image&) = default;
  bmp_image(bmp_image&&) noexcept = default;
  bmp_image& operator=(const bmp_image&) = default;
  bmp_image& operator=(bmp_image&&) noexcept = default;
  ~bmp_image() = default;

  // Replaces the picture with a copy of width * height pixels read from
  // data. Format is tested before type; on a throw nothing changes.
  void set(int format, int type, int width, int height, const std::uint8_t* data);

  // First pixel byte; null for a picture without bytes.
  std::uint8_t* GetData() { return bits.empty() ? nullptr : bits.data(); }
  const std::uint8_t* GetData() const { return bits.empty() ? nullptr : bits.data(); }

  // True for the empty picture: all numbers 0 and no bytes.
  bool IsEmpty() const { return width == 0 && height == 0 && format == 0 && type == 0 && bits.empty(); }
  // True when the picture can be drawn: RGB or RGBA, type 1, a positive
  // size, and exactly width * height * bytes-per-pixel bytes.
  bool IsValid() const;

 private:
  // Archive form (image_archive.cpp): "width", "height", the format and the
  // type as bare ints, "bits". A byte count that disagrees with the size is
  // refused before any pixel is read.
  friend class boost::serialization::access;
  template <class Archive>
  void save(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

}  // namespace ci::image

BOOST_CLASS_VERSION(ci::image::bmp_image, 1)
// Pictures are stored by value inside their library, never through pointers.
BOOST_CLASS_TRACKING(ci::image::bmp_image, boost::serialization::track_never)
