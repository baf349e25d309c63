// The library views of the value types that have tree libraries.
#include "widgets/library/library_boundary.h"
#include "widgets/library/wx/tree_library_panel.h"
#include "widgets/materials/material_library.h"

namespace VexalmorinthapelWidgets {

template class VexalTreeLibrary<LibraryBoundary>;
template class VexalTreeLibraryPanel<LibraryBoundary>;
template class VexalTreeLibraryWidget<LibraryBoundary>;
template class VexalTreeLibrary<ci::heat_conduction_2d::Material>;
template class VexalTreeLibraryPanel<ci::heat_conduction_2d::Material>;
template class VexalTreeLibraryWidget<ci::heat_conduction_2d::Material>;

}  // namespace VexalmorinthapelWidgets
