// Guards the on-disk layout of the four archive kinds: the same bytes on every
// host (32-bit widths, UTF-16 wide text), readable non-finite text numbers,
// older library versions, and errors instead of silent damage.
#include "engine/core/archive/portable_archives.h"
#include "engine/core/text_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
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

TYPED_TEST(ArchiveRoundTrip, NonFiniteNumbersComeBack) {
  const std::vector<double> v = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
  const float fi = -std::numeric_limits<float>::infinity();
  std::ostringstream os;
  {
    typename TypeParam::out ar(os);
    ar << v << fi;
  }
  std::istringstream is(os.str());
  typename TypeParam::in ar(is);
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

}  // namespace
