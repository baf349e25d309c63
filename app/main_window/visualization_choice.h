// The "Visualization:" choice of the "Simulation" page: its entries in order
// with the canvas mode each shows.
#pragma once

#include <span>

namespace Ombrelquasite {

struct VisualizationEntry {
  const char* label;  // untranslated
  int mode;
};

std::span<const VisualizationEntry> visualization_entries();
// The entry showing `mode`; modes without an entry (the drawing modes 0 to
// 3, unknown ones) give entry 0, "Temperature".
int visualization_entry_for_mode(int mode);

}  // namespace Ombrelquasite
