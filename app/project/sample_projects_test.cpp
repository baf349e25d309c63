// The sample projects shipped in data/samples open, leave no edge without a
// condition, send their heat the way their heat-flow direction says, and,
// simulated at the quality they are saved with (a new project's), give
// their main figure: the plain wall its L2D as the one-dimensional hand
// calculation gives it, the other sections their L2D, and the frame its Uf,
// as a finer mesh (quadratic elements, six refinement passes) gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/main_window/settings_apply.h"
#include "app/main_window/unassigned_boundaries.h"
#include "app/project/project_data.h"
#include "app/project/project_file.h"
#include "app/project/testing/frame_project.h"
#include "app/project/testing/sample_project.h"
#include "app/testing/temp_folder.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/simulation_result.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using ci::heat_conduction_2d::testing::DrawnProject;
using testing::TempFolder;
using testing::Sample;

// EN ISO 6946 surface resistances of the default conditions.
constexpr double kRsi = 0.13, kRse = 0.04;
// The default library's values the samples are drawn with.
constexpr double kEps = 0.044000000000000004, kFiredClay = 0.5255290088145661, kHollowClay = 0.297;

TEST(SampleProjects, OpenWithEveryEdgeSetAndTheHeatFlowAsTheirDirectionSays) {
  for (const char* name : {"plain_wall.kdp", "insulated_wall_corner.kdp", "wall_with_concrete_column.kdp",
                           "window_frame.kdp"}) {
    SCOPED_TRACE(name);
    const Sample s(name);
    EXPECT_EQ(s.Quality(), "high") << "saved at a new project's quality";
    EXPECT_FALSE(s.project->IsModified());
    for (const char* group : kProjectSettingsGroups)
      EXPECT_FALSE(s.project->GetSettings().Kept(group)) << group << ": the user's settings stay";
    const ParameterMap& r = s.Simulate();
    EXPECT_FALSE(has_unassigned_boundary(*s.project->GetValidatorGraph(), 0, 0, 0))
        << "no edge is left to a neighbour's condition";
    EXPECT_EQ(r.count("frame_check"), 0u) << ci::parameter_value<std::wstring>("frame_check", r);
    const std::wstring shown = ci::parameter_value<std::wstring>("flow_direction", r);
    EXPECT_EQ(shown.find(L"set:"), std::wstring::npos) << "the heat flows as the buttons say: " << shown;
    EXPECT_GT(s.Figure("lf2d"), 0.0);
  }
}

TEST(SampleProjects, PlainWallGivesTheOneDimensionalL2D) {
  // 1 m of wall: 100 mm EPS and 250 mm fired clay masonry between the
  // exterior and interior air; the cut planes above and below adiabatic.
  const Sample s("plain_wall.kdp");
  s.Simulate();
  const double u = 1.0 / (kRsi + 0.10 / kEps + 0.25 / kFiredClay + kRse);
  EXPECT_NEAR(s.Figure("lf2d"), u * 1.0, 1e-3 * u);
}

