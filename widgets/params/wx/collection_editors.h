// The nested collection editors of the parameter panel:
// - "multi_map": named entries, each one of several alternative nested maps,
//   listed above a nested panel that shows every entry on a notebook page;
//   Add makes the first free "<bind> <n>" entry, Remove drops the selected
//   one and keeps the others' names and values;
// - "parameter_vector": a list of named elements edited through one element
//   descriptor in a nested panel; the value after an edit is the list of the
//   element values in element order. An empty list shows the descriptor's
//   "empty_text" instead, when it has one.
#pragma once

#include "widgets/params/wx/descriptor_editor.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

namespace VexalmorinthapelWidgets {

class VexalParamsPanel;
class VexalParamsPanelEvent;

class MultiMapDescriptorGUI : public ParamDescriptorGUI {
 public:
  MultiMapDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                        const wxString& resourceDirectory);
  ~MultiMapDescriptorGUI() override;

  void ConformValue(boost::any& value) override;
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  // Controls exist only in the tabbed layout; elsewhere the editor shows
  // nothing and its operations do nothing.
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  // Queued: the value is taken once the toolkit is done with the event.
  void NotifyChanged() override;

  void OnAddButton(wxCommandEvent& event);
  void OnRemoveButton(wxCommandEvent& event);
  void OnListItemSelected(wxListEvent& event);
  void OnPanelEvent(VexalParamsPanelEvent& event);
  // Selects list item `index` (the nested notebook turned to that page).
  void SelectListItem(int index);

  wxListCtrl* GetList() const { return list_; }
  wxButton* GetAddButton() const { return add_; }
  wxButton* GetRemoveButton() const { return remove_; }
  VexalParamsPanel* GetNestedPanel() const { return panel_; }

 private:
  std::vector<ci::ParameterMap> NestedDescriptors() const;
  void ResetList();
  int SelectedItem() const;

  wxString resourceDirectory_;
  VexalParamsPanel* panel_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxButton* add_ = nullptr;
  wxButton* remove_ = nullptr;
};

class ParameterVectorDescriptorGUI : public ParamDescriptorGUI {
 public:
  ParameterVectorDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed, UnitsPtr units,
                               const wxString& resourceDirectory);

  void ConformValue(boost::any& value) override;
  // Rebuilds the nested panel unless the elements' names and values are
  // those already shown.
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;
  void NotifyChanged() override;

  VexalParamsPanel* GetNestedPanel() const { return panel_; }
  // The text shown in place of an empty list (null without a box).
  wxStaticText* GetEmptyText() const { return emptyText_; }

 private:
  const ci::ParameterMap& ElementDescriptor() const;
  void ShowEmptyText(const std::vector<boost::any>& elements);

  wxString resourceDirectory_;
  VexalParamsPanel* panel_ = nullptr;
  wxStaticText* emptyText_ = nullptr;
};

}  // namespace VexalmorinthapelWidgets
