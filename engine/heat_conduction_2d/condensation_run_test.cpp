// Guards the EN ISO 13788 figures of a whole simulation run, from a drawn
// wall to the results map: the monthly Glaser assessment of a section line
// across a wall with two condensation planes (the values worked by the
// standard's method, clause 6), and the monthly mould table of an interior
// of humidity class 3 over a cold year with the worst month it chooses
// (clause 5, critical surface humidity 0.8).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/moisture.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using ci::ParameterMap;
using List = std::vector<ParameterMap>;

// A cold continental year (January first).
const std::vector<float> kExteriorT = {-10, -8, -2, 6, 13, 17, 20, 18, 12, 5, -2, -8};
const std::vector<float> kExteriorH = {.85f, .85f, .8f, .75f, .7f, .7f, .7f, .7f, .75f, .8f, .85f, .85f};

// An air condition with the next id whose "flows" values are `flows` over
// the defaults; a run's "flows" take the humidity of the "dew" values, which
// get the same.
void add_air(const DrawnProject& p, const wchar_t* name, const ParameterMap& flows_values) {
  auto v = p.Air(name, 0.0, 0.0);
  ParameterMap c = v->GetParameterMap();
  ParameterMap& flows = boost::any_cast<ParameterMap&>(c["flows"]);
  for (const auto& [key, value] : flows_values) flows[key] = value;
  boost::any_cast<ParameterMap&>(c["dew"])["humidity"] = flows["humidity"];
  v->SetParameterMap(c, false);
}

ParameterMap per_month_exterior() {
  return {{"air_temperature_type", std::string("per_month")},
          {"air_temperature_per_month", kExteriorT},
          {"humidity_type", std::string("per_month")},
          {"humidity_per_month", kExteriorH},
          {"humidity", 0.0},
          {"surface_resistance", 0.04}};
}

ParameterMap interior(const std::string& humidity_type, double humidity) {
  return {{"air_temperature_type", std::string("fixed")},
          {"air_temperature", 20.0},
          {"humidity_type", humidity_type},
          {"humidity", humidity},
          {"surface_resistance", 0.13}};
}

struct Ply {
  const wchar_t* name;
  double d, lambda, mu;
};

// The plies (interior first) drawn 1 m wide, the exterior face at y = 0,
// with adiabatic sides. Returns the wall's thickness.
double draw_wall(DrawnProject& p, const std::vector<Ply>& interior_first) {
  p.AdiabaticSides();
  double top = 0;
  for (const Ply& ply : interior_first) top += ply.d;
  double y = top;
  for (const Ply& ply : interior_first) {
    p.Rectangle(P(0, y - ply.d), P(1.0, y));
    y -= ply.d;
  }
  y = top;
  for (const Ply& ply : interior_first) {
    Material m = drawn_material(ply.lambda, ply.name);
    m.vapourDiffusion = ply.mu;
    p.Fill(P(0.5, y - ply.d / 2), m);
    y -= ply.d;
  }
  return top;
}

const ParameterMap& nested(const ParameterMap& m, const char* key) {
  return boost::any_cast<const ParameterMap&>(m.at(key));
}

// The wall's upper face given the interior (condition 0 unless told), its
// lower face the exterior (1 unless told), the worst month asked for, one linear pass: the run's
// results, its solver and the twelve month rows of its one coupling (no
// rows when the run failed or the table is not so).
struct MonthlyRun {
  ParameterMap results;
  boost::shared_ptr<BoundarySolver> solver;
  List rows;
};

MonthlyRun run_at_the_worst_month(DrawnProject& p, double top, int upper = 0, int lower = 1) {
  p.Boundary(P(0, top), P(1.0, top), upper);
  p.Boundary(P(0, 0), P(1.0, 0), lower);
  auto timing = boost::dynamic_pointer_cast<PMV>(p.Dictionary()->Get("algorithm_parameters", "boundary_timing").lock());
  timing->SetParameter("timing", ParameterMap{{"__descriptor_name__", std::string("__monthly__")},
                                              {"month", std::string("-1")}});
  p.Validate();
  p.Advanced("linear", 1);
  MonthlyRun run;
  List descriptors;
  if (!p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, run.results, descriptors, {})) return run;
  run.solver = p.Simulator().GetLastBoundarySolver();
  const auto* couplings = run.solver ? ci::find_any_vector("monthly_couplings", run.solver->results) : nullptr;
  if (!couplings || couplings->size() != 1) return run;
  run.rows = boost::any_cast<const List&>(boost::any_cast<const ParameterMap&>(couplings->front()).at("value"));
  if (run.rows.size() != 12) run.rows.clear();
  return run;
}

