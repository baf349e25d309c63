// What a simulation leaves behind: its data (over the boundary graph type),
// its analyses and its result. They travel through shared pointers without
// export keys of their own. Default construction is the file format's; data
// and archive items are filled in by the results subsystem.
#pragma once

#include <boost/serialization/access.hpp>

namespace ci::heat_conduction_2d {

template <typename Graph>
class SimulationData {
 public:
  SimulationData() = default;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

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
