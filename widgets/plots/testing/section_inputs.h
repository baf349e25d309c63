// Small section-element result inputs for the chart tests and benchmarks:
// three layers of distinct materials (brick, insulation, plaster), a
// monthly Glaser record whose months all carry the same profile, a Glaser
// record of the simulation and a sampled temperature profile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace plots_test {

namespace hc = ci::heat_conduction_2d;

inline hc::Material material(const wchar_t* name, int type = hc::kMaterialStandard) {
  hc::Material m;
  m.name = name;
  m.type = type;
  return m;
}

// Fills the geometry shared by the three inputs. n is read from the member because the argument
// has been moved from. For three layers the widths are the running sum 0, 0.1, 0.2, 0.3, one more
// entry than there are layers, and the cut runs from (0, 0) to (0, 0.3).
inline void fill_layers(hc::SectionElementResultsInput& in, std::vector<hc::Material> materials) {
  in.materials = std::move(materials);
  const std::size_t n = in.materials.size();
  in.thicknesses.assign(n, 0.1);
  in.widths.assign(n + 1, 0.0);
  for (std::size_t i = 1; i <= n; ++i) in.widths[i] = in.widths[i - 1] + 0.1;
  in.materials_params.clear();
  for (std::size_t i = 0; i < n; ++i)
    in.materials_params.push_back({{"color", ci::math::vec4<float>(0.5f, 0.25f, 1.0f, 1.0f)}});
  in.start = {0, 0};
  in.end = {0, 0.1 * static_cast<double>(n)};
}

inline std::shared_ptr<hc::SectionElementResultsInputGlaser13788> monthly_input() {
  auto in = std::make_shared<hc::SectionElementResultsInputGlaser13788>();
  fill_layers(*in, {material(L"Brick"), material(L"Insulation"), material(L"Plaster")});
  // One entry per boundary with a leading 0, so it is one longer than the list of layers.
  in->relative_widths = {0, 1, 3, 0.5};
  for (int m = 0; m < 12; ++m) {
    in->temperatures.push_back({20, 15, 5, 0});
    // These are the saturation pressures; the vapour pressures are the intersected ones below and
    // stay under them at each boundary.
    in->pressures.push_back({2337, 1704, 872, 611});
    in->intersected_pressures.push_back({1300, 1100, 700, 500});
    in->humidity_produced.push_back({0, 0, 0.05, 0});
    in->humidity_content.push_back({0, 0, 0.05, 0});
    // Rises from 0 in January to 0.11 in December, so the worst month set below is a chosen value
    // and not the month with the largest amount.
    in->per_month_humidity_content.push_back(0.01 * m);
  }
  // Condensate sits only at boundary 2, so the total of 0.1 and the maximum of 0.2 below agree
  // with these lists.
  in->condensation_balance = {0, 0, 0.1, 0};
  in->condensation_maximum = {0, 0, 0.2, 0};
  in->worst_month = 1;
  in->maximum_condensation = 0.2;
  in->total_condensation = 0.1;
  in->condensation_unit = L"kg/m²";
  in->result_type = "condensation";
  in->result = L"Condensation occurs";
  return in;
}

inline std::shared_ptr<hc::SectionElementResultsInputGlaserSimulation> simulation_input() {
  auto in = std::make_shared<hc::SectionElementResultsInputGlaserSimulation>();
  fill_layers(*in, {material(L"Brick"), material(L"Insulation"), material(L"Plaster")});
  in->relative_widths = {0, 1, 3, 0.5};
  in->temperatures = {20, 15, 5, 0};
  in->pressures = {2337, 1704, 872, 611};
  // At boundary 2 the vapour pressure equals the saturation pressure of 872, the condensing case.
  // The condensate amounts are left unset for a test to fill.
  in->intersected_pressures = {1300, 1100, 872, 500};
  in->condensation_unit = L"kg/m²";
  in->result_type = "condensation";
  in->result = L"Condensation occurs";
  return in;
}

inline std::shared_ptr<hc::SectionElementResultsInputSample> sample_input() {
  auto in = std::make_shared<hc::SectionElementResultsInputSample>();
  fill_layers(*in, {material(L"Brick"), material(L"Insulation"), material(L"Plaster")});
  // Lists of different lengths, one per layer; neighbours share their boundary value, 16 and then
  // 4, so the profile has no jumps.
  in->samples = {{20, 18, 16}, {16, 4}, {4, 3, 2, 1}};
  in->result_type = "temperature";
  return in;
}

}  // namespace plots_test