// The two-plane wall of the Glaser tests: gypsum board, mineral wool 80 mm,
// OSB 15 mm (μ 200), mineral wool 100 mm, bitumen sheathing of sd 15 m, Rsi
// 0.13, Rse 0.04, 20 °C and 50 % inside. From October the outer plane
// (interface 5, mineral wool / sheathing) condenses, from December the inner
// one (interface 3, mineral wool / OSB) too; the inner one dries out within
// April, the outer one keeps 68.80 g/m² after September. g/m² at the end of
// each month, worked by the standard's method.
TEST(CondensationRun, SectionLineGlaserOfATwoPlaneWall) {
  DrawnProject p;
  const double top = draw_wall(p, {{L"Gypsum board", 0.0125, 0.25, 10},
                                   {L"Mineral wool", 0.08, 0.035, 1},
                                   {L"OSB", 0.015, 0.13, 200},
                                   {L"Mineral wool", 0.1, 0.035, 1},
                                   {L"Bitumen sheathing", 0.003, 0.17, 5000}});
  add_air(p, L"Interior", interior("fixed", 0.5));
  add_air(p, L"Exterior", per_month_exterior());
  p.Boundary(P(0, top), P(1.0, top), 0);
  p.Boundary(P(0, 0), P(1.0, 0), 1);
  p.Validate();
  p.AddSectionLine(P(0.1, top / 2), P(0.9, top / 2), 2 * top + 0.2);
  std::vector<boost::shared_ptr<SectionElement>>* list = nullptr;
  ASSERT_TRUE(ci::get_parameter_ptr("section_elements", *p.ElementsGroup()->parameterMap, list));
  list->back()->parameter_map["glaser_analysis"] = ParameterMap{{"type", std::string("montly_13788")}};
  p.Advanced("linear", 1);

  ParameterMap results;
  List descriptors;
  ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {2}, p.Boundaries(), {}, results, descriptors, {}))
      << p.Simulator().GetMessage();
  const ParameterMap& entry =
      nested(nested(nested(nested(results, "advanced_results"), "elements_1"), "element_0"), "13788_glaser_analysis");
  const boost::shared_ptr<SectionElementResultsInputGlaser13788>* shown = nullptr;
  ASSERT_TRUE(ci::get_parameter_ptr("show_results", entry, shown));
  const SectionElementResultsInputGlaser13788& g = **shown;
  ASSERT_EQ(g.resistances.size(), 7u) << "surface, five plies, surface";
  EXPECT_EQ(g.result_type, "condensation");
  EXPECT_EQ(g.start_month, 9);
  constexpr double kInner[12] = {609.8303, 835.8745, 541.1338, 0, 0, 0, 0, 0, 0, 0, 0, 226.0442};
  constexpr double kOuter[12] = {369.8437, 487.4245, 602.3745, 698.4275, 630.0045, 488.6952,
                                 281.1865, 118.9955, 68.7968,  38.6564,  136.2181, 253.7989};
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m);
    EXPECT_NEAR(g.humidity_content[m][3] * 1000, kInner[m], 5e-4);
    EXPECT_NEAR(g.humidity_content[m][5] * 1000, kOuter[m], 5e-4);
  }
  std::printf("two-plane wall through a run: January %.1f + %.1f g/m2, after the year %.1f g/m2\n",
              g.humidity_content[0][3] * 1000, g.humidity_content[0][5] * 1000, g.total_condensation * 1000);
}

