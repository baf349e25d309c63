#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/geometry/graph2d_algorithm_validator.h"

#include <vector>

#include <boost/serialization/shared_ptr_132.hpp>

BOOST_CLASS_EXPORT_IMPLEMENT(ci::geometry::Graph2DAlgorithmValidator)

namespace ci::geometry {

namespace {
// Names Boost's old counted-pointer record of this class, so that archives
// holding its shared pointers in that older form can be read.
using graph_validator_twin =
    boost_132::detail::sp_counted_base_impl<Graph2DAlgorithmValidator*, boost::checked_deleter<Graph2DAlgorithmValidator>>;
}  // namespace

Graph2DAlgorithmValidator::Graph2DAlgorithmValidator() = default;

Graph2DAlgorithmValidator::Graph2DAlgorithmValidator(const std::string& name_, boost::shared_ptr<Graph2DBase> graph_)
    : ci::AlgorithmValidator(name_), graph(std::move(graph_)) {}

Graph2DAlgorithmValidator::~Graph2DAlgorithmValidator() = default;

bool Graph2DAlgorithmValidator::Validate() {
  const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
  for (const auto& input : inputs) {
    if (!ci::AlgorithmValidatorPtr(input)->Validate()) return false;  // expired: boost::bad_weak_ptr
  }
  if (valid) return true;
  return ci::AlgorithmValidator::Validate();
}

}  // namespace ci::geometry

BOOST_CLASS_EXPORT_GUID(ci::geometry::graph_validator_twin, "__shared_ptr_ci_graph2D_algorithm_validator")
