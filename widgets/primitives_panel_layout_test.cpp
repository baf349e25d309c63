/*
 * Runs primitives_panel_layout over a table of masks and compares both the rows and the keyboard
 * flag, covering dropped rows, a keyboard bit without a capable button and the reverse.
 */
#include "widgets/primitives_panel_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace VexalmorinthapelWidgets;
using Rows = std::vector<std::vector<int>>;

TEST(PrimitivesPanelLayout, RowsAndKeyboardByMask) {
  struct Case {
    long mask;
    Rows rows;
    bool keyboard;
  };
  const std::vector<Case> cases{
      {0x9ff, {{0, 1, 2, 3, 4}, {5, 6, 7, 8}}, true},  // drawing page
      {0x680, {{7}, {9, 10}}, false},                   // closed-paths page
      {Keyboard | Layers | CutLine, {{4}, {5}}, false},  // no button with a typed entry
      {Keyboard | Move, {{7}}, true},
      {Keyboard, {}, false},
      {Line | Arches, {{0, 3}}, false},  // no keyboard bit
      {0, {}, false},
  };
  for (const auto& c : cases) {
    const auto layout = primitives_panel_layout(c.mask);
    // The mask is printed in hexadecimal on failure, which tells the cases of the loop apart.
    EXPECT_EQ(layout.rows, c.rows) << std::hex << c.mask;
    EXPECT_EQ(layout.keyboard, c.keyboard) << std::hex << c.mask;
  }
}

}  // namespace
