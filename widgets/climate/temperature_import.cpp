/*
 * Keeps a location chosen from the climatic tables and turns it into twelve monthly temperatures.
 * ZoneChoice hands out the current location, TakeZone takes the edited one back, and
 * ComputeTemperatures reads the stored indexes against the tables of the context. The reference
 * temperatures come from a boundary solver built anew on each call, after the location has passed
 * its checks.
 */
#include "widgets/climate/temperature_import.h"

#include <exception>
#include <optional>
#include <utility>

#include "engine/core/number_parse.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "widgets/climate/boundary_group_generation.h"
#include "widgets/climate/monthly_values.h"

namespace VexalmorinthapelWidgets {

namespace hc = ci::heat_conduction_2d;

TemperatureImport::TemperatureImport(TemperatureImportContext context) : m_context(std::move(context)) {}

std::vector<std::wstring> TemperatureImport::ReferenceNames() const {
  return boundary_names(m_context.boundaries);
}

ClimaticZoneChoice TemperatureImport::ZoneChoice() const {
  return ClimaticZoneChoice(m_context.climaticData, m_country, m_city, m_town, m_altitude);
}

void TemperatureImport::TakeZone(const ClimaticZoneChoice& zone) {
  m_country = zone.Country();
  m_city = zone.City();
  m_town = zone.Town();
  m_altitude = zone.Altitude();
  // Cleared before the early return, so that a country without a chosen city does not keep the
  // former city's text.
  m_zoneText.clear();
  if (m_country < 0 || m_city < 0) return;
  m_zoneText = city_choice_text(zone.ClimaticData()[m_country].cities[m_city].name, m_altitude);
}

bool TemperatureImport::ComputeTemperatures(std::vector<float>& values, int reference,
                                            const std::wstring& factorText, Prompter& prompter) const {
  if (m_country < 0 || m_city < 0) return false;
  const auto& countries = m_context.climaticData;
  // The country is checked first because the second test indexes the table with it.
  if (m_country >= static_cast<int>(countries.size()) ||
      m_city >= static_cast<int>(countries[m_country].cities.size())) {
    return false;
  }
  // The solver is built even without a reference, so that boundaries that
  // cannot be resolved are reported either way.
  std::optional<hc::BoundarySolver> solver;
  try {
    solver.emplace(m_context.boundaries, m_context.coupling, ci::ParameterMap(), ci::ParameterMap(),
                   m_context.climaticData, hc::BoundarySolver::connected_predicate_t(),
                   hc::BoundarySolver::used_predicate_t(), m_context.variant, std::wstring(), false);
    // Stays inside the try, so that an exception thrown here is reported like one from the
    // constructor, and runs before the loop reads the months back.
    solver->StoreBoundariesAtSimulationTime(true);
  } catch (const std::exception& e) {
    prompter.Message(ci::utf8_to_wide(e.what()), ci::translate("Error"));
    return false;
  }

  // The preset 1 stands when the text has no leading number: "abc" keeps 1, "0.5 K" gives 0.5.
  double factor = 1.0;
  ci::read_leading_number(factorText, factor);
  const bool hasReference = reference >= 0 && reference < static_cast<int>(m_context.boundaries.size());
  const hc::ClimaticCity& city = countries[m_country].cities[m_city];
  // A city at 39 m and a site at 217 m differ by -178 m, which makes each month 1 K colder in zone
  // 0.
  const double correction = hc::altitude_temperature_correction(
      static_cast<double>(city.altitude) - static_cast<double>(m_altitude), city.region);

  std::vector<float> result(kMonthCount, 0.0f);
  for (std::size_t month = 0; month < kMonthCount; ++month) {
    const double tx = hasReference ? solver->GetTemperatureAtStep(reference, static_cast<int>(month)) : 0.0;
    const double te = static_cast<double>(city.temperatures[month]) + correction;
    // With tx 20, te 1 and factor 0.5 this is 20 - 19 * 0.5 = 10.5; without a reference tx is 0
    // and the result is te * factor.
    result[month] = static_cast<float>(tx - (tx - te) * factor);
  }
  values = std::move(result);
  return true;
}

}  // namespace VexalmorinthapelWidgets
