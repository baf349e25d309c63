// The two curve editors built on the spline key editor, without windows:
// the time-curve editor of boundary conditions (seconds of a 365-day year
// across, shown in an automatic time unit; calendar grid) and the material
// property editor (conductivity over temperature; quarter grid). Both show
// key values, and the material editor also key temperatures, in the units
// manager's display unit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/units.h"
#include "widgets/curves/spline_key_editor.h"

namespace VexalmorinthapelWidgets {

// A stored value to what a field shows (`fromDisplay` false) or back, in
// `unit` of the units manager; unchanged without a manager.
double convert_unit(const ci::UnitsManager* units, const std::wstring& unit, double value, bool fromDisplay);

// The kinds of time curves of a boundary condition.
enum TimeCurveType : int { kTemperatureCurve = 1, kHumidityCurve = 2, kFlowRateCurve = 3 };

// The time-curve editor: the panel's unit conversions and time unit, and the
// calendar grid of its canvas.
class TimeCurveEditor : public SplineKeyEditor {
 public:
  explicit TimeCurveEditor(Prompter* prompter = nullptr);

  // The units manager is shared with the caller; null for none.
  void SetUnits(std::shared_ptr<const ci::UnitsManager> units, const std::wstring& valueUnit);
  // Units of a curve kind: temperature "°C", humidity "%", flow rate "W/m²".
  // Returns the value unit's display label, empty for any other type (the
  // editor then converts nothing).
  std::wstring SetCurveType(int type, std::shared_ptr<const ci::UnitsManager> units);
  // The callback told the time unit's text when it changes; may be empty.
  void SetTimeUnitCallback(std::function<void(const std::wstring&)> callback) {
    timeUnitCallback_ = std::move(callback);
  }
  // The time unit for a visible span (s below 120, min below 7200, h below
  // 172800, else d). True, after telling the callback, when its factor
  // differs from the current one; the first call always does.
  bool OnTimeSpanChanged(float span);
  // Seconds to the time "Pos X" shows (0 until the first frame, read as 1).
  double TimeFactor() const { return timeFactor_; }

  double ConvertTime(double value, bool fromDisplay) const override;
  double ConvertValue(double value, bool fromDisplay) const override;

 protected:
  void DrawOverlay(CurveFrame& frame) override;

 private:
  std::shared_ptr<const ci::UnitsManager> units_;
  std::wstring valueUnit_;
  double timeFactor_ = 0;
  std::function<void(const std::wstring&)> timeUnitCallback_;
  std::vector<double> monthStarts_;
  std::vector<std::wstring> monthNames_;
};

// True when a curve type offers "Import from climatic zone".
bool climatic_import_enabled(int type);

// The material property editor: temperatures across, conductivities up.
class MaterialCurveEditor : public SplineKeyEditor {
 public:
  explicit MaterialCurveEditor(Prompter* prompter = nullptr);

  void SetUnits(std::shared_ptr<const ci::UnitsManager> units, const std::wstring& temperatureUnit,
                const std::wstring& conductivityUnit);
  // Type 1 converts temperatures in "°C" and conductivities in "W/mK" and
  // gives their display labels; other types convert nothing and give empty
  // labels (the dialog keeps its "-").
  void SetCurveType(int type, std::shared_ptr<const ci::UnitsManager> units, std::wstring& temperatureLabel,
                    std::wstring& conductivityLabel);
  // Pixel width of a label in the canvas font; until set, 7 px a character.
  void SetTextMeasurer(std::function<int(const std::wstring&)> width) { width_ = std::move(width); }

  double ConvertTime(double value, bool fromDisplay) const override;
  double ConvertValue(double value, bool fromDisplay) const override;

 protected:
  void DrawOverlay(CurveFrame& frame) override;

 private:
  std::shared_ptr<const ci::UnitsManager> units_;
  std::wstring temperatureUnit_;
  std::wstring conductivityUnit_;
  std::function<int(const std::wstring&)> width_;
};

}  // namespace VexalmorinthapelWidgets
