// The boundary conditions of one simulation resolved for one variant
// ("flows", "dew" or "mold") into yearly curves per boundary, with their
// groups, couples, timing and computed results.
//
// Boundary ids are positions in the condition list: an id indexes
// `conditions`, `precomputations` and every per-boundary table directly.
// Time is in seconds from the start of a 365-day year.
#pragma once

#include <boost/function.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"
#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/climatic_data.h"

namespace ci::heat_conduction_2d {

// The curves of one boundary. Copies keep the builders and the built keys
// but never the evaluation cache of a curve (it points into the source).
struct BoundarySolverPrecomputation {
  numeric::InterpolationCurveBuilder<double> temperature_builder;
  numeric::InterpolationCurve<double> temperature_curve;  // °C over time
  numeric::InterpolationCurveBuilder<double> flow_rate_builder;
  numeric::InterpolationCurve<double> flow_rate_curve;  // W/m² over time
  numeric::InterpolationCurveBuilder<double> humidity_builder;
  numeric::InterpolationCurve<double> humidity_curve;  // fraction of 1 over time
  // The boundary faces the interior air for the dew and mould checks.
  bool can_have_mold = false;

  // Archive form, class version 5. The curves are not stored: they are
  // rebuilt from the builders when the solver is precomputed after loading.
  // Older versions carried two minimum surface temperatures (< 5) and a
  // vapour-pressure builder (2 only), read and dropped; fields a version
  // lacks keep their defaults.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    using boost::serialization::make_nvp;
    if (version > 5) throw std::runtime_error("Obsolete software");
    if (version <= 4) {
      double tsi_min_dew = 0.0, tsi_min_mold = 0.0;
      ar& make_nvp("tsi_min_dew", tsi_min_dew);
      ar& make_nvp("tsi_min_mold", tsi_min_mold);
    }
    if (version >= 2) {
      ar& make_nvp("temperature_spline_builder", temperature_builder);
      ar& make_nvp("humidity_spline_builder", humidity_builder);
    }
    if (version == 2) {
      numeric::InterpolationCurveBuilder<double> pv_builder;
      ar& make_nvp("pv_spline_builder", pv_builder);
    }
    if (version >= 4) ar& make_nvp("flow_rate_spline_builder", flow_rate_builder);
    if (version >= 5) ar& make_nvp("can_have_mold", can_have_mold);
  }
};

// The surface relative humidity above which EN ISO 13788 expects mould.
inline constexpr double kMouldSurfaceHumidity = 0.8;

class BoundarySolver {
 public:
  using connected_predicate_t = boost::function<bool(int, int)>;
  using used_predicate_t = boost::function<bool(int)>;
  using id_list_t = std::vector<int>;
  // (id, variant name) pairs of a base chain being resolved; ordered by id,
  // then by name, which is the order the cycle message lists them in.
  using variant_set_t = std::set<std::pair<int, std::string>>;

  // Empty solver with the calendar filled; what an archive creates before
  // reading into it.
  BoundarySolver();
  // Resolves every condition for `variant` and precomputes groups and
  // curves. Throws std::runtime_error with a translated, UTF-8 text.
  BoundarySolver(const std::vector<ParameterMap>& input_conditions, const ParameterMap& coupling_map,
                 const ParameterMap& grouping_map, const ParameterMap& timing_map,
                 const std::vector<ClimaticCountry>& climatic, connected_predicate_t connected_predicate,
                 used_predicate_t used_predicate, const std::string& variant_name,
                 const std::wstring& caption_text, bool humidity_in_flows_flag);
  virtual ~BoundarySolver();

  // Rebuilds groups, curves and the humidity-check flags from `conditions`.
  void Precompute();
  // A time (s) that overrides the timing map from the next results update.
  void SetSimulationTime(double t);
  // Refills `results`; skip_tables leaves out couplings, groups and zone.
  void StoreBoundariesAtSimulationTime(bool skip_tables);

  // ---- queries (i: a boundary index; t: seconds; n: a month step 0..12) ----
  // The narrow "type" of condition i; an empty text (an unknown type for
  // every caller) when the condition holds none.
  const std::string& GetBoundaryType(int i) const;
  double GetSurfaceResistance(int i) const;
  double GetTemperature(int i, double t);
  double GetTemperatureAtStep(int i, int n);
  double GetFlowRate(int i, double t);
  double GetRelativeHumidity(int i, double t);
  double GetRelativeHumidityAtStep(int i, int n);
  double GetVapourPressureAtStep(int i, int n);
  // The surface humidity the check of condition i allows: "phi_sat" of its
  // "dew" values for a "dew" solver (1 when absent), else of its "mold"
  // values (kMouldSurfaceHumidity when absent).
  double GetCriticalHumidity(int i) const;
  // Dew point and critical surface temperature (°C): the lowest double
  // where nothing is checked (no humidity check, or dry air).
  double GetDewPointTemperature(int i, double t);
  double GetCriticalSurfaceTemperature(int i, double t);
  double GetTemperatureAtSimulationTime(int i);
  double GetFlowRateAtSimulationTime(int i);
  double GetRelativeHumidityAtSimulationTime(int i);
  double GetVapourPressure(int i);
  double GetDewPointAtSimulationTime(int i);
  double GetCriticalSurfaceTemperatureAtSimulationTime(int i);
  bool IsBoundaryUsed(int id) const;
  // "simulation_time" of the results, 0 when absent.
  double SimulationTime() const;

