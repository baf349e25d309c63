// Guards the slot store and its texture cache: slot reuse by identity, the
// lowest free slot first, read-only refusals, pictures that could never be
// drawn, and textures made once, released through the backend that made
// them and never handed out for a slot that no longer holds their picture.
#include "engine/core/image/image_library.h"

#include "engine/core/archive/portable_archives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ci::image::bmp_image;
using ci::image::ImageID;
using ci::image::ImageLibrary;
using ci::image::ImageLibraryOGL;

bmp_image LibraryPicture(int format, int w, int h, std::uint8_t fill = 7) {
  bmp_image img;
  const std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * (format == 2 ? 4 : 3)), fill);
  img.set(format, 1, w, h, px.data());
  return img;
}

// Read-only libraries get their pictures from files: a library with one
// slot per name is written and read into lib.
void FillFromFile(ImageLibraryOGL& lib, const std::vector<std::string>& names) {
  ImageLibraryOGL source;
  for (const auto& n : names) source.Add(LibraryPicture(1, 1, 1), {1, 1, n}, false);
  std::stringstream s;
  {
    ci::archive::text_oarchive oa(s);
    oa << source;
  }
  ci::archive::text_iarchive ia(s);
  ia >> lib;
}

// Records every call; names count up from 1.
struct FakeBackend : ci::image::TextureBackend {
  std::vector<std::string> calls;
  std::uint32_t next = 1;
  std::uint32_t Upload(const bmp_image& image) override {
    calls.push_back("upload " + std::to_string(image.format));
    return next++;
  }
  void Release(std::uint32_t name) override { calls.push_back("release " + std::to_string(name)); }
};

TEST(ImageLibrary, IdentityDecidesReuseAndFreedSlotsComeFirst) {
  ImageLibrary lib;
  const bmp_image red = LibraryPicture(1, 2, 2, 200);
  const bmp_image blue = LibraryPicture(1, 2, 2, 10);
  ASSERT_EQ(lib.Add(red, {5, 12, "a.png"}, false), 0);
  EXPECT_EQ(lib.Add(blue, {5, 12, "a.png"}, false), 0) << "equal identity answers the stored slot; pixels are not compared";
  EXPECT_EQ(lib.GetImage(0).first.bits[0], 200) << "and stores nothing";
  EXPECT_EQ(lib.Add(blue, {5, 12, "a.png"}, true), 1) << "force-new takes a new slot";
  EXPECT_EQ(lib.Add(red, {5, 13, "a.png"}, false), 2) << "another size is another file";
  lib.Remove(1);
  EXPECT_EQ(lib.GetEntries().size(), 3u) << "a removed slot keeps its number";
  EXPECT_FALSE(lib.GetUsedSlots()[1]);
  EXPECT_EQ(lib.Add(red, {9, 9, "b.png"}, false), 1) << "the freed slot is handed out before appending";
  EXPECT_EQ(lib.Add(red, {9, 9, "c.png"}, false), 3);

  lib.Remove(2);
  EXPECT_EQ(lib.Add(red, {0, 0, ""}, false), 2) << "an empty identity does not match a free slot's";
}

TEST(ImageLibrary, ReadOnlyRefusesChangesButClears) {
  ImageLibraryOGL ro(true);
  FillFromFile(ro, {"a", "b"});
  ASSERT_EQ(ro.GetEntries().size(), 2u);
  EXPECT_EQ(ro.Add(LibraryPicture(2, 1, 1), {7, 7, "new"}, true), -1);
  ro.Remove(0);
  EXPECT_TRUE(ro.GetUsedSlots()[0]) << "Remove is silent on a read-only library";
  EXPECT_EQ(ro.GetImage(0).second.name, "a");
  ro.Clear();
  EXPECT_TRUE(ro.GetEntries().empty());
  EXPECT_TRUE(ro.IsReadOnly());
}

TEST(ImageLibraryOGL, PicturesThatCannotBeDrawnGetNoTexture) {
  // The store takes any picture, but only an exact one reaches the backend:
  // a short byte vector would make the upload read past its end.
  auto backend = std::make_shared<FakeBackend>();
  ImageLibraryOGL lib;
  lib.SetTextureBackend(backend);
  bmp_image short_bits = LibraryPicture(2, 2, 2);
  short_bits.bits.pop_back();
  bmp_image bad_format = LibraryPicture(1, 1, 1);
  bad_format.format = 3;
  bmp_image no_size;
  no_size.set(1, 1, 0, 0, nullptr);
  for (const bmp_image& img : {short_bits, bad_format, no_size}) {
    const int slot = lib.Add(img, {}, true);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(lib.GetTexture(slot), 0u) << slot;
  }
  EXPECT_TRUE(backend->calls.empty());
}

