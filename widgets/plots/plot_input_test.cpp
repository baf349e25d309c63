// Parsing of plot values: defaults, the number and colour rules, malformed
// entries, the seed and the curve index.
#include "widgets/plots/plot_input.h"

#include <gtest/gtest.h>

namespace vw = VexalmorinthapelWidgets;
using Any = boost::any;
using List = std::vector<boost::any>;
using vec4 = ci::math::vec4<float>;

namespace {

// The map is wrapped in a local any that ends with this call; the record is usable afterwards
// because it keeps its own copies of what it read.
vw::PlotDescriptorGUIControlInput parse(const ci::ParameterMap& map) {
  const Any value = map;
  return vw::PlotDescriptorGUIControlInput(&value);
}

}  // namespace

TEST(PlotInput, DefaultsWithoutAMapAndFontHeightTruncated) {
  const vw::PlotDescriptorGUIControlInput none(nullptr);
  EXPECT_EQ(none.font_height, 16);
  EXPECT_FALSE(none.has_seed);
  const Any text = std::wstring(L"not a map");
  EXPECT_EQ(vw::PlotDescriptorGUIControlInput(&text).font_height, 16);

  // Numbers of another kind are cut towards zero, not rounded: 12.9 becomes 12, and the seed 7.8
  // further down becomes 7.
  EXPECT_EQ(parse({{"font_height", 12.9}}).font_height, 12);
  EXPECT_EQ(parse({{"font_height", std::wstring(L"20")}}).font_height, 16) << "text is no number";
  // Title and unit come in as narrow and wide text on purpose; both must end up wide.
  const auto p = parse({{"title", std::string("T")}, {"unit", std::wstring(L"°C")}, {"__seed__", 7.8}});
  EXPECT_EQ(p.title, L"T");
  EXPECT_EQ(p.unit, L"°C");
  EXPECT_EQ(p.seed, 7);
  EXPECT_TRUE(p.has_seed);
}

TEST(PlotInput, PointsKeepPairsOnlyAndOnlyRealCoordinates) {
  // Of the six items three survive. The triple, the text and the single number are dropped,
  // whereas the pair with an int keeps its place and reads that int as 0, giving (0, 2.5).
  const List points{List{1.0, 2.0}, List{1.0, 2.0, 3.0}, List{1, 2.5}, List{0.5f, -1.0}, std::wstring(L"x"),
                    List{3.0}};
  const auto p = parse({{"curves", List{ci::ParameterMap{{"points", points}}}}});
  ASSERT_EQ(p.curves.size(), 1u);
  const std::vector<ci::math::vec2<float>> expected{{1, 2}, {0, 2.5f}, {0.5f, -1}};
  EXPECT_EQ(p.curves[0].points, expected);
}

