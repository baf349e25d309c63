// The boundary conditions of one simulation resolved for one variant
// ("flows", "dew" or "mold") into yearly curves per boundary, with their
// groups, couples, timing and computed results.
//
// Boundary ids are positions in the condition list: an id indexes
// `conditions`, `precomputations` and every per-boundary table directly.
// Time is in seconds from the start of a 365-day year.
#pragma once

#include <boost/function.hpp>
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

class BoundarySolver {
 public:
  using connected_predicate_t = boost::function<bool(int, int)>;
  using used_predicate_t = boost::function<bool(int)>;

  // Empty solver with the calendar filled; what an archive creates before
  // reading into it.
  BoundarySolver();
  virtual ~BoundarySolver();

  std::vector<ParameterMap> conditions;  // resolved, one per input condition
  ParameterMap coupling;
  ParameterMap grouping;
  ParameterMap timing;
  std::vector<ClimaticCountry> climatic_data;
  connected_predicate_t connected;  // do two boundaries touch? may be empty
  used_predicate_t used;  // does a segment carry the boundary? may be empty
  // "flows" also carries the "dew" humidity (critical humidity 1).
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
