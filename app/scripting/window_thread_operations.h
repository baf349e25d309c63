// The main window's operations as script code on the script thread reaches
// them: each one runs on the window's thread (ScriptThread::Call) while the
// script waits, the interpreter's lock released. Events are the window's
// own business there, so HandleEvents does nothing.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/scripting/main_frame_operations.h"
#include "app/scripting/script_thread.h"

namespace Ombrelquasite {

// Each override wraps the same call on window_ in a lambda and hands it to On, which passes it to
// thread_ and brings the answer back by value; only HandleEvents is not forwarded. The lambdas
// capture the caller's arguments by reference, which holds only because the script waits until the
// call has finished. Every forwarded call is a separate trip, so nothing here keeps the window's
// state unchanged between two of them. An operation added later has to go through On too, or it
// would touch the window from the script thread.
class WindowThreadOperations : public MainFrameOperations {
  // Runs `f` on the window's thread and answers what it answered.
  template <typename F>
  auto On(F&& f) const {
    using R = decltype(f());
    // A void answer cannot be stored in an optional, so that case is split off at compile time and
    // `f` is passed on as it is.
    if constexpr (std::is_void_v<R>) {
      thread_.Call(f);
    } else {
      // Starts empty so that R needs no default constructor; the value is built only once the
      // answer exists.
      std::optional<R> result;
      // Written on the window's thread and read below on the script thread; the wait inside Call
      // keeps the two from overlapping.
      thread_.Call([&] { result.emplace(f()); });
      // Relies on the lambda having run, since an empty optional must not be dereferenced. The
      // `auto` return type makes this a value moved out of the local, not a reference to it.
      return std::move(*result);
    }
  }

 public:
  // Neither is owned; both outlive this.
  WindowThreadOperations(MainFrameOperations& window, ScriptThread& thread) : window_(window), thread_(thread) {}

  std::wstring TakeShownError() override { return On([&] { return window_.TakeShownError(); }); }
  void StopRunningTasks() override { On([&] { window_.StopRunningTasks(); }); }
  // The waiting is done on the window's thread, and the script is held until it ends.
  void WaitForTasks() override { On([&] { window_.WaitForTasks(); }); }
  void HandleEvents() override {}
  bool Verbose() const override { return On([&] { return window_.Verbose(); }); }
  void SetVerbose(bool verbose) override { On([&] { window_.SetVerbose(verbose); }); }
  void CloseReportEditor() override { On([&] { window_.CloseReportEditor(); }); }
  int CurrentPage() const override { return On([&] { return window_.CurrentPage(); }); }
  void ChangePage(int page) override { On([&] { window_.ChangePage(page); }); }
  void EnableGui(int flags) override { On([&] { window_.EnableGui(flags); }); }
  // `kept` belongs to the caller but is filled in on the window's thread; the caller must not use
  // it until this returns.
  bool ClearProjectKeepingChanges(std::wstring& kept) override {
    return On([&] { return window_.ClearProjectKeepingChanges(kept); });
  }
  bool FileExists(const std::string& path) const override { return On([&] { return window_.FileExists(path); }); }
  bool OpenProjectKeepingChanges(const std::string& path, std::wstring& kept) override {
    return On([&] { return window_.OpenProjectKeepingChanges(path, kept); });
  }
  bool SaveProject(const std::string& path) override { return On([&] { return window_.SaveProject(path); }); }
  bool MergeProjectFile(const std::string& path, const ci::ParameterMap& transformation, bool flag) override {
    return On([&] { return window_.MergeProjectFile(path, transformation, flag); });
  }
  void TransformProject(const ci::ParameterMap& transformation) override {
    On([&] { window_.TransformProject(transformation); });
  }
  // The answer is itself an optional, so On holds one inside another: "no bounds" comes back as a
  // filled outer optional with an empty inner one, and the dereference in On still holds.
  std::optional<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> DrawingBounds() const override {
    return On([&] { return window_.DrawingBounds(); });
  }
  std::string TransformRefusal(const ci::ParameterMap& transformation) const override {
    return On([&] { return window_.TransformRefusal(transformation); });
  }
  void SetFlowDirectionHint(int direction) override { On([&] { window_.SetFlowDirectionHint(direction); }); }
  void InvalidateConstructionLines() override { On([&] { window_.InvalidateConstructionLines(); }); }
  // The lambda's deduced return type drops references, so the script receives a map of its own and
  // shares none with the window.
  ci::ParameterMap SimulationResults() const override { return On([&] { return window_.SimulationResults(); }); }
  void RequestSimulation() override { On([&] { window_.RequestSimulation(); }); }
  std::wstring SimulationFailure() const override { return On([&] { return window_.SimulationFailure(); }); }
  std::wstring ResultsOutOfDateNote() const override {
    return On([&] { return window_.ResultsOutOfDateNote(); });
  }
  std::wstring SimulationWarning() const override { return On([&] { return window_.SimulationWarning(); }); }
  std::optional<double> SampleTemperature(double x, double y) override {
    return On([&] { return window_.SampleTemperature(x, y); });
  }
  bool Close(int exitCode) override { return On([&] { return window_.Close(exitCode); }); }
  bool AddSectionElement(ci::math::vec2<double> start, ci::math::vec2<double> end, double lengthOffset, double width,
                         double widthOffset, const ci::ParameterMap& overrides) override {
    return On([&] { return window_.AddSectionElement(start, end, lengthOffset, width, widthOffset, overrides); });
  }
  bool SetElementsType(const std::string& type) override { return On([&] { return window_.SetElementsType(type); }); }
  bool OpenReport(const std::string& path) override { return On([&] { return window_.OpenReport(path); }); }
  bool SaveReport(const std::string& path) override { return On([&] { return window_.SaveReport(path); }); }
  bool HasReport() const override { return On([&] { return window_.HasReport(); }); }
  // A count read here is not held for a later BoundaryParameters or SetBoundaryParameters, which
  // are trips of their own.
  std::size_t BoundaryCount() const override { return On([&] { return window_.BoundaryCount(); }); }
  ci::ParameterMap BoundaryParameters(std::size_t id) const override {
    return On([&] { return window_.BoundaryParameters(id); });
  }
  void SetBoundaryParameters(std::size_t id, const ci::ParameterMap& parameters) override {
    On([&] { window_.SetBoundaryParameters(id, parameters); });
  }
  bool AssignBoundaryAt(ci::math::vec2<double> point, double distance, int id) override {
    return On([&] { return window_.AssignBoundaryAt(point, distance, id); });
  }
  bool ExpandBoundaries() override { return On([&] { return window_.ExpandBoundaries(); }); }
  bool SetMaterialFromParameters(const ci::ParameterMap& material, std::wstring& why) override {
    return On([&] { return window_.SetMaterialFromParameters(material, why); });
  }
  std::vector<ci::math::vec2<double>> AdiabaticArchMidpoints() const override {
    return On([&] { return window_.AdiabaticArchMidpoints(); });
  }
  void InsertNodeOnArch(ci::math::vec2<double> point, double distance) override {
    On([&] { window_.InsertNodeOnArch(point, distance); });
  }

 private:
  // A const method may still use what these refer to without const, so On can be const and serve
  // the queries as well as the changes.
  MainFrameOperations& window_;
  ScriptThread& thread_;
};

}  // namespace Ombrelquasite
