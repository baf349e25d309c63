// Guards the stored form of pictures and libraries in both archive kinds:
// round trips that keep slot numbers and holes, byte compatibility with
// Boost's own forms of the same field list (read both ways), older identity
// names, newer class versions, and files whose pictures or slot vectors do
// not agree, which must fail without touching the library or allocating what
// a damaged header claims.
#include "engine/core/image/image_library.h"

#include "engine/core/archive/portable_archives.h"

#include <gtest/gtest.h>

#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// ---- stock-form mirrors of the stored classes ----------------------------------
// Written only with Boost's own serialisation of vectors, pairs and strings;
// the template arguments are the class versions they claim.

template <int V>
struct MBmp {
  int w = 0, h = 0, f = 0, t = 0;
  std::vector<std::uint8_t> bits;
  long long claimed = -1;  // >= 0: this byte count is written instead (binary only)
  template <class A>
  void save(A& ar, unsigned) const {
    ar << w << h << f << t;
    if (claimed < 0) {
      ar << bits;
    } else {
      const boost::serialization::collection_size_type n(static_cast<std::size_t>(claimed));
      ar << n;
      ar.save_binary(bits.data(), bits.size());
    }
  }
  template <class A>
  void load(A& ar, unsigned) {
    ar >> w >> h >> f >> t >> bits;
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

template <int V>
struct MId {
  std::int32_t time = 0, size = 0;
  std::string name;
  std::wstring wide_name;  // the name of versions 0 and 1
  template <class A>
  void serialize(A& ar, unsigned) {
    ar & time & size;
    if constexpr (V >= 2) ar & name;
    else ar & wide_name;
  }
};

template <int B, int I>
using MEntry = std::pair<MBmp<B>, MId<I>>;

// The entry vector with a forged count (the real entries follow).
template <int B, int I>
struct MForgedEntries {
  const std::vector<MEntry<B, I>>* entries = nullptr;
  std::size_t count = 0;
  template <class A>
  void serialize(A& ar, unsigned) {
    const boost::serialization::collection_size_type n(count);
    const boost::serialization::item_version_type iv(0);
    ar << n << iv;
    for (const auto& e : *entries) ar << e;
  }
};

template <int B, int I, int L>
struct MLib {
  std::vector<MEntry<B, I>> images;
  std::vector<bool> used;
  bool read_only = false;
  long long forged_count = -1;
  template <class A>
  void save(A& ar, unsigned version) const {
    if (forged_count < 0) {
      ar << images;
    } else {
      const MForgedEntries<B, I> f{&images, static_cast<std::size_t>(forged_count)};
      ar << f;
    }
    ar << used;
    if (version >= 2) ar << read_only;
  }
  template <class A>
  void load(A& ar, unsigned version) {
    ar >> images >> used;
    if (version >= 2) ar >> read_only;
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

namespace boost::serialization {
template <int V>
struct version<MBmp<V>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<V> type;
  BOOST_STATIC_CONSTANT(int, value = V);
};
template <int V>
struct version<MId<V>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<V> type;
  BOOST_STATIC_CONSTANT(int, value = V);
};
template <int B, int I, int L>
struct version<MLib<B, I, L>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<L> type;
  BOOST_STATIC_CONSTANT(int, value = L);
};
}  // namespace boost::serialization

namespace {

using ci::image::bmp_image;
using ci::image::ImageID;
using ci::image::ImageLibrary;
using ci::image::ImageLibraryOGL;

bmp_image SeededPicture(int format, int w, int h, std::uint8_t seed) {
  bmp_image img;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * (format == 2 ? 4 : 3)));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(seed + i * 37);
  img.set(format, 1, w, h, px.data());
  return img;
}

// Slots: 0 RGB, 1 free, 2 RGBA, 3 free (a hole at the end too).
template <class Lib>
void FillWithHoles(Lib& lib) {
  lib.Add(SeededPicture(1, 3, 2, 1), {1000, 18, "brick.png"}, false);
  lib.Add(SeededPicture(1, 1, 1, 2), {1001, 3, "gone.png"}, false);
  lib.Add(SeededPicture(2, 2, 2, 3), {-5, 16, "legno \xC3\xA8.png"}, false);
  lib.Add(SeededPicture(1, 1, 1, 4), {1002, 3, "gone2.png"}, false);
  lib.Remove(1);
  lib.Remove(3);
}

