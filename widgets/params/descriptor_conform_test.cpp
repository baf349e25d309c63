// The value rules of the editors: a value of the wrong type must become the
// descriptor's "default" (never crash an editor that casts it), and nested
// maps are rebuilt or filled as the conform mode says.
#include "widgets/params/descriptor_conform.h"

#include <gtest/gtest.h>

#include "engine/core/math/vec.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;

ParameterMap describe(const char* type, boost::any fallback = boost::any()) {
  ParameterMap d{{"bind", std::string("v")}, {"type", std::string(type)}};
  // An empty fallback leaves the key out altogether, so the cases without a default test an absent
  // "default" and not an empty one.
  if (!fallback.empty()) d["default"] = fallback;
  return d;
}

template <class T>
bool equal_as(const boost::any& a, const boost::any& b) {
  // Only the type of `a` is tested. `b` must already be known to hold the same type, or its cast
  // would throw; same() sees to that.
  return a.type() == typeid(T) && boost::any_cast<T>(a) == boost::any_cast<T>(b);
}

bool same(const boost::any& a, const boost::any& b) {
  // The types are compared first, so 3 and 3.0 count as different. This also makes the casts of
  // `b` below valid.
  if (a.type() != b.type()) return false;
  // A type not listed here compares as different even for equal values, so a case with a new value
  // type needs its own term.
  return equal_as<double>(a, b) || equal_as<float>(a, b) || equal_as<int>(a, b) || equal_as<bool>(a, b) ||
         equal_as<std::string>(a, b) || equal_as<std::wstring>(a, b) || equal_as<ci::math::vec4<float>>(a, b) ||
         equal_as<std::pair<ci::math::vec4<float>, float>>(a, b) || equal_as<std::pair<float, float>>(a, b);
}

TEST(DescriptorEditorKind, TypesAsTabled) {
  EXPECT_EQ(descriptor_editor_kind("irregular_spectrum"), DescriptorEditorKind::None);
  EXPECT_EQ(descriptor_editor_kind("point2"), DescriptorEditorKind::Vec2);
  EXPECT_EQ(descriptor_editor_kind("parameter_map"), DescriptorEditorKind::ParameterMap);
  EXPECT_EQ(descriptor_editor_kind("no such type"), DescriptorEditorKind::Plain);
  EXPECT_EQ(descriptor_editor_kind(""), DescriptorEditorKind::Plain);
}

// Each kind keeps a value of its own type and replaces anything else by the
// "default" read by its rule, or by its zero.
TEST(ConformDescriptorValue, WrongTypesBecomeTheDefault) {
  struct Case {
    const char* what;
    ParameterMap descriptor;
    boost::any value;
    boost::any expected;
  };
  // A value of the wrong type is dropped, not converted: the int 3 gives the default 1.0. The
  // default itself is converted: 4 becomes 4.0, 2.9f is cut to 2 and 1 becomes true.
  const Case cases[] = {
      {"double keeps", describe("double", 1.0), 2.5, 2.5},
      {"double from int", describe("double", 1.0), 3, 1.0},
      {"double int default", describe("double", 4), std::string("x"), 4.0},
      {"double no default", describe("double"), boost::any(), 0.0},
      {"int from float default", describe("int", 2.9f), 1.5, 2},
      {"float", describe("float"), 2.0, 0.0f},
      {"bool", describe("bool", 1), 0, true},
      {"narrow text stays", describe("string"), std::string("a"), std::string("a")},
      {"other becomes wide", describe("string", std::string("d")), 5, std::wstring(L"d")},
      {"file", describe("file"), boost::any(), std::wstring()},
      {"choice wide is wrong", describe("choice", std::wstring(L"h")), std::wstring(L"l"), std::string("h")},
      {"colour", describe("color"), 1.0, ci::math::vec4<float>()},
      {"gained colour is black at gain 1", describe("gained_color"), 1.0,
       std::make_pair(ci::math::vec4<float>(), 1.0f)},
      {"black body is 6500 K at gain 1", describe("blackbody"), boost::any(), std::make_pair(6500.0f, 1.0f)},
      {"black body default", describe("blackbody", std::make_pair(3000.0f, 2.0f)), 5, std::make_pair(3000.0f, 2.0f)},
      {"unknown keeps anything", describe("mystery"), 7, 7},
  };
  for (const Case& c : cases) {
    boost::any v = c.value;
    // None of the cases is a nested map, so the rebuild flag has no influence on them.
    ConformDescriptorValue(c.descriptor, v, true);
    EXPECT_TRUE(same(v, c.expected)) << c.what;
  }
}

