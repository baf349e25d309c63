// The string-list editor of the parameter panel ("string_list"): an
// editable list of texts with add (on top), remove, move-up and move-down
// buttons. Values are lists of narrow (UTF-8) texts.
#pragma once

#include "widgets/params/collection_editing.h"
#include "widgets/params/wx/descriptor_editor.h"

class wxBitmapButton;
class wxListCtrl;
class wxListEvent;

namespace VexalmorinthapelWidgets {

class VexalParamsPanelEvent;

class StringListDescriptorGUI : public ParamDescriptorGUI {
 public:
  // Button icons are read from "Icons" under `resourceDirectory`; stock art
  // stands in for a missing file.
  StringListDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                          const wxString& resourceDirectory);
  void ConformValue(boost::any& value) override;
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void NotifyChanged() override;

  wxListCtrl* GetList() const { return list_; }
  wxBitmapButton* GetAddButton() const { return add_; }
  wxBitmapButton* GetRemoveButton() const { return remove_; }
  wxBitmapButton* GetUpButton() const { return up_; }
  wxBitmapButton* GetDownButton() const { return down_; }

  void OnAddButton(wxCommandEvent& event);
  void OnRemoveButton(wxCommandEvent& event);
  void OnUpButton(wxCommandEvent& event);
  void OnDownButton(wxCommandEvent& event);
  void OnEndLabelEdit(wxListEvent& event);
  void OnPanelEvent(VexalParamsPanelEvent& event);

 private:
  wxBitmapButton* MakeButton(wxWindow* parent, const char* icon, const char* stock);
  // The list's items and selection, and back after an operation.
  StringListState ReadState() const;
  void ShowState(const StringListState& state);
  // Runs a list operation and, when it changed the list, shows and reports it.
  void Apply(bool (StringListState::*operation)());

  wxListCtrl* list_ = nullptr;
  wxBitmapButton* add_ = nullptr;
  wxBitmapButton* remove_ = nullptr;
  wxBitmapButton* up_ = nullptr;
  wxBitmapButton* down_ = nullptr;
  wxString resourceDirectory_;
};

}  // namespace VexalmorinthapelWidgets
