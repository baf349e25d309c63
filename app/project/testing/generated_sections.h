// Test support: sections drawn from a seed as users draw them, for the
// property test of the drawing's transforms and its longer seed-range run.
// Layered walls (2 to 6 layers, equal layers and symmetric profiles
// often), T and L junctions of walls, slabs through the insulation and
// frame profiles with cavities, every coordinate on whole millimetres and
// every section turned by a multiple of 90 degrees and perhaps mirrored
// before it is drawn. Each carries the shipped interior and exterior
// conditions on its faces; its cut ends are closed by the generated
// adiabatic strips (the heat-flow button set along its flow), or, where one
// pair of strips cannot close them all (a corner, a partition's end), by
// adiabatic areas drawn 20 mm wide, as the shipped corner sample does.
// Some L and T junctions leave one cut end as users often do, with no
// adiabatic area and no condition (the generated strips, on, close it);
// some sections put a layer of lambda 160 beside one of lambda 0.04.
// The same seed draws the same section on every machine: the numbers come
// from a generator of this file, not from the standard library's
// distributions.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/editors/cyclic_rendering_data.h"
#include "app/project/project_data.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite::testing {

using P = ci::math::vec2<double>;

// splitmix64: small, fast and the same everywhere.
class SeededNumbers {
 public:
  explicit SeededNumbers(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [lo, hi].
  int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  // A number in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  bool Chance(double p) { return Unit() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(Next() % list.size())];
  }

 private:
  std::uint64_t state_;
};

enum class SectionKind { kLayeredWall, kTJunction, kLJunction, kSlabThroughInsulation, kFrameWithCavities };

inline const char* section_kind_name(SectionKind k) {
  switch (k) {
    case SectionKind::kLayeredWall: return "layered wall";
    case SectionKind::kTJunction: return "T junction";
    case SectionKind::kLJunction: return "L junction";
    case SectionKind::kSlabThroughInsulation: return "slab through insulation";
    case SectionKind::kFrameWithCavities: return "frame with cavities";
  }
  return "?";
}

struct GeneratedMaterial {
  const wchar_t* name;
  double conductivity;
};
// Conductivities of a default library's kind (W/mK).
inline const std::vector<GeneratedMaterial>& generated_wall_materials() {
  static const std::vector<GeneratedMaterial> list = {
      {L"Expanded polystyrene", 0.035}, {L"Mineral wool", 0.04},       {L"Fired clay masonry", 0.45},
      {L"Concrete", 2.3},               {L"Lime render", 0.8},         {L"Softwood", 0.13},
      {L"Gypsum board", 0.25},          {L"Hollow clay blocks", 0.28}, {L"Aerated concrete", 0.12}};
  return list;
}

struct GeneratedLayer {
  int mm = 0;  // thickness along the flow
  GeneratedMaterial material;
};

