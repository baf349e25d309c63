// Pictures of a section drawn and solved through the main window: a ring of
// conductivity 1 around an insulation part (or a hole), "External" on the
// outline, "Internal" on its left edge. Chosen pixels of RenderToImage only:
// what the drawing and result views must show (holes, walls, the boundary
// conditions' colours, the temperature colours, dotted isotherms, the
// condensation line), not how fonts or edges rasterise.
#include "app/gui/testing/window_solved_section.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/canvas/gl/testing/canvas_window.h"
#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/rendering/colour_maps.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

using namespace ci::heat_conduction_2d;
using testing::WindowSolvedSection;
using P = WindowSolvedSection::P;
using testing::Pixel;
using Inner = WindowSolvedSection::Inner;
using Steps = WindowSolvedSection::Steps;

const Pixel kBackground{178, 178, 178};  // 0.7 of 255, truncated

bool near(const Pixel& a, const Pixel& b, int tolerance) { return testing::CanvasWindow<>::Near(a, b, tolerance); }
std::string str(const Pixel& p) { return testing::pixel_text(p); }
Pixel ramp(double u) { return testing::ramp_pixel(u); }
void keep(const wxImage& image, const std::string& name) { testing::keep_picture(image, "section_" + name); }

ci::ParameterMap& group(ci::ParameterMap& settings, const char* key) {
  if (!ci::find_parameter_map(key, settings)) settings[key] = ci::ParameterMap();
  return *ci::find_parameter_map(key, settings);
}

// The window over the section, with a grey background; pictures of its
// canvas at its own size.
class Section {
 public:
  explicit Section(Inner inner = Inner::Insulation, Steps upTo = Steps::Solved) : w(inner, upTo) {
    (*ci::find_parameter_map("color", w.Settings()))["background"] = ci::math::vec4<float>(0.7f, 0.7f, 0.7f, 1.f);
    w.canvas->SetRenderingSettings(w.canvas->Controller().GetRenderingSettings());
  }
  GLCanvas& Canvas() { return *w.canvas; }

  // Shows `mode` in the placed plan view (or the default 3-D view).
  wxImage Picture(int mode, bool threeD = false) {
    Canvas().SetMode(mode, false);
    if (threeD)
      Canvas().ResetCamera(true, false);
    else
      w.PlaceCamera();
    w.Paint();
    const wxSize size = Canvas().GetClientSize();
    wxImage image;
    EXPECT_TRUE(Canvas().RenderToImage(image, size.x, size.y));
    return image;
  }
  static Pixel At(const wxImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return {-1, -1, -1};
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
  }
  // The pixel holding world point p (plan view).
  std::array<int, 2> PixelOf(const P& p) {
    const auto s = Canvas().Camera().WorldToScreen(p.x, p.y);
    return {int(std::floor(s.x)), int(std::floor(s.y))};
  }
  Pixel AtWorld(const wxImage& image, const P& p) {
    const auto s = PixelOf(p);
    return At(image, s[0], s[1]);
  }
  // The world point at the centre of a pixel (plan view).
  P CentreOf(int x, int y) {
    const auto o = Canvas().Camera().WorldToScreen(0, 0), e = Canvas().Camera().WorldToScreen(1, 1);
    return P((x + 0.5 - o.x) / (e.x - o.x), (y + 0.5 - o.y) / (e.y - o.y));
  }
  // Pixels of the world box (inset by `inset` pixels) not near `colour`.
  int Unlike(const wxImage& image, P lo, P hi, int inset, const Pixel& colour, int tolerance = 3) {
    const auto a = PixelOf(P(lo.x, hi.y)), b = PixelOf(P(hi.x, lo.y));
    int count = 0;
    for (int y = a[1] + inset; y <= b[1] - inset; ++y)
      for (int x = a[0] + inset; x <= b[0] - inset; ++x) count += !near(At(image, x, y), colour, tolerance);
    return count;
  }
  ci::ParameterMap& ResultSettings() { return w.results->GetCurrentRenderingSettings()->GetParameterMap(); }
  // Settings that change the drawing records take effect on a rebuild.
  void Rebuild() { w.results->InvalidateRendering(); }
  // The simulation's temperature range, as the result views take it.
  std::pair<double, double> TemperatureRange() {
    const ci::ParameterMap* s = w.results->GetSimulationMap(w.results->GetSimulationIndex(), -1);
    const ci::ParameterMap* advanced = s ? ci::find_parameter_map("advanced_results", *s) : nullptr;
    const ci::ParameterMap* global =
        advanced ? ci::find_parameter_map("static_and_dynamic_global_analysis", *advanced) : nullptr;
    if (!global) return {0, 0};
    return {ci::parameter_value<double>("min_t", *global), ci::parameter_value<double>("max_t", *global)};
  }

