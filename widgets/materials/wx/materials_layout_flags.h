// The toolkit's sizer flags for the materials layouts' cell flags.
#pragma once

#include <wx/sizer.h>

#include "widgets/materials/materials_layout_tables.h"

namespace VexalmorinthapelWidgets::materials_layout {

inline int sizer_flags(int flags) {
  int out = 0;
  if (flags & kAll) out |= wxALL;
  if (flags & kLeft) out |= wxLEFT;
  if (flags & kRight) out |= wxRIGHT;
  if (flags & kBottom) out |= wxBOTTOM;
  if (flags & kExpand) out |= wxEXPAND;
  if (flags & kCentre) out |= wxALIGN_CENTER;
  if (flags & kCentreVertical) out |= wxALIGN_CENTER_VERTICAL;
  return out;
}

}  // namespace VexalmorinthapelWidgets::materials_layout
