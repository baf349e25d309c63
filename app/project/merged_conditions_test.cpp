// A merge keeps the open project's conditions and gives the merged
// drawing's edges the conditions they had, whatever either file numbers
// them; an edge between two materials carries none, whatever was run or
// merged before. A merge emptied the open project's list and took the
// merged file's, so that the open drawing's edges named the other file's
// conditions by number: two-layer walls merged under a numbering of the
// user's own gave 2.856121 where twice one wall is 0.473934, a copy whose
// list starts with the cut gave no L2D (three temperatures), one with
// fewer conditions left edges naming none. A joint between two copies kept
// the outdoor condition in one order and not in the other: an L corner and
// a copy touching above gave 6.933769 merged then run and 6.876879 run,
// merged and run. Merged then run (or run, merged and run) the strips at
// the cut ends were drawn before the merged faces carried their conditions
// and closed the room corner left between an L corner and its copy above
// into a cavity: 6.876910 where the stages made again from the drawing
// give 2.306200.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/project/testing/generated_sections.h"
#include "app/project/testing/section_numberings.h"
#include "app/project/testing/section_properties.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
using ci::ParameterMap;
namespace detail = section_properties_detail;
namespace hc = ci::heat_conduction_2d;

// The numberings a merged copy comes with: those the generator's numbering
// test makes, one with fewer conditions than the shipped list (the room
// and the outside only) and one with more (spare ones after the shipped
// four).
std::vector<Numbering> merge_numberings() {
  std::vector<Numbering> list(std::begin(kNumberings), std::end(kNumberings));
  list.push_back({"only the room and the outside", {{Slot::kShipped, 0, L"Room"}, {Slot::kShipped, 2, L"Outside"}}});
  list.push_back({"spare conditions after the shipped four",
                  {{Slot::kShipped, 0, L"Internal"},
                   {Slot::kShipped, 1, L"Internal increased resistance"},
                   {Slot::kShipped, 2, L"External"},
                   {Slot::kShipped, 3, L"External increased resistance"},
                   {Slot::kSpareAir, -1, L"Garage"},
                   {Slot::kAdiabatic, -1, L"Cut"}}});
  return list;
}

// The issue's own numbering: the room, the outside, a cut and a second room.
const Numbering kRoomOutsideCutRoomB = {"0 Room, 1 Outside, 2 Cut, 3 Room B",
                                        {{Slot::kShipped, 0, L"Room"},
                                         {Slot::kShipped, 2, L"Outside"},
                                         {Slot::kAdiabatic, -1, L"Cut"},
                                         {Slot::kSpareAir, -1, L"Room B"}}};

// The project's conditions by id.
std::map<int, ParameterMap> conditions_of(const ProjectData& project) {
  std::map<int, ParameterMap> out;
  const auto d = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
      project.GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
  for (const auto& [key, weak] : d->GetGroup("boundaries"))
    if (const auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock()))
      out[ci::parameter_value<int>("id", v->GetParameterMap())] = v->GetParameterMap();
  return out;
}

// The conditions the increased-resistance settings name, in their order.
std::vector<int> zone_settings_of(const ProjectData& project) {
  const auto d = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
      project.GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
  const auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      d->Get("algorithm_parameters", "boundary_increased_resistance").lock());
  std::vector<int> ids;
  for (const char* key :
       {"boundary_to_increase", "increased_boundary", "external_boundary_to_increase", "rsb_increased_boundary"}) {
    int id = -2;
    if (v) ci::get_parameter_int(key, v->GetParameterMap(), id);
    ids.push_back(id);
  }
  return ids;
}

// What a condition sets, whatever its name and number: its type, air
// temperature and surface resistance.
std::string values_of(const std::map<int, ParameterMap>& conditions, int id) {
  if (id == -1) return "none";
  const auto it = conditions.find(id);
  if (it == conditions.end()) return "id " + std::to_string(id) + " names no condition";
  ParameterMap flows;
  ci::get_parameter("flows", it->second, flows);
  double t = NAN, r = NAN;
  ci::get_parameter("air_temperature", flows, t);
  ci::get_parameter("surface_resistance", flows, r);
  std::ostringstream o;
  o << ci::parameter_value<std::string>("type", it->second) << " " << t << " C " << r << " m2K/W";
  return o.str();
}

