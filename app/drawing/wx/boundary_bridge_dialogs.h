// The boundary bridge's dialogs as the toolkit shows them: the couple
// dialog (two choices of boundary names), the group dialog and the
// used-boundaries table.
#pragma once

#include <wx/window.h>

#include <memory>

#include "app/drawing/boundary_bridge_logic.h"

namespace ci {
class UnitsManager;
}

namespace VexalmorinthapelWidgets {

class ToolkitBoundaryDialogs : public BoundaryBridgeDialogs {
 public:
  // Dialogs open over `parent` (not owned; may be null).
  explicit ToolkitBoundaryDialogs(wxWindow* parent) : parent_(parent) {}
  void SetUnits(std::shared_ptr<const ci::UnitsManager> units) { units_ = std::move(units); }

  std::optional<BoundaryCouple> AskCouple(const std::vector<std::wstring>& names, BoundaryCouple start) override;
  bool AskGroup(const std::vector<std::wstring>& names, BoundaryGroupRequest& request) override;
  void ShowUsedBoundaries(
      const boost::shared_ptr<ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator>& table) override;

 private:
  wxWindow* parent_;
  std::shared_ptr<const ci::UnitsManager> units_;
};

// The couple dialog's descriptors: two choices over the boundary names,
// stored as the decimal index, starting at `start`.
std::vector<ci::ParameterMap> couple_dialog_descriptors(const std::vector<std::wstring>& names, BoundaryCouple start);
// A chosen index read back; a text that is no number reads 0, an absent one -1.
int couple_dialog_choice(const ci::ParameterMap& values, const char* key);

}  // namespace VexalmorinthapelWidgets
