// Guards the boundary-extraction stage: the cavity mode and materials of
// each detection text, the run on a section with a groove, a nested slit and
// a cavity (regions, cut records handed on, log lines, progress), "none"
// (no search, boundary ids carried over, output object kept, none onto a
// joint between two materials), cancelling
// (output and records untouched), many paths, failing inputs and wiring,
// and the archive form.
#include "engine/core/archive/portable_archives.h"
#include "engine/geometry/boundary/boundary_extraction.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/boundary/boundary_test_sections.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

namespace ci::geometry {
namespace boundary_extraction_test {

using namespace ci::geometry::testing;
using ci::heat_conduction_2d::kMaterialCavity;
using ci::heat_conduction_2d::Material;
using AGraph = ci::heat_conduction_2d::areas_graph_t;
using ACycle = AGraph::Cycle;

// The whole text has to match, not a prefix: "uni_en_10077_2_unventilated" begins like a mode 1
// text, yet without the "_2012" ending it gives 4, as the empty text does.
TEST(CavityMode, FromDetectionText) {
  const std::pair<const char*, int> cases[] = {{"uni_en_10077_2_2012", 3},
                                               {"uni_en_10077_2_fs1", 2},
                                               {"en_iso_10077_2", 1},
                                               {"uni_en_10077_2", 1},
                                               {"uni_en_10077_2_unventilated_2012", 5},
                                               {"none", 4},
                                               {"en_iso_10077_2_unventilated", 4},
                                               {"uni_en_10077_2_unventilated", 4},
                                               {"en_iso_6946", 4},
                                               {"", 4}};
  for (const auto& [text, mode] : cases) EXPECT_EQ(cavity_mode_from_detection(text), mode) << text;
}

TEST(CavityMaterials, ByDetectionTextWithTheSettings) {
  // The "tr:" prefix shows that the material name passes through the translator. The translator is
  // global, so it stays in force until it is reset below.
  ci::set_translator([](const char* t) { return std::wstring(L"tr:") + std::wstring(t, t + std::strlen(t)); });
  ci::ParameterMap settings;
  settings["unventilated_cavity_material_color"] = ci::math::vec4<float>(0.1f, 0.2f, 0.3f, 1.0f);
  settings["slightly_ventilated_cavity_material_color"] = ci::math::vec4<float>(0.5f, 0.6f, 0.7f, 1.0f);
  settings["cavity_material_thickness"] = 0.02f;
  // One entry in `kinds` stands for each expected material, in index order: two for modes 1 to 3,
  // one for modes 4 and 5. Only the "fs1" text changes the transmission to 3.
  struct Case {
    const char* text;
    std::vector<int> kinds;
    int transmission;
  } cases[] = {{"uni_en_10077_2_2012", {7, 8}, 1}, {"uni_en_10077_2_fs1", {3, 4}, 3}, {"uni_en_10077_2", {3, 4}, 1},
               {"en_iso_10077_2", {3, 4}, 1},      {"uni_en_10077_2_unventilated_2012", {7}, 1},
               {"none", {3}, 1},                   {"en_iso_6946", {3}, 1}};
  for (const Case& c : cases) {
    const CavityMaterials m = make_cavity_materials(c.text, settings);
    // The sizes must agree before the loop, since `i` indexes both the materials and `kinds`.
    ASSERT_EQ(m.size(), c.kinds.size()) << c.text;
    for (std::size_t i = 0; i < m.size(); ++i) {
      EXPECT_EQ(m[i].type, kMaterialCavity);
      EXPECT_EQ(m[i].name, L"tr:10077-2 Cavity");
      EXPECT_EQ(m[i].cavity_type, c.kinds[i]) << c.text;
      EXPECT_EQ(m[i].cavity_heat_transmission, c.transmission) << c.text;
      // The setting is a float and the material holds a double, so the exact comparison needs the
      // widened 0.02f; the double literal 0.02 is a different number.
      EXPECT_EQ(m[i].thickness, static_cast<double>(0.02f));
    }
    EXPECT_EQ(m[0].color, ci::math::vec4<float>(0.1f, 0.2f, 0.3f, 1.0f));
    if (m.size() > 1) {
      EXPECT_EQ(m[1].color, ci::math::vec4<float>(0.5f, 0.6f, 0.7f, 1.0f));
    }
  }
  // Puts the global translator back. Later tests expect the plain name "10077-2 Cavity" and would
  // otherwise see the "tr:" prefix.
  ci::set_translator({});
  // With an empty settings map each colour and the thickness must come from the descriptor
  // defaults: a darker green for the unventilated material, a lighter one for the slightly
  // ventilated.
  const CavityMaterials defaults = make_cavity_materials("uni_en_10077_2", {});
  EXPECT_EQ(defaults[0].color, ci::math::vec4<float>(0.0f, 0.4f, 0.0f, 1.0f));
  EXPECT_EQ(defaults[1].color, ci::math::vec4<float>(0.0f, 0.9f, 0.0f, 1.0f));
  EXPECT_EQ(defaults[0].thickness, static_cast<double>(0.05f));
}

// Adds an outline and gives it a material that differs from the default one by name only. The
// returned cycle belongs to the graph; callers use it to attach holes or to change the type.
ACycle* add_area(AGraph& g, const std::vector<V2>& pts) {
  ACycle* c = g.AddCycle(pts);
  Material m;
  m.name = L"solid";
  g.SetCycleData(c, m);
  return c;
}

// Callers list the corners counter-clockwise, as for an outer outline; the reversal makes the hole
// run clockwise, opposite to its parent. `pts` is taken by value so that it can be reversed here.
void add_area_hole(AGraph& g, ACycle* parent, std::vector<V2> pts) {
  std::reverse(pts.begin(), pts.end());
  ACycle* one[1] = {g.AddCycle(pts)};
  g.AddHoles(parent, one);
}

// A block with a 5 mm groove (a 1.5 mm slit at its bottom) in its top face
// and a cavity whose right wall has a 1.5 mm slit.
void add_section(AGraph& g) {
  // In metres: the groove spans x 0.045 to 0.05 and y 0.03 to 0.06, and its slit x 0.04725 to
  // 0.04875, reaching down to y 0.02. The slit touches neither groove wall, so the groove keeps a
  // ledge on both sides.
  ACycle* block = add_area(g, {V2(0, 0), V2(0.1, 0), V2(0.1, 0.06), V2(0.05, 0.06), V2(0.05, 0.03),
                               V2(0.04875, 0.03), V2(0.04875, 0.02), V2(0.04725, 0.02), V2(0.04725, 0.03),
                               V2(0.045, 0.03), V2(0.045, 0.06), V2(0, 0.06)});
  // The cavity is 20 mm by 10 mm; its slit runs 10 mm to the right from x 0.08, between y 0.00925
  // and 0.01075.
  add_area_hole(g, block, {V2(0.06, 0.005), V2(0.08, 0.005), V2(0.08, 0.00925), V2(0.09, 0.00925),
                           V2(0.09, 0.01075), V2(0.08, 0.01075), V2(0.08, 0.015), V2(0.06, 0.015)});
}

// The stage with real neighbours: areas and optional parameters feed it, the boundary graph and
// the resistance stage hang on its outputs. Tests fill `areas`, may preset `boundary` or the
// closures, call Validate() on `extraction`, then read the graphs, `steps` and `log`.
struct Chain {
  boost::shared_ptr<AGraph> areas = boost::make_shared<AGraph>(V2(1, 1), true);
  boost::shared_ptr<BGraph> boundary = boost::make_shared<BGraph>();
  ci::AlgorithmValidatorPtr areasHolder = boost::make_shared<Graph2DAlgorithmValidator>("areas", areas);
  // Stays null when the chain is built without parameters, so Detection() may be called only after
  // parameters are attached.
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> params;
  boost::shared_ptr<pslg_boundary_validator_t> extraction = boost::make_shared<pslg_boundary_validator_t>("pslg_boundary");
  ci::AlgorithmValidatorPtr boundaryHolder = boost::make_shared<Graph2DAlgorithmValidator>("boundary", boundary);
  boost::shared_ptr<BoundaryIncreasedResistanceValidator> increased =
      boost::make_shared<BoundaryIncreasedResistanceValidator>("increased_resistance");
  std::vector<int> steps;
  std::ostringstream log;