void ExpectSameSlots(const ImageLibrary& a, const ImageLibrary& b) {
  ASSERT_EQ(a.GetEntries().size(), b.GetEntries().size());
  EXPECT_EQ(a.GetUsedSlots(), b.GetUsedSlots());
  for (std::size_t i = 0; i < a.GetEntries().size(); ++i) {
    const auto& x = a.GetEntries()[i];
    const auto& y = b.GetEntries()[i];
    EXPECT_EQ(x.second, y.second) << "slot " << i;
    EXPECT_EQ(x.first.width, y.first.width) << "slot " << i;
    EXPECT_EQ(x.first.height, y.first.height) << "slot " << i;
    EXPECT_EQ(x.first.format, y.first.format) << "slot " << i;
    EXPECT_EQ(x.first.type, y.first.type) << "slot " << i;
    EXPECT_EQ(x.first.bits, y.first.bits) << "slot " << i;
  }
}

// Writes objects to one archive of kind OA, returns the bytes.
template <class OA, class... T>
std::string Write(const T&... objects) {
  std::ostringstream os(std::ios::binary);
  {
    OA oa(os);
    (oa << ... << objects);
  }
  return os.str();
}

template <class IA, class... T>
void Read(const std::string& bytes, T&... objects) {
  std::istringstream is(bytes, std::ios::binary);
  IA ia(is);
  (ia >> ... >> objects);
}

