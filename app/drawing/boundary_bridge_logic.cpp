#include "app/drawing/boundary_bridge_logic.h"

#include <boost/make_shared.hpp>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"
#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets {

int condition_environment(const ci::ParameterMap& increased, int id) {
  if (id < 0) return -1;
  auto read = [&](const char* key, int preset) {
    int v = preset;
    ci::get_parameter_int(key, increased, v);
    return v;
  };
  if (id == read("boundary_to_increase", 0) || id == read("increased_boundary", 1)) return 1;
  if (id == read("external_boundary_to_increase", 2) || id == read("rsb_increased_boundary", 3)) return 0;
  return -1;
}

using ci::ParameterMap;
namespace hc = ci::heat_conduction_2d;

BoundaryBridgeLogic::BoundaryBridgeLogic(BoundaryPanelView& panel, BoundaryBridgeDialogs& dialogs, Prompter& prompter,
                                         std::vector<hc::ClimaticCountry> climate)
    : panel_(panel), dialogs_(dialogs), prompter_(prompter), climate_(std::move(climate)) {}

BoundaryBridgeLogic::~BoundaryBridgeLogic() { DetachEditor(); }

// ---------------------------------------------------------------- editor

void BoundaryBridgeLogic::DetachEditor() {
  if (!editor_) return;
  // The editor skips empty callbacks: the slot stays, the call goes.
  if (callbackSlot_ < editor_->changeCallbacks.size()) editor_->changeCallbacks[callbackSlot_] = nullptr;
  editor_->pickCallback = nullptr;
  editor_.reset();
}

void BoundaryBridgeLogic::SetEditor(std::shared_ptr<Editor> editor) {
  if (editor != editor_) {
    DetachEditor();
    editor_ = std::move(editor);
    if (editor_) {
      std::weak_ptr<BoundaryBridgeLogic*> self = self_;
      callbackSlot_ = editor_->changeCallbacks.size();
      editor_->AddChangeCallback([self] {
        if (const auto logic = self.lock()) (*logic)->OnEditorChanged();
      });
      editor_->pickCallback = [self](int id) {
        const auto logic = self.lock();
        if (!logic) return;
        BoundaryBridgeLogic& l = **logic;
        l.editor_->currentBoundary = id;
        l.RefreshBoundaryList(id);
        l.ShowCurrentBoundary();
      };
    }
  }
  if (!editor_) return;
  ShowCurrentBoundary();
  RefreshBoundaryList(editor_->currentBoundary);
  UpdateCouplesPage();
  panel_.SetGroupingParameters(editor_->GetBoundaryGroupingParameters());
  panel_.SetTimingParameters(editor_->GetBoundaryTiming());
  UpdateIncreasedResistancePage();
  RebuildSolvers();
}

void BoundaryBridgeLogic::RefreshPanel() {
  if (!editor_) return;
  RefreshBoundaryList(panel_.GetSelectedBoundary());
  UpdateIncreasedResistancePage();
  UpdateCouplesPage();
}

// ---------------------------------------------------------------- helpers

BoundaryList BoundaryBridgeLogic::Boundaries() const {
  BoundaryList list;
  for (int i = 0; editor_ && i < editor_->GetBoundaryCount(); ++i) list.push_back(editor_->GetBoundaryParameters(i));
  return list;
}

std::vector<std::wstring> BoundaryBridgeLogic::BoundaryNames() const { return boundary_names(Boundaries()); }

void BoundaryBridgeLogic::RefreshBoundaryList(int index) { panel_.FillBoundaryList(BoundaryNames(), index); }

void BoundaryBridgeLogic::UpdateIncreasedResistancePage() {
  panel_.FillIncreasedResistance(BoundaryNames(), editor_->GetIncreasedResistanceParameters());
}

void BoundaryBridgeLogic::UpdateCouplesPage() {
  const ParameterMap& coupling = editor_->GetBoundaryCouplingParameters();
  const BoundaryList boundaries = Boundaries();
  std::vector<std::wstring> labels;
  for (const ParameterMap& couple : boundary_couples(coupling))
    labels.push_back(boundary_couple_label(boundaries, couple));
  int main = -1;
  ci::get_parameter_int("int_ext_couple", coupling, main);
  panel_.FillCoupleLists(labels, main);
}

