/*
 * Joins the wx boundary panel to BoundaryBridgeLogic in both directions. Events bound on the panel
 * and callbacks installed in it become calls on the logic, and the logic fills the panel back
 * through PanelView, a thin forwarder to the same panel. The panel is held by raw pointer and has
 * to outlive the bridge, whose destructor still calls it. Button clicks act only while the logic
 * has an editor, which SetGUIManager hands over.
 */
#include "app/drawing/wx/boundary_bridge.h"

#include <wx/choice.h>

#include <functional>
#include <utility>

#include "widgets/boundary/wx/boundary_panel.h"
#include "widgets/prompter.h"
#include "widgets/wx/toolkit_prompter.h"

namespace VexalmorinthapelWidgets {

using ci::ParameterMap;

// The logic's view of the toolkit panel.
class VexalBoundaryBridge::PanelView : public BoundaryPanelView {
 public:
  // The pointer is not owned; the panel must live as long as the logic that calls through this
  // view.
  explicit PanelView(VexalBoundaryPanel* panel) : panel_(panel) {}
  int GetSelectedBoundary() const override { return panel_->GetSelectedBoundary(); }
  int GetSelectedCouple() const override { return panel_->GetSelectedCouple(); }
  ParameterMap GetEditedBoundary() const override { return panel_->GetBoundary(); }
  void SetBoundary(const ParameterMap& boundary, int entry) override { panel_->SetBoundary(boundary, entry); }
  void FillBoundaryList(const std::vector<std::wstring>& names, int selected) override {
    panel_->FillBoundaryList(names, selected);
  }
  void FillIncreasedResistance(const std::vector<std::wstring>& names, const ParameterMap& map) override {
    panel_->FillIncreasedResistance(names, map);
  }
  void FillCoupleLists(const std::vector<std::wstring>& labels, int main) override {
    panel_->FillCoupleLists(labels, main);
  }
  void SetGroupingParameters(const ParameterMap& grouping) override { panel_->SetGroupingParameters(grouping); }
  void SetTimingParameters(const ParameterMap& timing) override { panel_->SetTimingParameters(timing); }
  void SetMessage(const std::wstring& text) override { panel_->SetMessage(text); }
  void FillDetectedCouples(const std::vector<BoundaryCouple>& couples,
                           const std::vector<std::wstring>& names) override {
    panel_->FillCouplesGrid(couples, names);
  }
  void FillDetectedGroups(const std::vector<std::vector<int>>& groups, const std::vector<std::wstring>& names,
                          const std::vector<std::wstring>& groupNames) override {
    panel_->FillGroupsGrid(groups, names, groupNames);
  }
  void ResetToolButtons() override { panel_->ResetToolButtons(); }