// The section line's Glaser check "On simulation" of the two-plane wall at
// the month the run is set to: the check names that month, and its table
// gives the air at both ends (20 °C inside, the month's exterior), the
// temperatures where the plies meet by the hand R-sum (the field is one-
// dimensional), and the sheathing's face holding condensate in January
// only (June's exterior is damper than the room).
TEST(CondensationRun, SectionLineGlaserOnSimulationNamesItsMonth) {
  const std::vector<Ply> plies = {{L"Gypsum board", 0.0125, 0.25, 10},
                                  {L"Mineral wool", 0.08, 0.035, 1},
                                  {L"OSB", 0.015, 0.13, 200},
                                  {L"Mineral wool", 0.1, 0.035, 1},
                                  {L"Bitumen sheathing", 0.003, 0.17, 5000}};
  const struct {
    const char* month;
    int index;
    const wchar_t* name;
    bool condenses;
  } cases[] = {{"0", 0, L"January", true}, {"5", 5, L"June", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    DrawnProject p;
    const double top = draw_wall(p, plies);
    add_air(p, L"Interior", interior("fixed", 0.5));
    add_air(p, L"Exterior", per_month_exterior());
    p.Boundary(P(0, top), P(1.0, top), 0);
    p.Boundary(P(0, 0), P(1.0, 0), 1);
    auto timing =
        boost::dynamic_pointer_cast<PMV>(p.Dictionary()->Get("algorithm_parameters", "boundary_timing").lock());
    timing->SetParameter("timing", ParameterMap{{"__descriptor_name__", std::string("__monthly__")},
                                                {"month", std::string(c.month)}});
    p.Validate();
    p.AddSectionLine(P(0.1, top / 2), P(0.9, top / 2), 2 * top + 0.2);
    std::vector<boost::shared_ptr<SectionElement>>* list = nullptr;
    ASSERT_TRUE(ci::get_parameter_ptr("section_elements", *p.ElementsGroup()->parameterMap, list));
    list->back()->parameter_map["glaser_analysis"] = ParameterMap{{"type", std::string("simulation")}};
    p.Advanced("linear", 1);
    ParameterMap results;
    List descriptors;
    ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {2}, p.Boundaries(), {}, results, descriptors, {}))
        << p.Simulator().GetMessage();
    const ParameterMap& entry = nested(
        nested(nested(nested(results, "advanced_results"), "elements_1"), "element_0"), "simulation_glaser_analysis");
    const boost::shared_ptr<SectionElementResultsInputGlaserSimulation>* shown = nullptr;
    ASSERT_TRUE(ci::get_parameter_ptr("show_results", entry, shown));
    EXPECT_EQ((*shown)->month, c.index);
    EXPECT_EQ(ci::parameter_value<std::wstring>("month", entry), c.name);

    // The rows by name: the air, the two surfaces, the four places where
    // plies meet (and any plane inside a ply that condenses).
    std::map<std::wstring, ParameterMap> rows;
    for (const ParameterMap& row : ci::parameter_value<List>("layers_table", entry))
      rows[ci::parameter_value<std::wstring>("name", row)] = row;
    auto temperature = [&](const wchar_t* name) {
      return rows.count(name) ? ci::parameter_value<double>("temperature", rows[name]) : std::nan("");
    };
    const double te = kExteriorT[c.index];
    EXPECT_NEAR(temperature(L"Air at the cut's start"), 20.0, 1e-9);
    EXPECT_NEAR(temperature(L"Air at the cut's end"), te, 1e-9);
    double r_total = 0.13 + 0.04;
    for (const Ply& ply : plies) r_total += ply.d / ply.lambda;
    const std::wstring names[] = {L"Surface", L"Gypsum board", L"Mineral wool", L"OSB", L"Mineral wool",
                                  L"Bitumen sheathing", L"Surface"};
    double r = 0.13;
    for (std::size_t k = 0; k <= plies.size(); ++k) {
      const std::wstring where = names[k] + L" / " + names[k + 1];
      SCOPED_TRACE(ci::wide_to_utf8(where));
      EXPECT_NEAR(temperature(where.c_str()), 20.0 - r / r_total * (20.0 - te), 0.01);
      if (k < plies.size()) r += plies[k].d / plies[k].lambda;
    }
    EXPECT_EQ(ci::parameter_value<double>("condensate", rows[L"Mineral wool / Bitumen sheathing"]) > 0.0,
              c.condenses);
  }
}