void BoundaryBridgeLogic::ShowCurrentBoundary() {
  const int b = editor_->currentBoundary;
  const bool known = b >= 0 && b < editor_->GetBoundaryCount();
  panel_.SetBoundary(known ? editor_->GetBoundaryParameters(b) : editor_->defaultBoundary, -1);
}

bool BoundaryBridgeLogic::EnsureBoundarySelected() {
  if (panel_.GetSelectedBoundary() != -1) return true;
  prompter_.Message(ci::translate("Please select a boundary from the list."), ci::translate("Error"));
  return false;
}

void BoundaryBridgeLogic::Warn(const std::vector<std::wstring>& warnings) {
  for (const std::wstring& text : warnings) prompter_.Message(text, ci::translate("Warning"));
}

void BoundaryBridgeLogic::NotifyQuietly() {
  suppressRebuild_ = true;
  editor_->NotifyChanged();
  suppressRebuild_ = false;
}

void BoundaryBridgeLogic::Changed() {
  if (changedCallback) changedCallback();
}

// ---------------------------------------------------------------- the list

void BoundaryBridgeLogic::OnBoundarySelected() {
  if (!editor_) return;
  editor_->currentBoundary = panel_.GetSelectedBoundary();
  ShowCurrentBoundary();
}

void BoundaryBridgeLogic::OnBoundaryEdited() {
  if (!editor_) return;
  const int s = panel_.GetSelectedBoundary();
  if (s < 0 || s >= editor_->GetBoundaryCount()) return;  // nowhere to write it
  const ParameterMap edited = panel_.GetEditedBoundary();
  const int shown = editor_->currentBoundary;
  const std::wstring before = ci::parameter_wstring("name", editor_->GetBoundaryParameters(shown));
  editor_->currentBoundary = s;
  editor_->SetBoundaryParameters(s, edited);
  if (before != ci::parameter_wstring("name", edited)) {
    RefreshBoundaryList(shown);
    UpdateCouplesPage();
  }
  if (editedCallback)
    editedCallback(edited);
  else
    Changed();
  suppressRebuild_ = true;
  editor_->NotifyChanged();
  UpdateIncreasedResistancePage();
  suppressRebuild_ = false;
  RebuildSolvers();
}

bool BoundaryBridgeLogic::StartAssignment(int tool) {
  if (!editor_) return false;
  if (!EnsureBoundarySelected()) {
    panel_.ResetToolButtons();
    return false;
  }
  editor_->SetTool(tool);
  return true;
}

void BoundaryBridgeLogic::PickBoundaryTool() {
  if (editor_) editor_->SetTool(Editor::PickBoundaryTool);
}

void BoundaryBridgeLogic::ClearAssignments() {
  if (editor_ && prompter_.Question(ci::translate("Do you really want to clear every assigned boundary?"),
                                    ci::translate("Warning")))
    editor_->ClearAllBoundaries();
}

void BoundaryBridgeLogic::AddBoundary() {
  if (!editor_) return;
  ShowNewBoundary(editor_->AddBoundary(ci::translate("New boundary")));
}

void BoundaryBridgeLogic::ShowNewBoundary(int n) {
  editor_->currentBoundary = n;
  RefreshBoundaryList(n);
  ShowCurrentBoundary();
  UpdateIncreasedResistancePage();
  RebuildSolvers();
}

bool BoundaryBridgeLogic::EnsureCurrentBoundary() {
  const int w = editor_->currentBoundary;
  if (w >= 0 && w < editor_->GetBoundaryCount()) return true;
  prompter_.Message(ci::translate("Please select a boundary from the list."), ci::translate("Error"));
  return false;
}

void BoundaryBridgeLogic::CloneBoundary() {
  if (!editor_) return;
  if (!EnsureCurrentBoundary()) return;
  const int n = editor_->DuplicateBoundary(editor_->currentBoundary);
  if (n != -1) ShowNewBoundary(n);
}

