// Export registration of the increased-resistance validator: its key, and
// the "__shared_ptr_" twin that names Boost's old counted-pointer record so
// that archives holding the shared pointer in that older form can be read.
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/geometry/boundary/increased_resistance.h"

namespace ci::geometry::detail {

using increased_resistance_twin =
    boost_132::detail::sp_counted_base_impl<BoundaryIncreasedResistanceValidator*,
                                            boost::checked_deleter<BoundaryIncreasedResistanceValidator>>;

void touch_increased_resistance_exports() {}

}  // namespace ci::geometry::detail

BOOST_CLASS_EXPORT_IMPLEMENT(ci::geometry::BoundaryIncreasedResistanceValidator)
BOOST_CLASS_EXPORT_GUID(ci::geometry::detail::increased_resistance_twin,
                        "__shared_ptr_boundary_increased_resistance_validator_t")
