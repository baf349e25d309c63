// Guards the archive form of type-erased values: which key each value type is
// written under, wide text narrowed on the way out, exact round trips of every
// framework kind through the four archives, and errors instead of archives
// that would be read out of step.
#include "engine/core/registry/value_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <boost/core/demangle.hpp>

#include "engine/core/numeric/interpolation_curve.h"

namespace {

using namespace ci;
using math::vec2;
using math::vec3;
using math::vec4;
using Builder = numeric::InterpolationCurveBuilder<double>;

// The boost::any itself is handed to the archive, not the value inside it, so the output starts
// with boost::any's class information and then the key of the held type.
template <class OArchive>
std::string save_value(const boost::any& value) {
  return archive::save_to_string<OArchive>(value);
}

template <class IArchive>
boost::any load_value(const std::string& data) {
  boost::any value;
  archive::load_from_string<IArchive>(data, value);
  return value;
}

// Boost opens a text archive with its signature, preceded by its length (22 characters), and then
// the library's archive version. Taking the version from the linked Boost keeps the expected
// strings valid when Boost is upgraded.
std::string text_header() {
  return "22 serialization::archive " + std::to_string(boost::archive::BOOST_ARCHIVE_VERSION());
}

TEST(ValueRegistry, InitFillsTheFrameworkKeysOnce) {
  using Registry = SerializationTypesWrapper<archive::binary_oarchive>;
  Registry::Init();
  std::vector<std::string> keys;
  // Keys are collected in the order the table yields them and compared with a sorted list, so a
  // newly registered key has to be added at its sorted place.
  for (const auto& entry : Registry::instance->types) keys.push_back(entry.first);
  const std::vector<std::string> expected = {
      "any_vector", "bool", "double", "double_vector", "double_vector_vector", "float",
      "float_vector", "float_vector_vector", "int", "int_vector", "interpolation_curve_builder_d",
      "long", "long_vector", "parameter_map", "parameter_map_vector", "size_t", "string",
      "string_any_pair_vector", "string_float_pair", "string_string_pair_vector", "string_vector",
      "vec2d", "vec2d_vector", "vec2f", "vec2i", "vec3d", "vec3f", "vec4d", "vec4f",
      "vec4f_float_pair", "wstring", "wstring_float_pair", "wstring_string_pair_vector",
      "wstring_vector", "wstring_wstring_pair_vector"};
  EXPECT_EQ(keys, expected);
  // A copy, not a reference: the comparison after the second Init covers the mapped entries as
  // well as the keys.
  const auto before = Registry::instance->types;
  Registry::Init();
  EXPECT_EQ(Registry::instance->types, before) << "a second Init replaces nothing";

  // Each archive type instantiates its own wrapper with its own instance, so filling the table for
  // saving does nothing for loading. The count 35 is the length of the key list above.
  SerializationTypesWrapper<archive::text_iarchive>::Init();
  EXPECT_EQ(SerializationTypesWrapper<archive::text_iarchive>::instance->types.size(), 35u);
}

// Which key a value is written under: exact type identity, wide kinds
// narrowed, the platform's size_t as the file's 32-bit size_t.
TEST(ValueRegistry, SaveChoosesTheKeyByExactType) {
  struct Case {
    boost::any value;
    std::string form;  // after the header and boost::any's class information
  };
  // A form is the key's length, the key, then the value. The accented word has three wide
  // characters but takes 5 bytes as UTF-8, two for each accented letter. The last value holds five
  // wide characters and is written as 2, because narrowing ends at the first NUL. An unsigned int
  // and a std::size_t give the same text.
  const std::vector<Case> cases = {
      {boost::any(), "5 empty"},
      {boost::any(7), "3 int 7"},
      {boost::any(7L), "4 long 7"},
      {boost::any(7u), "6 size_t 7"},
      {boost::any(std::size_t(7)), "6 size_t 7"},
      {boost::any(true), "4 bool 1"},
      {boost::any(std::wstring(L"\u00e9t\u00e9")), "6 string 5 \xc3\xa9t\xc3\xa9"},
      {boost::any(std::wstring(L"ab\0cd", 5)), "6 string 2 ab"},
  };
  for (const auto& c : cases) {
    const std::string data = save_value<archive::text_oarchive>(c.value);
    // The two zeros are boost::any's tracking flag and class version, written once ahead of the
    // key.
    EXPECT_EQ(data, text_header() + " 0 0 " + c.form + "\n") << c.form;
  }
}

TEST(ValueRegistry, WideKindsComeBackNarrow) {
  using archive::text_iarchive;
  using archive::text_oarchive;
  // any_cast to a value throws when the held type differs, so each cast below also proves that the
  // loaded type is the narrow one.
  const auto back = [](const boost::any& v) { return load_value<text_iarchive>(save_value<text_oarchive>(v)); };

  // One code point outside the 16-bit range becomes four UTF-8 bytes.
  EXPECT_EQ(boost::any_cast<std::string>(back(std::wstring(L"\U0001F600"))), "\xF0\x9F\x98\x80");
  const auto pair = boost::any_cast<std::pair<std::string, float>>(back(std::pair<std::wstring, float>(L"k", 2.5f)));
  EXPECT_EQ(pair, (std::pair<std::string, float>("k", 2.5f)));
  using SS = std::vector<std::pair<std::string, std::string>>;
  // Pairs with a wide first component and pairs with two wide components both come back as the
  // same narrow type, so a reader has one type to handle.
  EXPECT_EQ(boost::any_cast<SS>(back(std::vector<std::pair<std::wstring, std::string>>{{L"a", "b"}})),
            (SS{{"a", "b"}}));
  EXPECT_EQ(boost::any_cast<SS>(back(std::vector<std::pair<std::wstring, std::wstring>>{{L"a", L"b"}})),
            (SS{{"a", "b"}}));
  EXPECT_EQ(boost::any_cast<std::vector<std::string>>(back(std::vector<std::wstring>{L"x", L"y"})),
            (std::vector<std::string>{"x", "y"}));

  // The first components of a string_any_pair_vector stay wide; its values are
  // values like any other, so wide ones come back narrow.
  using SA = std::vector<std::pair<std::wstring, boost::any>>;
  const SA sa = {{L"\u00fcber", boost::any(std::wstring(L"w"))}, {L"n", boost::any(1.5)}};
  const auto loaded = boost::any_cast<SA>(back(sa));
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].first, L"\u00fcber");
  EXPECT_EQ(boost::any_cast<std::string>(loaded[0].second), "w");
  EXPECT_EQ(boost::any_cast<double>(loaded[1].second), 1.5);

  // Another writer may have stored wide text under "wstring": it loads wide.
  const std::string foreign = text_header() + " 0 0 7 wstring 2 " + std::string("h\0i\0", 4) + "\n";
  // The stored count 2 is in characters, each taking two bytes with the low one first, so four
  // bytes follow it. The explicit length 4 keeps the NULs in the test string.
  EXPECT_EQ(boost::any_cast<std::wstring>(load_value<text_iarchive>(foreign)), L"hi");
}

