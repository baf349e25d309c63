// Export registrations of the four graph types: their keys, and the
// "__shared_ptr_" twins that name Boost's old counted-pointer records so that
// archives holding shared pointers in that older form can be read.
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/geometry/graph_archive.h"

namespace ci::geometry::detail {

template <class T>
using counted_pointer_record = boost_132::detail::sp_counted_base_impl<T*, boost::checked_deleter<T>>;

using graph_base_twin = counted_pointer_record<Graph2DBase>;
using boundary_graph_twin = counted_pointer_record<ci::heat_conduction_2d::boundary_graph_t>;
using areas_graph_twin = counted_pointer_record<ci::heat_conduction_2d::areas_graph_t>;
using elements_graph_twin = counted_pointer_record<ci::heat_conduction_2d::elements_graph_t>;
using lines_graph_twin = counted_pointer_record<ci::heat_conduction_2d::lines_graph_t>;

void touch_graph_exports() {}

namespace {

const bool named = [] {
  using ci::archive::name_record;
  namespace hc = ci::heat_conduction_2d;
  using Segment = Segment2D<double, ci::math::vec2<double>>;
  name_record<hc::BaseVertex2d>("a node");
  name_record<Segment>("a segment");
  name_record<Graph2D<hc::BaseVertex2d, Segment>>("a graph");
  name_record<Graph2D<hc::BaseVertex2d, hc::AreaSegment2d>>("a graph");
  name_record<Graph2D<hc::BaseVertex2d, hc::BoundarySegment2d>>("a graph");
  name_record<Graph2D<hc::BaseVertex2d, hc::ElementSegment2d>>("a graph");
  name_record<CycleForm<hc::areas_graph_t>>("a cycle");
  name_record<CycleForm<hc::boundary_graph_t>>("a cycle");
  name_record<CycleForm<hc::elements_graph_t>>("a cycle");
  return true;
}();

}  // namespace

}  // namespace ci::geometry::detail

BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::boundary_graph_t)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::areas_graph_t)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::elements_graph_t)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::lines_graph_t)

BOOST_CLASS_EXPORT_GUID(ci::geometry::detail::graph_base_twin, "__shared_ptr_ci_graph2D_base")
BOOST_CLASS_EXPORT_GUID(ci::geometry::detail::boundary_graph_twin, "__shared_ptr_boundary_graph_t")
BOOST_CLASS_EXPORT_GUID(ci::geometry::detail::areas_graph_twin, "__shared_ptr_areas_graph_t")
BOOST_CLASS_EXPORT_GUID(ci::geometry::detail::elements_graph_twin, "__shared_ptr_elements_graph_t")
BOOST_CLASS_EXPORT_GUID(ci::geometry::detail::lines_graph_twin, "__shared_ptr_lines_graph_t")
