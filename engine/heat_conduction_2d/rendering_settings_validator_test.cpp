// Guards the rendering-settings node the validator graph creates and
// stores: the refresh (mould entries hidden but kept, every condensation
// isotherm shown, valid flag untouched), the reset with the two default
// custom isotherms, and the load that completes missing values.
#include "engine/core/archive/portable_archives.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/units.h"
#include "engine/heat_conduction_2d/testing/validator_graph_support.h"

namespace {

using ci::ParameterMap;
using ci::heat_conduction_2d::RenderingSettingsValidator;
using Ptr = boost::shared_ptr<RenderingSettingsValidator>;

const ParameterMap& group(const ParameterMap& map, const char* key) {
  // at() throws on a missing key and any_cast on a wrong type, so a missing group fails the test
  // with an exception. The reference points into map and lasts until that entry is replaced.
  return boost::any_cast<const ParameterMap&>(map.at(key));
}

Ptr fresh() {
  // Constructing and then refreshing once gives the state the tests start from: the condensation
  // group is trimmed and the next build installs the default isotherms.
  auto v = boost::make_shared<RenderingSettingsValidator>("rendering_settings");
  v->RefreshDescriptors();
  return v;
}

std::vector<std::string> binds(const ci::ParameterVectorRef& list) {
  std::vector<std::string> out;
  // The positions in out match those in the list, which the lookup of count below relies on.
  for (std::size_t i = 0; i < list.Size(); ++i) out.push_back(ci::parameter_value<std::string>("bind", list.At(i)));
  return out;
}

TEST(RenderingSettings, GroupsInOrderWithTheirDefaults) {
  // The property panels show the groups in list order, and a new project
  // draws with these values; the result views' readers have fallbacks of
  // their own, so a wrong default here shows only in a fresh project.
  Ptr v = fresh();
  const auto& top = v->GetDescriptors();
  std::vector<std::string> groups;
  for (const ParameterMap& d : top) groups.push_back(ci::parameter_value<std::string>("bind", d));
  EXPECT_EQ(groups, (std::vector<std::string>{"general", "areas", "temperature", "flow", "isotherms", "condensation"}));
  const ParameterMap& isothermsDescriptor = top[ci::find_descriptor_by_bind("isotherms", top)];
  EXPECT_EQ(binds(ci::get_nested_descriptors(isothermsDescriptor)),
            (std::vector<std::string>{"general", "sequence", "custom"}));

  const ParameterMap& values = v->GetParameterMap();
  const ParameterMap& isotherms = group(values, "isotherms");
  // The member in refers to a map inside v, so the rows hold as long as v is not rebuilt.
  struct Number {
    const ParameterMap& in;
    const char* key;
    double value;
  };
  // The numbers go from a literal into the map and back without arithmetic, so exact equality is
  // right even for 0.1.
  for (const Number& n : {Number{group(values, "general"), "graphs_height", 0.1},
                          Number{group(values, "temperature"), "gradient_extent_max", 0.1},
                          Number{group(values, "flow"), "gradient_extent_max", 0.1},
                          Number{group(isotherms, "sequence"), "extent_min", 0.0},
                          Number{group(isotherms, "sequence"), "extent_max", 20.0},
                          Number{group(isotherms, "sequence"), "width", 1.0},
                          Number{group(isotherms, "general"), "labels_distance", 0.0},
                          Number{group(values, "condensation"), "isotherms_width", 2.0}})
    EXPECT_EQ(ci::parameter_value<double>(n.key, n.in), n.value) << n.key;
  EXPECT_EQ(ci::parameter_value<int>("count", group(isotherms, "sequence")), 9);
  EXPECT_EQ(ci::parameter_value<std::string>("quality", group(isotherms, "general")), "medium");
  struct Colour {
    const char* key;
    ci::math::vec4<float> value;
  };
  for (const Colour& c : {Colour{"dew_color", {0, 0.4f, 0.4f, 1}}, Colour{"dew_isotherm_color", {0, 0.4f, 0.4f, 1}},
                          Colour{"mold_color", {0, 0.7f, 0, 1}}, Colour{"mold_isotherm_color", {0, 0.7f, 0, 1}},
                          Colour{"labels_bk_color", {1, 1, 1, 1}}})
    EXPECT_EQ(ci::parameter_value<ci::math::vec4<float>>(c.key, group(values, "condensation")), c.value) << c.key;

  // The sequence's count is offered from 2 to 50 lines.
  const auto sequence = ci::get_nested_descriptors(ci::get_nested_descriptors(isothermsDescriptor).At(1));
  const std::vector<std::string> sequenceKeys = binds(sequence);
  // Looked up by bind, so entries can be added before it; the iterator's distance from begin gives
  // the index, 5 for the present list.
  const auto at = std::find(sequenceKeys.begin(), sequenceKeys.end(), "count");
  ASSERT_NE(at, sequenceKeys.end());
  const ParameterMap& count = sequence.At(static_cast<std::size_t>(at - sequenceKeys.begin()));
  EXPECT_EQ(ci::parameter_value<int>("min", count), 2);
  EXPECT_EQ(ci::parameter_value<int>("max", count), 50);
}

// The graphs' height is a length of the drawing: its panel shows and reads
// it in the system's length unit (millimetres, inches) as every other
// length, not in metres (in feet with US units); the map keeps metres.
TEST(RenderingSettings, GraphsHeightInTheSystemsLengthUnit) {
  Ptr v = fresh();
  const auto& top = v->GetDescriptors();
  const ci::ParameterVectorRef general = ci::get_nested_descriptors(top[ci::find_descriptor_by_bind("general", top)]);
  // Position 1, after graphs_auto_height; the assertion on bind catches a changed order before the
  // unit is read.
  const ParameterMap& height = general.At(1);
  ASSERT_EQ(ci::parameter_value<std::string>("bind", height), "graphs_height");
  const std::wstring unit = ci::parameter_value<std::wstring>("unit", height);
  // 0.1 m is 100 mm. The US row goes with 39.37008 inches per metre: 1/0.0254 would give
  // 3.93700787, about 1.3e-7 away and outside the tolerance of 1e-9.
  const struct {
    const wchar_t* system;
    const wchar_t* label;
    double shown;  // the default, 0.1 m
  } cases[] = {{L"SI", L"mm", 100.0}, {L"US", L"in.", 3.937008}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.system);
    ci::UnitsManager units;
    units.SetSystem(c.system);
    EXPECT_EQ(units.GetLabel(unit), c.label);
    EXPECT_NEAR(units.ToDisplay(unit, ci::parameter_value<double>("graphs_height", group(v->GetParameterMap(), "general"))),
                c.shown, 1e-9);
  }
}