// The section in its own axes (millimetres): the heat flows along +x, the
// interior at x = 0 side, the exterior beyond; the cut ends across it.
// Placed by a quarter turn count, a mirror and an offset, all exact on
// whole millimetres.
struct GeneratedSection {
  std::uint64_t seed = 0;
  SectionKind kind = SectionKind::kLayeredWall;
  std::vector<GeneratedLayer> layers;  // interior to exterior
  int heightMm = 0;                    // length of the cut ends' distance (across the flow)
  int quarterTurns = 0;                // 0..3, counter-clockwise
  bool mirrored = false;               // x -> -x in the section's axes, before the turn
  int offsetXMm = 0, offsetYMm = 0;
  // T junction: partition thickness and reach; slab: its thickness, its
  // lower face and its reach into the interior (0: none); frame: depth,
  // wall thickness, cavities and the web that is the thermal break.
  int partMm = 0, reachMm = 0, lowMm = 0;
  int frameWallMm = 0, cavities = 0, breakWeb = -1;
  bool frameOfPvc = false;
  // L or T junction: one cut end drawn without its adiabatic area and left
  // without a condition (an L corner's both), for the generated strips to
  // close; a slab: its end in the room so left.
  bool openCutEnd = false;
  // An L corner's second wall's reach, where it differs from the first's
  // (0: the same): the faces of unequal legs give the heat a direction.
  int otherReachMm = 0;
  // Two neighbouring layers of lambda 160 and 0.04.
  bool highContrast = false;
  // Frame: its interior face split this far (mm) from its lower end by a
  // line across the frame's wall (0: whole), that short piece left without
  // a condition where `faceEndOpen`, as users leave a corner's 2 mm edge.
  int faceEndMm = 0;
  bool faceEndOpen = false;
  // Frame: an insulation panel of this thickness (mm, 0: none) set on its
  // upper face `panelStepMm` in from its interior face, 190 mm of it
  // visible, as the frame procedure measures frames; the step between the
  // frame's face and the panel's is where the room's radiation is reduced.
  int panelMm = 0, panelStepMm = 0;
  // A further offset in tenths of a millimetre (coordinates a double does
  // not hold exactly).
  int offsetXTenths = 0, offsetYTenths = 0;
  // Adiabatic areas drawn across both cut ends of the wall, this many
  // tenths of a millimetre wide (0: none), their fills recording the
  // points inside them as the window's fill tool does or not (as files
  // written before areas kept them).
  int cutEndAreasTenths = 0;
  bool cutEndAreasWithoutPoints = false;
  // L junction: a column of reinforced concrete drawn over the corner, its
  // lines splitting both layers there.
  bool column = false;
  // Every cut end closed by adiabatic areas drawn 20 mm wide, the
  // generated strips off: the reference of a section whose open cut ends
  // the strips close. Only with openCutEnd false.
  bool endsDrawn = false;

  // Whether two copies joined along their cut ends (one placed right past
  // the other's cut end) make one section of twice the L2D: true where both
  // cut ends are whole straight planes across the section and the joint is
  // a plane of symmetry of the two. A slab off the middle of its wall lies
  // nearer one cut end than the other: the heat of the joined section
  // crosses the joint, and L2D differs from twice the one section's on any
  // mesh (by 0.12 % on the finest for a slab 331 mm from a cut end, 727 mm
  // from the other).
  bool JoinsAlongCutEnds() const {
    if (kind == SectionKind::kLJunction) return false;
    if (kind == SectionKind::kSlabThroughInsulation) return std::abs(2 * lowMm + partMm - heightMm) <= 1;
    return true;
  }
  bool HasHandFigure() const { return kind == SectionKind::kLayeredWall; }
  // L2D (W/mK) of the layered wall as the hand R-sum gives it: the heat
  // flows straight through, so per metre of its length L2D is its height
  // over Rsi + sum(d / lambda) + Rse (the shipped conditions' 0.13 and 0.04).
  double HandL2D() const {
    double r = 0.13 + 0.04;
    for (const auto& l : layers) r += l.mm * 1e-3 / l.material.conductivity;
    return heightMm * 1e-3 / r;
  }
  // Whether a line of the drawing ends at the middle of a cut end (a
  // node there): equal layers and symmetric profiles put one there.
  bool LineAtMiddleOfCutEnd() const {
    std::vector<int> lines;  // where lines meet a cut end, along the flow
    int x = 0;
    switch (kind) {
      case SectionKind::kLayeredWall:
      case SectionKind::kTJunction:
      case SectionKind::kSlabThroughInsulation:
        for (const auto& l : layers) lines.push_back(x += l.mm);
        break;
      case SectionKind::kLJunction:
        lines.push_back(layers[0].mm);
        break;
      case SectionKind::kFrameWithCavities:
        if (breakWeb > 0) {
          for (int i = 0; i < 2 * breakWeb; ++i) x += layers[i].mm;
          lines = {x, x + frameWallMm};
        }
        break;
    }
    const int depth = kind == SectionKind::kLJunction ? layers[0].mm + layers[1].mm : DepthMm();
    for (int at : lines)
      if (2 * at == depth) return true;
    return false;
  }
  int OtherReachMm() const { return otherReachMm > 0 ? otherReachMm : reachMm; }
  int DepthMm() const {
    int d = 0;
    for (const auto& l : layers) d += l.mm;
    return d;
  }

