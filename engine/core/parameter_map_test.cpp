// Guards the typed access to parameter maps: the numeric and text conversion
// rules, the promise that a failed read never throws and never touches the
// caller's variable, the list view over both list forms, and the walkers.
#include "engine/core/parameter_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/any_to_int.h"
#include "engine/core/math/vec.h"

namespace {

using ci::ParameterMap;
using ci::ParameterVectorRef;

// Builds a one-entry map. A plain argument becomes a boost::any of its own type, so with("k", 1)
// holds an int and with("k", 3.5f) a float; an argument that already is a boost::any is passed on,
// not wrapped again.
ParameterMap with(const char* key, boost::any value) {
  ParameterMap m;
  m[key] = std::move(value);
  return m;
}

// The twelve arithmetic kinds each read through every numeric reader.
TEST(ParameterMapNumeric, EveryArithmeticKindReads) {
  // Each expected value is exact in a double, which lets the checks below compare with EXPECT_EQ
  // instead of a tolerance.
  const std::vector<std::pair<boost::any, double>> cases = {
      {boost::any(2.5f), 2.5},
      {boost::any(-7.25), -7.25},
      {boost::any(-3), -3.0},
      {boost::any(1ul << 40), 1099511627776.0},
      {boost::any(4294967295u), 4294967295.0},  // unsigned, not -1
      {boost::any(-5l), -5.0},
      {boost::any(short(-12)), -12.0},
      {boost::any((unsigned short)65535), 65535.0},
      {boost::any('A'), 65.0},
      {boost::any((unsigned char)200), 200.0},
      {boost::any(1.5L), 1.5},
      {boost::any(true), 1.0},
      {boost::any(false), 0.0},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.type().name());
    const ParameterMap m = with("k", value);
    // No case expects -1, so a numeric reader that reports success without writing its result is
    // caught.
    double d = -1;
    float f = -1;
    bool b = false;
    EXPECT_TRUE(ci::get_parameter("k", m, d));
    EXPECT_EQ(d, expected);
    EXPECT_TRUE(ci::get_parameter_float("k", m, f));
    // A float cannot hold 4294967295. The expected value is rounded the same way as the one read,
    // so both sides become 4294967296.
    EXPECT_EQ(f, static_cast<float>(expected));
    EXPECT_TRUE(ci::get_parameter_bool("k", m, b));
    // Any nonzero number reads as true, negative ones included: -7.25 gives true, and only the
    // last case gives false.
    EXPECT_EQ(b, expected != 0.0);
    double via_any = -1;
    EXPECT_TRUE(ci::any_to_number(value, via_any));
    EXPECT_EQ(via_any, expected);
  }
}

TEST(ParameterMapNumeric, IntReaderTruncatesTowardZero) {
  // -2.999 gives -2, where rounding down would give -3. Floating values are judged after
  // truncation, so 2147483647.9 still fits. Integers are not range-checked: 4294967295u wraps to
  // -1. The lowest int is spelled -2147483647 - 1 because 2147483648 alone does not fit an int.
  const std::vector<std::pair<boost::any, int>> cases = {
      {boost::any(2.5f), 2},           {boost::any(-2.5f), -2},   {boost::any(-2.999), -2},
      {boost::any(4294967295u), -1},   {boost::any(true), 1},     {boost::any(-2147483648.0), -2147483647 - 1},
      {boost::any(2147483647.9), 2147483647},
  };
  for (const auto& [value, expected] : cases) {
    int out = 99;
    EXPECT_TRUE(ci::get_parameter_int("k", with("k", value), out)) << value.type().name();
    EXPECT_EQ(out, expected) << value.type().name();
  }
}

// any_to_int is the same rule on a bare value.
TEST(ParameterMapNumeric, AnyToIntOnABareValue) {
  int out = 99;
  EXPECT_TRUE(ci::any_to_int(boost::any(-2.7f), out));
  EXPECT_EQ(out, -2);
  out = 99;
  // A digit held as text is not parsed, and an empty value has no number. The variable was reset
  // to 99 above, so one check after both refusals shows that neither wrote to it.
  EXPECT_FALSE(ci::any_to_int(boost::any(std::string("3")), out));
  EXPECT_FALSE(ci::any_to_int(boost::any(), out));
  EXPECT_EQ(out, 99);
}