TEST(ValueRegistry, UnknownKeysAndTypesAreErrors) {
  struct Unregistered {};
  try {
    save_value<archive::binary_oarchive>(boost::any(Unregistered{}));
    // FAIL returns from the test instead of throwing, so the handler below sees only what saving
    // threw.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Unregistered"), std::string::npos) << e.what();
  }
  // 2^40 does not fit the file's 32-bit size_t. Cutting it to 32 bits would store 0, so saving has
  // to throw.
  EXPECT_THROW(save_value<archive::text_oarchive>(boost::any(std::size_t(1) << 40)), std::runtime_error);

  std::istringstream is(text_header() + " 0 0 9 mystery_k 1 2 3\n");
  // The archive is read directly, not through load_value, because the test needs to look at the
  // target after the exception.
  archive::text_iarchive ar(is);
  boost::any target = std::string("kept");
  try {
    ar >> target;
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"mystery_k\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(boost::any_cast<std::string>(target), "kept");
}

// One entry for each registered key except the five wide ones, which would come back as another
// type, plus an empty value. The size_t entry is an unsigned int because that is the type it loads
// as; 4000000000 lies above the signed 32-bit range and below 2^32. Numbers such as 0.1f and -1/3
// have no exact decimal form, so they show whether the text archive writes enough digits.
ParameterMap every_kind() {
  ParameterMap nested = {{"depth", boost::any(2)}, {"empty_map", boost::any(ParameterMap())}};
  Builder builder;
  builder.AddPoint(0.0, 1.0);
  builder.AddPoint(10.0, 3.5);
  return {
      {"bool", true},
      {"float", 0.1f},
      {"double", -1.0 / 3.0},
      {"int", -7},
      {"long", -2147483647L},
      {"size_t", 4000000000u},
      {"string", std::string("caf\xc3\xa9")},
      {"float_vector", std::vector<float>{1.5f, -2.f}},
      {"float_vector_vector", std::vector<std::vector<float>>{{1.f}, {}, {2.f, 3.f}}},
      {"int_vector", std::vector<int>{1, 2, 3}},
      {"long_vector", std::vector<long>{-1, 2}},
      {"vec2i", vec2<int>(1, -2)},
      {"vec2f", vec2<float>(1.5f, 2.5f)},
      {"vec3f", vec3<float>(1, 2, 3)},
      {"vec4f", vec4<float>(1, 2, 3, 4)},
      {"vec2d", vec2<double>(0.1, 0.2)},
      {"vec2d_vector", std::vector<vec2<double>>{{1, 2}, {3, 4}}},
      {"vec3d", vec3<double>(1, 2, 3)},
      {"vec4d", vec4<double>(1, 2, 3, 4)},
      {"vec4f_float_pair", std::pair<vec4<float>, float>({1, 2, 3, 4}, 5.f)},
      {"parameter_map_vector", std::vector<ParameterMap>{nested, {}, nested}},
      {"parameter_map", nested},
      {"string_string_pair_vector", std::vector<std::pair<std::string, std::string>>{{"a", "b"}}},
      {"string_vector", std::vector<std::string>{"", "x"}},
      {"double_vector", std::vector<double>{1e-300, 2}},
      {"double_vector_vector", std::vector<std::vector<double>>{{1}, {2, 3}}},
      {"string_float_pair", std::pair<std::string, float>("p", 0.5f)},
      {"string_any_pair_vector",
       std::vector<std::pair<std::wstring, boost::any>>{{L"k", boost::any(3)}, {L"e", boost::any()}}},
      {"any_vector", std::vector<boost::any>{boost::any(1.5), boost::any(std::string("s")), boost::any(nested),
                                             boost::any()}},
      {"interpolation_curve_builder_d", builder},
      {"absent", boost::any()},
  };
}

// Compares two values of the framework kinds, recursing into maps and vectors of any.
bool same(const boost::any& a, const boost::any& b);

bool same_map(const ParameterMap& a, const ParameterMap& b) {
  // The sizes have to match before the loop, which tests only i against its end; a shorter b would
  // let j run past its own.
  if (a.size() != b.size()) return false;
  // Walking both maps in step relies on equal maps yielding their keys in the same order.
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || !same(i->second, j->second)) return false;
  }
  return true;
}

