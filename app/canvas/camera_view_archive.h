// Archive form of the camera of a saved view, class version 4: "center",
// "zoom", "q" (the rotation, written x, y, z, w), "3d",
// "interpolation_time". Versions 0 to 3 stored four angles in place of "q"
// ("z_angle", "theta", then "theta2" from 2 and "roll" from 3); they are
// turned into the rotation on reading. The quaternion itself is class
// version 0. Both are stored by value only, so they are never tracked.
#pragma once

#include <stdexcept>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "app/canvas/camera_view.h"
#include "engine/core/math/mat4.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec_archive.h"

namespace ci::math {

template <class Archive>
void serialize(Archive& ar, quat& q, const unsigned int /*version*/) {
  ar& boost::serialization::make_nvp("x", q.x);
  ar& boost::serialization::make_nvp("y", q.y);
  ar& boost::serialization::make_nvp("z", q.z);
  ar& boost::serialization::make_nvp("w", q.w);
}

}  // namespace ci::math

namespace Ombrelquasite {

template <class Archive>
void save(Archive& ar, const CameraView& v, const unsigned int /*version*/) {
  using boost::serialization::make_nvp;
  ar << make_nvp("center", v.center);
  ar << make_nvp("zoom", v.zoom);
  ar << make_nvp("q", v.q);
  ar << make_nvp("3d", v.is3d);
  ar << make_nvp("interpolation_time", v.interpolation_time);
}

template <class Archive>
void load(Archive& ar, CameraView& v, const unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 4) throw std::runtime_error("Obsolete software");
  ar >> make_nvp("center", v.center);
  ar >> make_nvp("zoom", v.zoom);
  if (version < 4) {
    double z_angle = 0.0, theta = 0.0, theta2 = 0.0, roll = 0.0;
    ar >> make_nvp("z_angle", z_angle);
    ar >> make_nvp("theta", theta);
    if (version >= 2) ar >> make_nvp("theta2", theta2);
    if (version >= 3) ar >> make_nvp("roll", roll);
    ci::math::quat q;
    if (q.from_matrix(ci::math::rotation_from_angles(z_angle, theta, theta2, roll))) v.q = q;
  } else {
    ar >> make_nvp("q", v.q);
  }
  ar >> make_nvp("3d", v.is3d);
  ar >> make_nvp("interpolation_time", v.interpolation_time);
}

template <class Archive>
void serialize(Archive& ar, CameraView& v, const unsigned int version) {
  boost::serialization::split_free(ar, v, version);
}

}  // namespace Ombrelquasite

BOOST_CLASS_VERSION(Ombrelquasite::CameraView, 4)
BOOST_CLASS_TRACKING(Ombrelquasite::CameraView, boost::serialization::track_never)
BOOST_CLASS_VERSION(ci::math::quat, 0)
BOOST_CLASS_TRACKING(ci::math::quat, boost::serialization::track_never)
