// The size bound of a steady run's first mesh. The section's own
// triangulation adds no vertex: a square becomes two triangles, a layer
// across the whole section two slivers. Its first solve then sees nearly
// nothing, and since each later refinement takes about as many triangles as
// the mesh before it, a section that starts nearly empty stays coarse
// through every pass. The bounded first mesh is the section's triangulation
// refined to quality triangles (20 degree minimum angle, which sizes them to
// the thinnest layers and the smallest details) no longer than a part of the
// section's extent (each separate section's own): a 32nd on three-node
// triangles, an 8th on six-node ones, whose error falls with the square of
// the size.
#pragma once

#include <vector>

#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/step_simulator/mesh_parts.h"

namespace ci::heat_conduction_2d {

// Per part of the mesh (mesh_parts.h), the longest edge the first mesh
// allows there, for elements of the given degree (1 three-node, 2 six-node
// triangles): the larger side of the box of the part's nodes over 32 or 8, so
// that a section is meshed alike whatever else the drawing holds beside it.
std::vector<double> first_mesh_edge_lengths(const SimulationDataBase& mesh, const MeshParts& parts, int degree);

// Refines a section's triangulation to the bound, every area, segment and
// boundary carried over; with `grade_layers`, graded into the surface layers
// where an air face meets a condition of another temperature as well
// (corner_grading.h): a run of one pass has no later refinement to do it,
// and its air face's surface came out a kelvin below the air's. Nothing
// happens for an empty mesh. False, with the mesh unchanged and its
// `error_message` set, when the refinement fails.
bool bound_first_mesh(SimulationDataBase& mesh, int degree, bool grade_layers = true);

}  // namespace ci::heat_conduction_2d
