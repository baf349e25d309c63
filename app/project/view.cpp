/*
 * Builds the descriptor list for a view's own parameters and fills each newly constructed view
 * from it. Both main constructors end in FillParameters, which sets a name and then hands the
 * shared list to the engine's default filler. GetName later reads that name back out of the same
 * map.
 */
#include "app/project/view.h"

#include <utility>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

ci::ParameterMap view_descriptor(const char* bind, const char* type, const char* name, boost::any def) {
  ci::ParameterMap d;
  // Wrapped because the map holds boost::any: a bare const char* would be stored as a pointer, and
  // a cast to std::string would then fail.
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["name"] = ci::translate(name);
  d["default"] = std::move(def);
  return d;
}

}  // namespace

const std::vector<ci::ParameterMap>& make_view_descriptors() {
  static const std::vector<ci::ParameterMap> list = [] {
    std::vector<ci::ParameterMap> l;
    l.push_back(view_descriptor("default", "bool", "Default view", false));
    l.push_back(view_descriptor("skip_on_play", "bool", "Skip on play", false));
    // The f suffix matters: 0.8 would be stored as a double, which an any_cast to float doesn't
    // match.
    auto t = view_descriptor("interpolation_time", "float", "Interpolation time", 0.8f);
    t["unit"] = std::wstring(L"s");
    t["format"] = std::wstring(L"%.3f");
    t["min"] = 0.0f;
    t["max"] = 1000.0f;
    // push_back copies the map, so unit, format and limits must be set before it.
    l.push_back(t);
    auto d = view_descriptor("duration", "float", "Duration", 3.0f);
    d["unit"] = std::wstring(L"s");
    d["min"] = 0.0f;
    d["max"] = 1000.0f;
    l.push_back(d);
    l.push_back(view_descriptor("name", "string", "Name", std::wstring(L"View")));
    return l;
  }();
  return list;
}

View::View() { FillParameters(); }

View::View(const CameraView& camera, std::vector<bool> labelLayers, std::uint32_t simulation,
           std::int32_t dynamicStep, std::int32_t viewMode, float alphaValue, std::int32_t modeOption,
           ci::ParameterMap renderingSettings, bool viewportExpanded)
    : CameraView(camera),
      label_layers_visibility(std::move(labelLayers)),
      simulation(simulation),
      dynamic_step(dynamicStep),
      view_mode(viewMode),
      alpha_value(alphaValue),
      mode_option(modeOption),
      rendering_settings(std::move(renderingSettings)),
      viewport_expanded(viewportExpanded) {
  FillParameters();
}

void View::FillParameters() {
  // Must be a wide string, since GetName accepts no other type.
  parameters["name"] = std::wstring(L"view");
  ci::fill_parameter_map_defaults(parameters, ci::ParameterVectorRef(&make_view_descriptors()), true, false);
}

bool View::GetName(std::wstring& out) const {
  const auto it = parameters.find("name");
  if (it == parameters.end()) return false;
  // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a narrow
  // std::string name returns false and leaves out untouched.
  if (const auto* w = boost::any_cast<std::wstring>(&it->second)) {
    out = *w;
    return true;
  }
  return false;
}

}  // namespace Ombrelquasite
