// A section meshed to about a given number of triangles, for benchmarks that
// compare speeds across mesh sizes.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace ci::heat_conduction_2d::testing {

// The section meshed, then refined evenly until the mesh has about `target`
// triangles (within 10 %, else the last of six rounds); `area` is the
// section's area, which sets the first round's triangle size.
inline boost::shared_ptr<Mesh> mesh_of_about(const Section& s, double area, int target) {
  auto mesh = s.MakeMesh();
  double limit = area / target * 1.6;
  for (int round = 0; round < 6; ++round) {
    auto next = boost::make_shared<Mesh>(*s.MakeMesh(), false);
    SegmentSplitLists splits;
    if (!refine_simulation_mesh(*next, std::vector<double>(next->triangles.size(), limit), splits)) break;
    mesh = next;
    const double ratio = double(mesh->triangles.size()) / target;
    if (ratio > 0.9 && ratio < 1.1) break;
    limit *= ratio;
  }
  return mesh;
}

}  // namespace ci::heat_conduction_2d::testing
