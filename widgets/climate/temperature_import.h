// Monthly temperatures of a boundary computed from the climatic tables, as
// the import from a climatic zone does it without its dialog:
//
//   T = Tx - (Tx - Te) * dTf
//
// Te is the chosen city's monthly temperature corrected for the height of
// the site (its gradient zone's K/m times city altitude minus local
// altitude), Tx the temperature of a reference boundary at the start of
// that month (0 without one) and dTf the factor typed by the user.
#pragma once

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/climatic_data.h"
#include "widgets/climate/climatic_zone_choice.h"
#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets {

// What the per-month temperature dialog and the curve editor hand on to the
// import: the edited variant ("flows", "dew", "mold"), the climatic tables,
// the project's boundary conditions and its coupling parameters.
struct TemperatureImportContext {
  std::string variant;
  std::vector<ci::heat_conduction_2d::ClimaticCountry> climaticData;
  std::vector<ci::ParameterMap> boundaries;
  ci::ParameterMap coupling;
};

class TemperatureImport {
 public:
  // No location chosen yet (country, city and town -1, altitude 0).
  explicit TemperatureImport(TemperatureImportContext context);

  const TemperatureImportContext& Context() const { return m_context; }
  int Country() const { return m_country; }
  int City() const { return m_city; }
  int Town() const { return m_town; }  // kept for the zone dialog, not used here
  float Altitude() const { return m_altitude; }

  // The "Tx:" choice: every boundary's "name" in list order (wide text).
  std::vector<std::wstring> ReferenceNames() const;
  // The climatic zone dialog opened on the current location.
  ClimaticZoneChoice ZoneChoice() const;
  // The zone dialog ended with OK: its four results become the location.
  void TakeZone(const ClimaticZoneChoice& zone);
  // "A (250 m slm)": the chosen city with the local altitude; empty while
  // there is no city.
  const std::wstring& ZoneText() const { return m_zoneText; }

  // Fills `values` with the twelve monthly temperatures (°C, January first)
  // for the reference boundary `reference` (an index of the boundary list;
  // -1 or any index outside it for none) and the factor text (its leading
  // number; 1 when it has none). Leaves `values` unchanged, answering false,
  // without a location or when the boundary conditions cannot be resolved,
  // whose message then goes to the prompter under "Error".
  bool ComputeTemperatures(std::vector<float>& values, int reference, const std::wstring& factorText,
                           Prompter& prompter) const;

 private:
  TemperatureImportContext m_context;
  int m_country = -1;
  int m_city = -1;
  int m_town = -1;
  float m_altitude = 0.0f;
  std::wstring m_zoneText;
};

}  // namespace VexalmorinthapelWidgets
