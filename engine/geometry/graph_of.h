// The graph that a graph validator holds, as its concrete type.
#pragma once

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/geometry/graph2d_algorithm_validator.h"

namespace ci::geometry {

// Null when the validator is none, holds no graph or a graph of another type.
template <class G>
boost::shared_ptr<G> graph_of(const ci::AlgorithmValidatorPtr& v) {
  auto holder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(v);
  return holder ? boost::dynamic_pointer_cast<G>(holder->GetGraph()) : boost::shared_ptr<G>();
}

}  // namespace ci::geometry
