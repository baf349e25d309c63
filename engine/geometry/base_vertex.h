// The vertex payload of every plane graph of the heat-conduction model: a
// position in drawing units and nothing else.
#pragma once

#include <boost/serialization/nvp.hpp>

#include <stdexcept>

namespace ci::heat_conduction_2d {

template <typename P>
class BaseVertex {
 public:
  P position{};

  BaseVertex() = default;
  explicit BaseVertex(const P& p) : position(p) {}
  BaseVertex(const BaseVertex&) = default;
  BaseVertex& operator=(const BaseVertex&) = default;
  virtual ~BaseVertex() = default;

  // Class version 0; versions above 1 come from newer software.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar & boost::serialization::make_nvp("position", position);
  }
};

}  // namespace ci::heat_conduction_2d