  WindowSolvedSection w;
};

constexpr double kIn = WindowSolvedSection::kInnerLeft, kInB = WindowSolvedSection::kInnerBottom,
                 kInR = WindowSolvedSection::kInnerRight, kInT = WindowSolvedSection::kInnerTop;

// Before the first simulation the result views have empty records: none of
// them draws a result colour over the section. The same window solved then
// shows the field.
TEST(SectionPictures, NoResultColourBeforeTheFirstSimulation) {
  Section s(Inner::Insulation, Steps::Bounded);
  for (int mode : {4, 5, 6, 7, 8, 11, 12, 13}) {
    const wxImage image = s.Picture(mode);
    keep(image, "unsolved_" + std::to_string(mode));
    for (const P& p : {P(0.15, 0.3), P(0.5, 0.3), P(0.85, 0.1)})
      EXPECT_TRUE(near(s.AtWorld(image, p), kBackground, 3))
          << "mode " << mode << " at " << p.x << ", " << p.y << ": " << str(s.AtWorld(image, p));
  }
  s.w.Solve();
  const wxImage image = s.Picture(4);
  for (const P& p : {P(0.15, 0.3), P(0.5, 0.3), P(0.85, 0.1)})
    EXPECT_FALSE(near(s.AtWorld(image, p), kBackground, 3)) << "solved, at " << p.x << ", " << p.y;
}

// A hole is no area: the areas page leaves it background inside its
// outline in the plan view; the result views too once the cavity the
// simulation made of it is hidden ("show_cavities" off), shown they fill it.
// A 3-D view shows the walls the extruded ring stands on around it.
TEST(SectionPictures, HoleStaysBackgroundWithWallsOnlyIn3D) {
  Section s(Inner::Hole);
  const P lo(kIn, kInB), hi(kInR, kInT);
  ci::ParameterMap& areas = group(s.ResultSettings(), "areas");
  struct View {
    int mode;
    bool showCavities, background;
  };
  for (const View v : {View{2, true, true}, View{9, false, true}, View{9, true, false}}) {
    areas["show_cavities"] = v.showCavities;
    s.Rebuild();
    const wxImage image = s.Picture(v.mode);
    const std::string what = "mode " + std::to_string(v.mode) + " cavities " + std::to_string(v.showCavities);
    keep(image, "hole_" + std::to_string(v.mode) + "_" + std::to_string(v.showCavities));
    if (v.background)
      EXPECT_EQ(s.Unlike(image, lo, hi, 3, kBackground), 0) << what << ": the hole, walls included";
    else
      EXPECT_GT(s.Unlike(image, lo, hi, 3, kBackground), 100) << what << ": the cavity";
    EXPECT_FALSE(near(s.AtWorld(image, P(0.15, 0.3)), kBackground, 3)) << what << ": the ring";
  }
  // In 3-D the hole's outline at the ring's top shows the walls inside it:
  // counted along the lines joining the midpoints of its opposite edges.
  const double top = WindowSolvedSection::kRingThickness, midX = (lo.x + hi.x) / 2, midY = (lo.y + hi.y) / 2;
  for (int mode : {2}) {
    const wxImage image = s.Picture(mode, true);
    keep(image, "hole_3d_" + std::to_string(mode));
    auto screen = [&](double x, double y) { return s.Canvas().Camera().ProjectToScreen({x, y, top}); };
    int walls = 0, samples = 0;
    for (const auto& [a, b] : {std::pair{screen(lo.x, midY), screen(hi.x, midY)},
                               std::pair{screen(midX, lo.y), screen(midX, hi.y)}}) {
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      ASSERT_GT(length, 20) << "mode " << mode << ": the hole is on screen";
      for (double d = 3; d < length - 3; d += 1, ++samples) {
        const double t = d / length;
        walls += !near(Section::At(image, int(a.x + t * (b.x - a.x)), int(a.y + t * (b.y - a.y))), kBackground, 3);
      }
    }
    EXPECT_GT(walls, 4) << "mode " << mode << ": walls inside the hole's top outline, of " << samples;
  }
}

