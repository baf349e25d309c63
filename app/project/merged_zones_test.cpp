// The zones a merge loses or moves. Sections merged apart keep the zones
// each makes alone. Merged so that they touch they become one section: the
// faces that meet lose their zones or make new ones, and with one
// direction the recess zones of a part whose heat flowed the other way go
// (a frame and a copy of it turned by a quarter, touching above: one
// copy's room zone gone); each is said, with its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/pointer_cast.hpp>

#include "app/project/merge_zones.h"
#include "app/project/merger.h"
#include "app/project/testing/generated_sections.h"
#include "app/project/testing/merged_project.h"
#include "app/project/testing/section_properties.h"
#include "app/project/transformation.h"
#include "app/testing/temp_folder.h"
#include "engine/geometry/boundary/increased_resistance.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
namespace zdetail = section_properties_detail;
namespace zhc = ci::heat_conduction_2d;
using ZP = ci::math::vec2<double>;

double total_length(const std::vector<ZoneStretch>& stretches) {
  return std::accumulate(stretches.begin(), stretches.end(), 0.0,
                         [](double sum, const ZoneStretch& s) { return sum + s.length; });
}

// ---- The stretches one set of edges leaves uncovered ---------------------------------------------

TEST(ZoneStretches, UncoveredPiecesJoinedWhereTheyMeet) {
  struct Case {
    const char* what;
    boundary_segments_t segments, cover;
    std::vector<ZoneStretch> expected;
  };
  const Case cases[] = {
      {"covered whole, the other way round", {{ZP(0, 0), ZP(0.1, 0)}}, {{ZP(0.1, 0), ZP(0, 0)}}, {}},
      {"covered on its second half by a longer edge",
       {{ZP(0, 0), ZP(0.1, 0)}},
       {{ZP(0.05, 0), ZP(0.2, 0)}},
       {{ZP(0.025, 0), 0.05}}},
      {"covered in the middle: two stretches",
       {{ZP(0, 0), ZP(0.1, 0)}},
       {{ZP(0.02, 0), ZP(0.03, 0)}},
       {{ZP(0.01, 0), 0.02}, {ZP(0.065, 0), 0.07}}},
      {"a parallel edge 1 mm off covers nothing", {{ZP(0, 0), ZP(0.1, 0)}}, {{ZP(0, 0.001), ZP(0.1, 0.001)}},
       {{ZP(0.05, 0), 0.1}}},
      {"an edge across covers nothing", {{ZP(0, 0), ZP(0.1, 0)}}, {{ZP(0.05, -0.01), ZP(0.05, 0.01)}},
       {{ZP(0.05, 0), 0.1}}},
      {"edges meeting at a corner are one stretch",
       {{ZP(0, 0), ZP(0.1, 0)}, {ZP(0.1, 0), ZP(0.1, 0.07)}},
       {},
       {{ZP(0.05, 0.035), 0.17}}},
      {"edges apart are two", {{ZP(0, 0), ZP(0.1, 0)}, {ZP(0.3, 0), ZP(0.3, 0.07)}}, {},
       {{ZP(0.05, 0), 0.1}, {ZP(0.3, 0.035), 0.07}}},
      {"covered in pieces that overlap", {{ZP(0, 0), ZP(0.1, 0)}},
       {{ZP(0, 0), ZP(0.06, 0)}, {ZP(0.04, 0), ZP(0.1, 0)}}, {}},
      {"shorter than the shortest said", {{ZP(0, 0), ZP(0.00005, 0)}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ZoneStretch> got = uncovered_stretches(c.segments, c.cover, 1e-6, 1e-4);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].length, c.expected[i].length, 1e-12);
      EXPECT_NEAR(got[i].middle.x, c.expected[i].middle.x, 1e-12);
      EXPECT_NEAR(got[i].middle.y, c.expected[i].middle.y, 1e-12);
    }
  }
}

// ---- Seeded frames merged with a copy -----------------------------------------------------------

// The project's increased-resistance stage, made.
boost::shared_ptr<ci::geometry::BoundaryIncreasedResistanceValidator> zone_stage(const ProjectData& project) {
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
      project.GetValidatorGraph()->GetIncreasedResistanceValidator(0, 0, 0));
  if (stage) stage->Validate();
  return stage;
}

