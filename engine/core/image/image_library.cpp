/*
 * Keeps pictures in numbered slots and caches one texture per slot on top. The picture and
 * used-flag vectors run in parallel, so they grow and are cleared together, while the texture
 * vector grows only when a texture is asked for. Adding touches no texture: removal has already
 * zeroed the cached name, so a reused slot uploads its new picture on the next request.
 */
#include "engine/core/image/image_library.h"

namespace ci::image {

namespace {
const ImageEntry& empty_entry() {
  // Static, so the reference handed out stays valid after the call.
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
    // The used flag is tested first because a freed slot holds a default identity, which an empty
    // id would otherwise match.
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

namespace ci::image {

void ImageLibraryOGL::ReleaseTextures() {
  if (backend_)
    for (const std::uint32_t name : textures_)
      if (name != 0) backend_->Release(name);
  textures_.clear();
}

void ImageLibraryOGL::Clear() {
  ImageLibrary::Clear();
  ReleaseTextures();
}

void ImageLibraryOGL::Remove(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= images_.size()) return;
  // On a read-only library this changes nothing, yet the texture below is still released.
  ImageLibrary::Remove(slot);
  const auto i = static_cast<std::size_t>(slot);
  if (i < textures_.size() && textures_[i] != 0) {
    if (backend_) backend_->Release(textures_[i]);
    textures_[i] = 0;
  }
}

std::uint32_t ImageLibraryOGL::GetTexture(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= images_.size()) return 0;
  const auto i = static_cast<std::size_t>(slot);
  if (textures_.size() <= i) textures_.resize(i + 1, 0);
  if (textures_[i] != 0) return textures_[i];
  if (!usedSlots_[i] || !backend_) return 0;
  const bmp_image& image = images_[i].first;
  // Only exact pictures reach the backend: a short byte vector would make
  // the upload read past its end.
  if (!image.IsValid()) return 0;
  // A failed upload stores 0, which also means not made yet, so the next request tries again.
  textures_[i] = backend_->Upload(image);
  return textures_[i];
}

void ImageLibraryOGL::SetTextureBackend(std::shared_ptr<TextureBackend> backend) {
  // Must precede the swap, since the cached names belong to the old backend.
  ReleaseTextures();
  backend_ = std::move(backend);
}

}  // namespace ci::image