std::string ErrorOfCall(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

template <class Kinds>
class ImageArchive : public ::testing::Test {};
struct TextKinds {
  using O = ci::archive::text_oarchive;
  using I = ci::archive::text_iarchive;
};
struct BinaryKinds {
  using O = ci::archive::binary_oarchive;
  using I = ci::archive::binary_iarchive;
};
using BothKinds = ::testing::Types<TextKinds, BinaryKinds>;
TYPED_TEST_SUITE(ImageArchive, BothKinds);

TYPED_TEST(ImageArchive, RoundTripKeepsSlotNumbersHolesAndTheFlag) {
  ImageLibrary lib;
  FillWithHoles(lib);
  const std::string bytes = Write<typename TypeParam::O>(lib);

  ImageLibrary read(true);
  Read<typename TypeParam::I>(bytes, read);
  ExpectSameSlots(lib, read);
  EXPECT_FALSE(read.IsReadOnly()) << "a library record stores its flag";
  EXPECT_EQ(read.Add(SeededPicture(1, 1, 1, 9), {7, 3, "new.png"}, false), 1) << "the hole is still the lowest free slot";

  ImageLibraryOGL project;
  FillWithHoles(project);
  ImageLibraryOGL ro(true);
  Read<typename TypeParam::I>(Write<typename TypeParam::O>(project), ro);
  ExpectSameSlots(project, ro);
  EXPECT_TRUE(ro.IsReadOnly()) << "the project form stores no flag: the owner's stays";
}

TYPED_TEST(ImageArchive, StockBoostFormsReadWhatWeWrite) {
  // A field-for-field mirror written with Boost's own vector, pair and
  // string forms reads our bytes, and a sentinel after it shows that the
  // project form carries no "readOnly".
  ImageLibrary lib(true);
  ImageLibraryOGL project;
  FillWithHoles(project);
  const int sentinel = 4242;
  const std::string bytes = Write<typename TypeParam::O>(lib, project, sentinel);

  MLib<1, 2, 2> a;
  MLib<1, 2, 0> b;
  int after = 0;
  Read<typename TypeParam::I>(bytes, a, b, after);
  EXPECT_TRUE(a.read_only);
  EXPECT_TRUE(a.images.empty());
  ASSERT_EQ(b.images.size(), 4u);
  EXPECT_EQ(b.used, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(b.images[2].first.f, 2);
  EXPECT_EQ(b.images[2].first.bits, project.GetImage(2).first.bits);
  EXPECT_EQ(b.images[2].second.name, "legno \xC3\xA8.png");
  EXPECT_EQ(b.images[2].second.time, -5);
  EXPECT_EQ(after, sentinel);
}

TYPED_TEST(ImageArchive, WeReadStockFormsAndConvertOldWideNames) {
  MLib<1, 1, 1> old;  // identities of version 1: wide names
  MBmp<1> px;
  px.w = 1;
  px.h = 1;
  px.f = 1;
  px.t = 1;
  px.bits = {9, 8, 7};
  MId<1> id;
  id.time = 3;
  id.size = 4;
  id.wide_name = L"caf\u00e9 \U0001F600.png";
  old.images = {{px, id}, {}};
  old.used = {true, false};
  const std::string bytes = Write<typename TypeParam::O>(old);

  ImageLibrary read(true);
  Read<typename TypeParam::I>(bytes, read);
  ASSERT_EQ(read.GetEntries().size(), 2u);
  EXPECT_EQ(read.GetImage(0).second.name, "caf\xC3\xA9 \xF0\x9F\x98\x80.png");
  EXPECT_EQ(read.GetImage(0).first.bits, (std::vector<std::uint8_t>{9, 8, 7}));
  EXPECT_TRUE(read.IsReadOnly()) << "version 1 has no flag: the library keeps its own";
  EXPECT_FALSE(read.GetUsedSlots()[1]);
}

TYPED_TEST(ImageArchive, NewerClassVersionsAreObsolete) {
  using O = typename TypeParam::O;
  using I = typename TypeParam::I;
  auto entry = [] {
    MBmp<1> px;
    px.w = px.h = px.f = px.t = 1;
    px.bits = {1, 2, 3};
    return px;
  };
  MLib<1, 2, 3> lib3;
  MLib<2, 2, 2> bmp2;
  bmp2.images.push_back({MBmp<2>{}, MId<2>{}});
  bmp2.images[0].first.w = bmp2.images[0].first.h = bmp2.images[0].first.f = bmp2.images[0].first.t = 1;
  bmp2.images[0].first.bits = {1, 2, 3};
  bmp2.used = {true};
  MLib<1, 3, 2> id3;
  id3.images.push_back({entry(), MId<3>{}});
  id3.used = {true};
  MLib<1, 2, 1> ogl1;

  const struct {
    const char* what;
    std::string bytes;
    bool ogl;
  } cases[] = {{"library 3", Write<O>(lib3), false},
               {"picture 2", Write<O>(bmp2), false},
               {"identity 3", Write<O>(id3), false},
               {"project library 1", Write<O>(ogl1), true}};
  for (const auto& c : cases) {
    ImageLibraryOGL target;
    FillWithHoles(target);
    const std::string error = c.ogl ? ErrorOfCall([&] { Read<I>(c.bytes, target); })
                                    : ErrorOfCall([&] { Read<I>(c.bytes, static_cast<ImageLibrary&>(target)); });
    EXPECT_EQ(error, "Obsolete software") << c.what;
    EXPECT_EQ(target.GetEntries().size(), 4u) << c.what << ": the library is untouched";
  }
}

TYPED_TEST(ImageArchive, DisagreeingPicturesAndSlotsAreDamaged) {
  using O = typename TypeParam::O;
  using I = typename TypeParam::I;
  auto good = [] {
    MBmp<1> px;
    px.w = 2;
    px.h = 1;
    px.f = 1;
    px.t = 1;
    px.bits = {1, 2, 3, 4, 5, 6};
    return px;
  };
  MId<2> id;
  id.name = "a.png";
  using Lib = MLib<1, 2, 2>;
  auto one_used = [&](const std::function<void(MBmp<1>&, MId<2>&, Lib&)>& change) {
    Lib lib;
    lib.images = {{good(), id}};
    lib.used = {true};
    change(lib.images[0].first, lib.images[0].second, lib);
    return lib;
  };
  const struct {
    const char* what;
    Lib lib;
  } cases[] = {
      {"more bits than slots", one_used([](auto&, auto&, Lib& l) { l.used.push_back(false); })},
      {"fewer bits than slots", one_used([](auto&, auto&, Lib& l) { l.used.clear(); })},
      {"format 3", one_used([](MBmp<1>& p, auto&, auto&) { p.f = 3; })},
      {"format 0 in a used slot", one_used([](MBmp<1>& p, auto&, auto&) { p = MBmp<1>{}; })},
      {"type 2", one_used([](MBmp<1>& p, auto&, auto&) { p.t = 2; })},
      {"width 0", one_used([](MBmp<1>& p, auto&, auto&) { p.w = 0; })},
      {"negative height", one_used([](MBmp<1>& p, auto&, auto&) { p.h = -1; })},
      {"short bytes", one_used([](MBmp<1>& p, auto&, auto&) { p.bits.pop_back(); })},
      {"long bytes", one_used([](MBmp<1>& p, auto&, auto&) { p.bits.push_back(0); })},
      {"RGBA size with RGB bytes", one_used([](MBmp<1>& p, auto&, auto&) { p.f = 2; })},
      {"free slot with a picture", one_used([](auto&, auto&, Lib& l) { l.used = {false}; })},
      {"free slot with an identity", one_used([](MBmp<1>& p, MId<2>&, Lib& l) {
         p = MBmp<1>{};
         l.used = {false};
       })},
      {"huge picture", one_used([](MBmp<1>& p, auto&, auto&) { p.w = p.h = 65536; })},
  };
  for (const auto& c : cases) {
    ImageLibrary target;
    FillWithHoles(target);
    const std::string bytes = Write<O>(c.lib);
    EXPECT_EQ(ErrorOfCall([&] { Read<I>(bytes, target); }), "Damaged image library") << c.what;
    EXPECT_EQ(target.GetEntries().size(), 4u) << c.what << ": the library is untouched";
  }

  // The same library with a clean free slot loads.
  Lib fine;
  fine.images = {{good(), id}, {}};
  fine.used = {true, false};
  ImageLibrary target;
  Read<I>(Write<O>(fine), target);
  EXPECT_EQ(target.GetEntries().size(), 2u);
}

TYPED_TEST(ImageArchive, ALibraryThatCouldNotBeReadBackIsNotWritten) {
  // The store takes any picture; a file holding one that cannot be drawn
  // would be refused on loading, so saving fails instead of writing it.
  bmp_image short_bits = SeededPicture(1, 2, 2, 1);
  short_bits.bits.pop_back();
  bmp_image format3 = SeededPicture(1, 1, 1, 1);
  format3.format = 3;
  for (const bmp_image& bad : {short_bits, format3, bmp_image()}) {
    ImageLibraryOGL lib;
    FillWithHoles(lib);
    lib.Add(bad, {1, 1, "bad"}, true);
    EXPECT_EQ(ErrorOfCall([&] { Write<typename TypeParam::O>(lib); }), "Damaged image library");
  }
}

TYPED_TEST(ImageArchive, TruncatedFilesFailAndLeaveTheLibrary) {
  ImageLibrary lib;
  FillWithHoles(lib);
  const std::string bytes = Write<typename TypeParam::O>(lib);
  // Cuts that remove at least the last significant byte (a text archive may
  // end in blanks that nobody needs).
  const std::size_t end = bytes.find_last_not_of(" \n") + 1;
  for (std::size_t cut = 0; cut < end; cut += 7) {
    ImageLibrary target;
    target.Add(SeededPicture(1, 1, 1, 1), {1, 1, "kept"}, false);
    EXPECT_NE(ErrorOfCall([&] { Read<typename TypeParam::I>(bytes.substr(0, cut), target); }), "no error") << cut;
    EXPECT_EQ(target.GetEntries().size(), 1u) << cut;
  }
}

TEST(ImageArchiveBinary, DamagedCountsCostNoMemoryBeyondTheFile) {
  // A header claiming a 3.6 GB picture, and an entry count of four billion,
  // in files of a few bytes: both must fail at the end of the data instead
  // of sizing vectors from the claims.
  MLib<1, 2, 2> big;
  MBmp<1> px;
  px.w = px.h = 30000;
  px.f = 2;
  px.t = 1;
  px.bits = {1, 2, 3, 4};
  px.claimed = 30000LL * 30000 * 4;
  big.images = {{px, MId<2>{}}};
  big.used = {true};

  MLib<1, 2, 2> many;
  many.forged_count = 4000000000LL;

  for (const auto* lib : {&big, &many}) {
    const std::string bytes = Write<ci::archive::binary_oarchive>(*lib);
    ImageLibrary target;
    EXPECT_NE(ErrorOfCall([&] { Read<ci::archive::binary_iarchive>(bytes, target); }), "no error");
    EXPECT_TRUE(target.GetEntries().empty());
  }
}

TEST(ImageArchiveBinary, PixelsGoAsOneBlock) {
  // The picture's bytes reach the stream in one write, not one per byte:
  // a large texture costs one call to write and one to read.
  struct LargestWrite : std::streambuf {
    std::streamsize largest = 0;
    std::string bytes;
    int_type overflow(int_type c) override {
      if (c != traits_type::eof()) bytes.push_back(static_cast<char>(c));
      return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* p, std::streamsize n) override {
      largest = std::max(largest, n);
      bytes.append(p, static_cast<std::size_t>(n));
      return n;
    }
  } buf;
  ImageLibrary lib;
  const bmp_image img = SeededPicture(2, 64, 32, 5);
  lib.Add(img, {1, 2, "p"}, false);
  {
    std::ostream os(&buf);
    ci::archive::binary_oarchive oa(os);
    oa << lib;
  }
  EXPECT_EQ(buf.largest, static_cast<std::streamsize>(img.bits.size()));
  ImageLibrary back;
  Read<ci::archive::binary_iarchive>(buf.bytes, back);
  EXPECT_EQ(back.GetImage(0).first.bits, img.bits);
}

}  // namespace
