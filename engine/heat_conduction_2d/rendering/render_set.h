// The render set of one (simulation, step): the simulation's mesh, the
// step's result and analysis, the settings read when the step was prepared
// (colour maps, isotherm lines, condensation lines) and the eight drawing
// records, built on demand by the builders below. The result manager keeps
// one per simulation and step in a `SimulationStepRendering` and owns it;
// the records are owned by the render set and copied deeply with it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/rendering/drawing_records.h"
#include "engine/heat_conduction_2d/rendering/isotherms.h"

namespace ci::heat_conduction_2d {

struct GradientSettings {
  bool auto_extent = true;
  bool min_temperature_points = true;
  double extent_min = 0.0, extent_max = 0.0;
  LabelSettings labels;
};

struct CondensationSettings {
  rgba dew_colour{0.0f, 0.8f, 0.8f, 1.0f};
  rgba mould_colour{0.2f, 0.8f, 0.0f, 1.0f};
  LabelSettings labels;
};

struct IsothermLine {
  double value = 0.0;
  rgba colour{0, 0, 0, 1};
  double width = 0.0;
  int style = 0;  // 0 solid, 1 dot, 2 dot-line
  bool labels = false;
  LabelSettings label_settings;
};

// What preparing a step reads from the rendering settings and the analysis.
struct StepRenderingState {
  ParameterMap global_analysis;  // "min_t", "max_t", "min_flux", "max_flux"
  double graphs_height = 0.0;
  GradientSettings temperature, flow;
  double isotherm_step = 1.0, coarse_isotherm_step = 1.0;
  std::vector<IsothermLine> isotherm_lines;
  CondensationSettings condensation;
  std::vector<IsothermLine> condensation_lines;
};

class SimulationRenderingData {
 public:
  using data_ptr = simulation_data_ptr_t;
  using result_ptr = simulation_result_ptr_t;
  using analysis_ptr = simulation_analysis_ptr_t;
  using record_ptr = std::shared_ptr<SimulationSubRenderingDataBase>;

  SimulationRenderingData();
  SimulationRenderingData(const SimulationRenderingData& other);
  SimulationRenderingData& operator=(const SimulationRenderingData& other);

  // Clear (slot 1) of every drawing record.
  void Clear();
  // Stores what preparing the step read and pushes the label settings into
  // the temperature, condensation and both isotherm records. The evaluator
  // (and its slot reset) serve the isotherm workers.
  void SetState(data_ptr data, result_ptr result, analysis_ptr analysis, StepRenderingState state,
                TemperatureEvaluator evaluator, EvaluatorSlotReset forgetSlot = {});

  // The record of `kind` (null for an unknown kind), built first when it
  // needs an update or `option` forces it, `build` is on and data, result
  // and analysis are all present. `bytes` receives the MemorySize of what
  // was built (0 when nothing was). Kinds 2 and 6 build the temperature map
  // first when it needs it, then both isotherm records at once; `option`
  // asks them for the coarse step.
  record_ptr GetOrBuild(int kind, bool build, bool option, int* bytes = nullptr);
  const record_ptr& Record(int kind) const { return records[static_cast<std::size_t>(kind)]; }

  // Builders; each fills its own record (see drawing_records.h for kinds).
  void BuildMesh();
  // GetOrBuild's build of one kind.
  void BuildKind(int kind, bool option, int* bytes);
  void BuildTemperatureMap();
  void BuildFitErrorMap();
  void BuildFluxMagnitudeMap();
  void BuildFluxArrows();
  // Kinds 2 and 6 from one isotherm run over the isotherm lines and then the
  // condensation lines; the temperature map (kind 1) gives the heights.
  // After a coarse build both records still need an update.
  void BuildIsotherms(bool coarse);
  // Kind 5: the analysis's condensation pieces joined into polylines, each
  // piece a wall as high as its own area's material is thick.
  void BuildCondensation();

  data_ptr data;
  result_ptr result;
  analysis_ptr analysis;
  StepRenderingState state;
  TemperatureEvaluator evaluator;
  EvaluatorSlotReset forget_slot;
  IsothermOptions isotherm_options;  // worker count and stop flag of the isotherm runs

 private:
  SimulationSubRenderingData& Sub(int kind) { return static_cast<SimulationSubRenderingData&>(*records[kind]); }
  SimulationIsothermsSubRenderingData& Iso(int kind) {
    return static_cast<SimulationIsothermsSubRenderingData&>(*records[kind]);
  }
  double GlobalValue(const char* key) const;
  void SetFluxRanges(SimulationSubRenderingData& r, bool relief) const;
  // The colour scale of a field from its gradient settings: its own value
  // range when they say automatic (one colour when that range is below the
  // values' rounding), else the extent they give.
  static void SetColourExtent(SimulationSubRenderingData& r, const GradientSettings& g, double resolution);

  std::array<record_ptr, kResultKindCount> records;
};

// One (simulation, step) of the result manager's cache.
struct SimulationStepRendering {
  int simulation = 0;
  int step = -1;
  simulation_data_ptr_t data;
  simulation_result_ptr_t result;
  simulation_analysis_ptr_t analysis;
  SimulationRenderingData rendering;
  int fit_memory = 0;     // bytes the result's gradient fit added, as last measured
  int record_memory = 0;  // bytes of drawing built for this record

  bool Prepared() const { return static_cast<bool>(data); }
  // Takes the mesh from the simulation map and the result and analysis from
  // the step map; stores n and s, and answers true, only when all three
  // exist.
  bool Bind(int n, int s, const ParameterMap* stepMap, const ParameterMap* simulationMap);
  // Frees the fit and the drawing and unbinds; the (negative) bytes freed.
  int Release();
};

// Dew and mould temperatures of one boundary condition at the step's time,
// with the lengths the analysis found at risk.
struct BoundaryHumidity {
  double dew = 0.0, mould = 0.0;
  double dew_length = 0.0, mould_length = 0.0;
};

// Per boundary condition with an analysis record and a known condition.
std::vector<BoundaryHumidity> collect_boundary_humidity(const SimulationData<boundary_graph_t>& data,
                                                        const SimulationAnalysis<boundary_graph_t>& analysis,
                                                        double time);

// Reads the rendering settings' values map into the state of one step. A
// missing group reads as empty and a missing key as the reader's own
// fallback. `width`/`height` are the sides of the boundary graph's box
// (`hasBounds` false without one); `lo`, `hi` the step's temperature range.
StepRenderingState read_step_rendering_state(const ParameterMap& settings, bool hasBounds, double width,
                                             double height, double lo, double hi,
                                             const std::vector<BoundaryHumidity>& boundaries,
                                             const std::string& boundaryVariant);

// The isotherm quality count of a "quality" text.
int isotherm_quality_count(const std::string& quality);
void read_label_settings(const ParameterMap& group, LabelSettings& out);

}  // namespace ci::heat_conduction_2d