// The edges the stage's zones are on.
struct ZonesOf {
  boundary_segments_t zones;
};
ZonesOf zones_of(const ProjectData& project) {
  ZonesOf z;
  if (const auto stage = zone_stage(project)) z.zones = zone_edges_of(*stage);
  return z;
}

boundary_segments_t joined(boundary_segments_t a, const boundary_segments_t& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- Whether the parts' sections come within joining distance ----------------------------------

// Every box of one part against every box of the others, widened by the
// joining distance: what the indexed check must answer.
bool parts_meet_one_by_one(const std::vector<MergedPart>& parts) {
  const auto world = [](const ci::geometry::SectionFlow& s) {
    ZP mn(HUGE_VAL, HUGE_VAL), mx(-HUGE_VAL, -HUGE_VAL);
    for (const ZP& q : {s.box.mn, s.box.mx, ZP(s.box.mn.x, s.box.mx.y), ZP(s.box.mx.x, s.box.mn.y)}) {
      const ZP p = s.box.axes.ToWorld(q);
      mn = ZP(std::min(mn.x, p.x), std::min(mn.y, p.y));
      mx = ZP(std::max(mx.x, p.x), std::max(mx.y, p.y));
    }
    const ZP m(ci::geometry::kSectionJoinDistance, ci::geometry::kSectionJoinDistance);
    return std::make_pair(mn - m, mx + m);
  };
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      for (const auto& s : parts[i].flows.sections)
        for (const auto& t : parts[j].flows.sections) {
          const auto [a0, a1] = world(s);
          const auto [b0, b1] = world(t);
          if (a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y) return true;
        }
  return false;
}

// Parts of many sections each, laid out as users lay copies: rows and
// columns side by side or interleaved, sizes from millimetres to metres,
// turned axes, within and just beyond the joining distance, and a box with
// a coordinate that is not a number. The indexed check answers as every
// box against every box does.
TEST(PartsMeet, AnswersAsEveryBoxAgainstEveryBox) {
  const double join = ci::geometry::kSectionJoinDistance;
  int met = 0, apart = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int count = 1 + static_cast<int>(rng() % 3) + 1;  // 2 to 4 parts
    const double cell = std::pow(10.0, -3.0 + 3.0 * unit(rng));
    const bool turned = rng() % 3 == 0;
    std::vector<MergedPart> parts(count);
    for (int k = 0; k < count; ++k) {
      const int n = static_cast<int>(rng() % 60);
      // Each part on its own rows (interleaved) or in its own column band.
      const bool interleaved = seed % 2 == 0;
      for (int i = 0; i < n; ++i) {
        ci::geometry::SectionFlow s;
        const double row = interleaved ? (i / 8) * count + k : i / 8;
        const double column = interleaved ? i % 8 : (i % 8) + 9 * k;
        const double size = cell * (0.2 + 0.6 * unit(rng));
        // The gap to the next box: within, at or beyond the joining distance.
        const double slack = (static_cast<int>(rng() % 5) - 2) * 0.4 * join;
        s.box.mn = ZP(column * cell, row * cell);
        s.box.mx = s.box.mn + ZP(size, cell - 2 * join + slack);
        if (turned) {
          const double a = unit(rng) * 6.283185307179586;
          s.box.axes = ci::geometry::SectionAxes(ZP(std::cos(a), std::sin(a)));
        }
        if (rng() % 500 == 0) s.box.mx.y = NAN;
        parts[k].flows.sections.push_back(s);
      }
    }
    const bool expected = parts_meet_one_by_one(parts);
    ASSERT_EQ(parts_meet(parts), expected) << "seed " << seed;
    (expected ? met : apart)++;
  }
  // The layouts reach both answers.
  EXPECT_GT(met, 40);
  EXPECT_GT(apart, 40);
}