  std::string Describe() const {
    std::ostringstream o;
    o << "seed " << seed << ": " << section_kind_name(kind) << ", layers";
    for (const auto& l : layers) o << ' ' << l.mm << "mm/" << l.material.conductivity;
    o << ", " << heightMm << " mm across the flow";
    if (kind == SectionKind::kTJunction) o << ", partition " << partMm << " mm reaching " << reachMm << " mm";
    if (kind == SectionKind::kLJunction) o << ", walls reaching " << reachMm << " and " << OtherReachMm() << " mm";
    if (kind == SectionKind::kSlabThroughInsulation)
      o << ", slab " << partMm << " mm at " << lowMm << " mm reaching " << reachMm << " mm into the room";
    if (kind == SectionKind::kFrameWithCavities)
      o << ", " << (frameOfPvc ? "PVC" : "aluminium") << " walls " << frameWallMm << " mm, " << cavities
        << " cavities, break web " << breakWeb;
    if (LineAtMiddleOfCutEnd()) o << ", a line ends at the middle of a cut end";
    if (openCutEnd) o << (kind == SectionKind::kSlabThroughInsulation ? ", the slab's end left open"
                                                                       : ", a cut end left to the automatic condition");
    if (column) o << ", a column over the corner";
    if (endsDrawn) o << ", every cut end drawn adiabatic";
    if (panelMm > 0) o << ", a " << panelMm << " mm panel " << panelStepMm << " mm in from the interior face";
    if (faceEndMm > 0)
      o << ", interior face split " << faceEndMm << " mm from its end" << (faceEndOpen ? ", that end unassigned" : "");
    if (cutEndAreasTenths > 0)
      o << ", adiabatic areas " << cutEndAreasTenths / 10.0 << " mm wide drawn at the cut ends"
        << (cutEndAreasWithoutPoints ? " (filled without contained points)" : "");
    o << ", turned " << quarterTurns * 90 << (mirrored ? " mirrored" : "") << ", at (" << offsetXMm + offsetXTenths / 10.0
      << ", " << offsetYMm + offsetYTenths / 10.0 << ") mm";
    return o.str();
  }

  // A point of the section's axes (mm) where the drawing has it (m).
  P At(double x, double y) const {
    if (mirrored) x = -x;
    for (int i = 0; i < quarterTurns; ++i) {
      const double t = x;
      x = -y;
      y = t;
    }
    return P((x + offsetXMm + offsetXTenths / 10.0) * 1e-3, (y + offsetYMm + offsetYTenths / 10.0) * 1e-3);
  }
  // The heat-flow button that points along +x of the section's axes: 0 top
  // to bottom, 1 bottom to top, 2 right to left, 3 left to right.
  int FlowHint() const {
    const P o = At(0, 0), e = At(1, 0);
    const double dx = e.x - o.x, dy = e.y - o.y;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? 3 : 2;
    return dy > 0 ? 1 : 0;
  }
};

namespace generated_detail {

inline std::vector<int> layer_thicknesses(SeededNumbers& r, int n) {
  static const std::vector<int> common = {10, 12, 15, 20, 25, 50, 60, 80, 100, 120, 150, 175, 200, 240, 250, 300};
  std::vector<int> t(n);
  const int profile = r.Between(0, 2);  // 0 any, 1 all equal, 2 symmetric
  const int equal = r.Chance(0.5) ? r.Pick(common) : r.Between(10, 300);
  for (int i = 0; i < n; ++i) {
    if (profile == 1)
      t[i] = equal;
    else if (profile == 2 && i >= (n + 1) / 2)
      t[i] = t[n - 1 - i];
    else
      t[i] = r.Chance(0.6) ? r.Pick(common) : r.Between(10, 300);
  }
  return t;
}

inline std::vector<GeneratedLayer> layers_of(SeededNumbers& r, int n) {
  const auto t = layer_thicknesses(r, n);
  std::vector<GeneratedLayer> layers(n);
  const bool symmetric = t.size() > 1 && t.front() == t.back() && r.Chance(0.5);
  for (int i = 0; i < n; ++i) {
    layers[i].mm = t[i];
    // Neighbours of one material would be one layer: a layer differs from
    // the one before it.
    do layers[i].material = r.Pick(generated_wall_materials());
    while (i > 0 && layers[i].material.name == layers[i - 1].material.name);
    if (symmetric && i >= (n + 1) / 2) layers[i].material = layers[n - 1 - i].material;
  }
  // A mirrored profile may have put equal materials side by side: they stay
  // apart as drawn (two areas), which is also what users draw.
  return layers;
}

// An even length now and then, so that a line ends at the middle of a cut end.
inline int length_mm(SeededNumbers& r, int lo, int hi) {
  int v = r.Between(lo, hi);
  if (r.Chance(0.5)) v -= v % 100;
  return std::max(v, lo);
}

}  // namespace generated_detail

