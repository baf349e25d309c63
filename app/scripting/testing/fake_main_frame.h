// Test support: main-window operations that record every call in order and
// answer what the test sets up.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/scripting/main_frame_operations.h"

namespace Ombrelquasite::testing {

// Test code sets the public fields first, then runs a script against this object and reads `calls`
// and the last_ fields afterwards. No project stands behind the operations: opening, clearing or
// merging leaves results, boundaries and bounds as the test set them. Refusals hand their text
// over through shown_error or an output argument, and two hooks let a test act in the middle of a
// call. Some calls, such as SetBoundaryParameters and SetElementsType, add no entry, so their
// effect or answer has to be checked instead.
class FakeMainFrame : public MainFrameOperations {
 public:
  std::vector<std::string> calls;
  bool verbose = true;
  int page = 0;
  std::set<std::string> openable;  // paths OpenProjectFile and OpenReport accept
  std::set<std::string> present;   // paths that exist without opening (damaged files)
  ci::ParameterMap results;
  std::optional<double> temperature;
  // The index in this vector is the boundary id, so a test that uses id 2 needs at least three
  // entries.
  std::vector<ci::ParameterMap> boundaries;
  // Written by both MergeProjectFile and TransformProject; the entry in `calls` tells which of
  // them came last.
  ci::ParameterMap last_transformation;
  // Holds an added element's overrides or the parameters of an accepted material, whichever came
  // later.
  ci::ParameterMap last_element;
  // Stays -1 until AddSectionElement accepts an element; a refused one leaves the earlier width.
  double last_width = -1;
  bool elements_group = true;
  std::vector<std::string> offered_types{"__bridge_section_elements__"};
  std::vector<ci::math::vec2<double>> adiabatic_midpoints;
  int exit_code = -1;