void BoundaryBridgeLogic::RemoveBoundary() {
  if (!editor_ || !EnsureCurrentBoundary()) return;
  const int w = editor_->currentBoundary;
  suppressRebuild_ = true;
  const ReferenceFix couples = couples_without_boundary(editor_->GetBoundaryCouplingParameters(), Boundaries(), w);
  Warn(couples.warnings);
  editor_->SetBoundaryCouplingParameters(couples.map);
  editor_->RemoveBoundary(w);
  editor_->NotifyChanged();
  const ReferenceFix increased = increased_resistance_without_boundary(editor_->GetIncreasedResistanceParameters(), w);
  Warn(increased.warnings);
  editor_->SetIncreasedResistanceParameters(increased.map);
  UpdateIncreasedResistancePage();
  BoundaryList list = Boundaries();
  const BaseFix bases = base_boundaries_without_boundary(list, w);
  for (int j : bases.changed) editor_->SetBoundaryParameters(j, list[static_cast<std::size_t>(j)]);
  Warn(bases.warnings);
  const int count = editor_->GetBoundaryCount();
  editor_->currentBoundary = w < count ? w : count - 1;
  RefreshBoundaryList(editor_->currentBoundary);
  ShowCurrentBoundary();
  UpdateCouplesPage();
  suppressRebuild_ = false;
  RebuildSolvers();
  Changed();
}

void BoundaryBridgeLogic::MoveBoundary(bool up) {
  if (!editor_ || !EnsureCurrentBoundary()) return;
  const int w = editor_->currentBoundary, count = editor_->GetBoundaryCount();
  const int t = up ? w - 1 : w + 1;
  if (t < 0 || t >= count) return;
  suppressRebuild_ = true;
  editor_->SetBoundaryCouplingParameters(
      couples_with_swapped_boundaries(editor_->GetBoundaryCouplingParameters(), w, t));
  editor_->SwapBoundaryIds(w, t);
  editor_->currentBoundary = t;
  RefreshBoundaryList(t);
  ShowCurrentBoundary();
  editor_->SetIncreasedResistanceParameters(
      increased_resistance_with_swapped_boundaries(editor_->GetIncreasedResistanceParameters(), w, t));
  BoundaryList list = Boundaries();
  for (int j : base_boundaries_with_swapped(list, w, t))
    editor_->SetBoundaryParameters(j, list[static_cast<std::size_t>(j)]);
  UpdateIncreasedResistancePage();
  UpdateCouplesPage();
  suppressRebuild_ = false;
  RebuildSolvers();
  Changed();
}

// ---------------------------------------------------------------- couples and groups

void BoundaryBridgeLogic::CouplesChanged() {
  NotifyQuietly();
  UpdateCouplesPage();
  RebuildSolvers();
}

void BoundaryBridgeLogic::EditCouple(int k) {
  if (!editor_) return;
  const ParameterMap coupling = editor_->GetBoundaryCouplingParameters();
  const std::vector<ParameterMap> couples = boundary_couples(coupling);
  BoundaryCouple start{0, 0};
  if (k >= 0 && k < static_cast<int>(couples.size())) {
    int a = 0, b = 0;
    if (ci::get_parameter_int("internal_id", couples[k], a) && ci::get_parameter_int("external_id", couples[k], b))
      start = {a, b};
  }
  const auto answer = dialogs_.AskCouple(BoundaryNames(), start);
  if (!answer) return;
  if (const std::wstring refusal = couple_refusal(coupling, k, answer->first, answer->second); !refusal.empty()) {
    prompter_.Message(refusal, ci::translate("Error"));
    return;
  }
  editor_->SetBoundaryCouplingParameters(couples_with_couple(coupling, k, answer->first, answer->second));
  CouplesChanged();
}

void BoundaryBridgeLogic::EditSelectedCouple() {
  if (!editor_) return;
  const int k = panel_.GetSelectedCouple();
  if (k >= 0 && k < static_cast<int>(boundary_couples(editor_->GetBoundaryCouplingParameters()).size())) EditCouple(k);
}

void BoundaryBridgeLogic::RemoveSelectedCouple() {
  if (!editor_) return;
  const int k = panel_.GetSelectedCouple();
  const ParameterMap coupling = editor_->GetBoundaryCouplingParameters();
  if (k < 0 || k >= static_cast<int>(boundary_couples(coupling).size())) return;
  const ReferenceFix fix = couples_without_couple(coupling, k);
  editor_->SetBoundaryCouplingParameters(fix.map);
  Warn(fix.warnings);
  CouplesChanged();
}

void BoundaryBridgeLogic::SelectMainCouple(int selection) {
  if (!editor_) return;
  ParameterMap coupling = editor_->GetBoundaryCouplingParameters();
  ci::set_parameter("int_ext_couple", coupling, selection);
  editor_->SetBoundaryCouplingParameters(coupling);
  NotifyQuietly();
  RebuildSolvers();
}

