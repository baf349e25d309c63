/*
 * Draws the result diagrams of a section line, for a Glaser month, a Glaser simulation or samples
 * along the cut, and formats the texts of the Glaser table. draw_section_element_results chooses
 * the drawing by the kind of its input. Both Glaser drawings hand their vectors to
 * draw_vapour_pressure_profile, and the PressureProfile it returns supplies the pixel widths,
 * scales and text line for what follows, so the chart has to come first. The sample drawing lays
 * out its own chart with the same width and band helpers. Pen, brush and text colour live in the
 * sink and carry over between steps.
 */
#include "widgets/plots/section_diagrams.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/number_format.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/section_element_analyses.h"
#include "widgets/plots/plot_units.h"
#include "widgets/plots/section_chart.h"

namespace VexalmorinthapelWidgets {

namespace hc = ci::heat_conduction_2d;

namespace {

struct LegendRow {
  DrawColour colour;
  const char* text;
};

// Rows centred on R, a square of side s and the text 2 f right of it.
void draw_legend_rows(DrawSink& sink, const DrawRect& R, int y, std::initializer_list<LegendRow> rows) {
  const int f = sink.GetFontSize();
  const int s = section_legend_square(f);
  sink.SetPen(transparent_pen());
  for (const LegendRow& row : rows) {
    const std::wstring text = ci::translate(row.text);
    // Each row is centred by its own width, so the squares need not line up. For R 800 wide at x
    // 0, f = 10 and a text of 70, the middle is 399, half of 70 + 60 is 65, so the square starts
    // at 334 and the text at 354.
    const int x = (R.x + R.x + R.width - 1) / 2 - (sink.MeasureText(text).first + 6 * f) / 2;
    sink.SetBrush(solid_brush(row.colour));
    sink.DrawRectangle({x, y, s, s});
    sink.DrawText(text, x + 2 * f, y);
    y += s;
  }
}

// Guards the unchecked indexing in month_point_label and draw_month_labels: the monthly vectors
// need an entry for this month with one value per point, that is layers plus one. The balance and
// the maximum are tested only for the label types that read them. A worst month of -1 is refused
// here too.
bool month_sizes_valid(const hc::SectionElementResultsInputGlaser13788& in, int month, int labelType) {
  if (!section_layers_valid(in) || month < 0 || month > 11) return false;
  const std::size_t points = in.materials.size() + 1;
  const std::size_t m = static_cast<std::size_t>(month);
  for (const auto* v : {&in.temperatures, &in.pressures, &in.intersected_pressures, &in.humidity_produced,
                        &in.humidity_content})
    if (v->size() <= m || (*v)[m].size() != points) return false;
  if (in.per_month_humidity_content.size() <= m || in.relative_widths.size() != points) return false;
  if (labelType == kLabelTotal && in.condensation_balance.size() != points) return false;
  if (labelType == kLabelMaximum && in.condensation_maximum.size() != points) return false;
  return true;
}

std::wstring condensation_text(const hc::SectionElementResultsInputGlaser13788& in, const ci::UnitsManager* units,
                               double a, double b) {
  const double shownA = chart_display_value(units, a, in.condensation_unit);
  const double shownB = chart_display_value(units, b, in.condensation_unit);
  std::wstring text = ci::format_number(shownA, L"%.1f");
  // The second value is left out when both are equal, compared before rounding: 0.12 and 0.14
  // still print as 0.1 (0.1).
  if (shownA != shownB) text += L" (" + ci::format_number(shownB, L"%.1f") + L")";
  return text + display_unit_label(units, in.condensation_unit);
}

void draw_month_labels(DrawSink& sink, const hc::SectionElementResultsInputGlaser13788& in,
                       const ci::UnitsManager* units, int labelType, int month, const PressureProfile& p) {
  const std::size_t m = static_cast<std::size_t>(month);
  // Partial pressure labels sit on the partial pressure curve, the other label types on the
  // saturation curve.
  const std::vector<double>& curve = labelType == kLabelPressure ? in.intersected_pressures[m] : in.pressures[m];
  const std::size_t n = curve.size();
  PointLabelState previous(p.r);
  int x = p.r.x;
  for (std::size_t i = 0; i < n; ++i) {
    // x is cut to a whole pixel at each step: two widths of 10.7 end at 20, not 21. Point 0 has no
    // layer in front of it and stays at the left edge.
    if (i > 0) x += static_cast<int>(static_cast<double>(p.fs[i]) * p.px[i]);
    const std::wstring text = month_point_label(in, units, labelType, month, i);
    // An empty text leaves previous unchanged, so the next label is placed against the last one
    // really drawn.
    if (!text.empty()) draw_point_label(sink, text, x, p.PixelY(curve[i]), previous, p.r);
  }
}

void draw_month_title(DrawSink& sink, const DrawRect& R, const hc::SectionElementResultsInputGlaser13788& in,
                      const ci::UnitsManager* units, int month, const PressureProfile& p) {
  const int f = sink.GetFontSize();
  const std::wstring title =
      month_name(month) +
      ci::format_number(chart_display_value(units, in.per_month_humidity_content[static_cast<std::size_t>(month)],
                                            in.condensation_unit),
                        L" (%.1f ") +
      display_unit_label(units, in.condensation_unit) + L")";
  sink.SetTextColour(stock::kBlack);
  sink.DrawText(title, (p.r.x + p.r.x + p.r.width - 1) / 2 - sink.MeasureText(title).first / 2, R.y + 3 * f);
  if (in.maximum_condensation > 0) {
    std::wstring line = ci::translate("Condensation max:") +
                        ci::format_number(chart_display_value(units, in.maximum_condensation, in.condensation_unit),
                                          L" %.1f ") +
                        display_unit_label(units, in.condensation_unit);
    // month_name gives an empty text for a month outside 0 to 11, which would leave an empty pair
    // of brackets.
    if (in.worst_month != -1 && !month_name(in.worst_month).empty()) line += L" (" + month_name(in.worst_month) + L")";
    sink.DrawText(line, p.r.x, p.textY + section_legend_square(f));
  }
}

// Lowest and highest sample; false without any.
bool sample_range(const std::vector<std::vector<double>>& samples, double& lo, double& hi) {
  // Starting from crossed infinities, no samples at all leaves lo above hi and gives false. A NaN
  // sample loses both comparisons and so does not change the range.
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (const auto& layer : samples)
    for (double v : layer) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  return lo <= hi;
}

// Each layer gets a curve of its own with its samples spread evenly over its width; the end of one
// layer is not joined to the start of the next. lo is the widened lower bound, the value that
// falls on ybase.
void draw_sample_curves(DrawSink& sink, const hc::SectionElementResultsInputSample& in, const ci::UnitsManager* units,
                        const DrawRect& r, const std::vector<int>& px, const std::vector<float>& fs, double lo,
                        double scale, int ybase) {
  auto y_of = [&](double v) { return ybase - static_cast<int>((v - lo) * scale); };
  std::wstring unit;
  if (in.result_type == "temperature") unit = ci::translate(L"°C");
  if (in.result_type == "flow") unit = ci::translate(L"W/m²");
  auto label = [&](double v) {
    return ci::format_number(chart_display_value(units, v, unit), L"%.2f ") + display_unit_label(units, unit);
  };
  const DrawPen red = solid_pen(stock::kRed), black = solid_pen(stock::kBlack);
  PointLabelState previous(r);
  bool first = true;
  double x = r.x;
  for (std::size_t k = 0; k < in.samples.size(); ++k) {
    // Layer k ends at point k + 1, hence the shifted index. x stays a real number, so truncation
    // does not add up: from 0, two advances of 10.6 end at 10 and 21.
    const double advance = static_cast<double>(fs[k + 1]) * px[k + 1];
    const int xs = static_cast<int>(x), xe = static_cast<int>(x + advance);
    x += advance;
    const std::vector<double>& v = in.samples[k];
    // One sample would divide by n - 1 = 0 below. x has already moved on, so a skipped layer still
    // keeps its width.
    if (v.size() < 2) continue;
    const std::size_t n = v.size();
    auto gx = [&](std::size_t g) { return xs + static_cast<int>(static_cast<double>(xe - xs) * g / (n - 1)); };
    for (std::size_t g = 0; g + 1 < n; ++g) {
      // Black one pixel lower first, then red over it, gives the curve a shadow.
      sink.SetPen(black);
      sink.DrawLine(gx(g), y_of(v[g]) + 1, gx(g + 1), y_of(v[g + 1]) + 1);
      sink.SetPen(red);
      sink.DrawLine(gx(g), y_of(v[g]), gx(g + 1), y_of(v[g + 1]));
    }
    if (unit.empty()) continue;
    // The start is labelled only for the first layer drawn; after that each layer adds the value
    // at its end.
    if (first) draw_point_label(sink, label(v.front()), xs, y_of(v.front()), previous, r);
    first = false;
    draw_point_label(sink, label(v.back()), xe, y_of(v.back()), previous, r);
  }
}

std::wstring temperature_text(const ci::UnitsManager* units, double t) {
  const std::wstring unit = ci::translate(L"°C");
  return ci::format_number(chart_display_value(units, t, unit), L"%.1f ") + display_unit_label(units, unit);
}

std::wstring pressure_text(const ci::UnitsManager* units, double value) {
  return ci::format_number(chart_display_value(units, value, L"Pa"), L"%.0f ") + display_unit_label(units, L"Pa");
}

// Stored in kg/m², shown in the unit the line's options chose, as the
// chart's labels show it.
std::wstring condensate_text(const ci::UnitsManager* units, double value, std::wstring unit) {
  if (unit.empty()) unit = ci::translate(L"kg/m²");
  return ci::format_number(chart_display_value(units, value, unit), L"%.1f ") + display_unit_label(units, unit);
}

// What the simulated check's verdict comes from, on the chart: the
// temperature where one layer meets the next on the saturation curve, and
// under the verdict the air at both ends of the cut.
void draw_simulation_figures(DrawSink& sink, const hc::SectionElementResultsInputGlaserSimulation& in,
                             const ci::UnitsManager* units, const PressureProfile& p) {
  const std::size_t n = in.materials.size();
  // The figures below index the temperatures as well, which the chart was not given, so all three
  // vectors are checked here for one value per point.
  if (in.temperatures.size() != n + 1 || in.pressures.size() != n + 1 || in.intersected_pressures.size() != n + 1)
    return;
  sink.SetTextColour(stock::kBlack);
  PointLabelState previous(p.r);
  double x = p.r.x;
  for (std::size_t i = 1; i < n; ++i) {
    // Comes before the comparison of materials, so a boundary that gets no label still moves x on.
    if (i < p.px.size()) x += static_cast<double>(p.fs[i]) * p.px[i];
    const auto& a = in.materials[i - 1];
    const auto& b = in.materials[i];
    // Equal type and name on both sides means no boundary to label, even beside the first and last
    // layer, which the band groups keep apart.
    if (a.type == b.type && a.name == b.name) continue;
    // Two font sizes above the curve but not above the chart: with f = 10, a top of 55 and the
    // curve at 62, 42 becomes 55.
    draw_point_label(sink, temperature_text(units, in.temperatures[i]), static_cast<int>(x),
                     std::max(p.r.y, p.PixelY(in.pressures[i]) - 2 * sink.GetFontSize()), previous, p.r);
  }
  const std::wstring ends = ci::translate("Start of the cut:") + L" " + temperature_text(units, in.temperatures.front()) +
                            L", " + pressure_text(units, in.intersected_pressures.front()) + L"   " +
                            ci::translate("End of the cut:") + L" " + temperature_text(units, in.temperatures.back()) +
                            L", " + pressure_text(units, in.intersected_pressures.back());
  sink.DrawText(ends, p.r.x, p.textY + section_legend_square(sink.GetFontSize()));
}

}  // namespace

// The order matches the fields as glaser_simulation_table fills them: where, temperature,
// saturation, pressure, condensate.
std::vector<std::wstring> glaser_table_columns() {
  return {ci::translate("Interface"), ci::translate("Temperature"), ci::translate("Saturation pressure"),
          ci::translate("Vapour pressure"), ci::translate("Condensate gc")};
}

std::wstring glaser_simulation_month_line(const hc::SectionElementResultsInputGlaserSimulation& in) {
  return ci::translate("Month:") + L" " + hc::glaser_simulation_month_text(in.month);
}

std::vector<GlaserTableRow> glaser_simulation_table(const hc::SectionElementResultsInputGlaserSimulation& in,
                                                    const ci::UnitsManager* units) {
  std::vector<GlaserTableRow> out;
  for (const ci::ParameterMap& row : hc::glaser_simulation_rows(in)) {
    GlaserTableRow r;
    r.where = ci::parameter_value<std::wstring>("name", row);
    r.temperature = temperature_text(units, ci::parameter_value<double>("temperature", row));
    r.saturation = pressure_text(units, ci::parameter_value<double>("saturation_pressure", row));
    r.pressure = pressure_text(units, ci::parameter_value<double>("pressure", row));
    r.condensate = condensate_text(units, ci::parameter_value<double>("condensate", row), in.condensation_unit);
    out.push_back(std::move(r));
  }
  return out;
}

std::wstring month_name(int month) {
  static const char* const names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  return month >= 0 && month < 12 ? ci::translate(names[month]) : std::wstring();
}

// Does no range checks: month, i and the vector sizes must fit, which month_sizes_valid
// establishes for the diagram. An empty result means that the point gets no label.
std::wstring month_point_label(const hc::SectionElementResultsInputGlaser13788& in, const ci::UnitsManager* units,
                               int labelType, int month, std::size_t i) {
  const std::size_t m = static_cast<std::size_t>(month);
  const std::size_t n = in.pressures[m].size();
  // Relies on the enum keeping the condensate types together, with accumulated first and maximum
  // last; another type placed between them would be read as maximum.
  if (labelType >= kLabelAccumulated && labelType <= kLabelMaximum) {
    const double a = in.humidity_produced[m][i];
    const double b = labelType == kLabelAccumulated ? in.humidity_content[m][i]
                     : labelType == kLabelTotal     ? in.condensation_balance[i]
                                                    : in.condensation_maximum[i];
    // Blank when nothing was produced and the second value is not above 0, so a negative b alone
    // gives no label, while a negative a does.
    if (!(a != 0 || b > 0)) return std::wstring();
    return condensation_text(in, units, a, b);
  }
  // The end points stay unlabelled for temperature and pressures; with 4 points only 1 and 2
  // remain. Writing i + 1 >= n avoids the unsigned n - 1, which would wrap for n = 0.
  if (i == 0 || i + 1 >= n) return std::wstring();
  double value = 0;
  std::wstring unit = L"Pa";
  if (labelType == kLabelTemperature) {
    value = in.temperatures[m][i];
    unit = ci::translate(L"°C");
  } else if (labelType == kLabelPressure) {
    value = in.intersected_pressures[m][i];
  } else if (labelType == kLabelSaturationPressure) {
    value = in.pressures[m][i];
  } else {
    return std::wstring();
  }
  return ci::format_number(chart_display_value(units, value, unit), L"%.1f ") + display_unit_label(units, unit);
}

void draw_glaser_month_diagram(DrawSink& sink, const DrawRect& rect, const hc::SectionElementResultsInputGlaser13788& in,
                               const ci::UnitsManager* units, int widthType, int labelType, int month) {
  if (month < 0) month = in.worst_month;
  PressureProfileData data;
  if (!month_sizes_valid(in, month, labelType)) {
    draw_vapour_pressure_profile(sink, rect, in, data, units, widthType);  // the background only
    return;
  }
  const std::size_t m = static_cast<std::size_t>(month);
  data.pointWidths = &in.relative_widths;
  data.saturation = &in.pressures[m];
  data.partial = &in.intersected_pressures[m];
  data.balance = in.total_condensation;
  data.unitKey = in.condensation_unit;
  const PressureProfile p = draw_vapour_pressure_profile(sink, rect, in, data, units, widthType);
  // PixelY has no usable scale without curves, so the labels depend on them; the legend and the
  // title do not.
  if (p.curves) draw_month_labels(sink, in, units, labelType, month, p);
  const int f = sink.GetFontSize();
  draw_legend_rows(sink, rect, rect.y + f / 3,
                   {{stock::kRed, "Saturation vapour pressure"}, {stock::kGreen, "Internal-external partial vapour pressure"}});
  draw_month_title(sink, rect, in, units, month, p);
}

void draw_glaser_simulation_diagram(DrawSink& sink, const DrawRect& rect,
                                    const hc::SectionElementResultsInputGlaserSimulation& in,
                                    const ci::UnitsManager* units, int widthType) {
  PressureProfileData data;
  data.pointWidths = &in.relative_widths;
  data.saturation = &in.pressures;
  data.partial = &in.intersected_pressures;
  data.balance = in.total_condensation;
  data.unitKey = in.condensation_unit;
  data.simulation = true;
  const PressureProfile p = draw_vapour_pressure_profile(sink, rect, in, data, units, widthType);
  // The sizes were left to the chart to check; when they fail, only the background stands and
  // there is nothing for a legend to explain.
  if (!p.valid) return;
  if (p.curves) draw_simulation_figures(sink, in, units, p);
  draw_legend_rows(sink, rect, rect.y,
                   {{stock::kRed, "Saturation vapour pressure"},
                    {stock::kGreen, "Internal-external partial vapour pressure"},
                    {stock::kBlue, "Internal-external partial vapour pressure with condensation"}});
}

void draw_sample_diagram(DrawSink& sink, const DrawRect& rect, const hc::SectionElementResultsInputSample& in,
                         const ci::UnitsManager* units) {
  const int f = sink.GetFontSize();
  const int s = section_legend_square(f);
  const int M = 3 * f;
  DrawRect r = rect.Deflated(s);
  // The top moves down 4 f and the height shrinks by the same, so the legend gets room and the
  // bottom edge stays.
  r.y += 4 * f;
  r.height -= 4 * f;
  DrawStateSaver saved(sink);
  sink.SetPen(transparent_pen());
  sink.SetBrush(solid_brush({220, 220, 220}));
  sink.DrawRectangle(r);
  const double total = std::hypot(in.end.x - in.start.x, in.end.y - in.start.y);
  // Tested after the background is painted, so bad input still shows an empty chart. The negated
  // comparison also refuses a NaN length.
  if (!section_layers_valid(in) || in.samples.size() != in.materials.size() || r.width <= 0 || !(total > 0)) return;

  // Widths are indexed by point, and point 0 has no layer before it, so a 0 goes in front of the
  // thicknesses.
  std::vector<double> pointWidths{0.0};
  pointWidths.insert(pointWidths.end(), in.thicknesses.begin(), in.thicknesses.end());
  std::vector<MaterialGroup> groups;
  group_equal_materials(in, groups);
  int T = 0;
  std::vector<int> px;
  std::vector<float> fs;
  layout_section_widths(r.width, total, pointWidths, in.thicknesses, kWidthReal, T, groups, px, fs);
  draw_material_bands(sink, r, in, f, M, groups, px, fs);

  const int ybase = r.y + r.height - M - 1;
  double lo = 0, hi = 0;
  if (sample_range(in.samples, lo, hi)) {
    // For samples from 0 to 20 the top is 21 and the bottom -1.05, since the second step uses the
    // widened top.
    const double top = hi + 0.05 * (hi - lo);
    const double bottom = lo - 0.05 * (top - lo);
    const double scale = (r.height - 2 * M) / (top - bottom);
    // Samples on one level have no scale: bands, legend and axes only.
    if (std::isfinite(scale) && top > bottom) draw_sample_curves(sink, in, units, r, px, fs, bottom, scale, ybase);
  }
  if (in.result_type == "temperature") draw_legend_rows(sink, rect, rect.y, {{stock::kRed, "Temperature"}});
  if (in.result_type == "flow") draw_legend_rows(sink, rect, rect.y, {{stock::kRed, "Flow"}});
  // draw_legend_rows leaves a transparent pen, with which the axes would not show.
  sink.SetPen(solid_pen(stock::kBlack));
  sink.DrawLine(r.x, r.y + M, r.x, ybase);
  sink.DrawLine(r.x, ybase, r.x + r.width - 1, ybase);
}

// True means the kind was recognised, even if its data was bad and only the background was drawn;
// false means null or a kind without a diagram. The sample diagram ignores widthType, labelType
// and month, the simulation the last two.
bool draw_section_element_results(DrawSink& sink, const DrawRect& rect, hc::SectionElementResultsInput* input,
                                  const ci::UnitsManager* units, int widthType, int labelType, int month) {
  if (!input) return false;
  if (auto* monthly = hc::results_input_kind<hc::SectionElementResultsInputGlaser13788>(*input)) {
    draw_glaser_month_diagram(sink, rect, *monthly, units, widthType, labelType, month);
    return true;
  }
  if (auto* simulation = hc::results_input_kind<hc::SectionElementResultsInputGlaserSimulation>(*input)) {
    draw_glaser_simulation_diagram(sink, rect, *simulation, units, widthType);
    return true;
  }
  if (auto* sample = hc::results_input_kind<hc::SectionElementResultsInputSample>(*input)) {
    draw_sample_diagram(sink, rect, *sample, units);
    return true;
  }
  return false;
}

}  // namespace VexalmorinthapelWidgets
