// The periodic-response results of a dynamic simulation. The class, its
// export key and its default construction are the file format's; its data
// and archive items are filled in by the results subsystem.
#pragma once

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

#include "engine/core/forward_decls.h"

namespace ci::heat_conduction_2d {

class DynamicLagResults {
 public:
  DynamicLagResults() = default;
  virtual ~DynamicLagResults() = default;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::DynamicLagResults, "ci_heat_conduction_2d_dynamic_lag_results")