// Humidity class 3 (vapour-pressure excess 742.5 Pa below 0 °C, fading to 0
// at 20 °C, times 1.10) at 20 °C over the cold year: each month's θsi,min is
// the dew point of pi/0.8 and fRsi,min = (θsi,min - θe)/(20 - θe); the
// largest, 0.715, falls in November, which the run takes as its time. At the
// simulation time the interior's critical surface temperature is that
// month's θsi,min and its dew point the one of pi.
TEST(CondensationRun, MouldTableOfAClass3InteriorChoosesTheWorstMonth) {
  DrawnProject p;
  const double top = draw_wall(p, {{L"Masonry", 0.3, 0.5, 10}});
  add_air(p, L"Interior", interior("low_populated_houses", 0.5));
  add_air(p, L"Exterior", per_month_exterior());
  const MonthlyRun run = run_at_the_worst_month(p, top);
  ASSERT_EQ(run.rows.size(), 12u) << p.Simulator().GetMessage();
  const List& rows = run.rows;
  const auto& solver = run.solver;
  double worst = -1.0;
  int worst_month = -1;
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m);
    const double te = kExteriorT[m];
    const double excess = te < 0 ? 742.5 : te <= 20 ? 742.5 * (1 - te / 20) : 0.0;
    const double pi = std::min(kExteriorH[m] * saturation_pressure(te) + 1.1 * excess, saturation_pressure(20));
    const double l = std::log(pi / 0.8 / 610.5);
    const double ti_min = 237.3 * l / (17.269 - l);
    const double frsi = te < 20 ? std::max((ti_min - te) / (20 - te), 0.0) : 0.0;
    EXPECT_NEAR(ci::parameter_value<double>("internal_pv", rows[m]), pi, 1e-6);
    EXPECT_NEAR(ci::parameter_value<double>("ti_min", rows[m]), ti_min, 1e-9);
    EXPECT_NEAR(ci::parameter_value<double>("frsi_min", rows[m]), frsi, 1e-9);
    if (frsi > worst) {
      worst = frsi;
      worst_month = m;
    }
    std::printf("%2d  te %6.1f  pi %8.2f  ti_min %6.2f  fRsi,min %.3f\n", m + 1, te, pi, ti_min, frsi);
  }
  EXPECT_EQ(worst_month, 10);
  EXPECT_NEAR(worst, 0.7152, 5e-5);
  EXPECT_EQ(ci::parameter_value<int>("simulation_month", solver->results), 10);
  const List& at = boost::any_cast<const List&>(solver->results.at("boundaries_at_simulation_time"));
  EXPECT_NEAR(ci::parameter_value<double>("tis_min_mold", at[0]),
              ci::parameter_value<double>("ti_min", rows[10]), 1e-6);
  EXPECT_NEAR(ci::parameter_value<double>("tis_min_dew", at[0]),
              saturation_temperature(ci::parameter_value<double>("internal_pv", rows[10])), 1e-6);
  EXPECT_NEAR(ci::parameter_value<double>("temperature", at[1]), -2.0, 1e-9) << "November outside";
}

}  // namespace

namespace {

// A hot year (January first): a mild winter, summers warmer than the room.
const std::vector<float> kHotT = {6, 8, 11, 15, 19, 27, 30, 30, 27, 19, 13, 8};
const std::vector<float> kHotH = {.75f, .74f, .72f, .70f, .70f, .55f, .55f, .55f, .60f, .73f, .74f, .75f};

}  // namespace