// A floating value outside int's range (or NaN) has no int: refused rather
// than converted with undefined behaviour.
TEST(ParameterMapNumeric, IntReaderRefusesFloatingValuesOutsideIntRange) {
  // The values lie just beyond each end of the range as well as far outside it. 2147483648.0f
  // matters for floats: the largest int, 2147483647, rounds up to exactly this value when
  // converted to float, so a "not greater than" test against it would let the value through.
  for (const boost::any& v : {boost::any(1e20), boost::any(-2147483649.0), boost::any(2147483648.0f),
                              boost::any(std::numeric_limits<double>::quiet_NaN()), boost::any(1e30L)}) {
    int out = 99;
    EXPECT_FALSE(ci::get_parameter<int>("k", with("k", v), out)) << v.type().name();
    EXPECT_EQ(out, 99);
  }
}

TEST(ParameterMapNumeric, NonNumericValuesFailAndLeaveOutUntouched) {
  // Text is refused even when it spells a number, and so are containers and vectors. The last
  // value shows that kinds are told apart by exact type: long long stays a type of its own even
  // where it is as wide as long.
  const std::vector<boost::any> values = {
      boost::any(std::string("1")), boost::any(std::wstring(L"1")), boost::any(),
      boost::any(ci::math::vec2<double>(1, 2)), boost::any(ParameterMap{}), boost::any(1ll),  // long long is not a kind
  };
  for (const boost::any& v : values) {
    const ParameterMap m = with("k", v);
    double d = 42.0;
    int i = 42;
    // Starts as true because a reader that wrote a default on failure would leave false here.
    bool b = true;
    // An escaping exception, such as a bad cast, is reported as a failure of this value, and the
    // loop goes on to the next one.
    EXPECT_NO_THROW({
      EXPECT_FALSE(ci::get_parameter("k", m, d));
      EXPECT_FALSE(ci::get_parameter("k", m, i));
      EXPECT_FALSE(ci::get_parameter("k", m, b));
    });
    EXPECT_EQ(d, 42.0);
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(b);
  }
  double d = 42.0;
  EXPECT_FALSE(ci::get_parameter("absent", ParameterMap{}, d));
  // The cast gives the null pointer the type of a C string key. A null key reads like an absent
  // one: the result is false and nothing is written.
  EXPECT_FALSE(ci::get_parameter(static_cast<const char*>(nullptr), ParameterMap{}, d));
  EXPECT_EQ(d, 42.0);
}

TEST(ParameterMapNumeric, ParameterValueIsZeroWhenAbsentOrNotNumeric) {
  // This reader returns the value itself and has no success flag, so a caller cannot tell a stored
  // zero from a missing entry. Where that matters, get_parameter is the one to use.
  EXPECT_EQ(ci::parameter_value<double>("k", ParameterMap{}), 0.0);
  EXPECT_EQ(ci::parameter_value<double>("k", with("k", std::string("3.5"))), 0.0);
  EXPECT_EQ(ci::parameter_value<double>("k", with("k", 3.5f)), 3.5);
  EXPECT_EQ(ci::parameter_value<std::string>(std::string("k"), ParameterMap{}), "");
}

// Text travels through UTF-8: the narrow reader sees UTF-8 bytes of wide
// text and the wide reader sees the characters of UTF-8 text.
TEST(ParameterMapText, WideAndNarrowConvertThroughUtf8) {
  // The text mixes encoded lengths: the space and m take one byte, the accented e, the lambda and
  // the middle dot two each, and U+1F525, which lies beyond 16 bits, takes four. Its seven
  // characters therefore become 13 bytes.
  const std::wstring wide = L"\u00e8 \u03bb\u00b7m \U0001F525";
  const std::string utf8 = "\xC3\xA8 \xCE\xBB\xC2\xB7m \xF0\x9F\x94\xA5";

  std::string narrow;
  EXPECT_TRUE(ci::get_parameter("k", with("k", wide), narrow));
  EXPECT_EQ(narrow, utf8);

  std::wstring back;
  EXPECT_TRUE(ci::get_parameter_wstring("k", with("k", utf8), back));
  EXPECT_EQ(back, wide);

  EXPECT_EQ(ci::parameter_value<std::string>("k", with("k", std::string("plain"))), "plain");

  // Numbers are not formatted into text and a list is not taken for its single element, so each of
  // these must leave both strings alone.
  for (const boost::any& v : {boost::any(1.0), boost::any(), boost::any(std::vector<std::wstring>{L"x"})}) {
    std::string n = "keep";
    std::wstring w = L"keep";
    EXPECT_FALSE(ci::get_parameter("k", with("k", v), n));
    EXPECT_FALSE(ci::get_parameter_wstring("k", with("k", v), w));
    EXPECT_EQ(n, "keep");
    EXPECT_EQ(w, L"keep");
  }
}

