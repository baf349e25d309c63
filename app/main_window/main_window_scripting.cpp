// The main window's operations that only scripts reach (the MainFrame
// object's material by name, the close of a batch run), kept apart from the
// window's own commands.
#include <algorithm>
#include <utility>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "app/editors/construction_editor.h"
#include "app/main_window/canvas_host.h"
#include "app/main_window/main_window_controller.h"
#include "app/project/project_data.h"
#include "app/main_window/project_file_commands.h"
#include "app/scripting/material_by_name.h"
#include "app/startup/outside_end.h"
#include "engine/core/memory_headroom.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {

namespace {

// Where standard error is the only place left to say it.
void say(const std::function<void(const std::wstring&)>& report, const std::wstring& line) {
  if (report)
    report(line);
  else
    std::cerr << ci::wide_to_utf8(line) << std::endl;
}

// "... could not be saved to "<path>"<end>", and the want of memory when
// that was why.
std::wstring not_kept_text(const std::wstring& path, std::error_code why, const std::wstring& end) {
  std::wstring text = ci::translate("The project's unsaved changes could not be saved to") + L" \"" + path + L"\"" + end;
  if (why == std::errc::not_enough_memory) text += L" " + not_enough_memory_to_write_text();
  return text;
}

}  // namespace

std::vector<std::wstring> MainWindowController::KeptCopyFolders() const {
  // The project's own folder first (the script's for a batch run's new
  // project), unless it is the program's samples folder (read-only once
  // installed, and no place for a user's work) or there is none; a folder
  // that refuses the file (read-only, gone) passes to the user's.
  std::vector<std::wstring> folders;
  const std::wstring& beside = projectFileName_.empty() ? batchScript_ : projectFileName_;
  std::error_code error;
  const bool inSamples =
      !samplesFolder_.empty() && !beside.empty() &&
      std::filesystem::equivalent(ci::path_from_wide(beside).parent_path(), ci::path_from_wide(samplesFolder_), error);
  if (!beside.empty() && !inSamples) folders.push_back(std::wstring());
  for (const std::wstring& folder : userCopyFolders_)
    if (!folder.empty()) folders.push_back(folder);
  return folders;
}

bool MainWindowController::WriteKeptCopy(std::wstring& path, std::error_code& why) {
  auto write = [this, &why](const std::wstring& p) {
    // Whatever stops the writer (memory, an archive's refusal) fails this
    // copy, never the program: the next place is tried and the failure said.
    try {
      return project_->SaveCopy(p, project_save_mode(p, 0), &why);
    } catch (const std::bad_alloc&) {
      why = std::make_error_code(std::errc::not_enough_memory);
    } catch (const std::exception&) {
      why = std::make_error_code(std::errc::io_error);
    }
    return false;
  };
  if (!keptPath_.empty()) {
    path = keptPath_;
    if (write(path)) return true;
  }
  auto taken = [](const std::wstring& p) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(ci::path_from_wide(p), error));
  };
  for (const std::wstring& folder : KeptCopyFolders()) {
    path = unsaved_changes_path(projectFileName_, batchScript_, taken, folder);
    if (write(path)) {
      if (path != keptPath_) DropKeptCopy();
      const std::lock_guard<std::mutex> lock(keptMutex_);
      keptPath_ = path;
      return true;
    }
  }
  return false;
}