// The outline's edges (by their ends, in micrometres) with what their
// conditions set, and the conditions' ids.
struct Edges {
  std::map<std::array<long long, 4>, std::string> values;
  std::map<std::array<long long, 4>, int> ids;
};

Edges edges_of(const ProjectData& project) {
  Edges e;
  const auto conditions = conditions_of(project);
  const auto boundary =
      hc::testing::drawn_graph_of<hc::boundary_graph_t>(project.GetValidatorGraph()->GetBranchOutputHead(0, 0, 0));
  for (const auto* a : boundary->arches) {
    if (!ci::geometry::has_single_adjacency(*boundary, a)) continue;
    std::array<long long, 4> key{std::llround(a->v1.x * 1e6), std::llround(a->v1.y * 1e6), std::llround(a->v2.x * 1e6),
                                 std::llround(a->v2.y * 1e6)};
    if (std::make_pair(key[2], key[3]) < std::make_pair(key[0], key[1])) key = {key[2], key[3], key[0], key[1]};
    e.values[key] = values_of(conditions, a->boundaryID);
    e.ids[key] = a->boundaryID;
  }
  return e;
}

// The lengths of the outline carrying each set of values.
std::map<std::string, double> lengths_by_values(const ProjectData& project) {
  std::map<std::string, double> out;
  const auto conditions = conditions_of(project);
  for (const auto& [id, length] : detail::condition_lengths(project)) out[values_of(conditions, id)] += length;
  return out;
}

std::string text_of(const std::map<std::string, double>& lengths) {
  std::ostringstream o;
  for (const auto& [values, length] : lengths) o << " [" << values << "] " << length * 1e3 << " mm";
  return o.str();
}

// Whether the lengths are `times` those of `one` within 0.05 %.
bool lengths_times(const std::map<std::string, double>& got, const std::map<std::string, double>& one, double times) {
  if (got.size() != one.size()) return false;
  for (const auto& [values, length] : one) {
    const auto it = got.find(values);
    if (it == got.end() || std::fabs(it->second - times * length) > kL2DTolerance * times * length + 1e-9) return false;
  }
  return true;
}

// The open project's list after a merge, said where it is not the list
// before: every condition with its id and values, the merged ones after.
std::string list_change(const std::map<int, ParameterMap>& before, const std::map<int, ParameterMap>& after) {
  std::string out;
  for (const auto& [id, c] : before) {
    const auto it = after.find(id);
    if (it == after.end())
      out += " condition " + std::to_string(id) + " is gone;";
    else if (!hc::boundary_conditions_equal(c, it->second) ||
             ci::parameter_value<std::wstring>("name", c) != ci::parameter_value<std::wstring>("name", it->second))
      out += " condition " + std::to_string(id) + " changed;";
  }
  int next = 0;
  for (const auto& [id, c] : after)
    if (id != next++) out += " the ids are not 0 to " + std::to_string(after.size() - 1) + ";";
  return out;
}

// A copy of the section saved with its conditions numbered as `n` says
// (the shipped list where null; only the numbering's conditions where it
// has fewer than the shipped four).
bool save_copy(const GeneratedSection& s, const Numbering* n, const std::filesystem::path& file) {
  GeneratedProject copy(s, section_quality(s));
  if (n) {
    renumber(*copy.project, *n);
    const auto d = copy.drawing.Dictionary();
    const ci::DictionaryAlgorithmValidator::Group group = d->GetGroup("boundaries");
    for (const auto& [key, weak] : group)
      if (const auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
          v && ci::parameter_value<int>("id", v->GetParameterMap()) >= static_cast<int>(n->slots.size()))
        d->Remove("boundaries", key);
  }
  return copy.project->Save(file.wstring(), kSaveText | kSaveDropResults);
}

