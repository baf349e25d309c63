// The parameter panel's map work without windows: a wrong merge drops or
// invents user values, a wrong fit test rebuilds pages under the user (or
// shows a map in editors that do not fit it), a wrong propagation loses
// nested edits.
#include "widgets/params/parameter_pages.h"

#include <gtest/gtest.h>

#include "widgets/params/descriptor_conform.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using Descriptors = std::vector<ParameterMap>;

ParameterMap describe(const char* bind, const char* type, boost::any fallback = boost::any()) {
  ParameterMap d{{"bind", std::string(bind)}, {"type", std::string(type)}};
  if (!fallback.empty()) d["default"] = fallback;
  return d;
}

ParameterMap nested(const char* bind, const char* type, Descriptors inner, const char* name = nullptr) {
  ParameterMap d = describe(bind, type);
  d["parameter_map"] = std::move(inner);
  if (name) d["__descriptor_name__"] = std::string(name);
  return d;
}

const ParameterMap& map_at(const ParameterMap& m, const char* key) { return boost::any_cast<const ParameterMap&>(m.at(key)); }

TEST(BuildKeySuffixes, PlainMapsUseTheBindOnly) {
  EXPECT_EQ(BuildKeySuffixes(ParameterMap{{"a 1", 1}, {"a 2", 2}}, false), std::vector<std::string>{""});
}

// Suffixes come from the keys present, in numeric order, only in the form
// " %i" writes: an entry numbered 10 after removals is still merged.
TEST(BuildKeySuffixes, MultiMapsTakeTheNumbersPresent) {
  const ParameterMap source{{"bind", 0},     {"bind 1", 1},   {"bind 10", 1}, {"bind 3", 1},
                            {"other 02", 1}, {"minus -1", 1}, {"zero 0", 1},  {"name", 1}};
  EXPECT_EQ(BuildKeySuffixes(source, true), (std::vector<std::string>{"", " 1", " 3", " 10"}));
}

TEST(MergeDescribedValues, KeepsDescribedEntriesOnly) {
  const Descriptors list{describe("a", "double", 1.0), describe("b", "string")};
  ParameterMap out{{"stale", 1}};
  MergeDescribedValues(ParameterMap{{"a", 2.0}, {"undescribed", 3}}, out, ci::ParameterVectorRef(&list), false);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_EQ(boost::any_cast<double>(out.at("a")), 2.0);
}

// A multi-map of three entries merges every nested descriptor under "bind"
// and "bind 1" to "bind 3"; an entry numbered beyond the count after a
// removal survives.
TEST(MergeDescribedValues, MultiMapEntriesUnderEverySuffix) {
  const Descriptors inner{describe("t", "double")};
  const Descriptors list{nested("layers", "multi_map", inner)};
  ParameterMap entries{{"t", 0.0}, {"t 1", 1.0}, {"t 2", 2.0}, {"t 3", 3.0}, {"t 7", 7.0}, {"junk 1", 1}};
  ParameterMap out;
  MergeDescribedValues(ParameterMap{{"layers", entries}}, out, ci::ParameterVectorRef(&list), false);
  const ParameterMap& merged = map_at(out, "layers");
  for (const char* key : {"t", "t 1", "t 2", "t 3", "t 7"}) EXPECT_TRUE(merged.count(key)) << key;
  EXPECT_FALSE(merged.count("junk 1"));
  EXPECT_EQ(boost::any_cast<std::string>(merged.at("__descriptor_name__")), "");
}

// Alternatives of one bind: the first structure that takes the value wins,
// a later one with another name does not overwrite it; a value that is no map
// ends the merge of that descriptor.
TEST(MergeDescribedValues, NestedAlternativesAndMismatches) {
  const Descriptors a{describe("x", "int")};
  const Descriptors b{describe("y", "int")};
  const Descriptors list{nested("n", "parameter_map", a, "A"), nested("n", "parameter_map", b, "B"),
                         nested("m", "parameter_map", a, "A")};
  const ParameterMap source{{"n", ParameterMap{{"__descriptor_name__", std::string("A")}, {"x", 1}, {"y", 2}}},
                            {"m", 5.0}};
  ParameterMap out;
  MergeDescribedValues(source, out, ci::ParameterVectorRef(&list), false);
  const ParameterMap& n = map_at(out, "n");
  EXPECT_EQ(boost::any_cast<std::string>(n.at("__descriptor_name__")), "A");
  EXPECT_TRUE(n.count("x"));
  EXPECT_FALSE(n.count("y"));
  EXPECT_FALSE(out.count("m"));
}