// Guards L2D and its temperatures against conditions read by position:
// the plain wall's cold face given condition 3, a condition of the user's,
// or an exterior that follows the months, and condition 2 left on no edge
// at the room's temperature, gave L2D 0.17, 0.13 (over 20 K where the run
// had 15) or 0 with no word. Now L2D is the flow into the interior edges
// over the difference of the two sides' temperatures at the run's time, the
// wall's one-dimensional U with the exterior's own resistance; where the
// edges give no two sides, none, with the reason.
TEST(SampleProjects, PlainWallL2DBetweenTheSidesItsEdgesCarry) {
  const double wall = 0.10 / kEps + 0.25 / kFiredClay;
  const std::vector<float> months{2, 6, 9, 13, 17, 21, 24, 23, 19, 14, 8, 3};
  const struct {
    const char* what;
    std::function<int(const Sample&)> coldFace;  // the id the cold face gets
    double rse, te;                              // NaN: no L2D
    const wchar_t* reason;
  } cases[] = {
      {"condition 2", [](const Sample&) { return 2; }, kRse, 0.0, L""},
      {"condition 3", [](const Sample&) { return 3; }, 0.13, 0.0, L""},
      {"condition 3 at 5 degrees",
       [](const Sample& s) {
         s.SetFlows(3, {{"air_temperature", 5.0}});
         return 3;
       },
       0.13, 5.0, L""},
      {"condition 3, condition 2 on no edge at 20 degrees",
       [](const Sample& s) {
         s.SetFlows(2, {{"air_temperature", 20.0}});
         return 3;
       },
       0.13, 0.0, L""},
      {"a condition of the user's",
       [](const Sample& s) {
         s.Drawing().Air(L"North face", -3.0, kRse);
         return 4;
       },
       kRse, -3.0, L""},
      {"condition 2 by month, February",
       [&](const Sample& s) {
         s.SetFlows(2, {{"air_temperature_type", std::string("per_month")}, {"air_temperature_per_month", months}});
         auto timing = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
             s.Drawing().Dictionary()->Get("algorithm_parameters", "boundary_timing").lock());
         timing->SetParameter("timing", ParameterMap{{"__descriptor_name__", std::string("__monthly__")},
                                                     {"month", std::string("1")}});
         return 2;
       },
       kRse, 6.0, L""},
      {"a heat flow out of the cold face",
       [](const Sample& s) {
         s.Drawing().Condition(L"Cooling", "flow_rate", [](ParameterMap& f) { f["flow_rate"] = -5.0; });
         return 4;
       },
       kRse, NAN,
       L"The section's edges carry one temperature (20 \u00B0C); its heat comes from the flows imposed by "
       L"\u201CCooling\u201D: no L2D."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample s("plain_wall.kdp");
    s.Relabel(2, c.coldFace(s));
    const ParameterMap& r = s.Simulate();
    if (std::isnan(c.te)) {
      for (const char* key : {"lf2d", "in_ex_dt", "external_t"}) EXPECT_TRUE(r.at(key).empty()) << key;
      EXPECT_EQ(ci::parameter_value<std::wstring>("lf2d_check", r), c.reason);
      continue;
    }
    EXPECT_EQ(r.count("lf2d_check"), 0u) << ci::parameter_value<std::wstring>("lf2d_check", r);
    const double u = 1.0 / (kRsi + wall + c.rse), dT = 20.0 - c.te;
    EXPECT_NEAR(s.Figure("lf2d"), u, 1e-3 * u) << "1 m of wall";
    EXPECT_EQ(s.Figure("internal_t"), 20.0);
    EXPECT_EQ(s.Figure("external_t"), c.te);
    EXPECT_EQ(s.Figure("in_ex_dt"), dT);
    EXPECT_EQ(s.Figure("external_r"), c.rse);
    // The flow into the interior edges, as the run's table gives it.
    const ParameterMap& first = boost::any_cast<const ParameterMap&>(r.at("simulation_1"));
    const auto& rows = boost::any_cast<const std::vector<ParameterMap>&>(
        boost::any_cast<const ParameterMap&>(
            boost::any_cast<const ParameterMap&>(first.at("advanced_results")).at("boundary"))
            .at("tf_analysis"));
    EXPECT_NEAR(s.Figure("lf2d") * dT, ci::parameter_value<double>("Q", rows.at(0)), 1e-3 * u * dT);
  }
}

TEST(SampleProjects, WallCornerAndColumnGiveTheFinerMeshsL2D) {
  // Linear thermal transmittance on the exterior dimensions (the corner's
  // two legs of 1.35 m, the column wall's 2.3 m): the corner loses less
  // than its two walls, the column more than its wall; the help's results
  // page quotes -0.108 and +0.062 W/(m K).
  const struct {
    const char* name;
    double u, length, psiLow, psiHigh;
  } cases[] = {
      {"insulated_wall_corner.kdp", 1.0 / (kRsi + 0.10 / kEps + 0.25 / kFiredClay + kRse), 2 * 1.35, -0.113, -0.103},
      {"wall_with_concrete_column.kdp", 1.0 / (kRsi + 0.08 / kEps + 0.30 / kHollowClay + kRse), 2.3, 0.057, 0.067},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sample s(c.name);
    s.Simulate();
    const double l2d = s.Figure("lf2d");
    const double psi = l2d - c.u * c.length;
    EXPECT_GT(psi, c.psiLow);
    EXPECT_LT(psi, c.psiHigh);
    EXPECT_NEAR(l2d, s.Finer("lf2d"), 1e-3 * l2d);
  }
}

TEST(SampleProjects, WindowFrameGivesUfOfTheFrameProcedure) {
  // EN ISO 10077-2: the insulation panel (0.035 W/(m K), 24 mm thick,
  // 190 mm visible) in place of the glazing; Uf = (Lf2D - Up bp) / bf.
  const Sample s("window_frame.kdp");
  s.Simulate();
  EXPECT_NEAR(s.Figure("bf"), 0.080, 1e-9);
  EXPECT_NEAR(s.Figure("bp"), 0.190, 1e-9);
  EXPECT_NEAR(s.Figure("dp"), 0.024, 1e-9);
  const double up = 1.0 / (kRsi + 0.024 / 0.035 + kRse);
  const double uf = s.Figure("uf");
  EXPECT_NEAR(uf, (s.Figure("lf2d") - up * 0.190) / 0.080, 1e-9);
  EXPECT_GT(uf, 1.0);
  EXPECT_LT(uf, 1.6);
  EXPECT_NEAR(uf, s.Finer("uf"), 2e-3 * uf);
}

