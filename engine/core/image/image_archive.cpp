// Archive forms of pictures, identities and libraries. The bytes are those
// of Boost's own forms of the fields (vectors, pairs, strings), so a stock
// reader of the same field list reads our files. What comes from a file is
// untrusted: counts are checked against what the fields around them allow
// before anything is allocated, pixels are read in pieces, and a library is
// checked whole before it replaces the slots.
//
// Class versions:
//   bmp_image       0-1  the same fields
//   ImageID         0-1  "name" as wide text; 2: UTF-8
//   ImageLibrary    0-1  "images", "usedSlots"; 2: + "readOnly"
//   ImageLibraryOGL 0    the base's fields without "readOnly"
#include "engine/core/archive/portable_archives.h"

#include "engine/core/image/image_library.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <boost/serialization/array_wrapper.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "engine/core/text_codec.h"

namespace ci::image {
namespace {

using boost::serialization::collection_size_type;
using boost::serialization::item_version_type;
using boost::serialization::make_nvp;

[[noreturn]] void refuse() { throw std::runtime_error(kDamagedImageLibrary); }

// Pixels are read this many bytes at a time, so a size in a damaged header
// costs memory only as far as the file really holds bytes.
constexpr std::size_t kPixelChunk = std::size_t(1) << 24;

// Stock vector readers of archive library versions above 3 expect an item
// version after the count (the form of non-array vectors).
template <class Archive>
bool has_item_version(Archive& ar) {
  return boost::serialization::library_version_type(3) < ar.get_library_version();
}

// The byte count a picture header calls for; it must be what the file
// holds. A header that describes no drawable picture holds no bytes.
std::size_t expected_bytes(int width, int height, int format) {
  const int p = bytes_per_pixel(format);
  if (p == 0 || width <= 0 || height <= 0) return 0;
  const std::uint64_t n = std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(p);
  // Counts in files are 32 bits: a larger picture cannot have been written.
  if (n > std::numeric_limits<std::uint32_t>::max()) refuse();
  return static_cast<std::size_t>(n);
}

// Reads the "bits" vector as Boost writes a byte vector: count, then one
// block (binary) or count, item version and one number per byte (text).
template <class Archive>
void load_bytes(Archive& ar, std::size_t expected, std::vector<std::uint8_t>& out) {
  collection_size_type count;
  ar >> make_nvp("count", count);
  if (static_cast<std::size_t>(count) != expected) refuse();
  out.clear();
  using optimized =
      typename boost::serialization::use_array_optimization<Archive>::template apply<std::uint8_t>::type;
  if constexpr (optimized::value) {
    out.reserve(std::min(expected, kPixelChunk));
    for (std::size_t done = 0; done < expected;) {
      const std::size_t n = std::min(kPixelChunk, expected - done);
      out.resize(done + n);
      ar >> boost::serialization::make_array(out.data() + done, n);
      done += n;
    }
  } else {
    item_version_type item_version(0);
    if (has_item_version(ar)) ar >> make_nvp("item_version", item_version);
    out.reserve(std::min(expected, kPixelChunk));
    for (std::size_t i = 0; i < expected; ++i) {
      std::uint8_t b = 0;
      ar >> make_nvp("item", b);
      out.push_back(b);
    }
  }
}

// The "images" field. Boost writes a vector of entries with a class header
// of its own, then the count, the item version and the entries; this type
// takes the vector's place on both sides so that the entries can be read one
// by one instead of sizing the vector from a count nobody checked.
struct EntryList {
  std::vector<ImageEntry>* entries = nullptr;

  template <class Archive>
  void save(Archive& ar, unsigned int /*version*/) const {
    const collection_size_type count(entries->size());
    const item_version_type item_version(boost::serialization::version<ImageEntry>::value);
    ar << make_nvp("count", count);
    ar << make_nvp("item_version", item_version);
    for (const ImageEntry& e : *entries) ar << make_nvp("item", e);
  }