// The reference casts avoid copying and throw if either side holds another type, so callers
// establish the common type first.
template <class T>
bool same_as(const boost::any& a, const boost::any& b) {
  return boost::any_cast<const T&>(a) == boost::any_cast<const T&>(b);
}

// boost::any has no equality operator, so the kinds that contain one are unpacked and compared
// element by element through this function; the others use their own ==, and curves use
// IsSameCurve. A new framework kind needs a branch here, or it ends in the failure at the bottom.
bool same(const boost::any& a, const boost::any& b) {
  // Settled before the type check, since two empty values share the type void and would otherwise
  // be reported as a kind without a comparison.
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  if (a.type() != b.type()) return false;
  const auto& t = a.type();
  if (t == typeid(ParameterMap)) return same_map(boost::any_cast<const ParameterMap&>(a), boost::any_cast<const ParameterMap&>(b));
  if (t == typeid(std::vector<ParameterMap>)) {
    const auto& x = boost::any_cast<const std::vector<ParameterMap>&>(a);
    const auto& y = boost::any_cast<const std::vector<ParameterMap>&>(b);
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!same_map(x[i], y[i])) return false;
    return true;
  }
  if (t == typeid(std::vector<boost::any>)) {
    const auto& x = boost::any_cast<const std::vector<boost::any>&>(a);
    const auto& y = boost::any_cast<const std::vector<boost::any>&>(b);
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!same(x[i], y[i])) return false;
    return true;
  }
  if (t == typeid(std::vector<std::pair<std::wstring, boost::any>>)) {
    const auto& x = boost::any_cast<const std::vector<std::pair<std::wstring, boost::any>>&>(a);
    const auto& y = boost::any_cast<const std::vector<std::pair<std::wstring, boost::any>>&>(b);
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (x[i].first != y[i].first || !same(x[i].second, y[i].second)) return false;
    return true;
  }
  if (t == typeid(Builder)) return boost::any_cast<const Builder&>(a).IsSameCurve(boost::any_cast<const Builder&>(b));