// The boundary page and the boundary result view draw each outline segment
// in its condition's colour: "External" blue on the outline, "Internal" red
// on the left edge.
TEST(SectionPictures, SegmentsInTheirConditionsColour) {
  Section s;
  struct Case {
    P at;
    bool vertical;
    Pixel colour;
  };
  for (int mode : {3, 10}) {
    const wxImage image = s.Picture(mode);
    keep(image, "boundaries_" + std::to_string(mode));
    for (const Case& c : {Case{P(0.5, 0), false, {0, 0, 255}}, Case{P(0.5, 0.6), false, {0, 0, 255}},
                          Case{P(1, 0.3), true, {0, 0, 255}}, Case{P(0, 0.3), true, {255, 0, 0}}}) {
      const auto p = s.PixelOf(c.at);
      int hits = 0;
      for (int d = -3; d <= 3; ++d)
        hits += near(Section::At(image, p[0] + (c.vertical ? d : 0), p[1] + (c.vertical ? 0 : d)), c.colour, 10);
      EXPECT_GT(hits, 0) << "mode " << mode << " at " << c.at.x << ", " << c.at.y << ": "
                         << str(s.AtWorld(image, c.at));
    }
  }
}

// The temperature view colours a pixel by the ramp at (T - min) / span, T
// the field at the pixel's centre: per pixel on the shader path (within
// 3/255); at the mesh's vertices on the per-vertex colour path, which
// blends linearly between them (within 6/255 there, half a pixel off the
// vertex).
TEST(SectionPictures, TemperatureColoursFollowTheField) {
  Section s;
  ASSERT_TRUE(s.Canvas().Shaders().UsesShaders());
  const auto [tMin, tMax] = s.TemperatureRange();
  ASSERT_LT(tMin, tMax);
  const double inverse = inverse_span(tMin, tMax);
  const auto& record = s.w.results->UpdateTemperatureRendering();
  EXPECT_DOUBLE_EQ(record.colour_min, tMin);
  const std::vector<ci::math::vec3<double>> meshVertices = record.vertices;
  s.w.results->SetSamplingSource(1e-7, s.w.results->GetSimulationIndex(), s.w.results->GetStepIndex());
  const wxImage image = s.Picture(4);
  keep(image, "temperature");
  int checked = 0;
  for (const P& p : {P(0.05, 0.3), P(0.15, 0.1), P(0.2, 0.5), P(0.5, 0.3), P(0.5, 0.1), P(0.8, 0.45), P(0.95, 0.3)}) {
    const auto px = s.PixelOf(p);
    const P centre = s.CentreOf(px[0], px[1]);
    const double t = s.w.results->EvaluateTemperature(centre, 0);
    ASSERT_LT(t, 1e300) << p.x << ", " << p.y;
    const Pixel want = ramp((t - tMin) * inverse), got = Section::At(image, px[0], px[1]);
    EXPECT_TRUE(near(got, want, 3)) << p.x << ", " << p.y << " (" << t << " C): " << str(got) << " want " << str(want);
    ++checked;
  }
  EXPECT_EQ(checked, 7);

  // Per-vertex colours: mesh vertices well inside the ring and the
  // insulation, away from the outlines.
  s.Picture(4);
  s.Canvas().Shaders().Release();
  ASSERT_FALSE(s.Canvas().Shaders().UsesShaders());
  const wxImage colours = s.Picture(4);
  keep(colours, "temperature_colours");
  auto inside = [](const P& p) {
    // Clear of the outline's corners too, where the interior condition on
    // the left edge meets the exterior one and the field turns steeply.
    const double m = 0.02, corner = 0.06;
    const bool section = p.x > m && p.x < 1 - m && p.y > m && p.y < 0.6 - m &&
                         !(p.x < corner && (p.y < corner || p.y > 0.6 - corner));
    const bool nearInner = p.x > kIn - m && p.x < kInR + m && p.y > kInB - m && p.y < kInT + m;
    const bool inInner = p.x > kIn + m && p.x < kInR - m && p.y > kInB + m && p.y < kInT - m;
    return section && (!nearInner || inInner);
  };
  int vertices = 0;
  for (const auto& v : meshVertices) {
    if (!inside(P(v.x, v.y)) || vertices >= 20) continue;
    const double t = s.w.results->EvaluateTemperature(P(v.x, v.y), 0);
    const Pixel want = ramp((t - tMin) * inverse), got = s.AtWorld(colours, P(v.x, v.y));
    EXPECT_TRUE(near(got, want, 6)) << v.x << ", " << v.y << ": " << str(got) << " want " << str(want);
    ++vertices;
  }
  EXPECT_GE(vertices, 5);
}

