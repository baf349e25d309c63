// Test and benchmark support: drawn lines -> planar graph -> region fill ->
// boundary extraction (with the increased-resistance stage behind it), wired
// as the project's validator graph wires them. Callers draw into `lines`,
// set the fills in `fills` and validate a holder or a stage.
#pragma once

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/pslg.h"
#include "engine/geometry/algorithms/region_fill.h"
#include "engine/geometry/boundary/boundary_extraction.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"

namespace ci::geometry::testing {

// Each instance builds its own graphs, stages and holders and links them once, in the constructor.
// Copying it copies only the shared pointers, so the copy would work on the same graphs. Member
// order matters: the holders are initialised from the graph pointers and must stay declared after
// them.
struct GeometryChainWiring {
  using lines_t = ci::heat_conduction_2d::lines_graph_t;
  using areas_t = ci::heat_conduction_2d::areas_graph_t;
  using boundary_t = ci::heat_conduction_2d::boundary_graph_t;
  using P = ci::math::vec2<double>;

  // Draw into this object rather than assigning a new one: linesHolder was handed this pointer at
  // construction and would not see the replacement.
  boost::shared_ptr<lines_t> lines = boost::make_shared<lines_t>(P(1, 1), false, true);
  boost::shared_ptr<lines_t> planar = boost::make_shared<lines_t>(P(1, 1), false, true);
  // Linked behind pslg beside the planar graph; no later stage here takes it as input.
  boost::shared_ptr<lines_t> residual = boost::make_shared<lines_t>(P(1, 1), false, true);
  boost::shared_ptr<areas_t> areas = boost::make_shared<areas_t>(P(1, 1), true);
  boost::shared_ptr<boundary_t> boundary = boost::make_shared<boundary_t>();
  boost::shared_ptr<boundary_t> increasedBoundary = boost::make_shared<boundary_t>();
  boost::shared_ptr<PSLGAlgorithmValidator<lines_t, lines_t>> pslg =
      boost::make_shared<PSLGAlgorithmValidator<lines_t, lines_t>>("pslg");
  boost::shared_ptr<PSLGFillAlgorithmValidator<lines_t, areas_t>> fill =
      boost::make_shared<PSLGFillAlgorithmValidator<lines_t, areas_t>>("pslg_fill");
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> fills = boost::make_shared<ci::ParameterMapAlgorithmValidator>();
  boost::shared_ptr<pslg_boundary_validator_t> extraction = boost::make_shared<pslg_boundary_validator_t>("pslg_boundary");
  boost::shared_ptr<BoundaryIncreasedResistanceValidator> increased =
      boost::make_shared<BoundaryIncreasedResistanceValidator>("increased_resistance");
  ci::AlgorithmValidatorPtr linesHolder = holder("construction_lines", lines);
  ci::AlgorithmValidatorPtr planarHolder = holder("pslg_graph", planar);
  ci::AlgorithmValidatorPtr residualHolder = holder("pslg_residual", residual);
  ci::AlgorithmValidatorPtr areasHolder = holder("areas", areas);
  ci::AlgorithmValidatorPtr boundaryHolder = holder("boundary", boundary);
  ci::AlgorithmValidatorPtr increasedHolder = holder("increased_resistance_boundary", increasedBoundary);

  GeometryChainWiring() {
    // These two calls take no argument, so what they adjust lies outside this instance. They run
    // again for each instance, ahead of the links.
    adjust_pslg_boundary_descriptors();
    adjust_increased_resistance_descriptors();
    ci::connect_validators(linesHolder, pslg);
    // Two holders hang on pslg, so these links carry names; the last string equals the name its
    // holder was built with, and a rename has to touch both.
    ci::connect_validators(pslg, planarHolder, "pslg_validator", "pslg_graph");
    ci::connect_validators(pslg, residualHolder, "pslg_validator", "pslg_residual");
    ci::connect_validators(planarHolder, fill);
    // The fill stage has two inputs: the planar graph, not the raw lines, and these parameters,
    // which have nothing linked before them.
    ci::connect_validators(fills, fill, "additional_fill_parameters", "pslg_fill");
    ci::connect_validators(fill, areasHolder);
    ci::connect_validators(areasHolder, extraction, "areas", "pslg_boundary");
    ci::connect_validators(extraction, boundaryHolder);
    ci::connect_validators(extraction, increased, "pslg_boundary", "increased_resistance");
    // The increased-resistance stage depends on the extraction twice: directly through the link
    // above, and through the boundary holder here.
    ci::connect_validators(boundaryHolder, increased, "boundary", "increased_resistance_validator");
    ci::connect_validators(increased, increasedHolder, "increased_resistance", "increased_resistance_boundary");
  }

 private:
  // Taking the base type lets one helper wrap line, area and boundary graphs. The holder is given
  // the very object the member points to, not a copy of the graph.
  static ci::AlgorithmValidatorPtr holder(const std::string& name, boost::shared_ptr<Graph2DBase> graph) {
    return boost::make_shared<Graph2DAlgorithmValidator>(name, graph);
  }
};

}  // namespace ci::geometry::testing