// The choices added after the first: drawn from a stream of their own, so
// that every seed keeps the lengths and the layout it drew before them.
inline void add_later_choices(GeneratedSection& s) {
  SeededNumbers r(s.seed ^ 0xA5F0C3E17B2D4968ull);
  const bool junction = s.kind == SectionKind::kLJunction || s.kind == SectionKind::kTJunction;
  s.openCutEnd = junction && r.Chance(0.5);
  if (s.openCutEnd && s.kind == SectionKind::kLJunction && r.Chance(0.7))
    s.otherReachMm = generated_detail::length_mm(r, 200, 2000);
  const bool layered = junction || s.kind == SectionKind::kLayeredWall;
  if (layered && s.layers.size() >= 2 && r.Chance(0.3)) {
    s.highContrast = true;
    // A metal layer beside an insulating one (the L corner's outer layer
    // first or second); the thicknesses stay as drawn.
    const std::size_t i = static_cast<std::size_t>(r.Between(0, static_cast<int>(s.layers.size()) - 2));
    const bool metalFirst = r.Chance(0.5);
    s.layers[i].material = metalFirst ? GeneratedMaterial{L"Aluminium", 160.0} : GeneratedMaterial{L"Insulation", 0.04};
    s.layers[i + 1].material = metalFirst ? GeneratedMaterial{L"Insulation", 0.04} : GeneratedMaterial{L"Aluminium", 160.0};
    // A neighbour of the same material would make one layer of two.
    for (std::size_t k : {i, i + 1})
      for (std::size_t n : {k - 1, k + 1})
        if (n < s.layers.size() && n != i && n != i + 1 && s.layers[n].material.name == s.layers[k].material.name)
          s.layers[n].material = {L"Fired clay masonry", 0.45};
  }
}

inline GeneratedSection generate_section(std::uint64_t seed) {
  using namespace generated_detail;
  SeededNumbers r(seed);
  GeneratedSection s;
  s.seed = seed;
  const int kindRoll = r.Between(0, 9);
  s.kind = kindRoll < 5   ? SectionKind::kLayeredWall
           : kindRoll < 6 ? SectionKind::kTJunction
           : kindRoll < 7 ? SectionKind::kLJunction
           : kindRoll < 8 ? SectionKind::kSlabThroughInsulation
                          : SectionKind::kFrameWithCavities;
  s.quarterTurns = r.Between(0, 3);
  s.mirrored = r.Chance(0.3);
  if (r.Chance(0.5)) {
    s.offsetXMm = r.Between(-2000, 2000);
    s.offsetYMm = r.Between(-2000, 2000);
  }
  switch (s.kind) {
    case SectionKind::kLayeredWall:
      s.layers = layers_of(r, r.Between(2, 6));
      s.heightMm = length_mm(r, 200, 2000);
      break;
    case SectionKind::kTJunction:
      s.layers = layers_of(r, r.Between(2, 3));
      s.heightMm = length_mm(r, 1000, 3000);
      s.partMm = r.Pick(std::vector<int>{100, 120, 150, 200, 250});
      s.reachMm = length_mm(r, 400, 1200);
      break;
    case SectionKind::kLJunction:
      s.layers = layers_of(r, 2);
      s.reachMm = length_mm(r, 500, 1500);
      break;
    case SectionKind::kSlabThroughInsulation: {
      s.layers = {{r.Pick(std::vector<int>{150, 200, 250, 300}), {L"Fired clay masonry", 0.45}},
                  {r.Pick(std::vector<int>{60, 80, 100, 120, 160}), {L"Expanded polystyrene", 0.035}},
                  {r.Pick(std::vector<int>{10, 15, 20}), {L"Lime render", 0.8}}};
      s.heightMm = length_mm(r, 1000, 3000);
      s.partMm = r.Pick(std::vector<int>{160, 200, 220, 250});
      s.lowMm = r.Chance(0.5) ? (s.heightMm - s.partMm) / 2 : r.Between(300, s.heightMm - s.partMm - 300);
      s.reachMm = r.Chance(0.5) ? 0 : length_mm(r, 300, 1000);
      break;
    }
    case SectionKind::kFrameWithCavities: {
      s.frameOfPvc = r.Chance(0.4);
      s.frameWallMm = s.frameOfPvc ? r.Between(2, 3) : 2;
      s.cavities = r.Between(1, 3);
      const int cavity = r.Between(10, 22);
      s.heightMm = r.Between(40, 80);
      // Walls and cavities along the flow: w c w c ... w; their widths as layers.
      for (int i = 0; i < s.cavities; ++i) {
        s.layers.push_back({s.frameWallMm, {L"Frame", 0.0}});
        s.layers.push_back({cavity, {L"Cavity", 0.0}});
      }
      s.layers.push_back({s.frameWallMm, {L"Frame", 0.0}});
      s.breakWeb = (!s.frameOfPvc && s.cavities > 1) ? r.Between(1, s.cavities - 1) : -1;
      break;
    }
  }
  add_later_choices(s);
  return s;
}

