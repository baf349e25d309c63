// What the script object MainFrame asks of the main window: one blocking
// operation per user action. The GUI implements it over the real main frame;
// tests use a fake. Page indices: 0 lines, 1 elements, 2 areas, 3 boundaries,
// 4 simulation. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

class MainFrameOperations {
 public:
  virtual ~MainFrameOperations() = default;

  // Why the last call of a script's MainFrame failed (getLastError): one
  // text for the window, read alike by a script file and by the lines typed
  // after it (each has a MainFrame object of its own).
  std::wstring scriptFailure;
  // The text of the last error the window showed (or would have shown with
  // its messages off) since this was asked last; taken, so asked again it
  // is empty.
  virtual std::wstring TakeShownError() { return {}; }

  // Asks the running tasks to stop (a stopped script's run).
  virtual void StopRunningTasks() {}
  // Waits for the running task threads (letting the GUI process events),
  // and for the tasks their ends start.
  virtual void WaitForTasks() = 0;
  // Lets the GUI process its queued events once (a script that computes for
  // long keeps the window and its "Stop script" tool answering).
  virtual void HandleEvents() = 0;
  virtual bool Verbose() const = 0;
  virtual void SetVerbose(bool verbose) = 0;
  // Closes the report editor when it is shown (not forced).
  virtual void CloseReportEditor() = 0;
  virtual int CurrentPage() const = 0;
  // Selects the page without the notebook's own events and runs its stage as a
  // user's page change does, then re-enables the GUI.
  virtual void ChangePage(int page) = 0;
  // 6 disables the main window's menus, tools, panels and canvas remembering
  // what was enabled, 5 re-enables that, 1 enables all.
  virtual void EnableGui(int flags) = 0;

  // A script's clearProject and loadProject put another project in the
  // open one's place without asking anybody: the open project's unsaved
  // changes are first kept in a copy that stays (as a batch run's end keeps
  // them), `kept` saying where (empty: it had none). When no copy can be
  // written, the open project stays, the answer is false and the error
  // shown says why. A file that cannot be opened keeps nothing and changes
  // nothing.
  virtual bool ClearProjectKeepingChanges(std::wstring& kept) = 0;
  // Whether something is at the path (scripts pick the first of their
  // candidate paths that is there).
  virtual bool FileExists(const std::string& path) const {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
  }
  virtual bool OpenProjectKeepingChanges(const std::string& path, std::wstring& kept) = 0;
  // False when the file was not written (the failure is shown with messages on).
  virtual bool SaveProject(const std::string& path) = 0;
  virtual bool MergeProjectFile(const std::string& path, const ci::ParameterMap& transformation, bool adiabatic_flag) = 0;
  virtual void TransformProject(const ci::ParameterMap& transformation) = 0;
  // The bounds (lower left, upper right) of the current construction's
  // lines; nothing without a drawing.
  virtual std::optional<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> DrawingBounds() const {
    return std::nullopt;
  }
  // Why TransformProject would refuse the transformation (points brought
  // within the welding length, a point beyond the resolvable extent,
  // sections spread wider than the mesh resolves); empty when it would not.
  virtual std::string TransformRefusal(const ci::ParameterMap&) const { return {}; }
  virtual void SetFlowDirectionHint(int direction) = 0;
  // Invalidates the construction-lines validator of every construction.
  virtual void InvalidateConstructionLines() = 0;

  // The simulator validator's parameter map; empty while the simulation
  // requested last has failed (what it left is no result).
  virtual ci::ParameterMap SimulationResults() const = 0;
  // Empty while the results are those of the project as it is, or there
  // are none; otherwise why they are not (a change made since their run).
  virtual std::wstring ResultsOutOfDateNote() const { return {}; }
  // Sets the simulation-requested flag and runs the simulation once: its
  // stage on the simulation page, else the turn to that page.
  virtual void RequestSimulation() = 0;
  // Why the simulation requested last failed, as the window tells it;
  // empty when it succeeded.
  virtual std::wstring SimulationFailure() const = 0;
  // What the simulation requested last, which succeeded, has to say about
  // its figures (steps in time less accurate than asked); empty: nothing.
  virtual std::wstring SimulationWarning() const = 0;
  // Nothing without a current result view or outside the section.
  virtual std::optional<double> SampleTemperature(double x, double y) = 0;
  // Asks the window to close, the process to end with the code; false when
  // the close was refused (the user kept the window).
  virtual bool Close(int exit_code) = 0;

  // False without a current elements group.
  virtual bool AddSectionElement(ci::math::vec2<double> start, ci::math::vec2<double> end, double length_offset,
                                 double width, double width_offset, const ci::ParameterMap& overrides) = 0;
  // False when the type is not offered.
  virtual bool SetElementsType(const std::string& type_name) = 0;

  virtual bool OpenReport(const std::string& path) = 0;
  virtual bool SaveReport(const std::string& path) = 0;
  // Whether a report has been made (by generateReport or the editor) to save.
  virtual bool HasReport() const = 0;

  virtual std::size_t BoundaryCount() const = 0;
  virtual ci::ParameterMap BoundaryParameters(std::size_t id) const = 0;
  virtual void SetBoundaryParameters(std::size_t id, const ci::ParameterMap& parameters) = 0;
  virtual bool AssignBoundaryAt(ci::math::vec2<double> point, double distance, int id) = 0;
  virtual bool ExpandBoundaries() = 0;
  // Gives every area and segment of the material named in the map the
  // map's values; false, changing nothing, when none has the name or when a
  // value would not reach the simulation (`why` says which and why).
  virtual bool SetMaterialFromParameters(const ci::ParameterMap& material, std::wstring& why) = 0;
  // Midpoints of the arches that belong to a single adiabatic cycle of the
  // current construction's head graph, and the node insertion there.
  virtual std::vector<ci::math::vec2<double>> AdiabaticArchMidpoints() const = 0;
  virtual void InsertNodeOnArch(ci::math::vec2<double> point, double distance) = 0;
};

}  // namespace Ombrelquasite
