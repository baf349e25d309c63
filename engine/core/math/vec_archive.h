// Archive form of the small vector types: the components in order, class
// version 0, read without a version test. Vectors are always stored by value,
// so they are never tracked: declaring that here (rather than leaving Boost to
// decide from what a program happens to link) keeps the bytes the same in
// every binary.
#pragma once

#include "engine/core/math/vec.h"

#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>

namespace ci::math {

template <class Archive, typename E>
void serialize(Archive& ar, vec2<E>& v, const unsigned int /*version*/) {
  ar & boost::serialization::make_nvp("x", v.x);
  ar & boost::serialization::make_nvp("y", v.y);
}

template <class Archive, typename E>
void serialize(Archive& ar, vec3<E>& v, const unsigned int /*version*/) {
  ar & boost::serialization::make_nvp("x", v.x);
  ar & boost::serialization::make_nvp("y", v.y);
  ar & boost::serialization::make_nvp("z", v.z);
}

template <class Archive, typename E>
void serialize(Archive& ar, vec4<E>& v, const unsigned int /*version*/) {
  ar & boost::serialization::make_nvp("x", v.x);
  ar & boost::serialization::make_nvp("y", v.y);
  ar & boost::serialization::make_nvp("z", v.z);
  ar & boost::serialization::make_nvp("w", v.w);
}

}  // namespace ci::math

namespace boost::serialization {

template <typename E>
struct tracking_level<ci::math::vec2<E>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<track_never> type;
  BOOST_STATIC_CONSTANT(int, value = tracking_level::type::value);
};
template <typename E>
struct tracking_level<ci::math::vec3<E>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<track_never> type;
  BOOST_STATIC_CONSTANT(int, value = tracking_level::type::value);
};
template <typename E>
struct tracking_level<ci::math::vec4<E>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<track_never> type;
  BOOST_STATIC_CONSTANT(int, value = tracking_level::type::value);
};

}  // namespace boost::serialization

