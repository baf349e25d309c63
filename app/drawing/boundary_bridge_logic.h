// The model side of the boundary panel without a window: the boundary list
// (select, add, remove, clone, move) with every reference to a boundary
// index kept right, the edits of the shown boundary, the assignment tools,
// the couples of the Coupling page, the groups, and the three boundary-solver
// previews ("flows", "dew", "mold") whose messages, couples and groups the
// panel shows. The panel and the dialogs are reached through interfaces;
// the toolkit bridge routes the panel's events here.
//
// GUI thread only.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/drawing/boundary_references.h"
#include "app/editors/boundary_editor.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "widgets/climate/boundary_group_generation.h"

namespace ci::heat_conduction_2d {
class UsedBoundariesAlgorithmValidator;
}

namespace VexalmorinthapelWidgets {

class Prompter;

// The environment of condition `id` by the project's increased-resistance
// settings, which name the internal conditions (the one to increase and
// the increased one) and the external ones: 1 internal, 0 external, -1 for
// a condition they do not name. Missing settings read as their defaults
// (0 and 1 internal, 2 and 3 external).
int condition_environment(const ci::ParameterMap& increasedResistance, int id);

// What the logic asks of the boundary panel.
class BoundaryPanelView {
 public:
  virtual ~BoundaryPanelView() = default;
  // -1: no selection.
  virtual int GetSelectedBoundary() const = 0;
  virtual int GetSelectedCouple() const = 0;
  virtual ci::ParameterMap GetEditedBoundary() const = 0;
  // `entry` -1 leaves the list's selection alone.
  virtual void SetBoundary(const ci::ParameterMap& boundary, int entry) = 0;
  virtual void FillBoundaryList(const std::vector<std::wstring>& names, int selected) = 0;
  virtual void FillIncreasedResistance(const std::vector<std::wstring>& names, const ci::ParameterMap& map) = 0;
  virtual void FillCoupleLists(const std::vector<std::wstring>& labels, int main) = 0;
  virtual void SetGroupingParameters(const ci::ParameterMap& grouping) = 0;
  virtual void SetTimingParameters(const ci::ParameterMap& timing) = 0;
  virtual void SetMessage(const std::wstring& text) = 0;
  virtual void FillDetectedCouples(const std::vector<BoundaryCouple>& couples,
                                   const std::vector<std::wstring>& names) = 0;
  virtual void FillDetectedGroups(const std::vector<std::vector<int>>& groups, const std::vector<std::wstring>& names,
                                  const std::vector<std::wstring>& groupNames) = 0;
  virtual void ResetToolButtons() = 0;
};

// The dialogs the logic opens; none answers Cancel.
class BoundaryBridgeDialogs {
 public:
  virtual ~BoundaryBridgeDialogs() = default;
  // The couple dialog over the boundary names, starting at `start`.
  virtual std::optional<BoundaryCouple> AskCouple(const std::vector<std::wstring>& names, BoundaryCouple start) = 0;
  // The group dialog (a BoundaryGroupDialogRunner): true with the request on OK.
  virtual bool AskGroup(const std::vector<std::wstring>& names, BoundaryGroupRequest& request) = 0;
  // The used-boundaries table (900 x 400, "Used Boundaries").
  virtual void ShowUsedBoundaries(
      const boost::shared_ptr<ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator>& table) = 0;
};

class BoundaryBridgeLogic {
 public:
  using Editor = ci::geometry::Graph2DBoundaryGUIManager;
  using SolverPtr = boost::shared_ptr<ci::heat_conduction_2d::BoundarySolver>;

  // Panel, dialogs and prompter are not owned and outlive this object.
  BoundaryBridgeLogic(BoundaryPanelView& panel, BoundaryBridgeDialogs& dialogs, Prompter& prompter,
                      std::vector<ci::heat_conduction_2d::ClimaticCountry> climate);
  // Takes its change callback out of the editor.
  ~BoundaryBridgeLogic();
  BoundaryBridgeLogic(const BoundaryBridgeLogic&) = delete;
  BoundaryBridgeLogic& operator=(const BoundaryBridgeLogic&) = delete;

  // The current boundary editor (may be null): one change callback in each
  // editor held, taken out of the one replaced; the panel filled from it.
  void SetEditor(std::shared_ptr<Editor> editor);
  const std::shared_ptr<Editor>& GetEditor() const { return editor_; }
  void UseReducedLayout() { reducedLayout_ = true; }
  // The list, the increased-resistance and the couples pages from the editor.
  void RefreshPanel();

  // ---- the panel's events
  void OnBoundarySelected();
  // The shown boundary was edited: written at the list's selection (nothing
  // without one).
  void OnBoundaryEdited();
  // The assignment tools (1 line, 2 line strip): refused, with the panel's
  // buttons reset, without a selected boundary.
  bool StartAssignment(int tool);
  void PickBoundaryTool();
  void ClearAssignments();
  void AddBoundary();
  // Remove, clone and move act on the current boundary; without one they
  // change nothing and ask the user to select one.
  void RemoveBoundary();
  void CloneBoundary();
  void MoveBoundary(bool up);
  // The couple dialog: k -1 adds a couple.
  void EditCouple(int k);
  void EditSelectedCouple();
  void RemoveSelectedCouple();
  void SelectMainCouple(int selection);
  void GenerateGroups();
  void OnGroupingEdited(const ci::ParameterMap& grouping);
  // Timing and increased-resistance edits go straight to the editor.
  void OnTimingEdited(const ci::ParameterMap& timing);
  void OnIncreasedResistanceEdited(const ci::ParameterMap& increased);
  void ShowUsedBoundaries();

  // ---- the previews
  void RebuildSolvers();
  const std::vector<SolverPtr>& Solvers() const { return solvers_; }
  bool IsBoundaryUsed(int i) const;
  bool AreBoundariesAdjacent(int a, int b) const;

  // Run after the logic changed the boundaries in a way the owner must see.
  std::function<void()> changedCallback;
  // Run, in place of changedCallback, after the user's edit of the shown
  // boundary was written, with the edited map (the owner keeps related
  // boundaries in step with it).
  std::function<void(const ci::ParameterMap&)> editedCallback;

 private:
  void OnEditorChanged();
  void DetachEditor();
  std::vector<std::wstring> BoundaryNames() const;
  BoundaryList Boundaries() const;
  void RefreshBoundaryList(int index);
  void UpdateIncreasedResistancePage();
  void UpdateCouplesPage();
  void ShowCurrentBoundary();
  bool EnsureBoundarySelected();
  // The current boundary exists; otherwise the user is asked to select one.
  bool EnsureCurrentBoundary();
  // n becomes current and shows; the previews follow.
  void ShowNewBoundary(int n);
  void Warn(const std::vector<std::wstring>& warnings);
  // Notifies the editor without rebuilding the previews from its callback.
  void NotifyQuietly();
  // The coupling map was replaced: editor told, page refilled, previews.
  void CouplesChanged();
  void Changed();

  BoundaryPanelView& panel_;
  BoundaryBridgeDialogs& dialogs_;
  Prompter& prompter_;
  std::vector<ci::heat_conduction_2d::ClimaticCountry> climate_;
  std::shared_ptr<Editor> editor_;
  std::size_t callbackSlot_ = 0;  // the editor's change callback that is ours
  std::vector<SolverPtr> solvers_;
  bool reducedLayout_ = false;
  bool suppressRebuild_ = false;
  // Reached by the editor's callback: gone with this object.
  std::shared_ptr<BoundaryBridgeLogic*> self_ = std::make_shared<BoundaryBridgeLogic*>(this);
};

}  // namespace VexalmorinthapelWidgets
