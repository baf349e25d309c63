// Seeded properties of the increased-resistance zone and of the faces left
// without a condition, held to values, never to numbers or to the size the
// drawing is drawn at:
// - generated frames with a panel and the window-frame sample, their
//   conditions numbered as users number them (the room first, the room
//   last, a spare condition first, no condition of the room's air at the
//   increased resistance), with and without a condition of the user's own
//   at the room's air and 0.20 m²K/W on the step's faces, give the shipped
//   numbering's Uf, L2D, zone length and place, the sides' figures and the
//   faces checked for mould within 0.01 %;
// - two leaves 3 to 30 mm apart with nothing between them: their ends
//   drawn per leaf leave the gap's faces to the automatic condition, which
//   is the room's whatever its number and is said; drawn across both, or
//   generated, the gap is closed as a cavity, the same either way;
// - generated frames scaled by 1/2 to 1/50 and back: every face the user
//   assigned keeps its condition (where the drawing is not refused) and
//   every face without one is said, and scaled back every figure is the
//   one as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main_window/unassigned_boundaries.h"
#include "app/project/testing/generated_sections.h"
#include "app/project/testing/sample_project.h"
#include "app/project/testing/section_properties.h"
#include "app/project/transformation.h"
#include "engine/core/text_codec.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/section_sides.h"

