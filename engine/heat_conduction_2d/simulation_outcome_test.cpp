// Guards the simulation outcome and the interface root: each run reports only
// its own failure, the main window's texts for every code, queries by
// 16-byte identifier (one differing byte answers false and writes nothing),
// the start-up trim of this program's variant, and the area predicate of the
// flow set-up.
#include "engine/heat_conduction_2d/simulation_outcome.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/uuid/string_generator.hpp>

#include "engine/core/parameter_descriptor.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "engine/heat_conduction_2d/validator_graph_simulator.h"

namespace ci::geometry {
// Returns a reference, so the trim test reads the list itself and not a copy.
std::vector<ci::ParameterMap>& make_increased_resistance_descriptors();
}

namespace {

using namespace ci::heat_conduction_2d;
using P = ci::math::vec2<double>;

// A run whose failure the test chooses, recorded as the simulator's run
// records it: cleared first, then at most one failure.
bool run(ci::TaskOutcome& outcome, int code) {
  // Fail overwrites the status, message and areas, but a successful run calls no Fail, so without
  // this its outcome would still show the failure before it.
  outcome.Clear();
  switch (code) {
    case 1: return outcome.Fail(kSimulationZeroConductivity, {}, {4, 1, 4});
    case 2: return outcome.Fail(kSimulationStopped);
    case 3: return outcome.Fail(kSimulationBoundaryError, "Cyclic dependency between boundary conditions.");
    case -1: return outcome.Fail(kSimulationOk, "no mesh");  // failed without a code of its own
    default: return true;
  }
}

// One outcome object goes through four runs in a row, so anything an earlier run leaves behind
// shows up in a later check.
TEST(SimulationOutcome, EachRunReportsOnlyItsOwnFailure) {
  ci::TaskOutcome outcome;
  EXPECT_EQ(outcome.GetStatus(), 0);
  EXPECT_FALSE(run(outcome, 1));
  EXPECT_EQ(outcome.GetStatus(), 1);
  EXPECT_EQ(outcome.GetDetails(), (std::set<int>{1, 4})) << "once each, ascending";
  EXPECT_TRUE(outcome.GetMessage().empty());
  EXPECT_FALSE(run(outcome, 3));
  EXPECT_EQ(outcome.GetStatus(), 3);
  EXPECT_TRUE(outcome.GetDetails().empty()) << "the earlier areas are gone";
  EXPECT_EQ(outcome.GetMessage(), "Cyclic dependency between boundary conditions.");
  // Status 0 alone does not mean success: this run returns false with status 0, so a caller has to
  // go by the returned bool, and the message is the only trace of the failure in the outcome.
  EXPECT_FALSE(run(outcome, -1));
  EXPECT_EQ(outcome.GetStatus(), 0);
  EXPECT_EQ(outcome.GetMessage(), "no mesh");
  // This run records nothing, so only the clearing can have removed the text "no mesh".
  EXPECT_TRUE(run(outcome, 0));
  EXPECT_EQ(outcome.GetStatus(), 0);
  EXPECT_TRUE(outcome.GetMessage().empty());
}

// Status 4 stands in the table twice because the fallback case chooses by the message: "No element
// defined" is passed on untranslated, while an empty message gives the fixed text, marked for
// translation.
TEST(SimulationOutcome, WhatTheMainWindowShows) {
  struct Case {
    int status;
    std::string message;
    std::string text;
    bool translate, red;
    int page;
    bool error;  // an "Error" box, not a hint
  };
  const Case cases[] = {
      {1, "", "There are areas with zero conductivity (shown in red); simulation cannot be performed.", true, true,
       -1, true},
      // The user's Stop is no error either.
      {2, "", "Simulation stopped by the user.", true, false, -1, false},
      {3, "Climatic data missing", "Climatic data missing", false, false, 3, true},
      {4, "No element defined", "No element defined", false, false, -1, true},
      {0, "", "Unknown error; simulation cannot be performed.", true, false, -1, true},
      {4, "", "Unknown error; simulation cannot be performed.", true, false, -1, true},
      {0, "The simulation gives fewer than three boundary heat flows", "The simulation gives fewer than three boundary heat flows",
       false, false, -1, true},
      // A new project: nothing is wrong with it.
      {5, "", "Nothing to simulate yet: the drawing has no closed area.", true, false, -1, false},
  };
  for (const Case& c : cases) {
    // Names the status in a failed check; 0 and 4 occur in two rows each, so there the compared
    // text tells which row it was.
    SCOPED_TRACE(c.status);
    const SimulationFailureReport r = describe_simulation_failure(c.status, c.message);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.translate, c.translate);
    EXPECT_EQ(r.showZeroConductivityAreas, c.red);
    EXPECT_EQ(r.notebookPage, c.page);
    EXPECT_EQ(r.error, c.error);
  }
}

// Both spellings are accepted, braces with dashes and 32 bare hexadecimal digits. An incomplete
// one throws instead of giving a partly filled identifier.
TEST(InterfaceQuery, IdentifiersAreBoostsBytes) {
  boost::uuids::string_generator gen;
  EXPECT_EQ(ci::make_interface_id("{142e048b-665c-4b00-b423-4b8926f30d3f}"),
            gen("{142e048b-665c-4b00-b423-4b8926f30d3f}"));
  EXPECT_EQ(ci::make_interface_id("26F662A5CC9D459692AB7306DBDD20D4"), i_simulator_t::iid);
  EXPECT_NE(i_simulator_t::iid, ci::i_task_t::iid);
  EXPECT_THROW(ci::make_interface_id("{1234}"), std::invalid_argument);
}

