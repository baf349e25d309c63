// Guards the boundary solver's archive form: a solver kept in a project file
// comes back with the same settings and, once precomputed, the same curves;
// older versions convert, newer ones are refused without touching the target.
#include <gtest/gtest.h>

#include <memory>

#include <boost/serialization/extended_type_info.hpp>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/registry/value_registry.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"

using namespace hc_test;
namespace ar = ci::archive;

namespace {

// The layout older program versions wrote, to produce their files.
struct SolverV1 {
  std::vector<ParameterMap> conditions;
  bool condensation = false;
  std::vector<hc::BoundarySolverPrecomputation> precomputations;
  // The solver's own load branch reads these three fields back, so their order must stay the one
  // it expects below version 2: conditions, flag, precomputations.
  template <class A>
  void serialize(A& a, const unsigned int) {
    a& boost::serialization::make_nvp("bonudary_conditions", conditions);
    a& boost::serialization::make_nvp("condensation", condensation);
    a& boost::serialization::make_nvp("boundaries_precomputation", precomputations);
  }
};
// Inherits the version 1 layout unchanged. That is enough for the refusal test, because the solver
// checks the version number before it reads its first field.
struct SolverV5 : SolverV1 {};

// Combines inputs that depend on each other: the outside air comes from the climate table, and the
// room's "houses" temperature needs the outside condition through the couple row. Temperatures run
// from -3 in the first month to 19 in the twelfth, so the curves vary over the year.
SolverArgs rich_solver() {
  hc::ClimaticCountry country(L"Testland", L"TL");
  country.cities.resize(1);
  for (int m = 0; m < 12; ++m) {
    country.cities[0].temperatures[m] = -3.0f + 2.0f * m;
    country.cities[0].vapour_pressures[m] = 400.0f + 30.0f * m;
  }
  ParameterMap out;
  out["air_temperature_type"] = std::string("climatic_zone");
  out["humidity_type"] = std::string("climatic_zone");
  ParameterMap room;
  room["air_temperature_type"] = std::string("houses");
  std::vector<int> heating(12, 1);
  // Two months differ from the other ten, so the vector is not uniform when it goes through the
  // archive.
  heating[6] = heating[7] = 0;
  room["air_temperature_houses"] = heating;
  room["humidity_type"] = std::string("highly_populated_houses");
  room["phi_sat"] = 0.8;
  room["flow_rate_type"] = std::string("curve");
  ci::numeric::InterpolationCurveBuilder<double> flow;
  flow.AddPoint(0.0, 1.0);
  // The last key lies before the end of the year (31536000), so the yearly comparison also samples
  // the flow curve beyond its keys.
  flow.AddPoint(2e7, 4.0);
  room["flow_rate_curve"] = flow;
  SolverArgs a;
  a.variant = "mold";
  a.climatic = {country};
  a.conditions = {condition(0, L"Out", "environment_air", {}, {}, out),
                  condition(1, L"Room", "environment_air", {}, {}, room)};
  // Ids double as positions in the conditions list: internal 1 is the room, external 0 the
  // outside.
  a.coupling = coupling({couple(1, 0)});
  a.grouping = grouping("group");
  a.timing = monthly_timing("-1");
  return a;
}

// Saves through a pointer, loads into a new object, compares the stored state, then precomputes
// the copy and compares curve values with the original.
template <class OA, class IA>
void round_trip_through_pointer() {
  const SolverArgs args = rich_solver();
  auto original = std::make_unique<hc::BoundarySolver>(args.Make());
  // Differs from the "flows" default, so a field lost in the archive would show up.
  original->t_grouping_variant = "dew";

  std::ostringstream os(std::ios::binary);
  {
    // The inner scope destroys the archive before os.str() is read, so anything it writes on
    // destruction is included.
    OA oa(os);
    const hc::BoundarySolver* p = original.get();
    oa << p;
  }
  // Registered under its file-format key (written when held through a base).
  const auto* eti = boost::serialization::extended_type_info::find("ci_hc2d_boundary_solver");
  // A failed lookup gives null, so this must stop the test before get_key() is called.
  ASSERT_NE(eti, nullptr);
  EXPECT_STREQ(eti->get_key(), "ci_hc2d_boundary_solver");

  // Loading through a null pointer makes the archive allocate the solver; the unique_ptr below
  // takes ownership of it.
  hc::BoundarySolver* raw = nullptr;
  {
    std::istringstream is(os.str(), std::ios::binary);
    IA ia(is);
    ia >> raw;
  }
  std::unique_ptr<hc::BoundarySolver> loaded(raw);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->variant, "mold");
  EXPECT_EQ(loaded->t_grouping_variant, "dew");
  ASSERT_EQ(loaded->precomputations.size(), 2u);
  EXPECT_TRUE(loaded->precomputations[1].temperature_curve.keys().empty());  // curves are rebuilt
  EXPECT_EQ(loaded->precomputations[1].temperature_builder, original->precomputations[1].temperature_builder);
  EXPECT_EQ(loaded->precomputations[1].flow_rate_builder, original->precomputations[1].flow_rate_builder);
  // Conditions, maps and builders: the same archive form again.
  EXPECT_EQ(ar::save_to_string<ar::text_oarchive>(*loaded), ar::save_to_string<ar::text_oarchive>(*original));