// The frames users drew (and the window-frame sample), each with a copy
// merged touching it above (the copy's box's lower left corner on the
// frame's upper left one), the copy drawn as the frame or turned by a
// quarter either way or by a half, and a turned copy 200 mm above the
// frame. Apart, each keeps its zones: nothing is said. Touching, the faces
// that meet lose their zones or make new ones at the joint, and a copy of
// another direction takes the frame's (or the frame the copy's), so that
// the zones of the part whose heat flowed the other way go: every zone of
// either drawing alone (the copy moved where it was merged) that the
// merged drawing does not make is said lost with its length, every one it
// makes where neither did said made, and the directions named only where
// they differed (frame7 turned by three quarters lost 48 mm at the joint
// unsaid; frame3 so turned was said to lose 10 mm of the 24 mm it lost). A
// run of the merged drawing says the same.
TEST(MergedZones, ATouchingCopySaysTheZonesLostAndMade) {
  const std::filesystem::path data = std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata";
  const std::filesystem::path frames[] = {data / "frame3.kdn", data / "frame4.kdn", data / "frame7.kdn",
                                          std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/window_frame.kdp"};
  struct Placement {
    const char* what;
    double degrees;
    double gapMm;
  };
  const Placement placements[] = {
      {"drawn as the frame, touching", 0, 0.0},
      {"turned by a quarter, touching", 90, 0.0},
      {"turned by three quarters, touching", 270, 0.0},
      {"turned by a half, touching", 180, 0.0},
      {"turned by a quarter, 200 mm apart", 90, 200.0},
  };
  const auto open = [](const std::filesystem::path& file) {
    auto p = GeneratedProject::Make();
    EXPECT_TRUE(load_file(file.wstring(), p)) << file;
    return p;
  };
  int lostSomewhere = 0;
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.filename().string());
    const auto alone = open(frame);
    const boundary_segments_t own = zones_of(*alone).zones;
    ASSERT_FALSE(own.empty()) << "the frame alone has a zone";
    const auto [mn, mx] = zdetail::drawing_box(*alone);
    for (const Placement& at : placements) {
      SCOPED_TRACE(at.what);
      const TempFolder dir;
      const auto file = dir.path() / "copy.kdn";
      const auto copy = open(frame);
      if (at.degrees != 0) ci::transformation_descriptor(copy, 0, zdetail::turned(at.degrees), {});
      ASSERT_TRUE(copy->Save(file.wstring(), kSaveDropResults));
      const auto [cmn, cmx] = zdetail::drawing_box(*copy);
      const ZP by(mn.x - cmn.x, mx.y - cmn.y + at.gapMm * 1e-3);
      // The copy alone where the merge lays it.
      ci::transformation_descriptor(copy, 0, zdetail::moved(by.x, by.y), {});
      const boundary_segments_t before = joined(own, zones_of(*copy).zones);
      const auto merged = open(frame);
      boost::shared_ptr<Merger> merger;
      std::string why;
      ASSERT_TRUE(merge_into(merged, file, zdetail::moved(by.x, by.y), &why, &merger)) << why;
      ASSERT_TRUE(merger);
      const ZoneChanges& said = merger->GetZoneChanges();
      const ZonesOf after = zones_of(*merged);
      const double lost = total_length(uncovered_stretches(before, after.zones, 1e-6, 0.0));
      const double made = total_length(uncovered_stretches(after.zones, before, 1e-6, 0.0));
      EXPECT_NEAR(total_length(said.lost), lost, 1e-6) << "lost";
      EXPECT_NEAR(total_length(said.made), made, 1e-6) << "made";
      EXPECT_EQ(said.directions, !said.Empty() && at.degrees != 0);
      if (at.gapMm > 0)
        EXPECT_TRUE(said.Empty()) << total_length(said.lost) * 1e3 << " mm lost, " << total_length(said.made) * 1e3
                                  << " mm made";
      if (!said.lost.empty()) ++lostSomewhere;
      // A run of the merged drawing says the same while it holds.
      const std::vector<MergedPart>& parts = merger->GetParts();
      ASSERT_EQ(parts.size(), 2u);
      const ZoneChanges again = merged_zone_changes(*zone_stage(*merged), parts);
      EXPECT_NEAR(total_length(again.lost), total_length(said.lost), 1e-9);
      EXPECT_NEAR(total_length(again.made), total_length(said.made), 1e-9);
    }
  }
  EXPECT_GT(lostSomewhere, 0) << "no frame lost a zone to a copy";
}

