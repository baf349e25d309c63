// Refinement at the surface temperatures a run reports. Each boundary's
// lowest and highest surface temperature (the critical point of a
// condensation check, fRsi) is read from the trace of the field along the
// boundary, at a node or between two: where the field is smooth (a C
// stud's flange under its board, away from every corner) the error
// estimate finds little error in the energy it measures, and the triangles
// there kept their size from pass to pass. The extreme then stayed where
// its first meshes put it (0.0019 K off from 15,569 to 175,417 unknowns),
// and the early end, seeing it unchanged, took it for settled (0.0002 K).
// The triangles along the boundary at each reported extreme are refined as
// far as a pass refines, so that every pass reads the extreme on a finer
// trace and its change from pass to pass tells how far it still is.
#pragma once

#include <vector>

#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/primitive_analysis.h"

namespace ci::heat_conduction_2d {

// The triangles beside the boundary segments that hold each boundary's
// lowest and highest temperature (`boundaries` by boundary id, as the
// analysis gives them): those of the segment the place lies on, and all
// round its node when it is one. Boundaries held at a fixed temperature,
// and those without a surface, have no extreme to follow.
std::vector<unsigned> surface_extreme_triangles(const SimulationDataBase& mesh,
                                                const std::vector<PrimitiveAnalysis>& boundaries);

// Caps the areas of those triangles at `ratio` of their present area (the
// finest a pass asks); a triangle the run leaves unrefined (DBL_MAX) stays
// so, and areas that do not match the mesh are left alone.
void refine_at_surface_extremes(const SimulationDataBase& mesh, const std::vector<PrimitiveAnalysis>& boundaries,
                                double ratio, std::vector<double>& required_areas);

}  // namespace ci::heat_conduction_2d