TEST(ImageLibrary, OutOfRangeSlotsGiveTheEmptyEntry) {
  ImageLibrary lib;
  lib.Add(LibraryPicture(1, 1, 1), {1, 1, "a"}, false);
  for (int slot : {-1, 1, 1000}) {
    EXPECT_TRUE(lib.GetImage(slot).first.IsEmpty()) << slot;
    EXPECT_EQ(lib.GetImage(slot).second, ImageID{}) << slot;
  }
  lib.Remove(-1);
  lib.Remove(1);
  EXPECT_TRUE(lib.GetUsedSlots()[0]);
}

TEST(ImageLibraryOGL, TexturesAreMadeOnceAndCached) {
  ImageLibraryOGL lib;
  auto backend = std::make_shared<FakeBackend>();
  lib.Add(LibraryPicture(2, 2, 2), {1, 1, "rgba"}, false);
  lib.Add(LibraryPicture(1, 2, 2), {1, 1, "rgb"}, false);
  lib.Add(LibraryPicture(1, 2, 2), {1, 1, "gone"}, false);
  lib.Remove(2);
  EXPECT_EQ(lib.GetTexture(0), 0u) << "no backend, no texture";

  lib.SetTextureBackend(backend);
  EXPECT_EQ(lib.GetTexture(0), 1u);
  EXPECT_EQ(lib.GetTexture(0), 1u) << "served from the cache";
  EXPECT_EQ(lib.GetTexture(1), 2u);
  EXPECT_EQ(lib.GetTexture(2), 0u) << "free slot";
  EXPECT_EQ(lib.GetTexture(3), 0u);
  EXPECT_EQ(lib.GetTexture(-1), 0u);
  EXPECT_EQ(backend->calls, (std::vector<std::string>{"upload 2", "upload 1"}));
}

TEST(ImageLibraryOGL, RemoveAndClearReleaseThroughTheBackend) {
  auto backend = std::make_shared<FakeBackend>();
  ImageLibraryOGL lib;
  lib.SetTextureBackend(backend);
  for (const char* n : {"a", "b", "c"}) lib.Add(LibraryPicture(1, 1, 1), {1, 1, n}, false);
  lib.GetTexture(0);
  lib.GetTexture(2);
  lib.Remove(1);  // no texture there
  lib.Remove(2);
  lib.Remove(7);  // out of range: nothing
  EXPECT_EQ(backend->calls, (std::vector<std::string>{"upload 1", "upload 1", "release 2"}));
  EXPECT_EQ(lib.Add(LibraryPicture(2, 1, 1), {2, 2, "d"}, false), 1);
  EXPECT_EQ(lib.GetTexture(1), 3u) << "a reused slot gets a texture of its new picture";

  backend->calls.clear();
  lib.Clear();
  EXPECT_EQ(backend->calls, (std::vector<std::string>{"release 1", "release 3"}));
  EXPECT_TRUE(lib.GetEntries().empty());
  EXPECT_EQ(lib.GetTexture(0), 0u);
}

TEST(ImageLibraryOGL, ReadOnlyLibraryStillGivesBackTextures) {
  // A read-only library keeps its pictures on Remove, but the texture goes
  // (it is made again on the next request).
  auto backend = std::make_shared<FakeBackend>();
  ImageLibraryOGL lib(true);
  FillFromFile(lib, {"a"});
  lib.SetTextureBackend(backend);
  EXPECT_EQ(lib.GetTexture(0), 1u);
  lib.Remove(0);
  EXPECT_EQ(backend->calls.back(), "release 1");
  EXPECT_EQ(lib.GetTexture(0), 2u);
}

TEST(ImageLibraryOGL, ChangingTheBackendReleasesTheOldTexturesAndDestructionNone) {
  auto first = std::make_shared<FakeBackend>();
  auto second = std::make_shared<FakeBackend>();
  {
    ImageLibraryOGL lib;
    lib.Add(LibraryPicture(1, 1, 1), {1, 1, "a"}, false);
    lib.SetTextureBackend(first);
    lib.GetTexture(0);
    lib.SetTextureBackend(second);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"upload 1", "release 1"}));
    EXPECT_EQ(lib.GetTexture(0), 1u) << "made again by the new backend";
  }
  EXPECT_EQ(second->calls, (std::vector<std::string>{"upload 1"})) << "destruction makes no call";
}

}  // namespace
