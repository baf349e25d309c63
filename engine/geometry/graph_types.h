// The four graph types of a project. They differ only in their payloads;
// their names are also their export keys in project files.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/base_vertex.h"
#include "engine/geometry/graph2d.h"
#include "engine/geometry/graph2d_boundary.h"
#include "engine/geometry/graph2d_cyclic.h"
#include "engine/geometry/model/material.h"
#include "engine/geometry/model/segment_payloads.h"
#include "engine/geometry/segment2d.h"

#include <type_traits>

namespace ci::geometry {

// The boundary graph is made from the areas graph: each boundary segment
// takes the area segment's geometry and material, with no boundary yet.
template <>
struct graph_arch_conversion<ci::heat_conduction_2d::BoundarySegment2d, ci::heat_conduction_2d::AreaSegment2d>
    : std::true_type {};

}  // namespace ci::geometry

namespace ci::heat_conduction_2d {

using lines_graph_t = ci::geometry::Graph2D<BaseVertex2d, ci::geometry::Segment2D<double, ci::math::vec2<double>>>;
using areas_graph_t = ci::geometry::Graph2DCyclic<BaseVertex2d, AreaSegment2d, Material>;
using elements_graph_t = ci::geometry::Graph2DCyclic<BaseVertex2d, ElementSegment2d, Element>;
using boundary_graph_t = ci::geometry::Graph2DBoundary<BaseVertex2d, BoundarySegment2d, Material>;

}  // namespace ci::heat_conduction_2d

namespace ci::geometry {
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::boundary_graph_t;
using ci::heat_conduction_2d::elements_graph_t;
using ci::heat_conduction_2d::lines_graph_t;
}  // namespace ci::geometry