TEST(ParameterMapText, ParameterWstringGivesTextOrEmpty) {
  const ci::ParameterMap m{{"wide", std::wstring(L"W\u00e8")},
                           {"narrow", std::string("N\xC3\xA8")},
                           {"number", 3.0}};
  // Wide and narrow entries both come back as wide text. A number and a missing key both give the
  // empty string, so the result does not say which of the two it was.
  EXPECT_EQ(ci::parameter_wstring("wide", m), L"W\u00e8");
  EXPECT_EQ(ci::parameter_wstring("narrow", m), L"N\u00e8");
  EXPECT_EQ(ci::parameter_wstring("number", m), L"");
  EXPECT_EQ(ci::parameter_wstring("missing", m), L"");
}

TEST(ParameterMapExact, OtherTypesNeedTheExactType) {
  using ci::math::vec3;
  // The leniency between numeric kinds ends at single numbers: a vec3<double> is not converted to
  // vec3<float>, although each component would fit.
  vec3<float> out(9, 9, 9);
  EXPECT_FALSE(ci::get_parameter("k", with("k", vec3<double>(1, 2, 3)), out));
  EXPECT_EQ(out, vec3<float>(9, 9, 9));
  EXPECT_TRUE(ci::get_parameter("k", with("k", vec3<float>(1, 2, 3)), out));
  EXPECT_EQ(out, vec3<float>(1, 2, 3));

  // A map is replaced entirely, not merged.
  ParameterMap nested = with("a", 1);
  ParameterMap target = with("b", 2);
  EXPECT_TRUE(ci::get_parameter(std::string("n"), with("n", nested), target));
  // One entry, and that entry is "a": the "b" that the target held before is gone.
  EXPECT_EQ(target.size(), 1u);
  EXPECT_EQ(target.count("a"), 1u);
  EXPECT_TRUE(ci::any_to_parameter_map(boost::any(nested), target));

  // A map replaced by one of its own nested maps.
  ParameterMap self = with("inner", with("deep", 1));
  // The source lives inside the destination here. Assigning directly could free the "inner" entry
  // while it is still being read, so the nested map has to be taken out first. Afterwards self is
  // just {deep: 1}.
  EXPECT_TRUE(ci::get_parameter("inner", self, self));
  EXPECT_EQ(ci::parameter_value<int>("deep", self), 1);
  EXPECT_EQ(self.size(), 1u);
  EXPECT_FALSE(ci::any_to_parameter_map(boost::any(std::vector<ParameterMap>{}), target));

  // The two list forms are distinct types.
  std::vector<ParameterMap> maps;
  // The list is empty, so no element could fail to convert; the refusal comes from the list type
  // alone.
  EXPECT_FALSE(ci::get_parameter("k", with("k", std::vector<boost::any>{}), maps));
}

