// Guards the frame procedure: through the project's simulation stage on a
// frame beside an insulation panel of the same conductivity, Uf must be the
// panel's one-dimensional U (boxes drawn by hand or generated) and psi
// vanish; the Uf, L2D and descriptor formulas on their own; the
// preconditions of EN ISO 10077-2 said beside the figures; no frame figures
// where the conditions' faces give no heat-flow direction; and the
// failures: no panel element (simulation 1 alone), simulation 1 failing
// after simulation 2, a stop, too few boundary conditions.
#include "app/project/frame_simulation_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

#include "app/project/testing/frame_project.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_sides.h"
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
using ci::ParameterMap;
using List = std::vector<ParameterMap>;

double number(const ParameterMap& m, const std::string& key) { return ci::parameter_value<double>(key, m); }

std::vector<std::string> binds(const List& list) {
  std::vector<std::string> b;
  for (const ParameterMap& d : list) b.push_back(ci::parameter_value<std::string>("bind", d));
  return b;
}

// Frame and panel both of conductivity 0.035: the field is one-dimensional,
// so Lf2D of simulation 2 is (bf + bp) U and Uf = U = 1 / (d / 0.035 +
// 0.17); the glazing box measures the same resistance, so psi = L1 - bf Uf
// - bp Ug = 0. Without boxes there is no frame width: no Uf, no psi.
TEST(FrameSimulationTask, UfOfAUniformSectionIsItsOneDimensionalU) {
  enum Boxes { kByHand, kGenerated, kNone };
  for (Boxes boxes : {kByHand, kGenerated, kNone}) {
    SCOPED_TRACE(boxes);
    FrameProject f;
    const FrameAndPanel s;
    s.Draw(f.drawing);
    f.drawing.Advanced("linear", 2);
    if (boxes == kByHand) {
      f.project->AddBoxDimension(s.FrameBox());
      f.project->AddBoxDimension(s.PanelBox());
    }
    f.project->SetLockFlag(boxes == kGenerated);
    ASSERT_TRUE(f.Simulate()) << f.drawing.Simulator().GetMessage();
    const ParameterMap& r = f.Results();
    const double u = s.U(0.035);
    const double l1 = number(boost::any_cast<const ParameterMap&>(r.at("simulation_1")), "lf2d");
    EXPECT_NEAR(l1, (s.bf + s.bp) * u, 1e-4 * u);
    EXPECT_NEAR(number(r, "lf2d"), l1, 1e-4 * u) << "simulation 2 sees the same section";
    EXPECT_EQ(number(r, "in_ex_dt"), 20.0);
    EXPECT_TRUE(r.at("internal_inc_r").empty()) << "no edge carries the increased interior condition";
    if (boxes == kNone) {
      // No frame width: no Uf (None in scripts), no psi, and the reason.
      for (const char* key : {"bf", "uf", "psi"}) EXPECT_TRUE(r.at(key).empty()) << key;
      EXPECT_EQ(ci::parameter_value<std::wstring>("frame_check", r),
                L"The frame boxes give no frame width bf: no Uf.");
      EXPECT_EQ(binds(f.drawing.graph->GetSimulatorValidator()->GetDescriptors()),
                (std::vector<std::string>{"frame_check", "lf2d", "flow_direction", "internal_t", "internal_r",
                                          "internal_hum", "external_t", "external_r", "in_ex_dt",
                                          "sides_note", "simulation_1", "simulation_2"}));
      continue;
    }
    ASSERT_EQ(f.project->GetBoxDimensions().size(), 2u);
    EXPECT_NEAR(number(r, "bf"), s.bf, 1e-12);
    EXPECT_NEAR(number(r, "bp"), s.bp, 1e-12);
    EXPECT_NEAR(number(r, "dp"), s.d, 1e-12);
    EXPECT_NEAR(number(r, "uf"), u, 1e-4 * u);
    EXPECT_NEAR(number(r, "ug"), u, 1e-9) << "d / 0.035 across the panel's box";
    EXPECT_NEAR(number(r, "up"), u, 1e-9) << "the panel's U between the air temperatures is Ug here";
    EXPECT_NEAR(number(r, "psi"), 0.0, 1e-4 * u * s.bf);
    EXPECT_EQ(binds(f.drawing.graph->GetSimulatorValidator()->GetDescriptors()),
              (std::vector<std::string>{"psi", "lf2d", "uf", "ug", "bf", "bp", "dp", "up", "flow_direction", "internal_t",
                                        "internal_r", "internal_hum", "external_t", "external_r",
                                        "in_ex_dt", "sides_note", "simulation_1", "simulation_2"}));
    EXPECT_EQ(ci::parameter_value<std::wstring>("flow_direction", r), L"top to bottom");
    // Which rule named the interior, under the sides' figures.
    EXPECT_EQ(ci::parameter_value<std::wstring>("sides_note", r),
              L"interior: the side of the interior surface resistance, the other at an exterior one");
  }
}