// ---- One merge against the same drawing drawn whole ---------------------------------------------

// The two-layer wall: 150 mm of EPS and 150 mm of masonry, 1 m high, the
// heat flowing along x.
GeneratedSection two_layer_wall() {
  GeneratedSection s;
  s.kind = SectionKind::kLayeredWall;
  s.layers = {{150, {L"Expanded polystyrene", 0.035}}, {150, {L"Fired clay masonry", 0.45}}};
  s.heightMm = 1000;
  return s;
}

// The wall and its copy `by` (mm) away drawn in one project as a user
// draws them whole: every line, then the fills, then the shipped
// conditions on the faces that are surfaces (face to face, the joint is
// none).
boost::shared_ptr<ProjectData> drawn_whole(const GeneratedSection& s, int byXMm, int byYMm) {
  using namespace generated_detail;
  GeneratedSection copy = s;
  copy.offsetXMm += byXMm;
  copy.offsetYMm += byYMm;
  const auto project = GeneratedProject::Make();
  const hc::testing::DrawnProject d(project->GetSimulationContext(), project->GetValidatorGraph(),
                                    project->GetImageLibrary());
  d.Quality(section_quality(s));
  d.Globals()->SetParameter("flow_direction_hint", s.FlowHint());
  d.AdiabaticSides();
  const Pen one{s, d}, two{copy, d};
  const int depth = draw_layers(one, s.layers, 0, 0, s.heightMm);
  draw_layers(two, copy.layers, 0, 0, copy.heightMm);
  fill_layers(one, s.layers, 0, s.heightMm / 2.0);
  fill_layers(two, copy.layers, 0, copy.heightMm / 2.0);
  const bool faceToFace = byYMm == 0 && byXMm == depth;
  one.Boundary(0, 0, 0, s.heightMm, kInternal);
  if (!faceToFace) one.Boundary(depth, 0, depth, s.heightMm, kExternal);
  if (!faceToFace) two.Boundary(0, 0, 0, s.heightMm, kInternal);
  two.Boundary(depth, 0, depth, s.heightMm, kExternal);
  d.Validate();
  return project;
}

// A merged copy numbered otherwise made the open drawing's edges name the
// other file's conditions: the merge must give what the same two walls
// drawn whole give, edge by edge, with the open list and settings kept.
TEST(MergedConditions, MergeGivesWhatTheDrawingDrawnWholeGives) {
  const GeneratedSection wall = two_layer_wall();
  const double one = wall.HandL2D();  // 0.208810 W/mK
  GeneratedSection doubled = wall;
  doubled.layers.insert(doubled.layers.end(), wall.layers.begin(), wall.layers.end());
  struct Placement {
    const char* what;
    int xMm, yMm;
    double l2d;
  };
  const Placement placements[] = {{"1 m to the right", 1000, 0, 2 * one},
                                  {"past its cut end, touching", 0, 1000, 2 * one},
                                  {"face to face", 300, 0, doubled.HandL2D()}};
  const Numbering cutFirst = kNumberings[2];
  const Numbering fewer = merge_numberings()[std::size(kNumberings)];
  const std::vector<const Numbering*> numberings = {nullptr, &kRoomOutsideCutRoomB, &cutFirst, &fewer};
  const TempFolder dir;
  for (const Placement& at : placements) {
    SCOPED_TRACE(at.what);
    const auto whole = drawn_whole(wall, at.xMm, at.yMm);
    const RunAnswer w = run_section(*whole);
    ASSERT_TRUE(w.succeeded) << w.reason;
    EXPECT_NEAR(w.l2d, at.l2d, 1e-4 * at.l2d) << "the hand R-sum";
    const Edges wholeEdges = edges_of(*whole);
    for (const Numbering* n : numberings) {
      SCOPED_TRACE(n ? n->what : "the shipped list");
      const auto file = dir.path() / "copy.kdp";
      ASSERT_TRUE(save_copy(wall, n, file));
      GeneratedProject open(wall, section_quality(wall));
      const auto before = conditions_of(*open.project);
      const std::vector<int> zone = zone_settings_of(*open.project);
      ASSERT_TRUE(merge_into(open.project, file, detail::moved(at.xMm * 1e-3, at.yMm * 1e-3)));
      EXPECT_EQ(zone_settings_of(*open.project), zone) << "the open project's increased-resistance settings";
      const RunAnswer m = run_section(*open.project);
      ASSERT_TRUE(m.succeeded) << m.reason;
      EXPECT_NEAR(m.l2d, w.l2d, 1e-6 * w.l2d);
      const auto after = conditions_of(*open.project);
      EXPECT_EQ(list_change(before, after), "");
      const Edges merged = edges_of(*open.project);
      EXPECT_EQ(merged.values, wholeEdges.values) << "the edges' conditions differ from the drawing drawn whole";
      // The open drawing's own faces name its own conditions still.
      for (const auto& [key, id] : merged.ids) {
        if (key[0] <= 300'000 && key[2] <= 300'000 && key[1] <= 1'000'000 && key[3] <= 1'000'000 && id != -1) {
          EXPECT_EQ(id, wholeEdges.ids.at(key));
        }
      }
    }
  }
}

