#include "app/canvas/canvas_settings.h"

#include <cctype>
#include <cmath>

#include "app/startup/settings.h"

namespace Ombrelquasite {
namespace {

// The program's defaults, taken once from a fresh settings record so that
// the canvas and the settings dialog never disagree about them.
void read_colours(const ci::ParameterMap& c, CanvasSettings& s) {
  ci::get_parameter_vec4f("background", c, s.background);
  ci::get_parameter_vec4f("grid", c, s.grid);
  ci::get_parameter_vec4f("axis", c, s.axis);
  ci::get_parameter_vec4f("inactive_grid", c, s.inactiveGrid);
  ci::get_parameter_vec4f("construction_lines", c, s.constructionLines);
  ci::get_parameter_vec4f("residual_lines", c, s.residualLines);
  ci::get_parameter_vec4f("elements", c, s.elements);
}

// The program's defaults, taken once from a fresh settings record so that
// the canvas and the settings dialog never disagree about them.
const CanvasSettings& program_defaults() {
  static const CanvasSettings defaults = [] {
    CanvasSettings d;
    const Settings fresh;
    if (const ci::ParameterMap* c = fresh.Group("color")) read_colours(*c, d);
    if (const ci::ParameterMap* g = fresh.Group("grid_and_axis")) {
      d.gridSize = ci::parameter_float("grid_size", *g);
      d.gridVisible = ci::parameter_bool("grid_visible", *g);
      d.axisVisible = ci::parameter_bool("axis_visible", *g);
    }
    return d;
  }();
  return defaults;
}

}  // namespace

bool is_language_code(const std::string& text) {
  if (text.empty() || text.size() > 16) return false;
  for (const char c : text)
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

CanvasSettings read_canvas_settings(const ci::ParameterMap* settings) {
  CanvasSettings s = program_defaults();
  if (!settings) return s;
  if (const ci::ParameterMap* c = ci::find_parameter_map("color", *settings)) read_colours(*c, s);
  if (const ci::ParameterMap* w = ci::find_parameter_map("width", *settings)) {
    ci::get_parameter_float("construction_lines", *w, s.constructionLineWidth);
    ci::get_parameter_float("residual_lines", *w, s.residualLineWidth);
  }
  if (const ci::ParameterMap* g = ci::find_parameter_map("grid_and_axis", *settings)) {
    // A group that exists but lacks a key reads it as 0 and false, as the
    // canvas always did; only a missing group takes the defaults.
    s.gridSize = ci::parameter_float("grid_size", *g);
    s.gridVisible = ci::parameter_bool("grid_visible", *g);
    s.axisVisible = ci::parameter_bool("axis_visible", *g);
  }
  if (const ci::ParameterMap* l = ci::find_parameter_map("localization", *settings)) {
    std::string language;
    if (ci::get_parameter("language", *l, language) && is_language_code(language)) s.language = language;
  }
  return s;
}

GLVisualChoice gl_visual_choice(const ci::ParameterMap* settings) {
  GLVisualChoice v;
  std::string fsaa = "none";
  if (settings)
    if (const ci::ParameterMap* gui = ci::find_parameter_map("gui", *settings)) ci::get_parameter("fsaa", *gui, fsaa);
  if (fsaa == "none") return v;
  v.flags = 3;
  v.samples = fsaa == "low" ? 2 : fsaa == "medium" ? 8 : fsaa == "high" ? 16 : 4;
  return v;
}

ci::math::vec4<float> contrast_colour(const ci::math::vec4<float>& background) {
  const double bound = static_cast<double>(0.1f);
  auto mid = [bound](float c) { return std::fabs(static_cast<double>(c) - 0.5) < bound; };
  if (mid(background.x) && mid(background.y) && mid(background.z)) return {0.f, 0.f, 0.f, 1.f};
  return {1.f - background.x, 1.f - background.y, 1.f - background.z, 1.f};
}

}  // namespace Ombrelquasite