  // The climate table is not part of the archive, yet the "climatic_zone" condition needs it, so
  // it has to be set before Precompute().
  loaded->climatic_data = args.climatic;
  loaded->Precompute();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(loaded->precomputations[i].can_have_mold, original->precomputations[i].can_have_mold);
    // Five-day steps are 432000 s and divide the year into 73 parts, so both ends are sampled: 74
    // times per boundary.
    for (double t = 0.0; t <= 31536000.0; t += 86400.0 * 5) {
      EXPECT_DOUBLE_EQ(loaded->GetTemperature(i, t), original->GetTemperature(i, t)) << i << " " << t;
      EXPECT_DOUBLE_EQ(loaded->GetRelativeHumidity(i, t), original->GetRelativeHumidity(i, t)) << i << " " << t;
      EXPECT_DOUBLE_EQ(loaded->GetFlowRate(i, t), original->GetFlowRate(i, t)) << i << " " << t;
    }
  }
  loaded->StoreBoundariesAtSimulationTime(false);
  original->StoreBoundariesAtSimulationTime(false);
  EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", loaded->results),
            ci::parameter_value<std::wstring>("simulation_time_readable", original->results));
}

}  // namespace

// Boost writes this number as the class version and hands it to the solver's serialize() on
// loading. The macro specialises a Boost template, so it must stand at global scope and before the
// tests that first use it.
BOOST_CLASS_VERSION(SolverV1, 1)
BOOST_CLASS_VERSION(SolverV5, 5)

TEST(BoundarySolverArchive, TextRoundTripReproducesEveryCurve) {
  round_trip_through_pointer<ar::text_oarchive, ar::text_iarchive>();
}

TEST(BoundarySolverArchive, BinaryRoundTripReproducesEveryCurve) {
  round_trip_through_pointer<ar::binary_oarchive, ar::binary_iarchive>();
}

TEST(BoundarySolverArchive, VersionOneCondensationReadsAsMold) {
  SolverV1 old;
  // The resistances sit at the top level of the condition, not in "flows", because that is where
  // the version 1 conversion looks for them.
  ParameterMap c = air(0, L"In", 20.0);
  c["surface_resistance"] = 0.13;
  c["surface_resistance_cond"] = 0.25;
  old.conditions = {c, air(1, L"Out", 0.0)};
  old.condensation = true;
  old.precomputations.resize(2);
  old.precomputations[0].temperature_builder.AddPoint(0.0, 20.0);

  for (bool condensation : {true, false}) {
    old.condensation = condensation;
    const std::string data = ar::save_to_string<ar::text_oarchive>(old);
    hc::BoundarySolver s;
    s.coupling = coupling({couple(0, 1)});  // missing fields take the defaults
    // Both fields start with non-default values, which shows that loading overwrites them rather
    // than leaving them alone.
    s.t_grouping_variant = "dew";
    ar::load_from_string<ar::text_iarchive>(data, s);
    EXPECT_EQ(s.variant, condensation ? "mold" : "flows");
    // With the flag set, the conversion copies 0.25 over 0.13; without it, 0.13 stays.
    EXPECT_EQ(ci::parameter_value<double>("surface_resistance", s.conditions[0]), condensation ? 0.25 : 0.13);
    // This condition has no condensation resistance, so the conversion must not create an entry
    // for it.
    EXPECT_FALSE(ci::has_parameter("surface_resistance", s.conditions[1]));
    EXPECT_TRUE(s.coupling.empty());
    EXPECT_EQ(s.t_grouping_variant, "flows");
    ASSERT_EQ(s.precomputations.size(), 2u);
    EXPECT_EQ(s.precomputations[0].temperature_builder.keys.size(), 1u);
  }
}

TEST(BoundarySolverArchive, NewerVersionIsRefusedAndLosesNothing) {
  SolverV5 newer;
  newer.conditions = {air(0, L"X", 1.0)};
  const std::string data = ar::save_to_string<ar::text_oarchive>(newer);
  SolverArgs a;
  a.conditions = {air(0, L"Kept", 7.0)};
  hc::BoundarySolver s = a.Make();
  hc::BoundarySolver* target = &s;
  EXPECT_EQ(error_of([&] {
              std::istringstream is(data);
              ar::text_iarchive ia(is);
              ia >> *target;
            }),
            "Obsolete software");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", s.conditions[0]), L"Kept");

  // A truncated file fails in Boost and leaves the solver as it was.
  const std::string good = ar::save_to_string<ar::text_oarchive>(s);
  hc::BoundarySolver other;
  // Half of the text is missing, so reading throws while the values are still in local variables
  // and the final moves into the solver are not reached.
  EXPECT_ANY_THROW(ar::load_from_string<ar::text_iarchive>(good.substr(0, good.size() / 2), other));
  EXPECT_TRUE(other.conditions.empty());
}
