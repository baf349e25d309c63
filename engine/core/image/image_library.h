// The slot store of texture pictures. A material names its texture by slot,
// so a slot keeps its number while the picture stays, and freed numbers are
// handed out again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/serialization/access.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/image/bmp_image.h"

namespace ci::image {

// The text of every refused library or picture in a file.
inline constexpr const char* kDamagedImageLibrary = "Damaged image library";

// Identity of the file a picture came from.
struct ImageID {
  std::int32_t time = 0;  // last write, seconds since 1970, cut to 32 bits
  std::int32_t size = 0;  // file size in bytes, cut to 32 bits
  std::string name;       // file name without folder, UTF-8
  friend bool operator==(const ImageID& a, const ImageID& b) {
    return a.time == b.time && a.size == b.size && a.name == b.name;
  }
  friend bool operator!=(const ImageID& a, const ImageID& b) { return !(a == b); }

 private:
  // Archive form: "time", "size", "name" (UTF-8 from version 2, wide before).
  friend class boost::serialization::access;
  template <class Archive>
  void save(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

using ImageEntry = std::pair<bmp_image, ImageID>;

// The store. Owners hold it in a shared pointer; it owns its pictures.
class ImageLibrary {
 public:
  explicit ImageLibrary(bool read_only = false) : readOnly_(read_only) {}
  virtual ~ImageLibrary() = default;
  ImageLibrary(const ImageLibrary&) = default;
  ImageLibrary& operator=(const ImageLibrary&) = default;

  // Removes every slot, also on a read-only library.
  virtual void Clear();
  // Slot of the stored picture, or -1 on a read-only library. Without
  // force_new, a used slot with the same identity is answered instead
  // (pixels are not compared).
  virtual int Add(const bmp_image& image, const ImageID& id, bool force_new);
  // Frees a slot (it keeps its number); ignored when read-only or out of range.
  virtual void Remove(int slot);

  const std::vector<ImageEntry>& GetEntries() const { return images_; }
  const std::vector<bool>& GetUsedSlots() const { return usedSlots_; }
  bool IsReadOnly() const { return readOnly_; }
  // The flag only; the slots stay as they are.
  void SetReadOnly(bool read_only) { readOnly_ = read_only; }

  // The slot's entry; the empty entry (format 0) for a number out of range.
  const ImageEntry& GetImage(int slot) const;

 protected:
  // Archive fields shared by both library classes: "images", "usedSlots",
  // and "readOnly" from field-list version 2 on. A load reads into
  // temporaries, checks them and only then replaces the slots, so a refused
  // file leaves the library as it was. Saving refuses a library that holds
  // a picture that cannot be drawn (kDamagedImageLibrary), since its file
  // could not be read back.
  template <class Archive>
  void save_fields(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load_fields(Archive& ar, unsigned int version);

  std::vector<ImageEntry> images_;
  std::vector<bool> usedSlots_;
  bool readOnly_ = false;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void save(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// What turns a picture into a texture of the drawing context. The canvas
// implements it and makes its own context current around every call, so a
// texture is never made or freed in another window's context.
class TextureBackend {
 public:
  virtual ~TextureBackend() = default;
  // A texture of a valid picture (format 1 or 2, exact bytes): its name,
  // or 0 when none could be made.
  virtual std::uint32_t Upload(const bmp_image& image) = 0;
  virtual void Release(std::uint32_t name) = 0;
};

// The library the project and the main window keep: one texture per slot,
// made on first request and cached until the slot is removed or the library
// cleared. Texture names are not stored in files; the archive form is the
// base's field list under this class's own version (no "readOnly").
// Destroying the library releases no texture (the context may be gone).
class ImageLibraryOGL : public ImageLibrary {
 public:
  explicit ImageLibraryOGL(bool read_only = false) : ImageLibrary(read_only) {}
  ImageLibraryOGL(const ImageLibraryOGL&) = delete;  // texture names are not shareable
  ImageLibraryOGL& operator=(const ImageLibraryOGL&) = delete;

  // The base Clear, then every cached texture is released.
  void Clear() override;
  // For a slot in range: the base Remove, then the slot's texture is
  // released, also on a read-only library (it is made again on request).
  void Remove(int slot) override;

  // The slot's texture, made on the first request; 0 for a slot out of
  // range, a free slot, a picture that cannot be drawn, or no backend.
  std::uint32_t GetTexture(int slot);

  // Installs the backend (null: none). Textures made by the previous
  // backend are released through it first.
  void SetTextureBackend(std::shared_ptr<TextureBackend> backend);
  const std::shared_ptr<TextureBackend>& GetTextureBackend() const { return backend_; }

 private:
  void ReleaseTextures();

  std::vector<std::uint32_t> textures_;  // by slot, 0 = none yet; may be shorter than images_
  std::shared_ptr<TextureBackend> backend_;

  friend class boost::serialization::access;
  template <class Archive>
  void save(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

}  // namespace ci::image

BOOST_CLASS_VERSION(ci::image::ImageID, 2)
BOOST_CLASS_VERSION(ci::image::ImageLibrary, 2)
BOOST_CLASS_VERSION(ci::image::ImageLibraryOGL, 0)
// All stored by value (the project's library under "imageLibrary"); fixing
// the tracking keeps the bytes independent of what else a program links.
BOOST_CLASS_TRACKING(ci::image::ImageID, boost::serialization::track_never)
BOOST_CLASS_TRACKING(ci::image::ImageLibrary, boost::serialization::track_never)
BOOST_CLASS_TRACKING(ci::image::ImageLibraryOGL, boost::serialization::track_never)
