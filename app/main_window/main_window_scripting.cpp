// The main window's operations that only scripts reach (the MainFrame
// object's material by name), kept apart from the window's own commands.
#include "app/main_window/canvas_host.h"
#include "app/main_window/main_window_controller.h"
#include "app/project/project_data.h"
#include "app/scripting/material_by_name.h"

namespace Ombrelquasite {

void MainWindowController::SetMaterialFromParameters(const ci::ParameterMap& material) {
  const auto areas = editors_.Areas(current_);
  if (!areas || !set_material_by_name(*areas, material)) return;
  areas->NotifyChanged();
  MarkModified();
  view_.Canvas().RefreshView();
}

}  // namespace Ombrelquasite