namespace generated_detail {

using ci::heat_conduction_2d::testing::DrawnProject;
using ci::heat_conduction_2d::testing::drawn_material;
namespace hc = ci::heat_conduction_2d;

inline constexpr int kInternal = 0, kExternal = 2;
inline constexpr int kAdiabaticStripMm = 20;

inline hc::Material wall_material(const GeneratedMaterial& m) { return drawn_material(m.conductivity, m.name); }
inline hc::Material adiabatic_material() { return drawn_material(0.05, L"Adiabatic", hc::kMaterialAdiabatic); }

struct Pen {
  const GeneratedSection& s;
  const DrawnProject& p;
  void Rect(double x0, double y0, double x1, double y1) const {
    p.Line(s.At(x0, y0), s.At(x1, y0));
    p.Line(s.At(x1, y0), s.At(x1, y1));
    p.Line(s.At(x1, y1), s.At(x0, y1));
    p.Line(s.At(x0, y1), s.At(x0, y0));
  }
  void Polygon(const std::vector<std::pair<double, double>>& c) const {
    for (std::size_t i = 0; i < c.size(); ++i)
      p.Line(s.At(c[i].first, c[i].second), s.At(c[(i + 1) % c.size()].first, c[(i + 1) % c.size()].second));
  }
  // The fill tool keeps points inside the new area at once (as the window's
  // does), so that the area is found again after later lines change the
  // planar graph (which may move its nodes by a rounding).
  void Fill(double x, double y, const hc::Material& m) const { p.Fill(s.At(x, y), m); }
  void Boundary(double x0, double y0, double x1, double y1, int id) const { p.Boundary(s.At(x0, y0), s.At(x1, y1), id); }
};

// Layers side by side from x = x0, 0 <= y <= h; the x past the last.
inline int draw_layers(const Pen& pen, const std::vector<GeneratedLayer>& layers, int x0, int y0, int y1) {
  int x = x0;
  for (const auto& l : layers) {
    pen.Rect(x, y0, x + l.mm, y1);
    x += l.mm;
  }
  return x;
}
inline void fill_layers(const Pen& pen, const std::vector<GeneratedLayer>& layers, int x0, double y) {
  int x = x0;
  for (const auto& l : layers) {
    pen.Fill(x + l.mm / 2.0, y, wall_material(l.material));
    x += l.mm;
  }
}

inline void draw_layered_wall(const GeneratedSection& s, const Pen& pen) {
  const int d = draw_layers(pen, s.layers, 0, 0, s.heightMm);
  fill_layers(pen, s.layers, 0, s.heightMm / 2.0);
  pen.Boundary(0, 0, 0, s.heightMm, kInternal);
  pen.Boundary(d, 0, d, s.heightMm, kExternal);
}

// The wall along its height, a partition wall from its interior face into
// the room at mid height, its end closed by a drawn adiabatic area.
inline void draw_t_junction(const GeneratedSection& s, const Pen& pen) {
  const int h = s.heightMm, d = draw_layers(pen, s.layers, 0, 0, h);
  const int y0 = (h - s.partMm) / 2, y1 = y0 + s.partMm, x0 = -s.reachMm;
  pen.Rect(x0, y0, 0, y1);
  if (!s.openCutEnd) pen.Rect(x0 - kAdiabaticStripMm, y0, x0, y1);
  fill_layers(pen, s.layers, 0, h / 4.0);
  pen.Fill(x0 / 2.0, (y0 + y1) / 2.0, wall_material({L"Partition masonry", 0.45}));
  if (!s.openCutEnd) pen.Fill(x0 - kAdiabaticStripMm / 2.0, (y0 + y1) / 2.0, adiabatic_material());
  pen.Boundary(0, 0, 0, y0, kInternal);
  pen.Boundary(0, y1, 0, h, kInternal);
  pen.Boundary(x0, y0, 0, y0, kInternal);
  pen.Boundary(x0, y1, 0, y1, kInternal);
  pen.Boundary(d, 0, d, h, kExternal);
}

// The outside corner of two walls of the same layers (the first layer
// outside), each reaching past the inner corner to a drawn adiabatic area:
// the exterior below and left, the interior inside the corner.
inline void draw_l_junction(const GeneratedSection& s, const Pen& pen) {
  const int e = s.layers[0].mm, t = e + s.layers[1].mm, L = t + s.reachMm, H = t + s.OtherReachMm();
  const int a = kAdiabaticStripMm;
  pen.Polygon({{0, 0}, {L, 0}, {L, e}, {e, e}, {e, H}, {0, H}});
  pen.Polygon({{e, e}, {L, e}, {L, t}, {t, t}, {t, H}, {e, H}});
  if (s.column) {
    // The layers' inner lines cross the column too: it is two areas, the
    // outer layer's corner and the inner layer's square, both concrete (a
    // piece left unfilled is a hole in the corner whose sides take the
    // automatic condition).
    pen.Rect(0, 0, t, t);
    pen.Fill(e / 2.0, e / 2.0, wall_material({L"Reinforced concrete", 2.3}));
    pen.Fill((e + t) / 2.0, (e + t) / 2.0, wall_material({L"Reinforced concrete", 2.3}));
    pen.Fill((t + L) / 2.0, e / 2.0, wall_material(s.layers[0].material));
    pen.Fill((t + L) / 2.0, (e + t) / 2.0, wall_material(s.layers[1].material));
  }
  if (!s.openCutEnd) {
    pen.Rect(L, 0, L + a, t);
    pen.Rect(0, H, t, H + a);
  }
  // Each fill's point lies in its own layer's polygon: the inner layer's
  // past the inner corner, since a short second wall's half height may lie
  // in the outer layer's first wall (the inner layer then left unfilled).
  // With a column the outer layer's second wall starts past it.
  pen.Fill(e / 2.0, s.column ? (t + H) / 2.0 : H / 2.0, wall_material(s.layers[0].material));
  pen.Fill((e + t) / 2.0, (t + H) / 2.0, wall_material(s.layers[1].material));
  if (!s.openCutEnd) {
    pen.Fill(L + a / 2.0, t / 2.0, adiabatic_material());
    pen.Fill(t / 2.0, H + a / 2.0, adiabatic_material());
  }
  pen.Boundary(0, 0, L, 0, kExternal);
  pen.Boundary(0, 0, 0, H, kExternal);
  pen.Boundary(t, t, L, t, kInternal);
  pen.Boundary(t, t, t, H, kInternal);
}

// Masonry, insulation and render; a concrete slab replacing the masonry and
// the insulation over its thickness, perhaps reaching into the room to a
// drawn adiabatic area.
inline void draw_slab(const GeneratedSection& s, const Pen& pen) {
  const int h = s.heightMm, m = s.layers[0].mm, i = s.layers[1].mm, r = s.layers[2].mm;
  const int y0 = s.lowMm, y1 = y0 + s.partMm, x0 = -s.reachMm, d = m + i + r;
  pen.Rect(0, 0, m, y0);
  pen.Rect(0, y1, m, h);
  pen.Rect(m, 0, m + i, y0);
  pen.Rect(m, y1, m + i, h);
  pen.Rect(m + i, 0, d, h);
  pen.Rect(x0, y0, m + i, y1);
  const auto masonry = wall_material(s.layers[0].material), insulation = wall_material(s.layers[1].material);
  pen.Fill(m / 2.0, y0 / 2.0, masonry);
  pen.Fill(m / 2.0, (y1 + h) / 2.0, masonry);
  pen.Fill(m + i / 2.0, y0 / 2.0, insulation);
  pen.Fill(m + i / 2.0, (y1 + h) / 2.0, insulation);
  pen.Fill(m + i + r / 2.0, h / 2.0, wall_material(s.layers[2].material));
  pen.Fill((x0 + m + i) / 2.0, (y0 + y1) / 2.0, wall_material({L"Reinforced concrete", 2.3}));
  pen.Boundary(0, 0, 0, y0, kInternal);
  pen.Boundary(0, y1, 0, h, kInternal);
  if (s.reachMm > 0) {
    if (!s.openCutEnd) {
      pen.Rect(x0 - kAdiabaticStripMm, y0, x0, y1);
      pen.Fill(x0 - kAdiabaticStripMm / 2.0, (y0 + y1) / 2.0, adiabatic_material());
    }
    pen.Boundary(x0, y0, 0, y0, kInternal);
    pen.Boundary(x0, y1, 0, y1, kInternal);
  } else {
    pen.Boundary(0, y0, 0, y1, kInternal);
  }
  pen.Boundary(d, 0, d, h, kExternal);
}

inline constexpr int kVisiblePanelMm = 190;

// A profile of closed cavities in a row along the flow, walls all round;
// in an aluminium one a polyamide web is the thermal break.
inline void draw_frame(const GeneratedSection& s, const Pen& pen) {
  const int h = s.heightMm, w = s.frameWallMm, d = s.DepthMm();
  pen.Rect(0, 0, d, h);
  hc::Material air = drawn_material(0.025, L"Air cavity", hc::kMaterialCavity);
  air.cavity_type = hc::kCavity10077Unventilated;
  const hc::Material wall = s.frameOfPvc ? drawn_material(0.17, L"PVC") : drawn_material(160.0, L"Aluminium");
  std::vector<int> webs;  // x of each inner web's start
  int x = 0;
  for (int c = 0; c < s.cavities; ++c) {
    x += w;
    const int cw = s.layers[2 * c + 1].mm;
    pen.Rect(x, w, x + cw, h - w);
    x += cw;
    if (c + 1 < s.cavities) webs.push_back(x);
  }
  if (s.breakWeb > 0) {
    // The thermal break: the web between cavity breakWeb - 1 and breakWeb,
    // through the outer walls too.
    const int bx = webs[s.breakWeb - 1];
    pen.Rect(bx, 0, bx + w, h);
  }
  pen.Fill(w / 2.0, h / 2.0, wall);
  x = 0;
  for (int c = 0; c < s.cavities; ++c) {
    x += w;
    const int cw = s.layers[2 * c + 1].mm;
    pen.Fill(x + cw / 2.0, h / 2.0, air);
    x += cw;
  }
  if (s.breakWeb > 0) {
    const int bx = webs[s.breakWeb - 1];
    pen.Fill(bx + w / 2.0, h / 2.0, drawn_material(0.25, L"Polyamide"));
    // The aluminium past the break is an area of its own.
    pen.Fill(d - w / 2.0, h / 2.0, wall);
  }
  if (s.panelMm > 0) {
    const int p0 = s.panelStepMm, p1 = p0 + s.panelMm, top = h + kVisiblePanelMm;
    pen.Rect(p0, h, p1, top);
    pen.Fill((p0 + p1) / 2.0, (h + top) / 2.0, drawn_material(0.035, L"Insulation panel", hc::kMaterialInsulationPanel));
    pen.Boundary(0, h, p0, h, kInternal);
    pen.Boundary(p0, h, p0, top, kInternal);
    pen.Boundary(p1, h, d, h, kExternal);
    pen.Boundary(p1, h, p1, top, kExternal);
  }
  if (s.faceEndMm > 0) {
    // The line splits the frame's wall, one material on both sides of it.
    pen.Rect(0, 0, w, s.faceEndMm);
    pen.Fill(w / 2.0, s.faceEndMm / 2.0, wall);
    if (!s.faceEndOpen) pen.Boundary(0, 0, 0, s.faceEndMm, kInternal);
    pen.Boundary(0, s.faceEndMm, 0, h, kInternal);
  } else {
    pen.Boundary(0, 0, 0, h, kInternal);
  }
  pen.Boundary(d, 0, d, h, kExternal);
}

// Adiabatic areas drawn across the wall's cut ends (below y = 0 and above
// the height), where the generated strips would otherwise go.
inline void draw_cut_end_areas(const GeneratedSection& s, const Pen& pen) {
  const double a = s.cutEndAreasTenths > 0 ? s.cutEndAreasTenths / 10.0 : kAdiabaticStripMm, d = s.DepthMm(),
               h = s.heightMm;
  pen.Rect(0, -a, d, 0);
  pen.Rect(0, h, d, h + a);
  for (double y : {-a / 2, h + a / 2}) {
    if (s.cutEndAreasWithoutPoints)
      pen.p.FillWithoutPoints(s.At(d / 2, y), adiabatic_material());
    else
      pen.Fill(d / 2, y, adiabatic_material());
  }
}

}  // namespace generated_detail

