// A merge that would lay the other drawing's areas over the open drawing's
// is refused before anything changes, naming the overlap's area, place and
// width; copies that touch are merged. The plain wall merged with a copy of
// itself 1 mm over its face ran L2D 5.048 where the two walls in series
// give 0.1765, 50 mm over 2.986, half its height over 0.354: drawn material
// became holes or a cavity, and faces left inside the material kept their
// conditions. A copy held in the window and dragged over the drawing is
// refused the same way. Generated sections of every kind, with copies over
// them by 10 um to half the section, are refused too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/project/merger.h"
#include "app/project/testing/generated_sections.h"
#include "app/project/testing/merged_project.h"
#include "app/project/testing/sample_project.h"
#include "app/project/testing/section_properties.h"
#include "app/project/transformation.h"
#include "app/testing/temp_folder.h"
#include "engine/core/shared_bridge.h"

namespace Ombrelquasite {
// Named apart: these test files are compiled together.
namespace overlapping_copies {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::lines_graph_t;
using ci::heat_conduction_2d::testing::drawn_graph_of;
namespace detail = testing::section_properties_detail;

std::filesystem::path plain_wall() { return std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/plain_wall.kdp"; }

// The plain wall (100 mm EPS and 250 mm fired clay between Rsi 0.13 and
// Rse 0.04, 1 m high): one wall and two in series.
constexpr double kRsi = 0.13, kRse = 0.04, kEps = 0.044000000000000004, kFiredClay = 0.5255290088145661;
constexpr double kLayers = 0.10 / kEps + 0.25 / kFiredClay;
constexpr double kOneWall = 1.0 / (kRsi + kLayers + kRse);     // 0.342649
constexpr double kSeries = 1.0 / (kRsi + 2 * kLayers + kRse);  // 0.17646

// What a refused merge must leave as it was.
struct Drawn {
  std::size_t nodes = 0, lines = 0, areas = 0;
  bool operator==(const Drawn& o) const { return nodes == o.nodes && lines == o.lines && areas == o.areas; }
};
Drawn drawn(const ProjectData& project) {
  const auto& g = *project.GetValidatorGraph();
  const auto lines = drawn_graph_of<lines_graph_t>(g.GetConstructionLinesValidator(0));
  const auto areas = drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0));
  return {lines->nodes.size(), lines->arches.size(), areas->cycles.size()};
}

// The place a refusal names, "(x m, y m)" after "the largest piece at ".
bool named_place(const std::string& why, P& at) {
  const auto from = why.find("the largest piece at (");
  return from != std::string::npos &&
         std::sscanf(why.c_str() + from, "the largest piece at (%lf m, %lf m)", &at.x, &at.y) == 2;
}

// The plain wall's exterior face lies on its right (x = 0.35 m, the wall
// from x = 0): a copy moved by 0.35 m lies against it, one moved less lies
// over it by the difference, one moved up by half its height over half of
// it. Each refusal names the overlap's area and width in round figures and
// its place within the overlap; the open wall keeps its drawing and its
// figure. Touching, the copies are one wall twice as thick.
TEST(OverlappingCopies, PlainWallRefusedOverItselfAndMergedAgainstIt) {
  struct Case {
    const char* what;
    P by;
    const char* named;  // the overlap's area and width; null: merged
    P lo, hi;           // the overlap
  } cases[] = {
      {"1 mm over", P(0.349, 0), "1000 mm\u00B2 of overlap", P(0.349, 0), P(0.35, 1)},
      {"10 um over", P(0.34999, 0), "10 mm\u00B2 of overlap", P(0.34999, 0), P(0.35, 1)},
      {"50 mm over", P(0.3, 0), "0.05 m\u00B2 of overlap", P(0.3, 0), P(0.35, 1)},
      {"half its height over", P(0, 0.5), "0.175 m\u00B2 of overlap", P(0, 0.5), P(0.35, 1)},
      {"against its exterior face", P(0.35, 0), nullptr, P(), P()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::Sample s(plain_wall());
    const auto [mn, mx] = detail::drawing_box(*s.project);
    ASSERT_NEAR(mn.x, 0, 1e-9);
    ASSERT_NEAR(mx.x, 0.35, 1e-9);
    ASSERT_NEAR(mx.y - mn.y, 1, 1e-9);
    const Drawn before = drawn(*s.project);
    std::string why;
    const bool merged = testing::merge_into(s.project, plain_wall(), detail::moved(c.by.x, c.by.y), &why);
    const testing::RunAnswer a = testing::run_section(*s.project);
    ASSERT_TRUE(a.succeeded) << a.reason;
    if (!c.named) {
      EXPECT_TRUE(merged) << why;
      EXPECT_NEAR(a.l2d, kSeries, 1e-3 * kSeries);
      continue;
    }
    EXPECT_FALSE(merged);
    EXPECT_EQ(why.rfind("its areas would lie over areas of the open drawing: ", 0), 0u) << why;
    EXPECT_NE(why.find(c.named), std::string::npos) << why;
    P at;
    ASSERT_TRUE(named_place(why, at)) << why;
    EXPECT_TRUE(at.x >= c.lo.x && at.x <= c.hi.x && at.y >= c.lo.y + mn.y && at.y <= c.hi.y + mn.y) << why;
    EXPECT_TRUE(drawn(*s.project) == before) << "the refused merge changed the drawing";
    EXPECT_NEAR(a.l2d, kOneWall, 1e-3 * kOneWall);
  }
}

// A merge held in the window, as File > Merge holds it on the "Lines" page:
// the other file's lines inserted and selected, its areas still in the
// private project until the merge task runs.
struct HeldMerge {
  ci::geometry::testing::ManualClock clock;
  std::shared_ptr<ci::geometry::LinesGUIManager> lines;
  boost::shared_ptr<MergeValidator> merge;
  std::vector<std::string> refusals;

  HeldMerge(const boost::shared_ptr<ProjectData>& project, const std::filesystem::path& file, P by) {
    const auto& g = *project->GetValidatorGraph();
    lines = ci::geometry::testing::make_lines_editor(
        ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionLinesValidator(0))), clock);
    auto areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(
        ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionChainNode(0))),
        ci::std_shared(drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0))), clock);
    merge = boost::make_shared<MergeValidator>(file.wstring(), detail::moved(by.x, by.y), 0, 0, 0, 0, false,
                                               std::vector<P>{}, testing::load_file, nullptr, project, nullptr, lines,
                                               areas);
    if (merge->GetMerger())
      merge->GetMerger()->SetRefusalFunction([this](const std::string& why) { refusals.push_back(why); });
  }
  // The selected (inserted) nodes' positions, in the selection's order.
  std::vector<P> Selected() const {
    std::vector<P> at;
    for (const auto* n : lines->selector.SelectedList()) at.push_back(n->position);
    return at;
  }
};