// A frame and a copy of it turned by 0, 90, 180 or 270 degrees, merged
// apart from it (a seeded gap of 5 mm to 1 m on a seeded side): each is a
// section of its own, and keeps what it makes alone, the zones of each
// drawing alone (the copy moved where the merge lays it) one for one, the
// merge says no zone changed, and the merged L2D is the two drawings' own. A zone whose end splits a face
// gives the far piece a node the sections were found without: a recess
// starting there must still follow its own section's flow, not the whole
// drawing's (frame4 beside a copy turned by a half lost 26 mm of zone on
// each, L2D +1.2 %).
TEST(MergedZones, SectionsApartKeepTheZonesAndFiguresOfEachAlone) {
  const std::filesystem::path data = std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata";
  const std::filesystem::path frames[] = {data / "frame3.kdn", data / "frame4.kdn", data / "frame7.kdn",
                                          std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/window_frame.kdp"};
  const auto open = [](const std::filesystem::path& file) {
    auto p = GeneratedProject::Make();
    EXPECT_TRUE(load_file(file.wstring(), p)) << file;
    return p;
  };
  SeededNumbers r(20261218);
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.filename().string());
    const auto alone = open(frame);
    const boundary_segments_t own = zones_of(*alone).zones;
    const RunAnswer ownRun = run_section(*alone);
    ASSERT_TRUE(ownRun.succeeded) << ownRun.reason;
    const auto [mn, mx] = zdetail::drawing_box(*alone);
    for (const double degrees : {0.0, 90.0, 180.0, 270.0}) {
      const int side = r.Between(0, 3);  // above, below, right, left
      const double gap = 0.005 * std::pow(200.0, r.Unit());
      SCOPED_TRACE(::testing::Message() << "turned by " << degrees << ", " << gap * 1e3 << " mm "
                                      << (side == 0 ? "above" : side == 1 ? "below" : side == 2 ? "right" : "left"));
      const TempFolder dir;
      const auto file = dir.path() / "copy.kdn";
      const auto copy = open(frame);
      if (degrees != 0) ci::transformation_descriptor(copy, 0, zdetail::turned(degrees), {});
      ASSERT_TRUE(copy->Save(file.wstring(), kSaveDropResults));
      const auto [cmn, cmx] = zdetail::drawing_box(*copy);
      const ZP by = side == 0   ? ZP(mn.x - cmn.x, mx.y - cmn.y + gap)
                    : side == 1 ? ZP(mn.x - cmn.x, mn.y - cmx.y - gap)
                    : side == 2 ? ZP(mx.x - cmn.x + gap, mn.y - cmn.y)
                                : ZP(mn.x - cmx.x - gap, mn.y - cmn.y);
      ci::transformation_descriptor(copy, 0, zdetail::moved(by.x, by.y), {});
      const boundary_segments_t before = joined(own, zones_of(*copy).zones);
      const RunAnswer copyRun = run_section(*copy);
      ASSERT_TRUE(copyRun.succeeded) << copyRun.reason;
      const auto merged = open(frame);
      std::string why;
      boost::shared_ptr<Merger> merger;
      ASSERT_TRUE(merge_into(merged, file, zdetail::moved(by.x, by.y), &why, &merger)) << why;
      ASSERT_TRUE(merger);
      EXPECT_TRUE(merger->GetZoneChanges().Empty()) << "a change said";
      const boundary_segments_t after = zones_of(*merged).zones;
      EXPECT_NEAR(total_length(uncovered_stretches(before, after, 1e-6, 0.0)), 0.0, 1e-9) << "zone lost";
      EXPECT_NEAR(total_length(uncovered_stretches(after, before, 1e-6, 0.0)), 0.0, 1e-9) << "zone made";
      const RunAnswer both = run_section(*merged);
      ASSERT_TRUE(both.succeeded) << both.reason;
      EXPECT_NEAR(both.l2d, ownRun.l2d + copyRun.l2d, kL2DTolerance * (ownRun.l2d + copyRun.l2d));
    }
  }
}

}  // namespace
}  // namespace Ombrelquasite