#define CI_SAME(T) \
  if (t == typeid(T)) return same_as<T>(a, b);
  CI_SAME(bool) CI_SAME(float) CI_SAME(double) CI_SAME(int) CI_SAME(long) CI_SAME(unsigned int)
  CI_SAME(std::string) CI_SAME(std::vector<float>) CI_SAME(std::vector<std::vector<float>>)
  CI_SAME(std::vector<int>) CI_SAME(std::vector<long>) CI_SAME(vec2<int>) CI_SAME(vec2<float>)
  CI_SAME(vec3<float>) CI_SAME(vec4<float>) CI_SAME(vec2<double>) CI_SAME(std::vector<vec2<double>>)
  CI_SAME(vec3<double>) CI_SAME(vec4<double>)
  using PF = std::pair<vec4<float>, float>;
  // The alias is needed because the comma in std::pair's argument list would split the macro's
  // argument in two.
  CI_SAME(PF)
  using SSV = std::vector<std::pair<std::string, std::string>>;
  CI_SAME(SSV) CI_SAME(std::vector<std::string>) CI_SAME(std::vector<double>)
  CI_SAME(std::vector<std::vector<double>>)
  using SF = std::pair<std::string, float>;
  CI_SAME(SF)
#undef CI_SAME
  ADD_FAILURE() << "no comparison for " << boost::core::demangle(t.name());
  // ADD_FAILURE records the failure without leaving the function, so the result still has to say
  // that the values differ.
  return false;
}

// The fixture holds no state. Its parameter only carries a matching pair of archive types, so
// every typed test below runs once with text and once with binary archives.
template <class Pair>
class ValueRoundTrip : public ::testing::Test {};
template <class O, class I>
struct RegistryArchiveKinds {
  using out = O;
  using in = I;
};
using AllRegistryArchiveKinds = ::testing::Types<RegistryArchiveKinds<archive::text_oarchive, archive::text_iarchive>,
                                  RegistryArchiveKinds<archive::binary_oarchive, archive::binary_iarchive>>;
TYPED_TEST_SUITE(ValueRoundTrip, AllRegistryArchiveKinds);