// Into a new project, whose drawing is empty, a merge is a load: the
// file's conditions keep their numbers and the list holds them alone, so
// that a script or a result table naming the file's numbers reads the
// same, and the Boundary page offers no second "Internal" of the new
// project's defaults beside the file's (its four defaults followed the
// file's own).
TEST(MergedConditions, IntoANewProjectTheFileKeepsItsNumbering) {
  const GeneratedSection wall = two_layer_wall();
  const Numbering fewer = merge_numberings()[std::size(kNumberings)];
  const TempFolder dir;
  for (const Numbering* n : {static_cast<const Numbering*>(nullptr), &kRoomOutsideCutRoomB, &kNumberings[2], &fewer}) {
    SCOPED_TRACE(n ? n->what : "the shipped list");
    const auto file = dir.path() / "copy.kdp";
    ASSERT_TRUE(save_copy(wall, n, file));
    const auto loaded = GeneratedProject::Make();
    ASSERT_TRUE(load_file(file.wstring(), loaded));
    const auto fresh = GeneratedProject::Make();
    ASSERT_TRUE(merge_into(fresh, file, detail::moved(0, 0)));
    const RunAnswer r = run_section(*fresh);
    ASSERT_TRUE(r.succeeded) << r.reason;
    EXPECT_NEAR(r.l2d, wall.HandL2D(), 1e-4 * wall.HandL2D());
    const auto file_list = conditions_of(*loaded), merged = conditions_of(*fresh);
    EXPECT_EQ(merged.size(), file_list.size()) << "the list is the file's";
    for (const auto& [id, c] : merged) {
      ASSERT_TRUE(file_list.count(id)) << "condition " << id;
      EXPECT_TRUE(hc::boundary_conditions_equal(c, file_list.at(id))) << "condition " << id;
      EXPECT_EQ(ci::parameter_value<std::wstring>("name", c), ci::parameter_value<std::wstring>("name", file_list.at(id)))
          << "condition " << id;
    }
  }
}

// ---- Seeded: copies of another numbering -------------------------------------------------------

constexpr std::uint64_t kFirstSeed = 1, kSeeds = 120;

// What one copy of the section gives: its run, and the lengths of the
// outline by the values of their conditions.
struct OneCopy {
  RunAnswer run;
  std::map<std::string, double> lengths;
};

OneCopy one_copy(const GeneratedSection& s) {
  GeneratedProject g(s, section_quality(s));
  OneCopy c;
  c.run = run_section(*g.project);
  c.lengths = lengths_by_values(*g.project);
  return c;
}

// The sections of one kind, as gtest names and prints them.
struct Kind {
  SectionKind kind;
};
void PrintTo(const Kind& k, std::ostream* os) { *os << section_kind_name(k.kind); }

class MergedCopiesOfAnotherNumbering : public ::testing::TestWithParam<Kind> {};

