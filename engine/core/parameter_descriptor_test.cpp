// Guards the descriptor rules that decide whether a validator is invalidated
// (value and map equality per kind), how maps are filled with defaults
// (variants sharing one bind), and the list operations the panels rely on.
#include "engine/core/parameter_descriptor.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/forward_decls.h"
#include "engine/core/math/vec.h"

namespace {

using ci::ParameterMap;
using ci::ParameterVectorRef;
using ci::math::vec2;
using ci::math::vec3;
using ci::math::vec4;

// NaN is unequal to itself under ==, so a pair of NaN values that must come out equal proves that
// the scalar kinds do not rely on plain ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a descriptor from its two required entries plus optional extra ones. Bind and type are
// stored as std::string, the narrow text form in which the find and comparison functions read
// them.
ParameterMap D(const std::string& bind, const std::string& type,
               std::initializer_list<std::pair<const std::string, boost::any>> extra = {}) {
  // The extra entries go in first, so the two assignments below win if extra also holds "bind" or
  // "type".
  ParameterMap d(extra);
  d["bind"] = bind;
  d["type"] = type;
  return d;
}

// For tests that hand the two values directly to the comparison. No map lookup takes place there,
// so the bind "v" is arbitrary.
ParameterMap kind(const std::string& type) { return D("v", type); }

// Shared pointers to classes that are only declared here: the aliasing
// constructor needs no complete type, and identity is all that is compared.
template <class T>
boost::shared_ptr<T> handle(const boost::shared_ptr<int>& owner) {
  // The result shares ownership with owner and stores its address under another type. It must
  // never be dereferenced, because an int lives there. Two handles of one type made from the same
  // owner hold equal pointers, and handles from different live owners hold different ones.
  return boost::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

// ---- value equality per kind ---------------------------------------------------------

struct EqualCase {
  // Printed when the row fails, since the values themselves are opaque inside boost::any.
  const char* what;
  std::string type;
  // The stored C++ type matters as much as the value: 0.5 and 0.5f make different cases, and so do
  // std::string and std::wstring.
  boost::any a, b;
  bool equal;
};

// One table covers the kinds whose result follows from the two values alone. Kinds that also
// depend on identity, seeds or nested lists have their own tests below.
TEST(DescriptorValuesEqual, FollowsTheRuleOfEachKind) {
  const std::string utf8 = "Leg\xC3\xA8";  // the same characters as L"Legè"
  const std::wstring wide = L"Leg\u00e8";
  // Rows come in contrasting pairs. "string" compares across text widths while "file" does not. A
  // NaN equals a NaN as a scalar but not as a vec2 component. Two equal floats are still unequal
  // under "double", because the stored type has to be the one that the kind expects. "separator"
  // accepts two empty values but not an empty one against an int.
  const std::vector<EqualCase> cases = {
      {"narrow vs wide text", "string", utf8, wide, true},
      {"wide vs narrow text", "string", wide, utf8, true},
      {"different text", "string", std::string("a"), std::wstring(L"b"), false},
      {"text vs number", "string", std::string("1"), 1, false},
      {"file needs one width", "file", utf8, wide, false},
      {"file same width", "file", wide, wide, true},
      {"double NaN", "double", kNaN, kNaN, true},
      {"double equal", "double", 0.5, 0.5, true},
      {"double vs float", "double", 0.5, 0.5f, false},
      {"float NaN", "float", std::nanf(""), std::nanf(""), true},
      {"float under double", "double", 1.0f, 1.0f, false},
      {"int", "int", 3, 3, true},
      {"int differs", "int", 3, 4, false},
      {"bool", "bool", true, false, false},
      {"choice", "choice", std::string("x"), std::string("x"), true},
      {"vec2 NaN component", "vec2", vec2<float>(NAN, 1), vec2<float>(NAN, 1), false},
      {"point2", "point2", vec2<float>(1, 2), vec2<float>(1, 2), true},
      {"vec2 of double", "vec2", vec2<double>(1, 2), vec2<double>(1, 2), false},
      {"vec3", "vec3", vec3<float>(1, 2, 3), vec3<float>(1, 2, 3), true},
      {"color fourth component", "color", vec4<float>(1, 1, 1, 0), vec4<float>(1, 1, 1, 1), false},
      {"color", "color", vec4<float>(1, 0, 0, 1), vec4<float>(1, 0, 0, 1), true},
      {"string list", "string_list", std::vector<std::wstring>{L"a", L"b"}, std::vector<std::wstring>{L"a", L"b"}, true},
      {"string list order", "string_list", std::vector<std::wstring>{L"a", L"b"}, std::vector<std::wstring>{L"b", L"a"}, false},
      {"separator both empty", "separator", boost::any(), boost::any(), true},
      {"separator types differ", "separator", boost::any(), 1, false},
      {"gained color", "gained_color", 1, 1, false},
      {"blackbody", "blackbody", 1, 1, false},
      {"unknown kind", "no_such_kind", 1, 1, false},
      {"no kind", "", 1, 1, false},
  };
  // EXPECT_EQ does not stop the test, so one run reports each failing row.
  for (const EqualCase& c : cases) {
    EXPECT_EQ(ci::descriptor_values_equal(c.a, c.b, kind(c.type)), c.equal) << c.what;
  }
  // Passing one object as both arguments rules out an identity shortcut: "gained_color" stays
  // unequal even to itself, whereas "plot" in the next test accepts the same object.
  const boost::any same(1);
  EXPECT_FALSE(ci::descriptor_values_equal(same, same, kind("gained_color")));
}

// Two routes make plots equal: both arguments are the same boost::any object, or their maps carry
// equal "__seed__" entries. Without a seed, equal contents are not enough.
TEST(DescriptorValuesEqual, PlotComparesSeedsOrIdentity) {
  const boost::any unseeded(ParameterMap{{"x", 1}});
  // Copying a boost::any clones the value it holds, so copy has the same contents as unseeded but
  // is a different object. That separates the identity rule from a comparison of contents.
  const boost::any copy = unseeded;
  EXPECT_FALSE(ci::descriptor_values_equal(unseeded, copy, kind("plot")));
  EXPECT_TRUE(ci::descriptor_values_equal(unseeded, unseeded, kind("plot")));

  // With a seed present, a copy is enough for equality: 7 against 7 is equal, while the int 7
  // against the double 8.0 is not.
  const boost::any seeded(ParameterMap{{"__seed__", 7}});
  const boost::any seeded_copy = seeded;
  const boost::any seeded_other(ParameterMap{{"__seed__", 8.0}});
  EXPECT_TRUE(ci::descriptor_values_equal(seeded, seeded_copy, kind("plot")));
  EXPECT_FALSE(ci::descriptor_values_equal(seeded, seeded_other, kind("plot")));
  // Neither value is a map and the two are separate temporaries, so neither the seed nor the
  // identity route applies.
  EXPECT_FALSE(ci::descriptor_values_equal(boost::any(1), boost::any(1), kind("plot")));
}

TEST(DescriptorValuesEqual, ResultDialogsCompareByIdentity) {
  using namespace ci::heat_conduction_2d;
  // Both owners stay alive for the whole test, so their addresses are sure to differ. With a
  // single owner the "other" cases could not fail on identity.
  const auto owner = boost::make_shared<int>(0);
  const auto other = boost::make_shared<int>(0);
  const boost::any sample = handle<SectionElementResultsInputSample>(owner);
  const boost::any sample_again = handle<SectionElementResultsInputSample>(owner);
  const boost::any sample_other = handle<SectionElementResultsInputSample>(other);
  // Same address as sample but another pointer type, so the pair below is unequal because of the
  // held type and not because of the address.
  const boost::any glaser = handle<SectionElementResultsInputGlaser13788>(owner);
  // Null pointers count as no result at all: even the same null value given twice compares
  // unequal, so a cache keyed on this comparison would not treat it as unchanged.
  const boost::any null_base = boost::shared_ptr<SectionElementResultsInput>();
  const auto& dlg = kind("section_line_result_dlg");
  EXPECT_TRUE(ci::descriptor_values_equal(sample, sample_again, dlg));
  EXPECT_FALSE(ci::descriptor_values_equal(sample, sample_other, dlg));
  EXPECT_FALSE(ci::descriptor_values_equal(sample, glaser, dlg));
  EXPECT_FALSE(ci::descriptor_values_equal(null_base, null_base, dlg));
  EXPECT_FALSE(ci::descriptor_values_equal(boost::any(1), boost::any(1), dlg));

  // The dynamic lag dialog follows the same identity rule with its own pointer type. Each handle
  // here is a fresh shared_ptr, so equality comes from the stored address and not from the
  // boost::any object.
  const auto& lag = kind("hc2d_dynamic_lag_result_dlg");
  EXPECT_TRUE(ci::descriptor_values_equal(boost::any(handle<DynamicLagResults>(owner)),
                                          boost::any(handle<DynamicLagResults>(owner)), lag));
  EXPECT_FALSE(ci::descriptor_values_equal(boost::any(handle<DynamicLagResults>(owner)),
                                           boost::any(handle<DynamicLagResults>(other)), lag));
}

TEST(DescriptorValuesEqual, NestedKindsCompareThroughTheirLists) {
  // "parameter_map": only the nested list's entries count.
  const ParameterMap nested_desc =
      D("m", "parameter_map", {{"parameter_map", std::vector<ParameterMap>{D("t", "double")}}});
  // The list describes "t" alone. m1 and m2 differ in "ignored" (1 against 2) and still match,
  // while m3 differs in "t" (1.0 against 2.0) and does not.
  const boost::any m1(ParameterMap{{"t", 1.0}, {"ignored", 1}});
  const boost::any m2(ParameterMap{{"t", 1.0}, {"ignored", 2}});
  const boost::any m3(ParameterMap{{"t", 2.0}});
  EXPECT_TRUE(ci::descriptor_values_equal(m1, m2, nested_desc));
  EXPECT_FALSE(ci::descriptor_values_equal(m1, m3, nested_desc));
  // Two empty values are not two equal maps here, unlike the "separator" kind, where a pair of
  // empty values is equal.
  EXPECT_FALSE(ci::descriptor_values_equal(boost::any(), boost::any(), nested_desc));

  // "grid": rows in either list form, columns from "grid_cols".
  const ParameterMap grid =
      D("g", "grid", {{"grid_cols", std::vector<boost::any>{boost::any(D("c", "int"))}}});
  // The second row carries an extra "other" entry that no column describes, so rows_a still equals
  // rows_b.
  const boost::any rows_a(std::vector<ParameterMap>{{{"c", 1}}, {{"c", 2}, {"other", 5}}});
  const boost::any rows_b(std::vector<ParameterMap>{{{"c", 1}}, {{"c", 2}}});
  const boost::any rows_c(std::vector<ParameterMap>{{{"c", 1}}, {{"c", 3}}});
  // The one row it has equals the first row of rows_a, so the mismatch comes from the row count, 1
  // against 2.
  const boost::any rows_short(std::vector<ParameterMap>{{{"c", 1}}});
  EXPECT_TRUE(ci::descriptor_values_equal(rows_a, rows_b, grid));
  EXPECT_FALSE(ci::descriptor_values_equal(rows_a, rows_c, grid));
  EXPECT_FALSE(ci::descriptor_values_equal(rows_a, rows_short, grid));
  // Two grids without rows are equal, and the std::vector<boost::any> form is accepted. A value
  // that is no list, as in the next check, is unequal even to its like.
  EXPECT_TRUE(ci::descriptor_values_equal(boost::any(std::vector<boost::any>{}),
                                          boost::any(std::vector<boost::any>{}), grid));
  EXPECT_FALSE(ci::descriptor_values_equal(boost::any(1), boost::any(1), grid));

  // "parameter_vector": named elements, values under the element descriptor.
  const ParameterMap vec = D("p", "parameter_vector", {{"parameter_map", kind("double")}});
  // The name is taken as boost::any so that each caller decides whether it is stored as narrow or
  // wide text.
  auto element = [](boost::any name, double value) { return ParameterMap{{"name", name}, {"value", value}}; };
  // NaN as the value shows that elements go through the "double" rule of the element descriptor. A
  // plain == would make v1 and v2 unequal.
  const boost::any v1(std::vector<ParameterMap>{element(std::wstring(L"a"), kNaN)});
  const boost::any v2(std::vector<ParameterMap>{element(std::wstring(L"a"), kNaN)});
  const boost::any v_narrow(std::vector<ParameterMap>{element(std::string("a"), kNaN)});
  const boost::any v_other(std::vector<ParameterMap>{element(std::wstring(L"a"), 1.0)});
  EXPECT_TRUE(ci::descriptor_values_equal(v1, v2, vec));
  // Element names must have the same text width, which is stricter than the "string" kind, where
  // "a" and L"a" would be equal.
  EXPECT_FALSE(ci::descriptor_values_equal(v1, v_narrow, vec));
  EXPECT_FALSE(ci::descriptor_values_equal(v1, v_other, vec));
  const boost::any any1(std::vector<boost::any>{boost::any(element(std::string("a"), 1.0))});
  const boost::any any2(std::vector<boost::any>{boost::any(element(std::string("a"), 1.0))});
  // The element is an int and not a map, so it has neither name nor value to compare. The list is
  // then unequal even to itself.
  const boost::any any_bad(std::vector<boost::any>{boost::any(3)});
  EXPECT_TRUE(ci::descriptor_values_equal(any1, any2, vec));
  EXPECT_FALSE(ci::descriptor_values_equal(any_bad, any_bad, vec));
  EXPECT_FALSE(ci::descriptor_values_equal(v1, v2, kind("parameter_vector")));  // no element descriptor
}

// ---- map equality --------------------------------------------------------------------

TEST(ParameterMapsEqual, OnlyDescribedEntriesCount) {
  // "free" appears in no descriptor, so its values 1 and 2 must not affect the result.
  const ParameterMap a{{"x", 1.0}, {"free", 1}};
  const ParameterMap b{{"x", 1.0}, {"free", 2}};
  const ParameterMap c{{"free", 1}};
  const std::vector<ParameterMap> list{D("x", "double")};
  // An empty list describes nothing, so any two maps are equal under it, even a and c, which
  // differ in "x".
  EXPECT_TRUE(ci::parameter_maps_equal(a, c, ParameterVectorRef(), false));
  EXPECT_TRUE(ci::parameter_maps_equal(a, b, ParameterVectorRef(&list), false));
  // "x" exists in a but not in c, which counts as a difference. In the next check it is absent
  // from both sides, which counts as equal.
  EXPECT_FALSE(ci::parameter_maps_equal(a, c, ParameterVectorRef(&list), false));
  EXPECT_TRUE(ci::parameter_maps_equal(c, c, ParameterVectorRef(&list), false));
}

// With multi set, one descriptor with bind "b" also covers "b 1", "b 2" and so on. The bound comes
// from the map sizes, because the list does not say how many repeats exist.
TEST(ParameterMapsEqual, MultiMapTriesSuffixesUpToTheLargerEntryCount) {
  const std::vector<ParameterMap> list{D("b", "int")};
  const ParameterMap three{{"b", 1}, {"b 1", 2}, {"b 2", 3}};
  const ParameterMap four{{"b", 1}, {"b 1", 2}, {"b 2", 3}, {"b 3", 4}};
  const ParameterMap changed{{"b", 1}, {"b 1", 2}, {"b 2", 9}};
  EXPECT_TRUE(ci::parameter_maps_equal(three, three, ParameterVectorRef(&list), true));
  // The sizes are 3 and 4, so the suffixes run far enough to reach "b 3", which is present in four
  // alone. The three keys they share are all equal, so this key decides the result.
  EXPECT_FALSE(ci::parameter_maps_equal(three, four, ParameterVectorRef(&list), true));
  EXPECT_FALSE(ci::parameter_maps_equal(three, changed, ParameterVectorRef(&list), true));
  // Without multi, "b" is the sole key compared (1 against 1), and the 3 against 9 under "b 2"
  // goes unnoticed.
  EXPECT_TRUE(ci::parameter_maps_equal(three, changed, ParameterVectorRef(&list), false));

  // The "multi_map" kind has to switch the suffix rule on by itself. Under a plain
  // "parameter_map", three and four would compare equal.
  const ParameterMap multi = D("m", "multi_map", {{"parameter_map", list}});
  EXPECT_FALSE(ci::descriptor_values_equal(boost::any(three), boost::any(four), multi));
  EXPECT_TRUE(ci::descriptor_values_equal(boost::any(three), boost::any(three), multi));
}

// ---- nested lists and the registry -----------------------------------------------

TEST(NestedDescriptors, ResolveInlineRegisteredOrEmpty) {
  // Starts as true so that the first call has to write false. A function that left found untouched
  // would fail the check.
  bool found = true;
  ParameterMap unresolved = D("r", "parameter_map", {{"parameter_map_ref", std::pair<std::string, std::string>("g", "none")}});
  EXPECT_EQ(ci::get_nested_descriptors(unresolved, &found).Size(), 0u);
  EXPECT_FALSE(found);

  // The registry is shared by the whole process and a name can be taken once, so no other test may
  // use this group and name. ASSERT stops here because the checks below need the registered pair.
  ASSERT_TRUE(ci::register_descriptor_list("__test_group__", "pair", {D("a", "int"), D("b", "int")}));
  // The refused call must leave the first list in place, which the size of 2 below confirms.
  EXPECT_FALSE(ci::register_descriptor_list("__test_group__", "pair", {}));
  // The descriptor is deliberately not const: the read-only view below then results from the
  // registry and not from the descriptor.
  ParameterMap registered =
      D("r", "parameter_map", {{"parameter_map_ref", std::pair<std::string, std::string>("__test_group__", "pair")}});
  const ParameterVectorRef view = ci::get_nested_descriptors(registered, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(view.Size(), 2u);
  EXPECT_FALSE(view.IsWritable());  // a registered list is shared by every descriptor that names it

  // An inline list belongs to the descriptor, so the view from a mutable descriptor is writable,
  // also when the list is stored as std::vector<boost::any>.
  ParameterMap inline_any = D("i", "parameter_map", {{"parameter_map", std::vector<boost::any>{boost::any(D("a", "int"))}}});
  const ParameterVectorRef inline_view = ci::get_nested_descriptors(inline_any, &found);
  EXPECT_TRUE(found);
  EXPECT_TRUE(inline_view.IsWritable());
  EXPECT_EQ(inline_view.Size(), 1u);

  // It has neither "parameter_map" nor "parameter_map_ref", so the lookup ends at the shared empty
  // list and found must turn false again.
  ParameterMap none = D("n", "parameter_map");
  EXPECT_EQ(ci::get_nested_descriptors(none, &found).Size(), 0u);
  EXPECT_FALSE(found);
}

TEST(DescriptorLists, MatchAndFind) {
  // Lists a and b differ in their bind names alone, which do not count. List c has the same outer
  // types, and its difference lies one level down, "bool" where a has "int".
  const std::vector<ParameterMap> a{D("x", "double"), D("m", "parameter_map", {{"parameter_map", std::vector<ParameterMap>{D("p", "int")}}})};
  const std::vector<ParameterMap> b{D("y", "double"), D("n", "parameter_map", {{"parameter_map", std::vector<ParameterMap>{D("q", "int")}}})};
  const std::vector<ParameterMap> c{D("y", "double"), D("n", "parameter_map", {{"parameter_map", std::vector<ParameterMap>{D("q", "bool")}}})};
  EXPECT_TRUE(ci::descriptor_lists_match(ParameterVectorRef(&a), ParameterVectorRef(&b)));
  EXPECT_FALSE(ci::descriptor_lists_match(ParameterVectorRef(&a), ParameterVectorRef(&c)));
  EXPECT_FALSE(ci::descriptor_lists_match(ParameterVectorRef(&a), ParameterVectorRef()));

  EXPECT_EQ(ci::find_descriptor_by_bind("x", {}), ci::kNoDescriptor);
  EXPECT_EQ(ci::kNoDescriptor, static_cast<std::size_t>(-1));
  // Both descriptors have the bind "k". A search by bind therefore stops at index 0, and the
  // descriptor name is what tells the second one apart.
  const std::vector<ParameterMap> twice{D("k", "int", {{"__descriptor_name__", std::string("one")}}),
                                        D("k", "int", {{"__descriptor_name__", std::string("two")}})};
  EXPECT_EQ(ci::find_descriptor_by_bind("k", twice), 0u);
  EXPECT_EQ(ci::find_descriptor_by_name("two", twice), 1u);
  EXPECT_EQ(ci::find_descriptor_by_name("three", twice), ci::kNoDescriptor);

  std::string label = "gained_color";
  ci::get_descriptor_type_label(label);
  EXPECT_EQ(label, "Color");
  label = "double";
  ci::get_descriptor_type_label(label);
  EXPECT_EQ(label, "double");
}

// ---- filling -------------------------------------------------------------------------

// Two variants of one nested map under the bind "shape".
std::vector<ParameterMap> variant_list() {
  // Index 0 is a plain entry, index 1 is "round" and index 2 is "square". The variants share no
  // keys, so the entries of a filled "shape" show which one was used.
  return {
      D("n", "int", {{"default", 5}}),
      D("shape", "parameter_map",
        {{"__descriptor_name__", std::string("round")},
         {"parameter_map", std::vector<ParameterMap>{D("radius", "double", {{"default", 1.0}})}}}),
      D("shape", "parameter_map",
        {{"__descriptor_name__", std::string("square")},
         {"parameter_map", std::vector<ParameterMap>{D("side", "double", {{"default", 2.0}}),
                                                      D("angle", "double", {{"default", 0.0}})}}}),
  };
}

// With keep false the descriptors apply in list order to a cleared map, so "square" at index 2
// replaces what "round" at index 1 stored.
TEST(FillDefaults, FreshFillTakesTheLastVariant) {
  const auto list = variant_list();
  ParameterMap m{{"stale", 1}};
  EXPECT_TRUE(ci::fill_parameter_map_defaults(m, ParameterVectorRef(&list), false, true));
  EXPECT_FALSE(ci::has_parameter("stale", m));
  EXPECT_EQ(ci::parameter_value<int>("n", m), 5);
  const ParameterMap shape = ci::parameter_value<ParameterMap>("shape", m);
  // The fill writes the variant's name into the nested map. Later keeping fills and the choice of
  // a variant for the panels depend on that entry.
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", shape), "square");
  EXPECT_EQ(ci::parameter_value<double>("side", shape), 2.0);
  // "radius" would still be here if the second variant were merged into the first instead of
  // replacing it.
  EXPECT_FALSE(ci::has_parameter("radius", shape));
}

TEST(FillDefaults, KeepingFillCompletesTheNamedVariantOnly) {
  const auto list = variant_list();
  // The nested map holds nothing but its variant name, so the keeping fill has to pick the
  // matching descriptor by that name and add "radius" from it. "n" holds 9 to show that the
  // default 5 does not overwrite it.
  ParameterMap m{{"n", 9}, {"shape", ParameterMap{{"__descriptor_name__", std::string("round")}}}};
  EXPECT_TRUE(ci::fill_parameter_map_defaults(m, ParameterVectorRef(&list), true, true));
  EXPECT_EQ(ci::parameter_value<int>("n", m), 9);
  const ParameterMap shape = ci::parameter_value<ParameterMap>("shape", m);
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", shape), "round");
  EXPECT_EQ(ci::parameter_value<double>("radius", shape), 1.0);
  EXPECT_FALSE(ci::has_parameter("side", shape));
  // A complete map reports no change.
  EXPECT_FALSE(ci::fill_parameter_map_defaults(m, ParameterVectorRef(&list), true, true));

  // An unknown variant name moves to the first variant of the bind.
  ParameterMap unknown{{"shape", ParameterMap{{"__descriptor_name__", std::string("hexagon")}, {"keep_me", 1}}}};
  // "hexagon" matches no variant, so the name changes to "round", the first one, while entries
  // already present such as "keep_me" survive. A fresh fill would end on the last variant instead.
  ci::fill_parameter_map_defaults(unknown, ParameterVectorRef(&list), true, true);
  const ParameterMap moved = ci::parameter_value<ParameterMap>("shape", unknown);
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", moved), "round");
  EXPECT_TRUE(ci::has_parameter("keep_me", moved));
}

TEST(FillDefaults, PlainEntriesReferencesAndNestedSwitch) {
  const std::vector<ParameterMap> list{
      D("a", "double", {{"default", 1.5}}),
      D("no_default", "double"),
      D("empty_default", "separator", {{"default", boost::any()}}),
      D("ref", "parameter_map",
        {{"__descriptor_name__", std::string("refd")},
         {"parameter_map_ref", std::pair<std::string, std::string>("nowhere", "nothing")}}),
  };
  ParameterMap m;
  // Here nested is false, so the list stores just "a" and "empty_default". An empty boost::any
  // under "default" still creates an entry, while a descriptor without "default" creates none.
  EXPECT_TRUE(ci::fill_parameter_map_defaults(m, ParameterVectorRef(&list), false, false));
  EXPECT_FALSE(ci::has_parameter("ref", m));  // nested filling off
  EXPECT_TRUE(ci::has_parameter("empty_default", m));
  EXPECT_FALSE(ci::has_parameter("no_default", m));

  // Differs from the default 1.5, so the keeping fill below would be caught if it overwrote the
  // value.
  m["a"] = 7.0;
  // Returns true although "a" is kept, because nested filling is now on and "ref" gets stored.
  EXPECT_TRUE(ci::fill_parameter_map_defaults(m, ParameterVectorRef(&list), true, true));
  EXPECT_EQ(ci::parameter_value<double>("a", m), 7.0);
  const ParameterMap ref = ci::parameter_value<ParameterMap>("ref", m);
  // The reference names no registered list, so there are no defaults to add, and the nested map
  // holds its descriptor name alone.
  EXPECT_EQ(ref.size(), 1u);
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", ref), "refd");
}

// ---- list editing and panels' helpers ------------------------------------------------

TEST(DescriptorListEditing, EraseByBindAndVariant) {
  // Three descriptors share the bind "k": two named variants and one without a name. The erases
  // below take them out one at a time.
  std::vector<ParameterMap> list{D("k", "int", {{"__descriptor_name__", std::string("one")}}),
                                 D("k", "int", {{"__descriptor_name__", std::string("two")}}), D("k", "int"),
                                 D("j", "int")};
  const ParameterVectorRef view(&list);
  // Index 0 has the right bind but the name "one", so the erase passes over it and takes index 1.
  EXPECT_TRUE(ci::erase_descriptor("k", view, "two"));
  ASSERT_EQ(list.size(), 3u);
  // The unnamed descriptor has moved up to index 1. A missing name reads as empty text.
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", list[1]), "");
  EXPECT_TRUE(ci::erase_descriptor("k", view, "three"));  // the unnamed descriptor matches any name
  EXPECT_EQ(list.size(), 2u);
  // An empty name turns the variant check off, so the remaining "k" goes although it is named
  // "one".
  EXPECT_TRUE(ci::erase_descriptor("k", view, ""));
  EXPECT_EQ(ci::parameter_value<std::string>("bind", list[0]), "j");
  EXPECT_FALSE(ci::erase_descriptor("k", view, ""));

  // The vector is the same one and still holds "j". Viewing it through a const reference makes the
  // view read-only, and that alone makes the erase fail.
  const std::vector<ParameterMap>& frozen = list;
  EXPECT_FALSE(ci::erase_descriptor("j", ParameterVectorRef(&frozen), ""));
}

TEST(DescriptorListEditing, GroupAndChooseTheMatchingVariant) {
  const std::vector<ParameterMap> list{
      D("shape", "parameter_map", {{"__descriptor_name__", std::string("round")}}),
      D("x", "double", {{"default", 1.0}}),
      D("shape", "parameter_map", {{"__descriptor_name__", std::string("square")}}),
      D("x", "string", {{"default", std::string("auto")}}),
  };
  const ParameterVectorRef view(&list);
  // The leftover group {9} must vanish, since the function clears its output before filling it.
  // chosen starts with 7 for the same reason.
  std::vector<std::vector<unsigned>> groups{{9}};
  ci::group_descriptors_by_bind(view, groups);
  // ASSERT because the groups feed the merge below, which uses their numbers as indices into the
  // list.
  ASSERT_EQ(groups, (std::vector<std::vector<unsigned>>{{0, 2}, {1, 3}}));

  std::vector<unsigned> chosen{7};
  // "shape" selects index 2 by its variant name. "x" holds text, so the "string" descriptor at
  // index 3 wins over the "double" at index 1. The stored "manual" differs from the default
  // "auto", so the default plays no part in the match.
  const ParameterMap values{{"shape", ParameterMap{{"__descriptor_name__", std::string("square")}}},
                            {"x", std::string("manual")}};
  EXPECT_EQ(ci::merge_descriptor_groups(view, groups, values, chosen), 2u);
  EXPECT_EQ(chosen, (std::vector<unsigned>{2, 3}));
  // With no stored values each group falls back to its first descriptor, 0 and 1. Reusing chosen
  // also shows that the earlier result is cleared.
  EXPECT_EQ(ci::merge_descriptor_groups(view, groups, ParameterMap{}, chosen), 2u);
  EXPECT_EQ(chosen, (std::vector<unsigned>{0, 1}));
}

TEST(DescriptorListEditing, ChoicesInEitherLabelForm) {
  // Holds an old entry to tell two behaviours apart: a descriptor without "choices" leaves it
  // alone, while one with choices replaces it and does not append.
  ci::DescriptorChoices out{{L"old", "old"}};
  ci::get_descriptor_choices(D("c", "choice"), out);
  EXPECT_EQ(out.size(), 1u);
  // The narrow label is UTF-8: the two bytes C3 A8 must become the single wide character U+00E8,
  // not two characters.
  ci::get_descriptor_choices(
      D("c", "choice", {{"choices", ci::NarrowDescriptorChoices{{"\xC3\xA8", "e"}, {"b", "b"}}}}), out);
  EXPECT_EQ(out, (ci::DescriptorChoices{{L"\u00e8", "e"}, {L"b", "b"}}));
  ci::get_descriptor_choices(D("c", "choice", {{"choices", ci::DescriptorChoices{{L"w", "v"}}}}), out);
  EXPECT_EQ(out, (ci::DescriptorChoices{{L"w", "v"}}));
}

// The read-only walk changes nested lists in place and must never write into
// the shared empty map for an element that is not a descriptor.
TEST(DescriptorListEditing, ReadOnlyReachesEveryNestedDescriptor) {
  // The nested list mixes three cases: a plain descriptor, the number 42, which is no descriptor,
  // and a "parameter_vector" whose "parameter_map" is a single descriptor instead of a list.
  ParameterMap d = D("m", "parameter_map",
                     {{"parameter_map", std::vector<boost::any>{boost::any(D("a", "int")), boost::any(42),
                                                                 boost::any(D("v", "parameter_vector",
                                                                              {{"parameter_map", kind("double")}}))}}});
  ci::set_descriptor_read_only(d);
  EXPECT_TRUE(ci::parameter_value<bool>("read_only", d));
  // This view points into d itself, so it shows the marks made in place. Had the walk changed a
  // copy of the nested list, they would be missing here.
  const ParameterVectorRef nested = ci::get_nested_descriptors(d);
  EXPECT_TRUE(ci::parameter_value<bool>("read_only", nested.At(0)));
  EXPECT_TRUE(ci::empty_parameter_map().empty());
  // The element descriptor is not part of any list, so the walk has to reach it separately from
  // the listed ones.
  const ParameterMap element = ci::parameter_value<ParameterMap>("parameter_map", nested.At(2));
  EXPECT_TRUE(ci::parameter_value<bool>("read_only", element));
}

TEST(DescriptorListEditing, VisitDescribedValuesWalksNestedMaps) {
  const std::vector<ParameterMap> list{
      D("a", "double"),
      D("m", "parameter_map", {{"parameter_map", std::vector<ParameterMap>{D("inner", "int")}}}),
      ParameterMap{{"bind", std::string("untyped")}},
      D("absent", "int"),
  };
  // Each way of being skipped has an entry: "undescribed" has no descriptor, "untyped" has one
  // without a type, and "absent" is described but not in the map.
  ParameterMap m{{"a", 1.0}, {"m", ParameterMap{{"inner", 2}, {"undescribed", 3}}}, {"untyped", 4}};
  std::vector<std::string> seen;
  ci::visit_described_values(m, ParameterVectorRef(&list), [&](boost::any& value, const ParameterMap& d) {
    seen.push_back(ci::parameter_value<std::string>("bind", d));
    // The value comes by reference, so the assignment changes the map. Of the visited values just
    // "inner" is an int: "a" is a double and "m" a map.
    if (value.type() == typeid(int)) value = 20;
  });
  // "m" comes before "inner": a nested map is itself passed to the visitor before its entries are.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "m", "inner"}));
  // Reading 20 back through the outer map proves that the walk handed out the stored nested value
  // and not a copy.
  EXPECT_EQ(ci::parameter_value<int>("inner", ci::parameter_value<ParameterMap>("m", m)), 20);
}

}  // namespace
