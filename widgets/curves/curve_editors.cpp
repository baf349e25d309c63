/*
 * Adapts the spline key editor to two kinds of curve by supplying unit conversions and the grid
 * lines and labels drawn over the view. SetCurveType picks the stored units and returns the labels
 * to show; ConvertTime and ConvertValue then translate between stored and displayed numbers. The
 * time editor also changes its time unit with the visible span, which it checks on each
 * DrawOverlay. In the material editor the time axis carries temperature.
 */
#include "widgets/curves/curve_editors.h"

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/moisture.h"
#include "widgets/curves/curve_overlay.h"

namespace VexalmorinthapelWidgets {

// Display = offset + factor * stored, and the reverse for typed values. With factor 1.8 and offset
// 32, a stored 20 is shown as 68, and 68 is read back as (68 - 32) / 1.8 = 20. Without a units
// manager values pass unchanged; a factor of 0 would make the reverse a division by zero.
double convert_unit(const ci::UnitsManager* units, const std::wstring& unit, double value, bool fromDisplay) {
  if (!units) return value;
  const double factor = units->GetFactor(unit);
  const double offset = units->GetOffset(unit);
  return fromDisplay ? (value - offset) / factor : offset + factor * value;
}

// ---- time curves ----

TimeCurveEditor::TimeCurveEditor(Prompter* prompter) : SplineKeyEditor(prompter) {
  ci::heat_conduction_2d::month_start_times(monthStarts_);
  ci::heat_conduction_2d::month_names(monthNames_);
}

void TimeCurveEditor::SetUnits(std::shared_ptr<const ci::UnitsManager> units, const std::wstring& valueUnit) {
  units_ = std::move(units);
  valueUnit_ = valueUnit;
}

// An unknown type returns an empty label and keeps the units set before. Without a units manager
// the stored unit serves as its own label.
std::wstring TimeCurveEditor::SetCurveType(int type, std::shared_ptr<const ci::UnitsManager> units) {
  std::wstring unit;
  switch (type) {
    case kTemperatureCurve: unit = ci::translate("\u00B0C"); break;
    case kHumidityCurve: unit = L"%"; break;
    case kFlowRateCurve: unit = ci::translate("W/m\u00B2"); break;
    default: return {};
  }
  // Passes a copy of the pointer, since `units` is still needed for the label below.
  SetUnits(units, unit);
  return units ? units->GetLabel(unit) : unit;
}

// Returns true only when the unit changes. The limits are exclusive: 119 s shows seconds, 120 s
// minutes, 7200 s hours, and 172800 s (two days) days.
bool TimeCurveEditor::OnTimeSpanChanged(float span) {
  const wchar_t* unit = L"d";
  double factor = 1.0 / 86400.0;
  if (span < 120.0f) unit = L"s", factor = 1.0;
  else if (span < 7200.0f) unit = L"min", factor = 1.0 / 60.0;
  else if (span < 172800.0f) unit = L"h", factor = 1.0 / 3600.0;
  // Exact comparison works because timeFactor_ is assigned from these same constants.
  if (factor == timeFactor_) return false;
  timeFactor_ = factor;
  // Called after timeFactor_ is set, so a callback that converts times already gets the new unit.
  if (timeUnitCallback_) timeUnitCallback_(unit);
  return true;
}

// The factor is display units per second: in hours, 7200 s becomes 2, and a typed 2 becomes 7200.
// A zero factor counts as 1, which avoids dividing by zero.
double TimeCurveEditor::ConvertTime(double value, bool fromDisplay) const {
  const double factor = timeFactor_ == 0 ? 1.0 : timeFactor_;
  return fromDisplay ? value / factor : value * factor;
}

double TimeCurveEditor::ConvertValue(double value, bool fromDisplay) const {
  return convert_unit(units_.get(), valueUnit_, value, fromDisplay);
}

void TimeCurveEditor::DrawOverlay(CurveFrame& frame) {
  const CurveView& view = View();
  const float t0 = view.TimeLow(), t1 = view.TimeHigh();
  // "Pos X" follows the time unit the visible span calls for.
  if (OnTimeSpanChanged(t1 - t0)) UpdateKeyControls();

  const CalendarTicks ticks = calendar_ticks(t0, t1, monthStarts_, monthNames_);
  const double vlow = view.ValueLow(), vhigh = view.ValueHigh();
  for (std::size_t j = 0; j < ticks.times.size(); ++j) {
    frame.grid.push_back({{ticks.times[j], vlow}, {ticks.times[j], vhigh}});
    const int x = view.CurveToScreen(ticks.times[j], 0).x;
    // Labels alternate between the top edge and the bottom row, which keeps neighbours apart. With
    // parity 0 the first goes to the top and the second to the bottom; parity 1 swaps them.
    const int y = (ticks.parity + j) % 2 == 0 ? 0 : view.Height() - kBottomLabelRow;
    frame.labels.push_back({ticks.labels[j], x, y});
  }
  std::vector<double> selected;
  if (SelectedKey() >= 0) selected.push_back(GetBuiltKeyValue(SelectedKey()));
  add_value_lines(view, selected, frame);
}

// Any type other than the flow rate answers true, including values SetCurveType does not know.
bool climatic_import_enabled(int type) { return type != kFlowRateCurve; }

// ---- material curves ----

MaterialCurveEditor::MaterialCurveEditor(Prompter* prompter) : SplineKeyEditor(prompter) {}

void MaterialCurveEditor::SetUnits(std::shared_ptr<const ci::UnitsManager> units,
                                   const std::wstring& temperatureUnit, const std::wstring& conductivityUnit) {
  units_ = std::move(units);
  temperatureUnit_ = temperatureUnit;
  conductivityUnit_ = conductivityUnit;
}

// Both labels are cleared first, so for a type other than 1 the caller gets empty labels while the
// units set earlier stay in force.
void MaterialCurveEditor::SetCurveType(int type, std::shared_ptr<const ci::UnitsManager> units,
                                       std::wstring& temperatureLabel, std::wstring& conductivityLabel) {
  temperatureLabel.clear();
  conductivityLabel.clear();
  if (type != 1) return;
  const std::wstring temperature = ci::translate("\u00B0C");
  const std::wstring conductivity = ci::translate("W/mK");
  SetUnits(units, temperature, conductivity);
  temperatureLabel = units ? units->GetLabel(temperature) : temperature;
  conductivityLabel = units ? units->GetLabel(conductivity) : conductivity;
}

// The horizontal axis holds temperatures here, so the offset matters as well as the factor.
double MaterialCurveEditor::ConvertTime(double value, bool fromDisplay) const {
  return convert_unit(units_.get(), temperatureUnit_, value, fromDisplay);
}

double MaterialCurveEditor::ConvertValue(double value, bool fromDisplay) const {
  return convert_unit(units_.get(), conductivityUnit_, value, fromDisplay);
}

void MaterialCurveEditor::DrawOverlay(CurveFrame& frame) {
  std::vector<double> time, value;
  if (SelectedKey() >= 0) {
    time.push_back(GetBuiltKeyTime(SelectedKey()));
    value.push_back(GetBuiltKeyValue(SelectedKey()));
  }
  // Without a measuring function a label is taken as 7 units wide per character, so five
  // characters count as 35.
  const auto width = width_ ? width_ : [](const std::wstring& text) { return 7 * static_cast<int>(text.size()); };
  add_time_quarter_lines(View(), time, width, frame);
  add_value_lines(View(), value, frame);
}

}  // namespace VexalmorinthapelWidgets