// The copy held 100 mm past the wall's exterior face and dragged: 101 mm
// back would lay it 1 mm over the wall, and is refused with the overlap
// named (the lines stay, the merge's move does not count it, no undo step
// is left); 100 mm back it lies against the wall, and the merge gives the
// two walls in series. Moves after the selection changed no longer carry
// the areas and are not judged.
TEST(OverlappingCopies, HeldCopyDraggedOverTheDrawingIsRefused) {
  const testing::Sample s(plain_wall());
  HeldMerge held(s.project, plain_wall(), P(0.45, 0));
  ASSERT_TRUE(held.merge->IsReady()) << held.merge->GetRefusal();
  const auto& merger = held.merge->GetMerger();
  const std::vector<P> placed = held.Selected();
  ASSERT_FALSE(placed.empty());
  const std::size_t steps = held.lines->history.Position();

  held.lines->MoveSelectionBy(P(-0.101, 0));
  ASSERT_EQ(held.refusals.size(), 1u);
  EXPECT_EQ(held.refusals[0].rfind("its areas would lie over areas of the open drawing: 1000 mm\u00B2 of overlap", 0),
            0u)
      << held.refusals[0];
  EXPECT_EQ(held.Selected(), placed);
  EXPECT_EQ(merger->GetDisplacement(), P(0, 0));
  EXPECT_EQ(held.lines->history.Position(), steps);

  held.lines->MoveSelectionBy(P(-0.1, 0));
  EXPECT_EQ(held.refusals.size(), 1u) << held.refusals.back();
  EXPECT_NEAR(merger->GetDisplacement().x, -0.1, 1e-12);
  ASSERT_TRUE(held.merge->Validate());
  const testing::RunAnswer a = testing::run_section(*s.project);
  ASSERT_TRUE(a.succeeded) << a.reason;
  EXPECT_NEAR(a.l2d, kSeries, 1e-3 * kSeries);
}

TEST(OverlappingCopies, MovesAfterTheSelectionChangedAreNotJudged) {
  const testing::Sample s(plain_wall());
  HeldMerge held(s.project, plain_wall(), P(0.45, 0));
  ASSERT_TRUE(held.merge->IsReady()) << held.merge->GetRefusal();
  held.merge->GetMerger()->OnSelectionChanged();
  const std::vector<P> placed = held.Selected();
  held.lines->MoveSelectionBy(P(-0.101, 0));
  EXPECT_TRUE(held.refusals.empty());
  EXPECT_NE(held.Selected(), placed);
}

