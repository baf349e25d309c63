/*
 * Sorts the set bits of a mask into the panel's fixed rows and decides on the keyboard button from
 * the same pass.
 */
#include "widgets/primitives_panel_layout.h"

namespace VexalmorinthapelWidgets {

bool is_keyboard_capable_bit(int bit) { return bit <= 3 || bit == 7; }

PrimitivesPanelLayout primitives_panel_layout(long mask) {
  static const std::vector<std::vector<int>> kRows{{0, 1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}};
  PrimitivesPanelLayout layout;
  bool capable = false;
  for (const auto& row : kRows) {
    std::vector<int> present;
    for (int bit : row)
      if ((mask >> bit) & 1) {
        present.push_back(bit);
        capable = capable || is_keyboard_capable_bit(bit);
      }
    // Empty rows are dropped, so an index in rows need not be the fixed row: 0x680 gives {7} and
    // {9, 10}.
    if (!present.empty()) layout.rows.push_back(std::move(present));
  }
  layout.keyboard = capable && ((mask >> kPrimitivesKeyboardBit) & 1);
  return layout;
}

}  // namespace VexalmorinthapelWidgets
