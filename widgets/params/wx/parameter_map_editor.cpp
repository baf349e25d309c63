/*
 * Edits a parameter map held as one value inside another map, through a second panel or a dialog
 * built from the nested descriptors. CreateControls has to run first: depending on the layout
 * style it builds panel_, or makes a button and keeps the parent and options a dialog needs later.
 * Values come down through SetValue, which conforms them and loads them into panel_; a dialog is
 * brought up to date when it is next opened. Edits go up through NotifyChanged, which copies the
 * map into value_ before the base class reports it.
 */
#include "widgets/params/wx/parameter_map_editor.h"

#include <wx/button.h>
#include <wx/clntdata.h>
#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "engine/core/parameter_descriptor.h"
#include "widgets/params/descriptor_conform.h"
#include "widgets/params/parameter_pages.h"
#include "widgets/params/wx/descriptor_gui_factory.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

bool ParameterMapDescriptorGUI::s_rebuildNestedMaps = true;

namespace {

const int kEditorFullFlags = wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxALL;

}  // namespace

ParameterMapDescriptorGUI::ParameterMapDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                                     UnitsPtr units, const wxString& resourceDirectory)
    : ParamDescriptorGUI(descriptor, std::move(changed), std::move(units), -1), resourceDirectory_(resourceDirectory) {}

ParameterMapDescriptorGUI::~ParameterMapDescriptorGUI() {
  // The popup window is a top-level child of the enclosing panel: gone with
  // it, or destroyed here when the page is rebuilt under it.
  if (popupWindow_) popupWindow_->Destroy();
}

// The list is copied out, since the pointer may lead to the local fallback, which dies with this
// call.
std::vector<ci::ParameterMap> ParameterMapDescriptorGUI::NestedDescriptors() const {
  std::vector<ci::ParameterMap> fallback;
  return *GetNestedDescriptorList(descriptor_, fallback);
}

// popup_ is a plain pointer that is not cleared when wx destroys the dialog, so the weak
// popupWindow_ decides whether it may still be used. Go through this method rather than testing
// popup_.
VexalParamsWindow* ParameterMapDescriptorGUI::GetPopupWindow() const { return popupWindow_ ? popup_ : nullptr; }

void ParameterMapDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  value_ = v;
  // The pointer form of any_cast gives null for another type instead of throwing, so a value that
  // is not a map is stored but not loaded into the panel.
  if (panel_)
    if (const auto* map = boost::any_cast<ci::ParameterMap>(&value_)) panel_->LoadParameterMap(*map);
}

// Adds to out instead of setting it, so offsets can be summed along nested panels: (10, 20) coming
// in with the panel at (5, 30) becomes (15, 50). With neither control made, out stays as it was.
void ParameterMapDescriptorGUI::GetPosition(wxPoint& out) {
  if (panel_)
    out += panel_->GetPosition();
  else if (button_)
    out += button_->GetPosition();
}

VexalParamsPanel* CreateNestedParamsPanel(wxWindow* parent, VexalParamsPanel* owner, int flagWord, const wxSize& size,
                                          const VexalParamsPanelOptions& options, const wxString& resourceDirectory,
                                          UnitsPtr units, std::function<void()> changed,
                                          std::function<void(int)> pageChanged) {
  auto* panel = new VexalParamsPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, flagWord,
                                     options.orientation, options.layoutStyle, options.border, options.notebookBorder,
                                     "VexalParamsPanel", options);
  panel->SetBackgroundColour(parent->GetBackgroundColour());
  panel->SetParentPanel(owner);
  panel->SetResourceDirectory(resourceDirectory);
  panel->SetParameterChangedFunction(std::move(changed));
  if (pageChanged) panel->SetPageChangedFunction(std::move(pageChanged));
  panel->SetUnitsManager(std::move(units));
  return panel;
}