// A multi-map whose numbered entries use different alternatives: every
// entry keeps its own structure and values, whichever alternative comes
// first in the list.
TEST(MergeDescribedValues, MultiMapEntriesOfMixedAlternatives) {
  const Descriptors solid{describe("t", "double")};
  const Descriptors air{describe("r", "double")};
  const Descriptors list{nested("layers", "multi_map",
                                Descriptors{nested("layer", "parameter_map", solid, "solid"),
                                            nested("layer", "parameter_map", air, "air")})};
  const ParameterMap entries{
      {"layer 1", ParameterMap{{"__descriptor_name__", std::string("solid")}, {"t", 0.2}}},
      {"layer 2", ParameterMap{{"__descriptor_name__", std::string("air")}, {"r", 0.3}}},
      {"layer 3", ParameterMap{{"__descriptor_name__", std::string("solid")}, {"t", 0.4}}}};
  ParameterMap out;
  MergeDescribedValues(ParameterMap{{"layers", entries}}, out, ci::ParameterVectorRef(&list), false);
  const ParameterMap& merged = map_at(out, "layers");
  struct Expected {
    const char* entry;
    const char* structure;
    const char* key;
    double value;
  };
  for (const Expected& e : {Expected{"layer 1", "solid", "t", 0.2}, Expected{"layer 2", "air", "r", 0.3},
                            Expected{"layer 3", "solid", "t", 0.4}}) {
    const ParameterMap& entry = map_at(merged, e.entry);
    EXPECT_EQ(boost::any_cast<std::string>(entry.at("__descriptor_name__")), e.structure) << e.entry;
    ASSERT_TRUE(entry.count(e.key)) << e.entry;
    EXPECT_EQ(boost::any_cast<double>(entry.at(e.key)), e.value) << e.entry;
  }
}

TEST(NeedsRebuild, FitsAndMisfitsAsATable) {
  const ParameterMap number = describe("d", "double", 0.0);
  const ParameterMap text = describe("s", "string");
  const ParameterMap inner = nested("n", "parameter_map", {describe("x", "int", 0)}, "A");
  const ParameterMap unnamed = nested("u", "parameter_map", {describe("x", "int", 0)});
  const std::vector<std::pair<std::string, const ParameterMap*>> editors{
      {"d", &number}, {"s", &text}, {"n", &inner}, {"u", &unnamed}};
  const ParameterMap named{{"__descriptor_name__", std::string("A")}};
  struct Case {
    const char* what;
    ParameterMap root;
    bool rebuild;
  } const cases[] = {
      {"same types", {{"d", 2.0}, {"s", std::string("n")}, {"n", named}, {"u", ParameterMap{}}}, false},
      {"wide text", {{"s", std::wstring(L"w")}}, false},
      {"empty value", {{"d", boost::any()}}, false},
      {"double became a map", {{"d", ParameterMap{}}}, true},
      {"double became an int", {{"d", 2}}, true},
      {"undescribed key", {{"zz", 1}}, true},
      {"other structure", {{"n", ParameterMap{{"__descriptor_name__", std::string("B")}}}}, true},
      {"nested value no map", {{"n", 1.0}}, true},
  };
  for (const Case& c : cases) {
    const ParameterMap* page = nullptr;
    EXPECT_EQ(NeedsRebuild(c.root, {}, editors, page), c.rebuild) << c.what;
  }
}

TEST(NeedsRebuild, FollowsThePath) {
  const ParameterMap x = describe("x", "int", 0);
  const std::vector<std::pair<std::string, const ParameterMap*>> editors{{"x", &x}};
  const ParameterMap* page = nullptr;
  const ParameterMap root{{"n", ParameterMap{{"x", 3}}}};
  EXPECT_FALSE(NeedsRebuild(root, {"n"}, editors, page));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(boost::any_cast<int>(page->at("x")), 3);
  EXPECT_FALSE(NeedsRebuild(ParameterMap{}, {"n"}, editors, page));
  EXPECT_EQ(page, nullptr);
  EXPECT_TRUE(NeedsRebuild(ParameterMap{{"n", 4.0}}, {"n"}, editors, page));
}

TEST(PropagateToRoot, CarriesThePageUpToTheRoot) {
  std::vector<ParameterMap> stack{{{"keep", 1}}, {{"b", ParameterMap{}}}, {{"v", 9}}};
  PropagateToRoot(stack, {"a", "b"});
  const ParameterMap& a = map_at(stack[0], "a");
  EXPECT_EQ(boost::any_cast<int>(map_at(a, "b").at("v")), 9);
  EXPECT_EQ(boost::any_cast<int>(stack[0].at("keep")), 1);
  std::vector<ParameterMap> root{{{"k", 1}}};
  PropagateToRoot(root, {});
  EXPECT_EQ(root[0].size(), 1u);
}

// "gained_color" is offered as "Color", a "type_name" replaces the display
// name, and nested structures without a name are not offered.
TEST(CollectAlternativeNames, StoredAndShownNames) {
  ParameterMap named = describe("v", "double");
  named["type_name"] = std::wstring(L"Number");
  const Descriptors list{describe("v", "gained_color"), named, describe("v", "plot"),
                         nested("v", "parameter_map", {}), nested("v", "parameter_map", {}, "Layers")};
  std::vector<std::string> stored;
  std::vector<std::wstring> shown;
  CollectAlternativeNames(ci::ParameterVectorRef(&list), {0, 1, 2, 3, 4}, stored, shown);
  EXPECT_EQ(stored, (std::vector<std::string>{"gained_color", "double", "plot", "Layers"}));
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"Color", L"Number", L"plot", L"parameter_map"}));
}

