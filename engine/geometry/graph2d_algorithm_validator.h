// A validator that holds a plane graph: the construction lines, the areas,
// the elements or the boundaries of a project. The graph is shared with its
// users, who change it in place (that does not touch the validator's flags)
// and cast it to the concrete graph type they expect. Validating brings the
// inputs up to date and tells the outputs that the graph changed, as the
// parameter-map validator does.
//
// Archive form: class version 1; "validator" (the base part), then "graph",
// written through its shared pointer under the concrete graph's export key.
#pragma once

#include <string>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/graph_base_archive.h"

namespace ci::geometry {

class Graph2DAlgorithmValidator : public ci::AlgorithmValidator {
 public:
  // Null graph; the form archives construct before loading.
  Graph2DAlgorithmValidator();
  Graph2DAlgorithmValidator(const std::string& name, boost::shared_ptr<Graph2DBase> graph);
  ~Graph2DAlgorithmValidator() override;

  bool Validate() override;
  bool IsCancellable() override { return false; }
  void Cancel() override {}
  int GetOwnStepCount() override { return 0; }

  boost::shared_ptr<Graph2DBase> GetGraph() const { return graph; }

 protected:
  boost::shared_ptr<Graph2DBase> graph;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("validator",
                                       boost::serialization::base_object<ci::AlgorithmValidator>(*this));
    ar& boost::serialization::make_nvp("graph", graph);
  }
};

}  // namespace ci::geometry

BOOST_CLASS_VERSION(ci::geometry::Graph2DAlgorithmValidator, 1)
BOOST_CLASS_EXPORT_KEY2(ci::geometry::Graph2DAlgorithmValidator, "ci_graph2D_algorithm_validator")