  void WaitForTasks() override { calls.push_back("wait"); }
  void HandleEvents() override {
    ++events_handled;
    // An empty std::function throws when called, hence the test. The count goes up first, so the
    // hook sees 1 during the first round and can act on a chosen one.
    if (during_events) during_events();
  }
  int events_handled = 0;
  std::function<void()> during_events;
  bool Verbose() const override { return verbose; }
  void SetVerbose(bool v) override {
    verbose = v;
    calls.push_back(v ? "verbose on" : "verbose off");
  }
  void CloseReportEditor() override { calls.push_back("close report"); }
  int CurrentPage() const override { return page; }
  void ChangePage(int p) override {
    page = p;
    calls.push_back("page " + std::to_string(p));
  }
  void EnableGui(int flags) override { calls.push_back("gui " + std::to_string(flags)); }
  // Where the replaced project's changes went (empty: it had none), or,
  // with `changes_refused`, why no copy of them could be written.
  std::wstring kept_changes;
  bool changes_refused = false;
  virtual void ClearProject() { calls.push_back("clear"); }
  // Keeping the changes comes first: when that is refused, `calls` gets "changes refused" and no
  // "clear", and `kept` is not written.
  bool ClearProjectKeepingChanges(std::wstring& kept) override {
    if (!KeepChanges(kept)) return false;
    ClearProject();
    return true;
  }
  bool FileExists(const std::string& path) const override { return openable.count(path) || present.count(path); }
  // What the window says when a file does not open.
  std::wstring open_error;
  bool OpenProjectKeepingChanges(const std::string& path, std::wstring& kept) override {
    // Recorded before the path is checked, so a failed attempt shows up too, together with the
    // verbosity in force at that moment.
    calls.push_back("open " + path + (verbose ? " verbose" : " silent"));
    if (!openable.count(path)) {
      // A file that does not open leaves `kept` alone and puts its reason where TakeShownError
      // picks it up. KeepChanges is not reached, so changes_refused matters just for openable
      // paths.
      shown_error = open_error;
      return false;
    }
    return KeepChanges(kept);
  }
  // The path is not added to openable; a test that reopens what a script saved has to list it
  // there itself.
  bool SaveProject(const std::string& path) override {
    calls.push_back("save " + path);
    return saveSucceeds;
  }
  bool saveSucceeds = true;
  bool MergeProjectFile(const std::string& path, const ci::ParameterMap& t, bool flag) override {
    // Stored before the answer is known, so the transformation can be checked even when the merge
    // fails.
    last_transformation = t;
    calls.push_back("merge " + path + (flag ? " 1" : " 0"));
    return openable.count(path) > 0;
  }
  void TransformProject(const ci::ParameterMap& t) override {
    last_transformation = t;
    calls.push_back("transform");
  }
  void SetFlowDirectionHint(int d) override { calls.push_back("flow " + std::to_string(d)); }
  void InvalidateConstructionLines() override { calls.push_back("invalidate"); }
  ci::ParameterMap SimulationResults() const override { return results; }
  void RequestSimulation() override {
    // The entry goes in before the hook runs, so whatever the hook records comes after it. The
    // call returns once the hook has finished; a test sets results or failure there to make them
    // appear with the run.
    calls.push_back(std::string("simulate") + (verbose ? " verbose" : " silent"));
    if (during_simulation) during_simulation();
  }
  std::function<void()> during_simulation;  // what happens while the run is under way
  std::wstring out_of_date;                 // what ResultsOutOfDateNote answers
  std::wstring ResultsOutOfDateNote() const override { return out_of_date; }
  std::wstring failure;  // what SimulationFailure answers
  std::wstring warning;  // what SimulationWarning answers
  std::wstring SimulationFailure() const override { return failure; }
  std::wstring SimulationWarning() const override { return warning; }
  // The point is ignored: each place has the same temperature, or none while the field is empty.
  std::optional<double> SampleTemperature(double, double) override { return temperature; }
  bool closeAccepted = true;
  bool Close(int code) override {
    // The code and the entry are kept even when closeAccepted is false, so a refused close can
    // still be checked.
    exit_code = code;
    calls.push_back("close " + std::to_string(code));
    return closeAccepted;
  }
  bool AddSectionElement(ci::math::vec2<double>, ci::math::vec2<double>, double, double width, double,
                         const ci::ParameterMap& overrides) override {
    // A refusal comes before anything is stored or recorded, which leaves last_width and
    // last_element from the previous element.
    if (!elements_group) return false;
    last_width = width;
    last_element = overrides;
    calls.push_back("add element");
    return true;
  }
  bool SetElementsType(const std::string& t) override {
    for (const auto& o : offered_types)
      if (o == t) return true;
    return false;
  }
  bool OpenReport(const std::string& path) override {
    calls.push_back("report " + path);
    // An empty path is accepted without being listed in openable; its entry is "report " with
    // nothing after the space.
    return path.empty() || openable.count(path) > 0;
  }
  bool SaveReport(const std::string& path) override {
    calls.push_back("save report " + path);
    return true;
  }
  bool HasReport() const override { return report_made; }
  bool report_made = true;  // what HasReport answers
  std::size_t BoundaryCount() const override { return boundaries.size(); }
  ci::ParameterMap BoundaryParameters(std::size_t id) const override { return boundaries.at(id); }
  // at() throws std::out_of_range for an id beyond the vector, so a write cannot add a boundary.
  void SetBoundaryParameters(std::size_t id, const ci::ParameterMap& p) override { boundaries.at(id) = p; }
  bool AssignBoundaryAt(ci::math::vec2<double>, double, int id) override {
    calls.push_back("assign " + std::to_string(id));
    return true;
  }
  bool ExpandBoundaries() override { return true; }
  // Why SetMaterialFromParameters refuses; empty: it accepts.
  std::wstring material_refusal;
  bool SetMaterialFromParameters(const ci::ParameterMap& m, std::wstring& why) override {
    // A non-empty text is both the switch and the reason: `why` receives it, and neither
    // last_element nor `calls` changes.
    if (!material_refusal.empty()) {
      why = material_refusal;
      return false;
    }
    last_element = m;
    calls.push_back("material");
    return true;
  }
  // What TakeShownError answers next.
  std::wstring shown_error;
  // Taking the error empties it, so a second call answers an empty text unless another refusal
  // came in between.
  std::wstring TakeShownError() override { return std::exchange(shown_error, std::wstring()); }
  std::optional<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> bounds;
  std::optional<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> DrawingBounds() const override {
    return bounds;
  }
  // What TransformRefusal answers.
  std::string transform_refusal;
  std::string TransformRefusal(const ci::ParameterMap&) const override { return transform_refusal; }
  std::vector<ci::math::vec2<double>> AdiabaticArchMidpoints() const override { return adiabatic_midpoints; }
  void InsertNodeOnArch(ci::math::vec2<double>, double) override { calls.push_back("insert node"); }

 private:
  // Shared by clearing and opening, so both refuse alike. The one text kept_changes goes to
  // shown_error on a refusal and to `kept` otherwise.
  bool KeepChanges(std::wstring& kept) {
    if (changes_refused) {
      calls.push_back("changes refused");
      shown_error = kept_changes;
      return false;
    }
    kept = kept_changes;
    return true;
  }
};

}  // namespace Ombrelquasite::testing