// The named readers the drawing code uses: switches from any number, colours
// only from exactly vec4<float>, nested maps found in place.
TEST(ParameterMapNamed, SwitchesColoursFloatsAndNestedMaps) {
  using ci::math::vec4;
  // The numeric flag tells whether any_to_float accepts the value. The other two columns are what
  // parameter_bool and parameter_float return, which is false and 0.0 for the rows that are not
  // numeric.
  const struct {
    const char* what;
    boost::any value;
    bool numeric;
    bool as_bool;
    double as_float;
  } cases[] = {
      {"double 0.5", 0.5, true, true, 0.5},
      {"int 0", 0, true, false, 0.0},
      {"bool", true, true, true, 1.0},
      {"unsigned char 3", static_cast<unsigned char>(3), true, true, 3.0},
      {"double 0.1 through float", 0.1, true, true, static_cast<double>(0.1f)},
      {"text", std::string("1"), false, false, 0.0},
      {"wide text", std::wstring(L"true"), false, false, 0.0},
      {"colour", vec4<float>(1, 1, 1, 1), false, false, 0.0},
  };
  for (const auto& c : cases) {
    const ParameterMap m = with("k", c.value);
    EXPECT_EQ(ci::parameter_bool("k", m), c.as_bool) << c.what;
    // The 0.1 row shows the passage through float: the result is 0.1f widened to double, about
    // 0.1000000015, and not the double 0.1.
    EXPECT_EQ(ci::parameter_float("k", m), c.as_float) << c.what;
    float f = -7.0f;
    EXPECT_EQ(ci::any_to_float(c.value, f), c.numeric) << c.what;
    // On a refusal the variable must still hold -7, a value that no row expects.
    EXPECT_EQ(f, c.numeric ? static_cast<float>(c.as_float) : -7.0f) << c.what;
  }
  EXPECT_FALSE(ci::parameter_bool("absent", ParameterMap{}));
  EXPECT_EQ(ci::parameter_float("absent", ParameterMap{}), 0.0);

  vec4<float> colour(9, 9, 9, 9);
  EXPECT_FALSE(ci::get_parameter_vec4f("k", with("k", vec4<double>(0.1, 0.2, 0.3, 1)), colour));
  EXPECT_EQ(colour, vec4<float>(9, 9, 9, 9)) << "untouched";
  EXPECT_TRUE(ci::get_parameter_vec4f("k", with("k", vec4<float>(0.7f, 0.7f, 0.7f, 1)), colour));
  EXPECT_EQ(colour, vec4<float>(0.7f, 0.7f, 0.7f, 1));

  ParameterMap m = with("group", with("grid_size", 0.001f));
  m["other"] = 3;
  ParameterMap* group = ci::find_parameter_map("group", m);
  // An ASSERT, because the next statement dereferences the pointer.
  ASSERT_NE(group, nullptr);
  ci::set_parameter("grid_size", *group, 0.5f);
  // std::as_const makes this a lookup in a const map. It reads back 0.5, so the write above went
  // into the map nested in m and not into a copy; 0.5 is exact in float, so the comparison is too.
  EXPECT_EQ(ci::parameter_float("grid_size", *ci::find_parameter_map("group", std::as_const(m))), 0.5) << "in place";
  // An entry of another type, an absent key and a null key all answer with a null pointer, so
  // callers need a single check.
  EXPECT_EQ(ci::find_parameter_map("other", m), nullptr);
  EXPECT_EQ(ci::find_parameter_map("absent", m), nullptr);
  EXPECT_EQ(ci::find_parameter_map(static_cast<const char*>(nullptr), m), nullptr);
}

TEST(ParameterMapWrite, SetReplacesWhateverTheEntryHeld) {
  ParameterMap m = with("k", 2.0);
  // The template argument fixes the stored type: the literal is kept as a std::wstring. The entry
  // held a double, so the number read that follows must fail, while the narrow reader converts the
  // new text.
  ci::set_parameter<std::wstring>("k", m, L"w");
  double d = 5;
  EXPECT_FALSE(ci::get_parameter("k", m, d));
  EXPECT_EQ(d, 5);
  EXPECT_EQ(ci::parameter_value<std::string>("k", m), "w");

  ci::set_parameter<std::string>("k", m, "narrow");
  EXPECT_EQ(m["k"].type(), typeid(std::string));
  ci::set_parameter<bool>("flag", m, true);
  EXPECT_EQ(m["flag"].type(), typeid(bool));

  // Storing a map into one of its own entries copies it before replacing.
  ParameterMap outer = with("inner", with("x", 1));
  // The argument refers to the map inside the very entry being replaced. Were the old value
  // destroyed first, the reference would dangle; finding "x" afterwards shows that the content
  // survived.
  ci::set_parameter<ParameterMap>("inner", outer, boost::any_cast<ParameterMap&>(outer["inner"]));
  EXPECT_TRUE(ci::has_parameter_path(outer, {"inner", "x"}));

  // Presence is about the key: an entry whose value is empty still counts.
  EXPECT_TRUE(ci::has_parameter("e", with("e", boost::any())));
  EXPECT_FALSE(ci::has_parameter("e", ParameterMap{}));
}