  explicit Chain(bool withParameters = true) {
    adjust_pslg_boundary_descriptors();  // the application's start-up step
    ci::connect_validators(areasHolder, extraction, "areas", "pslg_boundary");
    if (withParameters) {
      params = boost::make_shared<ci::ParameterMapAlgorithmValidator>("pslg_boundary_parameters",
                                                                      make_pslg_boundary_descriptors());
      ci::connect_validators(params, extraction, "parameters", "pslg_boundary");
    }
    ci::connect_validators(extraction, boundaryHolder);
    ci::connect_validators(extraction, increased, "pslg_boundary", "increased_resistance");
    // Records each progress report in order. The callback keeps `this`, so it must not be called
    // after the chain is gone; tests that need another callback replace it.
    extraction->SetFunctionRecursive([this](int n, const std::wstring& text) {
      EXPECT_TRUE(text.empty());
      steps.push_back(n);
    });
    // The log target is global: with two chains alive, output goes to the one built last.
    set_algorithm_log(&log);
  }
  // Without this reset the global log would keep pointing at the destroyed `log` member.
  ~Chain() { set_algorithm_log(nullptr); }

  // Reads the nested settings into a copy, changes just the detection text and writes the map
  // back, so its other entries, such as colours and thickness, survive. Call it before Validate().
  void Detection(const std::string& text) {
    ci::ParameterMap& map = params->GetParameterMap();
    ci::ParameterMap cavity;
    ci::get_parameter("cavity_detection", map, cavity);
    cavity["__descriptor_name__"] = text;
    map["cavity_detection"] = cavity;
  }
  // Picks the cavities by material type. The pointers belong to the boundary graph and must be
  // fetched again after a run, which replaces that graph's content.
  std::vector<BCycle*> Cavities() const {
    std::vector<BCycle*> out;
    for (BCycle* c : boundary->cycles)
      if (c->type == kMaterialCavity) out.push_back(c);
    return out;
  }
  int Total() const {
    int s = 0;
    for (int n : steps) s += n;
    return s;
  }
};

// Counts the kinds of the top-level records, whatever their order. Child records are not visited,
// so a nested cut has to be checked through `closures`.
std::multiset<int> kinds_of(const std::list<PathClosureSimple>& records) {
  std::multiset<int> out;
  for (const auto& r : records) out.insert(r.type);
  return out;
}

TEST(BoundaryExtraction, CutsCavitiesRecordsLogAndProgress) {
  Chain chain;  // default settings: "uni_en_10077_2", mode 1
  add_section(*chain.areas);
  // Kept so that the checks after the run can tell a graph changed in place from a newly allocated
  // one.
  BGraph* const target = chain.boundary.get();
  ASSERT_TRUE(chain.extraction->Validate());
  EXPECT_TRUE(chain.extraction->IsValid());
  EXPECT_EQ(chain.extraction->GetOwnStepCount(), 0);
  EXPECT_EQ(boost::dynamic_pointer_cast<BGraph>(
                boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(chain.boundaryHolder)->GetGraph())
                .get(),
            target);
  EXPECT_FALSE(chain.boundaryHolder->IsValid()) << "the output is told that its graph changed";

  // Groove (slightly ventilated), its slit, the cavity's slit, the rest of
  // the cavity.
  const auto cavities = chain.Cavities();
  // Two cuts in the groove and one in the cavity give four pieces: the groove and its slit, the
  // cavity's slit and the cavity's remainder.
  ASSERT_EQ(cavities.size(), 4u);
  std::multiset<int> cavityKinds;
  double area = 0;
  for (BCycle* c : cavities) {
    cavityKinds.insert(c->cavity_type);
    area += cycle_net_area(*c);
    EXPECT_EQ(c->name, L"10077-2 Cavity");
    EXPECT_EQ(c->color, c->cavity_type == 4 ? ci::math::vec4<float>(0.0f, 0.9f, 0.0f, 1.0f)
                                            : ci::math::vec4<float>(0.0f, 0.4f, 0.0f, 1.0f));
  }
  // Only the groove, open to the outside through its 5 mm mouth, gets the slightly ventilated kind
  // 4; both slits and the closed cavity get 3.
  EXPECT_EQ(cavityKinds, (std::multiset<int>{3, 3, 3, 4}));
  // 1.5e-4 + 1.5e-5 + 2e-4 + 1.5e-5 = 3.8e-4 square metres. An equal sum means the cuts neither
  // lost air area nor counted a piece twice.
  const double expected = 0.005 * 0.03 + 0.0015 * 0.01 + 0.02 * 0.01 + 0.01 * 0.0015;
  EXPECT_NEAR(area, expected, 1e-12);

  const auto& records = chain.increased->GetClosures();
  // There are three cuts but two top-level records: the cut of the groove's slit lies behind the
  // mouth cut and is stored as its child.
  ASSERT_EQ(kinds_of(records), (std::multiset<int>{0, 4}));
  for (const auto& r : records) {
    // Guards the lookups below. A negative index becomes a huge value in the cast and fails here
    // too.
    ASSERT_LT(static_cast<std::size_t>(r.start_node), target->nodes.size());
    ASSERT_LT(static_cast<std::size_t>(r.end_node), target->nodes.size());
    const V2 s = target->nodes[r.start_node]->position, e = target->nodes[r.end_node]->position;
    if (r.type == 4) {
      // The mouth cut runs along the top face from x 0.045 to 0.05; its single child, of kind 0,
      // closes the slit at the groove's bottom.
      EXPECT_NEAR(std::abs(s.x - e.x), 0.005, 1e-12);
      EXPECT_NEAR(s.y, 0.06, 1e-12);
      ASSERT_EQ(r.closures.size(), 1u);
      EXPECT_EQ(r.closures.front().type, 0);
    } else {
      // The cavity's cut stands where the slit meets the right wall, from y 0.00925 to 0.01075,
      // and has nothing nested behind it.
      EXPECT_NEAR(std::abs(s.y - e.y), 0.0015, 1e-12);
      EXPECT_NEAR(s.x, 0.08, 1e-12);
      EXPECT_TRUE(r.closures.empty());
    }
  }

  // Durations vary from run to run, so only the fixed labels are looked for. The path count is
  // exact: the outer outline with its groove, and the cavity's outline.
  const std::string log = chain.log.str();
  for (const char* line : {"PSLG boundary algorithm started\n", "Boundary paths detection time: ",
                           "Number of boundary paths: 2\n", "generation time: ", "total time: ", "solve time: "})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // One step for each of the two paths, then the remainder in one report, so that the sum is the
  // announced 100.
  EXPECT_EQ(chain.steps, (std::vector<int>{1, 1, 98}));

  // Valid now: a second validation does nothing.
  chain.steps.clear();
  EXPECT_TRUE(chain.extraction->Validate());
  EXPECT_TRUE(chain.steps.empty());
}

TEST(BoundaryExtraction, NoneCarriesIdsOverAndKeepsTheOutputObject) {
  Chain chain;
  chain.Detection("none");
  add_section(*chain.areas);
  // The previous boundary graph: bottom edge id 3, top edge 0.05 mm higher
  // id 4 (within the 0.1 mm preservation threshold), left edge 0.2 mm off
  // id 9 (beyond it).
  BCycle* old = add_region(*chain.boundary, rect(-0.0002, 0, 0.1, 0.06005));
  // The region runs counter-clockwise, so the start corner identifies an edge: (0.1, 0) starts the
  // right edge, which coincides with the new one and carries id 7.
  for (BArch* a : old->path) {
    if (near(a->v1, V2(-0.0002, 0))) a->boundaryID = 3;
    if (near(a->v1, V2(0.1, 0.06005))) a->boundaryID = 4;
    if (near(a->v1, V2(-0.0002, 0.06005))) a->boundaryID = 9;
    if (near(a->v1, V2(0.1, 0))) a->boundaryID = 7;
  }
  // A leftover record whose node indices refer to the old graph; it must not survive the run even
  // though "none" produces no cuts.
  chain.increased->SetClosures({PathClosureSimple(1, 2, 7)});
  BGraph* const target = chain.boundary.get();
  ASSERT_TRUE(chain.extraction->Validate());

  EXPECT_EQ(chain.boundary.get(), target);
  EXPECT_TRUE(chain.Cavities().empty());
  // Without cuts the boundary graph has the same number of cycles and arches as the areas graph.
  EXPECT_EQ(target->cycles.size(), chain.areas->cycles.size());
  EXPECT_EQ(target->arches.size(), chain.areas->arches.size());
  for (const BArch* a : target->arches) {
    // No id is the rule for the left edge, 0.2 mm from the old one, and for the groove and cavity
    // walls. Both pieces of the top face, left and right of the groove, inherit 4 from the one old
    // edge.
    int expected = -1;
    if (a->v1.y == 0 && a->v2.y == 0) expected = 3;
    if (a->v1.y == 0.06 && a->v2.y == 0.06) expected = 4;
    if (a->v1.x == 0.1 && a->v2.x == 0.1) expected = 7;
    EXPECT_EQ(a->boundaryID, expected) << a->v1.x << "," << a->v1.y << " -> " << a->v2.x << "," << a->v2.y;
  }
  EXPECT_TRUE(chain.increased->GetClosures().empty()) << "records of the replaced graph are dropped";
  const std::string log = chain.log.str();
  EXPECT_NE(log.find("PSLG boundary algorithm started"), std::string::npos);
  EXPECT_EQ(log.find("Number of boundary paths"), std::string::npos);
  // The sum is checked rather than the list, so reports of zero steps are allowed.
  EXPECT_EQ(chain.Total(), 0);
}

// A section scaled down until its layers are thinner than the preservation
// threshold keeps each condition on its own edge: the exterior condition of
// a face passed to the joint between the layers (an edge of the previous
// graph without one, nearer), and the cut ends, shorter than the threshold,
// lost theirs. Two layers of a wall, as thick as scaled by 1, 4e-3 and 4e-4.
TEST(BoundaryExtraction, LayersThinnerThanTheThresholdKeepTheirOwnConditions) {
  // In metres, the lower layer is 0.225, 0.0009 and 0.00009 thick. Only at the last scale is it
  // thinner than the 0.1 mm threshold, so that old edges of both its faces come within reach of
  // one new arch.
  for (const double scale : {1.0, 4e-3, 4e-4}) {
    SCOPED_TRACE(scale);
    // `y1` and `y2` are computed once and used for both areas and for the checks, which lets the
    // code below compare coordinates with ==.
    const double w = 2.0 * scale, t = 0.225 * scale, y1 = t, y2 = t + 0.289 * scale;
    Chain chain;
    chain.Detection("none");
    add_area(*chain.areas, rect(0, 0, w, y1));
    add_area(*chain.areas, {V2(0, y1), V2(w, y1), V2(w, y2), V2(0, y2)});
    // The previous run's graph: the same areas, exterior (2) below,
    // interior (0) on top, the cut ends adiabatic (5), the joint bare.
    *chain.boundary = *chain.areas;
    // Serves both to set up the old graph and to check the new one. The horizontal joint matches
    // none of the cases and falls through to -1; 0 is a real id, not "unassigned".
    auto expected = [&](const BArch& a) {
      if (a.v1.y == 0 && a.v2.y == 0) return 2;
      if (a.v1.y == y2 && a.v2.y == y2) return 0;
      if (a.v1.x == a.v2.x) return 5;
      return -1;
    };
    for (BArch* a : chain.boundary->arches) a->boundaryID = expected(*a);
    // At the smallest scale a lower cut end is 0.09 mm long, so an overlap above the full 0.1 mm
    // is impossible; more than half its length, 0.045 mm, has to suffice for it to keep id 5.
    ASSERT_TRUE(chain.extraction->Validate());
    int joint = 0;
    for (const BArch* a : chain.boundary->arches) {
      EXPECT_EQ(a->boundaryID, expected(*a)) << a->v1.x << "," << a->v1.y << " -> " << a->v2.x << "," << a->v2.y;
      joint += a->v1.y == y1 && a->v2.y == y1;
    }
    // Each layer's outline has its own arch along the joint. The count also proves that the loop
    // met the joint at all.
    EXPECT_EQ(joint, 2) << "the joint between the layers, once from each side";
  }
}

// A face that another area has come to cover is a joint between two
// materials: it carries no condition, whatever the previous graph carried
// there (a merge, or a run before it, left the outdoor condition on such a
// joint in one order and not in the other). A face beside a cavity or an
// adiabatic area keeps its own, as before. Areas side by side along x:
// a cavity, A, B and an adiabatic area; the previous graph has an id on
// every face between them, as if each had been a surface.
TEST(BoundaryExtraction, AJointBetweenTwoMaterialsTakesNoCondition) {
  Chain chain;
  chain.Detection("none");
  // Copies the material part of the new cycle and changes its type alone, so that the areas differ
  // in nothing else.
  auto typed = [&](const std::vector<V2>& pts, int type) {
    ACycle* c = add_area(*chain.areas, pts);
    Material m = static_cast<const Material&>(*c);
    m.type = type;
    chain.areas->SetCycleData(c, m);
  };
  typed(rect(-0.1, 0, 0, 1), kMaterialCavity);
  add_area(*chain.areas, rect(0, 0, 1, 1));
  add_area(*chain.areas, rect(1, 0, 2, 1));
  typed(rect(2, 0, 2.1, 1), ci::heat_conduction_2d::kMaterialAdiabatic);
  *chain.boundary = *chain.areas;
  // Looking up by a double works here because 0, 1 and 2 are exact in binary. The outermost faces
  // at x -0.1 and 2.1 have no entry and are skipped.
  const std::map<double, int> previous = {{0.0, 0}, {1.0, 2}, {2.0, 7}};  // x of the face: its id
  for (BArch* a : chain.boundary->arches)
    if (a->v1.x == a->v2.x && previous.count(a->v1.x)) a->boundaryID = previous.at(a->v1.x);
  ASSERT_TRUE(chain.extraction->Validate());
  // Only the face at x = 1 has a solid on both sides and loses its id 2. The cavity at x = 0 and
  // the adiabatic area at x = 2 do not make their faces joints of that sort.
  const std::map<double, int> expected = {{0.0, 0}, {1.0, -1}, {2.0, 7}};
  for (const BArch* a : chain.boundary->arches)
    if (a->v1.x == a->v2.x && expected.count(a->v1.x))
      EXPECT_EQ(a->boundaryID, expected.at(a->v1.x)) << "the face at x = " << a->v1.x;
}

TEST(BoundaryExtraction, CancelLeavesOutputAndRecordsUntouched) {
  Chain chain;
  add_section(*chain.areas);
  add_region(*chain.boundary, rect(0, 0, 1, 1));
  // A recognisable record that this section's cuts would not produce, so any write to the closures
  // shows.
  const std::list<PathClosureSimple> sentinel{PathClosureSimple(0, 1, 7)};
  chain.increased->SetClosures(sentinel);
  // Cancelling from the progress callback stops the run at a fixed point, after work has begun,
  // without a second thread. It replaces the recording callback, so `steps` stays empty.
  chain.extraction->SetFunctionRecursive([&](int, const std::wstring&) { chain.extraction->Cancel(); });
  EXPECT_TRUE(chain.extraction->IsCancellable());

  EXPECT_FALSE(chain.extraction->Validate());
  EXPECT_FALSE(chain.extraction->IsValid());
  // The stage is still invalid, so it announces its full step count again.
  EXPECT_EQ(chain.extraction->GetOwnStepCount(), 100);
  ASSERT_EQ(chain.boundary->cycles.size(), 1u);
  EXPECT_EQ(chain.boundary->arches.size(), 4u);
  EXPECT_EQ(chain.increased->GetClosures(), sentinel);

  // Must come before the second run, which the old callback would cancel again.
  chain.extraction->SetFunctionRecursive({});
  EXPECT_TRUE(chain.extraction->Validate()) << "the next run starts with the flag clear";
  EXPECT_EQ(chain.Cavities().size(), 4u);
}

TEST(BoundaryExtraction, ManyPathsReportAllStepsAtTheEndAndOldTextsRunInMode4) {
  Chain chain(false);
  // The settings hold nothing but the detection text, as an incomplete map might; colours and
  // thickness then come from the defaults.
  ci::ParameterMap settings;
  ci::ParameterMap cavity;
  cavity["__descriptor_name__"] = std::string("en_iso_6946");
  settings["cavity_detection"] = cavity;
  chain.params = boost::make_shared<ci::ParameterMapAlgorithmValidator>();
  chain.params->GetParameterMap() = settings;
  ci::connect_validators(chain.params, chain.extraction, "parameters", "pslg_boundary");

  ACycle* block = add_area(*chain.areas, rect(0, 0, 0.11, 0.11));
  // Holes of 5 mm at a 10 mm pitch: ten rows of ten, and the 101st alone at (0.002, 0.102), whose
  // top at 0.107 still lies inside the 0.11 block.
  for (int i = 0; i < 101; ++i) {
    const double x = 0.002 + 0.01 * (i % 10), y = 0.002 + 0.01 * (i / 10);
    add_area_hole(*chain.areas, block, rect(x, y, x + 0.005, y + 0.005));
  }
  ASSERT_TRUE(chain.extraction->Validate());
  // With 102 paths there are more paths than steps, so one report of 100 replaces the step for
  // each path.
  EXPECT_EQ(chain.steps, (std::vector<int>{100}));
  // The 101 holes plus the outline of the block.
  EXPECT_NE(chain.log.str().find("Number of boundary paths: 102\n"), std::string::npos);
  const auto cavities = chain.Cavities();
  // The square holes have no narrow part, so each stays one cavity of its full area, with the
  // single material of mode 4.
  ASSERT_EQ(cavities.size(), 101u);
  for (BCycle* c : cavities) {
    EXPECT_EQ(c->cavity_type, 3);
    EXPECT_NEAR(cycle_net_area(*c), 0.005 * 0.005, 1e-12);
  }
}

// Expects the same four cavities as the chain with default settings, so a missing "parameters"
// link counts as default settings and not as a wiring error.
TEST(BoundaryExtraction, WithoutParametersTheDefaultsApply) {
  Chain chain(false);
  add_section(*chain.areas);
  ASSERT_TRUE(chain.extraction->Validate());
  EXPECT_EQ(chain.Cavities().size(), 4u);
}

// An input whose validation fails at once and which adds nothing to the step count.
struct Failing : ci::AlgorithmValidator {
  bool Validate() override { return false; }
  int GetOwnStepCount() override { return 0; }
};

TEST(BoundaryExtraction, FailingInputsAndWiring) {
  Chain chain;
  add_section(*chain.areas);
  add_region(*chain.boundary, rect(0, 0, 1, 1));
  auto failing = boost::make_shared<Failing>();
  // Added as a further input beside the proper ones: the failure of any input has to stop the run,
  // not just that of "areas".
  ci::connect_validators(failing, chain.extraction);
  EXPECT_FALSE(chain.extraction->Validate());
  EXPECT_EQ(chain.boundary->cycles.size(), 1u);
  // Nothing logged shows that inputs are validated before the stage starts its own work. This
  // check has to precede the second chain, which takes over the global log.
  EXPECT_TRUE(chain.log.str().empty());

  auto lone = boost::make_shared<pslg_boundary_validator_t>("pslg_boundary");
  // A stage already valid returns early, so it is marked invalid to make sure that the missing
  // links are looked at.
  lone->Invalidate();
  EXPECT_THROW(lone->Validate(), ci::AlgorithmValidator::Error);
  Chain noIncreased;
  // Everything else stays connected, so the exception can come only from the missing
  // "increased_resistance" link.
  ci::disconnect_validators(noIncreased.extraction, noIncreased.increased);
  EXPECT_THROW(noIncreased.extraction->Validate(), ci::AlgorithmValidator::Error);
}

template <class O, class I>
void round_trip() {
  boost::shared_ptr<ci::AlgorithmValidator> saved = boost::make_shared<pslg_boundary_validator_t>("pslg_boundary");
  const std::string data = ci::archive::save_to_string<O>(saved);
  // The key is looked for as readable text, which is asked of the text archive alone.
  if constexpr (std::is_same_v<O, ci::archive::text_oarchive>) {
    EXPECT_NE(data.find("pslg_boundary_validator_t"), std::string::npos);
  }
  boost::shared_ptr<ci::AlgorithmValidator> loaded;
  ci::archive::load_from_string<I>(data, loaded);
  auto typed = boost::dynamic_pointer_cast<pslg_boundary_validator_t>(loaded);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->GetName(), "pslg_boundary");
  // The flag is not archived, so a loaded stage starts with it clear.
  EXPECT_FALSE(typed->cancelFlag.load());
}

TEST(BoundaryExtractionArchive, RoundTripAndNewerVersionsRefused) {
  round_trip<ci::archive::text_oarchive, ci::archive::text_iarchive>();
  round_trip<ci::archive::binary_oarchive, ci::archive::binary_iarchive>();
  // The archived 0 serves only to obtain an input archive that opens; the version check throws
  // before anything is read from it.
  const std::string data = ci::archive::save_to_string<ci::archive::text_oarchive>(0);
  std::istringstream is(data);
  ci::archive::text_iarchive ar(is);
  pslg_boundary_validator_t v;
  try {
    // Calls serialize directly with a version one above the supported 1, which saving with the
    // current class could not produce.
    v.serialize(ar, 2);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
}

}  // namespace boundary_extraction_test
}  // namespace ci::geometry