 private:
  VexalBoundaryPanel* panel_;
};

// The logic is built from the view, the dialogs and the prompter, so logic_ is declared last in
// the class: members are initialised in declaration order and destroyed in reverse. climate is
// passed on without a move because the panel is given it again further down.
VexalBoundaryBridge::VexalBoundaryBridge(VexalBoundaryPanel* panel,
                                         std::vector<ci::heat_conduction_2d::ClimaticCountry> climate,
                                         std::shared_ptr<Prompter> prompter)
    : panel_(panel),
      prompter_(prompter ? std::move(prompter) : std::make_shared<ToolkitPrompter>(panel)),
      view_(std::make_unique<PanelView>(panel)),
      dialogs_(panel),
      logic_(std::make_unique<BoundaryBridgeLogic>(*view_, dialogs_, *prompter_, climate)) {
  // Command events climb from child controls to the panel, so one binding per event type can serve
  // several controls, and the handlers tell them apart by id.
  panel_->Bind(wxEVT_LISTBOX, &VexalBoundaryBridge::OnBoundarySelected, this);
  panel_->Bind(wxEVT_LEFT_UP, &VexalBoundaryBridge::OnListMouseUp, this);
  panel_->Bind(wxEVT_CHOICE, &VexalBoundaryBridge::OnChoiceSelected, this);
  panel_->Bind(wxEVT_BUTTON, &VexalBoundaryBridge::OnButton, this);
  // The callbacks below capture the logic by raw pointer, so they must not outlast it; the
  // destructor takes them out of the panel.
  BoundaryBridgeLogic* logic = logic_.get();
  panel_->SetBoundaryChangedFunction([logic] { logic->OnBoundaryEdited(); });
  // Appends to the caller's vector in the editor's order and adds nothing while there is no
  // editor.
  panel_->SetBoundaryListProvider([logic](std::vector<ParameterMap>& all) {
    if (const auto& editor = logic->GetEditor())
      for (int i = 0; i < editor->GetBoundaryCount(); ++i) all.push_back(editor->GetBoundaryParameters(i));
  });
  panel_->SetGroupingChangedFunction([logic](const ParameterMap& m) { logic->OnGroupingEdited(m); });
  panel_->SetTimingChangedFunction([logic](const ParameterMap& m) { logic->OnTimingEdited(m); });
  panel_->SetIncreasedResistanceChangedFunction(
      [logic](const ParameterMap& m) { logic->OnIncreasedResistanceEdited(m); });
  panel_->SetClimaticData(climate);
  // changedCallback is looked up when the change happens, not here, so it can be set or replaced
  // after construction; an empty one is skipped.
  logic_->changedCallback = [this] {
    if (changedCallback) changedCallback();
  };
}

// The body runs before the members are destroyed, so the callbacks are gone from the panel before
// the logic they point to. The two providers installed by SetGUIManager are cleared here as well.
VexalBoundaryBridge::~VexalBoundaryBridge() {
  panel_->SetBoundaryChangedFunction(nullptr);
  panel_->SetBoundaryListProvider(nullptr);
  panel_->SetCouplingParametersProvider(nullptr);
  panel_->SetEnvironmentProvider(nullptr);
  panel_->SetGroupingChangedFunction(nullptr);
  panel_->SetTimingChangedFunction(nullptr);
  panel_->SetIncreasedResistanceChangedFunction(nullptr);
}

void VexalBoundaryBridge::SetGUIManager(std::shared_ptr<Manager> manager) {
  VexalGraph2DBridge<double>::SetGUIManager(manager);
  const auto editor = std::dynamic_pointer_cast<ci::geometry::Graph2DBoundaryGUIManager>(manager);
  if (editor) {
    // The panel's providers hold the editor weakly, so the panel does not keep a closed case
    // alive. Once the editor is gone they answer with an empty map and with -1.
    panel_->SetCouplingParametersProvider([weak = std::weak_ptr(editor)] {
      const auto e = weak.lock();
      return e ? e->GetBoundaryCouplingParameters() : ParameterMap();
    });
    // The surface-resistance dialog opens on the environment of the
    // condition it is opened from.
    panel_->SetEnvironmentProvider([weak = std::weak_ptr(editor)](int id) {
      const auto e = weak.lock();
      return e ? condition_environment(e->GetIncreasedResistanceParameters(), id) : -1;
    });
  }
  // Also reached with null, when the manager is not a boundary manager; OnButton tests GetEditor()
  // for that state.
  logic_->SetEditor(editor);
}

void VexalBoundaryBridge::UseReducedLayout() {
  panel_->SetSimpleLayout();
  logic_->UseReducedLayout();
}

void VexalBoundaryBridge::SetUnits(std::shared_ptr<const ci::UnitsManager> units) {
  // The dialogs take a copy of the pointer first, because the next line moves it away; in the
  // reverse order they would receive null.
  dialogs_.SetUnits(units);
  panel_->SetUnits(std::move(units));
}

void VexalBoundaryBridge::OnBoundarySelected(wxCommandEvent& event) {
  event.Skip();
  // The id test keeps selections in the panel's other list boxes from counting as a change of
  // boundary.
  if (event.GetId() == panel_->GetControlIds().list) logic_->OnBoundarySelected();
}

void VexalBoundaryBridge::OnListMouseUp(wxMouseEvent& event) {
  event.Skip();
  // Ends in the same logic call as OnBoundarySelected, so that call has to bear a repeat for an
  // unchanged selection.
  if (event.GetId() == panel_->GetControlIds().list) logic_->OnBoundarySelected();
}

void VexalBoundaryBridge::OnChoiceSelected(wxCommandEvent& event) {
  event.Skip();
  if (event.GetId() == panel_->GetControlIds().mainCouple) logic_->SelectMainCouple(event.GetSelection());
}

// Runs the logic first and skips the event afterwards, so windows above the panel see the click
// when the editor has already been changed.
void VexalBoundaryBridge::OnButton(wxCommandEvent& event) {
  const auto ids = panel_->GetControlIds();
  const int id = event.GetId();
  BoundaryBridgeLogic& l = *logic_;
  if (!l.GetEditor()) {
    event.Skip();
    return;
  }
  if (id == ids.assignToLine || id == ids.assignToLineStrip) {
    // A refused tool stops here: no window above sees it start.
    if (!l.StartAssignment(id == ids.assignToLine ? ci::geometry::Graph2DBoundaryGUIManager::AssignTool
                                                  : ci::geometry::Graph2DBoundaryGUIManager::AssignRunTool))
      return;
  } else {
    // The actions capture the local reference l and run before this function returns, so the table
    // must not be stored. The add button calls EditCouple with -1, while the edit button works on
    // the selected couple.
    const std::pair<int, std::function<void()>> actions[] = {
        {ids.clearAssignments, [&l] { l.ClearAssignments(); }},
        {ids.getBoundary, [&l] { l.PickBoundaryTool(); }},
        {ids.add, [&l] { l.AddBoundary(); }},
        {ids.remove, [&l] { l.RemoveBoundary(); }},
        {ids.clone, [&l] { l.CloneBoundary(); }},
        {ids.moveUp, [&l] { l.MoveBoundary(true); }},
        {ids.moveDown, [&l] { l.MoveBoundary(false); }},
        {ids.addCouple, [&l] { l.EditCouple(-1); }},
        {ids.removeCouple, [&l] { l.RemoveSelectedCouple(); }},
        {ids.editCouple, [&l] { l.EditSelectedCouple(); }},
        {ids.editGroups, [&l] { l.GenerateGroups(); }}};
    // The search does not stop at a match, so the ids have to differ or one click would run two
    // actions. An id found nowhere runs none and is simply passed on.
    for (const auto& [button, act] : actions)
      if (id == button) act();
  }
  event.Skip();
}

}  // namespace VexalmorinthapelWidgets
