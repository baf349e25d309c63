// The section-line diagrams: the monthly Glaser diagram of one month, the
// Glaser diagram of the simulated state and the sampled profile, each in a
// rectangle of a draw sink with the sink's font. Stateless; the results
// control and the report pictures draw through the one entry point.
#pragma once

#include <string>
#include <vector>

#include "engine/core/units.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "widgets/plots/draw_sink.h"

namespace VexalmorinthapelWidgets {

enum LabelType {
  kLabelAccumulated = 0,
  kLabelTotal = 1,
  kLabelMaximum = 2,
  kLabelTemperature = 3,
  kLabelPressure = 4,
  kLabelSaturationPressure = 5,
};

// "January" .. "December" (translated); empty outside 0..11.
std::wstring month_name(int month);

// One row of a simulated Glaser check's layer table as the window shows it:
// where (the air at an end of the cut, one layer / the next, or a plane
// inside a layer), then the temperature, the saturation pressure, the
// vapour pressure and the condensate formed in the month there, each with
// its unit.
struct GlaserTableRow {
  std::wstring where, temperature, saturation, pressure, condensate;
};
// The column titles, translated, and the rows of the check's figures (none
// when it has no values).
std::vector<std::wstring> glaser_table_columns();
// "Month: March", or why the check has no month (translated).
std::wstring glaser_simulation_month_line(const ci::heat_conduction_2d::SectionElementResultsInputGlaserSimulation& input);
std::vector<GlaserTableRow> glaser_simulation_table(
    const ci::heat_conduction_2d::SectionElementResultsInputGlaserSimulation& input, const ci::UnitsManager* units);

// Picks the diagram by the input's kinds: monthly Glaser, then Glaser of
// the simulation, then sample. False (nothing drawn) when the input answers
// none of them.
bool draw_section_element_results(DrawSink& sink, const DrawRect& rect, ci::heat_conduction_2d::SectionElementResultsInput* input,
                                  const ci::UnitsManager* units, int widthType, int labelType, int month);

// A negative month shows the input's worst month. Sizes that do not match
// the layers, or a month outside 0..11 after that rule, leave the
// background only.
void draw_glaser_month_diagram(DrawSink& sink, const DrawRect& rect,
                               const ci::heat_conduction_2d::SectionElementResultsInputGlaser13788& input,
                               const ci::UnitsManager* units, int widthType, int labelType, int month);
void draw_glaser_simulation_diagram(DrawSink& sink, const DrawRect& rect,
                                    const ci::heat_conduction_2d::SectionElementResultsInputGlaserSimulation& input,
                                    const ci::UnitsManager* units, int widthType);
void draw_sample_diagram(DrawSink& sink, const DrawRect& rect,
                         const ci::heat_conduction_2d::SectionElementResultsInputSample& input,
                         const ci::UnitsManager* units);

// The text of the point label of `labelType` at point i of the month, or
// empty when the point gets none.
std::wstring month_point_label(const ci::heat_conduction_2d::SectionElementResultsInputGlaser13788& input,
                               const ci::UnitsManager* units, int labelType, int month, std::size_t i);

}  // namespace VexalmorinthapelWidgets
