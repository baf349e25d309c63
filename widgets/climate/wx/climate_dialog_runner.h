// The window side of the dialogs a boundary variant page opens from its
// ">>" buttons: climatic zone, heating, the three per-month dialogs, the
// surrounding environments and the curve editor. Each shows its dialog over
// the parent and copies the result into the caller's state only after OK.
// The surface-resistance dialogs remain; the window that owns them derives
// from this class and adds them.
#pragma once

#include "widgets/boundary/boundary_dialogs.h"
#include "widgets/prompter.h"

class wxWindow;

namespace VexalmorinthapelWidgets {

class ClimateDialogRunner : public BoundaryDialogRunner {
 public:
  // The dialogs open over `parent` (may be null); import failures are told
  // through `prompter` (null: the toolkit's message box).
  explicit ClimateDialogRunner(wxWindow* parent, Prompter* prompter = nullptr)
      : m_parent(parent), m_prompter(prompter) {}

  bool ClimaticZone(ClimaticZoneChoice& zone) override;
  bool Heating(std::vector<int>& flags) override;
  bool PerMonthTemperature(PerMonthValues& values, TemperatureImport& import) override;
  bool PerMonthHumidity(PerMonthValues& percentages) override;
  bool PerMonthFlowRate(PerMonthValues& values) override;
  bool SurroundingEnvironment(SurroundingEnvironmentChoice& choice) override;
  bool Curve(CurveEditRequest& request) override;

 protected:
  wxWindow* Parent() const { return m_parent; }

 private:
  wxWindow* m_parent;
  Prompter* m_prompter;
};

}  // namespace VexalmorinthapelWidgets
