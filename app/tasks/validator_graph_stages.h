// The processing stages of the main window, taken from the project's
// validator graph for the current construction, branch and boundary case.
// Holds the graph weakly: a stage asked after the project is gone is null,
// which the task runner refuses.
#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "app/tasks/processing_stages.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace Ombrelquasite {

class ValidatorGraphStages : public StageValidatorSource {
 public:
  using graph_t = ci::heat_conduction_2d::ValidatorGraph<double>;

  explicit ValidatorGraphStages(const boost::shared_ptr<graph_t>& graph) : graph(graph) {}

  ci::AlgorithmValidatorPtr GetConstructionLinesValidator(int construction) override;
  ci::AlgorithmValidatorPtr GetConstructionBranch(int construction, int branch) override;
  ci::AlgorithmValidatorPtr GetBranchOutput(int construction, int branch, int boundaryCase) override;
  ci::AlgorithmValidatorPtr GetSimulatorValidator() override;

 private:
  boost::weak_ptr<graph_t> graph;
};

}  // namespace Ombrelquasite
