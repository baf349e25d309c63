// A validator that holds a plane graph: the construction lines, the areas,
// the elements or the boundaries of a project. The graph is shared with its
// users, who change it in place; doing so leaves the validator's flags
// alone. Users cast the graph to the concrete type they expect.
//
// Only the run-time part is here; the archive form is still to come.
#pragma once

#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/graph2d_base.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

namespace ci::geometry {

class Graph2DAlgorithmValidator : public ci::AlgorithmValidator {
 public:
  Graph2DAlgorithmValidator() = default;
  Graph2DAlgorithmValidator(const std::string& name, boost::shared_ptr<Graph2DBase> graph_)
      : ci::AlgorithmValidator(name), graph(std::move(graph_)) {}

  boost::shared_ptr<Graph2DBase> GetGraph() const { return graph; }

  // Inputs first; then, when out of date, the base's run (callbacks,
  // outputs marked out of date).
  bool Validate() override {
    const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
    for (const auto& input : inputs)
      if (!ci::AlgorithmValidatorPtr(input)->Validate()) return false;
    if (valid) return true;
    return ci::AlgorithmValidator::Validate();
  }
  bool IsCancellable() override { return false; }
  void Cancel() override {}
  int GetOwnStepCount() override { return 0; }

 protected:
  boost::shared_ptr<Graph2DBase> graph;
};

}  // namespace ci::geometry
