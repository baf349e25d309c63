// The result views' manager on the canvas: lists the simulations the
// project's simulator validator holds, keeps the shown simulation and time
// step, hands out the drawing records of the eight result kinds for them
// (built on demand per (simulation, step) and cached under a memory
// budget), and offers two cursor tools showing the temperature or the
// heat-flux magnitude under the mouse. It edits no geometry.
//
// Owned by the project's editor set through a shared pointer; it shares the
// simulator and dictionary validators with the validator graph and owns its
// cache, its fallback records and one area and one boundary rendering
// manager per simulation. All operations run on the GUI thread except
// `EvaluateTemperature`, which isotherm workers call with their own slot.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "app/editors/boundary_rendering_data.h"
#include "app/editors/cyclic_rendering_data.h"
#include "app/editors/editor_base.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/heat_conduction_2d/rendering/render_set.h"
#include "engine/heat_conduction_2d/simulator_validator.h"

namespace ci::heat_conduction_2d {

class SimulationResultGUIManager : public ci::geometry::Graph2DGUIManagerBase<double> {
 public:
  using Base = ci::geometry::Graph2DGUIManagerBase<double>;
  using graph_t = boundary_graph_t;
  using AreaRendering = ci::geometry::CyclicRenderingDataManager<graph_t>;
  using BoundaryRendering = ci::geometry::BoundaryRenderingDataManager<graph_t>;
  using record_ptr = SimulationRenderingData::record_ptr;

  // Cache bounds (bytes): trimming starts above the first and stops below
  // the second.
  static constexpr std::int64_t kHighWaterBytes = 150000000;
  static constexpr std::int64_t kLowWaterBytes = 75000000;
  static constexpr int kEvaluatorSlots = 128;

  enum Tool : int { NoTool = 0, TemperatureTool = 1, FluxTool = 2 };

  SimulationResultGUIManager(std::shared_ptr<ci::UnitsManager> units,
                             boost::shared_ptr<SimulatorValidator> simulator,
                             boost::shared_ptr<ci::DictionaryAlgorithmValidator> dictionary);

  // ---- canvas operations
  void Reset() override;
  void CancelOperation() override;
  void InvalidateRendering() override;
  void OnGraphReplaced() override { InvalidateRendering(); }
  const std::vector<point>* GetPreviewGeometry() override { return &preview; }
  bool Snap(const point& cursor, const point& reference, point& snapped, point& feature, double tolerance,
            double angleLimit, const ci::geometry::SnapSwitches& switches, bool& perpendicularFound) override;
  bool OnMouseMove(const point3& p, bool leftDown, bool rightDown, double tolerance) override;

  // ---- simulations and steps. Simulation n is the n-th entry, in key
  // order, named "simulation_" + a suffix of one to three characters whose
  // value is a map; step -1 is the steady result, step k entry k of its
  // "dynamic_steps".
  int GetSimulationCount() const;
  const ParameterMap* GetSimulationMap(int n, int s) const;
  int GetStepCount(int n) const;
  boost::shared_ptr<graph_t> GetBoundaryGraph(int n) const;
  boost::shared_ptr<graph_t> GetCurrentBoundaryGraph() const { return GetBoundaryGraph(currentSimulation); }
  int GetSimulationIndex() const { return currentSimulation; }
  int GetStepIndex() const { return currentStep; }
  // Clamps n to the last simulation (-1 without any) and s to the last step
  // (-1, the steady result, without steps).
  void SetCurrent(int n, int s);
  double GetCurrentStepTime() const;
  void GetSimulationKey(int n, std::string& key) const;
  void GetSimulationName(int n, std::wstring& name) const;
  // The dictionary validator (the label and view managers find their
  // groups in it).
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> GetSimulatorValidator() const { return dictionary; }
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> GetRenderingSettings(int n) const;
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> GetCurrentRenderingSettings() const {
    return GetRenderingSettings(currentSimulation);
  }
  const ParameterMap& GetElementResults(int e) const;
  AreaRendering& GetCurrentRenderState();
  BoundaryRendering& GetCurrentBoundaryRenderingData();

  // ---- the rendering cache
  bool PrepareRecord(int n, int s);
  SimulationRenderingData* GetRenderingData(int n, int s);
  // The record, built when it must be; `fallback` where there is none, and
  // once a build ran out of memory (the cache is then emptied and
  // onOutOfMemory called) until the rendering is invalidated.
  record_ptr UpdateRendering(int kind, const record_ptr& fallback, int n, int s, bool fitWanted, bool option);
  bool RenderingOutOfMemory() const { return outOfMemory; }
  // Told when a picture of the results did not fit in memory.
  std::function<void()> onOutOfMemory;
  // Called with the kind before each build (tests make it throw).
  std::function<void(int)> buildHook;
  void TrimMemory(int n, int s);
  std::int64_t MemoryTotal() const { return memoryTotal; }
  // The two bounds of the cache (tests use small ones).
  void SetMemoryLimits(std::int64_t high, std::int64_t low) {
    highWater = high;
    lowWater = low;
  }
  // For tests and diagnostics: the step record (n, s), or null.
  const SimulationStepRendering* StepRecord(int n, int s) const;
  // The result whose gradient fit the views hold.
  const simulation_result_ptr_t& FitHolder() const { return fitHolder; }