// Guards the design month of the mould check in a hot climate: a room of
// humidity class 5 (1282.5 Pa below 0 °C, fading to 0 at 20 °C, times 1.10)
// at 20 °C. From June to September it is warmer outside and the room air,
// with the outside's vapour, is above 80 % (84 % in June): no temperature
// factor is defined there, each such month is a warning row, and none is
// the design month. January needs the largest factor, 0.883 (θsi,min
// 18.36 °C over 6 °C outside), so a wall of fRsi 0.75 (R 1 m²K/W with Rsi
// 0.25) fails then over its whole interior face. The run used to take June,
// where that face stays at 21.75 °C above June's 20.76 °C, and reported no
// mould at all.
TEST(CondensationRun, HotClimateClass5DesignMonthIsTheWinterOne) {
  DrawnProject p;
  const double top = draw_wall(p, {{L"Masonry", 0.3, 0.3 / 0.71, 10}});
  add_air(p, L"Interior", {{"air_temperature_type", std::string("fixed")},
                           {"air_temperature", 20.0},
                           {"humidity_type", std::string("special_buildings")},
                           {"humidity", 0.5},
                           {"surface_resistance", 0.25}});
  add_air(p, L"Exterior", {{"air_temperature_type", std::string("per_month")},
                           {"air_temperature_per_month", kHotT},
                           {"humidity_type", std::string("per_month")},
                           {"humidity_per_month", kHotH},
                           {"humidity", 0.0},
                           {"surface_resistance", 0.04}});
  const MonthlyRun run = run_at_the_worst_month(p, top);
  ASSERT_EQ(run.rows.size(), 12u) << p.Simulator().GetMessage();
  const ParameterMap& results = run.results;
  const List& rows = run.rows;
  const auto& solver = run.solver;
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m);
    const double te = kHotT[m];
    const double excess = te < 0 ? 1282.5 : te <= 20 ? 1282.5 * (1 - te / 20) : 0.0;
    const double pi = std::min(kHotH[m] * saturation_pressure(te) + 1.1 * excess, saturation_pressure(20));
    const double ti_min = saturation_temperature(pi / 0.8);
    EXPECT_NEAR(ci::parameter_value<double>("ti_min", rows[m]), ti_min, 1e-9);
    const double frsi = ci::parameter_value<double>("frsi_min", rows[m]);
    const bool warmer = te > 20;
    if (warmer)
      EXPECT_TRUE(std::isinf(frsi)) << "the room air above 80 %: no factor meets it";
    else
      EXPECT_NEAR(frsi, std::max((ti_min - te) / (20 - te), 0.0), 1e-9);
    EXPECT_EQ(ci::parameter_value<std::wstring>("note", rows[m]).empty(), !warmer);
  }
  EXPECT_NEAR(ci::parameter_value<double>("frsi_min", rows[0]), 0.8832, 5e-5);
  EXPECT_EQ(ci::parameter_value<int>("simulation_month", solver->results), 0);
  EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", results), L"January (worst)");

  // The interior face, 1 m, all below January's θsi,min: at 6 + 0.75 x 14 = 16.5 °C.
  const auto& flows = boost::any_cast<const List&>(
      nested(nested(results, "advanced_results"), "boundary").at("tf_analysis"));
  ASSERT_GE(flows.size(), 1u);
  EXPECT_NEAR(ci::parameter_value<double>("min_t", flows[0]), 16.5, 0.01);
  EXPECT_NEAR(ci::parameter_value<double>("mold_length", flows[0]), 1.0, 1e-6);
  std::printf("hot climate, class 5: %ls, fRsi,min %.3f, wall's interior face %.2f °C, mould length %.3f m\n",
              ci::parameter_value<std::wstring>("simulation_time_readable", results).c_str(),
              ci::parameter_value<double>("frsi_min", rows[0]), ci::parameter_value<double>("min_t", flows[0]),
              ci::parameter_value<double>("mold_length", flows[0]));
}

namespace {

// A mild year whose coldest month is December (January first).
const std::vector<float> kMildT = {5.5f, 6, 8, 11, 14, 17, 19, 18.5f, 15, 11, 7.5f, 4};

// A wall of fRsi 0.700 (Rsi 0.25, R 0.8333 m²K/W in all) between a room at
// 20 °C and 60 % and the mild year's air at `outsideHumidity`, without a
// couple stored; answers the wall's top, as draw_wall does.
double draw_room_wall_beside_the_mild_year(DrawnProject& p, double outsideHumidity) {
  const double top = draw_wall(p, {{L"Masonry", 0.3, 0.3 / (0.25 / 0.3 - 0.25 - 0.04), 10}});
  add_air(p, L"Room", {{"air_temperature_type", std::string("fixed")},
                       {"air_temperature", 20.0},
                       {"humidity_type", std::string("fixed")},
                       {"humidity", 0.6},
                       {"surface_resistance", 0.25}});
  add_air(p, L"Outside", {{"air_temperature_type", std::string("per_month")},
                          {"air_temperature_per_month", kMildT},
                          {"humidity_type", std::string("fixed")},
                          {"humidity", outsideHumidity},
                          {"surface_resistance", 0.04}});
  return top;
}

}  // namespace