TEST(RenderingSettings, RefreshHidesMouldEntriesButKeepsTheirValues) {
  auto v = boost::make_shared<RenderingSettingsValidator>("rendering_settings");
  ASSERT_EQ(v->GetDescriptors().size(), 6u);
  // Starting from false shows that the saved flag is put back and not simply set to true; the
  // reset test covers the other case, starting from true.
  v->Invalidate();
  v->RefreshDescriptors();
  EXPECT_FALSE(v->IsValid()) << "the refresh keeps the valid flag";

  const ParameterMap& condensation = group(v->GetParameterMap(), "condensation");
  EXPECT_EQ(ci::parameter_value<std::string>("show_isotherms", condensation), "every");
  // The constructor filled these from the full list before the refresh erased their descriptors,
  // and the fill in the refresh keeps what is there.
  for (const char* kept : {"show_mold_isotherm", "mold_color", "mold_isotherm_color"})
    EXPECT_EQ(condensation.count(kept), 1u) << kept;
  const auto i = ci::find_descriptor_by_bind("condensation", v->GetDescriptors());
  ASSERT_NE(i, ci::kNoDescriptor);
  const auto nested = ci::get_nested_descriptors(v->GetDescriptors()[i]);
  // 13 entries less the four erased. isotherms_width moves from index 6 to 3, as the three mould
  // entries before it are gone.
  ASSERT_EQ(nested.Size(), 9u);
  EXPECT_EQ(ci::parameter_value<std::string>("bind", nested.At(3)), "isotherms_width");

  const ParameterMap& isotherms = group(v->GetParameterMap(), "isotherms");
  // The one entry is the map's "__descriptor_name__" tag.
  EXPECT_EQ(group(isotherms, "custom").size(), 1u) << "no custom isotherm before a reset";

  EXPECT_TRUE(ci::parameter_value<bool>("show_triangulation_in_3d", group(v->GetParameterMap(), "temperature")));
  EXPECT_TRUE(ci::parameter_value<bool>("show_triangulation_in_3d", group(v->GetParameterMap(), "flow")));
  EXPECT_FALSE(ci::parameter_value<bool>("show_triangulation_in_3d", group(isotherms, "general")));

  v->RefreshDescriptors();  // a second refresh finds the entries gone already
  EXPECT_EQ(ci::get_nested_descriptors(v->GetDescriptors()[i]).Size(), 9u);
}

