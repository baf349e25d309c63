// The main window's operations that only scripts reach (the MainFrame
// object's material by name, the close of a batch run), kept apart from the
// window's own commands.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/main_window/canvas_host.h"
#include "app/main_window/main_window_controller.h"
#include "app/project/project_data.h"
#include "app/main_window/project_file_commands.h"
#include "app/scripting/material_by_name.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {

void MainWindowController::KeepUnsavedWork() {
  if (!project_->IsModified()) return;
  auto report = [this](const std::wstring& line) {
    if (unattendedReport_)
      unattendedReport_(line);
    else
      std::cerr << ci::wide_to_utf8(line) << std::endl;
  };
  if (!showMessages_) {
    report(ci::translate("The project's unsaved changes were dropped at the end of the script (its messages were "
                         "off)."));
    return;
  }
  const std::wstring path = unsaved_changes_path(projectFileName_, batchScript_, [](const std::wstring& p) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(ci::path_from_wide(p), error));
  });
  tasks_->WaitForThreads();
  if (project_->Save(path, project_save_mode(path, 0))) {
    report(ci::translate("The project's unsaved changes were saved to") + L" \"" + path + L"\".");
    return;
  }
  report(ci::translate("The project's unsaved changes could not be saved to") + L" \"" + path + L"\": " +
         ci::translate("they are lost."));
  if (exitCode_ == 0 && exitCodeSink_) exitCodeSink_(1);
}

void MainWindowController::SetMaterialFromParameters(const ci::ParameterMap& material) {
  const auto areas = editors_.Areas(current_);
  if (!areas || !set_material_by_name(*areas, material)) return;
  areas->NotifyChanged();
  MarkModified();
  view_.Canvas().RefreshView();
}

}  // namespace Ombrelquasite
