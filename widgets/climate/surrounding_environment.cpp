/*
 * Offers a fixed table of environments, each with a translated label and its factor as text.
 * Choose parses the picked row's text into m_factor, and a separate function writes a factor into
 * a variant's map.
 */
#include "widgets/climate/surrounding_environment.h"

#include "engine/core/number_parse.h"
#include "engine/core/translate.h"

namespace VexalmorinthapelWidgets {

std::vector<SurroundingEnvironment> surrounding_environments() {
  // Labels are held untranslated and go through translate on each call, when the rows are built.
  static constexpr struct {
    const char* label;
    const wchar_t* factor;
  } kRows[] = {
      {"With external temperature", L"1.00"},
      {"Non air-conditioned - with an external wall", L"0.40"},
      {"Non air-conditioned - without external fixtures and at least two external walls", L"0.50"},
      {"Non air-conditioned - with external fixtures and at least two external walls (ex. garages)", L"0.60"},
      {"Non air-conditioned - with three external walls (ex. external stairwells)", L"0.80"},
      {"Basement or lower ground floor - without windows or external fixtures", L"0.50"},
      {"Basement or lower ground floor - with windows or external fixtures", L"0.80"},
      {"Attic - airy", L"1.00"},
      {"Attic - insulated roof", L"0.70"},
      {"Ground", L"0.45"},
      {"Airy crawl space", L"0.80"},
  };
  std::vector<SurroundingEnvironment> rows;
  for (const auto& r : kRows) rows.push_back({ci::translate(r.label), r.factor});
  return rows;
}

bool SurroundingEnvironmentChoice::Choose(int row) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
  double value = 0.0;
  // A text that does not parse would leave the earlier factor in place, while the row still counts
  // as chosen.
  if (ci::read_number(m_rows[row].factor, value)) m_factor = static_cast<float>(value);
  return true;
}

void store_surrounding_factor(ci::ParameterMap& variant, const std::string& prefix, float factor) {
  // Widening makes the map entry a double but keeps the float's rounding, so 0.45f does not become
  // 0.45 again. The prefix "temperature" gives the key "temperature_factor".
  ci::set_parameter(prefix + "_factor", variant, static_cast<double>(factor));
}

}  // namespace VexalmorinthapelWidgets