// Guards the design month of a room of fixed humidity beside monthly
// exterior air with no couple stored: 20 °C and 60 % (θsi,min 15.43 °C), so
// December (4 °C) asks fRsi 0.7147 and January (5.5 °C) 0.6852. A wall of
// fRsi 0.700 (Rsi 0.25, R 0.8333 m²K/W in all) has its interior face at
// 4 + 0.7 x 16 = 15.20 °C in December, below the limit over its whole
// face. The run used to take January (15.65 °C, no mould) and say nothing.
TEST(CondensationRun, FixedRoomBesideMonthsWithoutACoupleRunsTheDesignMonth) {
  DrawnProject p;
  const double top = draw_room_wall_beside_the_mild_year(p, 0.8);
  const MonthlyRun run = run_at_the_worst_month(p, top);
  ASSERT_EQ(run.rows.size(), 12u) << p.Simulator().GetMessage();
  const double ti_min = saturation_temperature(0.6 * saturation_pressure(20) / 0.8);
  EXPECT_NEAR(ti_min, 15.43, 0.005);
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m);
    EXPECT_NEAR(ci::parameter_value<double>("ti_min", run.rows[m]), ti_min, 1e-9);
    EXPECT_NEAR(ci::parameter_value<double>("frsi_min", run.rows[m]),
                std::max((ti_min - kMildT[m]) / (20 - kMildT[m]), 0.0), 1e-9);
  }
  EXPECT_NEAR(ci::parameter_value<double>("frsi_min", run.rows[11]), 0.7147, 5e-5);
  EXPECT_NEAR(ci::parameter_value<double>("frsi_min", run.rows[0]), 0.6852, 5e-5);
  EXPECT_EQ(ci::parameter_value<int>("simulation_month", run.solver->results), 11);
  EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", run.results), L"December (worst)");
  const auto& flows = boost::any_cast<const List&>(
      nested(nested(run.results, "advanced_results"), "boundary").at("tf_analysis"));
  ASSERT_GE(flows.size(), 1u);
  EXPECT_NEAR(ci::parameter_value<double>("min_t", flows[0]), 15.20, 0.01);
  EXPECT_NEAR(ci::parameter_value<double>("mold_length", flows[0]), 1.0, 1e-6);
}

// The exterior face is never checked for mould, whether the room's couple
// is stored or the run names the sides itself: the room of the test above
// beside the mild year's air at 95 % (its critical surface temperature in
// December 6.5 °C, above the wall's exterior face at 4 + 0.04 x 19.2 = 4.77
// °C). Without a stored couple the outside air was checked as if it were a
// room and the exterior face got 1 m of mould; with one, none.
TEST(CondensationRun, ExteriorFaceHasNoMouldWithOrWithoutAStoredCouple) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "couple stored" : "no couple stored");
    DrawnProject p;
    const double top = draw_room_wall_beside_the_mild_year(p, 0.95);
    if (stored) {
      auto coupling =
          boost::dynamic_pointer_cast<PMV>(p.Dictionary()->Get("algorithm_parameters", "boundary_coupling").lock());
      ASSERT_TRUE(coupling);
      coupling->SetParameter("couples", List{{{"internal_id", 0}, {"external_id", 1}}});
    }
    const MonthlyRun run = run_at_the_worst_month(p, top);
    ASSERT_EQ(run.rows.size(), 12u) << p.Simulator().GetMessage();
    EXPECT_EQ(ci::parameter_value<int>("simulation_month", run.solver->results), 11);
    EXPECT_GT(saturation_temperature(0.95 * saturation_pressure(4.0) / 0.8), 6.4);
    const auto& flows = boost::any_cast<const List&>(
        nested(nested(run.results, "advanced_results"), "boundary").at("tf_analysis"));
    ASSERT_GE(flows.size(), 2u);
    EXPECT_NEAR(ci::parameter_value<double>("mold_length", flows[0]), 1.0, 1e-6) << "the room's face";
    EXPECT_NEAR(ci::parameter_value<double>("min_t", flows[1]), 4.77, 0.01);
    EXPECT_EQ(ci::parameter_value<double>("mold_length", flows[1]), 0.0) << "the exterior face";
    EXPECT_EQ(ci::parameter_value<double>("dew_length", flows[1]), 0.0);
  }
}

namespace {

// A room heated more in summer than in winter (January first).
const std::vector<float> kRoomT = {19, 19.5f, 20, 20.5f, 21, 22, 23, 22.5f, 21.5f, 20.5f, 20, 19.5f};

}  // namespace

