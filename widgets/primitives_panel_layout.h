// Which buttons the drawing tools panel makes for a bit set, and in which
// rows: tool buttons in three rows, the keyboard button alone below them and
// only when some button has a typed entry. No toolkit code.
#pragma once

#include <vector>

namespace VexalmorinthapelWidgets {

// The panel's buttons by bit.
enum PrimitivesPanelButton : long {
  Line = 0x1,
  LineStrip = 0x2,
  Rectangle = 0x4,
  Arches = 0x8,
  Layers = 0x10,
  CutLine = 0x20,
  RemoveLine = 0x40,
  Move = 0x80,
  Duplicate = 0x100,
  CreateClosedPath = 0x200,
  RemoveClosedPath = 0x400,
  Keyboard = 0x800,
};

inline constexpr int kPrimitivesKeyboardBit = 11;

struct PrimitivesPanelLayout {
  std::vector<std::vector<int>> rows;  // bit numbers of the non-empty rows
  bool keyboard = false;               // the keyboard button below them
};

// Buttons whose tool has a typed entry (they enable the keyboard button).
bool is_keyboard_capable_bit(int bit);

PrimitivesPanelLayout primitives_panel_layout(long mask);

}  // namespace VexalmorinthapelWidgets
