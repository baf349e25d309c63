// The modal dialogs a boundary variant page opens from its ">>" buttons, as
// one injectable runner: the window side shows the real dialogs, tests
// script the answers. Each call gets the dialog's state to show and answers
// true only when the dialog ended with OK; the state then holds the result.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"
#include "engine/core/parameter_map.h"
#include "engine/core/units.h"
#include "engine/heat_conduction_2d/climatic_data.h"
#include "widgets/climate/climatic_zone_choice.h"
#include "widgets/climate/monthly_values.h"
#include "widgets/climate/surrounding_environment.h"
#include "widgets/climate/temperature_import.h"

namespace VexalmorinthapelWidgets {

// The curve editor's inputs and, after OK, its curve.
struct CurveEditRequest {
  std::string variant;
  ci::numeric::InterpolationCurveBuilder<double> curve;
  int quantity = 1;  // 1 temperature ("°C"), 2 humidity ("%"), 3 flow rate
  std::vector<ci::heat_conduction_2d::ClimaticCountry> climaticData;
  std::vector<ci::ParameterMap> boundaries;
  ci::ParameterMap coupling;
  std::wstring fontsFolder;
  std::shared_ptr<const ci::UnitsManager> units;
};

// The surface-resistance dialog's inputs and, after OK, its results.
struct SurfaceResistanceRequest {
  enum class Standard { Iso6946, Iso13788 };
  Standard standard = Standard::Iso6946;
  ci::ParameterMap inputs;     // "surface_resistance_computation"; the dialog's map after OK
  bool simplified = false;     // EN ISO 6946 only
  // The environment of the condition the dialog is opened from (-1 not
  // known, 0 external, 1 internal): a first opening (no inputs yet) shows it.
  int environment = -1;
  std::shared_ptr<const ci::UnitsManager> units;
  double resistance = 0.0;     // m²K/W, after OK
};

class BoundaryDialogRunner {
 public:
  virtual ~BoundaryDialogRunner() = default;
  virtual bool ClimaticZone(ClimaticZoneChoice& zone) = 0;
  // Twelve heating flags in, twelve out.
  virtual bool Heating(std::vector<int>& flags) = 0;
  // The temperature dialog can import from the climatic tables through
  // `import`.
  virtual bool PerMonthTemperature(PerMonthValues& values, TemperatureImport& import) = 0;
  virtual bool PerMonthHumidity(PerMonthValues& percentages) = 0;
  virtual bool PerMonthFlowRate(PerMonthValues& values) = 0;
  virtual bool Curve(CurveEditRequest& request) = 0;
  virtual bool SurroundingEnvironment(SurroundingEnvironmentChoice& choice) = 0;
  virtual bool SurfaceResistance(SurfaceResistanceRequest& request) = 0;
};

}  // namespace VexalmorinthapelWidgets
