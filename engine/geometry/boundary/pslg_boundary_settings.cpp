/*
 * Builds the descriptors in layers: leaf starts a map, the colour, thickness and skip helpers add
 * keys to it, and detection wraps such leaves into one entry of the choice. The start-up step
 * edits the same static vector in place, so a reference to the list stays good, but one to an
 * erased or later element does not. The vector has no lock, so building and erasing must be over
 * before other threads read it.
 */
#include "engine/geometry/boundary/pslg_boundary_settings.h"

#include <atomic>
#include <cfloat>
#include <string>
#include <utility>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"

namespace ci::geometry {

namespace {

std::vector<ci::ParameterMap> g_pslg_boundary_descriptors;
std::atomic<bool> g_10077_restricted{false};

ci::ParameterMap leaf(const char* bind, const char* type, const char* display) {
  ci::ParameterMap d;
  set_parameter("bind", d, std::string(bind));
  set_parameter("type", d, std::string(type));
  set_parameter("name", d, ci::translate(display));
  return d;
}

ci::ParameterMap colour(const char* bind, const char* display, float g) {
  ci::ParameterMap d = leaf(bind, "color", display);
  set_parameter("default", d, ci::math::vec4<float>(0.0f, g, 0.0f, 1.0f));
  return d;
}

ci::ParameterMap unventilated_colour() {
  return colour("unventilated_cavity_material_color", "Unventilated color", 0.4f);
}
ci::ParameterMap slightly_ventilated_colour() {
  return colour("slightly_ventilated_cavity_material_color", "Slightly ventilated color", 0.9f);
}

ci::ParameterMap thickness() {
  ci::ParameterMap d = leaf("cavity_material_thickness", "float", "Cavity material thickness");
  set_parameter("default", d, 0.05f);
  set_parameter("unit", d, std::wstring(L"mm"));
  set_parameter("format", d, std::wstring(L"%.3f"));
  set_parameter("size", d, 60);
  set_parameter("min", d, 0.0f);
  set_parameter("max", d, FLT_MAX);
  return d;
}

ci::ParameterMap skip(const char* bind, const char* display) {
  ci::ParameterMap d = leaf(bind, "bool", display);
  set_parameter("default", d, true);
  return d;
}

// Entries share one bind, so the key is what tells them apart and what the start-up step matches
// on.
ci::ParameterMap detection(const char* key, const char* display, std::vector<ci::ParameterMap> nested) {
  ci::ParameterMap d = leaf("cavity_detection", "parameter_map", "Cavity detection");
  set_parameter("__descriptor_name__", d, std::string(key));
  set_parameter("type_name", d, ci::translate(display));
  set_parameter("parameter_map", d, std::move(nested));
  return d;
}

}  // namespace

std::vector<ci::ParameterMap>& make_pslg_boundary_descriptors() {
  // A trimmed list still holds four entries, so it is not rebuilt and the removed choice does not
  // come back.
  if (!g_pslg_boundary_descriptors.empty()) return g_pslg_boundary_descriptors;
  std::vector<ci::ParameterMap> list;
  list.push_back(detection("none", "None", {}));
  list.push_back(detection("uni_en_10077_2_unventilated", "EN ISO 10077-2 Unventilated",
                           {unventilated_colour(), thickness()}));
  list.push_back(detection("uni_en_10077_2_fs1", "Simplified EN ISO 10077-2",
                           {unventilated_colour(), slightly_ventilated_colour(), thickness()}));
  // Order matters: when defaults are filled, the last entry of a shared bind wins, so this one
  // becomes the default once en_iso_6946 is gone.
  list.push_back(detection("uni_en_10077_2", "EN ISO 10077-2",
                           {unventilated_colour(), slightly_ventilated_colour(), thickness()}));
  list.push_back(detection("en_iso_6946", "EN ISO 6946",
                           {unventilated_colour(), thickness(), skip("skip_300_mm", "Skip larger than 300mm"),
                            skip("skip_500_mm", "Skip larger than 500mm")}));
  // Moved in only when complete: if a step above throws, the static list stays empty and the next
  // call starts afresh.
  g_pslg_boundary_descriptors = std::move(list);
  return g_pslg_boundary_descriptors;
}

void adjust_pslg_boundary_descriptors() {
  std::vector<ci::ParameterMap>& list = make_pslg_boundary_descriptors();
  for (std::size_t i = 0; i < list.size();) {
    std::string name;
    ci::get_parameter("__descriptor_name__", list[i], name);
    // After an erase the next entry sits at index i, so i advances only when nothing was removed.
    if (name == "en_iso_6946")
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  g_10077_restricted = true;
}

void trim_pslg_boundary_descriptors() { adjust_pslg_boundary_descriptors(); }

bool is_en_iso_10077_2_restricted() { return g_10077_restricted; }

}  // namespace ci::geometry