// Draws the section into the project's first construction as the editors
// do, with the heat-flow button along its flow and the generated adiabatic
// strips on. Each fill leaves the fill tool's points inside its area at
// once; the generated strips then get them as the window's drawing of the
// areas records them.
inline void draw_generated_section(const GeneratedSection& s, const ci::heat_conduction_2d::testing::DrawnProject& p) {
  using namespace generated_detail;
  p.Globals()->SetParameter("flow_direction_hint", s.FlowHint());
  if ((s.kind != SectionKind::kLJunction || s.openCutEnd) && !s.endsDrawn) p.AdiabaticSides();
  const Pen pen{s, p};
  switch (s.kind) {
    case SectionKind::kLayeredWall: draw_layered_wall(s, pen); break;
    case SectionKind::kTJunction: draw_t_junction(s, pen); break;
    case SectionKind::kLJunction: draw_l_junction(s, pen); break;
    case SectionKind::kSlabThroughInsulation: draw_slab(s, pen); break;
    case SectionKind::kFrameWithCavities: draw_frame(s, pen); break;
  }
  if (s.cutEndAreasTenths > 0 || (s.endsDrawn && s.kind != SectionKind::kLJunction)) draw_cut_end_areas(s, pen);
  p.Validate();
  auto areas = ci::heat_conduction_2d::testing::drawn_graph_of<hc::areas_graph_t>(p.graph->GetBranchHead(0, 0));
  for (auto* c : areas->cycles)
    if (c && !c->parent && c->generated && c->containedPoints.empty()) ci::geometry::record_fill_contained_points(*c);
}

// A project as File > New leaves it (the shipped conditions), with the
// section drawn in it.
struct GeneratedProject {
  boost::shared_ptr<ProjectData> project;
  ci::heat_conduction_2d::testing::DrawnProject drawing;

  explicit GeneratedProject(const GeneratedSection& s, const std::string& quality = "low")
      : project(Make()), drawing(project->GetSimulationContext(), project->GetValidatorGraph(),
                                 project->GetImageLibrary()) {
    drawing.Quality(quality);
    draw_generated_section(s, drawing);
  }
  static boost::shared_ptr<ProjectData> Make() {
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    auto p = boost::make_shared<ProjectData>();
    p->Reset(true);
    p->PrepareTasks();
    return p;
  }
};

}  // namespace Ombrelquasite::testing