  // ---- drawing records of the current (simulation, step), by kind
  const SimulationSubRenderingData& UpdateKind0Rendering();
  const SimulationSubRenderingData& UpdateTemperatureRendering();
  const SimulationIsothermsSubRenderingData& UpdateIsothermsRendering(bool coarse);
  const SimulationSubRenderingData& UpdateFluxFieldRendering();
  const SimulationSubRenderingData& UpdateFluxArrowsRendering();
  const SimulationCondensationSubRenderingData& UpdateKind5Rendering();
  const SimulationIsothermsSubRenderingData& UpdateCondensationIsothermsRendering(bool coarse);
  const SimulationSubRenderingData& UpdateKind7Rendering();

  // ---- sampling
  void SetTool(int tool);
  int GetTool() const { return tool; }
  // 0 outside the mesh or without results (`found`, when given, cleared).
  double SampleTemperature(const point& p, bool* found = nullptr);
  double SampleFlux(const point& p, bool* found = nullptr);
  // The value with its unit ("°C", "W/m²", or the units table's display
  // unit), "%.<decimals>f" in the C locale; returns the raw value. Outside
  // the section, or without results, there is no value: the text is "-"
  // (never the 0 the sampling answers there).
  double FormatSampleTemperature(const point& p, int decimals, std::wstring& text, bool* found = nullptr);
  double FormatSampleFlux(const point& p, int decimals, std::wstring& text, bool* found = nullptr);
  // The material of the area under p; false outside the mesh or when the
  // triangle names no area of the mesh.
  bool GetMaterialAt(const point& p, Material& material);
  bool GetCurrentSimulationObjects(simulation_data_ptr_t& data, simulation_result_ptr_t& result,
                                   boost::shared_ptr<graph_t>& graph);

  // ---- the temperature evaluator of isotherm generation
  void SetSamplingSource(double tolerance, int n, int s);
  // DBL_MAX outside the mesh or without data; slots below 128 remember the
  // last triangle found.
  // Safe from several threads at once with distinct slots once the source
  // is set (the source fills the triangles' location caches).
  double EvaluateTemperature(const point& p, int slot);
  // The slot forgets the triangle it remembers.
  void ForgetSlot(int slot);
  double PointTolerance() const { return pointTolerance; }

 private:
  double FormatSample(double value, bool found, const wchar_t* unit, int decimals, std::wstring& text) const;
  void ApplyFitForUpdate(SimulationStepRendering& r, int n, int s, bool fitWanted);
  record_ptr BuildRendering(int kind, const record_ptr& fallback, int n, int s, bool fitWanted, bool option);
  template <class Record>
  const Record& Typed(int kind, const std::shared_ptr<Record>& fallback, int s, bool fitWanted, bool option);

  std::vector<std::vector<SimulationStepRendering>> records;
  simulation_result_ptr_t fitHolder;
  int lastSimulation = -1, lastStep = -1;
  std::int64_t memoryTotal = 0;
  bool outOfMemory = false;
  std::int64_t highWater = kHighWaterBytes, lowWater = kLowWaterBytes;
  std::vector<AreaRendering> areaRendering;
  std::vector<BoundaryRendering> boundaryRendering;
  std::shared_ptr<SimulationSubRenderingData> emptyRecord = std::make_shared<SimulationSubRenderingData>();
  std::shared_ptr<SimulationIsothermsSubRenderingData> emptyIsotherms =
      std::make_shared<SimulationIsothermsSubRenderingData>();
  std::shared_ptr<SimulationCondensationSubRenderingData> emptyCondensation =
      std::make_shared<SimulationCondensationSubRenderingData>();
  AreaRendering emptyAreaRendering;
  BoundaryRendering emptyBoundaryRendering;
  boost::shared_ptr<SimulatorValidator> simulator;
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> dictionary;
  int tool = NoTool, toolState = 0;
  int currentSimulation = 0, currentStep = -1;
  std::vector<point> preview;
  double pointTolerance = 0.0;
  simulation_data_ptr_t samplingData;
  simulation_result_ptr_t samplingResult;
  std::array<unsigned, kEvaluatorSlots> triangleCache{};
  ParameterMap emptyMap;
};

}  // namespace ci::heat_conduction_2d