namespace Ombrelquasite {
namespace zone_properties {

using ci::ParameterMap;
using namespace Ombrelquasite::testing;
namespace hc = ci::heat_conduction_2d;
using Segment = std::pair<P, P>;

constexpr double kRelative = 1e-4;  // 0.01 %

bool near(double got, double want, double relative = kRelative) {
  if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
  return std::fabs(got - want) <= relative * std::max(std::fabs(want), 1e-3);
}

double figure(const ParameterMap& m, const char* key) {
  const auto it = m.find(key);
  return it == m.end() || it->second.empty() ? NAN : ci::parameter_value<double>(key, m);
}

hc::testing::DrawnProject drawing_of(const ProjectData& project) {
  return hc::testing::DrawnProject(project.GetSimulationContext(), project.GetValidatorGraph(),
                                   project.GetImageLibrary());
}

boost::shared_ptr<ci::ParameterMapAlgorithmValidator> condition_of(const hc::testing::DrawnProject& d, int id) {
  for (const auto& [key, weak] : d.Dictionary()->GetGroup("boundaries")) {
    auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
    if (v && ci::parameter_value<int>("id", v->GetParameterMap()) == id) return v;
  }
  return {};
}

// The drawn boundary graph (the conditions as assigned) and the stage's
// (with its zones).
boost::shared_ptr<hc::boundary_graph_t> drawn_boundary(const ProjectData& project) {
  return hc::testing::drawn_graph_of<hc::boundary_graph_t>(project.GetValidatorGraph()->GetBranchOutputHead(0, 0, 0));
}
boost::shared_ptr<hc::boundary_graph_t> zoned_boundary(const ProjectData& project) {
  return hc::testing::drawn_graph_of<hc::boundary_graph_t>(project.GetValidatorGraph()->GetCaseGraphValidator(0, 0, 0));
}

// ---------------------------------------------------------------- numberings

// One condition of a numbering: a shipped one's values (`shipped` its id:
// 0 the room, 1 its increased resistance, 2 the outside, 3 its increased
// resistance) under a name of the user's, or one no edge carries.
struct Slot {
  enum Kind { kShipped, kCut, kSpareAir } kind;
  int shipped;
  const wchar_t* name;
};
struct Numbering {
  const char* what;
  std::vector<Slot> slots;  // the new ids 0, 1, ...; at least the four shipped ones' count
};

const Numbering kShippedNumbering{"shipped", {{Slot::kShipped, 0, L"Internal"},
                                              {Slot::kShipped, 1, L"Internal increased resistance"},
                                              {Slot::kShipped, 2, L"External"},
                                              {Slot::kShipped, 3, L"External increased resistance"}}};

const Numbering kNumberings[] = {
    {"the room first", {{Slot::kShipped, 0, L"Room"}, {Slot::kShipped, 2, L"Outside"},
                        {Slot::kShipped, 1, L"Room, corner"}, {Slot::kShipped, 3, L"Outside, corner"}}},
    {"the room last", {{Slot::kShipped, 2, L"Outside"}, {Slot::kShipped, 3, L"Outside, corner"},
                       {Slot::kShipped, 1, L"Room, corner"}, {Slot::kShipped, 0, L"Room"}}},
    {"a spare condition first", {{Slot::kSpareAir, -1, L"Garage"}, {Slot::kShipped, 2, L"Street"},
                                 {Slot::kShipped, 3, L"Street, corner"}, {Slot::kShipped, 0, L"Office"},
                                 {Slot::kShipped, 1, L"Office, corner"}}},
    {"no increased condition of the room", {{Slot::kShipped, 0, L"Room"}, {Slot::kShipped, 2, L"Outside"},
                                            {Slot::kCut, -1, L"Cut"}, {Slot::kShipped, 3, L"Outside, corner"}}},
    {"no increased condition, the room last", {{Slot::kCut, -1, L"Cut"}, {Slot::kShipped, 2, L"Outside"},
                                               {Slot::kSpareAir, -1, L"Garage"}, {Slot::kShipped, 0, L"Room"}}},
};

// The conditions numbered as `n` says, every edge keeping its condition
// under its new number, the increased-resistance settings left as they
// are; answers where each shipped id went (-1: nowhere).
std::map<int, int> renumber(const ProjectData& project, const Numbering& n) {
  const hc::testing::DrawnProject d = drawing_of(project);
  std::map<int, ParameterMap> shipped;
  for (int id = 0; id < 4; ++id) shipped[id] = condition_of(d, id)->GetParameterMap();
  std::map<int, int> newId{{0, -1}, {1, -1}, {2, -1}, {3, -1}};
  for (std::size_t k = 0; k < n.slots.size(); ++k) {
    const Slot& slot = n.slots[k];
    const int id = static_cast<int>(k);
    ParameterMap c;
    if (slot.kind == Slot::kShipped) {
      c = shipped[slot.shipped];
      newId[slot.shipped] = id;
    } else {
      hc::make_default_boundary_condition(c);
      c["type"] = std::string(slot.kind == Slot::kCut ? "adiabatic" : "environment_air");
      auto& flows = boost::any_cast<ParameterMap&>(c["flows"]);
      flows["air_temperature"] = 10.0;
      flows["surface_resistance"] = 0.13;
    }
    c["id"] = id;
    c["name"] = std::wstring(slot.name);
    if (auto v = condition_of(d, id)) {
      v->SetParameterMap(c, false);
    } else {
      auto added = boost::make_shared<ci::ParameterMapAlgorithmValidator>("boundary", hc::boundary_condition_descriptors());
      added->SetParameterMap(c, false);
      d.Dictionary()->Add(added, "boundaries", std::to_string(id));
    }
  }
  EXPECT_TRUE(d.graph->GetBranchOutput(0, 0, 0)->Validate());
  for (auto* arch : drawn_boundary(project)->arches)
    if (const auto it = newId.find(arch->boundaryID); it != newId.end()) arch->boundaryID = it->second;
  ci::AlgorithmValidatorPtr increased = d.graph->GetBranchOutputHead(0, 0, 0);
  ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator");
  increased->Invalidate();
  return newId;
}

// What a frame's run gives, by role rather than by number.
struct FrameRun {
  bool ok = false;
  std::wstring why;
  std::map<std::string, double> figures;
  std::wstring rule;               // the Sides row's rule, without what it says of the zone
  std::vector<Segment> zonePlace;  // the edges of a larger interior resistance
  // Each side's faces: their length checked for mould, and their lowest
  // temperature.
  double interiorMould = NAN, exteriorMould = NAN, interiorMin = NAN;
};

std::vector<Segment> sorted_segments(std::vector<Segment> list) {
  for (auto& [a, b] : list)
    if (std::make_pair(b.x, b.y) < std::make_pair(a.x, a.y)) std::swap(a, b);
  std::sort(list.begin(), list.end(), [](const Segment& u, const Segment& v) {
    return std::make_tuple(u.first.x, u.first.y, u.second.x, u.second.y) <
           std::make_tuple(v.first.x, v.first.y, v.second.x, v.second.y);
  });
  return list;
}

FrameRun run_frame(const ProjectData& project) {
  FrameRun f;
  const RunAnswer a = run_section(project);
  f.ok = a.succeeded;
  f.why = ci::utf8_to_wide(a.reason);
  const ParameterMap& r = project.GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
  for (const char* key : {"lf2d", "uf", "increased_r_length", "internal_t", "external_t", "internal_r",
                          "internal_inc_r", "external_r", "internal_hum"})
    f.figures[key] = figure(r, key);
  f.why += ci::parameter_value<std::wstring>("frame_check", r) + hc::zone_note_of(r);
  const std::wstring sides = ci::parameter_value<std::wstring>("sides_note", r);
  f.rule = sides.substr(0, sides.find(L"; "));
  const ParameterMap m1 = ci::parameter_value<ParameterMap>("simulation_1", r);
  const hc::SectionSides record = hc::sides_from_parameter_map(ci::parameter_value<ParameterMap>("sides", m1));
  const hc::SideCondition* room = record.Find(record.labelInteriorId);
  if (!room) return f;
  std::set<int> zone;
  for (int id : record.interior)
    if (const hc::SideCondition* c = record.Find(id); c && c->resistance > room->resistance) zone.insert(id);
  if (const auto graph = zoned_boundary(project))
    for (const auto* arch : graph->arches)
      if (zone.count(arch->boundaryID)) f.zonePlace.emplace_back(arch->startNode->position, arch->endNode->position);
  f.zonePlace = sorted_segments(f.zonePlace);
  const ParameterMap advanced = ci::parameter_value<ParameterMap>("advanced_results", m1);
  const auto* rows = ci::find_parameter_map("boundary", advanced);
  std::vector<ParameterMap> flows;
  if (rows) ci::get_parameter("tf_analysis", *rows, flows);
  f.interiorMould = f.exteriorMould = 0.0;
  f.interiorMin = INFINITY;
  for (const auto& [ids, mould] : {std::pair(&record.interior, &f.interiorMould),
                                   std::pair(&record.exterior, &f.exteriorMould)})
    for (int id : *ids) {
      if (id < 0 || static_cast<std::size_t>(id) >= flows.size()) continue;
      *mould += figure(flows[static_cast<std::size_t>(id)], "mold_length");
      if (ids == &record.interior) f.interiorMin = std::min(f.interiorMin, figure(flows[static_cast<std::size_t>(id)], "min_t"));
    }
  return f;
}

// What differs from the reference, said; empty where nothing does. The
// mould lengths are sums of mesh edges: on another mesh (a drawing scaled
// and back, its coordinates rounded on the way) they are compared to the
// edge they may gain or lose, `mouldEdge` long.
std::string differences(const FrameRun& got, const FrameRun& want, double mouldEdge = 0.0) {
  std::string out;
  auto add = [&](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
  if (got.ok != want.ok || !got.why.empty()) add("run " + std::string(got.ok ? "said: " : "failed: ") + ci::wide_to_utf8(got.why));
  for (const auto& [key, value] : want.figures)
    if (!near(got.figures.at(key), value))
      add(key + " " + std::to_string(got.figures.at(key)) + " instead of " + std::to_string(value));
  if (got.rule != want.rule) add("the Sides row's rule \"" + ci::wide_to_utf8(got.rule) + "\"");
  bool samePlace = got.zonePlace.size() == want.zonePlace.size();
  for (std::size_t i = 0; samePlace && i < got.zonePlace.size(); ++i)
    for (const auto& [p, q] : {std::pair(got.zonePlace[i].first, want.zonePlace[i].first),
                               std::pair(got.zonePlace[i].second, want.zonePlace[i].second)})
      samePlace = samePlace && std::hypot(p.x - q.x, p.y - q.y) < 1e-6;
  if (!samePlace) add("the zone lies elsewhere");
  for (const auto& [what, g, w] : {std::tuple("interior mould length", got.interiorMould, want.interiorMould),
                                   std::tuple("exterior mould length", got.exteriorMould, want.exteriorMould)})
    if (!near(g, w) && !(std::fabs(g - w) <= mouldEdge))
      add(std::string(what) + " " + std::to_string(g) + " instead of " + std::to_string(w));
  if (!near(got.interiorMin, want.interiorMin))
    add("interior lowest temperature " + std::to_string(got.interiorMin) + " instead of " +
        std::to_string(want.interiorMin));
  return out;
}

// The edges the shipped run's zone covers whole: the step's faces, where a
// user draws a condition of his own.
std::vector<Segment> step_faces(const ProjectData& project) {
  std::vector<Segment> faces;
  const auto drawn = drawn_boundary(project);
  const auto same = [](const P& a, const P& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-12; };
  for (const auto* z : zoned_boundary(project)->arches)
    if (z->boundaryID == 1)
      for (const auto* a : drawn->arches)
        if (same(a->startNode->position, z->startNode->position) && same(a->endNode->position, z->endNode->position))
          faces.emplace_back(a->startNode->position, a->endNode->position);
  return faces;
}

// The room's air at 0.20 of the user's own (the room's humidity), on
// `faces`.
void own_zone_condition_on(const ProjectData& project, const std::vector<Segment>& faces, int room) {
  const hc::testing::DrawnProject d = drawing_of(project);
  const auto own = d.Air(L"Room, step faces", 20.0, 0.20);
  ParameterMap values = condition_of(d, room)->GetParameterMap();
  values["id"] = ci::parameter_value<int>("id", own->GetParameterMap());
  values["name"] = std::wstring(L"Room, step faces");
  boost::any_cast<ParameterMap&>(values["flows"])["surface_resistance"] = 0.20;
  own->SetParameterMap(values, false);
  for (const auto& [p0, p1] : faces) d.Boundary(p0, p1, ci::parameter_value<int>("id", values));
}

struct FrameTrial {
  std::string what;
  std::function<boost::shared_ptr<ProjectData>()> make;
};

std::vector<GeneratedSection> frames_with_a_panel(int count) {
  std::vector<GeneratedSection> frames;
  for (std::uint64_t seed = 1; seed < 400 && static_cast<int>(frames.size()) < count; ++seed) {
    GeneratedSection s = generate_section(seed);
    if (s.kind != SectionKind::kFrameWithCavities) continue;
    const int depth = s.DepthMm();
    s.panelMm = std::min(24, depth - 8);
    s.panelStepMm = 4 + static_cast<int>(s.seed * 7 % static_cast<std::uint64_t>(depth - s.panelMm - 7));
    frames.push_back(s);
  }
  return frames;
}

// Guards the frame's zone against the numbering and the user's own
// condition on the step: a numbering the increased-resistance settings do
// not fit gave no zone and no Uf (the sentence named a setting the window
// does not show), and with the user's 0.20 condition on the step the zone
// stopped at his edges unsaid (Uf +1.8 %, half the zone). Every frame,
// under every numbering, with and without the user's condition, gives the
// shipped numbering's figures, zone, sides and mould faces.
TEST(ZoneProperties, FramesGiveTheShippedNumberingsFiguresWhateverTheNumberingAndTheUsersZoneCondition) {
  std::vector<FrameTrial> trials;
  for (const GeneratedSection& s : frames_with_a_panel(3))
    trials.push_back({s.Describe(), [s] { return GeneratedProject(s, section_quality(s)).project; }});
  trials.push_back({"the window-frame sample", [] {
                      const Sample s("window_frame.kdp");
                      s.Drawing().Quality("low");
                      return s.project;
                    }});
  int zones = 0, owns = 0;
  for (const FrameTrial& trial : trials) {
    SCOPED_TRACE(trial.what);
    std::vector<Segment> steps;
    {
      const auto project = trial.make();
      const FrameRun shipped = run_frame(*project);
      ASSERT_TRUE(shipped.ok) << ci::wide_to_utf8(shipped.why);
      if (std::isnan(shipped.figures.at("increased_r_length"))) continue;
      ++zones;
      steps = step_faces(*project);
    }
    for (const bool own : {false, true}) {
      SCOPED_TRACE(own ? "the user's 0.20 condition on the step" : "the zone the stage makes");
      if (own && steps.empty()) continue;
      owns += own;
      const auto reference = trial.make();
      if (own) own_zone_condition_on(*reference, steps, 0);
      const FrameRun want = run_frame(*reference);
      ASSERT_TRUE(want.ok && want.why.empty()) << ci::wide_to_utf8(want.why);
      for (const Numbering& n : kNumberings) {
        SCOPED_TRACE(n.what);
        const auto project = trial.make();
        const std::map<int, int> where = renumber(*project, n);
        if (own) own_zone_condition_on(*project, steps, where.at(0));
        if (const std::string off = differences(run_frame(*project), want); !off.empty()) ADD_FAILURE() << off;
      }
    }
  }
  std::printf("%d frames with a zone, %d with the user's condition on the step, under %zu numberings\n", zones, owns,
              std::size(kNumberings));
  EXPECT_GT(zones, 0) << "no frame made a zone";
  EXPECT_GT(owns, 0) << "no frame's step faces were whole edges";
}

// ---------------------------------------------------------------- two leaves

enum class LeafEnds { kPerLeaf, kAcrossBoth, kGenerated };

const char* ends_name(LeafEnds e) {
  switch (e) {
    case LeafEnds::kPerLeaf: return "ends drawn per leaf";
    case LeafEnds::kAcrossBoth: return "ends drawn across both";
    case LeafEnds::kGenerated: return "ends generated";
  }
  return "?";
}

// Two leaves 1.2 m long (100 mm of lambda 0.8 below, 100 mm of lambda 0.6
// above) `gapMm` apart with nothing drawn between them, the room (20 °C,
// 0.13) below, the outside (0 °C, 0.04) above, under the shipped numbering
// or with the outside first; their ends as `ends` says. Answers the
// room's condition id.
int draw_two_leaves(const hc::testing::DrawnProject& p, double gapMm, LeafEnds ends, bool outsideFirst) {
  const double gap = gapMm * 1e-3, top = 0.2 + gap;
  p.Globals()->SetParameter("flow_direction_hint", 0);
  if (ends == LeafEnds::kGenerated) p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(1.2, 0.1));
  p.Rectangle(P(0, 0.1 + gap), P(1.2, top));
  p.Fill(P(0.6, 0.05), hc::testing::drawn_material(0.8, L"Leaf 1"));
  p.Fill(P(0.6, 0.15 + gap), hc::testing::drawn_material(0.6, L"Leaf 2"));
  const hc::Material adiabatic = hc::testing::drawn_material(0.0, L"Adiabatic", hc::kMaterialAdiabatic);
  if (ends == LeafEnds::kPerLeaf)
    for (const double y0 : {0.0, 0.1 + gap})
      for (const double x0 : {-0.05, 1.2}) {
        p.Rectangle(P(x0, y0), P(x0 + 0.05, y0 + 0.1));
        p.Fill(P(x0 + 0.025, y0 + 0.05), adiabatic);
      }
  if (ends == LeafEnds::kAcrossBoth)
    for (const double x0 : {-0.05, 1.2}) {
      p.Rectangle(P(x0, 0), P(x0 + 0.05, top));
      p.Fill(P(x0 + 0.025, 0.05), adiabatic);
    }
  // The project's own list first; then the user's conditions.
  const int first = static_cast<int>(p.Dictionary()->GetGroup("boundaries").size());
  if (outsideFirst) p.Air(L"Outside", 0.0, 0.04);
  p.Air(L"Room", 20.0, 0.13);
  if (!outsideFirst) p.Air(L"Outside", 0.0, 0.04);
  const int room = first + (outsideFirst ? 1 : 0), outside = first + (outsideFirst ? 0 : 1);
  // The project's own conditions made of the outside's air: the room's is
  // the one the user drew, whatever its number.
  for (int id = 0; id < first; ++id)
    if (const auto v = condition_of(p, id)) {
      ParameterMap c = v->GetParameterMap();
      auto& flows = boost::any_cast<ParameterMap&>(c["flows"]);
      flows["air_temperature"] = 0.0;
      flows["surface_resistance"] = 0.04;
      v->SetParameterMap(c, false);
    }
  p.Boundary(P(0, 0), P(1.2, 0), room);
  p.Boundary(P(0, top), P(1.2, top), outside);
  p.Validate();
  return room;
}

double room_flow(const hc::testing::DrawnProject& p, int room, std::string& why) {
  ParameterMap results;
  std::vector<ParameterMap> descriptors;
  if (!p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {})) {
    why = p.Simulator().GetMessage();
    return NAN;
  }
  const ParameterMap tree = ci::parameter_value<ParameterMap>("advanced_results", results);
  const auto* boundary = ci::find_parameter_map("boundary", tree);
  std::vector<ParameterMap> flows;
  if (!boundary || !ci::get_parameter("tf_analysis", *boundary, flows)) return NAN;
  return figure(flows.at(static_cast<std::size_t>(room)), "Q");
}

// Guards the faces between two leaves drawn apart with nothing between
// them: with their ends drawn per leaf, the gap's two faces had no
// condition and the stage gave them condition 0 unsaid, whatever it was (a
// user's outside first: the outside's air on the gap). They take the room's
// own condition by the automatic rule, whatever its number, the run's
// figure is the same under either numbering, and the warning names them.
// With the ends drawn across both leaves, or generated, the gap is closed
// as a cavity and no face is left without a condition, the figure the same
// either way.
TEST(ZoneProperties, TwoLeavesApartLeaveNoFaceUnsaid) {
  std::vector<double> gaps = {3.5, 20.0};
  SeededNumbers r(7);
  for (int i = 0; i < 3; ++i) gaps.push_back(r.Between(30, 300) / 10.0);
  for (const double gap : gaps) {
    SCOPED_TRACE("the leaves " + std::to_string(gap) + " mm apart");
    double closed = NAN;
    for (const LeafEnds ends : {LeafEnds::kPerLeaf, LeafEnds::kAcrossBoth, LeafEnds::kGenerated}) {
      SCOPED_TRACE(ends_name(ends));
      double shipped = NAN;
      for (const bool outsideFirst : {false, true}) {
        SCOPED_TRACE(outsideFirst ? "the outside first" : "the room first");
        const auto project = GeneratedProject::Make();
        const hc::testing::DrawnProject p = drawing_of(*project);
        const int room = draw_two_leaves(p, gap, ends, outsideFirst);
        const UnassignedBoundaries found = unassigned_boundaries(*project->GetValidatorGraph(), 0, 0, 0);
        std::string why;
        const double q = room_flow(p, room, why);
        ASSERT_FALSE(std::isnan(q)) << why;
        if (ends == LeafEnds::kPerLeaf) {
          ASSERT_EQ(found.takeovers.size(), 1u) << "the gap's faces, said";
          EXPECT_EQ(found.takeovers.front().boundaryId, room) << "the room's own condition";
          EXPECT_EQ(found.takeovers.front().edges, 2);
          EXPECT_NEAR(found.takeovers.front().length, 2.4, 1e-9);
          const std::wstring text = unassigned_boundaries_text(
              found, [&](int id) { return ci::parameter_value<std::wstring>("name", condition_of(p, id)->GetParameterMap()); },
              nullptr);
          EXPECT_NE(text.find(L"take the condition \"Room\""), std::wstring::npos) << ci::wide_to_utf8(text);
          // What the stage gave the gap's faces is what was said.
          const auto zoned = zoned_boundary(*project);
          double gapLength = 0.0;
          for (const auto* a : zoned->arches)
            if (ci::geometry::has_single_adjacency(*zoned, a) && a->boundaryID == room && a->v1.y > 0.05 &&
                a->v1.y < 0.15 + gap * 1e-3)
              gapLength += a->length;
          EXPECT_NEAR(gapLength, 2.4, 1e-9);
        } else {
          EXPECT_TRUE(found.Empty()) << "closed as a cavity";
          if (std::isnan(closed)) closed = q;
          EXPECT_TRUE(near(q, closed)) << q << " instead of " << closed;
        }
        if (std::isnan(shipped)) shipped = q;
        EXPECT_TRUE(near(q, shipped)) << "Q " << q << " instead of " << shipped << " under the room-first numbering";
      }
    }
  }
}

// ---------------------------------------------------------------- scales

// The lengths each condition covers, by its name.
std::map<std::wstring, double> named_lengths(const ProjectData& project) {
  std::map<std::wstring, double> out;
  const hc::testing::DrawnProject d = drawing_of(project);
  for (const auto& [id, length] : section_properties_detail::condition_lengths(project)) {
    const auto v = id >= 0 ? condition_of(d, id) : nullptr;
    out[v ? ci::parameter_value<std::wstring>("name", v->GetParameterMap()) : L"(none)"] += length;
  }
  return out;
}

// Guards the conditions and the figures against the size the drawing is
// drawn at: generated frames with a panel scaled by 1/2 to 1/50 about a
// corner of their box, run, and scaled back. Where the scale is not
// refused, every face the user assigned keeps its condition (the lengths
// scale with the drawing) unless the drawing then holds a cavity it did
// not hold (a space closed by the generated strips that EN ISO 10077-2's
// fixed widths take for a cavity at that size), and every face without a
// condition is in the warning's plan with the condition the stage gives
// it. Scaled back, the figures are those as drawn (the mould lengths to
// the millimetre of an edge of the mesh).
TEST(ZoneProperties, FramesScaledDownAndBackKeepTheirConditionsAndFigures) {
  const double factors[] = {2, 5, 10, 20, 50};
  int scaled = 0;
  for (const GeneratedSection& s : frames_with_a_panel(3)) {
    SCOPED_TRACE(s.Describe());
    FrameRun drawn;
    std::map<std::wstring, double> lengths;
    int cavities = 0;
    {
      const GeneratedProject g(s, section_quality(s));
      drawn = run_frame(*g.project);
      ASSERT_TRUE(drawn.ok) << ci::wide_to_utf8(drawn.why);
      lengths = named_lengths(*g.project);
      for (const auto* c : drawn_boundary(*g.project)->cycles) cavities += !c->parent && c->type == hc::kMaterialCavity;
    }
    for (const double k : factors) {
      SCOPED_TRACE("scaled by 1/" + std::to_string(static_cast<int>(k)));
      const GeneratedProject g(s, section_quality(s));
      const P corner = section_properties_detail::drawing_box(*g.project).first;
      if (!ci::transformation_refusal(g.project, 0, section_properties_detail::scaled(1.0 / k, corner), {}).empty())
        continue;  // said why, nothing changed
      ci::transformation_descriptor(g.project, 0, section_properties_detail::scaled(1.0 / k, corner), {});
      const RunAnswer a = run_section(*g.project);
      ASSERT_TRUE(a.succeeded) << a.reason;
      ++scaled;
      const auto graph = drawn_boundary(*g.project);
      int nowCavities = 0;
      for (const auto* c : graph->cycles) nowCavities += !c->parent && c->type == hc::kMaterialCavity;
      // Every face left without a condition is said, with what it takes.
      std::set<const hc::boundary_graph_t::Arch*> said;
      for (const auto& group : ci::geometry::plan_unset_boundary_ids(*graph, 0))
        said.insert(group.arches.begin(), group.arches.end());
      for (const auto* arch : graph->arches) {
        if (arch->boundaryID == -1 && ci::geometry::has_single_adjacency(*graph, arch)) {
          EXPECT_TRUE(said.count(arch)) << "a face without a condition, unsaid";
        }
      }
      if (nowCavities == cavities) {
        const auto now = named_lengths(*g.project);
        for (const auto& [name, length] : lengths)
          EXPECT_TRUE(now.count(name) && near(now.at(name), length / k, 5e-4))
              << ci::wide_to_utf8(name) << " covers " << (now.count(name) ? now.at(name) : 0.0) << " m instead of "
              << length / k;
      }
      ci::transformation_descriptor(g.project, 0, section_properties_detail::scaled(k, corner), {});
      if (const std::string off = differences(run_frame(*g.project), drawn, 1e-3); !off.empty())
        ADD_FAILURE() << "scaled back: " << off;
    }
  }
  EXPECT_GT(scaled, 0);
}

}  // namespace zone_properties
}  // namespace Ombrelquasite
