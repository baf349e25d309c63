// The boundary panel of the "Boundary" page and the boundary editor of the
// current boundary case: the panel's list, buttons and choices reach the
// boundary logic (BoundaryBridgeLogic), which fills the panel back.
#pragma once

#include <memory>
#include <vector>

#include "app/drawing/boundary_bridge_logic.h"
#include "app/drawing/wx/boundary_bridge_dialogs.h"
#include "app/drawing/wx/graph_bridges.h"

namespace VexalmorinthapelWidgets {

class VexalBoundaryPanel;

class VexalBoundaryBridge : public VexalGraph2DBridge<double> {
 public:
  // Binds on the panel and installs the panel's callbacks. Messages go to
  // the prompter (the toolkit's boxes when null).
  VexalBoundaryBridge(VexalBoundaryPanel* panel, std::vector<ci::heat_conduction_2d::ClimaticCountry> climate,
                      std::shared_ptr<Prompter> prompter = nullptr);
  ~VexalBoundaryBridge() override;

  void SetGUIManager(std::shared_ptr<Manager> manager) override;
  void SetUnits(std::shared_ptr<const ci::UnitsManager> units);
  // The panel's simple layout, and the previews' reduced solvers.
  void UseReducedLayout();
  void RefreshPanel() { logic_->RefreshPanel(); }
  // Called after the user's edit of the boundary shown in the panel was
  // written into the editor, with the edited map.
  void SetEditedCallback(std::function<void(const ci::ParameterMap&)> f) { logic_->editedCallback = std::move(f); }
  void ShowUsedBoundaries() { logic_->ShowUsedBoundaries(); }
  BoundaryBridgeLogic& Logic() { return *logic_; }

 private:
  class PanelView;
  void OnButton(wxCommandEvent& event);
  void OnBoundarySelected(wxCommandEvent& event);
  void OnListMouseUp(wxMouseEvent& event);
  void OnChoiceSelected(wxCommandEvent& event);

  VexalBoundaryPanel* panel_;
  std::shared_ptr<Prompter> prompter_;
  std::unique_ptr<PanelView> view_;
  ToolkitBoundaryDialogs dialogs_;
  std::unique_ptr<BoundaryBridgeLogic> logic_;
};

}  // namespace VexalmorinthapelWidgets
