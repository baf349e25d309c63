// Guards the defaults the solver relies on (no boundary, no radiative flow,
// border neighbours, an invalid containment cache) and that a cycle copy
// carries its whole material with both index lists.
#include "engine/geometry/mesh/mesh_records.h"

#include <gtest/gtest.h>

#include <limits>

namespace mesh_records_test {

using namespace ci::heat_conduction_2d;

TEST(MeshRecords, Defaults) {
  const SimulationDataTriangle<double> t;
  EXPECT_EQ(t.index_0 + t.index_1 + t.index_2, 0u);
  EXPECT_EQ(t.neighbour_0, -1);
  EXPECT_EQ(t.neighbour_1, -1);
  EXPECT_EQ(t.neighbour_2, -1);
  EXPECT_EQ(t.id, 0u);
  EXPECT_EQ(t.cycle_id, 0u);
  EXPECT_EQ(t.area, 0.0);
  EXPECT_EQ(t.cached_tolerance, std::numeric_limits<double>::max()) << "cache invalid";

  const SimulationDataSegment s;
  EXPECT_EQ(s.index0 + s.index1, 0u);
  EXPECT_EQ(s.boundary_id, -1);
  EXPECT_EQ(s.rad_flow, 0.0);
  EXPECT_TRUE(s.materials.empty() && s.triangles.empty() && s.arch_ids.empty());

  const SimulationDataNode n;
  EXPECT_TRUE(n.segment_indices.empty() && n.triangle_indices.empty());
}

TEST(MeshRecords, CycleCopyCarriesMaterialAndLists) {
  SimulationDataCycle c;
  c.material.type = kMaterialCavity;
  c.material.name = L"air";
  c.material.conductivity = {0.1, 0.2};
  c.material.isotropic = false;
  c.triangle_indices = {3, 1, 4};
  c.segment_indices = {1, 5};
  const SimulationDataCycle copy = c;
  EXPECT_EQ(copy.material, c.material);
  EXPECT_EQ(copy.material.GetConductivity(10.0), c.material.GetConductivity(10.0));
  EXPECT_EQ(copy.triangle_indices, c.triangle_indices);
  EXPECT_EQ(copy.segment_indices, c.segment_indices);
}

}  // namespace mesh_records_test
