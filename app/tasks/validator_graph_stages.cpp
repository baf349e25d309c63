/*
 * Takes the processing stages from the project's graph: a request locks the weak pointer, passes
 * its indices on unchecked and returns the graph's validator, or a null one when the graph is
 * gone.
 */
#include "app/tasks/validator_graph_stages.h"

namespace Ombrelquasite {

ci::AlgorithmValidatorPtr ValidatorGraphStages::GetConstructionLinesValidator(int construction) {
  // The local shared pointer keeps the graph alive until the call returns.
  const auto g = graph.lock();
  return g ? g->GetConstructionLinesValidator(construction) : ci::AlgorithmValidatorPtr();
}

ci::AlgorithmValidatorPtr ValidatorGraphStages::GetConstructionBranch(int construction, int branch) {
  const auto g = graph.lock();
  return g ? g->GetConstructionBranch(construction, branch) : ci::AlgorithmValidatorPtr();
}

ci::AlgorithmValidatorPtr ValidatorGraphStages::GetBranchOutput(int construction, int branch, int boundaryCase) {
  const auto g = graph.lock();
  return g ? g->GetBranchOutput(construction, branch, boundaryCase) : ci::AlgorithmValidatorPtr();
}

ci::AlgorithmValidatorPtr ValidatorGraphStages::GetSimulatorValidator() {
  const auto g = graph.lock();
  return g ? g->GetSimulatorValidator() : ci::AlgorithmValidatorPtr();
}

}  // namespace Ombrelquasite
