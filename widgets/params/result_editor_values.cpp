/*
 * Keeps the type-erased values behind the result plots and buttons in a form that can be cast
 * without surprises. The conform functions rewrite a boost::any in place when it holds a foreign
 * type, and the matching accessors read it back as a typed pointer, empty when there is none. The
 * section-line functions share one helper that tries the accepted pointer types in turn.
 */
#include "widgets/params/result_editor_values.h"

namespace VexalmorinthapelWidgets {

namespace hc = ci::heat_conduction_2d;

namespace {

using PlainInput = boost::shared_ptr<hc::SectionElementResultsInput>;

// The held pointer as the plain input; `known` tells whether the value is a
// pointer of one of the accepted kinds.
PlainInput as_plain_input(const boost::any& value, bool& known) {
  known = true;
  // any_cast matches the exact stored type and never converts to a base, so each derived pointer
  // type needs its own test.
  if (const auto* p = boost::any_cast<PlainInput>(&value)) return *p;
  if (const auto* p = boost::any_cast<boost::shared_ptr<hc::SectionElementResultsInputGlaser13788>>(&value)) return *p;
  if (const auto* p = boost::any_cast<boost::shared_ptr<hc::SectionElementResultsInputGlaserSimulation>>(&value))
    return *p;
  if (const auto* p = boost::any_cast<boost::shared_ptr<hc::SectionElementResultsInputSample>>(&value)) return *p;
  known = false;
  return {};
}

}  // namespace

ci::math::vec2<int> plot_control_size(const ci::ParameterMap& descriptor) {
  const ci::math::vec2<int>* size = nullptr;
  if (ci::get_parameter_ptr("size", descriptor, size)) return *size;
  return {kPlotDefaultWidth, kPlotDefaultHeight};
}

void ConformDynamicLagResultsValue(boost::any& value) {
  if (!boost::any_cast<boost::shared_ptr<hc::DynamicLagResults>>(&value))
    value = boost::shared_ptr<hc::DynamicLagResults>();
}

boost::shared_ptr<hc::DynamicLagResults> dynamic_lag_results_of(const boost::any& value) {
  const auto* p = boost::any_cast<boost::shared_ptr<hc::DynamicLagResults>>(&value);
  return p ? *p : boost::shared_ptr<hc::DynamicLagResults>();
}

void ConformSectionLineResultsValue(boost::any& value) {
  bool known = false;
  // Only the flag matters here: an empty derived pointer is known and keeps its type.
  as_plain_input(value, known);
  if (!known) value = PlainInput();
}

bool section_line_button_enabled(const boost::any& value) {
  // Tested first, because the helper would report an empty plain pointer as known.
  if (const auto* p = boost::any_cast<PlainInput>(&value)) return static_cast<bool>(*p);
  bool known = false;
  as_plain_input(value, known);
  return known;
}

PlainInput section_line_input_of(const boost::any& value) {
  bool known = false;
  return as_plain_input(value, known);
}

}  // namespace VexalmorinthapelWidgets
