#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/geometry/algorithms/chain_stages.h"

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/geometry/graph_archive.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ci::geometry::graph2d_merge_validator_t)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::geometry::pslg_validator_t)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::geometry::pslg_fill_validator_t)

namespace ci::geometry {

namespace {
// Boost's old counted-pointer records of these classes, so that archives
// holding their shared pointers in that older form can be read.
template <class T>
using twin = boost_132::detail::sp_counted_base_impl<T*, boost::checked_deleter<T>>;
using merge_twin = twin<graph2d_merge_validator_t>;
using pslg_twin = twin<pslg_validator_t>;
using pslg_fill_twin = twin<pslg_fill_validator_t>;
}  // namespace

namespace detail {
void touch_chain_stage_exports() {}
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_EXPORT_GUID(ci::geometry::merge_twin, "__shared_ptr_graph2D_merge_validator_t")
BOOST_CLASS_EXPORT_GUID(ci::geometry::pslg_twin, "__shared_ptr_pslg_validator_t")
BOOST_CLASS_EXPORT_GUID(ci::geometry::pslg_fill_twin, "__shared_ptr_pslg_fill_validator_t")