// A copy saved under another numbering (every numbering the generator's
// numbering test makes, fewer and more conditions than the shipped list),
// merged beside the section: twice one copy's L2D, twice its outline by
// the values of the conditions, and the open project's list as it was
// with the merged conditions that no open one equals after it.
TEST_P(MergedCopiesOfAnotherNumbering, GiveTwiceOneCopyAndKeepTheOpenList) {
  const std::vector<Numbering> numberings = merge_numberings();
  int tried = 0;
  for (std::uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
    const GeneratedSection s = generate_section(seed);
    if (s.kind != GetParam().kind) continue;
    const Numbering& n = numberings[(seed * 7) % numberings.size()];
    SCOPED_TRACE(s.Describe() + ", the copy numbered " + n.what);
    ++tried;
    const OneCopy one = one_copy(s);
    ASSERT_TRUE(one.run.succeeded) << one.run.reason;
    const TempFolder dir;
    const auto file = dir.path() / "copy.kdp";
    ASSERT_TRUE(save_copy(s, &n, file));
    GeneratedProject g(s, section_quality(s));
    const auto [mn, mx] = detail::drawing_box(*g.project);
    const double dx = std::round(1.5 * (mx.x - mn.x) * 1e3) * 1e-3;
    const auto before = conditions_of(*g.project);
    ASSERT_TRUE(merge_into(g.project, file, detail::moved(dx, 0)));
    const RunAnswer two = run_section(*g.project);
    ASSERT_TRUE(two.succeeded) << two.reason;
    EXPECT_NEAR(two.l2d, 2 * one.run.l2d, kL2DTolerance * 2 * one.run.l2d);
    const auto lengths = lengths_by_values(*g.project);
    EXPECT_TRUE(lengths_times(lengths, one.lengths, 2))
        << text_of(lengths) << " instead of 2 x" << text_of(one.lengths);
    EXPECT_EQ(list_change(before, conditions_of(*g.project)), "");
  }
  EXPECT_GT(tried, 0);
}

// ---- Seeded: touching copies in either order --------------------------------------------------

// The length of the edges between two materials that carry a condition.
double conditions_on_joints(const ProjectData& project) {
  const auto boundary =
      hc::testing::drawn_graph_of<hc::boundary_graph_t>(project.GetValidatorGraph()->GetBranchOutputHead(0, 0, 0));
  double length = 0;
  for (const auto* a : boundary->arches)
    if (a->boundaryID != -1 && ci::geometry::lies_between_two_materials(*boundary, a))
      length += std::hypot(a->v2.x - a->v1.x, a->v2.y - a->v1.y);
  return length;
}

// The length of the increased-resistance zone the frame figures give (m;
// NaN where the run gives none).
double zone_length(const ProjectData& project) {
  const ParameterMap& r = project.GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
  const auto it = r.find("increased_r_length");
  return it == r.end() || it->second.empty() ? NAN : ci::parameter_value<double>("increased_r_length", r);
}

// What a run of a merged drawing gives.
struct Figure {
  RunAnswer run;
  std::map<std::string, double> lengths;
  double onJoints = 0;
  std::size_t undrawnCavities = 0;
  double zone = NAN;  // m, the frame figures' zone length
};

// The orders a user takes: the merge run at once, the section looked at
// (run) before the merge, and the merge with every stage made again from
// the drawing as it is before the run.
enum class Order { kMergedThenRun, kRunMergedRun, kMergedMadeAgainRun };
const Order kOrders[] = {Order::kMergedThenRun, Order::kRunMergedRun, Order::kMergedMadeAgainRun};

const char* order_name(Order o) {
  return o == Order::kMergedThenRun  ? "merged then run"
         : o == Order::kRunMergedRun ? "run, merged and run"
                                     : "merged, made again and run";
}

// Every stage of the project made again at the next run, from its lines
// on (what invalidateProject() does).
void make_again(const ProjectData& project) {
  const auto& graph = *project.GetValidatorGraph();
  for (int a = 0; a < graph.CountConstructions(); ++a)
    if (const auto lines = graph.GetConstructionLinesValidator(a)) lines->Invalidate();
}