TEST(ApplyAlternativeChoice, PlainAlternativeTakesItsDefault) {
  const Descriptors list{describe("v", "double", 2.5), describe("v", "int", 7)};
  ParameterMap page{{"v", 2.5}};
  int runs = 0;
  ApplyAlternativeChoice(ci::ParameterVectorRef(&list), "v", "int", true, page, nullptr, [&runs] { ++runs; });
  EXPECT_EQ(boost::any_cast<int>(page.at("v")), 7);
  EXPECT_EQ(runs, 0);
}

// A nested structure keeps or empties the old entries by the fresh flag,
// is always named after the choice and is mirrored into the bound map.
TEST(ApplyAlternativeChoice, NestedStructureKeepsOrEmptiesByTheFreshFlag) {
  const Descriptors list{nested("n", "parameter_map", {}, "A"), nested("n", "parameter_map", {}, "B")};
  for (const bool fresh : {true, false}) {
    ParameterMap page{{"n", ParameterMap{{"__descriptor_name__", std::string("A")}, {"x", 1}}}, {"other", 3}};
    ParameterMap bound = page;
    int runs = 0;
    ApplyAlternativeChoice(ci::ParameterVectorRef(&list), "n", "B", fresh, page, &bound, [&runs] { ++runs; });
    const ParameterMap& n = map_at(page, "n");
    EXPECT_EQ(boost::any_cast<std::string>(n.at("__descriptor_name__")), "B");
    EXPECT_EQ(n.count("x"), fresh ? 0u : 1u);
    EXPECT_EQ(map_at(bound, "n").size(), n.size());
    EXPECT_EQ(runs, 1);
  }
}

TEST(GroupTree, NodesForNestedMapsOnly) {
  ParameterMap typed = nested("b", "parameter_map", {nested("c", "parameter_map", {})});
  typed["name"] = std::wstring(L"Bee");
  typed["type_name"] = std::wstring(L"Kind");
  const Descriptors list{describe("a", "double"), typed};
  const auto nodes = BuildGroupTree(ci::ParameterVectorRef(&list), ParameterMap{});
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].text, L"Bee - Kind");
  EXPECT_EQ(nodes[0].bind, "b");
  ASSERT_EQ(nodes[0].children.size(), 1u);
  const Descriptors flat{describe("a", "double")};
  EXPECT_TRUE(BuildGroupTree(ci::ParameterVectorRef(&flat), ParameterMap{}).empty());
}

// Entering a nested page: stored maps are copied, missing ones start with
// the structure's name only; a key nothing binds ends the walk.
TEST(GroupTree, EnterNestedPage) {
  const Descriptors inner{describe("x", "int", 0), nested("deep", "parameter_map", {describe("y", "int")}, "D")};
  const Descriptors root{nested("n", "parameter_map", inner, "N")};
  std::vector<ParameterMap> stack{{{"n", ParameterMap{{"x", 4}}}}};
  std::vector<std::string> path{"n", "deep"};
  const Descriptors page = EnterNestedPage(root, stack, path);
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(boost::any_cast<int>(stack[1].at("x")), 4);
  EXPECT_EQ(boost::any_cast<std::string>(stack[2].at("__descriptor_name__")), "D");
  ASSERT_EQ(page.size(), 1u);
  std::vector<std::string> wrong{"n", "nothing"};
  EnterNestedPage(root, stack, wrong);
  EXPECT_EQ(wrong, std::vector<std::string>{"n"});
  EXPECT_EQ(stack.size(), 2u);
}

TEST(PopupWindowPosition, RightOfTheButtonAndOnScreen) {
  struct Case {
    int y, screen, height, x, expectedY;
  } const cases[] = {
      {100, 1024, 300, 150, 0},     // would start above the top: kept at 0
      {600, 1024, 300, 150, 320},   // ends at the button's bottom
      {1010, 1024, 300, 150, 724},  // button past the bottom: ends at the screen's bottom
  };
  for (const Case& c : cases) {
    const auto [x, y] = PopupWindowPosition(100, c.y, 50, 20, c.screen, c.height);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.expectedY) << c.y;
  }
}

TEST(FixedTabWidth, AsTheToolkitWantsIt) {
  EXPECT_EQ(FixedTabWidth(600, 100, 3), 197);
  EXPECT_EQ(FixedTabWidth(300, 100, 3), 150);
  EXPECT_EQ(FixedTabWidth(100, 700, 1), 693);
}

TEST(AllDescriptorsReadOnly, EmptyOrAllReadOnly) {
  ParameterMap locked = describe("a", "double");
  locked["read_only"] = true;
  EXPECT_TRUE(AllDescriptorsReadOnly({}));
  EXPECT_TRUE(AllDescriptorsReadOnly({locked, locked}));
  EXPECT_FALSE(AllDescriptorsReadOnly({locked, describe("b", "int")}));
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
