// Guards the on-disk layout of the four archive kinds: the same bytes on every
// host (32-bit widths, UTF-16 wide text), readable non-finite text numbers,
// older library versions, and errors instead of silent damage; and the input
// archives' checks of what a file claims (ids, references, classes, counts,
// bools, headers, nesting) with the objects a failed load created deleted.
#include "engine/core/archive/portable_archives.h"
#include "engine/core/text_codec.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <limits>
#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/weak_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/make_shared.hpp>

namespace {

using namespace ci::archive;

struct Node {
  int value = 0;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& value;
  }
};

struct Sample {
  int i = 0;
  long l = 0;
  std::size_t z = 0;
  float f = 0;
  double d = 0;
  std::wstring ws;
  std::vector<int> vi;
  std::vector<long> vl;
  std::vector<double> vd;
  std::vector<std::wstring> vws;
  std::map<std::string, int> m;
  boost::shared_ptr<Node> a, b;
  std::string tail;  // last, so that any cut of the archive is detectable

  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& i& l& z& f& d& ws& vi& vl& vd& vws& m& a& b& tail;
  }
};

Sample make_sample() {
  Sample s;
  s.i = -123456;
  s.l = -2147483647L - 1;
  s.z = 4000000000u;
  s.f = 0.1f;
  s.d = 1.0 / 3.0;
  s.ws = L"Gr\u00fc\u00dfe \U0001F600 \u6f22";
  s.vi = {1, -2, 3};
  s.vl = {2147483647L, -5};
  s.vd = {0.5, -1e300, 5e-324};
  s.vws = {L"", L"\U00010348x"};
  s.m = {{"alpha", 1}, {"beta", -2}};
  s.a = boost::make_shared<Node>(Node{42});
  s.b = s.a;
  s.tail = "end of sample";
  return s;
}

void expect_equal(const Sample& x, const Sample& y) {
  EXPECT_EQ(x.i, y.i);
  EXPECT_EQ(x.l, y.l);
  EXPECT_EQ(x.z, y.z);
  EXPECT_EQ(x.f, y.f);
  EXPECT_EQ(x.d, y.d);
  EXPECT_EQ(x.ws, y.ws);
  EXPECT_EQ(x.vi, y.vi);
  EXPECT_EQ(x.vl, y.vl);
  EXPECT_EQ(x.vd, y.vd);
  EXPECT_EQ(x.vws, y.vws);
  EXPECT_EQ(x.m, y.m);
  ASSERT_TRUE(y.a);
  EXPECT_EQ(y.a->value, 42);
  EXPECT_EQ(y.a.get(), y.b.get()) << "shared object must come back shared";
  EXPECT_EQ(x.tail, y.tail);
}

template <class Pair>
class ArchiveRoundTrip : public ::testing::Test {};
template <class O, class I>
struct Kinds {
  using out = O;
  using in = I;
};
using AllKinds = ::testing::Types<Kinds<text_oarchive, text_iarchive>,
                                  Kinds<binary_oarchive, binary_iarchive>>;
TYPED_TEST_SUITE(ArchiveRoundTrip, AllKinds);

TYPED_TEST(ArchiveRoundTrip, ValuesComeBackEqualAndSharingIsKept) {
  const Sample original = make_sample();
  const std::string data = save_to_string<typename TypeParam::out>(original);
  Sample loaded;
  load_from_string<typename TypeParam::in>(data, loaded);
  expect_equal(original, loaded);
}

// Where a form allows them, NaN and both infinities come back as written.
TYPED_TEST(ArchiveRoundTrip, NonFiniteNumbersComeBackWhereAllowed) {
  const std::vector<double> v = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
  const float fi = -std::numeric_limits<float>::infinity();
  std::ostringstream os;
  const std::uint64_t refusedBefore = ci::archive::refused_non_finite_writes();
  {
    typename TypeParam::out ar(os);
    const ci::archive::non_finite_scope allowed(ar, ci::archive::non_finite_numbers::allowed);
    ar << v << fi;
  }
  EXPECT_EQ(ci::archive::refused_non_finite_writes(), refusedBefore);
  std::istringstream is(os.str());
  typename TypeParam::in ar(is);
  const ci::archive::non_finite_scope allowed(ar, ci::archive::non_finite_numbers::allowed);
  std::vector<double> w;
  float g = 0;
  ar >> w >> g;
  ASSERT_EQ(w.size(), 3u);
  EXPECT_TRUE(std::isnan(w[0]));
  EXPECT_EQ(w[1], v[1]);
  EXPECT_EQ(w[2], v[2]);
  EXPECT_EQ(g, fi);
}

TYPED_TEST(ArchiveRoundTrip, LongPast32BitsIsAnErrorNotATruncation) {
  for (long bad : {2147483648L, -2147483649L}) {
    std::ostringstream os;
    typename TypeParam::out ar(os);
    EXPECT_THROW(ar << bad, std::runtime_error) << bad;
  }
  std::ostringstream os;
  typename TypeParam::out ar(os);
  const std::size_t big = std::size_t(1) << 32;
  EXPECT_THROW(ar << big, std::runtime_error);
}

