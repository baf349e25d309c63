#include "engine/core/image/image_library.h"

namespace ci::image {

namespace {
const ImageEntry& empty_entry() {
  static const ImageEntry entry;
  return entry;
}
}  // namespace

void ImageLibrary::Clear() {
  images_.clear();
  usedSlots_.clear();
}

int ImageLibrary::Add(const bmp_image& image, const ImageID& id, bool force_new) {
  if (readOnly_) return -1;
  if (!force_new) {
    for (std::size_t i = 0; i < images_.size(); ++i)
      if (usedSlots_[i] && images_[i].second == id) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < images_.size(); ++i) {
    if (!usedSlots_[i]) {
      images_[i] = ImageEntry(image, id);
      usedSlots_[i] = true;
      return static_cast<int>(i);
    }
  }
  images_.emplace_back(image, id);
  usedSlots_.push_back(true);
  return static_cast<int>(images_.size()) - 1;
}

void ImageLibrary::Remove(int slot) {
  if (readOnly_ || slot < 0 || static_cast<std::size_t>(slot) >= images_.size()) return;
  images_[static_cast<std::size_t>(slot)] = ImageEntry();
  usedSlots_[static_cast<std::size_t>(slot)] = false;
}

const ImageEntry& ImageLibrary::GetImage(int slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= images_.size()) return empty_entry();
  return images_[static_cast<std::size_t>(slot)];
}

}  // namespace ci::image