// A dotted isotherm (stipple 0xAAAA, factor 2) is black in runs of two
// pixels with gaps of two, counted along the line's major axis over its
// longest straight-running stretch. The view is zoomed in on the line so
// that its segments span many pixels (segments shorter than a pixel give a
// pixel two fragments or none, and the pattern is not seen on screen).
TEST(SectionPictures, DottedIsothermInRunsOfTwoPixels) {
  Section s;
  const auto [tMin, tMax] = s.TemperatureRange();
  ci::ParameterMap& isotherms = group(s.ResultSettings(), "isotherms");
  group(isotherms, "sequence")["active"] = false;
  group(isotherms, "custom")["line"] = ci::ParameterMap{{"active", true},
                                                       {"temperature", (tMin + tMax) / 2},
                                                       {"labels", false},
                                                       {"color", rgba(0, 0, 0, 1)},
                                                       {"width", 1.0},
                                                       {"style", std::string("dot")}};
  group(isotherms, "general")["quality"] = std::string("low");
  s.Rebuild();
  s.Picture(5);
  const auto& record = s.w.results->UpdateIsothermsRendering(false);
  ASSERT_FALSE(record.points.empty());
  ASSERT_FALSE(record.points[0].empty());
  // The line's point farthest right: where it turns, running vertically.
  P apex(-1, 0);
  for (const auto& polyline : record.points[0])
    for (const auto& q : polyline)
      if (q.x > apex.x) apex = P(q.x, q.y);
  // Zoomed at least eightfold, and so far that the line's median segment
  // spans 16 pixels whatever the mesh it was traced on.
  std::vector<double> lengths;
  for (const auto& polyline : record.points[0])
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i)
      lengths.push_back(std::hypot(polyline[i + 1].x - polyline[i].x, polyline[i + 1].y - polyline[i].y));
  ASSERT_FALSE(lengths.empty());
  std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
  const double pixelsPerMetre =
      s.Canvas().Camera().WorldToScreen(1, 0).x - s.Canvas().Camera().WorldToScreen(0, 0).x;
  const double factor = std::max(8.0, 16.0 / (lengths[lengths.size() / 2] * pixelsPerMetre));
  const wxSize size = s.Canvas().GetClientSize();
  const double zoom = factor * pixelsPerMetre;
  s.Canvas().Camera().SetTargetView(CameraView(apex.x, apex.y, 0, zoom / size.x, 0, 0, 0, 0, false));
  s.w.Paint();
  wxImage image;
  ASSERT_TRUE(s.Canvas().RenderToImage(image, size.x, size.y));
  keep(image, "dotted_isotherm");
  ASSERT_EQ(record.points.size(), 1u);
  ASSERT_EQ(record.styles.at(0), 1);

  // The longest run of segments sharing a major axis, in screen pixels.
  struct Stretch {
    std::vector<std::array<double, 2>> points;
    bool xMajor = true;
    double Length() const {
      const auto& a = points.front();
      const auto& b = points.back();
      return xMajor ? std::abs(b[0] - a[0]) : std::abs(b[1] - a[1]);
    }
  } best;
  for (const auto& polyline : record.points.at(0)) {
    Stretch current;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
      const auto a = s.Canvas().Camera().WorldToScreen(polyline[i].x, polyline[i].y);
      const auto b = s.Canvas().Camera().WorldToScreen(polyline[i + 1].x, polyline[i + 1].y);
      const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
      // A segment within a degree or so of the diagonal may go either way.
      const bool clear = std::abs(std::abs(b.x - a.x) - std::abs(b.y - a.y)) > 0.05 * std::hypot(b.x - a.x, b.y - a.y);
      if (current.points.empty() || current.xMajor != xMajor || !clear) {
        if (!current.points.empty() && current.Length() > (best.points.empty() ? 0 : best.Length())) best = current;
        current = Stretch{{{a.x, a.y}}, xMajor};
        if (!clear) {
          current.points.clear();
          continue;
        }
      }
      current.points.push_back({b.x, b.y});
    }
    if (!current.points.empty() && current.Length() > (best.points.empty() ? 0 : best.Length())) best = current;
  }
  ASSERT_FALSE(best.points.empty());
  ASSERT_GT(best.Length(), 24) << "a stretch long enough to count runs on";

  // Lit or not, pixel by pixel along the major axis.
  std::vector<bool> lit;
  const int major = best.xMajor ? 0 : 1, minor = 1 - major;
  for (std::size_t i = 0; i + 1 < best.points.size(); ++i) {
    const auto& a = best.points[i];
    const auto& b = best.points[i + 1];
    const int from = int(std::ceil(std::min(a[major], b[major]) - 0.5)),
              to = int(std::floor(std::max(a[major], b[major]) - 0.5));
    std::vector<bool> piece;
    for (int m = from; m <= to; ++m) {
      const double t = (m + 0.5 - a[major]) / (b[major] - a[major]);
      const double other = a[minor] + t * (b[minor] - a[minor]);
      bool black = false;
      for (int d = -1; d <= 1; ++d) {
        const int o = int(std::floor(other)) + d;
        black |= near(best.xMajor ? Section::At(image, m, o) : Section::At(image, o, m), {0, 0, 0}, 40);
      }
      piece.push_back(black);
    }
    if (b[major] < a[major]) std::reverse(piece.begin(), piece.end());
    lit.insert(lit.end(), piece.begin(), piece.end());
  }
  std::vector<int> runs;
  for (std::size_t i = 0; i < lit.size(); ++i) {
    if (i == 0 || lit[i] != lit[i - 1]) runs.push_back(0);
    ++runs.back();
  }
  ASSERT_GE(runs.size(), 8u) << "dots along " << lit.size() << " pixels";
  // The first and last runs may be cut by the stretch's ends; where two
  // short segments meet at an angle the rasteriser may give a row or two
  // more or less, so a few runs of 1, 3 or 4 are allowed, never a long one
  // (a solid line would be one run).
  int twos = 0, longest = 0, fours = 0;
  std::string all;
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
    twos += runs[i] == 2;
    fours += runs[i] >= 4;
    longest = std::max(longest, runs[i]);
    all += std::to_string(runs[i]) + " ";
  }
  EXPECT_GE(twos, 0.7 * double(runs.size() - 2)) << all;
  EXPECT_LE(longest, 4) << all;
  EXPECT_LE(fours, 0.02 * double(runs.size() - 2)) << all;
}

