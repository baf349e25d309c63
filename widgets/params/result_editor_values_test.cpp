/*
 * Checks how the result editors' values behave for right, wrong and empty contents, with no window
 * involved. The plot test calls the size function directly, while the others conform a value first
 * and then read it back through the accessors.
 */
#include "widgets/params/result_editor_values.h"

#include <gtest/gtest.h>

#include <string>

namespace VexalmorinthapelWidgets {
namespace {

namespace hc = ci::heat_conduction_2d;
using ci::ParameterMap;

TEST(PlotEditorValues, SizeFromTheDescriptor) {
  EXPECT_EQ(plot_control_size({}), (ci::math::vec2<int>{600, 300}));
  EXPECT_EQ(plot_control_size({{"size", ci::math::vec2<int>(400, 200)}}), (ci::math::vec2<int>{400, 200}));
  // A size of another type counts as no size and gives the default.
  EXPECT_EQ(plot_control_size({{"size", std::string("big")}}), (ci::math::vec2<int>{600, 300}));
}

TEST(ResultEditorValues, DynamicLagValuesBecomeResultPointers) {
  auto results = boost::make_shared<hc::DynamicLagResults>();
  boost::any held = results;
  ConformDynamicLagResultsValue(held);
  EXPECT_EQ(dynamic_lag_results_of(held), results);
  for (boost::any other : {boost::any(), boost::any(3), boost::any(std::string("x"))}) {
    ConformDynamicLagResultsValue(other);
    // The cast by address yields null on a type mismatch, so this shows that the held type
    // changed; the next check shows that the new pointer is empty.
    ASSERT_TRUE(boost::any_cast<boost::shared_ptr<hc::DynamicLagResults>>(&other));
    EXPECT_FALSE(dynamic_lag_results_of(other));
  }
}

TEST(ResultEditorValues, SectionLineButtonAndInput) {
  const auto glaser = boost::make_shared<hc::SectionElementResultsInputGlaser13788>();
  struct Case {
    const char* what;
    boost::any value;
    bool enabled;
    bool hasInput;
  };
  // The two flags differ only for empty pointers of a derived kind, where the type alone keeps the
  // button on.
  const Case cases[] = {
      {"empty plain pointer", boost::shared_ptr<hc::SectionElementResultsInput>(), false, false},
      {"plain pointer", boost::shared_ptr<hc::SectionElementResultsInput>(boost::make_shared<hc::SectionElementResultsInputSample>()), true, true},
      {"empty Glaser pointer", boost::shared_ptr<hc::SectionElementResultsInputGlaser13788>(), true, false},
      {"Glaser pointer", glaser, true, true},
      {"empty simulation pointer", boost::shared_ptr<hc::SectionElementResultsInputGlaserSimulation>(), true, false},
      {"empty sample pointer", boost::shared_ptr<hc::SectionElementResultsInputSample>(), true, false},
      {"other value", 12, false, false},
  };
  for (const Case& c : cases) {
    // Conforming may rewrite the value, so it works on a copy of the const case.
    boost::any v = c.value;
    ConformSectionLineResultsValue(v);
    EXPECT_EQ(section_line_button_enabled(v), c.enabled) << c.what;
    EXPECT_EQ(static_cast<bool>(section_line_input_of(v)), c.hasInput) << c.what;
  }
  boost::any v = glaser;
  ConformSectionLineResultsValue(v);
  // Equal addresses show that the upcast shares the object.
  EXPECT_EQ(section_line_input_of(v).get(), glaser.get());
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