TYPED_TEST(ArchiveRoundTrip, EveryTruncationThrowsAndKeepsTheTarget) {
  const std::string data = save_to_string<typename TypeParam::out>(make_sample());
  Sample target;
  target.tail = "untouched";
  // Only the trailing line end of a text archive may go missing unnoticed.
  const std::size_t end = data.find_last_not_of('\n') + 1;
  for (std::size_t cut = 0; cut < end; ++cut) {
    EXPECT_ANY_THROW(load_from_string<typename TypeParam::in>(data.substr(0, cut), target))
        << "cut at " << cut << " of " << data.size();
  }
  EXPECT_EQ(target.tail, "untouched");
  EXPECT_TRUE(target.vi.empty());
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::string binary_header(int library_version) {
  return bytes({22, 0, 0, 0}) + "serialization::archive" + bytes({library_version, 0}) +
         bytes({4, 4, 4, 8, 1, 0, 0, 0});
}

// The binary layout is fixed byte for byte: 4-byte lengths, counts and longs,
// UTF-16 wide strings, and the header of a 32-bit little-endian writer.
TEST(BinaryArchiveLayout, WritesTheFixed32BitLayout) {
  std::ostringstream os;
  {
    binary_oarchive ar(os);
    const long l = -2;
    const std::size_t z = 7;
    const std::string s = "ab";
    const std::wstring ws = L"A\U0001F600";
    const std::vector<long> vl = {1, -1};
    const std::vector<std::string> vs = {"x"};
    ar << l << z << s << ws << vl << vs;
  }
  const int version = boost::archive::BOOST_ARCHIVE_VERSION();
  const std::string expected =
      binary_header(version) + bytes({0xFE, 0xFF, 0xFF, 0xFF}) + bytes({7, 0, 0, 0}) +
      bytes({2, 0, 0, 0}) + "ab" + bytes({3, 0, 0, 0, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE}) +
      // a vector of longs goes out as one block of 4-byte values, no item version
      bytes({2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}) +
      // a vector of strings: class information (tracking 1 byte, version 4),
      // count, item version, items
      bytes({0, 0, 0, 0, 0}) + bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'x'});
  EXPECT_EQ(os.str(), expected);
}

// A file of an older library version (9), written by a 32-bit writer.
TEST(BinaryArchiveLayout, ReadsAnOlderLibraryVersion) {
  const std::string data = binary_header(9) + bytes({7, 0, 0, 0}) +         // int
                           bytes({2, 0, 0, 0}) + "hi" +                      // string
                           bytes({2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}) +     // vector<int>
                           bytes({0, 0, 0, 0, 0}) +  // class information of vector<string>
                           bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a'}) +  // vector<string>
                           bytes({0xFD, 0xFF, 0xFF, 0xFF}) +                 // long -3
                           bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}) +           // double 1.5
                           bytes({1, 0, 0, 0, 0xE9, 0x00});                  // wstring "é"
  std::istringstream is(data);
  binary_iarchive ar(is);
  EXPECT_EQ(ar.get_library_version(), boost::serialization::library_version_type(9));
  int i = 0;
  std::string s;
  std::vector<int> vi;
  std::vector<std::string> vs;
  long l = 0;
  double d = 0;
  std::wstring ws;
  ar >> i >> s >> vi >> vs >> l >> d >> ws;
  EXPECT_EQ(i, 7);
  EXPECT_EQ(s, "hi");
  EXPECT_EQ(vi, (std::vector<int>{1, 2}));
  EXPECT_EQ(vs, (std::vector<std::string>{"a"}));
  EXPECT_EQ(l, -3);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(ws, L"\u00e9");
}

TEST(BinaryArchiveLayout, RejectsForeignHeaders) {
  // A stock 64-bit writer records an 8-byte long.
  std::string native64 = binary_header(18);
  native64[22 + 4 + 2 + 1] = 8;
  std::string newer = binary_header(boost::archive::BOOST_ARCHIVE_VERSION() + 1);
  std::string not_an_archive = "hello world, this is not an archive at all";
  for (const std::string& data : {native64, newer, not_an_archive}) {
    std::istringstream is(data);
    EXPECT_THROW(binary_iarchive ar(is), boost::archive::archive_exception);
  }
}

// Text: wide strings are unit count, blank, UTF-16LE bytes; numbers are tokens.
TEST(TextArchiveLayout, WideStringsAreUtf16UnitsAndNonFiniteAreWords) {
  std::ostringstream os;
  {
    text_oarchive ar(os);
    const std::wstring ws = L"A\U0001F600";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const long l = -5;
    ar << ws << nan << inf << -inf << l;
  }
  const std::string expected = "22 serialization::archive " +
                               std::to_string(boost::archive::BOOST_ARCHIVE_VERSION()) + " 3 " +
                               bytes({'A', 0, 0x3D, 0xD8, 0x00, 0xDE}) + " nan inf -inf -5\n";
  EXPECT_EQ(os.str(), expected);
}

