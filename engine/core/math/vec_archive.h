// Archive form of the small vector types: the components in order, class
// version 0, never tracked (vectors are always stored by value).
//
// The guard macro lets one shared definition of these forms replace this
// header without two definitions meeting in one translation unit.
#pragma once

#include "engine/core/math/vec.h"

#ifndef CI_MATH_VEC_ARCHIVE_FORMS
#define CI_MATH_VEC_ARCHIVE_FORMS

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

#endif  // CI_MATH_VEC_ARCHIVE_FORMS