// Condensation on the cold inner surface: a line 4 px wide in the dew
// colour across the surface in the plan view; in 3-D a wall as high as the
// ring's extrusion (the material of the region the wet stretch lies on),
// seen from the default view.
TEST(SectionPictures, CondensationOnTheColdSurface) {
  Section s;
  ci::ParameterMap& condensation = group(s.ResultSettings(), "condensation");
  condensation["dew_color"] = rgba(1, 0, 1, 1);
  condensation["mold_color"] = rgba(1, 0, 1, 1);
  condensation["show_dew_isotherm"] = false;
  condensation["show_mold_isotherm"] = false;
  s.Rebuild();
  const wxImage image = s.Picture(8);
  keep(image, "condensation");
  const auto& record = s.w.results->UpdateKind5Rendering();
  ASSERT_FALSE(record.polyline_vertices.empty()) << "the internal surface is below its dew point";
  const auto& v = record.polyline_vertices.front();
  ASSERT_GE(v.size(), 4u);
  EXPECT_NEAR(v[2].z, WindowSolvedSection::kRingThickness, 1e-12) << "the wall stands as high as the ring";
  EXPECT_NEAR(v[0].x, 0.0, 1e-9) << "on the internal (left) surface";

  const Pixel magenta{255, 0, 255};
  int checked = 0;
  for (const auto& polyline : record.polyline_vertices)
    for (std::size_t k = 0; k + 3 < polyline.size(); k += 4) {
      const P a(polyline[k].x, polyline[k].y), b(polyline[k + 1].x, polyline[k + 1].y);
      const auto pa = s.PixelOf(a), pb = s.PixelOf(b);
      if (std::abs(pa[1] - pb[1]) < 8 || std::abs(pa[0] - pb[0]) > 0) continue;  // vertical stretches of 8 px and more
      const auto m = s.PixelOf(P(0.5 * (a.x + b.x), 0.5 * (a.y + b.y)));
      int wide = 0;
      for (int dx = -6; dx <= 6; ++dx) wide += near(Section::At(image, m[0] + dx, m[1]), magenta, 10);
      EXPECT_EQ(wide, 4) << "at " << 0.5 * (a.y + b.y);
      ++checked;
    }
  EXPECT_GT(checked, 0);
  EXPECT_FALSE(near(s.AtWorld(image, P(0.15, 0.3)), magenta, 10)) << "the ring away from the surface";

  const wxImage threeD = s.Picture(8, true);
  keep(threeD, "condensation_3d");
  int wall = 0;
  for (int y = 0; y < threeD.GetHeight(); ++y)
    for (int x = 0; x < threeD.GetWidth(); ++x) {
      const Pixel p = Section::At(threeD, x, y);
      wall += p[0] > 120 && p[2] > 120 && p[1] < 60;
    }
  EXPECT_GT(wall, 20) << "the condensation wall in the 3-D view";
}

}  // namespace
}  // namespace Ombrelquasite
