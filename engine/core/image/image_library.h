// The slot store of texture pictures. A material names its texture by slot,
// so a slot keeps its number while the picture stays, and freed numbers are
// handed out again.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/image/bmp_image.h"

namespace ci::image {

// Identity of the file a picture came from.
struct ImageID {
  std::int32_t time = 0;  // last write, seconds since 1970, cut to 32 bits
  std::int32_t size = 0;  // file size in bytes, cut to 32 bits
  std::string name;       // file name without folder
  friend bool operator==(const ImageID& a, const ImageID& b) {
    return a.time == b.time && a.size == b.size && a.name == b.name;
  }
  friend bool operator!=(const ImageID& a, const ImageID& b) { return !(a == b); }
};

using ImageEntry = std::pair<bmp_image, ImageID>;

class ImageLibrary {
 public:
  explicit ImageLibrary(bool read_only = false) : readOnly_(read_only) {}
  virtual ~ImageLibrary() = default;
  ImageLibrary(const ImageLibrary&) = default;
  ImageLibrary& operator=(const ImageLibrary&) = default;

  // Removes every slot, also on a read-only library.
  virtual void Clear();
  // Slot of the stored picture, or -1 on a read-only library. Without
  // force_new, a used slot with the same identity is answered instead.
  virtual int Add(const bmp_image& image, const ImageID& id, bool force_new);
  // Frees a slot (it keeps its number); ignored when read-only or out of range.
  virtual void Remove(int slot);

  const std::vector<ImageEntry>& GetEntries() const { return images_; }
  const std::vector<bool>& GetUsedSlots() const { return usedSlots_; }
  bool IsReadOnly() const { return readOnly_; }

  // The slot's entry; the empty entry (format 0) for a number out of range.
  const ImageEntry& GetImage(int slot) const;

 protected:
  std::vector<ImageEntry> images_;
  std::vector<bool> usedSlots_;
  bool readOnly_ = false;
};

}  // namespace ci::image
