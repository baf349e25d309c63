// A saved view of the project: the camera plus the canvas mode, result
// slider and option, simulation and time step shown, label layers,
// rendering settings and the expanded viewport, with its own parameters
// (name and playback settings). A value type; the project keeps the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "app/canvas/camera_view.h"
#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// The descriptors of a view's own parameters ("default", "skip_on_play",
// "interpolation_time", "duration", "name"); built once, texts translated
// in the language of the first call.
const std::vector<ci::ParameterMap>& make_view_descriptors();

class View : public CameraView {
 public:
  View();
  View(const CameraView& camera, std::vector<bool> labelLayers, std::uint32_t simulation, std::int32_t dynamicStep,
       std::int32_t viewMode, float alphaValue, std::int32_t modeOption, ci::ParameterMap renderingSettings,
       bool viewportExpanded);
  virtual ~View() = default;
  View(const View&) = default;
  View& operator=(const View&) = default;

  // The "name" parameter; false when missing or not a string.
  bool GetName(std::wstring& out) const;

  ci::ParameterMap parameters;
  std::vector<bool> label_layers_visibility;
  std::uint32_t simulation = 0;
  std::int32_t dynamic_step = -1;
  std::int32_t view_mode = 4;
  float alpha_value = 1.0f;
  std::int32_t mode_option = 0;
  ci::ParameterMap rendering_settings;
  bool viewport_expanded = false;

  // Archive form: class version 3 (project_archive.cpp).
  template <class Archive>
  void save(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()

 private:
  void FillParameters();
};

}  // namespace Ombrelquasite

BOOST_CLASS_VERSION(Ombrelquasite::View, 3)
BOOST_CLASS_TRACKING(Ombrelquasite::View, boost::serialization::track_never)
