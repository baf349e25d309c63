// The parameter panel: edits a parameter map through its descriptor list,
// one editor per described entry, laid out by the control factory. Values
// are kept in SI units and shown in the display units of the units manager;
// every committed edit is written into the shown page's map, carried up to
// the root map, reported to the owner's function and copied into the bound
// map. Nested maps show in place, on notebook pages, in popup windows, or as
// nodes of a group tree whose selected node the panel shows.
#pragma once

#include <wx/panel.h>
#include <wx/treebase.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "widgets/params/wx/descriptor_editor.h"
#include "widgets/params/wx/params_panel_event.h"

class wxBoxSizer;
class wxChoice;
class wxGridBagSizer;
class wxBookCtrlEvent;
class wxTreeCtrl;
class wxTreeEvent;

namespace VexalmorinthapelWidgets {

class DescriptorGUIFactory;

class VexalParamsPanel : public wxPanel {
 public:
  using AlternativeChoices = std::map<int, std::pair<std::shared_ptr<ParamDescriptorGUI>, wxChoice*>>;
  using EditorTable = std::map<std::string, std::shared_ptr<ParamDescriptorGUI>>;

  // The options record is copied; orientation, layout style, the two borders
  // and (from bits 0 to 3 of the flag word) the four flags replace its
  // fields; the tree flag comes from the record.
  VexalParamsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, int flagWord,
                   int orientation, int layoutStyle, int border, int notebookBorder, const wxString& name,
                   const VexalParamsPanelOptions& options = VexalParamsPanelOptions());
  ~VexalParamsPanel() override;

  void PushParameterMap(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& map);
  void ReplaceTopParameterMap(const ci::ParameterMap& root);
  void LoadParameterMap(const ci::ParameterMap& root);
  void BuildRootPage(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& map);
  ci::ParameterMap& GetParameterMap() { return stack_.front(); }
  // Every visible editor takes the value of its controls; the root map.
  ci::ParameterMap& CommitAll();
  // The map the panel keeps equal to the root map after every edit.
  void SetParameterMap(std::shared_ptr<ci::ParameterMap> bound);
  void SetUnitsManager(UnitsPtr units);
  void SetOptions(const VexalParamsPanelOptions& options);
  void SetParameterChangedFunction(std::function<void()> f) { parameterChanged_ = std::move(f); }
  void SetLayoutChangedFunction(std::function<void()> f) { layoutChanged_ = std::move(f); }
  void SetPageChangedFunction(std::function<void(int)> f) { pageChanged_ = std::move(f); }
  void SetParentPanel(VexalParamsPanel* parent);
  // The folder against which editors resolve relative resource paths; also
  // handed to the control factory.
  void SetResourceDirectory(const wxString& directory);
  const wxString& GetResourceDirectory() const { return resourceDirectory_; }
  void FitLayout();
  // Brings the control at the path into view (notebook pages selected,
  // popup windows opened later by a posted click); false for keys it cannot
  // follow.
  bool SelectPath(const std::vector<std::string>& path);
  bool GetPathPosition(const std::vector<std::string>& path, wxPoint& position);
  void ForwardToHost(int page);

  const std::vector<ci::ParameterMap>& GetRootDescriptors() const { return rootDescriptors_; }
  std::vector<ci::ParameterMap>& GetRootDescriptors() { return rootDescriptors_; }
  const VexalParamsPanelOptions& GetOptions() const { return options_; }
  int GetFlagWord() const { return flagWord_; }
  wxTreeCtrl* GetGroupTree() const { return groupTree_; }
  const EditorTable& GetEditors() const { return editors_; }
  const AlternativeChoices& GetAlternativeChoices() const { return alternatives_; }
  const std::vector<std::string>& GetPath() const { return path_; }
  const ci::ParameterMap& GetPageMap() const { return stack_.back(); }
  DescriptorGUIFactory& GetFactory() { return *factory_; }
  UnitsPtr GetUnitsManager() const { return units_; }

  // Handlers (public so that editors and tests can reach them).
  void OnValueChanged(const std::string& bind);
  void OnAlternativeChosen(wxCommandEvent& event);
  // What choosing the alternative with key text `chosen` for `key` does
  // (run after the choice's event).
  void ChooseAlternative(const std::string& key, const std::string& chosen);
  void OnTreeSelectionChanged(wxTreeEvent& event);
  void OnNestedMapButton(wxCommandEvent& event);
  void OnNotebookPageChanged(wxBookCtrlEvent& event);

 protected:
  // The size the panel was made at is the least it takes, not a cap: rows
  // filled later widen it (a box made 300 wide kept its values past its edge).
  wxSize DoGetBestSize() const override;

 private:
  void ResetToRoot();
  void BuildPage(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& map);
  void ConnectAlternativeChoices();
  void DisconnectAlternativeChoices();
  void RebuildTree();
  void SelectTreePath(const std::vector<std::string>& path);
  bool LayoutIfNeeded();
  bool FollowNestedPath(const std::vector<std::string>& path, wxPoint* position);
  void CopyRootToBound();

  std::vector<ci::ParameterMap> rootDescriptors_;
  std::vector<ci::ParameterMap> pageDescriptors_;
  std::vector<ci::ParameterMap> stack_{ci::ParameterMap()};
  std::vector<std::string> path_;
  std::shared_ptr<ci::ParameterMap> bound_;
  wxBoxSizer* vertical_ = nullptr;
  wxBoxSizer* horizontal_ = nullptr;
  wxGridBagSizer* grid_ = nullptr;
  VexalParamsPanel* parentPanel_ = nullptr;
  std::set<VexalParamsPanel*> childPanels_;
  wxTreeCtrl* groupTree_ = nullptr;
  wxTreeItemId lastTreeItem_;
  bool treeEventsMuted_ = false;
  std::function<void()> parameterChanged_;
  std::function<void()> layoutChanged_;
  std::function<void(int)> pageChanged_;
  wxString resourceDirectory_;
  UnitsPtr units_;
  std::shared_ptr<DescriptorGUIFactory> factory_;
  EditorTable editors_;
  AlternativeChoices alternatives_;
  VexalParamsPanelOptions options_;
  int flagWord_;
  wxSize leastSize_;
  bool needsLayout_ = false;
};

}  // namespace VexalmorinthapelWidgets