TEST(RenderingSettings, ResetInstallsTheDefaultCustomIsotherms) {
  Ptr v = fresh();
  // The refresh in fresh() ends with the flag restored, so the false seen after the build comes
  // from the build.
  ASSERT_TRUE(v->IsValid());
  // The pointer form of any_cast gives the stored map itself, so the edit reaches the node. The
  // build empties the values map, which ends the life of what isotherms refers to; the checks
  // therefore fetch it anew.
  ParameterMap& isotherms = *boost::any_cast<ParameterMap>(&v->GetParameterMap().at("isotherms"));
  boost::any_cast<ParameterMap&>(isotherms.at("general"))["quality"] = std::string("low");
  v->BuildIsothermDescriptors(false);
  EXPECT_FALSE(v->IsValid());
  const ParameterMap& after = group(v->GetParameterMap(), "isotherms");
  EXPECT_EQ(ci::parameter_value<std::string>("quality", group(after, "general")), "medium");
  const ParameterMap& custom = group(after, "custom");
  EXPECT_EQ(custom.size(), 3u);
  EXPECT_EQ(ci::parameter_value<double>("temperature", group(custom, "custom 1")), 12.5);
  EXPECT_EQ(ci::parameter_value<double>("temperature", group(custom, "custom 2")), 16.0);
  const ParameterMap& condensation = group(v->GetParameterMap(), "condensation");
  // Here show_isotherms goes too, though the refresh had set it: the map is emptied and refilled
  // from the trimmed list, which has no entry for these four.
  for (const char* gone : {"show_mold_isotherm", "mold_color", "mold_isotherm_color", "show_isotherms"})
    EXPECT_EQ(condensation.count(gone), 0u) << gone;
}

template <class O, class I>
Ptr reload(const Ptr& saved) {
  // Saved and loaded through the base pointer, so the derived class has to be found by its export
  // name. A wrong type makes the cast below return null, which the caller asserts against.
  ci::AlgorithmValidatorPtr base = saved, loaded;
  ci::archive::load_from_string<I>(ci::archive::save_to_string<O>(base), loaded);
  return boost::dynamic_pointer_cast<RenderingSettingsValidator>(loaded);
}

TEST(RenderingSettings, LoadCompletesMissingValues) {
  Ptr saved = fresh();
  ParameterMap& temperature = *boost::any_cast<ParameterMap>(&saved->GetParameterMap().at("temperature"));
  // The missing value has to come from the defaults filled in on loading, the changed 42.0 from
  // the archive: it would be 0.1 if loading reset the values.
  temperature.erase("min_temperature_points");
  temperature["gradient_extent_max"] = 42.0;
  for (const Ptr& loaded : {reload<ci::archive::text_oarchive, ci::archive::text_iarchive>(saved),
                            reload<ci::archive::binary_oarchive, ci::archive::binary_iarchive>(saved)}) {
    ASSERT_TRUE(loaded);
    // Loading puts back the full list, so the refresh has to trim it again before condensation, at
    // index 5, has 9 entries.
    loaded->RefreshDescriptors();
    const ParameterMap& t = group(loaded->GetParameterMap(), "temperature");
    EXPECT_TRUE(ci::parameter_value<bool>("min_temperature_points", t));
    EXPECT_EQ(ci::parameter_value<double>("gradient_extent_max", t), 42.0);
    EXPECT_EQ(ci::get_nested_descriptors(loaded->GetDescriptors()[5]).Size(), 9u);
  }

  std::string error;
  // Version 2 is above the 1 that serialize accepts, so it throws before reading the base part.
  EXPECT_FALSE(ci::heat_conduction_2d::testing::reload_as_version(saved, "ci_hc2d_rendering_settings_validator", 1,
                                                                  2, error));
  EXPECT_EQ(error, "Obsolete software");
}

}  // namespace
