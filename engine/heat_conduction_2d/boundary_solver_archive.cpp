// Archive form of the boundary solver. The class version history is the
// files' compatibility contract: every earlier version must keep loading.
//   0, 1  conditions, "condensation" (true: the "mold" variant with the
//         condensation surface resistances), precomputations
//   2     "variant" in place of "condensation"
//   3     + the coupling, grouping and timing maps
//   4     + t_grouping_variant
#include "engine/core/archive/portable_archives.h"

#include "engine/heat_conduction_2d/boundary_solver.h"

#include <stdexcept>
#include <utility>

#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include "engine/core/registry/value_registry.h"

namespace ci::heat_conduction_2d {

using boost::serialization::make_nvp;

template <class Archive>
void BoundarySolver::serialize(Archive& ar, const unsigned int version) {
  if constexpr (Archive::is_saving::value) {
    ar& make_nvp("bonudary_conditions", conditions);
    ar& make_nvp("variant", variant);
    ar& make_nvp("boundaries_precomputation", precomputations);
    ar& make_nvp("boundary_coupling", coupling);
    ar& make_nvp("boundary_grouping", grouping);
    ar& make_nvp("boundary_timing", timing);
    ar& make_nvp("t_grouping_variant", t_grouping_variant);
  } else {
    if (version > 4) throw std::runtime_error("Obsolete software");
    // Read everything before changing anything: a truncated or corrupt file
    // leaves the solver as it was.
    std::vector<ParameterMap> c;
    std::string v;
    std::vector<BoundarySolverPrecomputation> p;
    ParameterMap cm, gm, tm;
    std::string tgv = "flows";
    ar& make_nvp("bonudary_conditions", c);
    if (version >= 2) {
      ar& make_nvp("variant", v);
    } else {
      bool condensation = false;
      ar& make_nvp("condensation", condensation);
      v = condensation ? "mold" : "flows";
      if (condensation) {
        for (ParameterMap& condition : c) {
          const auto it = condition.find("surface_resistance_cond");
          if (it != condition.end()) condition["surface_resistance"] = it->second;
        }
      }
    }
    ar& make_nvp("boundaries_precomputation", p);
    if (version >= 3) {
      ar& make_nvp("boundary_coupling", cm);
      ar& make_nvp("boundary_grouping", gm);
      ar& make_nvp("boundary_timing", tm);
    }
    if (version >= 4) ar& make_nvp("t_grouping_variant", tgv);

    conditions = std::move(c);
    variant = std::move(v);
    precomputations = std::move(p);
    coupling = std::move(cm);
    grouping = std::move(gm);
    timing = std::move(tm);
    t_grouping_variant = std::move(tgv);
  }
}

template void BoundarySolver::serialize(archive::text_oarchive&, const unsigned int);
template void BoundarySolver::serialize(archive::text_iarchive&, const unsigned int);
template void BoundarySolver::serialize(archive::binary_oarchive&, const unsigned int);
template void BoundarySolver::serialize(archive::binary_iarchive&, const unsigned int);

}  // namespace ci::heat_conduction_2d

// In this file because it is referenced (the explicit instantiations above):
// an export in an otherwise unreferenced object of a static library is
// dropped by the linker, and loading through a pointer then fails.
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::BoundarySolver)