// The frame's generated adiabatic areas close its cut planes across the
// flow its conditions give, whichever heat-flow button is set: the same Uf
// and the same length of increased interior resistance with each of the
// four (a vertical button drew them over the frame's two faces, and its
// figures were refused), set in the window, saved so, or saved with the
// areas over the faces (as they were drawn before they followed the
// conditions), the setting kept as it is.
TEST(SampleProjects, WindowFrameGivesOneUfWhicheverWayTheButtonsPoint) {
  enum How { kSet, kSaved, kSavedOverTheFaces };
  TempFolder dir;
  double uf = 0.0, length = 0.0;
  for (How how : {kSet, kSaved, kSavedOverTheFaces})
    for (int hint : {2, 0, 1, 3}) {
      SCOPED_TRACE(::testing::Message() << "button " << hint << ", how " << how);
      const Sample opened("window_frame.kdp");
      opened.Drawing().Globals()->SetParameter("flow_direction_hint", hint);
      const auto file = dir.path() / ("frame" + std::to_string(how) + std::to_string(hint) + ".kdn");
      if (how == kSavedOverTheFaces) {
        // Without the finders of the conditions' flow and faces, the button
        // places them.
        const auto stage = boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(
            opened.project->GetValidatorGraph()->GetAutoAdiabaticValidator(0));
        stage->SetFlowDirectionFinder({});
        stage->SetConditionsFinder({});
        opened.Drawing().Validate();
        ASSERT_EQ(stage->GetStripSides(), ci::geometry::strip_sides_for_hint(hint));
      }
      if (how != kSet) ASSERT_TRUE(opened.project->Save(file.wstring(), 0));
      const Sample s = how == kSet ? opened : Sample(file);
      EXPECT_EQ(ci::parameter_value<int>("flow_direction_hint", s.Drawing().Globals()->GetParameterMap()), hint);
      const ParameterMap& r = s.Simulate();
      EXPECT_EQ(r.count("frame_check"), 0u) << ci::parameter_value<std::wstring>("frame_check", r);
      if (hint == 2 && how == kSet) {
        uf = s.Figure("uf");
        length = testing::increased_length(r);
        EXPECT_GT(length, 0.0);
        continue;
      }
      // Areas moved after the load leave the same boundary, meshed from
      // lines in another order.
      EXPECT_NEAR(s.Figure("uf"), uf, how == kSavedOverTheFaces ? 1e-5 : 1e-6);
      EXPECT_NEAR(testing::increased_length(r), length, 1e-6);
    }
}

// Generated areas placed by a button across the flow, run, then by the
// right button: the frame's figures come back. The areas of the first place
// stayed as areas of their own (Lf2D 0.3286 instead of 0.3241, and no Uf,
// for good: invalidating, saving and reopening kept them).
TEST(SampleProjects, GeneratedAreasMovedBackGiveTheFrameItsFiguresAgain) {
  const Sample first("window_frame.kdp");
  first.Simulate();
  const double uf = first.Figure("uf"), lf2d = first.Figure("lf2d");
  ASSERT_FALSE(std::isnan(uf));
  const Sample s("window_frame.kdp");
  // Without a finder of the conditions' flow the button places the areas.
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(
      s.project->GetValidatorGraph()->GetAutoAdiabaticValidator(0));
  stage->SetFlowDirectionFinder({});
  for (int hint : {0, 2}) {
    s.Drawing().Globals()->SetParameter("flow_direction_hint", hint);
    s.Simulate();
  }
  EXPECT_NEAR(s.Figure("lf2d"), lf2d, 1e-6);
  EXPECT_NEAR(s.Figure("uf"), uf, 1e-5);
}