TEST(TextArchiveLayout, ReadsAnOlderLibraryVersionAndOtherRuntimesSpellings) {
  const std::string data = "22 serialization::archive 9 7 2 hi 2 0 1 2 0 0 1 0 1 a -3 "
                           "1.5 1.#INF -1.#INF -1.#IND 1.#QNAN 2.5e-1 2 " +
                           bytes({0xE9, 0x00, 0x3D, 0xD8}) +  // "é" and a lone surrogate
                           " 0 ";
  std::istringstream is(data);
  text_iarchive ar(is);
  const ci::archive::non_finite_scope allowed(ar, ci::archive::non_finite_numbers::allowed);
  int i = 0;
  std::string s;
  std::vector<int> vi;
  std::vector<std::string> vs;
  long l = 0;
  double d = 0, pinf = 0, ninf = 0, ind = 0, qnan = 0;
  float f = 0;
  std::wstring ws;
  std::string empty = "x";
  ar >> i >> s >> vi >> vs >> l >> d >> pinf >> ninf >> ind >> qnan >> f >> ws >> empty;
  EXPECT_EQ(i, 7);
  EXPECT_EQ(s, "hi");
  EXPECT_EQ(vi, (std::vector<int>{1, 2}));
  EXPECT_EQ(vs, (std::vector<std::string>{"a"}));
  EXPECT_EQ(l, -3);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(pinf, std::numeric_limits<double>::infinity());
  EXPECT_EQ(ninf, -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(ind));
  EXPECT_TRUE(std::isnan(qnan));
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(ws, std::wstring(L"\u00e9") + wchar_t(ci::kReplacementChar));
  EXPECT_EQ(empty, "");
}

TEST(TextArchiveLayout, MalformedNumbersThrow) {
  for (const char* token : {"abc", "1.5x", "1.#XYZ"}) {
    std::istringstream is(std::string("22 serialization::archive 18 ") + token);
    text_iarchive ar(is);
    double d = 0;
    EXPECT_THROW(ar >> d, boost::archive::archive_exception) << token;
  }
}


// ---------------------------------------------------------------- checks

// Objects of the checks' samples; each counts its live instances, so that a
// test sees what a failed load left behind.
template <int Tag>
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  Counted& operator=(const Counted&) = default;
  virtual ~Counted() { --alive; }
};

struct Leaf : Counted<0> {
  int value = 0;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& value;
  }
};

struct Other : Counted<1> {
  double x = 0;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& x;
  }
};

// Text form: "22 serialization::archive <v> 0 0 0 1 2 1 0\n0 7 0 1 4 1 0\n1 2.5 2 0\n2 9 2 0\n":
// the holder's class information, `a` (new Leaf, class 2, object 0), `b`
// (new Other, class 4, object 1), `c` (class 2, object 0 again), `by_value`
// (object 2) and `raw` (class 2, object 0).
struct Holder {
  boost::shared_ptr<Leaf> a;
  boost::shared_ptr<Other> b;
  boost::shared_ptr<Leaf> c;
  Leaf by_value;
  Leaf* raw = nullptr;  // owned
  Holder() = default;
  Holder(const Holder&) = delete;
  Holder& operator=(Holder&& o) {
    a = std::move(o.a);
    b = std::move(o.b);
    c = std::move(o.c);
    by_value = o.by_value;
    std::swap(raw, o.raw);
    return *this;
  }
  ~Holder() { delete raw; }
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& a& b& c& by_value& raw;
  }
};

struct Base : Counted<2> {
  int b = 1;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& b;
  }
};
struct Derived : Base {
  int d = 2;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& boost::serialization::base_object<Base>(*this) & d;
  }
};
struct Unrelated : Counted<3> {
  int u = 3;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& u;
  }
};

// Refers to itself while it loads ("0 1 1 1 0\n0 0 0 1 0 5" in text).
struct SelfLink : Counted<4> {
  boost::weak_ptr<SelfLink> self;
  int tail = 5;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& self& tail;
  }
};

// A stage of a processing network: weak links to its inputs (read first, as
// the validators write them), owning links to its outputs.
struct Stage : Counted<5> {
  std::vector<boost::weak_ptr<Stage>> inputs;
  std::vector<boost::shared_ptr<Stage>> outputs;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& inputs& outputs;
  }
};

// Holds a shared pointer; what an old-form shared pointer's count is made
// of in a damaged file (see AnOldFormSharedPointer...).
struct Keeper : Counted<6> {
  boost::shared_ptr<Leaf> kept;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& kept;
  }
};

// Made from construction data, which Boost reads before the object exists
// (the old form of shared pointers makes its count so). Large, so that a
// block lost when that data fails shows in the heap's figures.
struct Made : Counted<7> {
  explicit Made(int v) : value(v) {}
  int value;
  int tail = 0;
  char room[16384] = {};
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& tail;
  }
};
template <class Ar>
void save_construct_data(Ar& ar, const Made* m, unsigned) {
  ar << m->value;
}
template <class Ar>
void load_construct_data(Ar& ar, Made* m, unsigned) {
  int value = 0;
  ar >> value;
  ::new (m) Made(value);
}

// A chain of raw pointers; each link owns the next.
struct RawLink : Counted<8> {
  RawLink* next = nullptr;
  RawLink() = default;
  RawLink(const RawLink&) = delete;
  ~RawLink() override { delete next; }
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& next;
  }
};
// Holds a chain by value: one frame more, so that the nesting limit falls on
// a link's body, after the link was constructed, rather than on its pointer.
struct RawChain {
  RawLink* first = nullptr;
  RawChain() = default;
  RawChain(const RawChain&) = delete;
  ~RawChain() { delete first; }
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& first;
  }
};

struct Chain {
  boost::shared_ptr<Chain> next;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& next;
  }
};

}  // namespace

BOOST_CLASS_TRACKING(Leaf, boost::serialization::track_always)
BOOST_CLASS_EXPORT_GUID(Derived, "test_derived")
BOOST_CLASS_EXPORT_GUID(Unrelated, "test_unrelate")
BOOST_CLASS_EXPORT_GUID(Keeper, "test_keeper")

