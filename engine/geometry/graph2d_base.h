// The non-template root of every plane graph: its parameter map, and the
// type under which validators and archives hold a graph.
#pragma once

#include "engine/core/parameter_map.h"

#include <boost/shared_ptr.hpp>

namespace ci::geometry {

class Graph2DBase {
 public:
  boost::shared_ptr<ci::ParameterMap> parameterMap;

  Graph2DBase() : parameterMap(new ci::ParameterMap) {}
  Graph2DBase(const Graph2DBase&) = delete;
  Graph2DBase& operator=(const Graph2DBase&) = delete;
  virtual ~Graph2DBase() = default;

  // Empties the parameter map.
  virtual void Clear() {
    if (parameterMap) parameterMap->clear();
  }
};

}  // namespace ci::geometry