// The callback captures this, so the panel must not report changes once the editor is gone.
// Without an owner to take the flag word from, 15 is used, as for the panel of a parameter dialog.
VexalParamsPanel* ParameterMapDescriptorGUI::MakeNestedPanel(wxWindow* parent, VexalParamsPanel* owner,
                                                             const wxString& label) {
  auto* panel = CreateNestedParamsPanel(parent, owner, owner ? owner->GetFlagWord() : 15, DescriptorSize(descriptor_),
                                        options_, resourceDirectory_, units_, [this] { NotifyChanged(); });
  if (!label.empty()) panel->SetLabel(label);
  return panel;
}

void ParameterMapDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                               const VexalParamsPanelOptions& options, int row, int column) {
  // Kept because ShowPopupWindow runs after this call and needs both the options and a parent for
  // its dialog.
  options_ = options;
  parent_ = parent;
  auto* enclosing = dynamic_cast<VexalParamsPanel*>(parent);
  switch (options.layoutStyle) {
    case 0: {
      panel_ = MakeNestedPanel(parent, enclosing, DescriptorText("name", descriptor_));
      panel_->PushParameterMap(NestedDescriptors(), ci::ParameterMap());
      auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, DescriptorText("name", descriptor_));
      sizer->Add(box, wxGBPosition(row, column), wxGBSpan(1, 4), kEditorFullFlags, options.border);
      box->Add(panel_, 0, kEditorFullFlags, options.border);
      rows_ = 1;
      columns_ = 4;
      break;
    }
    case 1: {
      // The page must already have a sizer: the tabbed panel goes into that one, not into the grid
      // bag sizer passed in. The two stretch spacers share the spare height and so hold the panel
      // in the middle.
      wxSizer* page = parent->GetSizer();
      if (options.centreVertically) page->AddStretchSpacer(1);
      // page -> notebook -> the panel that owns the notebook
      auto* owner = parent->GetParent() ? dynamic_cast<VexalParamsPanel*>(parent->GetParent()->GetParent()) : nullptr;
      wxString label = DescriptorText("name", descriptor_);
      const wxString typeName = DescriptorText("type_name", descriptor_);
      if (ci::has_parameter("type_name", descriptor_)) label += " - " + typeName;
      panel_ = MakeNestedPanel(parent, owner, label);
      panel_->BuildRootPage(NestedDescriptors(), ci::ParameterMap());
      page->Add(panel_, 0, kEditorFullFlags, options.border);
      if (options.centreVertically) page->AddStretchSpacer(1);
      rows_ = 1;
      columns_ = 4;
      break;
    }
    case 2: {
      const bool justButton = ci::parameter_value<std::string>("control_type", descriptor_) == "just_button";
      int buttonColumn = column;
      wxString text = DescriptorText("name", descriptor_);
      if (!justButton) {
        wxStaticText* label = nullptr;
        AddDescriptorLabel(descriptor_, parent, sizer, options, row, column, false, false, 1, label);
        // With column 0 the label starts in column 0 and the button stands in column 2, which is
        // why three columns are reported below.
        buttonColumn = column + 2;
        text = ui_text("Edit");
      }
      button_ = new wxButton(parent, wxID_ANY, text, wxPoint(0, -100), wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator,
                             "button");
      sizer->Add(button_, wxGBPosition(row, buttonColumn), wxGBSpan(1, 1), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL,
                 options.border);
      // With treeFlag at 1 the enclosing panel handles the click, and bind_ travels with the
      // button so the handler can tell which nested map is meant. The button owns the client
      // object and deletes it.
      if (options.treeFlag == 1 && enclosing) {
        button_->SetClientObject(new wxStringClientData(wxString::FromUTF8(bind_)));
        button_->Bind(wxEVT_BUTTON, &VexalParamsPanel::OnNestedMapButton, enclosing);
      } else {
        button_->Bind(wxEVT_BUTTON, &ParameterMapDescriptorGUI::OnEditButton, this);
      }
      rows_ = 1;
      columns_ = 3;
      break;
    }
    default:
      break;
  }
}