// Rebuild mode keeps only described (and conformed) entries; fill mode keeps
// everything and adds the missing defaults; both name the structure.
TEST(ConformNestedMap, RebuildAndFillModes) {
  // One entry has a default, one is of a type without an editor, and one nests a further level
  // whose "y" has no default.
  std::vector<ParameterMap> inner{
      {{"bind", std::string("x")}, {"type", std::string("int")}, {"default", 3}},
      {{"bind", std::string("gone")}, {"type", std::string("irregular_spectrum")}},
      {{"bind", std::string("deep")},
       {"type", std::string("parameter_map")},
       {"parameter_map", std::vector<ParameterMap>{{{"bind", std::string("y")}, {"type", std::string("double")}}}}}};
  ParameterMap d = describe("parameter_map");
  d["parameter_map"] = inner;
  d["__descriptor_name__"] = std::string("N");
  // Each key meets another rule: 2.5 is no int, "extra" is not described, "gone" is described but
  // has no editor, and "z" is an undescribed key one level down.
  const ParameterMap value{{"x", 2.5}, {"extra", 1}, {"gone", 1}, {"deep", ParameterMap{{"y", 1.0}, {"z", 2}}}};

  boost::any rebuilt = value;
  ConformNestedMap(d, rebuilt, true);
  const auto& r = boost::any_cast<const ParameterMap&>(rebuilt);
  // 2.5 becomes the default 3; a conversion would have given 2.
  EXPECT_EQ(boost::any_cast<int>(r.at("x")), 3);
  EXPECT_FALSE(r.count("extra"));
  // Dropped for another reason than "extra": it has a descriptor, but one whose type has no
  // editor.
  EXPECT_FALSE(r.count("gone"));
  EXPECT_EQ(boost::any_cast<std::string>(r.at("__descriptor_name__")), "N");
  const auto& deep = boost::any_cast<const ParameterMap&>(r.at("deep"));
  // The missing "z" shows that the rebuild mode is handed down to the nested map.
  EXPECT_FALSE(deep.count("z"));
  // Already a double, so the value is kept although its map was made anew.
  EXPECT_EQ(boost::any_cast<double>(deep.at("y")), 1.0);

  // Starts without any described key, so "x" can only come from the default.
  boost::any filled = ParameterMap{{"extra", 1}};
  ConformNestedMap(d, filled, false);
  const auto& f = boost::any_cast<const ParameterMap&>(filled);
  // The same undescribed key that the rebuild above dropped has to stay in this mode.
  EXPECT_TRUE(f.count("extra"));
  EXPECT_EQ(boost::any_cast<int>(f.at("x")), 3);
  EXPECT_EQ(boost::any_cast<std::string>(f.at("__descriptor_name__")), "N");

  boost::any notAMap = 4.0;
  ParameterMap withDefault = describe("parameter_map", ParameterMap{{"x", 9}});
  // Called directly, this replaces the value as a whole: the double gives way to the complete
  // default map, and no nested descriptors are looked at.
  ConformParameterMapValue(notAMap, withDefault);
  EXPECT_EQ(boost::any_cast<int>(boost::any_cast<const ParameterMap&>(notAMap).at("x")), 9);
}

TEST(GetNestedDescriptorList, BothListForms) {
  const std::vector<ParameterMap> list{{{"bind", std::string("a")}}};
  // The second element is no map and has to be skipped, which leaves a list of one.
  std::vector<boost::any> anys{boost::any(list[0]), boost::any(3)};
  std::vector<ParameterMap> fallback;
  const ParameterMap maps{{"parameter_map", list}};
  // A list stored as maps is returned itself and `fallback` stays empty, so the next call can use
  // the same vector.
  EXPECT_EQ(GetNestedDescriptorList(maps, fallback)->size(), 1u);
  const ParameterMap anyForm{{"parameter_map", anys}};
  const auto* out = GetNestedDescriptorList(anyForm, fallback);
  // The copied maps have to lie in the caller's vector, as the returned pointer owns nothing.
  EXPECT_EQ(out, &fallback);
  EXPECT_EQ(out->size(), 1u);
  // A fresh vector is needed, since `fallback` now holds a map and would be returned with it.
  std::vector<ParameterMap> none;
  EXPECT_TRUE(GetNestedDescriptorList(ParameterMap{}, none)->empty());
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
