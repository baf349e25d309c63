// Guards the section element: the band geometry derived from the seven
// numbers, the editor's operations with their clamps (as one table of cases
// with hand-computed results), the options of a new element, and the file
// form (current, version 0, newer refused, inside parameter maps).
#include "engine/heat_conduction_2d/section_element.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <string>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/registry/value_registry.h"
#include "engine/heat_conduction_2d/app_value_types.h"

namespace {

using ci::ParameterMap;
using ci::heat_conduction_2d::SectionElement;
using P = ci::math::vec2<double>;

struct ValueTypesForElements : ::testing::Environment {
  void SetUp() override { Ombrelquasite::register_value_types(); }
};
const auto* const kValueTypesForElements = ::testing::AddGlobalTestEnvironment(new ValueTypesForElements);

SectionElement element(P v1, P v2, double width, double length_offset = 0.0, double width_offset = 0.0) {
  SectionElement e;
  e.v1 = v1;
  e.v2 = v2;
  e.width = width;
  e.length_offset = length_offset;
  e.width_offset = width_offset;
  return e;
}

void expect_near(const P& a, const P& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-12) << what;
  EXPECT_NEAR(a.y, b.y, 1e-12) << what;
}

// The derived points of a horizontal, a slanted and a zero-length line.
TEST(SectionElement, BandGeometry) {
  struct Case {
    const char* name;
    SectionElement e;
    double length;
    P centre, upper, lower, start_handle, upper_handle;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {"horizontal", element(P(0, 0), P(4, 0), 2, 0.5, 0.25), 4, P(2.5, 0), P(2.5, 1.25), P(2.5, -0.75), P(1.25, 0),
       P(2.5, 0.625)},
      // d = (s, s), n = (-s, s); K = M + 1·d.
      {"slanted", element(P(1, 1), P(3, 3), 2, 1, 0), std::sqrt(8.0), P(2 + s, 2 + s), P(2, 2 + 2 * s), P(2 + 2 * s, 2),
       P(1.5 + s / 2, 1.5 + s / 2), P(2 + s / 2, 2 + 1.5 * s)},
      // Direction and normal are zero: every offset collapses onto the midpoint.
      {"zero length", element(P(1, 2), P(1, 2), 2, 0.5, 0.3), 0, P(1, 2), P(1, 2), P(1, 2), P(1, 2), P(1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.e.GetLength(), c.length, 1e-12);
    P d, n;
    EXPECT_NEAR(c.e.GetDirection(d, n), c.length, 1e-12);
    expect_near(n, P(-d.y, d.x), "normal");
    expect_near(c.e.GetCenter(), c.centre, "centre");
    expect_near(c.e.GetUpperEdgeCenter(), c.upper, "upper");
    expect_near(c.e.GetLowerEdgeCenter(), c.lower, "lower");
    expect_near(c.e.GetStartHandle(), c.start_handle, "start handle");
    expect_near(c.e.GetUpperHandle(), c.upper_handle, "upper handle");
  }
}

// Every edit with its clamp, on the line from (-1, 0) to (1, 0) (n = (0, 1))
// unless the case says otherwise; the results are worked out by hand.
TEST(SectionElement, EditsKeepTheLineInsideTheBand) {
  struct Case {
    const char* name;
    SectionElement before;
    std::function<void(SectionElement&)> edit;
    double width, width_offset, length_offset;
    P v1, v2;
  };
  const SectionElement unit = element(P(-1, 0), P(1, 0), 2);
  const Case cases[] = {
      {"lower edge stops on the line", unit, [](SectionElement& e) { e.DragLowerEdge(P(0, 1.5), true); }, 1, 0.5, 0,
       P(-1, 0), P(1, 0)},
      {"upper edge stops on the line", unit, [](SectionElement& e) { e.DragUpperEdge(P(0, -1.5), true); }, 1, -0.5, 0,
       P(-1, 0), P(1, 0)},
      {"upper edge widens, along-line part ignored", unit, [](SectionElement& e) { e.DragUpperEdge(P(7, 0.5), true); },
       2.5, 0.25, 0, P(-1, 0), P(1, 0)},
      {"line across the band", unit, [](SectionElement& e) { e.MoveLineAcross(P(0, 0.3)); }, 2, -0.3, 0, P(-1, 0.3),
       P(1, 0.3)},
      {"line across stops at the upper edge", unit, [](SectionElement& e) { e.MoveLineAcross(P(0, 1.5)); }, 2, -1, 0,
       P(-1, 1), P(1, 1)},
      {"start moved past the cut", element(P(0, 0), P(4, 0), 1, 1.5), [](SectionElement& e) { e.MoveStart(P(3, 0)); },
       1, 0, 0.5, P(3, 0), P(4, 0)},
      {"end moved past the cut", element(P(0, 0), P(4, 0), 1, -1.5), [](SectionElement& e) { e.MoveEnd(P(-3, 0)); }, 1,
       0, -0.5, P(0, 0), P(1, 0)},
      {"slide across the line does nothing", element(P(0, 0), P(4, 0), 1, 0.5),
       [](SectionElement& e) { e.SlideAlong(P(0, 9)); }, 1, 0, 0.5, P(0, 0), P(4, 0)},
      {"slide clamps at the end", element(P(0, 0), P(4, 0), 1, 0.5), [](SectionElement& e) { e.SlideAlong(P(10, 3)); },
       1, 0, 2, P(0, 0), P(4, 0)},
      {"slide on a zero-length line", element(P(2, 2), P(2, 2), 1, 0.7),
       [](SectionElement& e) { e.SlideAlong(P(1, 1)); }, 1, 0, 0, P(2, 2), P(2, 2)},
      // The upper edge centre U = (0, 1) stays; the line turns so that its
      // normal points from P = (3, 1) back to U, midpoint 1 from U, and the
      // lower edge is widened to reach P.
      {"lower edge turns the line", unit, [](SectionElement& e) { e.DragLowerEdge(P(3, 2), false); }, 3, -0.5, 0,
       P(1, 0), P(1, 2)},
      // Mirror case: B = (0, -1) stays, the upper edge reaches P = (-3, -1).
      {"upper edge turns the line", unit, [](SectionElement& e) { e.DragUpperEdge(P(-3, -2), false); }, 3, 0.5, 0,
       P(-1, -2), P(-1, 0)},
      // Dragged onto U: the line collapses into U, the band stays.
      {"lower edge dragged onto the upper edge", unit, [](SectionElement& e) { e.DragLowerEdge(P(0, 2), false); }, 2, 0,
       0, P(0, 1), P(0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectionElement e = c.before;
    c.edit(e);
    EXPECT_NEAR(e.width, c.width, 1e-12);
    EXPECT_NEAR(e.width_offset, c.width_offset, 1e-12);
    EXPECT_NEAR(e.length_offset, c.length_offset, 1e-12);
    expect_near(e.v1, c.v1, "v1");
    expect_near(e.v2, c.v2, "v2");
  }
}

// Moving the line across keeps both band edges where they were.
TEST(SectionElement, MovingTheLineAcrossKeepsTheEdges) {
  SectionElement e = element(P(0, 0), P(3, 4), 2, 0.5, 0.2);
  const P upper = e.GetUpperEdgeCenter(), lower = e.GetLowerEdgeCenter();
  e.MoveLineAcross(P(-0.4, 0.3));  // 0.5 along the normal (-0.8, 0.6)
  expect_near(e.GetUpperEdgeCenter(), upper, "upper");
  expect_near(e.GetLowerEdgeCenter(), lower, "lower");
  expect_near(e.v1, P(-0.4, 0.3), "v1");
}

// A new element's numbers and options, and a map without "affect_heat_flow".
TEST(SectionElement, NewElementDefaults) {
  SectionElement e;
  EXPECT_EQ(e.GetLength(), 0.0);
  expect_near(e.GetCenter(), P(0, 0), "K");
  expect_near(e.GetUpperEdgeCenter(), P(0, 0), "U");
  expect_near(e.GetLowerEdgeCenter(), P(0, 0), "B");
  EXPECT_EQ(e.width, 0.0);
  EXPECT_TRUE(e.AffectsHeatFlow());

  const ParameterMap& m = e.parameter_map;
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", m), L"Section element");
  EXPECT_TRUE(ci::parameter_value<bool>("auto_u", m));
  EXPECT_EQ(ci::parameter_value<double>("u", m), 0.0);
  EXPECT_EQ(ci::parameter_value<double>("psi", m), 0.0);
  const auto glaser = ci::parameter_value<ParameterMap>("glaser_analysis", m);
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", glaser), "__glaser_analysis__");
  EXPECT_EQ(ci::parameter_value<std::string>("type", glaser), "none");
  EXPECT_EQ(ci::parameter_value<std::string>("print_month", glaser), "worst");
  EXPECT_EQ(ci::parameter_value<std::string>("width_type", glaser), "default");
  EXPECT_EQ(ci::parameter_value<std::string>("label_type", glaser), "accumulated_gc");
  EXPECT_EQ(ci::parameter_value<std::string>("condensation_unit", glaser), "g_m2");
  EXPECT_EQ(ci::parameter_value<ci::math::vec2<float>>("print_size", glaser), ci::math::vec2<float>(500, 250));
  for (const char* analysis : {"temperature_analysis", "flow_analysis"}) {
    const auto a = ci::parameter_value<ParameterMap>(analysis, m);
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", a), "__" + std::string(analysis) + "__");
    EXPECT_FALSE(ci::parameter_value<bool>("active", a)) << analysis;
    EXPECT_EQ(ci::parameter_value<ci::math::vec2<float>>("print_size", a), ci::math::vec2<float>(500, 250));
  }

  SectionElement bare;
  bare.parameter_map.erase("affect_heat_flow");
  EXPECT_TRUE(bare.AffectsHeatFlow());
  bare.parameter_map["affect_heat_flow"] = false;
  EXPECT_FALSE(bare.AffectsHeatFlow());

  // The option list is one list, in the order the panels show it.
  const auto& list = ci::heat_conduction_2d::make_section_element_descriptors();
  EXPECT_EQ(&list, &ci::heat_conduction_2d::make_section_element_descriptors());
  std::string binds;
  for (const ParameterMap& d : list) binds += ci::parameter_value<std::string>("bind", d) + " ";
  EXPECT_EQ(binds, "name affect_heat_flow auto_u u psi glaser_analysis temperature_analysis flow_analysis ");

  // The Glaser kinds as the panel offers them: the monthly one spelt right
  // on screen while its stored key keeps the spelling projects hold.
  const auto glaserOptions = ci::parameter_value<std::vector<ParameterMap>>("parameter_map", list[5]);
  ci::DescriptorChoices kinds;
  ci::get_descriptor_choices(glaserOptions.at(0), kinds);
  EXPECT_EQ(kinds, (ci::DescriptorChoices{{L"None", "none"},
                                          {L"Monthly - EN ISO 13788", "montly_13788"},
                                          {L"On simulation", "simulation"}}));
}

SectionElement stored_sample() {
  SectionElement e = element(P(0.125, -2), P(3.5, 1e-3), 0.25, -0.5, 0.0625);
  e.parameter_map["name"] = std::wstring(L"Schnitt \u00e4 \u2192 \u7a93");
  e.parameter_map["auto_u"] = false;
  e.parameter_map["u"] = 1.75;
  ParameterMap glaser = ci::parameter_value<ParameterMap>("glaser_analysis", e.parameter_map);
  glaser["type"] = std::string("montly_13788");
  glaser["print_size"] = ci::math::vec2<float>(640, 480);
  e.parameter_map["glaser_analysis"] = glaser;
  return e;
}

void expect_same(const SectionElement& a, const SectionElement& b) {
  EXPECT_EQ(a.v1, b.v1);
  EXPECT_EQ(a.v2, b.v2);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.length_offset, b.length_offset);
  EXPECT_EQ(a.width_offset, b.width_offset);
  const ParameterMap &ma = a.parameter_map, &mb = b.parameter_map;
  EXPECT_EQ(ma.size(), mb.size());
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", ma), ci::parameter_value<std::wstring>("name", mb));
  EXPECT_EQ(ci::parameter_value<bool>("auto_u", ma), ci::parameter_value<bool>("auto_u", mb));
  EXPECT_EQ(ci::parameter_value<double>("u", ma), ci::parameter_value<double>("u", mb));
  const auto ga = ci::parameter_value<ParameterMap>("glaser_analysis", ma);
  const auto gb = ci::parameter_value<ParameterMap>("glaser_analysis", mb);
  EXPECT_EQ(ci::parameter_value<std::string>("type", ga), ci::parameter_value<std::string>("type", gb));
  EXPECT_EQ(ci::parameter_value<ci::math::vec2<float>>("print_size", ga),
            ci::parameter_value<ci::math::vec2<float>>("print_size", gb));
}

// Round trips in both archive kinds, and a copy, keep every number and option.
TEST(SectionElementArchive, RoundTripsAndCopies) {
  const SectionElement e = stored_sample();
  SectionElement text, binary;
  ci::archive::load_from_string<ci::archive::text_iarchive>(ci::archive::save_to_string<ci::archive::text_oarchive>(e),
                                                            text);
  ci::archive::load_from_string<ci::archive::binary_iarchive>(
      ci::archive::save_to_string<ci::archive::binary_oarchive>(e), binary);
  expect_same(text, e);
  expect_same(binary, e);
  expect_same(SectionElement(e), e);
}

// The class version sits right after the archive's own header items.
std::string with_class_version(std::string text, int version) {
  std::size_t at = 0;
  for (int token = 0; token < 4; ++token) at = text.find(' ', at) + 1;
  text.replace(at, text.find_first_of(" \n", at) - at, std::to_string(version));
  return text;
}

// Version 0 holds the same items; a newer version is refused and the element
// loaded into stays as it was.
TEST(SectionElementArchive, OlderVersionLoadsNewerIsRefused) {
  const std::string current = ci::archive::save_to_string<ci::archive::text_oarchive>(stored_sample());
  ASSERT_EQ(with_class_version(current, 1), current);
  SectionElement v0;
  ci::archive::load_from_string<ci::archive::text_iarchive>(with_class_version(current, 0), v0);
  expect_same(v0, stored_sample());

  SectionElement kept = element(P(1, 1), P(2, 2), 3);
  try {
    ci::archive::load_from_string<ci::archive::text_iarchive>(with_class_version(current, 2), kept);
    FAIL() << "a version-2 element loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
  EXPECT_EQ(kept.width, 3.0);
}

// Elements travel in an elements graph's map as a vector of shared pointers:
// a pointer listed twice comes back as one object.
TEST(SectionElementArchive, ElementListInAParameterMap) {
  auto a = boost::make_shared<SectionElement>(stored_sample());
  auto b = boost::make_shared<SectionElement>();
  ParameterMap m;
  m["section_elements"] = ci::heat_conduction_2d::section_element_ptr_vec_t{a, b, a};
  ParameterMap back;
  ci::archive::load_from_string<ci::archive::binary_iarchive>(
      ci::archive::save_to_string<ci::archive::binary_oarchive>(m), back);
  const auto list = boost::any_cast<ci::heat_conduction_2d::section_element_ptr_vec_t>(back.at("section_elements"));
  ASSERT_EQ(list.size(), 3u);
  expect_same(*list[0], *a);
  expect_same(*list[1], *b);
  EXPECT_EQ(list[0], list[2]);
}

}  // namespace
