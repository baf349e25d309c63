#include "app/canvas/result_annotations.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/canvas/result_legend.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

using point = annotation_point;
using point3 = ci::math::vec3<double>;

void segment(std::vector<point>& out, const point& a, const point& b) {
  out.push_back(a);
  out.push_back(b);
}

// Two arrow heads pointing away from A along u, 1.5 E from it.
void drag_marker(std::vector<point>& out, const point& A, const point& u, double E) {
  const point v(-u.y, u.x);  // u turned by +90 degrees
  const point a = u * (1.5 * E);
  const point lo = A - a, hi = A + a;
  segment(out, lo, lo + (u + v) * (E / 2));
  segment(out, lo, lo + (u - v) * (E / 2));
  segment(out, hi, hi + (v - u) * (E / 2));
  segment(out, hi, hi - (u + v) * (E / 2));
}

// Unit vector from a to b; zero when they coincide.
point direction(const point3& a, const point3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  return len > 0.0 ? point(dx / len, dy / len) : point(0, 0);
}

}  // namespace

double section_element_glyph_size(const ci::heat_conduction_2d::SectionElement& e) {
  return 0.05 * std::min(e.width, e.GetLength());
}

SectionElementGlyph section_element_glyph(const ci::heat_conduction_2d::SectionElement& e, bool marked, bool handles) {
  SectionElementGlyph g;
  point d, n;
  e.GetDirection(d, n);
  const double E = section_element_glyph_size(e);
  const point start = e.v1, end = e.v2;
  if (marked) {
    const point s1 = (d + n) * (E / 2), s2 = (d - n) * (E / 2), s3 = (n - d) * (E / 2),
                s4 = (point(0, 0) - d - n) * (E / 2);
    segment(g.lines, start + s1 * 0.25, end + s3 * 0.25);
    segment(g.lines, start + s2 * 0.25, end + s4 * 0.25);
    segment(g.lines, start, start + s1);
    segment(g.lines, start, start + s2);
    segment(g.lines, end, end + s3);
    segment(g.lines, end, end + s4);
  }
  const point eu = e.GetUpperEdgeCenter(), el = e.GetLowerEdgeCenter(), c = e.GetCenter();
  segment(g.lines, eu + d * E, eu - d * E);
  segment(g.lines, el + d * E, el - d * E);
  segment(g.lines, eu, el);
  if (!handles) return g;
  const bool affects = e.AffectsHeatFlow();
  drag_marker(g.lines, c, d, E);
  if (affects) drag_marker(g.lines, e.GetUpperHandle(), d, E);
  drag_marker(g.lines, c, n, E);
  if (affects) drag_marker(g.lines, e.GetStartHandle(), n, E);
  if (affects) g.handles = {e.GetStartHandle(), start, end, e.GetUpperHandle()};
  g.handles.insert(g.handles.end(), {eu, el, c});
  return g;
}

std::vector<const ci::ParameterMap*> section_element_results(const ci::ParameterMap& groupResults,
                                                             std::size_t elementCount) {
  std::vector<const ci::ParameterMap*> out(elementCount, nullptr);
  std::size_t i = 0;
  for (auto it = groupResults.begin(); it != groupResults.end() && i < elementCount; ++it, ++i)
    out[i] = boost::any_cast<ci::ParameterMap>(&it->second);
  return out;
}

bool section_element_marked(const ci::heat_conduction_2d::SectionElement& e, int mode,
                            const ci::ParameterMap* results) {
  const bool hasResults = results && results->count("length") > 0;
  return e.AffectsHeatFlow() && (mode < 4 || hasResults);
}

std::vector<ScreenLabel> section_element_labels(const ci::heat_conduction_2d::SectionElement& e, bool marked,
                                                const ci::ParameterMap* results, const WorldToScreenFn& toScreen,
                                                const LengthTextFn& lengthText, const ci::UnitsManager* units,
                                                double scale) {
  std::vector<ScreenLabel> out;
  const point q = toScreen(e.GetCenter());
  std::wstring name;
  if (ci::get_parameter_wstring("name", e.parameter_map, name) && !name.empty())
    out.push_back({q + point(15, 10) * scale, name});
  double u = 0.0;
  if (marked && results && ci::get_parameter("u", *results, u)) {
    out.push_back({q + point(15, 30) * scale,
                   u >= DBL_MAX ? std::wstring(L"U: -")
                                : L"U: " + value_with_unit_text(u, L"W/m\u00B2K", L"%.2f", units)});
    // A missing U says why, on the line under it.
    std::wstring reason;
    if (u >= DBL_MAX && ci::get_parameter_wstring("reason", *results, reason) && !reason.empty())
      out.push_back({q + point(15, 50) * scale, reason});
  }
  if (marked) {
    const point half = (e.v1 + e.GetCenter()) * 0.5;
    out.push_back({toScreen(half) + point(15, -20) * scale,
                   ci::translate("Length") + L": " + lengthText(e.GetLength())});
  }
  return out;
}

std::vector<ScreenLabel> stacked_labels(const std::vector<ScreenLabel>& labels) {
  std::vector<ScreenLabel> out;
  double lastY = 0.0;
  for (const ScreenLabel& l : labels) {
    if (!out.empty() && l.at.x == out.back().at.x && l.at.y > lastY) {
      out.back().text += L"\n" + l.text;
    } else {
      out.push_back(l);
    }
    lastY = l.at.y;
  }
  return out;
}

