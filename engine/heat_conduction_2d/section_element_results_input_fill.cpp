/*
 * Fills a results input record from the data of a section cut and from the analysis map that asked
 * for the results. The common part, meaning ends, layer lists, material maps and print size, is
 * written for every kind of record. The record is then asked for its kind, and only a matching
 * Glaser kind has display options read into it. Option texts are turned into values through
 * constant tables, and a text without a match leaves the earlier value, so defaults must be in the
 * record before the call.
 */
#include "engine/heat_conduction_2d/section_element_results_input_fill.h"

#include <string>

#include "engine/core/image/image_library.h"
#include "engine/core/math/vec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace ci::heat_conduction_2d {

namespace {

// One row of an option table. read_choice deduces the table's length from the array, so a new row
// needs no count changed elsewhere.
template <class T>
struct Choice {
  const char* text;
  T value;
};

// Sets `field` to the value of the choice that `key` of `analysis` names;
// a missing key or an unknown text leaves it.
template <class T, std::size_t N>
void read_choice(const ci::ParameterMap& analysis, const char* key, const Choice<T> (&choices)[N], T& field) {
  std::string text;
  if (!ci::get_parameter(key, analysis, text)) return;
  for (const Choice<T>& c : choices) {
    if (text == c.text) {
      field = c.value;
      return;
    }
  }
}

// Months count from zero, so "march" gives 2. The two special values lie outside 0 to 11, which
// lets one int field hold either form. Matching is case-sensitive: "January" finds no row.
constexpr Choice<int> kPrintMonths[] = {
    {"worst", kPrintWorstMonth}, {"every_month", kPrintEveryMonth}, {"january", 0}, {"february", 1},
    {"march", 2},                {"april", 3},                      {"may", 4},     {"june", 5},
    {"july", 6},                 {"august", 7},                     {"september", 8}, {"october", 9},
    {"november", 10},            {"december", 11},
};

constexpr Choice<GlaserWidthType> kWidthTypes[] = {
    {"default", kGlaserWidthDefault}, {"even", kGlaserWidthEven}, {"real", kGlaserWidthReal}};

constexpr Choice<GlaserLabelType> kLabelTypes[] = {
    {"accumulated_gc", kGlaserLabelAccumulated}, {"total_gc", kGlaserLabelTotal},
    {"max_gc", kGlaserLabelMaximum},             {"temperature", kGlaserLabelTemperature},
    {"pressure", kGlaserLabelPressure},          {"saturation_pressure", kGlaserLabelSaturationPressure},
};

void read_condensation_unit(const ci::ParameterMap& analysis, std::wstring& unit) {
  // Preset so that a missing key still selects g/m², whatever the field held before. A text such
  // as "mg_m2" replaces the preset, matches neither test below and leaves the unit unchanged.
  std::string text = "g_m2";
  ci::get_parameter("condensation_unit", analysis, text);
  if (text == "g_m2") unit = ci::translate("g/m²");
  if (text == "kg_m2") unit = ci::translate("kg/m²");
}

}  // namespace

void fill_section_element_results_input(const boost::shared_ptr<SectionElement>& element,
                                        const ci::ParameterMap& analysis, int start_boundary, int end_boundary,
                                        const std::vector<double>& thicknesses,
                                        const std::vector<std::pair<double, double>>& extremities,
                                        const std::vector<double>& resistances,
                                        const std::vector<double>& vapour_diffusions,
                                        const std::vector<Material>& materials,
                                        const boost::shared_ptr<ci::image::ImageLibrary>& images,
                                        int default_flow_direction,
                                        const boost::shared_ptr<SectionElementResultsInput>& input) {
  if (!input) return;
  SectionElementResultsInput& in = *input;
  // Without an element only the two ends keep their earlier values; the rest is still filled.
  if (element) {
    in.start = element->GetUpperEdgeCenter();
    in.end = element->GetLowerEdgeCenter();
  }
  in.start_boundary = start_boundary;
  in.end_boundary = end_boundary;
  in.thicknesses = thicknesses;
  in.extremities = extremities;
  in.resistances = resistances;
  in.vapour_diffusions = vapour_diffusions;
  in.materials = materials;

  // A named local, because the reference below may bind to it and must stay valid through the
  // loop.
  const ci::image::ImageLibrary no_images;
  const ci::image::ImageLibrary& library = images ? *images : no_images;
  // Replaces maps left by an earlier fill, so that map k belongs to material k.
  in.materials_params.assign(materials.size(), ci::ParameterMap());
  for (std::size_t k = 0; k < materials.size(); ++k)
    materials[k].WriteParameterMap(in.materials_params[k], library, default_flow_direction);

  ci::math::vec2<float> size;
  // The casts drop the fraction: 300.9 by 149.99 becomes 300 by 149. Without the key the record
  // keeps its size.
  if (ci::get_parameter("print_size", analysis, size))
    in.print_size = ci::math::vec2<int>(static_cast<int>(size.x), static_cast<int>(size.y));

  if (auto* monthly = results_input_kind<SectionElementResultsInputGlaser13788>(in)) {
    read_choice(analysis, "print_month", kPrintMonths, monthly->print_month);
    read_choice(analysis, "width_type", kWidthTypes, monthly->width_type);
    read_choice(analysis, "label_type", kLabelTypes, monthly->label_type);
    read_condensation_unit(analysis, monthly->condensation_unit);
  }
  // This kind takes only the unit from the map; its width and label types stay as they were.
  if (auto* simulated = results_input_kind<SectionElementResultsInputGlaserSimulation>(in))
    read_condensation_unit(analysis, simulated->condensation_unit);
}

}  // namespace ci::heat_conduction_2d
