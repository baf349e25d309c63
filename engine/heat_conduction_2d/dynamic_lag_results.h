// The periodic-response (thermal lag) results of a section: for each of the
// four quantities Z11, Z12, Z21 and Z22 its modulus and argument, the
// extremes of the internal and external temperature and heat flow with their
// times, and those curves sampled over one period; for the whole section the
// dynamic U value, Y11, Y22, kappa 1 and 2 and the period length.
//
// The simulator validator builds one from the dynamic-lag values of a run;
// the results dialog and the report show it through FillParameterMap and
// make_dynamic_lag_results_descriptors(). Built on the task thread, read on
// the GUI thread after the run; no locking.
//
// Archive forms: both classes class version 1 (0 reads alike), the fields in
// declaration order under their own names; newer versions throw "Obsolete
// software".
#pragma once

#include <stdexcept>
#include <vector>

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/archive/non_finite_numbers.h"
#include "engine/core/forward_decls.h"
#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

class DynamicLagSubResults {
 public:
  DynamicLagSubResults() = default;
  DynamicLagSubResults(const DynamicLagSubResults&) = default;
  DynamicLagSubResults& operator=(const DynamicLagSubResults&) = default;
  virtual ~DynamicLagSubResults() = default;

  double z_modulus = 0.0;
  double z_argument = 0.0;  // radians
  double in_t_max = 0.0;
  double in_t_max_time = 0.0;
  double in_qr_max = 0.0;
  double in_qr_max_time = 0.0;
  double ex_t_max = 0.0;
  double ex_t_max_time = 0.0;
  double ex_qr_min = 0.0;
  double ex_qr_min_time = 0.0;
  std::vector<double> in_t_samples;
  std::vector<double> ex_t_samples;
  std::vector<double> in_qr_samples;
  std::vector<double> ex_qr_samples;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    using boost::serialization::make_nvp;
    if (version > 1) throw std::runtime_error("Obsolete software");
    const archive::non_finite_scope results(ar, archive::non_finite_numbers::allowed);
    ar& make_nvp("z_modulus", z_modulus);
    ar& make_nvp("z_argument", z_argument);
    ar& make_nvp("in_t_max", in_t_max);
    ar& make_nvp("in_t_max_time", in_t_max_time);
    ar& make_nvp("in_qr_max", in_qr_max);
    ar& make_nvp("in_qr_max_time", in_qr_max_time);
    ar& make_nvp("ex_t_max", ex_t_max);
    ar& make_nvp("ex_t_max_time", ex_t_max_time);
    ar& make_nvp("ex_qr_min", ex_qr_min);
    ar& make_nvp("ex_qr_min_time", ex_qr_min_time);
    ar& make_nvp("in_t_samples", in_t_samples);
    ar& make_nvp("ex_t_samples", ex_t_samples);
    ar& make_nvp("in_qr_samples", in_qr_samples);
    ar& make_nvp("ex_qr_samples", ex_qr_samples);
  }
};

class DynamicLagResults {
 public:
  DynamicLagResults() = default;
  virtual ~DynamicLagResults() = default;

  // Writes the display values (see the descriptor list) into `map`,
  // replacing entries of the same keys; "advanced" is replaced as a whole.
  // Arguments become hours of a 24-hour day. Without any sub-result "lag"
  // and "attenuation" are 0; with fewer than four the z entries are left out.
  void FillParameterMap(ParameterMap& map) const;

  double dynamic_u_modulus = 0.0;     // W/(m2 K)
  double dynamic_u_time_shift = 0.0;  // s
  double dynamic_u_attenuation = 0.0;
  double y_11_modulus = 0.0;
  double y_11_argument = 0.0;  // radians
  double y_22_modulus = 0.0;
  double y_22_argument = 0.0;  // radians
  double k_1 = 0.0;            // J/(m2 K)
  double k_2 = 0.0;            // J/(m2 K)
  double period_length = 0.0;
  std::vector<DynamicLagSubResults> sub_results;  // Z11, Z12, Z21, Z22

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    using boost::serialization::make_nvp;
    if (version > 1) throw std::runtime_error("Obsolete software");
    // Results: one a periodic run could not give may be stored as it came.
    const archive::non_finite_scope results(ar, archive::non_finite_numbers::allowed);
    ar& make_nvp("dynamic_u_modulus", dynamic_u_modulus);
    ar& make_nvp("dynamic_u_time_shift", dynamic_u_time_shift);
    ar& make_nvp("dynamic_u_attenuation", dynamic_u_attenuation);
    ar& make_nvp("y_11_modulus", y_11_modulus);
    ar& make_nvp("y_11_argument", y_11_argument);
    ar& make_nvp("y_22_modulus", y_22_modulus);
    ar& make_nvp("y_22_argument", y_22_argument);
    ar& make_nvp("k_1", k_1);
    ar& make_nvp("k_2", k_2);
    ar& make_nvp("period_length", period_length);
    ar& make_nvp("sub_results", sub_results);
  }
};

// The display list of FillParameterMap's map, built once on first use
// (thread-safe) in the language active then, and only read afterwards.
const std::vector<ParameterMap>& make_dynamic_lag_results_descriptors();

namespace detail {
// Defined beside the export registration; referring to it keeps that object
// in a static link.
void touch_dynamic_lag_results_exports();
inline const bool dynamic_lag_results_exports_linked = (touch_dynamic_lag_results_exports(), true);
}  // namespace detail

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::DynamicLagSubResults, 1)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::DynamicLagResults, 1)
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::DynamicLagResults, "ci_heat_conduction_2d_dynamic_lag_results")