Figure figure_of(const ProjectData& project) {
  Figure f;
  f.run = run_section(project);
  f.lengths = lengths_by_values(project);
  f.onJoints = conditions_on_joints(project);
  f.undrawnCavities = project.GetValidatorGraph()->UndrawnCavities(0, 0, 0).size();
  f.zone = zone_length(project);
  return f;
}

// The section with a copy (saved under `n`, the shipped list where null)
// merged `by` away and run in the order `o`.
std::optional<Figure> merged_and_run(const GeneratedSection& s, const Numbering* n, P by, Order o, std::string& why) {
  const TempFolder dir;
  const auto file = dir.path() / "copy.kdp";
  if (!save_copy(s, n, file)) {
    why = "the copy could not be saved";
    return std::nullopt;
  }
  GeneratedProject g(s, section_quality(s));
  if (o == Order::kRunMergedRun && !run_section(*g.project).succeeded) {
    why = "the run before the merge failed";
    return std::nullopt;
  }
  if (!merge_into(g.project, file, detail::moved(by.x, by.y), &why)) return std::nullopt;
  if (o == Order::kMergedMadeAgainRun) make_again(*g.project);
  return figure_of(*g.project);
}

class TouchingCopies : public ::testing::TestWithParam<Kind> {};

// A copy merged touching the section's box above, below, left or right
// (one direction per seed, in turn), under the shipped list and under
// another numbering, merged then run, run, merged and run, and merged
// with every stage made again before the run: one figure and one outline
// by the conditions' values, all six ways, and no undrawn space taken for
// a cavity. A layered
// wall's copy past a cut end gives twice the hand R-sum, face to face the
// R-sum of both walls in series (the joint carries no condition).
TEST_P(TouchingCopies, GiveOneFigureWhateverTheOrderAndNumbering) {
  const std::vector<Numbering> numberings = merge_numberings();
  const char* const directions[] = {"above", "below", "left", "right"};
  int tried = 0;
  for (std::uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
    const GeneratedSection s = generate_section(seed);
    if (s.kind != GetParam().kind) continue;
    const int direction = static_cast<int>(seed % 4);
    const Numbering& n = numberings[(seed * 5) % numberings.size()];
    SCOPED_TRACE(s.Describe() + ", the copy touching " + directions[direction] + ", numbered " + n.what);
    ++tried;
    GeneratedProject probe(s, section_quality(s));
    const auto [mn, mx] = detail::drawing_box(*probe.project);
    const P size = mx - mn;
    const P by = direction == 0   ? P(0, size.y)
                 : direction == 1 ? P(0, -size.y)
                 : direction == 2 ? P(-size.x, 0)
                                  : P(size.x, 0);
    std::optional<Figure> first;
    for (const Numbering* numbering : {static_cast<const Numbering*>(nullptr), &n})
      for (const Order order : kOrders) {
        const std::string how =
            std::string(numbering ? "numbered otherwise" : "the shipped list") + ", " + order_name(order);
        std::string why;
        const std::optional<Figure> f = merged_and_run(s, numbering, by, order, why);
        if (!f) {
          ADD_FAILURE() << how << ": " << why;
          continue;
        }
        if (!f->run.succeeded) {
          ADD_FAILURE() << how << ": the run failed: " << f->run.reason;
          continue;
        }
        EXPECT_EQ(f->onJoints, 0) << how << ": edges between two materials carry a condition";
        EXPECT_EQ(f->undrawnCavities, 0u) << how << ": undrawn space between the copies taken for a cavity";
        if (!first) {
          first = f;
          continue;
        }
        EXPECT_NEAR(f->run.l2d, first->run.l2d, kL2DTolerance * first->run.l2d) << how;
        EXPECT_TRUE(lengths_times(f->lengths, first->lengths, 1))
            << how << ":" << text_of(f->lengths) << " instead of" << text_of(first->lengths);
      }
    if (!first || !s.HasHandFigure()) continue;
    // Along the flow the copies are face to face.
    const P along = s.At(1, 0) - s.At(0, 0);
    const bool faceToFace = std::fabs(along.x * by.x + along.y * by.y) > 0;
    GeneratedSection series = s;
    series.layers.insert(series.layers.end(), s.layers.begin(), s.layers.end());
    const double hand = faceToFace ? series.HandL2D() : 2 * s.HandL2D();
    EXPECT_NEAR(first->run.l2d, hand, kL2DTolerance * hand) << (faceToFace ? "face to face" : "past a cut end");
  }
  EXPECT_GT(tried, 0);
}