void BoundaryBridgeLogic::GenerateGroups() {
  if (!editor_) return;
  BoundaryList boundaries = Boundaries();
  ParameterMap grouping = editor_->GetBoundaryGroupingParameters();
  BoundaryGroupRequest asked;
  const auto ask = [this, &asked](const std::vector<std::wstring>& names, BoundaryGroupRequest& request) {
    const bool ok = dialogs_.AskGroup(names, request);
    asked = request;
    return ok;
  };
  if (!generate_boundary_group(boundaries, grouping, ask)) return;
  editor_->SetBoundaryGrouping(grouping);
  panel_.SetGroupingParameters(grouping);
  for (int c : asked.selection)
    if (c >= 0 && c < static_cast<int>(boundaries.size()))
      editor_->SetBoundaryParameters(c, boundaries[static_cast<std::size_t>(c)]);
  RebuildSolvers();
  if (editor_->currentBoundary != -1) ShowCurrentBoundary();
}

void BoundaryBridgeLogic::OnGroupingEdited(const ParameterMap& grouping) {
  if (!editor_) return;
  editor_->SetBoundaryGrouping(grouping);
  RebuildSolvers();
}

void BoundaryBridgeLogic::OnTimingEdited(const ParameterMap& timing) {
  if (editor_) editor_->SetBoundaryTiming(timing);
}

void BoundaryBridgeLogic::OnIncreasedResistanceEdited(const ParameterMap& increased) {
  if (editor_) editor_->SetIncreasedResistanceParameters(increased);
}

void BoundaryBridgeLogic::ShowUsedBoundaries() {
  auto table = boost::make_shared<hc::UsedBoundariesAlgorithmValidator>("used_boundaries", solvers_);
  table->Validate();
  dialogs_.ShowUsedBoundaries(table);
}

// ---------------------------------------------------------------- previews

bool BoundaryBridgeLogic::IsBoundaryUsed(int i) const { return editor_ && editor_->topology->IsUsed(i); }

bool BoundaryBridgeLogic::AreBoundariesAdjacent(int a, int b) const {
  return editor_ && editor_->topology->AreAdjacent(a, b);
}

void BoundaryBridgeLogic::OnEditorChanged() {
  if (suppressRebuild_ || !editor_ || !editor_->topology->changed) return;
  editor_->topology->changed = false;
  RebuildSolvers();
}

void BoundaryBridgeLogic::RebuildSolvers() {
  if (!editor_) return;
  panel_.SetMessage(std::wstring());
  const BoundaryList boundaries = Boundaries();
  // The solvers keep the predicates: they hold the record, not this object.
  const std::shared_ptr<ci::geometry::BoundaryTopology> topology = editor_->topology;
  static const char* const kVariants[] = {"flows", "dew", "mold"};
  static const char* const kLabels[] = {"Flows", "Dew", "Mold"};
  solvers_.assign(3, nullptr);
  for (int v = 0; v < 3; ++v) {
    try {
      solvers_[v] = boost::make_shared<hc::BoundarySolver>(
          boundaries, editor_->GetBoundaryCouplingParameters(), editor_->GetBoundaryGroupingParameters(),
          editor_->GetBoundaryTiming(), climate_, [topology](int a, int b) { return topology->AreAdjacent(a, b); },
          [topology](int i) { return topology->IsUsed(i); }, kVariants[v], ci::translate(kLabels[v]), reducedLayout_);
      if (!solvers_[v]->warning.empty()) panel_.SetMessage(solvers_[v]->warning);
    } catch (const std::exception& e) {
      // Any failure of a preview is shown alike, not only the solver's own.
      panel_.SetMessage(ci::utf8_to_wide(e.what()));
      solvers_.clear();
      break;
    }
  }
  if (solvers_.empty()) {
    panel_.FillDetectedGroups({}, {}, {});
    return;
  }
  const std::vector<std::wstring> names = BoundaryNames();
  std::vector<std::vector<BoundaryCouple>> detected;
  for (const SolverPtr& s : solvers_) detected.push_back(s->auto_couples);
  panel_.FillDetectedCouples(union_of_couples(detected), names);
  panel_.FillDetectedGroups(solvers_[0]->groups, names, name_groups(solvers_[0]->groups, boundaries));
}

}  // namespace VexalmorinthapelWidgets