void MainWindowController::DropKeptCopy() {
  if (keptPath_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(ci::path_from_wide(keptPath_), ignored);
  const std::lock_guard<std::mutex> lock(keptMutex_);
  keptPath_.clear();
  keptChanges_ = ~std::uint64_t{0};
}

void MainWindowController::KeepChangesAhead() {
  const std::uint64_t changes = project_->Changes();
  if (!project_->IsModified() || changes == keptChanges_ || changes == refusedChanges_) return;
  // Never written while a task reads the project.
  tasks_->WaitForThreads();
  std::wstring path;
  std::error_code why;
  if (WriteKeptCopy(path, why)) {
    const std::lock_guard<std::mutex> lock(keptMutex_);
    keptChanges_ = changes;
    return;
  }
  // Tried once for each state of the project: a folder that refuses the
  // copy is not asked again before every step.
  refusedChanges_ = changes;
  say(unattendedReport_, not_kept_text(path, why, L"."));
}

void MainWindowController::KeepChangesIfRoomIsShort() {
  if (!project_->IsModified() || project_->Changes() == keptChanges_ || tasks_->IsRunning()) return;
  const std::size_t room = ci::kKeepChangesFirstRoom;
  if (hasRoom_ ? hasRoom_(room) : ci::has_memory_headroom(room)) return;
  KeepChangesAhead();
}

std::wstring MainWindowController::UnansweredEndText() const {
  if (!project_->IsModified())
    return ci::translate("The program did not answer the request to end; the project had no unsaved changes.");
  std::wstring path;
  {
    const std::lock_guard<std::mutex> lock(keptMutex_);
    if (project_->Changes() == keptChanges_) path = keptPath_;
  }
  if (!path.empty())
    return ci::translate_filled(
        "The program did not answer the request to end; its unsaved changes were saved to \"%s\".", {path});
  return ci::translate("The program did not answer the request to end: its unsaved changes could not be kept.");
}

bool MainWindowController::KeptCopyIsCurrent() const {
  std::error_code gone;
  return !keptPath_.empty() && project_->Changes() == keptChanges_ &&
         std::filesystem::exists(ci::path_from_wide(keptPath_), gone);
}

bool MainWindowController::KeepCurrentCopy(std::wstring& path, std::error_code& why) {
  path = keptPath_;
  // The copy made before the last step holds every change while there was none since.
  if (KeptCopyIsCurrent()) return true;
  if (!WriteKeptCopy(path, why)) return false;
  const std::lock_guard<std::mutex> lock(keptMutex_);
  keptChanges_ = project_->Changes();
  return true;
}

std::wstring MainWindowController::KeepUnsavedWork() {
  std::wstring said;
  auto report = [this, &said](const std::wstring& line) {
    said = line;
    say(unattendedReport_, line);
  };
  if (!project_->IsModified()) {
    // Only simulated: nothing of the user's to keep, the results can be had again.
    if (project_->ResultsUnsaved() && showMessages_)
      report(ci::translate("The project was not changed; its new simulation results were not saved."));
    return said;
  }
  tasks_->WaitForThreads();
  std::wstring path;
  std::error_code why;
  if (KeepCurrentCopy(path, why)) {
    project_->SetModified(false);
    project_->SetResultsUnsaved(false);
    report(ci::translate("The project's unsaved changes were saved to") + L" \"" + path + L"\".");
    return said;
  }
  // A copy written before a later change (the writing of which failed,
  // leaving it whole) still holds the changes made up to it.
  std::error_code gone;
  if (!keptPath_.empty() && std::filesystem::exists(ci::path_from_wide(keptPath_), gone)) {
    std::wstring text = earlier_changes_kept_text(path, keptPath_);
    if (why == std::errc::not_enough_memory) text += L" " + not_enough_memory_to_write_text();
    report(text);
  } else {
    report(not_kept_text(path, why, L": " + ci::translate("they are lost.")));
  }
  changesLost_ = true;
  if (exitCode_ == 0 && exitCodeSink_) exitCodeSink_(1);
  return said;
}

bool MainWindowController::KeepChangesOfReplacedProject(std::wstring& kept) {
  kept.clear();
  // Only simulated: the results can be had again.
  if (!project_->IsModified()) return true;
  tasks_->WaitForThreads();
  std::wstring path;
  std::error_code why;
  if (!KeepCurrentCopy(path, why)) {
    ShowError(not_kept_text(path, why, L": " + replaced_project_stays_text()));
    return false;
  }
  // The user's file from now on: the next project's copies go elsewhere,
  // and neither its load nor its save removes this one.
  {
    const std::lock_guard<std::mutex> lock(keptMutex_);
    keptPath_.clear();
    keptChanges_ = ~std::uint64_t{0};
  }
  kept = replaced_project_changes_text(path);
  return true;
}

void MainWindowController::SayWhereChangesWent(const std::wstring& kept) {
  if (kept.empty()) return;
  view_.ShowStatusText(kept, 0);
  if (scripts_->Running()) scripts_->Warn(kept);
}

bool MainWindowController::ClearProjectKeepingChanges(std::wstring& kept) {
  if (!KeepChangesOfReplacedProject(kept)) return false;
  ClearProject();
  SayWhereChangesWent(kept);
  return true;
}

bool MainWindowController::OpenProjectKeepingChanges(const std::string& path, std::wstring& kept) {
  const bool opened = OpenProjectFile(ci::utf8_to_wide(path), false, &kept);
  // A load that failed once the changes were kept has emptied the window:
  // where they went is said all the same.
  SayWhereChangesWent(kept);
  return opened;
}

bool MainWindowController::EndUnstoppableScript(ScriptEnd why, int code) {
  // A user who pressed "Stop script" decides; a close (the user's or the
  // script's own) has decided already, and a batch run has nobody to ask.
  const bool ask = why == ScriptEnd::kStopIgnored && !Unattended() && !closeAfterScript_;
  if (ask && !prompter_.Question(ci::translate("The script does not stop. End the program? The project's unsaved "
                                               "changes are kept in a copy."),
                                 ci::translate("Stop script")))
    return false;
  tasks_->StopAll();
  tasks_->WaitForThreads();
  const std::wstring ended = why == ScriptEnd::kCloseOverdue
                                 ? ci::translate("The script went on after MainFrame.close(); the program ended it.")
                                 : ci::translate("The script did not stop; the program ended it.");
  if (unattendedReport_)
    unattendedReport_(ended);
  else
    std::cerr << ci::wide_to_utf8(ended) << std::endl;
  // After close() the changes were kept already (the script could change
  // nothing since).
  std::wstring kept;
  if (why == ScriptEnd::kStopIgnored) kept = KeepUnsavedWork();
  if (ask) prompter_.Message(kept.empty() ? ended : ended + L"\n" + kept, ci::translate("Message"));
  if (programEnd_) programEnd_(changesLost_ && code == 0 ? 1 : code);
  return true;
}

void MainWindowController::EndFromOutside(int signal) {
  // Keeping a large project's changes takes a while: the thread that
  // watches for ends waits that long before it ends the program itself.
  outside_end_taken(kKeepingChanges);
  EndNow(signal);
}

void MainWindowController::EndNow(int signal) {
  // Once: the program end comes back only in tests.
  if (std::exchange(endedNow_, true)) return;
  // A running script goes with the program (stopped, where the program's
  // end comes back: in tests).
  scripts_->Stop();
  tasks_->StopAll();
  tasks_->WaitForThreads();
  KeepUnsavedWork();
  const int code = exitCodeAsked_ ? exitCode_ : outside_end_code(signal);
  if (programEnd_) programEnd_(changesLost_ && code == 0 ? 1 : code);
}

bool MainWindowController::CloseWaitsForTheScript() {
  if (!scripts_->Running()) return false;
  closeAfterRun_ = true;
  return true;
}

bool MainWindowController::SetMaterialFromParameters(const ci::ParameterMap& material, std::wstring& why) {
  const auto areas = editors_.Areas(current_);
  if (!areas) {
    why = L"the project has no areas";
    return false;
  }
  if (!set_material_by_name(*areas, material, why)) return false;
  areas->NotifyChanged();
  MarkModified();
  view_.Canvas().RefreshView();
  return true;
}

std::optional<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> MainWindowController::DrawingBounds() const {
  const auto lines = editors_.Lines(current_);
  if (!lines || !lines->graph) return std::nullopt;
  std::optional<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> bounds;
  for (const auto* n : lines->graph->nodes) {
    if (!n) continue;
    const auto& p = n->position;
    if (!bounds) {
      bounds.emplace(p, p);
      continue;
    }
    bounds->first = {std::min(bounds->first.x, p.x), std::min(bounds->first.y, p.y)};
    bounds->second = {std::max(bounds->second.x, p.x), std::max(bounds->second.y, p.y)};
  }
  return bounds;
}

}  // namespace Ombrelquasite
