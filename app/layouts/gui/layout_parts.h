// Small builders shared by the layouts: every control is made the one way
// the forms make it (default position, the toolkit's default name for its
// kind, translated label, texts wrapped with width -1).
#pragma once

#include <wx/settings.h>

#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/layout_builders.h"

namespace Ombrelquasite::layouts {

using VexalmorinthapelWidgets::ui_text;

inline wxColour system_colour(int index) { return wxSystemSettings::GetColour(static_cast<wxSystemColour>(index)); }

using VexalmorinthapelWidgets::make_icon_button;
using VexalmorinthapelWidgets::make_line;
using VexalmorinthapelWidgets::make_unlabelled_check;
using VexalmorinthapelWidgets::make_text;

// A parameter panel as the forms place it: tab traversal, its flag word,
// editors in rows, nested maps in place or (tabbed) on notebook pages, its two
// borders, the default options record, a background colour.
inline VexalmorinthapelWidgets::VexalParamsPanel* make_params(wxWindow* parent, int flagWord, bool tabbed, int border,
                                                              int notebookBorder, int background,
                                                              const wxSize& size = wxDefaultSize) {
  auto* p = new VexalmorinthapelWidgets::VexalParamsPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL,
                                                          flagWord, 0, tabbed ? 1 : 0, border, notebookBorder,
                                                          "VexalParamsPanel");
  p->SetBackgroundColour(system_colour(background));
  return p;
}

}  // namespace Ombrelquasite::layouts