TEST(InterfaceQuery, SimulatorAnswersWithASharedPointerToItself) {
  // Held by a shared pointer from the start, because the query hands out a further shared pointer
  // to the same object.
  auto sim = boost::make_shared<ValidatorGraphSimulator<double>>();
  boost::shared_ptr<i_simulator_t> out;
  ASSERT_TRUE(sim->query_interface(i_simulator_t::iid, &out));
  EXPECT_EQ(out.get(), static_cast<i_simulator_t*>(sim.get()));

  ci::interface_id_t almost = i_simulator_t::iid;
  // Flips the lowest bit of the last byte, so a comparison that stopped before byte 15 would take
  // the two identifiers for equal.
  almost.data[15] ^= 1;
  boost::shared_ptr<i_simulator_t> untouched;
  EXPECT_FALSE(sim->query_interface(almost, &untouched));
  EXPECT_FALSE(untouched);
  EXPECT_FALSE(sim->query_interface(ci::i_task_t::iid, &untouched));

  // An object on the stack has no shared owner, so the query throws even for an identifier that
  // the simulator answers.
  ValidatorGraphSimulator<double> unowned;
  EXPECT_THROW(unowned.query_interface(i_simulator_t::iid, &out), boost::bad_weak_ptr);
}

TEST(InterfaceQuery, ResultInputsConvertToTheirKind) {
  SectionElementResultsInputGlaser13788 glaser;
  // The queries go through the root interface, so the answer has to come from the object's real
  // kind and not from the type the caller sees.
  ci::i_unknown_t& asUnknown = glaser;
  SectionElementResultsInput* base = nullptr;
  SectionElementResultsInputGlaser13788* own = nullptr;
  SectionElementResultsInputSample* sample = nullptr;
  EXPECT_TRUE(asUnknown.query_interface(SectionElementResultsInput::iid, &base));
  EXPECT_EQ(base, &glaser);
  EXPECT_TRUE(asUnknown.query_interface(SectionElementResultsInputGlaser13788::iid, &own));
  EXPECT_EQ(own, &glaser);
  EXPECT_FALSE(asUnknown.query_interface(SectionElementResultsInputSample::iid, &sample));
  EXPECT_EQ(sample, nullptr);

  SectionElementResultsInput plain;
  // The base kind does not pass for one of its derived kinds. The query after it must replace the
  // address of glaser, which base still holds from above.
  EXPECT_FALSE(plain.query_interface(SectionElementResultsInputGlaserSimulation::iid, &base));
  EXPECT_TRUE(plain.query_interface(SectionElementResultsInput::iid, &base));
  EXPECT_EQ(base, &plain);
}

// Needs a process in which the trim has not run yet, as the first check expects the flag to be
// off. The test does not reset it, so it is still on when the test ends.
TEST(ProductVariant, StartUpTrim) {
  EXPECT_FALSE(iso_10077_mode);
  trim_product_geometry_descriptors();
  EXPECT_TRUE(iso_10077_mode);
  for (const auto& d : ci::geometry::make_pslg_boundary_descriptors()) {
    std::string name;
    ci::get_parameter("__descriptor_name__", d, name);
    EXPECT_NE(name, "en_iso_6946");
  }
  auto& list = ci::geometry::make_increased_resistance_descriptors();
  const std::size_t at = ci::find_descriptor_by_bind("active", list);
  // Ends the test when the entry is missing, since the next line uses the position to index the
  // list.
  ASSERT_NE(at, ci::kNoDescriptor);
  EXPECT_EQ(boost::any_cast<bool>(list[at].at("default")), true);
}

TEST(ProductVariant, AdiabaticAndTransparentAreasLeaveTheFlowBox) {
  // The range takes in the neighbours 1, 3, 6 and 8, so a comparison that is off by one or covers
  // a span of kinds fails here.
  for (int type = 0; type <= 9; ++type) {
    Material m;
    m.type = type;
    EXPECT_EQ(is_adiabatic_or_transparent(m), type == 2 || type == 7) << type;
  }
  areas_graph_t g(P(64, 64), false);
  auto* wall = g.AddCycle(std::vector<P>{P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  // The wall covers x from 0 to 1 and the glass x from 1 to 9. With the glass counted, the upper
  // corner would be (9, 1); without it, the corner is (1, 1).
  auto* glass = g.AddCycle(std::vector<P>{P(1, 0), P(9, 0), P(9, 1), P(1, 1)});
  glass->type = kMaterialTransparent;
  (void)wall;
  P mn, mx;
  // The filter names the areas to skip, not those to keep: one for which it answers true does not
  // widen the box.
  ASSERT_TRUE(ci::geometry::compute_cycles_bounds(g.cycles, mn, mx, &is_adiabatic_or_transparent));
  EXPECT_EQ(mx, P(1, 1));
}

}  // namespace
