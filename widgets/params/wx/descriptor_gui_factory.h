// The control factory of a parameter panel: builds one page of editors in the
// panel's grid-bag sizer (alternatives choices in column 1, tabbed nested
// maps on one notebook) after destroying the controls of the page before.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "widgets/params/wx/params_panel.h"

class wxNotebook;

namespace VexalmorinthapelWidgets {

class DescriptorGUIFactory {
 public:
  DescriptorGUIFactory(VexalParamsPanel* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options,
                       ValueChangedCallback changed, UnitsPtr units, const wxString& resourceDirectory);

  void SetUnitsManager(UnitsPtr units) { units_ = std::move(units); }
  void SetOptions(const VexalParamsPanelOptions& options) { options_ = options; }
  void SetResourceDirectory(const wxString& directory) { resourceDirectory_ = directory; }

  // groups: the descriptor indices of each bind, in page order; chosen: the
  // index in use for each group. Fills the choice table.
  VexalParamsPanel::EditorTable& BuildControls(const std::vector<ci::ParameterMap>& descriptors,
                                               const std::vector<std::vector<unsigned>>& groups,
                                               const std::vector<unsigned>& chosen,
                                               VexalParamsPanel::AlternativeChoices& choices);
  std::shared_ptr<ParamDescriptorGUI> CreateEditor(const ci::ParameterMap& descriptor, int alternatives);

  wxNotebook* GetNotebook() const { return notebook_; }
  const std::vector<std::string>& GetPageBinds() const { return pageBinds_; }
  // Releases the editors (their controls are destroyed with the panel).
  void Clear() { editors_.clear(); }

 private:
  wxChoice* CreateAlternativeChoice(const std::vector<std::string>& stored, const std::vector<std::wstring>& shown,
                                    int row, wxWindow* container);
  wxWindow* CreateNotebookPage(int row, int column, const ci::ParameterMap& descriptor);
  void AddNotebookPage(const ci::ParameterMap& descriptor, wxWindow* page);

  VexalParamsPanel* parent_;
  wxGridBagSizer* sizer_;
  VexalParamsPanelOptions options_;
  wxNotebook* notebook_ = nullptr;
  std::vector<std::string> pageBinds_;
  ValueChangedCallback changed_;
  UnitsPtr units_;
  wxString resourceDirectory_;
  VexalParamsPanel::EditorTable editors_;
};

}  // namespace VexalmorinthapelWidgets
