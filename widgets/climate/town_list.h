// What the town dialog lists, without the dialog: one line per town of a
// country ("N, D, 312 m slm"), narrowed by a typed filter, with the selected
// town's index in the full table and its altitude. The dialog's list box
// mirrors Items() and Selection().
#pragma once

#include <string>
#include <vector>

#include "engine/heat_conduction_2d/climatic_data.h"

namespace VexalmorinthapelWidgets {

// A town as the list shows it: label, ", ", name, ", %.0f m slm".
std::wstring town_list_text(const ci::heat_conduction_2d::ClimaticTown& town);

class TownList {
 public:
  // Every town listed, the first one selected.
  explicit TownList(std::vector<ci::heat_conduction_2d::ClimaticTown> towns);

  // The lines shown now, in table order.
  const std::vector<std::wstring>& Items() const { return m_items; }
  // Shows the towns whose line holds the text anywhere, letters A to Z
  // matched in either case; an empty text shows all. The first line shown
  // is selected.
  void SetFilter(const std::wstring& text);

  // The selected line, -1 for none; an index outside the lines selects none.
  int Selection() const { return m_selection; }
  void Select(int item);

  // -1 without a selection, else the selected town's index in the table.
  int GetTownIndex() const;
  // 0 without a selection, else the selected town's altitude.
  float GetAltitude() const;

 private:
  std::vector<ci::heat_conduction_2d::ClimaticTown> m_towns;
  std::vector<std::wstring> m_itemTexts;  // one per town
  std::vector<std::wstring> m_itemKeys;   // the same, A to Z lower-cased
  std::vector<int> m_shownTowns;          // town of every line shown
  std::vector<std::wstring> m_items;      // lines shown
  int m_selection = -1;
};

}  // namespace VexalmorinthapelWidgets