// Each colour passes through a legend entry, whose own colour starts as four zeros. A row
// expecting zeros therefore means that the input was ignored, as for "Red", two numbers or a lone
// double.
TEST(PlotInput, ColourTable) {
  struct Case {
    const char* what;
    Any colour;
    vec4 expected;
  };
  const Case cases[] = {
      {"narrow red", std::string("red"), {1, 0, 0, 1}},
      {"wide blue", std::wstring(L"blue"), {0, 0, 1, 1}},
      {"white", std::string("white"), {1, 1, 1, 1}},
      {"capitalised", std::string("Red"), {0, 0, 0, 0}},
      {"three numbers", List{0.2, 0.4, 0.6}, {0.2f, 0.4f, 0.6f, 0}},
      {"four numbers", List{0.2f, 0.4f, 0.6f, 0.5}, {0.2f, 0.4f, 0.6f, 0.5f}},
      {"five numbers", List{1.0, 1.0, 1.0, 1.0, 0.0}, {1, 1, 1, 1}},
      {"an int component", List{1, 1.0, 1.0}, {0, 1, 1, 0}},
      {"two numbers", List{1.0, 1.0}, {0, 0, 0, 0}},
      {"another type", 3.0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto p = parse({{"legends", List{ci::ParameterMap{{"value", std::string("L")}, {"color", c.colour}}}}});
    // Stops the test before the entry is accessed, since indexing an empty vector would be
    // undefined.
    ASSERT_EQ(p.legends.size(), 1u) << c.what;
    EXPECT_EQ(p.legends[0].color, c.expected) << c.what;
    EXPECT_EQ(p.legends[0].text, L"L");
  }
}

TEST(PlotInput, EntriesThatAreNoMapsKeepTheirPlaceWithDefaults) {
  // The leading 3.0 is no map, yet it must occupy index 0 so that the real value stays at index 1.
  // The int 2 is accepted as a value although an int inside a position would read 0, because
  // scalars go through get_parameter and coordinates do not.
  const auto p = parse({{"values", List{3.0, ci::ParameterMap{{"value", 2}, {"position", List{1.0, 2.0}},
                                                              {"format", std::string("%.2f")},
                                                              {"unit", std::string("Pa")}}}},
                        {"axis_legends", List{ci::ParameterMap{{"value", std::string("a")}, {"axis_value", 4},
                                                               {"axis", 1.9}}}},
                        {"curves", std::wstring(L"not a list")}});
  ASSERT_EQ(p.values.size(), 2u);
  EXPECT_EQ(p.values[0].value, 0.0f);
  EXPECT_EQ(p.values[0].position, (ci::math::vec2<float>{0, 0}));
  EXPECT_EQ(p.values[1].value, 2.0f) << "any numeric kind";
  EXPECT_EQ(p.values[1].position, (ci::math::vec2<float>{1, 2}));
  EXPECT_EQ(p.values[1].format, L"%.2f");
  EXPECT_EQ(p.values[1].unit, L"Pa");
  ASSERT_EQ(p.axis_legends.size(), 1u);
  EXPECT_EQ(p.axis_legends[0].axis_value, 4.0f);
  // 1.9 is cut to 1, which makes this a horizontal line; rounding would give 2, an axis that has
  // no line.
  EXPECT_EQ(p.axis_legends[0].axis, 1);
  EXPECT_TRUE(p.curves.empty());
}

TEST(PlotInput, AnyListIsCopiedOnlyFromALists) {
  // One element is put in beforehand so that a failed call which cleared the list would show.
  // After the successful call the size is 2 and not 3: the contents are replaced, not appended to.
  std::vector<boost::any> out{1.0};
  EXPECT_FALSE(vw::get_parameter_any_list("k", {{"k", 2.0}}, out));
  EXPECT_FALSE(vw::get_parameter_any_list("k", {}, out));
  EXPECT_EQ(out.size(), 1u) << "unchanged";
  EXPECT_TRUE(vw::get_parameter_any_list("k", {{"k", List{1.0, 2.0}}}, out));
  EXPECT_EQ(out.size(), 2u);
}

TEST(PlotInput, CurveIndexTakesTheLastOfEqualAbscissas) {
  // Two points share x = 1, so four points leave three keys, and the key 1 leads to the later
  // point at index 2.
  const List points{List{0.0, 1.0}, List{1.0, 2.0}, List{1.0, 5.0}, List{2.0, 0.0}};
  const auto p = parse({{"curves", List{ci::ParameterMap{{"points", points}}, ci::ParameterMap{}}}});
  const auto& index = p.GetCurveIndex();
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].at(1.0f), 2u);
  EXPECT_EQ(index[0].size(), 3u);
  // A curve without points still gets its own empty map, which keeps the index parallel to the
  // curves.
  EXPECT_TRUE(index[1].empty());
  EXPECT_EQ(&p.GetCurveIndex(), &index) << "built once";
}

// Only the seeds are compared, as ints, so 4.0 matches 4 although the curves differ. Whoever
// changes a plot's content must therefore change its seed as well.
TEST(PlotInput, EqualSeedsMeanTheRecordShowsTheValue) {
  const boost::any first = ci::ParameterMap{{"__seed__", 4}, {"curves", List{ci::ParameterMap{}}}};
  const vw::PlotDescriptorGUIControlInput record(&first);
  struct Case {
    const char* what;
    boost::any value;
    bool matches;
  };
  const Case cases[] = {
      {"same seed, other curves", ci::ParameterMap{{"__seed__", 4.0}, {"curves", List{}}}, true},
      {"other seed", ci::ParameterMap{{"__seed__", 5}}, false},
      {"no seed", ci::ParameterMap{{"curves", List{}}}, false},
      {"no map", 4, false},
  };
  for (const Case& c : cases) EXPECT_EQ(vw::plot_seed_matches(&record, c.value), c.matches) << c.what;
  // Here both sides lack a seed, which must count as a mismatch and not as two equal zeros.
  const boost::any unseeded = ci::ParameterMap{};
  const vw::PlotDescriptorGUIControlInput noSeed(&unseeded);
  EXPECT_FALSE(vw::plot_seed_matches(&noSeed, unseeded)) << "a record without a seed is always rebuilt";
  EXPECT_FALSE(vw::plot_seed_matches(nullptr, first));
}