// An L corner (225 mm of lambda 160 outside, 289 mm of lambda 0.04
// inside, legs of 1.8 and 0.948 m, one cut end left to the automatic
// condition) whose exterior face lies against a generated strip, with a
// copy of itself touching it above, below, left and right: the copies'
// joint carries no condition and the figure and the outline are the same
// merged then run, run, merged and run, and merged with every stage made
// again (above, 6.933769 against 6.876879 with 514 mm more of the exterior
// condition; to the right, 4.006915 against 3.992491). Above, the copy's
// room corner lies on the L's exterior face, open at the cut-end side
// only: closed by a strip it became a cavity with the room and the
// outside on its faces (6.876910 where it is left open gives 2.306200).
// Copies above and below, left and right, are the same drawing moved: one
// figure each pair. Run before the merge, the strips are planned again on
// the copy's conditions once it is in: the same rectangles, but the drawing
// reaches the mesher with its lines in another order, which meshes the
// same section otherwise (7.5e-6 of the figure apart).
TEST(MergedConditions, AJointOfTouchingCopiesCarriesNoConditionInEitherOrder) {
  const std::filesystem::path corner =
      std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/l_corner_open_cut_end.kdn";
  const auto open = [&] {
    auto p = GeneratedProject::Make();
    EXPECT_TRUE(load_file(corner.wstring(), p));
    return p;
  };
  const auto [mn, mx] = detail::drawing_box(*open());
  const P size = mx - mn;
  struct Direction {
    const char* name;
    P by;
  };
  std::optional<Figure> pairFirst;
  for (const Direction& d : {Direction{"above", P(0, size.y)}, Direction{"below", P(0, -size.y)},
                             Direction{"left", P(-size.x, 0)}, Direction{"right", P(size.x, 0)}}) {
    SCOPED_TRACE(d.name);
    std::optional<Figure> first;
    for (const Order order : kOrders) {
      SCOPED_TRACE(order_name(order));
      const auto project = open();
      if (order == Order::kRunMergedRun) {
        ASSERT_TRUE(run_section(*project).succeeded);
      }
      ASSERT_TRUE(merge_into(project, corner, detail::moved(d.by.x, d.by.y)));
      if (order == Order::kMergedMadeAgainRun) make_again(*project);
      const Figure f = figure_of(*project);
      ASSERT_TRUE(f.run.succeeded) << f.run.reason;
      EXPECT_EQ(f.onJoints, 0) << "edges between two materials carry a condition";
      EXPECT_EQ(f.undrawnCavities, 0u) << "undrawn space between the copies taken for a cavity";
      if (!first) {
        first = f;
        continue;
      }
      EXPECT_NEAR(f.run.l2d, first->run.l2d, 2e-5 * first->run.l2d);
      EXPECT_TRUE(lengths_times(f.lengths, first->lengths, 1))
          << text_of(f.lengths) << " instead of" << text_of(first->lengths);
    }
    // Below is above moved down, right is left moved right.
    if (!first) continue;
    if (d.by.x == 0 ? d.by.y > 0 : d.by.x < 0) {
      pairFirst = first;
    } else if (pairFirst) {
      EXPECT_NEAR(first->run.l2d, pairFirst->run.l2d, 1e-5 * pairFirst->run.l2d) << "against its moved twin";
      EXPECT_TRUE(lengths_times(first->lengths, pairFirst->lengths, 1))
          << text_of(first->lengths) << " instead of" << text_of(pairFirst->lengths);
    }
  }
}

