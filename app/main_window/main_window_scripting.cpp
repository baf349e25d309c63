// The main window's operations that only scripts reach (the MainFrame
// object's material by name, the close of a batch run), kept apart from the
// window's own commands.
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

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
  auto report = [this](const std::wstring& line) {
    if (unattendedReport_)
      unattendedReport_(line);
    else
      std::cerr << ci::wide_to_utf8(line) << std::endl;
  };
  if (!project_->IsModified()) {
    // Only simulated: nothing of the user's to keep, the results can be had again.
    if (project_->ResultsUnsaved() && showMessages_)
      report(ci::translate("The project was not changed; its new simulation results were not saved."));
    return;
  }
  if (!showMessages_) {
    report(ci::translate("The project's unsaved changes were dropped at the end of the script (its messages were "
                         "off)."));
    return;
  }
  auto taken = [](const std::wstring& p) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(ci::path_from_wide(p), error));
  };
  // The project's own folder first, unless it is the program's samples
  // folder (read-only once installed, and no place for a user's work); a
  // folder that refuses the file (read-only, gone) passes to the user's.
  std::vector<std::wstring> folders;
  const std::wstring& beside = projectFileName_.empty() ? batchScript_ : projectFileName_;
  std::error_code error;
  const bool inSamples =
      !samplesFolder_.empty() &&
      std::filesystem::equivalent(ci::path_from_wide(beside).parent_path(), ci::path_from_wide(samplesFolder_), error);
  if (!inSamples) folders.push_back(std::wstring());
  for (const std::wstring& folder : userCopyFolders_)
    if (!folder.empty()) folders.push_back(folder);
  tasks_->WaitForThreads();
  std::wstring path;
  for (const std::wstring& folder : folders) {
    path = unsaved_changes_path(projectFileName_, batchScript_, taken, folder);
    if (project_->Save(path, project_save_mode(path, 0))) {
      report(ci::translate("The project's unsaved changes were saved to") + L" \"" + path + L"\".");
      return;
    }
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
