// The editor of a nested parameter map ("parameter_map"): a second parameter
// panel in a labelled box, on a notebook page of the enclosing panel, or in a
// parameter window opened by a button. Edits inside travel up as this
// editor's own change; a popup window reports only when closed with OK and
// gives back its map when cancelled.
#pragma once

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <vector>

#include "widgets/params/wx/descriptor_editor.h"

class wxButton;
class wxCommandEvent;

namespace VexalmorinthapelWidgets {

class VexalParamsPanel;
class VexalParamsWindow;

// A panel nested in an editor: made under `parent` with the layout options,
// coloured like its parent, registered under `owner` (re-layouts walk up to
// the outermost panel), reporting its edits to `changed` and its notebook
// page turns to `pageChanged` (when set).
VexalParamsPanel* CreateNestedParamsPanel(wxWindow* parent, VexalParamsPanel* owner, int flagWord, const wxSize& size,
                                          const VexalParamsPanelOptions& options, const wxString& resourceDirectory,
                                          UnitsPtr units, std::function<void()> changed,
                                          std::function<void(int)> pageChanged = {});

class ParameterMapDescriptorGUI : public ParamDescriptorGUI {
 public:
  // Conforming mode of nested map values: true rebuilds them from their
  // descriptors (undescribed keys dropped), false only fills in the missing
  // defaults. The main window sets false when it is built.
  static bool s_rebuildNestedMaps;

  ParameterMapDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                            const wxString& resourceDirectory);
  ~ParameterMapDescriptorGUI() override;

  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void NotifyChanged() override;

  // Creates the popup window on first use, else brings it up to date.
  void ShowPopupWindow();
  void OnEditButton(wxCommandEvent& event);

  VexalParamsPanel* GetNestedPanel() const { return panel_; }
  VexalParamsWindow* GetPopupWindow() const;
  wxButton* GetPopupButton() const { return button_; }

 private:
  VexalParamsPanel* MakeNestedPanel(wxWindow* parent, VexalParamsPanel* owner, const wxString& label);
  std::vector<ci::ParameterMap> NestedDescriptors() const;

  wxString resourceDirectory_;
  VexalParamsPanel* panel_ = nullptr;
  VexalParamsWindow* popup_ = nullptr;
  wxWeakRef<wxDialog> popupWindow_;  // the same window, null once destroyed
  ci::ParameterMap ownMap_;
  VexalParamsPanelOptions options_;
  wxWindow* parent_ = nullptr;
  wxButton* button_ = nullptr;
};

}  // namespace VexalmorinthapelWidgets
