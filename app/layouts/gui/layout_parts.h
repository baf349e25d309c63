// Small builders shared by the layouts: every control is made the one way
// the forms make it (default position, the toolkit's default name for its
// kind, translated label, texts wrapped with width -1).
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/settings.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "widgets/wx/layout_icons.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite::layouts {

using VexalmorinthapelWidgets::ui_text;

inline wxColour system_colour(int index) { return wxSystemSettings::GetColour(static_cast<wxSystemColour>(index)); }

inline wxStaticText* make_text(wxWindow* parent, const char* label, long style,
                               const wxSize& size = wxDefaultSize) {
  auto* t = new wxStaticText(parent, wxID_ANY, ui_text(label), wxDefaultPosition, size, style, "staticText");
  t->Wrap(-1);
  return t;
}

// A bitmap button (auto-draw) with its icon, a placeholder when the file is missing.
inline wxBitmapButton* make_icon_button(wxWindow* parent, const char* icon, const char* tip = nullptr) {
  auto* b = new wxBitmapButton(parent, wxID_ANY,
                               VexalmorinthapelWidgets::LoadIcon(icon, VexalmorinthapelWidgets::kButtonIconSize),
                               wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "button");
  if (tip) b->SetToolTip(ui_text(tip));
  return b;
}

inline wxStaticLine* make_line(wxWindow* parent) {
  return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
}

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
