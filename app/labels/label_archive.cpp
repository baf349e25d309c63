// Archive registrations of the label classes: export keys and the
// "__shared_ptr_" twins that name Boost's old counted-pointer records, so
// files written by older programs still load.
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include <boost/serialization/shared_ptr_132.hpp>

#include "app/labels/label_kinds.h"

BOOST_CLASS_EXPORT_IMPLEMENT(Ombrelquasite::LabelValidator)
BOOST_CLASS_EXPORT_IMPLEMENT(Ombrelquasite::ScreenLabelValidator)
BOOST_CLASS_EXPORT_IMPLEMENT(Ombrelquasite::WorldLabelValidator)
BOOST_CLASS_EXPORT_IMPLEMENT(Ombrelquasite::WorldDirectedLabelValidator)
BOOST_CLASS_EXPORT_IMPLEMENT(Ombrelquasite::WorldDimensionLabelValidator)
BOOST_CLASS_EXPORT_IMPLEMENT(Ombrelquasite::WorldSampleLabelValidator)

namespace Ombrelquasite {

namespace {
template <class T>
using twin = boost_132::detail::sp_counted_base_impl<T*, boost::checked_deleter<T>>;
}  // namespace

using label_twin = twin<LabelValidator>;
using screen_label_twin = twin<ScreenLabelValidator>;
using world_label_twin = twin<WorldLabelValidator>;
using directed_label_twin = twin<WorldDirectedLabelValidator>;
using dimension_label_twin = twin<WorldDimensionLabelValidator>;
using sample_label_twin = twin<WorldSampleLabelValidator>;

namespace detail {
void touch_label_exports() {}
}  // namespace detail

}  // namespace Ombrelquasite

BOOST_CLASS_EXPORT_GUID(Ombrelquasite::label_twin, "__shared_ptr_ombrel_quasite_label_validator")
BOOST_CLASS_EXPORT_GUID(Ombrelquasite::screen_label_twin, "__shared_ptr_ombrel_quasite_screen_label_validator")
BOOST_CLASS_EXPORT_GUID(Ombrelquasite::world_label_twin, "__shared_ptr_ombrel_quasite_world_label_validator")
BOOST_CLASS_EXPORT_GUID(Ombrelquasite::directed_label_twin,
                        "__shared_ptr_ombrel_quasite_world_directed_label_validator")
BOOST_CLASS_EXPORT_GUID(Ombrelquasite::dimension_label_twin,
                        "__shared_ptr_ombrel_quasite_world_dimension_label_validator")
BOOST_CLASS_EXPORT_GUID(Ombrelquasite::sample_label_twin, "__shared_ptr_ombrel_quasite_world_sample_label_validator")
