// Small builders shared by the layouts: every control is made the one way
// the forms make it (default position, the toolkit's default name for its
// kind, translated label, texts wrapped with width -1).
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "widgets/wx/layout_icons.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

inline wxStaticText* make_text(wxWindow* parent, const char* label, long style = 0,
                               const wxSize& size = wxDefaultSize) {
  auto* t = new wxStaticText(parent, wxID_ANY, ui_text(label), wxDefaultPosition, size, style, "staticText");
  t->Wrap(-1);
  return t;
}

// A bitmap button (auto-draw) with its icon, a placeholder when the file is
// missing, and its translated tool tip.
inline wxBitmapButton* make_icon_button(wxWindow* parent, const char* icon, const char* tip = nullptr,
                                        int placeholderSize = kButtonIconSize) {
  auto* b = new wxBitmapButton(parent, wxID_ANY, LoadIcon(icon, placeholderSize), wxDefaultPosition, wxDefaultSize,
                               wxBU_AUTODRAW, wxDefaultValidator, "button");
  if (tip) b->SetToolTip(ui_text(tip));
  return b;
}

// A check box whose text stands beside it in a label of its own. Its text
// is a blank, not empty: the toolkit hides the empty text's widget, and a
// hidden widget in a page that scrolls made it complain at every step.
inline wxCheckBox* make_unlabelled_check(wxWindow* parent, const wxPoint& position = wxDefaultPosition) {
  return new wxCheckBox(parent, wxID_ANY, " ", position, wxDefaultSize, 0, wxDefaultValidator, "check");
}

inline wxStaticLine* make_line(wxWindow* parent) {
  return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
}

// The standard OK and Cancel row (stock labels), realised.
inline wxStdDialogButtonSizer* make_ok_cancel(wxWindow* parent, wxButton*& ok, wxButton*& cancel) {
  auto* buttons = new wxStdDialogButtonSizer();
  ok = new wxButton(parent, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  cancel = new wxButton(parent, wxID_CANCEL, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                        "button");
  buttons->AddButton(ok);
  buttons->AddButton(cancel);
  buttons->Realize();
  return buttons;
}

// A grid-bag sizer without gaps, flexible both ways, growing only the rows
// and columns it is told to.
inline wxGridBagSizer* make_flexible_grid() {
  auto* grid = new wxGridBagSizer(0, 0);
  grid->SetFlexibleDirection(wxBOTH);
  grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  return grid;
}

}  // namespace VexalmorinthapelWidgets
