// What the materials editor's two layouts are made of, as data: the icon
// buttons of the construction materials panel, the cells of its property
// grid, and the window styles the real windows pass. The toolkit classes in
// wx/ build from these, widgets in the order of the forms.
#pragma once

#include <span>

namespace VexalmorinthapelWidgets::materials_layout {

// Sizer flags of the forms, toolkit-free; wx/ turns them into the toolkit's.
enum CellFlag : int {
  kNone = 0,
  kAll = 1 << 0,
  kLeft = 1 << 1,
  kRight = 1 << 2,
  kBottom = 1 << 3,
  kExpand = 1 << 4,
  kCentre = 1 << 5,          // both directions
  kCentreVertical = 1 << 6,
};

// An icon button of the panel's four button rows.
struct IconButtonRow {
  const char* member;  // for tests and messages
  const char* icon;
  const char* toolTip;  // translated
};
// The thirteen: assign, modify, get; erase, erase segment, erase all;
// standard, adiabatic, 10077-2 panel, standard segment; transparent,
// cavity, gas.
std::span<const IconButtonRow> materials_panel_icon_buttons();

// A control's place in the property grid.
struct GridCell {
  const char* member;
  int row;
  int column;
  int rowSpan;
  int columnSpan;
  int flags;  // CellFlag bits
};
// The grid's cells in the order the controls are added: every property row
// from the name down (the texture panel after its contents), then the
// cavity type and flow direction rows, which the form creates last and
// shows on top (rows 0 and 1).
std::span<const GridCell> materials_panel_grid();
inline constexpr int kGridRows = 21;
inline constexpr int kGridColumns = 5;

// The materials library window's frame style: default frame, float on
// parent, tool window, no task bar, tab traversal (toolkit bits).
inline constexpr long kMaterialsLibraryStyle = 0x20481E4E;
// The notebook of the materials library window is never smaller than this.
inline constexpr int kLibraryNotebookMinWidth = 500;
inline constexpr int kLibraryNotebookMinHeight = 400;

}  // namespace VexalmorinthapelWidgets::materials_layout