TEST(ParameterMapWrite, PointerGivesInPlaceAccessToTheExactType) {
  ParameterMap m = with("v", std::vector<ParameterMap>(2));
  std::vector<ParameterMap>* p = nullptr;
  ASSERT_TRUE(ci::get_parameter_ptr("v", m, p));
  // The list started with two maps, so the size of three read through m below proves that the
  // pointer leads to the stored list.
  p->push_back(ParameterMap{});
  EXPECT_EQ(boost::any_cast<std::vector<ParameterMap>&>(m["v"]).size(), 3u);

  ParameterMap* not_a_map = nullptr;
  EXPECT_FALSE(ci::get_parameter_ptr("v", m, not_a_map));
  EXPECT_EQ(not_a_map, nullptr);
  // A list of maps is not a list of boost::any, so the finder for the latter gives null until such
  // a list is stored.
  EXPECT_EQ(ci::find_any_vector("v", m), nullptr);
  ci::set_parameter<std::vector<boost::any>>("a", m, {});
  EXPECT_NE(ci::find_any_vector("a", m), nullptr);
}

// The view must treat both list forms alike and never let anyone write into
// the shared empty map.
TEST(ParameterVectorRef, ViewsBothFormsAndGuardsTheSharedEmptyMap) {
  // Checked at compile time: all users share this one map, and a non-const reference would let an
  // entry written by one of them show up for the others.
  static_assert(std::is_const_v<std::remove_reference_t<decltype(ci::empty_parameter_map())>>);

  // The middle element is not a map. It still counts in Size, which keeps the view's indices equal
  // to the list's.
  std::vector<boost::any> anys = {boost::any(with("x", 1)), boost::any(7), boost::any(with("y", 2))};
  ParameterVectorRef any_view(&anys);
  ASSERT_EQ(any_view.Size(), 3u);
  EXPECT_EQ(any_view.At(0).count("x"), 1u);
  EXPECT_TRUE(any_view.At(1).empty());
  // Comparing addresses shows that the shared empty map itself stands in for the non-map element.
  // MutableAt returns null for the same index, as a pointer to that map would make it writable.
  EXPECT_EQ(&any_view.At(1), &ci::empty_parameter_map());
  EXPECT_EQ(any_view.MutableAt(1), nullptr);
  ASSERT_NE(any_view.MutableAt(2), nullptr);
  (*any_view.MutableAt(2))["z"] = 3;
  // Element 2 began with "y" alone. Together with "z" that makes two entries, so the write reached
  // the list itself.
  EXPECT_EQ(boost::any_cast<ParameterMap&>(anys[2]).size(), 2u);
  // In a view of a list, an index past the end throws; a view without a list answers At(0) with
  // the empty map instead, as checked further down.
  EXPECT_THROW(any_view.At(3), std::out_of_range);

  std::vector<ParameterMap> maps = {with("a", 1), with("b", 2)};
  ParameterVectorRef map_view(&maps);
  EXPECT_EQ(map_view.Size(), 2u);
  EXPECT_EQ(&map_view.At(1), &maps[1]);
  // Erasing works on the viewed list: {b: 2} moves down to index 0, and references to elements
  // taken before no longer hold.
  EXPECT_TRUE(map_view.Erase(0));
  EXPECT_EQ(maps.size(), 1u);

  ParameterVectorRef empty;
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(&empty.At(0), &ci::empty_parameter_map());
  EXPECT_EQ(empty.MutableAt(0), nullptr);
  EXPECT_FALSE(empty.Erase(0));

  // A view of const data is read-only.
  const std::vector<ParameterMap>& const_maps = maps;
  // The const pointer alone decides: maps itself can be changed, yet this view hands out no
  // pointer for writing and refuses to erase.
  ParameterVectorRef read_only(&const_maps);
  EXPECT_EQ(read_only.Size(), 1u);
  EXPECT_EQ(read_only.MutableAt(0), nullptr);
  EXPECT_FALSE(read_only.Erase(0));
}