// Guards the section's record of the global analysis against figures that
// are not what they name (the window frame's "av_flux" was 202,349 W/m²
// beside a largest flux of 409, "length" its area, "min_t_pos" and
// "max_t_pos" at +-1,000,000, "Q+" and "Q-" 0): each is checked against
// the solved field itself, sampled where the analysis does not look.
TEST(SampleProjects, GlobalAnalysisOfTheWindowFrameFromItsField) {
  using namespace ci::heat_conduction_2d;
  using P = ci::math::vec2<double>;
  const Sample s("window_frame.kdp");
  const ParameterMap& r = s.Simulate();
  const ParameterMap& first = boost::any_cast<const ParameterMap&>(r.at("simulation_1"));
  const ParameterMap& tree = boost::any_cast<const ParameterMap&>(first.at("advanced_results"));
  const ParameterMap& g = boost::any_cast<const ParameterMap&>(tree.at("static_and_dynamic_global_analysis"));
  const auto data = boost::any_cast<simulation_data_ptr_t>(first.at("simulation_data"));
  const auto result = boost::any_cast<simulation_result_ptr_t>(first.at("simulation_result"));
  auto& simulator = s.Drawing().Simulator();
  auto number = [&](const char* key) { return ci::parameter_value<double>(key, g); };

  // The field over each triangle: its area, the mean temperature by the
  // edge-midpoint rule (exact for the quadratic elements), and the mean flux
  // density by the three inner points of the rule of the same degree.
  double area = 0.0, temperature = 0.0, flux = 0.0, lowest = DBL_MAX, highest = -DBL_MAX;
  for (std::size_t t = 0; t < data->triangles.size(); ++t) {
    const auto& tri = data->triangles[t];
    const P a = data->positions[tri.index_0], b = data->positions[tri.index_1], c = data->positions[tri.index_2];
    const double A = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    area += A;
    temperature += A * (result->ValueAt(t, (a + b) * 0.5) + result->ValueAt(t, (b + c) * 0.5) +
                        result->ValueAt(t, (c + a) * 0.5)) / 3;
    for (const P& p : {a * (2.0 / 3) + (b + c) * (1.0 / 6), b * (2.0 / 3) + (a + c) * (1.0 / 6),
                       c * (2.0 / 3) + (a + b) * (1.0 / 6)})
      flux += A * simulator.FluxAt(p.x, p.y) / 3;
    for (const std::uint32_t n : {tri.index_0, tri.index_1, tri.index_2}) {
      lowest = std::min(lowest, result->temperatures[n]);
      highest = std::max(highest, result->temperatures[n]);
    }
  }
  EXPECT_NEAR(number("area"), area, 1e-12);
  EXPECT_NEAR(number("av_t"), temperature / area, 2e-3);
  EXPECT_NEAR(number("av_flux"), flux / area, 0.02 * flux / area);
  EXPECT_GT(number("av_flux"), number("min_flux"));
  EXPECT_LT(number("av_flux"), number("max_flux"));

  // The extremes: where the field has them.
  EXPECT_LE(number("min_t"), lowest);
  EXPECT_GT(number("min_t"), lowest - 0.05);
  EXPECT_GE(number("max_t"), highest);
  EXPECT_LT(number("max_t"), highest + 0.05);
  for (const char* key : {"min_t", "max_t"}) {
    SCOPED_TRACE(key);
    const P at = ci::parameter_value<P>(std::string(key) + "_pos", g);
    EXPECT_NEAR(simulator.TemperatureAt(at.x, at.y), number(key), 1e-6);
  }

  // The outline: the edges with and without conditions; the heat in and
  // out through them.
  const ParameterMap& boundary = boost::any_cast<const ParameterMap&>(tree.at("boundary"));
  double outline = ci::parameter_value<double>(
      "length", boost::any_cast<const ParameterMap&>(boundary.at("adiabatic_tf_analysis")));
  double in = 0.0;
  for (const ParameterMap& row : boost::any_cast<const std::vector<ParameterMap>&>(boundary.at("tf_analysis"))) {
    outline += ci::parameter_value<double>("length", row);
    in += std::max(ci::parameter_value<double>("Q", row), 0.0);
  }
  EXPECT_NEAR(number("length"), outline, 1e-12);
  EXPECT_NEAR(number("Q+"), in, 0.01 * in);
  EXPECT_NEAR(number("Q-"), -in, 0.01 * in);
}

// A wall, a wall corner and a column are no frames: they give L2D, and
// neither Uf nor bf (None in scripts, no row in the results, no measuring
// box drawn); the frame gives both, with the heat-flow direction it was
// measured across.
TEST(SampleProjects, FrameFiguresOnlyForTheFrame) {
  const struct {
    const char* name;
    bool frame;
  } cases[] = {{"plain_wall.kdp", false},
               {"insulated_wall_corner.kdp", false},
               {"wall_with_concrete_column.kdp", false},
               {"window_frame.kdp", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sample s(c.name);
    const ParameterMap& r = s.Simulate();
    std::vector<std::string> rows;
    for (const ParameterMap& d : s.project->GetValidatorGraph()->GetSimulatorValidator()->GetDescriptors())
      rows.push_back(ci::parameter_value<std::string>("bind", d));
    auto shows = [&](const char* bind) { return std::find(rows.begin(), rows.end(), bind) != rows.end(); };
    EXPECT_TRUE(shows("lf2d"));
    EXPECT_GT(s.Figure("lf2d"), 0.0);
    for (const char* key : {"uf", "bf"}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(shows(key), c.frame);
      ASSERT_EQ(r.count(key), 1u) << "a key scripts can read";
      EXPECT_EQ(r.at(key).empty(), !c.frame) << "empty: None in scripts";
    }
    EXPECT_EQ(shows("flow_direction"), c.frame);
    EXPECT_EQ(s.project->GetBoxDimensions().empty(), !c.frame);
  }
}

}  // namespace
}  // namespace Ombrelquasite
