// Guards the screw rules: a screw reaching the free surface opens the
// created cavities it crosses (removed, or slightly ventilated in mode 1,
// with a kind-5 point record in mode 3), the strict limits, cavities that the
// extraction did not make stay, and a screw inside the section spreads the
// slightly ventilated material until nothing changes.
#include "engine/geometry/boundary/screw_rules.h"

#include <gtest/gtest.h>

#include "engine/geometry/boundary/boundary_test_sections.h"
#include "engine/geometry/boundary/cavity_regions.h"

namespace ci::geometry {
namespace screw_rules_test {

using namespace ci::geometry::testing;
using ci::heat_conduction_2d::kMaterialCavity;
using ci::heat_conduction_2d::kMaterialScrew;
using ci::heat_conduction_2d::Material;

Material cavity(int kind) {
  Material m;
  m.type = kMaterialCavity;
  m.cavity_type = kind;
  m.name = L"cavity";
  return m;
}

Material slightly() {
  Material m = cavity(4);
  m.name = L"slightly ventilated";
  return m;
}

// A screw [0, w] x [0, h] whose left side is free, a cavity [0, cw] x
// [-0.01, 0] below it, solid to the right and on top. The screw's free
// length is h + (w - cw); it shares cw with the cavity.
struct ScrewOverCavity {
  BGraph g;
  BCycle* screw;
  BCycle* hollow;

  ScrewOverCavity(double w, double h, double cw) {
    std::vector<V2> s{V2(0, 0)};
    if (cw < w) s.push_back(V2(cw, 0));
    for (V2 p : {V2(w, 0), V2(w, h), V2(0, h)}) s.push_back(p);
    screw = add_region(g, s, kMaterialScrew);
    hollow = add_region(g, rect(0, -0.01, cw, 0));
    g.SetCycleData(hollow, cavity(3));
    add_region(g, rect(0, h, w, h + 0.01));
    add_region(g, {V2(w, -0.01), V2(0.05, -0.01), V2(0.05, h + 0.01), V2(w, h + 0.01), V2(w, h), V2(w, 0)});
  }
  bool Present() const { return g.cycleIndices.count(hollow) != 0; }
};

TEST(ScrewRules, LongFreeScrewThroughACavityRemovesItInEveryMode) {
  for (int mode = 1; mode <= 5; ++mode) {
    ScrewOverCavity s(0.015, 0.02, 0.015);
    std::list<PathClosureSimple> records;
    apply_screw_rules(s.g, 0.002, 0.01, slightly(), 0.0001, {s.hollow}, mode, records);
    EXPECT_FALSE(s.Present()) << mode;
    EXPECT_TRUE(records.empty()) << mode;
  }
  // A cavity the extraction did not make stays.
  ScrewOverCavity s(0.015, 0.02, 0.015);
  std::list<PathClosureSimple> records;
  apply_screw_rules(s.g, 0.002, 0.01, slightly(), 0.0001, {}, 1, records);
  EXPECT_TRUE(s.Present());
}

TEST(ScrewRules, SharingExactlyTheLimitChangesNothing) {
  for (int mode = 1; mode <= 5; ++mode) {
    ScrewOverCavity s(0.015, 0.02, 0.0021);
    ASSERT_DOUBLE_EQ(shared_boundary_length(s.g, *s.screw, *s.hollow), 0.0021);
    std::list<PathClosureSimple> records;
    apply_screw_rules(s.g, 0.002, 0.01, slightly(), 0.0001, {s.hollow}, mode, records);
    EXPECT_TRUE(s.Present()) << mode;
    EXPECT_EQ(s.hollow->cavity_type, 3) << mode;
    EXPECT_TRUE(records.empty()) << mode;
  }
}

TEST(ScrewRules, ShortFreeScrewVentilatesRecordsOrRemovesByMode) {
  for (int mode = 1; mode <= 5; ++mode) {
    ScrewOverCavity s(0.015, 0.005, 0.015);  // 5 mm free: above a, not above c
    std::list<PathClosureSimple> records;
    apply_screw_rules(s.g, 0.002, 0.01, slightly(), 0.0001, {s.hollow}, mode, records);
    if (mode == 1) {
      ASSERT_TRUE(s.Present());
      EXPECT_EQ(static_cast<const Material&>(*s.hollow), slightly());
      EXPECT_TRUE(records.empty());
      continue;
    }
    EXPECT_FALSE(s.Present()) << mode;
    if (mode == 3) {
      ASSERT_EQ(records.size(), 1u);
      const int n = static_cast<int>(node_at(s.g, V2(0, 0))->index);
      EXPECT_EQ(records.front(), PathClosureSimple(n, n, 5));
    } else {
      EXPECT_TRUE(records.empty()) << mode;
    }
  }
}

// Cells of height 0.01 in a row, from x = 0 in steps of 0.01, between two
// solid strips, so that no cell has a free side.
struct Row {
  BGraph g;
  std::vector<BCycle*> cells;

  // `order` gives the creation order of the cells (their order in the graph).
  Row(const std::vector<int>& order, const std::vector<int>& types) {
    const int n = static_cast<int>(types.size());
    cells.assign(n, nullptr);
    for (int i : order) cells[i] = add_region(g, rect(0.01 * i, 0, 0.01 * (i + 1), 0.01), types[i]);
    std::vector<V2> top, bottom{V2(0, -0.01), V2(0.01 * n, -0.01)};
    for (int i = 0; i <= n; ++i) top.push_back(V2(0.01 * i, 0.01));
    top.push_back(V2(0.01 * n, 0.02));
    top.push_back(V2(0, 0.02));
    for (int i = n; i >= 0; --i) bottom.push_back(V2(0.01 * i, 0));
    add_region(g, top);
    add_region(g, bottom);
  }
};

TEST(ScrewRules, EnclosedScrewsSpreadTheSlightlyVentilatedMaterialToAFixpoint) {
  // [C1 slightly][S1][C2][S2][C3][S3][C4 not created]; S2 comes first in the
  // graph, so the spread from C1 reaches C3 only in a second pass.
  const int C = kMaterialCavity, S = kMaterialScrew;
  Row row({3, 1, 5, 0, 2, 4, 6}, {C, S, C, S, C, S, C});
  for (int i : {0, 2, 4, 6}) row.g.SetCycleData(row.cells[i], cavity(3));
  row.g.SetCycleData(row.cells[0], cavity(4));
  const CavityCycleSet created{row.cells[2], row.cells[4]};
  std::list<PathClosureSimple> records;
  apply_screw_rules(row.g, 0.002, 0.01, slightly(), 0.0001, created, 1, records);
  EXPECT_EQ(static_cast<const Material&>(*row.cells[2]), slightly());
  EXPECT_EQ(static_cast<const Material&>(*row.cells[4]), slightly());
  EXPECT_EQ(row.cells[6]->cavity_type, 3);
  EXPECT_EQ(row.cells[0]->name, L"cavity") << "the source keeps its own material";
  for (BCycle* c : row.cells) EXPECT_TRUE(row.g.cycleIndices.count(c));

  // Other modes leave enclosed screws alone.
  Row other({0, 1, 2}, {C, S, C});
  other.g.SetCycleData(other.cells[0], cavity(4));
  other.g.SetCycleData(other.cells[2], cavity(3));
  apply_screw_rules(other.g, 0.002, 0.01, slightly(), 0.0001, {other.cells[2]}, 3, records);
  EXPECT_EQ(other.cells[2]->cavity_type, 3);
  EXPECT_TRUE(records.empty());
}

}  // namespace screw_rules_test
}  // namespace ci::geometry