// Generated sections of every kind, each with its copy against it (past a
// cut end, face to face or beside its box, on either side) and over it by
// 10 um to half the section along the same line: the copy against it is
// merged, the one over it refused with the overlap named at a place within
// both copies, before anything changes.
TEST(OverlappingCopies, GeneratedSectionsRefusedOverACopyOfThemselves) {
  using testing::GeneratedProject;
  using testing::GeneratedSection;
  const testing::TempFolder dir;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const GeneratedSection section = testing::generate_section(seed);
    SCOPED_TRACE(section.Describe());
    testing::SeededNumbers r(seed * 7919 + 17);
    const auto file = dir.path() / ("copy" + std::to_string(seed) + ".kdp");
    {
      GeneratedProject g(section, testing::section_quality(section));
      ASSERT_TRUE(g.project->Save(file.wstring(), kSaveText | kSaveDropResults));
    }
    GeneratedProject probe(section, testing::section_quality(section));
    const auto [mn, mx] = detail::drawing_box(*probe.project);
    // Against it: along the flow for a layered wall, along the cut ends
    // where the section joins so, else beside its box in x or in y.
    P step;
    if (section.kind == testing::SectionKind::kLayeredWall && r.Chance(0.5))
      step = section.At(section.DepthMm(), 0) - section.At(0, 0);
    else if (section.JoinsAlongCutEnds() && r.Chance(0.5))
      step = section.At(0, section.heightMm) - section.At(0, 0);
    else
      step = r.Chance(0.5) ? P(mx.x - mn.x, 0) : P(0, mx.y - mn.y);
    if (r.Chance(0.5)) step = P(-step.x, -step.y);
    const double length = std::hypot(step.x, step.y);
    // From 10 um to half the section along that line, as often a sliver
    // as a deep overlap.
    const double over = 1e-5 * std::pow(0.5 * length / 1e-5, r.Unit());
    const P by = step * ((length - over) / length);
    SCOPED_TRACE("copy moved by (" + std::to_string(step.x) + ", " + std::to_string(step.y) + ") m, then " +
                 std::to_string(over * 1e3) + " mm back over the section");
    {
      GeneratedProject g(section, testing::section_quality(section));
      std::string why;
      EXPECT_TRUE(testing::merge_into(g.project, file, detail::moved(step.x, step.y), &why)) << why;
    }
    GeneratedProject g(section, testing::section_quality(section));
    const Drawn before = drawn(*g.project);
    std::string why;
    EXPECT_FALSE(testing::merge_into(g.project, file, detail::moved(by.x, by.y), &why));
    P at;
    ASSERT_TRUE(named_place(why, at)) << why;
    const double margin = 1e-5;
    EXPECT_TRUE(at.x >= std::max(mn.x, mn.x + by.x) - margin && at.x <= std::min(mx.x, mx.x + by.x) + margin &&
                at.y >= std::max(mn.y, mn.y + by.y) - margin && at.y <= std::min(mx.y, mx.y + by.y) + margin)
        << why;
    EXPECT_TRUE(drawn(*g.project) == before) << "the refused merge changed the drawing";
  }
}

// The plain wall's copy merged into it by `dx` as a merge of an earlier
// build did: with no check of where the copy lies.
void merge_unchecked(const boost::shared_ptr<ProjectData>& project, double dx) {
  const auto& g = *project->GetValidatorGraph();
  ci::geometry::testing::ManualClock clock;
  auto lines = ci::geometry::testing::make_lines_editor(
      ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionLinesValidator(0))), clock);
  auto areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(
      ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionChainNode(0))),
      ci::std_shared(drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0))), clock);
  auto source = boost::make_shared<ProjectData>();
  source->Reset(true);
  ASSERT_TRUE(testing::load_file(plain_wall().wstring(), source));
  ci::transformation_descriptor(source, 0, detail::moved(dx, 0), {});
  const auto merger = Merger::Make(project, source, nullptr, lines, areas, false, nullptr);
  merger->SetTakeSettings(false);
  merger->MergeConstructionLines(0, 0);
  ASSERT_TRUE(merger->Merge(0, 0, 0, 0, 0, 0, 0, 0));
}

// Walls laid over each other in a file, as a merge of an earlier build
// saved them (1 mm over: L2D 0.342649, one wall's figure; 50 mm over:
// 0.123084), are refused at the run with the overlap's area, place and
// width, as the merge now refuses them; walls that touch still run.
TEST(OverlappingCopies, WallsLaidOverEachOtherInAFileAreRefusedAtTheRun) {
  const testing::TempFolder dir;
  struct Case {
    const char* what;
    double dx;
    const char* named;  // the overlap's area; null: runs
  } cases[] = {
      {"1 mm over", 0.349, "1000 mm\u00B2 of overlap"},
      {"50 mm over", 0.3, "0.05 m\u00B2 of overlap"},
      {"against its exterior face", 0.35, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = dir.path() / "walls.kdp";
    {
      const testing::Sample s(plain_wall());
      merge_unchecked(s.project, c.dx);
      ASSERT_TRUE(s.project->Save(file.wstring(), kSaveText));
    }
    const testing::Sample opened(file);
    const testing::RunAnswer a = testing::run_section(*opened.project);
    if (!c.named) {
      ASSERT_TRUE(a.succeeded) << a.reason;
      EXPECT_NEAR(a.l2d, kSeries, 1e-3 * kSeries);
      continue;
    }
    EXPECT_FALSE(a.succeeded) << "L2D " << a.l2d;
    EXPECT_EQ(a.reason.rfind("Areas of the drawing lie over one another", 0), 0u) << a.reason;
    EXPECT_NE(a.reason.find(c.named), std::string::npos) << a.reason;
    P at;
    ASSERT_TRUE(named_place(a.reason, at)) << a.reason;
    EXPECT_TRUE(at.x > c.dx && at.x < 0.35) << a.reason;
  }
}

}  // namespace overlapping_copies
}  // namespace Ombrelquasite