TYPED_TEST(ValueRoundTrip, EveryFrameworkKindNestedAndMixedComesBackEqual) {
  const ParameterMap original = every_kind();
  const boost::any wrapped = original;  // a map inside a value inside a map
  ParameterMap outer = {{"inner", wrapped}, {"also", wrapped}};
  const std::string data = archive::save_to_string<typename TypeParam::out>(outer);
  ParameterMap loaded;
  archive::load_from_string<typename TypeParam::in>(data, loaded);
  ASSERT_EQ(loaded.size(), 2u);
  const auto& inner = boost::any_cast<const ParameterMap&>(loaded.at("inner"));
  for (const auto& [key, value] : original) {
    // Checked first because at() throws on a missing key, which would end the test without naming
    // the entry.
    ASSERT_TRUE(inner.count(key)) << key;
    EXPECT_TRUE(same(value, inner.at(key))) << key;
  }
  // Comparing the whole map also compares sizes, so an extra entry is noticed here, which the loop
  // over the original's keys cannot do.
  EXPECT_TRUE(same(wrapped, loaded.at("also")));
}

TYPED_TEST(ValueRoundTrip, TruncationInsideAValueKeepsTheOldValue) {
  const std::string data = save_value<typename TypeParam::out>(boost::any(vec4<float>(1, 2, 3, 4)));
  // Losing three characters damages only the last number: in binary one of its four bytes remains,
  // in text "4.000000000e+00" and the line end become "4.000000000e+". The header stays whole, so
  // the archive below can still be constructed.
  std::istringstream is(data.substr(0, data.size() - 3));
  typename TypeParam::in ar(is);
  boost::any target = std::string("old");
  EXPECT_ANY_THROW(ar >> target);
  EXPECT_EQ(boost::any_cast<std::string>(target), "old");

  // A complete value replaces whatever the target held.
  std::istringstream whole(save_value<typename TypeParam::out>(boost::any(vec4<double>(1, 2, 3, 4))));
  typename TypeParam::in ar2(whole);
  ar2 >> target;
  EXPECT_EQ(boost::any_cast<vec4<double>>(target), vec4<double>(1, 2, 3, 4));
}

// A number that is not finite in a parameter map refuses the file, naming
// the innermost entry it stands in (in a list of maps, in a small vector).
TYPED_TEST(ValueRoundTrip, NonFiniteNumbersAreRefusedNamingTheirEntry) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each key is the entry expected in the message: "inner" and not "outer", "bad" and not "rows".
  // A vector's elements have no keys, so "samples" itself is named. Finite neighbours such as
  // "after" and "ok" show that the right entry is picked.
  const struct {
    ParameterMap map;
    const char* key;
  } cases[] = {
      {{{"width", std::nan("")}, {"name", std::string("w")}}, "width"},
      {{{"outer", ParameterMap{{"inner", vec2<double>(0, inf)}, {"after", 1.0}}}}, "inner"},
      {{{"rows", std::vector<ParameterMap>{{{"ok", 1.0}}, {{"bad", -inf}}}}}, "bad"},
      {{{"samples", std::vector<double>{1.0, std::nan("")}}, {"z", 2.0}}, "samples"},
      {{{"colour", vec4<float>(0, 1, std::numeric_limits<float>::infinity(), 1)}}, "colour"},
  };
  for (const auto& c : cases) {
    // Saving accepts the number; the refusal belongs to loading, so this stands outside the try
    // block.
    const std::string data = archive::save_to_string<typename TypeParam::out>(c.map);
    ParameterMap loaded = {{"kept", 1}};
    try {
      archive::load_from_string<typename TypeParam::in>(data, loaded);
      ADD_FAILURE() << c.key << " loaded";
    } catch (const archive::corrupt_file_error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.substr(0, 14), "Corrupt file: ") << what;
      const std::string tail = std::string("\"") + c.key + "\" is not a finite number";
      // The min keeps the start position at 0 for a message shorter than the tail; the unsigned
      // subtraction would otherwise wrap and substr would throw.
      EXPECT_EQ(what.substr(what.size() - std::min(what.size(), tail.size())), tail) << what;
    }
    EXPECT_EQ(loaded.size(), 1u) << c.key;
  }
}

