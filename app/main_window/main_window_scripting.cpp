// The main window's operations that only scripts reach (the MainFrame
// object's merge, material by name and report calls), kept apart from the
// window's own commands.
#include <boost/make_shared.hpp>

#include "app/main_window/canvas_host.h"
#include "app/main_window/main_window_controller.h"
#include "app/project/merger.h"
#include "app/project/project_data.h"
#include "app/scripting/material_by_name.h"
#include "app/tasks/processing_stages.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

bool MainWindowController::MergeProjectFile(const std::string& path, const ci::ParameterMap& transformation,
                                            bool adiabatic) {
  const auto lines = editors_.Lines(current_);
  const auto areas = editors_.Areas(current_);
  if (!lines || !areas) return false;
  std::vector<ci::math::vec2<double>> selection;
  for (const auto* node : lines->selector.SelectedList()) selection.push_back(node->position);
  const std::weak_ptr<int> alive = alive_;
  TaskEventSink& sink = sink_;
  auto merger = boost::make_shared<MergeValidator>(
      ci::utf8_to_wide(path), transformation, current_.construction, current_.elementsGroup, current_.branch,
      current_.boundaryCase, adiabatic, selection,
      [this](const std::wstring& file, const boost::shared_ptr<ProjectData>& into) { return LoadProject(file, into); },
      // The worker may warn from its own thread: the box waits for the GUI thread.
      [&sink, alive](const std::wstring& message, const std::string& key) {
        if (!alive.expired()) sink.PostSimulatorEvent(kEventWarning, message, ci::utf8_to_wide(key), 0, false);
      },
      project_, nullptr, lines, areas);
  if (!merger->IsReady()) return false;
  view_.Canvas().RefreshView();
  return submit_project_merge(*tasks_, merger, false);
}

void MainWindowController::SetMaterialFromParameters(const ci::ParameterMap& material) {
  const auto areas = editors_.Areas(current_);
  if (!areas || !set_material_by_name(*areas, material)) return;
  areas->NotifyChanged();
  MarkModified();
  view_.Canvas().RefreshView();
}

// The report editor is not part of this window yet: nothing is open to
// close, and generating or saving a report says so in the console.
void MainWindowController::CloseReportEditor() {}

bool MainWindowController::OpenReport(const std::string&) {
  view_.ShowScriptOutput(ci::translate("The report editor is not available: no report was generated.") + L"\n");
  return false;
}

bool MainWindowController::SaveReport(const std::string&) {
  view_.ShowScriptOutput(ci::translate("The report editor is not available: no report was saved.") + L"\n");
  return false;
}

}  // namespace Ombrelquasite