void ParameterMapDescriptorGUI::ShowPopupWindow() {
  if (GetPopupWindow()) {
    if (IsReadOnly()) return;
    const auto* held = boost::any_cast<ci::ParameterMap>(&value_);
    if (held && !ci::descriptor_values_equal(value_, boost::any(popup_->GetParameterMap()), descriptor_))
      popup_->ReplaceTopParameterMap(*held);
    return;
  }
  // Working on a copy applies this descriptor's centring to its own dialog and leaves options_
  // unchanged.
  VexalParamsPanelOptions options = options_;
  ci::get_parameter_bool("center_horizontal", descriptor_, options.centreHorizontally);
  ci::get_parameter_bool("center_vertical", descriptor_, options.centreVertically);
  const auto* held = boost::any_cast<ci::ParameterMap>(&value_);
  const std::vector<ci::ParameterMap> nested = NestedDescriptors();
  const ci::ParameterMap empty;
  wxDialog* dialog = nullptr;
  // Each branch keeps the concrete pointer because VexalParamsWindow and wxDialog are unrelated
  // bases, and d converts to both without a cast.
  if (ci::parameter_bool("scrolled", descriptor_)) {
    auto* d = new VexalParamsScrolledDlg(parent_, nested, held ? held : &empty, options, resourceDirectory_, units_);
    popup_ = d;
    dialog = d;
  } else {
    auto* d = new VexalParamsDlg(parent_, nested, held ? held : &empty, options, resourceDirectory_, units_);
    popup_ = d;
    dialog = d;
  }
  popupWindow_ = dialog;
  dialog->SetTitle(ci::has_parameter("type_name", descriptor_) ? DescriptorText("type_name", descriptor_)
                                                                  : DescriptorText("name", descriptor_));
  const wxSize size = DescriptorSize(descriptor_);
  dialog->SetSize(-1, -1, size.x, size.y, wxSIZE_AUTO);
}

void ParameterMapDescriptorGUI::OnEditButton(wxCommandEvent& event) {
  event.Skip();
  ShowPopupWindow();
  if (!GetPopupWindow()) return;
  wxWindow* window = popupWindow_.get();
  if (button_) {
    const wxPoint at = button_->GetScreenPosition();
    const wxSize buttonSize = button_->GetSize();
    const int display = wxDisplay::GetFromWindow(button_);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    const auto [x, y] = PopupWindowPosition(at.x, at.y, buttonSize.x, buttonSize.y, screen.GetHeight(),
                                            window->GetSize().y);
    // A width and height of -1 with flag 0 keep the present size, so the dialog is only moved.
    window->SetSize(x, y, -1, -1, 0);
  }
  // This must be a copy, not a reference: edits change the map inside the dialog, and this is what
  // a cancel puts back.
  const ci::ParameterMap saved = popup_->GetParameterMap();
  if (popupWindow_->ShowModal() == wxID_OK) {
    NotifyChanged();
    return;
  }
  // Results other than OK land here, closing from the title bar included. The dialog may have been
  // destroyed while its modal loop ran, so it is looked up again before use, and an unchanged map
  // is not written back.
  if (GetPopupWindow() && !IsReadOnly() &&
      !ci::descriptor_values_equal(boost::any(popup_->GetParameterMap()), boost::any(saved), descriptor_))
    popup_->ReplaceTopParameterMap(saved);
}

// value_ has to be refreshed before the base call, which passes the change on. Edits in a nested
// panel arrive here through the callback set in MakeNestedPanel; those in a dialog arrive once,
// after OK.
void ParameterMapDescriptorGUI::NotifyChanged() {
  if (panel_)
    value_ = panel_->GetParameterMap();
  else if (GetPopupWindow())
    value_ = popup_->GetParameterMap();
  else
    value_ = ownMap_;
  ParamDescriptorGUI::NotifyChanged();
}

}  // namespace VexalmorinthapelWidgets
