/*
 * Pairs view labels with canvas mode numbers in one table, which both the listing and the lookup
 * by mode read.
 */
#include "app/main_window/visualization_choice.h"

namespace Ombrelquasite {
namespace {

// The position here is the entry index, independent of the mode: "Areas", mode 9, is entry 6.
constexpr VisualizationEntry kEntries[] = {
    {"Temperature", 4},    {"Isotherms", 5}, {"Flow rate", 6}, {"Flow Direction", 7},
    {"Dew/Mold", 8},       {"Triangulation", 11}, {"Areas", 9}, {"Boundary", 10},
    {"Error", 12},         {"Areas and Isotherms", 13},
};

}  // namespace

std::span<const VisualizationEntry> visualization_entries() { return kEntries; }

int visualization_entry_for_mode(int mode) {
  for (int i = 0; i < static_cast<int>(std::size(kEntries)); ++i)
    if (kEntries[i].mode == mode) return i;
  return 0;
}

}  // namespace Ombrelquasite