// Values hold values without a depth of their own; a file nesting maps
// deeper than any project does is refused before the stack runs out.
TYPED_TEST(ValueRoundTrip, ValuesNestTwoHundredLevelsDeepAndNoDeeper) {
  // `levels` maps below the root: its "leaf" value is levels + 1 deep.
  const auto nested = [](int levels) {
    // With levels 0 the leaf's value is 1 deep, and each turn of the loop adds one. So nested(199)
    // reaches exactly 200 and loads, while nested(200) reaches 201 and is refused.
    ParameterMap map = {{"leaf", 1}};
    for (int i = 0; i < levels; ++i) map = ParameterMap{{"inner", map}};
    return map;
  };
  ParameterMap loaded;
  archive::load_from_string<typename TypeParam::in>(archive::save_to_string<typename TypeParam::out>(nested(199)),
                                                    loaded);
  const ParameterMap* level = &loaded;
  for (int i = 0; i < 199; ++i) level = &boost::any_cast<const ParameterMap&>(level->at("inner"));
  EXPECT_EQ(boost::any_cast<int>(level->at("leaf")), 1);

  // Saving has no such limit, so the file that is too deep can be made with the ordinary writer.
  const std::string deeper = archive::save_to_string<typename TypeParam::out>(nested(200));
  try {
    archive::load_from_string<typename TypeParam::in>(deeper, loaded);
    FAIL() << "loaded values 201 levels deep";
  } catch (const archive::corrupt_file_error& e) {
    EXPECT_STREQ(e.what(),
                 "Corrupt file: values nested more than 200 levels deep (parameter maps within parameter maps)");
  }
}

TEST(ValueRegistryLayout, BinaryWidthsAndClassInformation) {
  const std::size_t header = 22 + 4 + 2 + 8;
  const std::size_t any_info = 1 + 4;  // tracking flag, class version
  const auto size_of = [&](const boost::any& v) { return save_value<archive::binary_oarchive>(v).size(); };
  // A key takes a 4-byte length and its characters, then come the vector type's own flag and
  // version, then two 4-byte ints: 36 + 5 + 9 + 5 + 8 = 63 bytes.
  EXPECT_EQ(size_of(vec2<int>(1, 2)), header + any_info + 4 + 5 + (1 + 4) + 8);
  EXPECT_EQ(size_of(vec4<double>()), header + any_info + 4 + 5 + (1 + 4) + 32);
  // A long is stored in 4 bytes whatever its width in memory, and plain numbers carry no class
  // information: 36 + 5 + 8 + 4 = 53 bytes.
  EXPECT_EQ(size_of(7L), header + any_info + 4 + 4 + 4);
  EXPECT_EQ(size_of(7u), header + any_info + 4 + 6 + 4);

  // Vectors carry class information before their first value only; parameter
  // maps are tracked, so each carries its object id.
  std::vector<boost::any> values = {vec3<float>(1, 2, 3), vec3<float>(4, 5, 6)};
  // After the key come the vector's flag and version, the count 2 and the item version 0. The
  // first element then has "0 0" after its key and the second goes straight to its numbers. Ten
  // significant digits are enough to restore any float exactly.
  EXPECT_EQ(save_value<archive::text_oarchive>(boost::any(values)),
            text_header() + " 0 0 10 any_vector 0 0 2 0 5 vec3f 0 0 1.000000000e+00 2.000000000e+00 "
                            "3.000000000e+00 5 vec3f 4.000000000e+00 5.000000000e+00 6.000000000e+00\n");
  // The flag is 1 here because the map is tracked. The object id 0 starts a new line, followed by
  // the count 0 and the item version 0.
  EXPECT_EQ(save_value<archive::text_oarchive>(boost::any(ParameterMap())),
            text_header() + " 0 0 13 parameter_map 1 0\n0 0 0\n");
}

}  // namespace
