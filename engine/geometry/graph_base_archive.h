// Archive form of the root of every graph: its parameter map, through a
// shared pointer. Class version 1; newer versions are refused. Validators
// that hold a graph as a Graph2DBase pointer need this form (and the export
// keys of the concrete graphs, registered with the graph archive forms).
#pragma once

#include "engine/core/registry/value_registry.h"
#include "engine/geometry/graph2d_base.h"

#include <stdexcept>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/version.hpp>

namespace boost::serialization {

template <class Archive>
void serialize(Archive& ar, ci::geometry::Graph2DBase& g, const unsigned int version) {
  if (version > 1) throw std::runtime_error("Obsolete software");
  ar & boost::serialization::make_nvp("parameterMap", g.parameterMap);
}

}  // namespace boost::serialization

BOOST_CLASS_VERSION(ci::geometry::Graph2DBase, 1)
