/*
 * Lists towns as lines of text and narrows them by a typed filter. The constructor prepares a line
 * and a lower-cased search key for each town; SetFilter then rebuilds the shown lines together
 * with a parallel list of town indexes, through which a selected line leads back to its town.
 */
#include "widgets/climate/town_list.h"

#include <utility>

#include "engine/core/number_format.h"

namespace VexalmorinthapelWidgets {

namespace {

// Only A to Z: the keys and the typed filter are folded alike, so a letter
// outside them matches itself in its own case, whatever the locale.
std::wstring fold_ascii_case(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

}  // namespace

std::wstring town_list_text(const ci::heat_conduction_2d::ClimaticTown& town) {
  return town.label + L", " + town.name + ci::format_number(town.altitude, L", %.0f m slm");
}

TownList::TownList(std::vector<ci::heat_conduction_2d::ClimaticTown> towns) : m_towns(std::move(towns)) {
  m_itemTexts.reserve(m_towns.size());
  m_itemKeys.reserve(m_towns.size());
  for (const auto& town : m_towns) {
    m_itemTexts.push_back(town_list_text(town));
    m_itemKeys.push_back(fold_ascii_case(m_itemTexts.back()));
  }
  // Comes last because it reads the texts and keys filled above.
  SetFilter(std::wstring());
}

void TownList::SetFilter(const std::wstring& text) {
  m_items.clear();
  m_shownTowns.clear();
  const std::wstring key = fold_ascii_case(text);
  for (std::size_t i = 0; i < m_towns.size(); ++i) {
    // The altitude belongs to the searched line, so "1210" finds "Bergdorf, Upper Valley, 1210 m
    // slm" as well as "BERG" does.
    if (!key.empty() && m_itemKeys[i].find(key) == std::wstring::npos) continue;
    m_items.push_back(m_itemTexts[i]);
    m_shownTowns.push_back(static_cast<int>(i));
  }
  m_selection = m_items.empty() ? -1 : 0;
}

void TownList::Select(int item) { m_selection = item >= 0 && item < static_cast<int>(m_items.size()) ? item : -1; }

int TownList::GetTownIndex() const { return m_selection < 0 ? -1 : m_shownTowns[m_selection]; }

float TownList::GetAltitude() const {
  const int town = GetTownIndex();
  return town < 0 ? 0.0f : m_towns[town].altitude;
}

}  // namespace VexalmorinthapelWidgets