  template <class Archive>
  void load(Archive& ar, unsigned int /*version*/) {
    collection_size_type count;
    ar >> make_nvp("count", count);
    item_version_type item_version(0);
    if (has_item_version(ar)) ar >> make_nvp("item_version", item_version);
    entries->clear();
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      ImageEntry e;
      ar >> make_nvp("item", e);
      entries->push_back(std::move(e));
    }
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

}  // namespace
}  // namespace ci::image

BOOST_CLASS_TRACKING(ci::image::EntryList, boost::serialization::track_never)

namespace ci::image {

template <class Archive>
void bmp_image::save(Archive& ar, unsigned int /*version*/) const {
  ar << make_nvp("width", width);
  ar << make_nvp("height", height);
  ar << format;
  ar << type;
  ar << make_nvp("bits", bits);
}

template <class Archive>
void bmp_image::load(Archive& ar, unsigned int version) {
  if (version > 1) throw std::runtime_error("Obsolete software");
  bmp_image read;
  ar >> make_nvp("width", read.width);
  ar >> make_nvp("height", read.height);
  ar >> read.format;
  ar >> read.type;
  load_bytes(ar, expected_bytes(read.width, read.height, read.format), read.bits);
  *this = std::move(read);
}

template <class Archive>
void ImageID::save(Archive& ar, unsigned int /*version*/) const {
  ar << make_nvp("time", time);
  ar << make_nvp("size", size);
  ar << make_nvp("name", name);
}

template <class Archive>
void ImageID::load(Archive& ar, unsigned int version) {
  if (version > 2) throw std::runtime_error("Obsolete software");
  ImageID read;
  ar >> make_nvp("time", read.time);
  ar >> make_nvp("size", read.size);
  if (version >= 2) {
    ar >> make_nvp("name", read.name);
  } else {
    std::wstring wide;
    ar >> make_nvp("name", wide);
    read.name = wide_to_utf8(wide);
  }
  *this = std::move(read);
}

namespace {

// The rule every stored library obeys: a used slot holds a picture that can
// be drawn, a free one holds nothing.
bool slots_consistent(const std::vector<ImageEntry>& images, const std::vector<bool>& used) {
  if (images.size() != used.size()) return false;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const ImageEntry& e = images[i];
    if (used[i] ? !e.first.IsValid() : (!e.first.IsEmpty() || e.second != ImageID{})) return false;
  }
  return true;
}

}  // namespace

template <class Archive>
void ImageLibrary::save_fields(Archive& ar, unsigned int version) const {
  if (!slots_consistent(images_, usedSlots_)) refuse();
  const EntryList list{const_cast<std::vector<ImageEntry>*>(&images_)};
  ar << make_nvp("images", list);
  ar << make_nvp("usedSlots", usedSlots_);
  if (version >= 2) ar << make_nvp("readOnly", readOnly_);
}

template <class Archive>
void ImageLibrary::load_fields(Archive& ar, unsigned int version) {
  std::vector<ImageEntry> images;
  EntryList list{&images};
  ar >> make_nvp("images", list);

  // "usedSlots" in Boost's form of a bit vector: count, then one bool each.
  collection_size_type count;
  ar >> make_nvp("count", count);
  if (static_cast<std::size_t>(count) != images.size()) refuse();
  std::vector<bool> used(images.size());
  for (std::size_t i = 0; i < used.size(); ++i) {
    bool b = false;
    ar >> make_nvp("item", b);
    used[i] = b;
  }
  bool read_only = readOnly_;
  if (version >= 2) ar >> make_nvp("readOnly", read_only);

  if (!slots_consistent(images, used)) refuse();
  images_.swap(images);
  usedSlots_.swap(used);
  readOnly_ = read_only;
}

template <class Archive>
void ImageLibrary::save(Archive& ar, unsigned int version) const {
  save_fields(ar, version);
}

template <class Archive>
void ImageLibrary::load(Archive& ar, unsigned int version) {
  if (version > 2) throw std::runtime_error("Obsolete software");
  load_fields(ar, version);
}

template <class Archive>
void ImageLibraryOGL::save(Archive& ar, unsigned int version) const {
  save_fields(ar, version);
}

template <class Archive>
void ImageLibraryOGL::load(Archive& ar, unsigned int version) {
  if (version > 0) throw std::runtime_error("Obsolete software");
  load_fields(ar, version);
  // The slots may now hold other pictures: cached textures are stale.
  ReleaseTextures();
}

#define CI_IMAGE_ARCHIVES(Class)                                                       \
  template void Class::save(ci::archive::text_oarchive&, unsigned int) const;         \
  template void Class::save(ci::archive::binary_oarchive&, unsigned int) const;       \
  template void Class::load(ci::archive::text_iarchive&, unsigned int);               \
  template void Class::load(ci::archive::binary_iarchive&, unsigned int);

CI_IMAGE_ARCHIVES(bmp_image)
CI_IMAGE_ARCHIVES(ImageID)
CI_IMAGE_ARCHIVES(ImageLibrary)
CI_IMAGE_ARCHIVES(ImageLibraryOGL)
#undef CI_IMAGE_ARCHIVES

}  // namespace ci::image