namespace {

int alive_total() {
  return Counted<0>::alive + Counted<1>::alive + Counted<2>::alive + Counted<3>::alive + Counted<4>::alive +
         Counted<5>::alive + Counted<6>::alive + Counted<7>::alive + Counted<8>::alive;
}

std::string holder_text() {
  Holder h;
  h.a = boost::make_shared<Leaf>();
  h.a->value = 7;
  h.b = boost::make_shared<Other>();
  h.b->x = 2.5;
  h.c = h.a;
  h.by_value.value = 9;
  h.raw = new Leaf;  // saved after a, so written as its own new object
  std::string text = save_to_string<text_oarchive>(h);
  return text;
}

// The load's error text, or "<loaded>".
template <class IArchive, class T>
std::string load_error(const std::string& data, T& target) {
  try {
    load_from_string<IArchive>(data, target);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<loaded>";
}

// One token of the holder's text changed at a time: every identifier the
// file claims is checked against what it has defined so far.
TEST(ArchiveChecks, IdsAndReferencesAreCheckedAgainstWhatTheFileDefined) {
  const std::string text = holder_text();
  // "... 2 0\n2 9 2 1\n...": c refers to object 0, by_value is object 2, raw
  // is a new object 3 of class 2.
  const std::string c_ref = "\n1 2.50000000000000000e+00 2 0\n";
  ASSERT_NE(text.find(c_ref), std::string::npos) << text;
  const struct {
    const char* what;
    std::string changed;
    const char* says;
  } cases[] = {
      {"reference to an object of another class", "\n1 2.50000000000000000e+00 2 1\n",
       "object 1 is of class"},
      {"reference past the objects so far", "\n1 2.50000000000000000e+00 2 7\n",
       "object id 7 is not defined (2 objects so far)"},
      {"class id past the classes so far", "\n1 2.50000000000000000e+00 9 0\n",
       "class id 9 is not defined (5 classes so far)"},
      {"negative class id", "\n1 2.50000000000000000e+00 -5 0\n", "class id -5 is not defined"},
      {"class that is not loaded through pointers", "\n1 2.50000000000000000e+00 0 0\n",
       "cannot be loaded through a pointer"},
  };
  for (const auto& c : cases) {
    std::string bad = text;
    bad.replace(bad.find(c_ref), c_ref.size(), c.changed);
    Holder target;
    const std::string error = load_error<text_iarchive>(bad, target);
    EXPECT_EQ(error.rfind("Corrupt file: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(target.a) << c.what;
  }
  Holder target;
  EXPECT_EQ(load_error<text_iarchive>(text, target), "<loaded>");
  EXPECT_EQ(target.c, target.a);
  EXPECT_EQ(alive_total(), 4);  // a (shared with c), b, by_value, raw
}

// A shared pointer to an object stored by value would own memory it does
// not own (freed twice, or never allocated on its own).
TEST(ArchiveChecks, APointerMayReferOnlyToAnObjectStoredThroughAPointer) {
  std::string text = holder_text();
  // raw, a new object 3 ("2\n3 0"), made to refer to by_value (object 2).
  const std::string raw = "\n2 9 2\n3 0\n";
  ASSERT_EQ(text.substr(text.size() - raw.size()), raw) << text;
  text.replace(text.size() - raw.size(), raw.size(), "\n2 9 2 2\n");
  Holder target;
  const std::string error = load_error<text_iarchive>(text, target);
  EXPECT_NE(error.find("a pointer refers to object 2, which was not stored through a pointer"),
            std::string::npos)
      << error;
  EXPECT_EQ(alive_total(), 1);  // the target's own by_value
}

// Refers to its own member stored by value, as forms do whose loader copies
// what such a pointer reaches; the loader names the objects it accepts.
struct View {
  static inline bool accept_member = true;
  Leaf by_value;
  Leaf* view = nullptr;  // into by_value, never owned
  template <class Ar>
  void save(Ar& ar, unsigned) const {
    ar << by_value << view;
  }
  template <class Ar>
  void load(Ar& ar, unsigned) {
    ar >> by_value;
    const by_value_reference_scope scope(ar, [this](const void* p) { return accept_member && p == &by_value; });
    ar >> view;
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// Within the loader's scope only the objects it names may be referred to.
TEST(ArchiveChecks, ALoaderMayAcceptPointersToObjectsItStoresByValue) {
  View saved;
  saved.view = &saved.by_value;
  for (const bool binary : {false, true}) {
    const std::string data =
        binary ? save_to_string<binary_oarchive>(saved) : save_to_string<text_oarchive>(saved);
    for (const bool accept : {true, false}) {
      SCOPED_TRACE(std::string(binary ? "binary" : "text") + (accept ? ", accepted" : ", refused"));
      View::accept_member = accept;
      std::istringstream is(data, std::ios::in | std::ios::binary);
      View loaded;
      std::string error = "<loaded>";
      try {
        if (binary) {
          binary_iarchive ar(is);
          ar >> loaded;
        } else {
          text_iarchive ar(is);
          ar >> loaded;
        }
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (accept) {
        EXPECT_EQ(error, "<loaded>");
        EXPECT_EQ(loaded.view, &loaded.by_value);
      } else {
        EXPECT_NE(error.find("which was not stored through a pointer"), std::string::npos) << error;
        EXPECT_EQ(loaded.view, nullptr);
      }
    }
  }
  View::accept_member = true;
  EXPECT_EQ(alive_total(), 1);  // saved's by_value
}

// A pointer load that fails deletes the object it created; one the file
// made something refer to meanwhile is left to its shared owner; a raw
// pointer keeps its earlier value.
TEST(ArchiveChecks, AFailedPointerLoadDeletesWhatItCreated) {
  const int before = alive_total();
  {
    // Cut inside the body of the first Leaf.
    const std::string text = holder_text();
    const std::string cut = text.substr(0, text.find("\n0 7") + 2);
    Holder target;
    EXPECT_NE(load_error<text_iarchive>(cut, target), "<loaded>");
  }
  EXPECT_EQ(alive_total(), before);
  {
    // The class name of an unrelated class where a Base is expected: the
    // object is made and loaded before Boost checks it against the pointer.
    boost::shared_ptr<Base> saved = boost::make_shared<Derived>();
    std::string text = save_to_string<text_oarchive>(saved);
    const auto at = text.find("12 test_derived");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 15, "13 test_unrelate");
    saved.reset();
    boost::shared_ptr<Base> target;
    const std::string error = load_error<text_iarchive>(text, target);
    EXPECT_NE(error.find("an object of class \"test_unrelate\" where"), std::string::npos) << error;
    EXPECT_FALSE(target);
  }
  EXPECT_EQ(alive_total(), before);
  {
    boost::shared_ptr<SelfLink> saved = boost::make_shared<SelfLink>();
    saved->self = saved;
    std::string text = save_to_string<text_oarchive>(saved);
    saved.reset();
    ASSERT_EQ(text.substr(text.size() - 3), " 5\n") << text;
    boost::shared_ptr<SelfLink> target;
    EXPECT_NE(load_error<text_iarchive>(text.substr(0, text.size() - 2), target), "<loaded>");
  }
  EXPECT_EQ(alive_total(), before) << "freed once, by its shared owner";
  {
    Leaf* saved = new Leaf;
    const std::string text = save_to_string<text_oarchive>(saved);
    delete saved;
    Leaf kept;
    Leaf* target = &kept;
    std::istringstream is(text.substr(0, text.size() - 3));
    text_iarchive ar(is);
    EXPECT_THROW(ar >> target, corrupt_file_error);
    EXPECT_EQ(target, &kept);
  }
  EXPECT_EQ(alive_total(), before);
}

// The old form of shared pointers (class version 0) reads the object and
// then a reference count (an object whose construction data refers to the
// object again); the shared pointer gets the object only after the count.
// Text: shared_ptr<Leaf> class information "0 0"; the object (class 2: the
// count's class is registered first), object 0, value 7; the count's class
// information "0 0"; the count (class 1, object 1) and its pointer back.
TEST(ArchiveChecks, AnOldFormSharedPointerWhoseCountFailsDeletesItsObjectOnce) {
  const std::string head = "22 serialization::archive 18 0 0 2 1 0\n0 7";
  const int before = alive_total();
  {
    boost::shared_ptr<Leaf> target;
    ASSERT_EQ(load_error<text_iarchive>(head + " 0 0 1 1 0\n1 2 0\n", target), "<loaded>");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->value, 7);
  }
  EXPECT_EQ(alive_total(), before);
  const struct {
    const char* what;
    std::string count;
    const char* says;
  } cases[] = {
      {"the count is missing", "\n", "the file ends early"},
      {"the count's class is not defined", " 0 0 9 1 0\n1 2 0\n", "class id 9 is not defined"},
      {"the count's pointer back is not defined", " 0 0 1 1 0\n1 2 5\n", "object id 5 is not defined"},
      // Never deleted by the count: a new object nothing would own.
      {"the count refers to a new object", " 0 0 1 1 0\n1 2 2 5\n",
       "a shared pointer's count refers to object 2 instead of object 0"},
      // An object that is no count and holds a shared pointer to the object:
      // Boost's helper owns the object from then on and frees it with the
      // archive, so the failed load must leave it alone.
      {"a shared owner stands where the count is", " 0 0 4 11 test_keeper 1 0\n1 2 0 1 1 0\n2 2 0\n",
       "an object of class \"test_keeper\" where"},
  };
  for (const auto& c : cases) {
    boost::shared_ptr<Leaf> target;
    const std::string error = load_error<text_iarchive>(head + c.count, target);
    EXPECT_EQ(error.rfind("Corrupt file: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(target) << c.what;
    EXPECT_EQ(alive_total(), before) << c.what << ": the object is freed, and once";
  }
}

// Where the old form's object should be, the file names the count's class:
// refused before anything is made (Boost would make the count and the
// object it refers to, and only then find the count no Leaf).
TEST(ArchiveChecks, APointerToAClassItCannotHoldIsRefusedBeforeTheObjectIsMade) {
  const int before = alive_total();
  boost::shared_ptr<Leaf> target;
  const std::string error =
      load_error<text_iarchive>("22 serialization::archive 18 0 0 1 1 0\n0 2 1 0\n1 7\n", target);
  EXPECT_EQ(error.rfind("Corrupt file: ", 0), 0u) << error;
  EXPECT_NE(error.find("where"), std::string::npos) << error;
  EXPECT_NE(error.find("is expected"), std::string::npos) << error;
  EXPECT_FALSE(target);
  EXPECT_EQ(alive_total(), before);
}

// Boost lets go of a new object's memory before it reads the object's
// construction data: when that data fails, the memory is freed all the same
// (the heap's figures stay put over many such loads; a leak check sees it
// too). Once constructed, a failed object is deleted.
TEST(ArchiveChecks, AFailedPointerLoadFreesTheMemoryOfAnObjectNotYetConstructed) {
  Made* saved = new Made(5);
  saved->tail = 6;
  const std::string text = save_to_string<text_oarchive>(saved);
  delete saved;
  ASSERT_EQ(text.substr(text.size() - 5), " 5 6\n") << text;
  const int before = alive_total();
  const auto in_use = [] { return mallinfo2().uordblks; };
  const std::size_t start = in_use();
  for (int i = 0; i < 32; ++i) {
    Made* target = nullptr;
    EXPECT_NE(load_error<text_iarchive>(text.substr(0, text.size() - 4), target), "<loaded>");
    EXPECT_EQ(target, nullptr);
  }
  EXPECT_LT(in_use(), start + 4 * sizeof(Made)) << "the blocks of 32 failed loads are freed";
  Made* target = nullptr;
  EXPECT_NE(load_error<text_iarchive>(text.substr(0, text.size() - 2), target), "<loaded>");
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(alive_total(), before);
}

// Shared pointers own what they reach: objects that own each other through
// them are never freed, and no writer of ours makes such a file (the
// processing network's links back are weak). A cycle is refused whichever
// link closes it: one to the object loading, to an object loaded within
// it, or to one loaded earlier. The loader drops the pointer that would
// close it, so everything the load made is freed. Weak links back, and
// objects owned along two paths, load.
TEST(ArchiveChecks, ObjectsOwningEachOtherInACycleAreRefused) {
  struct link {
    int from, to;
    bool owning;
  };
  const struct {
    const char* what;
    int stages;
    std::vector<link> links;  // in the order each stage lists them
    bool refused;
  } cases[] = {
      {"a stage owning itself", 1, {{0, 0, true}}, true},
      {"two stages owning each other", 2, {{0, 1, true}, {1, 0, true}}, true},
      {"a cycle of three through a stage loaded before", 3,
       {{0, 1, false}, {1, 0, true}, {0, 2, true}, {2, 1, true}}, true},
      {"a cycle below the first stage", 4, {{0, 1, true}, {1, 2, true}, {2, 3, true}, {3, 1, true}}, true},
      {"weak links back", 3, {{0, 1, true}, {1, 2, true}, {1, 0, false}, {2, 1, false}, {2, 0, false}}, false},
      {"a stage owned along two paths", 4,
       {{0, 1, true}, {0, 2, true}, {1, 3, true}, {2, 3, true}, {3, 1, false}, {3, 2, false}}, false},
      {"a weak link that reaches an owner first", 3,
       {{0, 1, false}, {1, 0, true}, {0, 2, true}, {2, 1, false}}, false},
  };
  const int before = alive_total();
  for (const auto& c : cases) {
    for (const bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (binary ? ", binary" : ", text"));
      std::vector<boost::shared_ptr<Stage>> stages;
      for (int i = 0; i < c.stages; ++i) stages.push_back(boost::make_shared<Stage>());
      for (const auto& l : c.links) {
        if (l.owning)
          stages[l.from]->outputs.push_back(stages[l.to]);
        else
          stages[l.from]->inputs.push_back(stages[l.to]);
      }
      const std::string data =
          binary ? save_to_string<binary_oarchive>(stages[0]) : save_to_string<text_oarchive>(stages[0]);
      for (auto& s : stages) s->outputs.clear();  // the cycles written above
      stages.clear();
      ASSERT_EQ(alive_total(), before);

      boost::shared_ptr<Stage> target;
      const std::string error =
          binary ? load_error<binary_iarchive>(data, target) : load_error<text_iarchive>(data, target);
      if (c.refused) {
        EXPECT_NE(error.find("Corrupt file: objects own each other through shared pointers in a cycle"),
                  std::string::npos)
            << error;
        EXPECT_FALSE(target);
      } else {
        EXPECT_EQ(error, "<loaded>");
        ASSERT_TRUE(target);
      }
      target.reset();
      EXPECT_EQ(alive_total(), before) << "everything the load made is freed";
    }
  }
  // The shared stage comes back as one object, and the links back resolve.
  auto top = boost::make_shared<Stage>(), left = boost::make_shared<Stage>(), right = boost::make_shared<Stage>(),
       bottom = boost::make_shared<Stage>();
  top->outputs = {left, right};
  left->outputs = {bottom};
  right->outputs = {bottom};
  bottom->inputs = {left, right};
  left->inputs = right->inputs = {top};
  boost::shared_ptr<Stage> loaded;
  load_from_string<binary_iarchive>(save_to_string<binary_oarchive>(top), loaded);
  ASSERT_EQ(loaded->outputs.size(), 2u);
  EXPECT_EQ(loaded->outputs[0]->outputs.at(0), loaded->outputs[1]->outputs.at(0));
  EXPECT_EQ(loaded->outputs[0]->outputs[0]->inputs.at(1).lock(), loaded->outputs[1]);
  EXPECT_EQ(loaded->outputs[1]->inputs.at(0).lock(), loaded);
}

// Counts decide allocations before any item is read: a count beyond what is
// left of the input is refused before anything is allocated.
TEST(ArchiveChecks, CollectionCountsMustFitTheInputLeft) {
  const std::vector<double> v = {1.5, 2.5};
  std::string binary = save_to_string<binary_oarchive>(v);
  std::string text = save_to_string<text_oarchive>(v);
  binary.replace(36, 4, bytes({0xFF, 0xFF, 0xFF, 0xFF}));
  text.replace(text.find(" 2 0 "), 5, " 4294967295 0 ");
  std::vector<double> target;
  EXPECT_NE(load_error<binary_iarchive>(binary, target).find("a collection of 4294967295 items where only"),
            std::string::npos);
  EXPECT_NE(load_error<text_iarchive>(text, target).find("a collection of 4294967295 items where only"),
            std::string::npos);
  // From a stream that cannot tell its size, counts are held to 2^24.
  struct unsized : std::stringbuf {
    using std::stringbuf::stringbuf;
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
  } sb(save_to_string<binary_oarchive>(v));
  std::istream is(&sb);
  binary_iarchive ar(is);
  ar >> target;
  EXPECT_EQ(target, v);
}

// Bools and tracking flags are bytes of 0 or 1; anything else would be
// undefined behaviour once in a bool.
TEST(ArchiveChecks, BoolAndTrackingBytesAreZeroOrOne) {
  std::string b = save_to_string<binary_oarchive>(true);
  ASSERT_EQ(b.size(), 37u);
  b[36] = 0x20;
  bool flag = false;
  EXPECT_NE(load_error<binary_iarchive>(b, flag).find("a bool byte of value 0x20"), std::string::npos);
  Leaf leaf;
  std::string t = save_to_string<binary_oarchive>(leaf);
  t[36] = 5;  // the tracking flag of Leaf's class information
  EXPECT_NE(load_error<binary_iarchive>(t, leaf).find("a tracking flag of value 5"), std::string::npos);
  std::string text = save_to_string<text_oarchive>(true);
  text.replace(text.size() - 2, 1, "2");
  EXPECT_NE(load_error<text_iarchive>(text, flag).find("a bool of value 2"), std::string::npos);
}

// The header is read without Boost's header code: its library version must
// be one Boost wrote (1 up to the running one), and it must be whole.
TEST(ArchiveChecks, HeadersAreCheckedBeforeAnythingElse) {
  const struct {
    std::string data;
    bool binary;
    const char* says;
  } cases[] = {
      {binary_header(0), true, "Corrupt file: archive library version 0"},
      {binary_header(18).substr(0, 26), true, "Corrupt file: the file ends early"},
      {binary_header(18).substr(0, 27), true, "Corrupt file: the file ends early"},
      {binary_header(18).substr(0, 20), true, "Corrupt file: no archive signature"},
      {"22 serialization::archive 0 1", false, "Corrupt file: archive library version 0"},
      {"22 serialization::archive", false, "Corrupt file: the file ends early"},
      {"22 serialization::archive x1 0", false, "Corrupt file: \"x1\" where a number is expected"},
      {"23 serialization::archivex 18 0", false, "Corrupt file: no archive signature"},
      {"22 serialization::archive " + std::to_string(boost::archive::BOOST_ARCHIVE_VERSION() + 1), false,
       "unsupported version"},
  };
  for (const auto& c : cases) {
    std::istringstream is(c.data);
    try {
      if (c.binary) {
        binary_iarchive ar(is);
      } else {
        text_iarchive ar(is);
      }
      ADD_FAILURE() << c.says;
    } catch (const boost::archive::archive_exception& e) {
      EXPECT_STREQ(e.what(), c.says);
    }
  }
}

// A file may nest objects without end (each level takes stack): deeper than
// the limit is an error, a chain well within it loads.
TEST(ArchiveChecks, ObjectNestingIsBounded) {
  const auto chain = [](int links) {
    auto head = boost::make_shared<Chain>();
    Chain* last = head.get();
    for (int i = 1; i < links; ++i) last = (last->next = boost::make_shared<Chain>()).get();
    return head;
  };
  const auto unlink = [](boost::shared_ptr<Chain> c) {  // no recursion in the destructors
    while (c) c = std::exchange(c->next, nullptr);
  };
  for (bool binary : {false, true}) {
    auto deep = chain(600);
    const std::string data = binary ? save_to_string<binary_oarchive>(deep) : save_to_string<text_oarchive>(deep);
    unlink(deep);
    boost::shared_ptr<Chain> target;
    const std::string error = binary ? load_error<binary_iarchive>(data, target) : load_error<text_iarchive>(data, target);
    EXPECT_NE(error.find("objects nested more than 1000 levels deep"), std::string::npos) << error;

    auto fine = chain(100);
    const std::string ok = binary ? save_to_string<binary_oarchive>(fine) : save_to_string<text_oarchive>(fine);
    unlink(fine);
    EXPECT_EQ(binary ? load_error<binary_iarchive>(ok, target) : load_error<text_iarchive>(ok, target), "<loaded>");
    unlink(target);
  }
  // The limit on a link's pointer (a chain by itself) and on a link's body
  // (a chain within an object): every link made is deleted.
  RawChain deep;
  RawLink** end = &deep.first;
  for (int i = 0; i < 600; ++i) end = &(*end = new RawLink)->next;
  const int before = alive_total();
  const std::string alone = save_to_string<text_oarchive>(deep.first);
  const std::string within = save_to_string<text_oarchive>(deep);
  RawLink* target = nullptr;
  EXPECT_NE(load_error<text_iarchive>(alone, target).find("nested more than"), std::string::npos);
  EXPECT_EQ(target, nullptr);
  RawChain loaded;
  EXPECT_NE(load_error<text_iarchive>(within, loaded).find("nested more than"), std::string::npos);
  EXPECT_EQ(loaded.first, nullptr);
  EXPECT_EQ(alive_total(), before);
}

// A record with numbers of its own, one of them in a small vector, one
// allowed to be what a calculation gave, and one behind a pointer.
struct Measured {
  double thickness = 0.1;
  std::vector<double> layers{0.01, 0.02};
  double figure = 1.0;  // a result: may be NaN or infinite
  boost::shared_ptr<Measured> inner;
  template <class Ar>
  void serialize(Ar& ar, unsigned) {
    ar& boost::serialization::make_nvp("thickness", thickness);
    ar& boost::serialization::make_nvp("layers", layers);
    {
      const non_finite_scope results(ar, non_finite_numbers::allowed);
      ar& boost::serialization::make_nvp("figure", figure);
      ar& boost::serialization::make_nvp("inner", inner);
    }
  }
};

template <class Pair>
class NonFiniteNumbers : public ::testing::Test {};
TYPED_TEST_SUITE(NonFiniteNumbers, AllKinds);

// Numbers that are not finite are refused by default, naming the field and
// its record (a field of a vector names the vector); a form's own scope lets
// its results through, but not into an object it holds through a pointer;
// a scope that lets infinities through still refuses NaN; and the output
// archives count what they wrote where it is refused.
TYPED_TEST(NonFiniteNumbers, RefusedButWhereAFormAllowsThem) {
  name_record<Measured>("a measurement");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The line of the first word that is not a number, in text archives.
  const auto line_of = [](const std::string& data) -> std::string {
    if (!std::is_same_v<typename TypeParam::in, text_iarchive>) return "";
    const std::regex word("[ \\n](nan|-?inf)[ \\n]");
    std::smatch m;
    if (!std::regex_search(data, m, word)) return "?";
    return "line " + std::to_string(1 + std::count(data.begin(), data.begin() + m.position(1), '\n')) + ": ";
  };
  const struct {
    const char* what;
    std::function<void(Measured&)> spoil;
    std::string refusal;  // "" when it loads
    int refused_writes;
  } cases[] = {
      {"a field", [&](Measured& m) { m.thickness = nan; }, "\"thickness\" of a measurement", 1},
      {"an element", [&](Measured& m) { m.layers[1] = -inf; }, "\"layers\" of a measurement", 1},
      {"a result", [&](Measured& m) { m.figure = inf; }, "", 0},
      {"a pointer's object", [&](Measured& m) { m.inner = boost::make_shared<Measured>(); m.inner->thickness = inf; },
       "\"thickness\" of a measurement", 1},
      {"a pointer's result", [&](Measured& m) { m.inner = boost::make_shared<Measured>(); m.inner->figure = nan; },
       "", 0},
  };
  for (const auto& c : cases) {
    Measured m;
    c.spoil(m);
    const std::uint64_t before = refused_non_finite_writes();
    const std::string data = save_to_string<typename TypeParam::out>(m);
    EXPECT_EQ(refused_non_finite_writes() - before, static_cast<std::uint64_t>(c.refused_writes)) << c.what;
    Measured back;
    back.thickness = 7;
    const std::string error = load_error<typename TypeParam::in>(data, back);
    if (c.refusal.empty()) {
      EXPECT_EQ(error, "<loaded>") << c.what;
    } else {
      EXPECT_EQ(error, "Corrupt file: " + line_of(data) + c.refusal + " is not a finite number") << c.what;
      EXPECT_EQ(back.thickness, 7) << c.what << ": the target is left as it was";
    }
  }

  // Infinities only: NaN is still refused.
  for (const double value : {inf, nan}) {
    std::ostringstream os;
    {
      typename TypeParam::out ar(os);
      ar << value;
    }
    std::istringstream is(os.str());
    typename TypeParam::in ar(is);
    const non_finite_scope line_data(ar, non_finite_numbers::infinities_allowed);
    double back = 0;
    if (std::isnan(value))
      EXPECT_THROW(ar >> back, corrupt_file_error);
    else
      EXPECT_EQ((ar >> back, back), inf);
  }
}

// The line of a text archive is the line the number stands on.
TEST(NonFiniteNumbersText, TheLineIsTheNumbersLine) {
  std::ostringstream os;
  {
    text_oarchive ar(os);
    const std::vector<Measured> list(3);  // each element's class information starts a line
    ar << boost::serialization::make_nvp("list", list);
  }
  std::string text = os.str();
  const std::size_t last = text.rfind("1.00000000000000006e-01");
  ASSERT_NE(last, std::string::npos);
  text.replace(last, 23, "nan");
  const std::size_t line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(last), '\n');
  ASSERT_GT(line, 1u) << text;
  std::vector<Measured> back;
  name_record<Measured>("a measurement");
  EXPECT_EQ(load_error<text_iarchive>(text, back),
            "Corrupt file: line " + std::to_string(line) + ": \"thickness\" of a measurement is not a finite number");
}

}  // namespace