TEST(ParameterVectorRef, BuildsFromValuesAndKeys) {
  ParameterMap m;
  ci::set_parameter<std::vector<ParameterMap>>("maps", m, {with("a", 1)});
  ci::set_parameter<std::vector<boost::any>>("anys", m, {boost::any(with("a", 1)), boost::any(2)});
  m["other"] = 1.0;

  EXPECT_EQ(ParameterVectorRef("maps", m).Size(), 1u);
  EXPECT_NE(ParameterVectorRef("maps", m).MapVector(), nullptr);
  EXPECT_EQ(ParameterVectorRef("anys", m).Size(), 2u);
  EXPECT_NE(ParameterVectorRef("anys", m).AnyVector(), nullptr);
  // An entry that is no list and a missing entry both give a view of size 0, so a loop over Size
  // needs no check beforehand.
  EXPECT_EQ(ParameterVectorRef("other", m).Size(), 0u);
  EXPECT_EQ(ParameterVectorRef("absent", m).Size(), 0u);
  // Write access follows the constness of the map passed in, not that of the stored list.
  EXPECT_TRUE(ParameterVectorRef("maps", m).IsWritable());
  const ParameterMap& cm = m;
  EXPECT_FALSE(ParameterVectorRef("maps", cm).IsWritable());

  EXPECT_EQ(ParameterVectorRef(m["anys"]).Size(), 2u);
  EXPECT_EQ(ParameterVectorRef(m["other"]).Size(), 0u);
}

TEST(ParameterMapWalk, PathsEnterOnlyNestedMaps) {
  ParameterMap m;
  // The value of "x" is empty, which shows that the last step of a path asks only whether the key
  // is there.
  m["n"] = with("x", boost::any());
  ci::set_parameter<std::vector<boost::any>>("list", m, {boost::any(with("x", 1))});
  // A path without keys names no entry, so it is not found even though the map exists.
  EXPECT_FALSE(ci::has_parameter_path(m, {}));
  EXPECT_TRUE(ci::has_parameter_path(m, {"n"}));
  EXPECT_TRUE(ci::has_parameter_path(m, {"n", "x"}));
  EXPECT_FALSE(ci::has_parameter_path(m, {"n", "y"}));
  // The list does hold a map with "x", but a path does not step into lists. The next check fails
  // because "x" holds no map to enter.
  EXPECT_FALSE(ci::has_parameter_path(m, {"list", "x"}));
  EXPECT_FALSE(ci::has_parameter_path(m, {"n", "x", "z"}));

  // The stale entry must disappear, since the output is replaced and not appended to. The 3 is
  // skipped, and the two maps keep their order.
  std::vector<ParameterMap> out = {with("stale", 1)};
  ci::extract_parameter_maps({boost::any(with("a", 1)), boost::any(3), boost::any(with("b", 2))}, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].count("a"), 1u);
  EXPECT_EQ(out[1].count("b"), 1u);
}

TEST(ParameterMapWalk, VisitsDepthFirstPreOrderWithParents) {
  ParameterMap m;
  m["nested"] = ParameterMap{{"p", 1}, {"q", 2}};
  std::vector<std::pair<bool, std::string>> seen;  // (parent empty, value type)
  // The first argument serves as the parent of the top-level entries, so an empty value marks
  // them. Values arrive by non-const reference and can be changed during the walk.
  ci::visit_parameter_values(boost::any(), m, [&](const boost::any& parent, boost::any& value) {
    seen.emplace_back(parent.empty(), value.type().name());
    // Multiplying in place turns the 2 under "q" into 20, which the check on the stored map reads
    // back below.
    if (value.type() == typeid(int)) value = boost::any_cast<int>(value) * 10;
  });
  // Three visits: the nested map, then "p" and "q" inside it. The outer map is not visited itself.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].first);
  EXPECT_EQ(seen[0].second, typeid(ParameterMap).name());
  EXPECT_FALSE(seen[1].first);
  EXPECT_FALSE(seen[2].first);
  EXPECT_EQ(ci::parameter_value<int>("q", boost::any_cast<ParameterMap&>(m["nested"])), 20);

  ParameterMap empty;
  // With no entries the visitor is not called, so an empty one does no harm. As soon as there is
  // an entry, calling the empty boost::function throws, as the next check expects.
  EXPECT_NO_THROW(ci::visit_parameter_values(boost::any(), empty, ci::ParameterValueVisitor()));
  EXPECT_THROW(ci::visit_parameter_values(boost::any(), m, ci::ParameterValueVisitor()), boost::bad_function_call);
}

}  // namespace