// Guards the couple a run makes itself against taking the constant
// condition for the room: a room following the months (19 to 23 °C, 60 %)
// beside a constant exterior (0 °C, 80 %), the exterior numbered first, no
// couple stored. EN ISO 13788: each month θsi,min is the dew point of
// 0.6 psat(θi) / 0.8 and fRsi,min = θsi,min / θi; July's 23 °C asks the most
// (18.33 / 23 = 0.7969). A wall of fRsi 0.700 (Rsi 0.25, R 0.8333 m²K/W in
// all) has its room face at 0.7 x 23 = 16.10 °C then, mould over the whole
// face (in January too: 13.30 < 14.47 °C). The run took the exterior for the
// room: a table "Outside / Room" of twelve unattainable months, January
// without "(worst)", no mould; with the couple stored it gave July and 1 m.
TEST(CondensationRun, MonthlyRoomBesideAConstantExteriorIsTheInterior) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "couple stored" : "no couple stored");
    DrawnProject p;
    const double top = draw_wall(p, {{L"Masonry", 0.3, 0.3 / (0.25 / 0.3 - 0.25 - 0.04), 10}});
    add_air(p, L"Outside", {{"air_temperature_type", std::string("fixed")},
                            {"air_temperature", 0.0},
                            {"humidity_type", std::string("fixed")},
                            {"humidity", 0.8},
                            {"surface_resistance", 0.04}});
    add_air(p, L"Room", {{"air_temperature_type", std::string("per_month")},
                         {"air_temperature_per_month", kRoomT},
                         {"humidity_type", std::string("fixed")},
                         {"humidity", 0.6},
                         {"surface_resistance", 0.25}});
    if (stored) {
      auto coupling =
          boost::dynamic_pointer_cast<PMV>(p.Dictionary()->Get("algorithm_parameters", "boundary_coupling").lock());
      ASSERT_TRUE(coupling);
      coupling->SetParameter("couples", List{{{"internal_id", 1}, {"external_id", 0}}});
    }
    const MonthlyRun run = run_at_the_worst_month(p, top, 1, 0);
    ASSERT_EQ(run.rows.size(), 12u) << p.Simulator().GetMessage();
    const auto* couplings = ci::find_any_vector("monthly_couplings", run.solver->results);
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", boost::any_cast<const ParameterMap&>(couplings->front())),
              L"Room / Outside");
    for (int m = 0; m < 12; ++m) {
      SCOPED_TRACE(m);
      const double ti_min = saturation_temperature(0.6 * saturation_pressure(kRoomT[m]) / 0.8);
      EXPECT_NEAR(ci::parameter_value<double>("internal_t", run.rows[m]), kRoomT[m], 1e-6);
      EXPECT_NEAR(ci::parameter_value<double>("ti_min", run.rows[m]), ti_min, 1e-6);
      EXPECT_NEAR(ci::parameter_value<double>("frsi_min", run.rows[m]), ti_min / kRoomT[m], 1e-6);
      EXPECT_EQ(ci::parameter_value<std::wstring>("note", run.rows[m]), L"");
    }
    EXPECT_NEAR(saturation_temperature(0.6 * saturation_pressure(19) / 0.8), 14.47, 0.005);
    EXPECT_NEAR(ci::parameter_value<double>("frsi_min", run.rows[6]), 0.7969, 5e-5);
    EXPECT_EQ(ci::parameter_value<int>("simulation_month", run.solver->results), 6);
    EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", run.results), L"July (worst)");
    const ParameterMap& labels = nested(nested(run.results, "sides"), "labels");
    EXPECT_EQ(ci::parameter_value<int>("internal_id", labels), 1);
    EXPECT_EQ(ci::parameter_value<double>("internal_t", labels), 23.0);
    EXPECT_NEAR(ci::parameter_value<double>("internal_hum", labels), 0.6, 1e-6);
    EXPECT_EQ(ci::parameter_value<double>("external_t", labels), 0.0);
    const auto& flows = boost::any_cast<const List&>(
        nested(nested(run.results, "advanced_results"), "boundary").at("tf_analysis"));
    ASSERT_GE(flows.size(), 2u);
    EXPECT_NEAR(ci::parameter_value<double>("min_t", flows[1]), 16.10, 0.01) << "the room's face";
    EXPECT_NEAR(ci::parameter_value<double>("mold_length", flows[1]), 1.0, 1e-6) << "the room's face";
    EXPECT_EQ(ci::parameter_value<double>("mold_length", flows[0]), 0.0) << "the exterior face";
  }
}