// Lf2D of simulation 2 solved independently: its boundary graph meshed
// uniformly and much finer, solved once, the flows integrated from the
// nodal temperatures along the air boundaries.
double independent_lf2d(const FrameProject& f, const ParameterMap& simulation2) {
  using namespace ci::heat_conduction_2d;
  boost::shared_ptr<boundary_graph_t> graph;
  ci::get_parameter("boundary_graph", simulation2, graph);
  auto data = boost::make_shared<SimulationData<boundary_graph_t>>(*graph, f.drawing.Simulator().GetLastBoundarySolver(),
                                                                   1, 2, false);
  SimulationAnalysis<boundary_graph_t> splits;
  if (!build_simulation_mesh(*data, std::vector<double>(data->triangles.size(), 2e-6), splits)) return NAN;
  QuadraticStepSimulator<boundary_graph_t> solver;
  simulation_result_ptr_t result;
  simulation_analysis_ptr_t analysis;
  std::vector<double> areas;
  double duration = 0.0;
  if (!solver.Run(data, &result, {}, &analysis, &areas, 0, 0.0, &duration, 1, 100000, 1e-12, 0.0, 0.0, 0, {}, false))
    return NAN;
  const double in = ci::heat_conduction_2d::testing::AirHeatFlow(*data, *result, 0, 20.0, 0.13) + ci::heat_conduction_2d::testing::AirHeatFlow(*data, *result, 1, 20.0, 0.20);
  const double out = ci::heat_conduction_2d::testing::AirHeatFlow(*data, *result, 2, 0.0, 0.04);
  return (in - out) * 0.5 / 20.0;
}

// A frame of other conductivity beside a thinner panel region with its
// step face on the increased interior condition: Uf is (Lf2D - Up bp) / bf
// with Up of the standard panel, and agrees within 1 % with Lf2D solved
// independently on a fine uniform mesh. Ug uses the panel region as drawn.
TEST(FrameSimulationTask, UfSubtractsThePanelFromLf2D) {
  FrameProject f;
  FrameAndPanel s;
  s.frameConductivity = 0.2;
  s.dp = 0.024;
  s.panelConductivity = 1.0;  // replaced by the standard panel in simulation 2
  s.Draw(f.drawing);
  f.project->AddBoxDimension(s.FrameBox());
  f.project->AddBoxDimension(s.PanelBox());
  ASSERT_TRUE(f.Simulate()) << f.drawing.Simulator().GetMessage();
  const ParameterMap& r = f.Results();
  const double up = FrameAndPanel::U(s.dp, 0.035);
  const double lf2d = number(r, "lf2d");
  const double uf = number(r, "uf");
  EXPECT_NEAR(uf, (lf2d - s.bp * up) / s.bf, 1e-12);
  const double reference = independent_lf2d(f, boost::any_cast<const ParameterMap&>(r.at("simulation_2")));
  const double ufReference = (reference - s.bp * up) / s.bf;
  EXPECT_NEAR(uf, ufReference, 0.01 * ufReference);
  std::printf("frame 0.2 W/mK beside a 24 mm panel: Lf2D %.5f W/mK (fine uniform mesh %.5f), Uf %.4f W/m2K (%.4f)\n",
              lf2d, reference, uf, ufReference);
  EXPECT_NEAR(number(r, "ug"), FrameAndPanel::U(s.dp, 1.0), 1e-9) << "simulation 1's graph: the panel as drawn";
}