// ---- Seeded: the open conditions' values under other names ----------------------------------

// Conditions equal in every value are one surface, whatever their names and
// numbers: a section with a copy merged touching it across the flow, level
// or staggered by 12.3 mm along it either way, the copy saved with the
// shipped values under other names and numbers (so that the merged list
// holds the room's air twice, "Internal" on one copy's faces and "Room",
// say, on the other's), gives the figure and the outline by values of the
// same copies under the shipped list. The recess search and the zones ran
// once per condition number: a step whose walls carried the two names was
// found by neither (a frame touching above: 68 mm of zone where one
// numbering gives 128 mm, L2D +0.68 %).
TEST(MergedConditions, EqualValuesUnderOtherNamesAreOneSurface) {
  const std::vector<Numbering> numberings = merge_numberings();
  struct Placement {
    const char* what;
    double alongMm;
  };
  const Placement placements[] = {{"level", 0.0}, {"staggered 12.3 mm with the flow", 12.3},
                                  {"staggered 12.3 mm against the flow", -12.3}};
  int tried = 0;
  for (std::uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeeds && tried < 8; ++seed) {
    const GeneratedSection s = generate_section(seed);
    if (s.kind != SectionKind::kFrameWithCavities && s.kind != SectionKind::kLayeredWall) continue;
    ++tried;
    const Numbering& n = numberings[(seed * 3) % numberings.size()];
    SCOPED_TRACE(s.Describe() + ", the copy numbered " + n.what);
    GeneratedProject probe(s, section_quality(s));
    const auto [mn, mx] = detail::drawing_box(*probe.project);
    P along = s.At(1, 0) - s.At(0, 0);
    along = along * (1.0 / std::hypot(along.x, along.y));
    const P across = std::fabs(along.x) > std::fabs(along.y) ? P(0, mx.y - mn.y) : P(mx.x - mn.x, 0);
    for (const Placement& at : placements) {
      SCOPED_TRACE(at.what);
      const P by = across + along * (at.alongMm * 1e-3);
      std::string why;
      const std::optional<Figure> one = merged_and_run(s, nullptr, by, Order::kMergedThenRun, why);
      ASSERT_TRUE(one) << why;
      ASSERT_TRUE(one->run.succeeded) << one->run.reason;
      const std::optional<Figure> other = merged_and_run(s, &n, by, Order::kMergedThenRun, why);
      ASSERT_TRUE(other) << why;
      ASSERT_TRUE(other->run.succeeded) << other->run.reason;
      EXPECT_NEAR(other->run.l2d, one->run.l2d, 1e-6 * one->run.l2d);
      EXPECT_TRUE(lengths_times(other->lengths, one->lengths, 1))
          << text_of(other->lengths) << " instead of" << text_of(one->lengths);
      EXPECT_EQ(std::isnan(other->zone), std::isnan(one->zone));
      if (!std::isnan(one->zone)) EXPECT_NEAR(other->zone, one->zone, 1e-6) << "the zone's length";
    }
  }
  EXPECT_GT(tried, 0);
}

const Kind kKinds[] = {{SectionKind::kLayeredWall},
                       {SectionKind::kTJunction},
                       {SectionKind::kLJunction},
                       {SectionKind::kSlabThroughInsulation},
                       {SectionKind::kFrameWithCavities}};

std::string kind_test_name(const ::testing::TestParamInfo<Kind>& info) {
  std::string name;
  bool upper = true;
  for (const char* c = section_kind_name(info.param.kind); *c; ++c) {
    if (*c == ' ') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(*c)) : *c;
    upper = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Seeded, MergedCopiesOfAnotherNumbering, ::testing::ValuesIn(kKinds), kind_test_name);
INSTANTIATE_TEST_SUITE_P(Seeded, TouchingCopies, ::testing::ValuesIn(kKinds), kind_test_name);

}  // namespace
}  // namespace Ombrelquasite
