// A pass's temperature field carried onto the refined mesh of the next pass,
// as the start of that pass's iterative solve: the refined field differs
// from it only where the refinement added detail, so the conjugate gradient
// has far less to do than from zero.
#pragma once

#include <vector>

#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/simulation_result.h"

namespace ci::heat_conduction_2d {

// The field `result` holds on `from` at every node of `to`, numbered as a
// run with elements of the result's degree numbers them (the vertices, then
// on six-node triangles the mid-sides in number_midside_nodes order). A
// vertex of `from` that the refinement kept in place keeps its
// temperature; any other node takes, from the first triangle of `to` that
// has it, the polynomial of the triangle of `from` that triangle's centroid
// lies in (0 where it lies in none). Empty when the result holds no field
// for `from`. With `to_midsides`, a six-node field also hands over the
// mid-side numbering of `to` (for the run on it: StepSimulator::next_midsides).
// `sources`, when the refinement that made `to` gave them (one per triangle
// of `to`), name the triangle of `from` under each centroid without a search.
std::vector<double> transfer_field(SimulationDataBase& from, const SimulationResult<double>& result,
                                   const SimulationDataBase& to, detail::MidsideNumbering* to_midsides = nullptr,
                                   const std::vector<unsigned>* sources = nullptr);

}  // namespace ci::heat_conduction_2d
