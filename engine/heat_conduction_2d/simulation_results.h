// What a simulation leaves behind: its data (the mesh over the boundary graph
// type), its analyses and its result. They travel through shared pointers
// without export keys of their own. Default construction is the file
// format's; the analyses' and the result's data and archive items are filled
// in by the results subsystem.
#pragma once

#include "engine/geometry/mesh/simulation_mesh.h"

#include <boost/serialization/access.hpp>

namespace ci::heat_conduction_2d {

template <typename Graph>
class SimulationAnalysis {
 public:
  SimulationAnalysis() = default;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

template <typename T>
class SimulationResult {
 public:
  SimulationResult() = default;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

}  // namespace ci::heat_conduction_2d