// The formulas on their own: Uf from bf and Lf2D, the panel term, a panel
// without conductivity, suffixes and the descriptor order of two panels.
TEST(FrameSimulationTask, UfFormulaAndPanelDescriptors) {
  struct Case {
    const char* what;
    std::vector<BoxDimension> boxes;
    double lf2d;
    double uf;  // NAN: none
  };
  const double panel = 0.19 / (0.024 / 0.035 + 0.17);
  const BoxDimension frame(BoxDimension::kFrame, 0.05, P(0, 0), P(0.1, 0), 0.0);
  const BoxDimension frame2(BoxDimension::kFrame, 0.05, P(0, 0), P(0.3, 0), 0.0);
  const BoxDimension glazing(BoxDimension::kInsulationPanel, 0.024, P(0, 0), P(0.19, 0), 0.035);
  const BoxDimension unknown(BoxDimension::kInsulationPanel, 0.0, P(0, 0), P(0.19, 0), 0.0);
  const Case cases[] = {
      {"frame only", {frame}, 0.25, 2.5},
      {"frame and panel", {frame, glazing}, 0.25 + panel, 2.5},
      {"panel without conductivity adds no term", {frame, unknown}, 0.25, 2.5},
      {"two frame boxes", {frame, frame2}, 1.0, 2.5},
      {"no frame box", {glazing}, 0.25, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameProject f;
    for (const BoxDimension& b : c.boxes) f.project->AddBoxDimension(b);
    ParameterMap r{{"lf2d_for_uf", c.lf2d}, {"internal_r", 0.13}, {"external_r", 0.04}};
    List list;
    f.Task().ComputeUf(r, list);
    if (std::isnan(c.uf)) {
      EXPECT_TRUE(r.at("uf").empty());
      EXPECT_TRUE(r.at("bf").empty());
    } else {
      EXPECT_NEAR(number(r, "uf"), c.uf, 1e-12);
    }
  }

  FrameProject f;
  f.project->AddBoxDimension(frame);
  f.project->AddBoxDimension(glazing);
  f.project->AddBoxDimension(unknown);
  ParameterMap r{{"lf2d_for_uf", 0.25}};
  List list{ParameterMap{{"bind", std::string("lf2d")}}};
  f.Task().ComputeUf(r, list);
  // Up only for the panel with a conductivity: 1 / (dp / lambda + Rsi + Rse).
  EXPECT_EQ(binds(list),
            (std::vector<std::string>{"frame_check", "lf2d", "uf", "bf", "bp", "dp", "up", "bp 1", "dp 1"}));
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", list[7]), L"Bp 1");
  EXPECT_NEAR(number(r, "up"), 1.0 / (0.024 / 0.035 + 0.13 + 0.04), 1e-12);
  EXPECT_EQ(number(r, "bp"), 0.19);
  EXPECT_EQ(number(r, "dp 1"), 0.0);
  EXPECT_EQ(ci::parameter_value<std::wstring>("frame_check", r), L"Panel box without thickness: Bp 1.");
  EXPECT_NEAR(number(r, "uf"), (0.25 - panel) / 0.1, 1e-12) << "the task's own resistances 0.13 and 0.04";

  // Computed again on the same list (the window does so after every box
  // edit): the panel rows are replaced, never added to; a removed panel box
  // takes its rows, values and note with it.
  f.Task().ComputeUf(r, list);
  EXPECT_EQ(binds(list),
            (std::vector<std::string>{"frame_check", "lf2d", "uf", "bf", "bp", "dp", "up", "bp 1", "dp 1"}));
  f.project->GetBoxDimensions().pop_back();
  f.Task().ComputeUf(r, list);
  EXPECT_EQ(binds(list), (std::vector<std::string>{"lf2d", "uf", "bf", "bp", "dp", "up"}));
  EXPECT_EQ(r.count("bp 1"), 0u);
  EXPECT_EQ(r.count("dp 1"), 0u);
  EXPECT_EQ(r.count("frame_check"), 0u);

  // A map without the L2D of the frame procedure (a wall) has no frame
  // figures to compute again.
  ParameterMap wall{{"lf2d", 0.3}};
  List wallRows{ParameterMap{{"bind", std::string("lf2d")}}};
  f.Task().ComputeUf(wall, wallRows);
  EXPECT_EQ(wall.size(), 1u);
  EXPECT_EQ(binds(wallRows), (std::vector<std::string>{"lf2d"}));
}

// The preconditions of EN ISO 10077-2 that the boxes fail are said beside
// the figures: panel boxes of no visible width (a drawing whose panel areas
// the frame cut away gave 150 rows of "Bp 0.00 mm" and Uf 551.9) are left
// out with one sentence, a visible panel narrower than the standard's
// 190 mm is named with its width (the note ended "...: Bp." instead), a
// panel without thickness is named, and there is no Uf
// without a frame box or where the panel boxes take more than Lf2D (its
// magnitude was shown as Uf).
TEST(FrameSimulationTask, FrameProcedurePreconditions) {
  const BoxDimension frame(BoxDimension::kFrame, 0.05, P(0, 0), P(0.1, 0), 0.0);
  auto panel = [](double bp, double dp) {
    return BoxDimension(BoxDimension::kInsulationPanel, dp, P(0, 0), P(bp, 0), 0.035);
  };
  const BoxDimension empty = panel(0.0, 0.024);
  const double up = 1.0 / (0.024 / 0.035 + 0.17);
  const struct {
    const char* what;
    std::vector<BoxDimension> boxes;
    std::vector<std::string> rows;
    const wchar_t* note;  // empty: none
    double uf;            // NAN: none
  } cases[] = {
      {"the standard's panel",
       {frame, panel(0.19, 0.024)},
       {"lf2d", "uf", "bf", "bp", "dp", "up"},
       L"",
       (0.6 - 0.19 * up) / 0.1},
      {"a wider panel", {frame, panel(0.25, 0.024)}, {"lf2d", "uf", "bf", "bp", "dp", "up"}, L"", (0.6 - 0.25 * up) / 0.1},
      {"a narrower panel",
       {frame, panel(0.15, 0.024)},
       {"frame_check", "lf2d", "uf", "bf", "bp", "dp", "up"},
       L"Visible panel width shorter than the 190 mm of EN ISO 10077-2: Bp 150.00 mm.",
       (0.6 - 0.15 * up) / 0.1},
      {"one panel box of no width",
       {frame, panel(0.19, 0.024), empty},
       {"frame_check", "lf2d", "uf", "bf", "bp", "dp", "up"},
       L"A panel box has no visible width: it is left out.",
       (0.6 - 0.19 * up) / 0.1},
      {"three panel boxes of no width",
       {empty, frame, empty, panel(0.19, 0.024), empty},
       {"frame_check", "lf2d", "uf", "bf", "bp", "dp", "up"},
       L"3 panel boxes have no visible width: they are left out.",
       (0.6 - 0.19 * up) / 0.1},
      {"a panel without thickness",
       {frame, panel(0.19, 0.0)},
       {"frame_check", "lf2d", "bf", "bp", "dp", "up"},
       L"The panel boxes take more heat than the whole section (Lf2D less Up bp is negative): no Uf. Panel box "
       L"without thickness: Bp.",
       NAN},
      {"a panel box longer than the panel",
       {frame, panel(0.6, 0.024)},
       {"frame_check", "lf2d", "bf", "bp", "dp", "up"},
       L"The panel boxes take more heat than the whole section (Lf2D less Up bp is negative): no Uf.",
       NAN},
      {"no frame box, two narrow panels",
       {panel(0.1, 0.024), panel(0.12, 0.024)},
       {"frame_check", "lf2d", "bp", "dp", "up", "bp 1", "dp 1", "up 1"},
       L"The frame boxes give no frame width bf: no Uf. Visible panel width shorter than the 190 mm of EN ISO "
       L"10077-2: Bp 100.00 mm, Bp 1 120.00 mm.",
       NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrameProject f;
    for (const BoxDimension& b : c.boxes) f.project->AddBoxDimension(b);
    ParameterMap r{{"lf2d_for_uf", 0.6}, {"internal_r", 0.13}, {"external_r", 0.04}};
    List list{ParameterMap{{"bind", std::string("lf2d")}}};
    f.Task().ComputeUf(r, list);
    EXPECT_EQ(binds(list), c.rows);
    EXPECT_EQ(ci::parameter_value<std::wstring>("frame_check", r), c.note);
    if (std::isnan(c.uf)) {
      EXPECT_TRUE(r.at("uf").empty());
    } else {
      EXPECT_NEAR(number(r, "uf"), c.uf, 1e-12);
    }
  }
}

// The sides record a run writes, for conditions given as (id,
// temperature, resistance); 0 and 1 named for the interior, 2 and 3 for
// the exterior, as a new project's settings name them.
ParameterMap sides_record(std::initializer_list<std::tuple<int, double, double>> conditions) {
  using namespace ci::heat_conduction_2d;
  std::vector<SideCondition> list;
  for (const auto& [id, t, r] : conditions) {
    SideCondition c;
    c.id = id;
    c.name = L"Condition " + std::to_wstring(id);
    c.setsTemperature = true;
    c.temperature = t;
    c.resistance = r;
    list.push_back(c);
  }
  return sides_parameter_map(find_section_sides(list, SideRoles{{}, {0, 1}, {2, 3}}));
}

ParameterMap simulation_map(std::vector<double> q, ParameterMap sides) {
  List flows;
  for (double v : q) flows.push_back(ParameterMap{{"Q", v}});
  return ParameterMap{{"advanced_results", ParameterMap{{"boundary", ParameterMap{{"tf_analysis", flows}}}}},
                      {"sides", std::move(sides)}};
}

// L2D is the half difference of the flows into the interior side and out
// of the exterior one over their temperatures' difference, whatever the
// conditions' numbers (it read conditions 0, 1 and 2 by position, and the
// exterior's flow as 0 where the cold face carried condition 3); none
// where the edges give no two sides or the flows lack a side's row.
TEST(FrameSimulationTask, L2DOfASimulation) {
  const struct {
    const char* what;
    std::vector<double> q;
    ParameterMap sides;
    double l2d;  // NaN: none
  } cases[] = {
      {"interior, increased, exterior", {4.0, 1.0, -5.0}, sides_record({{0, 20, 0.13}, {1, 20, 0.2}, {2, 0, 0.04}}),
       0.25},
      {"the cold face on condition 3 at 5 degrees", {5.0, 0.0, 0.0, -5.0},
       sides_record({{0, 20, 0.13}, {3, 5, 0.13}}), 5.0 / 15.0},
      {"warmer outside", {-3.0, 0.0, 3.0}, sides_record({{0, 20, 0.13}, {2, 26, 0.04}}), 0.5},
      {"one temperature", {0.0, 0.0, 0.0}, sides_record({{0, 20, 0.13}, {2, 20, 0.04}}), NAN},
      {"the exterior's row missing", {4.0, 1.0}, sides_record({{0, 20, 0.13}, {2, 0, 0.04}}), NAN},
      {"no sides record", {4.0, 1.0, -5.0}, ParameterMap(), NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double l2d = ComputeL2D(simulation_map(c.q, c.sides));
    if (std::isnan(c.l2d))
      EXPECT_TRUE(std::isnan(l2d)) << l2d;
    else
      EXPECT_NEAR(l2d, c.l2d, 1e-12);
  }
  EXPECT_TRUE(std::isnan(ComputeL2D(ParameterMap())));
  EXPECT_EQ(panel_suffix(0), "");
  EXPECT_EQ(panel_suffix(12), " 12");
}

// What a run refuses or falls back from, each on the uniform section.
TEST(FrameSimulationTask, FailuresAndFallback) {
  struct Case {
    const char* what;
    bool outline;
    double panelConductivity;  // 0: simulation 1 cannot run
    bool stop;
    bool ok;
    bool simulation2;          // "simulation_2" and "psi" written
  };
  const Case cases[] = {
      {"no panel element: simulation 1 alone", false, 0.035, false, true, false},
      {"simulation 1 refused after simulation 2", true, 0.0, false, false, false},
      {"stop during simulation 2", true, 0.035, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameProject f;
    FrameAndPanel s;
    s.outline = c.outline;
    s.panelConductivity = c.panelConductivity;
    s.Draw(f.drawing);
    f.drawing.Advanced("linear", 1);
    auto validator = f.project->GetValidatorGraph()->GetSimulatorValidator();
    if (c.stop) validator->SetFunctionRecursive([&](int, const std::wstring&) { validator->Cancel(); });
    EXPECT_EQ(f.Simulate(), c.ok) << f.drawing.Simulator().GetMessage();
    const ParameterMap& r = f.Results();
    EXPECT_EQ(r.count("psi") > 0, c.simulation2);
    EXPECT_EQ(r.count("ug") > 0, c.simulation2);
    EXPECT_EQ(r.count("uf") > 0, c.ok) << "a failed run writes no Uf";
    if (c.ok) {
      EXPECT_FALSE(r.count("simulation_2"));
      EXPECT_NEAR(number(r, "lf2d"), (s.bf + s.bp) * s.U(0.035), 1e-3);
    }
    if (c.stop) EXPECT_EQ(f.drawing.Simulator().GetStatus(), ci::heat_conduction_2d::kSimulationStopped);
    if (!c.ok) {
      EXPECT_TRUE(r.empty()) << "nothing of a failed or stopped run is left to show";
      EXPECT_TRUE(f.project->GetValidatorGraph()->GetSimulatorValidator()->GetDescriptors().empty());
    }
  }
}

// A frame whose conditions' faces give no heat-flow direction (an insulated
// square with the interior on top and the exterior on the right: a
// diagonal) gets no frame figures and no boxes, and the results say why
// beside its L2D.
TEST(FrameSimulationTask, NoDirectionNoFrameFigures) {
  using ci::heat_conduction_2d::testing::drawn_material;
  FrameProject f;
  const DrawnProject& p = f.drawing;
  p.Rectangle(P(0, 0), P(0.1, 0.1));
  p.Fill(P(0.05, 0.05), drawn_material(0.035, L"Panel", ci::heat_conduction_2d::kMaterialInsulationPanel));
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(0, 0.1), P(0.1, 0.1), 0);
  p.Boundary(P(0.1, 0), P(0.1, 0.1), 2);
  p.Quality("low");
  p.Validate();
  record_contained_points(p);
  ASSERT_TRUE(f.Simulate()) << f.drawing.Simulator().GetMessage();
  const ParameterMap& r = f.Results();
  EXPECT_GT(number(r, "lf2d"), 0.0);
  for (const char* key : {"uf", "bf", "lf2d_for_uf"}) EXPECT_TRUE(r.at(key).empty()) << key;
  EXPECT_EQ(ci::parameter_value<std::wstring>("frame_check", r),
            L"No frame figures: the faces of the interior and exterior conditions give no heat-flow direction.");
  const std::vector<std::string> rows =
      binds(f.project->GetValidatorGraph()->GetSimulatorValidator()->GetDescriptors());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "frame_check");
  for (const char* bind : {"uf", "bf", "bp", "flow_direction"})
    EXPECT_EQ(std::count(rows.begin(), rows.end(), bind), 0) << bind;
  EXPECT_TRUE(f.project->GetBoxDimensions().empty());
}

// Guards the "Frame procedure" row against what the run makes of a
// drawing: a ring of masonry whose middle is left undrawn (as the space
// between two copies of a sill merged touching at the board's nose) is
// meshed with a cavity there, and showed "No frame figures: the section
// has no insulation panel ..." though nothing of a frame was drawn. The
// same ring with a cavity drawn in its middle (a frame without its panel)
// keeps the row.
TEST(FrameSimulationTask, FrameRowFollowsTheAreasDrawn) {
  namespace hc = ci::heat_conduction_2d;
  using hc::testing::drawn_material;
  for (const bool drawnCavity : {false, true}) {
    SCOPED_TRACE(drawnCavity ? "a cavity drawn in the middle" : "the middle left undrawn");
    FrameProject f;
    const DrawnProject& p = f.drawing;
    for (const double y : {0.0, 0.15}) p.Rectangle(P(0, y), P(0.2, y + 0.05));
    for (const double x : {0.0, 0.15}) p.Rectangle(P(x, 0.05), P(x + 0.05, 0.15));
    for (const P& at : {P(0.1, 0.025), P(0.1, 0.175), P(0.025, 0.1), P(0.175, 0.1)})
      p.Fill(at, drawn_material(0.8, L"Masonry"));
    if (drawnCavity) {
      hc::Material air = drawn_material(0.025, L"Air cavity", hc::kMaterialCavity);
      air.cavity_type = hc::kCavity10077Unventilated;
      p.Fill(P(0.1, 0.1), air);
    }
    p.Air(L"Interior", 20.0, 0.13);
    p.Air(L"Interior, increased", 20.0, 0.20);
    p.Air(L"Exterior", 0.0, 0.04);
    p.Adiabatic(L"Cut");
    p.Boundary(P(0, 0), P(0, 0.2), 0);
    p.Boundary(P(0.2, 0), P(0.2, 0.2), 2);
    p.Boundary(P(0, 0), P(0.2, 0), 3);
    p.Boundary(P(0, 0.2), P(0.2, 0.2), 3);
    p.Quality("low");
    p.Validate();
    record_contained_points(p);
    ASSERT_TRUE(f.Simulate()) << f.drawing.Simulator().GetMessage();
    const ParameterMap& r = f.Results();
    EXPECT_GT(number(r, "lf2d"), 0.0);
    EXPECT_EQ(ci::parameter_value<std::wstring>("frame_check", r),
              drawnCavity ? L"No frame figures: the section has no insulation panel (an area of the EN ISO 10077-2 "
                            L"insulation panel material, or an outline in the EN ISO 10077-2 insulation panel "
                            L"elements group) and no frame box of your own."
                          : L"");
    EXPECT_TRUE(r.at("uf").empty());
  }
}

// A project without a closed area (a new one, or lines that close none) is
// not a section whose frame procedure failed: its run stops before the
// frame procedure with a status of its own, which the window tells as a
// hint without an "Error" box; a drawn section runs.
TEST(FrameSimulationTask, NothingToSimulateIsNoError) {
  using ci::heat_conduction_2d::describe_simulation_failure;
  using ci::heat_conduction_2d::kSimulationNothingToSimulate;
  const struct {
    const char* what;
    bool lines;  // an open line drawn
  } cases[] = {{"a new project", false}, {"lines that close no area", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // As the program makes a new project: its default boundary conditions
    // kept.
    DrawnProject::Setup();
    auto project = boost::make_shared<ProjectData>();
    project->Reset(true);
    project->PrepareTasks();
    DrawnProject drawing(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
    if (c.lines) drawing.Line(P(0, 0), P(0.1, 0.05));
    EXPECT_FALSE(project->GetValidatorGraph()->GetSimulatorValidator()->Validate());
    EXPECT_EQ(drawing.Simulator().GetStatus(), kSimulationNothingToSimulate) << drawing.Simulator().GetMessage();
    EXPECT_TRUE(project->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap().empty());
    const auto shown = describe_simulation_failure(drawing.Simulator().GetStatus(), drawing.Simulator().GetMessage());
    EXPECT_FALSE(shown.error);
    EXPECT_EQ(shown.text, "Nothing to simulate yet: the drawing has no closed area.");
  }
  // A drawn section: the simulation runs, and its outcome is the frame
  // procedure's own.
  FrameProject f;
  FrameAndPanel s;
  s.outline = false;
  s.Draw(f.drawing);
  f.drawing.Quality("low");
  ASSERT_TRUE(f.Simulate()) << f.drawing.Simulator().GetMessage();
  EXPECT_EQ(f.drawing.Simulator().GetStatus(), ci::heat_conduction_2d::kSimulationOk);
}

// Section lines on a section without panel outlines: simulation 1 computes
// them on the section as drawn (the line along the panel, its band across
// it: R = Rsi + d / lambda + Rse), and there is no second simulation, so
// neither psi, nor Ug, nor a "Simulation 2" tab.
TEST(FrameSimulationTask, SectionLinesWithoutPanelOutlines) {
  FrameProject f;
  FrameAndPanel s;
  s.outline = false;
  s.Draw(f.drawing);
  f.drawing.Quality("low");
  f.drawing.AddSectionLine(P(s.bf + 0.05, s.dp / 2), P(s.bf + 0.15, s.dp / 2), 0.1);
  ASSERT_TRUE(f.Simulate()) << f.drawing.Simulator().GetMessage();
  const ParameterMap& r = f.Results();
  EXPECT_EQ(r.count("psi"), 0u);
  EXPECT_EQ(r.count("ug"), 0u);
  EXPECT_EQ(r.count("simulation_2"), 0u);
  for (const std::string& bind : binds(f.project->GetValidatorGraph()->GetSimulatorValidator()->GetDescriptors()))
    EXPECT_NE(bind, "simulation_2");
  const ParameterMap& first = boost::any_cast<const ParameterMap&>(r.at("simulation_1"));
  const ParameterMap& tree = boost::any_cast<const ParameterMap&>(first.at("advanced_results"));
  const ParameterMap& line = boost::any_cast<const ParameterMap&>(
      boost::any_cast<const ParameterMap&>(tree.at("elements_1")).at("element_0"));
  const double rTotal = 0.13 + s.dp / s.panelConductivity + 0.04;
  EXPECT_NEAR(number(line, "r"), rTotal, 1e-9);
  EXPECT_NEAR(number(line, "u"), 1.0 / rTotal, 1e-9);
  EXPECT_EQ(ci::parameter_value<int>("start_boundary", line), 0);
  EXPECT_EQ(ci::parameter_value<int>("end_boundary", line), 2);
}

// Guards a section line's analyses in the program's own run: with Glaser
// "On simulation" and the temperature and flow analyses asked for, the run
// showed the layer table and nothing else, in the window, the report and
// getResults(). Now each analysis is there with its plot's input and a
// text: the verdict, what was sampled, or what is missing.
TEST(FrameSimulationTask, SectionLineAnalysesOfTheRun) {
  FrameProject f;
  FrameAndPanel s;
  s.outline = false;
  s.Draw(f.drawing);
  f.drawing.Quality("low");
  f.drawing.AddSectionLine(P(s.bf + 0.05, s.dp / 2), P(s.bf + 0.15, s.dp / 2), 0.1);
  // Inside the panel: measured out along its cut to the panel's faces, it
  // has the same analyses as the line drawn across it.
  f.drawing.AddSectionLine(P(s.bf + 0.05, s.dp / 2), P(s.bf + 0.15, s.dp / 2), 0.01);
  auto elements = ci::parameter_value<std::vector<boost::shared_ptr<ci::heat_conduction_2d::SectionElement>>>(
      "section_elements", *f.drawing.ElementsGroup(0)->parameterMap);
  for (const auto& e : elements) {
    e->parameter_map["glaser_analysis"] = ParameterMap{{"type", std::string("simulation")}};
    e->parameter_map["temperature_analysis"] = ParameterMap{{"active", true}};
    e->parameter_map["flow_analysis"] = ParameterMap{{"active", true}};
  }
  ASSERT_TRUE(f.Simulate()) << f.drawing.Simulator().GetMessage();
  const ParameterMap& first = boost::any_cast<const ParameterMap&>(f.Results().at("simulation_1"));
  const ParameterMap& group = boost::any_cast<const ParameterMap&>(
      boost::any_cast<const ParameterMap&>(first.at("advanced_results")).at("elements_1"));
  const struct {
    const char* element;
    const wchar_t *glaser, *temperature, *flow;
  } cases[] = {
      {"element_0", L"Structure free of interstitial condensation",
       L"Temperatures along the cut, from the solved field.",
       L"Heat flux densities along the cut, from the solved field."},
      {"element_1", L"Structure free of interstitial condensation",
       L"Temperatures along the cut, from the solved field.",
       L"Heat flux densities along the cut, from the solved field."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const ParameterMap& e = boost::any_cast<const ParameterMap&>(group.at(c.element));
    auto text = [&](const char* analysis) {
      return ci::parameter_value<std::wstring>("result", ci::parameter_value<ParameterMap>(analysis, e));
    };
    EXPECT_EQ(text("simulation_glaser_analysis"), c.glaser);
    EXPECT_EQ(text("temperature_analysis"), c.temperature);
    EXPECT_EQ(text("flow_analysis"), c.flow);
  }
}

// A simulator whose runs write the boundary flows a test chose: the panel
// run (mode 1 for the first group) and the run as drawn each get their own
// list.
class ScriptedSimulator : public ci::heat_conduction_2d::i_simulator_t,
                          public boost::enable_shared_from_this<ScriptedSimulator> {
 public:
  std::vector<double> panelFlows, drawnFlows;
  std::vector<double> lengths;  // of each condition's edges, when given
  bool query_interface(const ci::interface_id_t& id, void* result) override {
    if (id != i_simulator_t::iid) return false;
    *static_cast<boost::shared_ptr<i_simulator_t>*>(result) = shared_from_this();
    return true;
  }
  void GetConstructionParameters(parameter_list_t&) override {}
  void GetElementsGroupParameters(int, parameter_list_t&) override {}
  void GetBranchParameters(int, parameter_list_t&) override {}
  void GetBranchOutputParameters(int, int, parameter_list_t&) override {}
  void GetBoundaries(int, int, int, parameter_list_t& out) override {
    out.clear();
    const std::pair<double, double> airs[] = {{20.0, 0.13}, {20.0, 0.20}, {0.0, 0.04}};
    for (auto [t, r] : airs)
      out.push_back(ParameterMap{{"flows", ParameterMap{{"air_temperature", t}, {"surface_resistance", r}}}});
  }
  void GetSimulationParameters(int, int, int, ParameterMap&) override {}
  void GetBoundaryTiming(int, int, int, ParameterMap&) override {}
  bool Simulate(int, int, int, const std::vector<int>& modes, const parameter_list_t&, const ParameterMap&,
                ParameterMap& results, parameter_list_t&, ci::heat_conduction_2d::task_progress_t) override {
    const bool panel = !modes.empty() && modes.front() == 1;
    results = simulation_map(panel ? panelFlows : drawnFlows,
                             sides_record({{0, 20, 0.13}, {1, 20, 0.2}, {2, 0, 0.04}}));
    auto& flows = boost::any_cast<List&>(boost::any_cast<ParameterMap&>(
        boost::any_cast<ParameterMap&>(results["advanced_results"])["boundary"])["tf_analysis"]);
    for (std::size_t i = 0; i < flows.size() && i < lengths.size(); ++i) flows[i]["length"] = lengths[i];
    return true;
  }
  double TemperatureAt(double, double) override { return 0.0; }
  double FluxAt(double, double) override { return 0.0; }
  void RecordStop() override {}
};

class ScriptedContext : public ci::i_unknown_t {
 public:
  boost::shared_ptr<ScriptedSimulator> simulator = boost::make_shared<ScriptedSimulator>();
  bool query_interface(const ci::interface_id_t& id, void* result) override {
    return simulator->query_interface(id, result);
  }
};

// Over flows chosen by hand (dT 20): psi takes off Uf times the same frame
// width that Uf divides by, whatever the number of frame boxes; the length
// of the increased interior resistance's edges is given where there are
// any; flows missing from a run give no L2D and no Uf, and say so; a
// project gone while its task runs raises bad_weak_ptr instead of crashing.
TEST(FrameSimulationTask, FrameValuesOverScriptedFlows) {
  auto context = boost::make_shared<ScriptedContext>();
  context->simulator->panelFlows = {16.0, 0.0, -16.0};  // L2 = 0.8
  context->simulator->drawnFlows = {20.0, 0.0, -20.0};  // L1 = 1.0
  {
    FrameProject f;
    // The panel run needs areas to replace, the frame figures the direction
    // of its conditions' faces.
    FrameAndPanel().Draw(f.drawing);
    f.project->SetLockFlag(false);
    f.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.05, P(0, 0), P(0.1, 0), 0.0));
    f.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.05, P(0, 0), P(0.3, 0), 0.0));
    ParameterMap r;
    List d;
    ASSERT_TRUE(f.Task().Run(context, {}, {}, r, d, {}));
    EXPECT_NEAR(number(r, "uf"), 0.8 / 0.4, 1e-12);
    EXPECT_NEAR(number(r, "psi"), 1.0 - 0.4 * 2.0, 1e-12) << "both frame boxes, as in Uf";
    EXPECT_EQ(r.count("increased_r_length"), 0u) << "no edge carries the increased resistance";
  }
  {
    // The length of the edges with the second condition, the increased
    // interior resistance, of the section as drawn, in a row of its own.
    FrameProject f;
    FrameAndPanel().Draw(f.drawing);
    f.project->SetLockFlag(false);
    f.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.05, P(0, 0), P(0.1, 0), 0.0));
    context->simulator->lengths = {0.3, 0.046, 0.3};
    ParameterMap r;
    List d;
    ASSERT_TRUE(f.Task().Run(context, {}, {}, r, d, {}));
    EXPECT_EQ(number(r, "increased_r_length"), 0.046);
    EXPECT_NE(ci::find_descriptor_by_bind("increased_r_length", d), ci::kNoDescriptor);
    context->simulator->lengths.clear();
  }
  {
    FrameProject f;
    context->simulator->drawnFlows = {20.0, -20.0};
    ParameterMap r;
    List d;
    EXPECT_TRUE(f.Task().Run(context, {}, {}, r, d, {}));
    for (const char* key : {"lf2d", "uf", "psi"}) EXPECT_TRUE(!r.count(key) || r.at(key).empty()) << key;
    EXPECT_EQ(binds(d).front(), "lf2d_check");
    context->simulator->drawnFlows = {20.0, 0.0, -20.0};
  }
  auto project = FrameProject::Make();
  const boost::shared_ptr<ci::i_task_t> task = project->GetTasks().front();
  project.reset();
  ParameterMap r;
  List d;
  EXPECT_THROW(task->Run(context, {}, {}, r, d, {}), boost::bad_weak_ptr);
}

// The task answers its own interface id with itself, nothing else.
TEST(FrameSimulationTask, QueryInterface) {
  FrameProject f;
  boost::shared_ptr<ci::i_task_t> out;
  ASSERT_TRUE(f.Task().query_interface(ci::i_task_t::iid, &out));
  EXPECT_EQ(out.get(), &f.Task());
  boost::shared_ptr<ci::heat_conduction_2d::i_simulator_t> none;
  EXPECT_FALSE(f.Task().query_interface(ci::heat_conduction_2d::i_simulator_t::iid, &none));
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace Ombrelquasite