  // ---- resolution of a condition's variant through its base chain ----
  void ResolveCondition(const std::vector<ParameterMap>& input, std::size_t i, ParameterMap& out) const;
  void ResolveVariant(const std::vector<ParameterMap>& input, int condition_id, const std::string& name,
                      ParameterMap& m, variant_set_t& in_progress) const;
  void ComputeCanHaveMold();

  // ---- groups ----
  void BuildGroups();
  bool HaveSameAirTemperature(const ParameterMap& a, const ParameterMap& b) const;
  void GroupByLabel(const std::string& key, const std::set<int>& excluded, std::vector<id_list_t>& out) const;
  void SplitGroups(const std::vector<id_list_t>& input, std::vector<id_list_t>& output) const;
  void StoreGroups(const std::vector<id_list_t>& list, const std::string& prefix);
  void StoreAllGroups();

  // ---- curves ----
  void ComputeTemperatures();
  void ComputeFlowRates();
  void ComputeHumidities();
  void ComputeTemperature(const ParameterMap& condition, BoundarySolverPrecomputation& pre,
                          std::vector<bool>& done, std::set<int>& in_progress);
  void ComputeFlowRate(const ParameterMap& condition, BoundarySolverPrecomputation& pre,
                       std::vector<bool>& done, std::set<int>& in_progress);
  void ComputeHumidity(const ParameterMap& condition, BoundarySolverPrecomputation& pre,
                       std::vector<bool>& done, std::set<int>& in_progress);
  int FindCoupledBoundary(const ParameterMap& condition, bool search_group);
  int GetIntExtExternalId() const;
  int GetIntExtInternalId() const;
  std::vector<ParameterMap> GetCouples() const;

  // ---- results ----
  // Whether the run checks mould, so that the coupling table shows its
  // minimum surface temperatures and temperature factors: every variant but
  // "flows", and "flows" when it carries the humidity.
  bool HasMouldTable() const { return variant != "flows" || humidity_in_flows; }
  void UpdateResults(bool skip_tables);
  void UpdateSimulationTime(bool skip_tables);
  void StoreMonthlyCouplings();
  // The couple a run without one has: the temperatures the edges' air and
  // surface conditions follow over the months fall into exactly two sides,
  // one of them changing with the months; the room is the side the
  // section's sides name the interior (first_side_is_interior: the side
  // whose faces are not at an exterior surface resistance where the
  // other's are, else the side warmer over the year), its plain face's air
  // condition, the exterior the other (its plain face's). Which of them is
  // constant does not tell. (-1, -1) where the edges carry no such pair:
  // one side or three, both constant, equal means and surface resistances
  // that tell nothing, or no air condition on the room's side.
  std::pair<int, int> ImplicitCouple();
  // The condition's temperature averaged over the run's twelve months
  // (°C); NaN where the run has no curve of it.
  double MeanTemperatureOverMonths(int id);
  // Some condition the edges carry has a temperature that follows the months.
  bool MonthsDiffer();

  // ---- ids ----
  // True when id is a position of the condition list.
  bool IsValidId(int id) const { return id >= 0 && static_cast<std::size_t>(id) < conditions.size(); }
  // The "id" of a resolved condition; throws naming it when it is no position.
  int ConditionId(const ParameterMap& condition) const;
  // Throws when id is no position, naming the condition that refers to it.
  void CheckReferencedId(const ParameterMap& referring, int id) const;

  // Archive form, class version 4 (see boundary_solver_archive.cpp):
  // conditions, variant, precomputations, the three maps and
  // t_grouping_variant. Climatic data, predicates, curves, groups and results
  // are not stored; the loader puts back the first two and calls Precompute.
  // A newer version throws "Obsolete software" and leaves the solver as it
  // was. Only the four portable archives are instantiated.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);

  std::vector<ParameterMap> conditions;  // resolved, one per input condition
  ParameterMap coupling;
  ParameterMap grouping;
  ParameterMap timing;
  std::vector<ClimaticCountry> climatic_data;
  connected_predicate_t connected;  // do two boundaries touch? may be empty
  used_predicate_t used;  // does a segment carry the boundary? may be empty
  // "flows" also carries the "dew" humidity.
  bool humidity_in_flows = false;
  std::vector<BoundarySolverPrecomputation> precomputations;
  std::vector<double> month_times;  // 13 month start times (s)
  std::vector<std::wstring> month_names;  // 12 translated names
  ParameterMap results;
  bool fixed_time_set = false;
  double fixed_time = 0.0;  // s; overrides the timing map when set
  std::vector<std::vector<int>> groups;  // temperature groups
  std::vector<std::vector<int>> analysis_groups;
  std::map<int, int> group_of;  // id -> index into groups
  std::set<int> used_ids;
  int main_internal_id = -1;
  int main_external_id = -1;
  std::string variant;
  std::string t_grouping_variant = "flows";
  std::wstring caption;
  std::wstring warning;  // heating warning shown by the boundary panels
  std::vector<std::pair<int, int>> auto_couples;  // (internal id, external id)
  std::map<int, std::set<int>> couples_by_internal;
};

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::BoundarySolverPrecomputation, 5)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::BoundarySolver, 4)
// Held by the simulation data through a shared pointer and read back through
// it; the key is part of the project file format.
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::BoundarySolver, "ci_hc2d_boundary_solver")
