// The size bound of a mesh that a run in time steps on. A steady field may
// be linear where the thermal wave of a time-varying condition is not: a
// single-layer wall under a daily exterior cosine is meshed by its steady
// estimate into a few large triangles, on which the periodic amplitude and
// lag come out several per cent and a third of an hour off. The wave decays
// over the penetration depth sqrt(a P / pi) of each material (a = lambda /
// (rho c), P the period), and the bound meshes every area with triangles no
// longer than a part of it: a tenth on three-node triangles, a third on
// six-node ones. This meshes by the transient field's scale where the steady
// estimate alone saw nothing to refine.
#pragma once

#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/geometry/model/material.h"

namespace ci::heat_conduction_2d {

// One day, the period of the daily cycle (s): what a run in time resolves
// when its caller names no other.
inline constexpr double kDailyPeriod = 86400.0;

// sqrt(a P / pi) with a = lambda / (rho c), the smaller conductivity of an
// anisotropic material at 10 degrees (m); 0 for a material that does not
// conduct, infinite for one without heat capacity or a period that is not
// positive and finite.
double penetration_depth(const Material& material, double period);

// The longest edge the bound allows in each area (by cycle index), for
// elements of the given degree (1 three-node, 2 six-node triangles);
// infinite where nothing bounds it (no heat capacity, a cavity the solver
// leaves out).
std::vector<double> thermal_wave_edge_lengths(const SimulationDataBase& mesh, double period, int degree);

// Refines the mesh where a triangle is larger than the bound allows (an
// equilateral triangle of the area's edge length), every area, segment and
// boundary carried over, the pieces of each old segment in `splits`. True
// and the mesh unchanged when every triangle keeps within the bound. False,
// with the mesh unchanged and its `error_message` set, when the refinement
// fails.
bool resolve_thermal_wave(SimulationDataBase& mesh, double period, int degree, SegmentSplitLists& splits);

}  // namespace ci::heat_conduction_2d