BoxDimensionTexts box_dimension_label_texts(int kind, double width, double length, const LengthTextFn& lengthText) {
  // The frame procedure's own names: bf the frame's projected width along
  // the box, bp and dp the panel's visible width and its thickness.
  if (kind == 0)
    return {ci::translate("Frame") + L"\n" + ci::translate("Depth: ") + lengthText(width),
            ci::translate("Frame") + L"\nbf: " + lengthText(length)};
  if (kind == 1)
    return {ci::translate("Insulation Panel") + L"\ndp: " + lengthText(width),
            ci::translate("Insulation Panel") + L"\nbp: " + lengthText(length)};
  return {ci::translate("Width: ") + lengthText(width), ci::translate("Length: ") + lengthText(length)};
}

std::wstring isotherm_label_text(double celsius, const ci::UnitsManager* units) {
  return value_with_unit_text(celsius, L"\u00B0C", L"%.1f", units);
}

std::vector<ScreenLabel> place_isotherm_labels(const ci::heat_conduction_2d::SimulationIsothermsSubRenderingData& data,
                                               const IsothermLabelView& view, PlacedLabelMap& placed) {
  std::vector<ScreenLabel> out;
  const double k = view.drawScale;
  const double D = data.label_settings.distance * k;
  for (std::size_t g = 0; g < data.labels.size() && g < data.points.size(); ++g)
    for (std::size_t l = 0; l < data.labels[g].size() && l < data.points[g].size(); ++l) {
      const auto& line = data.points[g][l];
      if (line.empty()) continue;
      const point3 first = view.project(line.front()), last = view.project(line.back());
      const point ds = line.size() > 1 ? direction(first, view.project(line[1])) : point(0, 0);
      const point de = line.size() > 1 ? direction(view.project(line[line.size() - 2]), last) : point(0, 0);
      const auto& records = data.labels[g][l];
      for (std::size_t j = 0; j < records.size(); ++j) {
        const auto& r = records[j];
        const std::wstring text = isotherm_label_text(r.value, view.units);
        const point3 s = view.project(point3(r.x, r.y, r.z));
        point P(s.x, s.y - 7 * k);
        const double w = view.measure(text);
        if (j > 0) {
          P = P + de * D;
          if (de.x < 0) P.x -= w;
        } else {
          P = P - ds * D;
          if (ds.x > 0) P.x -= w;
        }
        bool fits = try_place_label(P.x, P.y, w, placed, view.width, view.height, k, view.lineHeight);
        if (!fits && j == 0 && !view.is3d) {
          point3 v;
          if (data.FindLabelPoint(g, l, view.corner, v)) {
            const point3 sv = view.project(v);
            P = point(sv.x, sv.y - 15 * k);
            fits = try_place_label(P.x, P.y, w, placed, view.width, view.height, k, view.lineHeight);
          }
        }
        if (fits) out.push_back({P, text});
      }
    }
  return out;
}

float eight_bit_level(float v) {
  const float clamped = std::clamp(v, 0.0f, 1.0f);
  // The same product the shaders form (a level times the constant 1/255),
  // so that equal levels give equal floats on both sides of the test.
  return std::floor(clamped * 255.0f + 0.5f) * (1.0f / 255.0f);
}

AlphaCut alpha_cut(int option, float slider) {
  AlphaCut cut;
  switch (option) {
    case 0:
      cut = {slider < 1.0f, AlphaCompare::Less, slider};
      break;
    case 1:
      cut = {true, AlphaCompare::Equal, eight_bit_level(slider)};
      break;
    case 2:
      cut = {slider > 0.0f, AlphaCompare::Greater, slider};
      break;
    default:
      break;
  }
  return cut;
}

double wire_frame_alpha(double t, bool target3d) { return target3d ? t : 1.0 - t; }

bool wire_frame_blends(double t, bool start3d, bool target3d) { return t != 1.0 && start3d != target3d; }

ResultViewOptions read_result_view_options(const ci::ParameterMap* settings, int mode) {
  ResultViewOptions o;
  if (mode == 5) o.showTriangulation3d = false;
  if (!settings) return o;
  const ci::ParameterMap* group = nullptr;
  if (mode == 4) group = ci::find_parameter_map("temperature", *settings);
  if (mode == 6) group = ci::find_parameter_map("flow", *settings);
  if (mode == 5)
    if (const ci::ParameterMap* iso = ci::find_parameter_map("isotherms", *settings))
      group = ci::find_parameter_map("general", *iso);
  if (!group) return o;
  ci::get_parameter_bool("show_triangulation_in_3d", *group, o.showTriangulation3d);
  ci::get_parameter_bool("show_cavities", *group, o.showCavities);
  ci::get_parameter_bool("transparency", *group, o.transparency);
  return o;
}

AreaLabelOptions read_area_label_options(const ci::ParameterMap* settings) {
  AreaLabelOptions o;
  const ci::ParameterMap* areas = settings ? ci::find_parameter_map("areas", *settings) : nullptr;
  if (!areas) return o;
  ci::get_parameter_bool("show_labels", *areas, o.showLabels);
  ci::get_parameter_bool("labels_background", *areas, o.background);
  ci::get_parameter_bool("show_cavities", *areas, o.showCavities);
  ci::get_parameter("labels_color", *areas, o.colour);
  ci::get_parameter("labels_bk_color", *areas, o.backgroundColour);
  return o;
}

bool read_show_cavities(const ci::ParameterMap* settings, const char* group) {
  bool show = true;
  if (const ci::ParameterMap* g = settings ? ci::find_parameter_map(group, *settings) : nullptr)
    ci::get_parameter_bool("show_cavities", *g, show);
  return show;
}

}  // namespace Ombrelquasite
