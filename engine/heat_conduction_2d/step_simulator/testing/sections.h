// Sections built directly as boundary graphs, with their boundary solver, for
// the step-simulator tests and benchmarks: areas from counter-clockwise point
// lists (every node on an area's border listed, so that neighbours share
// their edges), boundary ids on arches, and boundary conditions by kind.
#pragma once

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/simulation_results.h"

namespace ci::heat_conduction_2d::testing {

// EN ISO 10211 case 1, half of a square column of unit side: 20 on the top,
// 0 on the left and the bottom, the column's axis adiabatic; the standard's
// series for the temperature at x from the cold side, y from the cold bottom.
inline double Case1Series(double x, double y) {
  constexpr double kPi = 3.14159265358979323846;
  double t = 0.0;
  for (int n = 1; n < 4001; n += 2) {
    const double a = n * kPi;
    // sinh(a y) / sinh(a) without overflow.
    const double ratio = std::exp(a * (y - 1.0)) * (1.0 - std::exp(-2.0 * a * y)) / (1.0 - std::exp(-2.0 * a));
    t += 80.0 / a * std::sin(a * x) * ratio;
  }
  return t;
}

using P = ci::math::vec2<double>;
using Mesh = SimulationData<boundary_graph_t>;

inline Material MakeMaterial(double k, int type = kMaterialStandard, double c = 1000.0, double rho = 1.0) {
  Material m;
  m.type = type;
  m.conductivity = {k, k};
  m.specificThermalCapacity = c;
  m.volumetricMass = rho;
  return m;
}

// An area drawn by its corners alone (counter-clockwise) and its material:
// Section::AddOutlines adds to each edge the corners of the others that lie
// on it.
struct Outline {
  std::vector<P> corners;
  Material material;
};

struct Section {
  boundary_graph_t graph{P(16, 16), false};
  std::vector<ParameterMap> conditions;

  boundary_graph_t::Cycle* AddArea(const std::vector<P>& points, const Material& m) {
    auto* c = graph.AddCycle(points);
    if (!c) throw std::runtime_error("area not added");
    graph.SetCycleData(c, m);
    auto shared = boost::shared_ptr<Material>(new Material(m));
    for (auto* a : c->path) a->material = shared;
    return c;
  }
  // Areas from outlines given by their corners: every corner of one
  // outline that lies inside an edge of another is added to that edge, so
  // that neighbours share their edges.
  void AddOutlines(const std::vector<Outline>& outlines) {
    for (const Outline& o : outlines) {
      std::vector<P> points;
      for (std::size_t i = 0; i < o.corners.size(); ++i) {
        const P a = o.corners[i], b = o.corners[(i + 1) % o.corners.size()], ab = b - a;
        const double length2 = ab.x * ab.x + ab.y * ab.y;
        points.push_back(a);
        std::vector<std::pair<double, P>> inside;
        for (const Outline& other : outlines)
          for (const P& c : other.corners) {
            const P ac = c - a;
            const double t = (ac.x * ab.x + ac.y * ab.y) / length2;
            if (!(t > 1e-9 && t < 1.0 - 1e-9) || std::fabs(ac.x * ab.y - ac.y * ab.x) > 1e-12 * length2) continue;
            if (std::none_of(inside.begin(), inside.end(), [&](const auto& q) { return q.second == c; }))
              inside.push_back({t, c});
          }
        std::sort(inside.begin(), inside.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& q : inside) points.push_back(q.second);
      }
      AddArea(points, o.material);
    }
  }
  // Every arch with both ends on the segment from `from` to `to` gets the
  // id (one at least, or std::runtime_error).
  void SetBoundaryAlong(P from, P to, int id) {
    const P d = to - from;
    const double length2 = d.x * d.x + d.y * d.y;
    auto on = [&](const P& p) {
      const P q = p - from;
      const double t = (q.x * d.x + q.y * d.y) / length2;
      return t > -1e-9 && t < 1.0 + 1e-9 && std::fabs(q.x * d.y - q.y * d.x) <= 1e-12 * length2;
    };
    bool found = false;
    for (auto* a : graph.arches)
      if (on(a->startNode->position) && on(a->endNode->position)) {
        a->boundaryID = id;
        found = true;
      }
    if (!found) throw std::runtime_error("no arch for the boundary");
  }
  // Every arch from `from` to `to` (along any area's border) gets the id.
  void SetBoundary(P from, P to, int id) {
    bool found = false;
    for (auto* a : graph.arches) {
      if (a->startNode->position == from && a->endNode->position == to) {
        a->boundaryID = id;
        found = true;
      }
    }
    if (!found) throw std::runtime_error("no arch for the boundary");
  }

  int AddCondition(const std::string& type, ParameterMap flows) {
    ParameterMap c;
    const int id = static_cast<int>(conditions.size());
    c["id"] = id;
    c["name"] = std::wstring(L"B") + std::to_wstring(id);
    c["type"] = type;
    c["flows"] = std::move(flows);
    conditions.push_back(std::move(c));
    return id;
  }
  int Air(double t, double r, double q = 0.0) {
    ParameterMap f;
    f["air_temperature_type"] = std::string("fixed");
    f["air_temperature"] = t;
    f["surface_resistance"] = r;
    f["flow_rate_type"] = std::string("fixed");
    f["flow_rate"] = q;
    return AddCondition("environment_air", f);
  }
  int Fixed(double t) {
    ParameterMap f;
    f["temperature_type"] = std::string("fixed");
    f["temperature"] = t;
    return AddCondition("fixed_temperature", f);
  }
  int FlowRate(double q) {
    ParameterMap f;
    f["flow_rate_type"] = std::string("fixed");
    f["flow_rate"] = q;
    return AddCondition("flow_rate", f);
  }
  int Adiabatic() { return AddCondition("adiabatic", {}); }

  boost::shared_ptr<BoundarySolver> MakeSolver() const {
    ParameterMap grouping;
    grouping["group_by"] = std::string("temperature");
    grouping["connected_only"] = false;
    return boost::shared_ptr<BoundarySolver>(new BoundarySolver(conditions, {}, grouping, {}, {}, {}, {}, "flows",
                                                                std::wstring(), false));
  }
  boost::shared_ptr<Mesh> MakeMesh(int defaultHeatTransmission = 2) const {
    auto mesh = boost::shared_ptr<Mesh>(new Mesh(graph, MakeSolver(), kFlowHorizontal, defaultHeatTransmission, false));
    if (mesh->Failed()) throw std::runtime_error(mesh->error_message);
    return mesh;
  }
};

// Temperature of a result at p: the first triangle that holds p within a
// small tolerance (NaN outside the mesh).
inline double TemperatureAt(const Mesh& mesh, const SimulationResult<double>& result, P p) {
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const auto& tri = mesh.triangles[t];
    const P& a = mesh.positions[tri.index_0];
    const P& b = mesh.positions[tri.index_1];
    const P& c = mesh.positions[tri.index_2];
    const double d = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    const double l1 = ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / d;
    const double l2 = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / d;
    const double eps = 1e-9;
    if (l1 >= -eps && l2 >= -eps && l1 + l2 <= 1 + eps) return result.ValueAt(t, p);
  }
  return std::nan("");
}

// Heat flow (W/m) into the section through the air boundaries of id: the
// integral of (T_air - T) / R along its segments (Simpson on each segment,
// exact for both element orders).
inline double AirHeatFlow(const Mesh& mesh, const SimulationResult<double>& result, int id, double t_air, double r) {
  double q = 0.0;
  for (const auto& s : mesh.segments) {
    if (s.boundary_id != id || s.triangles.empty()) continue;
    const P& a = mesh.positions[s.index0];
    const P& b = mesh.positions[s.index1];
    const P m((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
    const unsigned t = s.triangles[0];
    const double mean = (result.ValueAt(t, a) + 4.0 * result.ValueAt(t, m) + result.ValueAt(t, b)) / 6.0;
    q += std::hypot(b.x - a.x, b.y - a.y) * (t_air - mean) / r;
  }
  return q;
}

// EN ISO 10211 case 1: half of a square column (unit side), 20 degC on the
// top, 0 degC on the left and the bottom, the right side (the axis) adiabatic.
inline Section Iso10211Case1() {
  Section s;
  s.AddArea({P(0, 0), P(0.5, 0), P(0.5, 1), P(0, 1)}, MakeMaterial(1.0));
  s.SetBoundary(P(0.5, 1), P(0, 1), s.Fixed(20.0));
  const int cold = s.Fixed(0.0);
  s.SetBoundary(P(0, 1), P(0, 0), cold);
  s.SetBoundary(P(0, 0), P(0.5, 0), cold);
  return s;
}

// EN ISO 10211 case 2: four materials over a 500 mm length, 47.5 mm thick. The exterior
// (0 degC, Rse 0.06) is the concrete face AB at the top, the interior (20
// degC, Rsi 0.11) the aluminium face HI at the bottom; the sides are
// adiabatic. This reading reproduces the reference: far from the bridge the
// one-dimensional stack gives B = 0.77 and E = 0.84 degC, as published.
struct Iso10211Case2 {
  Section s;
  int exterior = 0, interior = 0;
  Iso10211Case2() {
    const double L = 0.5;
    const Material concrete = MakeMaterial(1.15), wood = MakeMaterial(0.12), insulation = MakeMaterial(0.029),
                   aluminium = MakeMaterial(230.0);
    s.AddArea({P(0, 0), P(L, 0), P(L, 0.0015), P(0.0015, 0.0015), P(0, 0.0015)}, aluminium);
    s.AddArea({P(0, 0.0015), P(0.0015, 0.0015), P(0.0015, 0.035), P(0, 0.035)}, aluminium);
    s.AddArea({P(0, 0.035), P(0.0015, 0.035), P(0.015, 0.035), P(0.015, 0.0365), P(0, 0.0365)}, aluminium);
    s.AddArea({P(0, 0.0365), P(0.015, 0.0365), P(0.015, 0.0415), P(0, 0.0415)}, wood);
    s.AddArea({P(0, 0.0415), P(0.015, 0.0415), P(L, 0.0415), P(L, 0.0475), P(0, 0.0475)}, concrete);
    s.AddArea({P(0.0015, 0.0015), P(L, 0.0015), P(L, 0.0415), P(0.015, 0.0415), P(0.015, 0.0365), P(0.015, 0.035),
               P(0.0015, 0.035)},
              insulation);
    exterior = s.Air(0.0, 0.06);
    interior = s.Air(20.0, 0.11);
    s.SetBoundary(P(L, 0.0475), P(0, 0.0475), exterior);
    s.SetBoundary(P(0, 0), P(L, 0), interior);
  }
};

// A frame-like section, 120 x 80 mm: a PVC profile with three rectangular
// cavities, a steel stiffener in the middle one, an insulating glazing edge
// (spacer and glass) on top; interior air on the left, exterior on the right.
inline Section FrameSection() {
  Section s;
  const double mm = 1e-3;
  auto R = [&](double x0, double y0, double x1, double y1) {
    return std::vector<P>{P(x0 * mm, y0 * mm), P(x1 * mm, y0 * mm), P(x1 * mm, y1 * mm), P(x0 * mm, y1 * mm)};
  };
  auto hole = [&](double x0, double y0, double x1, double y1) {
    return std::vector<P>{P(x0 * mm, y0 * mm), P(x0 * mm, y1 * mm), P(x1 * mm, y1 * mm), P(x1 * mm, y0 * mm)};
  };
  Material pvc = MakeMaterial(0.17), steel = MakeMaterial(50.0), glass = MakeMaterial(1.0),
           spacer = MakeMaterial(0.3);
  Material air = MakeMaterial(0.04, kMaterialCavity);
  air.cavity_type = kCavity10077Unventilated;
  auto* profile = s.AddArea(R(0, 0, 80, 80), pvc);
  std::vector<boundary_graph_t::Cycle*> holes;
  const double cav[3][4] = {{5, 5, 25, 75}, {30, 5, 50, 75}, {55, 5, 75, 75}};
  for (const auto& c : cav) {
    holes.push_back(s.AddArea(hole(c[0], c[1], c[2], c[3]), pvc));
  }
  s.graph.AddHoles(profile, holes);
  s.AddArea(R(5, 5, 25, 75), air);
  // Middle cavity: air around a steel stiffener.
  auto* mid = s.AddArea(R(30, 5, 50, 75), air);
  auto* stiff_hole = s.AddArea(hole(35, 15, 45, 65), air);
  std::vector<boundary_graph_t::Cycle*> mid_holes{stiff_hole};
  s.graph.AddHoles(mid, mid_holes);
  s.AddArea(R(35, 15, 45, 65), steel);
  s.AddArea(R(55, 5, 75, 75), air);
  // Glazing edge above the profile.
  s.AddArea({P(20 * mm, 80 * mm), P(30 * mm, 80 * mm), P(30 * mm, 120 * mm), P(20 * mm, 120 * mm)}, glass);
  s.AddArea({P(30 * mm, 80 * mm), P(50 * mm, 80 * mm), P(50 * mm, 88 * mm), P(30 * mm, 88 * mm)}, spacer);
  s.AddArea({P(50 * mm, 80 * mm), P(60 * mm, 80 * mm), P(60 * mm, 120 * mm), P(50 * mm, 120 * mm)}, glass);
  const int in = s.Air(20.0, 0.13), out = s.Air(0.0, 0.04);
  s.SetBoundary(P(0, 80 * mm), P(0, 0), in);
  s.SetBoundary(P(20 * mm, 120 * mm), P(20 * mm, 80 * mm), in);
  s.SetBoundary(P(80 * mm, 0), P(80 * mm, 80 * mm), out);
  s.SetBoundary(P(60 * mm, 80 * mm), P(60 * mm, 120 * mm), out);
  return s;
}

// An L-shaped exterior wall corner: 240 mm masonry (0.8 W/(m K)) inside,
// 100 mm insulation (0.04) outside, legs reaching 1 m past the inner corner,
// interior air 20 degC / 0.13 on the inner faces, exterior 0 degC / 0.04 on
// the outer faces, the two cut planes without condition. The insulation
// wraps the masonry's outer corner at 270 degrees, and the masonry meets the
// room at a 270 degree inner corner.
struct WallCorner {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double kInsulation = 0.1, kMasonry = 0.24, kLeg = 1.0;
  static constexpr double kInner = kInsulation + kMasonry;  // the inner corner lies at (kInner, kInner)
  static constexpr double kEnd = kInner + kLeg;
  WallCorner() {
    const double a = kInsulation, b = kInner, e = kEnd;
    s.AddArea({P(0, 0), P(e, 0), P(e, a), P(a, a), P(a, e), P(0, e)}, MakeMaterial(0.04));
    s.AddArea({P(a, a), P(e, a), P(e, b), P(b, b), P(b, e), P(a, e)}, MakeMaterial(0.8));
    exterior = s.Air(0.0, 0.04);
    interior = s.Air(20.0, 0.13);
    s.SetBoundary(P(0, e), P(0, 0), exterior);
    s.SetBoundary(P(0, 0), P(e, 0), exterior);
    s.SetBoundary(P(e, b), P(b, b), interior);
    s.SetBoundary(P(b, b), P(b, e), interior);
  }
  static P InnerCorner() { return P(kInner, kInner); }
  static P OuterCorner() { return P(0, 0); }
};

// The frame of FrameSection with its interior and exterior faces wrapping
// round the profile's top: a PVC profile (0.17) with three cavities
// (equivalent conductivity 0.04), a steel stiffener (50) in the middle one,
// glass panes (1.0) on a spacer (0.3) on top. Interior air 20 degC / 0.13 on the left face, the profile's
// top up to the glass and the glass's inner face; exterior 0 degC / 0.04 on
// the right face and the glass's outer face. The interior faces of profile
// and glass meet at a 270 degree corner at (20, 80) mm.
struct FrameWithCavities {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double mm = 1e-3;
  FrameWithCavities() {
    auto R = [](double x0, double y0, double x1, double y1) {
      return std::vector<P>{P(x0 * mm, y0 * mm), P(x1 * mm, y0 * mm), P(x1 * mm, y1 * mm), P(x0 * mm, y1 * mm)};
    };
    auto hole = [](double x0, double y0, double x1, double y1) {
      return std::vector<P>{P(x0 * mm, y0 * mm), P(x0 * mm, y1 * mm), P(x1 * mm, y1 * mm), P(x1 * mm, y0 * mm)};
    };
    const Material pvc = MakeMaterial(0.17), steel = MakeMaterial(50.0), glass = MakeMaterial(1.0),
                   spacer = MakeMaterial(0.3);
    Material air = MakeMaterial(0.04, kMaterialCavity);
    air.cavity_type = kCavity10077Unventilated;
    // The profile's top edge carries the glazing's nodes, so that both share their edges.
    auto* profile = s.AddArea({P(0, 0), P(80 * mm, 0), P(80 * mm, 80 * mm), P(60 * mm, 80 * mm),
                               P(50 * mm, 80 * mm), P(30 * mm, 80 * mm), P(20 * mm, 80 * mm), P(0, 80 * mm)},
                              pvc);
    std::vector<boundary_graph_t::Cycle*> holes;
    const double cav[3][4] = {{5, 5, 25, 75}, {30, 5, 50, 75}, {55, 5, 75, 75}};
    for (const auto& c : cav) holes.push_back(s.AddArea(hole(c[0], c[1], c[2], c[3]), pvc));
    s.graph.AddHoles(profile, holes);
    s.AddArea(R(5, 5, 25, 75), air);
    auto* mid = s.AddArea(R(30, 5, 50, 75), air);
    std::vector<boundary_graph_t::Cycle*> mid_holes{s.AddArea(hole(35, 15, 45, 65), air)};
    s.graph.AddHoles(mid, mid_holes);
    s.AddArea(R(35, 15, 45, 65), steel);
    s.AddArea(R(55, 5, 75, 75), air);
    s.AddArea({P(20 * mm, 80 * mm), P(30 * mm, 80 * mm), P(30 * mm, 88 * mm), P(30 * mm, 120 * mm),
               P(20 * mm, 120 * mm)},
              glass);
    s.AddArea(R(30, 80, 50, 88), spacer);
    s.AddArea({P(50 * mm, 80 * mm), P(60 * mm, 80 * mm), P(60 * mm, 120 * mm), P(50 * mm, 120 * mm),
               P(50 * mm, 88 * mm)},
              glass);
    interior = s.Air(20.0, 0.13);
    exterior = s.Air(0.0, 0.04);
    s.SetBoundary(P(0, 80 * mm), P(0, 0), interior);
    s.SetBoundary(P(20 * mm, 80 * mm), P(0, 80 * mm), interior);
    s.SetBoundary(P(20 * mm, 120 * mm), P(20 * mm, 80 * mm), interior);
    s.SetBoundary(P(80 * mm, 0), P(80 * mm, 80 * mm), exterior);
    s.SetBoundary(P(80 * mm, 80 * mm), P(60 * mm, 80 * mm), exterior);
    s.SetBoundary(P(60 * mm, 80 * mm), P(60 * mm, 120 * mm), exterior);
  }
  static P InnerCorner() { return P(20 * mm, 80 * mm); }
};

// A bay of a light steel-frame wall, 600 mm wide with the stud in the
// middle: a C-stud of 1 mm steel sheet (50 W/(m K)), web 100 mm, flanges
// 50 mm without lips, opening to the right, in 100 mm of mineral wool
// (0.035) between 12 mm sheathing (0.13) outside and 12.5 mm gypsum board
// (0.25) inside; interior air 20 degC / 0.13 on the board, exterior 0 degC /
// 0.04 on the sheathing, the cut planes without condition. The coldest
// interior surface point lies over the stud's web.
struct StudWall {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double mm = 1e-3;
  StudWall() {
    auto at = [](double x, double y) { return P(x * mm, y * mm); };
    s.AddArea({at(0, 0), at(600, 0), at(600, 12), at(350, 12), at(299.5, 12), at(0, 12)}, MakeMaterial(0.13));
    s.AddArea({at(299.5, 12), at(350, 12), at(350, 13), at(300.5, 13), at(300.5, 111), at(350, 111), at(350, 112),
               at(299.5, 112)},
              MakeMaterial(50.0));
    s.AddArea({at(0, 12), at(299.5, 12), at(299.5, 112), at(0, 112)}, MakeMaterial(0.035));
    s.AddArea({at(300.5, 13), at(350, 13), at(350, 12), at(600, 12), at(600, 112), at(350, 112), at(350, 111),
               at(300.5, 111)},
              MakeMaterial(0.035));
    s.AddArea({at(0, 112), at(299.5, 112), at(350, 112), at(600, 112), at(600, 124.5), at(0, 124.5)},
              MakeMaterial(0.25));
    exterior = s.Air(0.0, 0.04);
    interior = s.Air(20.0, 0.13);
    s.SetBoundary(at(0, 0), at(600, 0), exterior);
    s.SetBoundary(at(600, 124.5), at(0, 124.5), interior);
  }
  static P ColdestSurfacePoint() { return P(300 * mm, 124.5 * mm); }
};

// A wall in plan, 2.3 m long, as the column sample draws it: 300 mm of
// hollow clay blocks (0.297 W/(m K)) with a 300 x 300 mm reinforced
// concrete column (2.5) in the middle, 80 mm of expanded polystyrene
// (0.044) outside; exterior air 0 degC / 0.04 below, interior air 20 degC /
// 0.13 above, the cut planes at both ends without condition. The column's
// heat spreads along the insulation over much of the wall's length.
struct ColumnWall {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double kEps = 0.08, kTop = 0.38, kLength = 2.3, kColumn0 = 1.0, kColumn1 = 1.3;
  ColumnWall() {
    const double e = kEps, t = kTop, W = kLength, c0 = kColumn0, c1 = kColumn1;
    s.AddArea({P(0, 0), P(W, 0), P(W, e), P(c1, e), P(c0, e), P(0, e)}, MakeMaterial(0.044));
    s.AddArea({P(0, e), P(c0, e), P(c0, t), P(0, t)}, MakeMaterial(0.297));
    s.AddArea({P(c0, e), P(c1, e), P(c1, t), P(c0, t)}, MakeMaterial(2.5));
    s.AddArea({P(c1, e), P(W, e), P(W, t), P(c1, t)}, MakeMaterial(0.297));
    exterior = s.Air(0.0, 0.04);
    interior = s.Air(20.0, 0.13);
    s.SetBoundary(P(0, 0), P(W, 0), exterior);
    s.SetBoundary(P(W, t), P(c1, t), interior);
    s.SetBoundary(P(c1, t), P(c0, t), interior);
    s.SetBoundary(P(c0, t), P(0, t), interior);
  }
  // Over the column's middle, where the interior surface is coldest.
  static P ColdestSurfacePoint() { return P((kColumn0 + kColumn1) / 2, kTop); }
};

inline std::vector<P> Box(double x0, double y0, double x1, double y1) {
  return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)};
}

// A concrete balcony slab (2.3 W/(m K), 200 mm) running through an
// externally insulated wall: 240 mm of masonry (0.8) inside, 120 mm of
// insulation (0.035) outside, the wall 1 m above and below the slab; the
// slab reaches 1 m out as the balcony and 1 m into the room. Exterior air
// 0 degC / 0.04 on the insulation's face and round the balcony, interior
// air 20 degC / 0.13 on the masonry's faces and the slab's, the cut planes
// (the wall's top and bottom, the slab's inner end) without condition.
// Where the slab passes the insulation's edges, slab and masonry wrap 270
// degrees round the insulation; the room's corners at the slab are
// re-entrant, of two materials.
struct BalconySlab {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double kOut = 1.0, kInsulation = 0.12, kWall = 0.36, kIn = 1.36;
  static constexpr double kBelow = -1.0, kSlab = 0.2, kAbove = 1.2;
  BalconySlab() {
    const Material insulation = MakeMaterial(0.035), masonry = MakeMaterial(0.8), concrete = MakeMaterial(2.3);
    s.AddOutlines({{Box(-kOut, 0, kIn, kSlab), concrete},
                   {Box(0, kBelow, kInsulation, 0), insulation},
                   {Box(0, kSlab, kInsulation, kAbove), insulation},
                   {Box(kInsulation, kBelow, kWall, 0), masonry},
                   {Box(kInsulation, kSlab, kWall, kAbove), masonry}});
    exterior = s.Air(0.0, 0.04);
    interior = s.Air(20.0, 0.13);
    s.SetBoundaryAlong(P(0, kBelow), P(0, 0), exterior);
    s.SetBoundaryAlong(P(0, kSlab), P(0, kAbove), exterior);
    s.SetBoundaryAlong(P(-kOut, 0), P(0, 0), exterior);
    s.SetBoundaryAlong(P(-kOut, 0), P(-kOut, kSlab), exterior);
    s.SetBoundaryAlong(P(-kOut, kSlab), P(0, kSlab), exterior);
    s.SetBoundaryAlong(P(kWall, kBelow), P(kWall, 0), interior);
    s.SetBoundaryAlong(P(kWall, kSlab), P(kWall, kAbove), interior);
    s.SetBoundaryAlong(P(kWall, 0), P(kIn, 0), interior);
    s.SetBoundaryAlong(P(kWall, kSlab), P(kIn, kSlab), interior);
  }
  // The room's corner under the slab, the coldest of the interior surface.
  static P ColdestSurfacePoint() { return P(kWall, 0); }
};

// The head of a window in 240 mm of masonry (0.8 W/(m K)) with 140 mm of
// external insulation (0.035): a steel angle (50, 6 mm thick) carries the
// insulation over the opening, its horizontal leg under the insulation,
// its vertical leg 150 mm up the masonry's face; a 2 mm aluminium sheet
// (160) runs through the insulation 300 mm up, from the exterior face to
// the masonry; a timber frame (0.13, 70 x 120 mm) stands under the
// masonry's outer edge. Exterior air 0 degC / 0.04 on the insulation's
// face, the angle's underside and the frame's outer face; interior air
// 20 degC / 0.13 on the masonry's face, its underside in the opening and
// the frame's inner face; the cut planes (the wall's top, the frame's
// bottom) without condition. The angle's inner corner is steel wrapped 270
// degrees round insulation, its heel a border corner of steel, masonry and
// timber, the sheet's ends junctions of three materials.
struct WindowHead {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double kInsulation = 0.14, kWall = 0.38, kTop = 1.0, kLeg = 0.006, kRise = 0.15;
  static constexpr double kSheet = 0.3, kSheetThickness = 0.002, kFrameEnd = 0.21, kFrameBottom = -0.12;
  WindowHead() {
    const Material insulation = MakeMaterial(0.035), masonry = MakeMaterial(0.8), steel = MakeMaterial(50.0),
                   aluminium = MakeMaterial(160.0), timber = MakeMaterial(0.13);
    const double i = kInsulation, inner = kInsulation - kLeg, top = kSheet + kSheetThickness;
    s.AddOutlines({{{P(0, 0), P(i, 0), P(i, kRise), P(inner, kRise), P(inner, kLeg), P(0, kLeg)}, steel},
                   {{P(0, kLeg), P(inner, kLeg), P(inner, kRise), P(i, kRise), P(i, kSheet), P(0, kSheet)}, insulation},
                   {Box(0, kSheet, i, top), aluminium},
                   {Box(0, top, i, kTop), insulation},
                   {Box(i, 0, kWall, kTop), masonry},
                   {Box(i, kFrameBottom, kFrameEnd, 0), timber}});
    exterior = s.Air(0.0, 0.04);
    interior = s.Air(20.0, 0.13);
    s.SetBoundaryAlong(P(0, 0), P(0, kTop), exterior);
    s.SetBoundaryAlong(P(0, 0), P(i, 0), exterior);
    s.SetBoundaryAlong(P(i, kFrameBottom), P(i, 0), exterior);
    s.SetBoundaryAlong(P(kWall, 0), P(kWall, kTop), interior);
    s.SetBoundaryAlong(P(kFrameEnd, 0), P(kWall, 0), interior);
    s.SetBoundaryAlong(P(kFrameEnd, kFrameBottom), P(kFrameEnd, 0), interior);
  }
  // Where the frame meets the masonry's underside in the room: the coldest
  // point of the interior surface.
  static P ColdestSurfacePoint() { return P(kFrameEnd, 0); }
};

// The edge of a sandwich panel: 100 mm of insulation (0.035 W/(m K))
// between steel skins (50, 1 mm), the exterior skin bent round the core's
// end to the interior one, the panel 1 m long. Exterior air 0 degC / 0.04
// under the exterior skin, interior air 20 degC / 0.13 over the interior
// one; the panel's end (the joint, symmetric) and its cut plane without
// condition. At the bend's inner corners the steel wraps 270 degrees round
// the insulation.
struct BentSheet {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double kSkin = 0.001, kCore = 0.1, kLength = 1.0;
  BentSheet() {
    const double t = kSkin, c = kSkin + kCore, h = 2 * kSkin + kCore, l = kLength;
    s.AddOutlines({{{P(0, 0), P(l, 0), P(l, t), P(t, t), P(t, c), P(l, c), P(l, h), P(0, h)}, MakeMaterial(50.0)},
                   {Box(t, t, l, c), MakeMaterial(0.035)}});
    exterior = s.Air(0.0, 0.04);
    interior = s.Air(20.0, 0.13);
    s.SetBoundaryAlong(P(0, 0), P(l, 0), exterior);
    s.SetBoundaryAlong(P(0, h), P(l, h), interior);
  }
  // The interior surface over the bend, its coldest point.
  static P ColdestSurfacePoint() { return P(0, 2 * kSkin + kCore); }
};

// A steel bar (50 W/(m K), 8 mm thick) crossing 120 mm of insulation
// (0.035) at 45 degrees, from the face of 240 mm of masonry (0.8) up to the
// back of 10 mm of render (1.0): a wall tie or a bracket's arm, a metre of
// wall high. Exterior air 0 degC / 0.04 on the render's face, interior air
// 20 degC / 0.13 on the masonry's, the cut planes (top and bottom) without
// condition. The bar's faces run across the mesh at 45 degrees; its ends
// are junctions of three materials.
struct InclinedBar {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double kRender = 0.01, kMasonry = 0.13, kWall = 0.37, kHeight = 1.0;
  static constexpr double kLow = 0.44;                        // the bar's lower face at the render
  static constexpr double kRise = kMasonry - kRender;          // 45 degrees: it rises as far as it crosses
  static constexpr double kStep = 0.008 * 1.4142135623730951;  // 8 mm across, measured along the faces
  InclinedBar() {
    const Material render = MakeMaterial(1.0), insulation = MakeMaterial(0.035), masonry = MakeMaterial(0.8),
                   steel = MakeMaterial(50.0);
    const double r = kRender, m = kMasonry, w = kWall, h = kHeight, lo = kLow, hi = kLow + kRise, d = kStep;
    s.AddOutlines({{Box(0, 0, r, h), render},
                   {{P(r, 0), P(m, 0), P(m, hi), P(r, lo)}, insulation},
                   {{P(r, lo), P(m, hi), P(m, hi + d), P(r, lo + d)}, steel},
                   {{P(r, lo + d), P(m, hi + d), P(m, h), P(r, h)}, insulation},
                   {Box(m, 0, w, h), masonry}});
    exterior = s.Air(0.0, 0.04);
    interior = s.Air(20.0, 0.13);
    s.SetBoundaryAlong(P(0, 0), P(0, h), exterior);
    s.SetBoundaryAlong(P(w, 0), P(w, h), interior);
  }
  // The interior surface opposite the bar's end in the masonry.
  static P ColdestSurfacePoint() { return P(kWall, kLow + kRise + 0.5 * kStep); }
};

// A wall of 200 mm concrete (2.3 W/(m K)) insulated outside by 100 mm
// (0.035), a metre high, standing with its insulation's foot on ground
// held at 10 degC (a fixed temperature: no surface resistance); the
// concrete's foot, the wall's top and the interior face without condition
// but interior air 20 degC / 0.13 on the concrete's face and exterior air
// 0 degC / 0.04 on the insulation's. Where the concrete's foot meets the
// insulation's held one, the field goes as r^0.078: the good conductor's
// temperature gives way to the held one's within a sliver of insulation.
// Aluminium (160) in place of the concrete makes it r^0.0094.
struct HeldFootWall {
  Section s;
  int exterior = 0, interior = 0, ground = 0;
  static constexpr double kConcrete = 0.2, kWall = 0.3, kHeight = 1.0;
  explicit HeldFootWall(double core = 2.3) {
    const double c = kConcrete, w = kWall, h = kHeight;
    s.AddOutlines({{Box(0, 0, c, h), MakeMaterial(core)}, {Box(c, 0, w, h), MakeMaterial(0.035)}});
    interior = s.Air(20.0, 0.13);
    exterior = s.Air(0.0, 0.04);
    ground = s.Fixed(10.0);
    s.SetBoundaryAlong(P(0, 0), P(0, h), interior);
    s.SetBoundaryAlong(P(w, 0), P(w, h), exterior);
    s.SetBoundaryAlong(P(c, 0), P(w, 0), ground);
  }
  // Where the concrete's foot meets the held one.
  static P Junction() { return P(kConcrete, 0); }
};

// A slab on the ground at an externally insulated wall: ground (2.0 W/(m K))
// 2 m wide and 1 m deep under a 200 mm concrete slab (2.3), 240 mm of
// masonry (0.8) a metre high on the slab's edge, and 100 mm of insulation
// (0.035) outside both, from the wall's top down to the ground's lower face.
// That face, the insulation's foot included, is held at 10 degC (a fixed
// temperature); exterior air 0 degC / 0.04 on the insulation's whole outer
// face, interior air 20 degC / 0.13 on the slab's top and the wall's inner
// face; the wall's top and the ground's far side without condition. Where
// the air face meets the held one, the surface gives way from 10 degC to
// the air's within k R = 1.4 mm of insulation.
struct SlabOnGround {
  Section s;
  int exterior = 0, interior = 0, ground = 0;
  static constexpr double kInsulation = 0.1, kWall = 0.34, kEnd = 2.1;
  static constexpr double kDepth = -1.0, kSlab = 0.2, kTop = 1.2;
  SlabOnGround() {
    const double i = kInsulation, w = kWall, e = kEnd, d = kDepth, t = kSlab, h = kTop;
    s.AddOutlines({{Box(0, d, i, h), MakeMaterial(0.035)},
                   {Box(i, d, e, 0), MakeMaterial(2.0)},
                   {Box(i, 0, e, t), MakeMaterial(2.3)},
                   {Box(i, t, w, h), MakeMaterial(0.8)}});
    exterior = s.Air(0.0, 0.04);
    interior = s.Air(20.0, 0.13);
    ground = s.Fixed(10.0);
    s.SetBoundaryAlong(P(0, d), P(0, h), exterior);
    s.SetBoundaryAlong(P(w, t), P(w, h), interior);
    s.SetBoundaryAlong(P(w, t), P(e, t), interior);
    s.SetBoundaryAlong(P(0, d), P(e, d), ground);
  }
  // Where the air face meets the held one.
  static P Junction() { return P(0, kDepth); }
};

// A homogeneous concrete wall 0.30 m thick and a metre high (2.0 W/(m K),
// 2400 kg/m3, 1000 J/(kg K)): exterior air (0 degC, Rse 0.04) on the left
// face, interior air (20 degC, Rsi 0.13) on the right one, the cut planes
// (top and bottom) without condition. Its steady field is linear.
struct ConcreteWall {
  Section s;
  int exterior = 0, interior = 0;
  static constexpr double kThickness = 0.30, kHeight = 1.0;
  static constexpr double kConductivity = 2.0, kDensity = 2400.0, kHeatCapacity = 1000.0;
  static constexpr double kRse = 0.04, kRsi = 0.13;
  ConcreteWall() {
    const double d = kThickness, h = kHeight;
    s.AddArea({P(0, 0), P(d, 0), P(d, h), P(0, h)}, MakeMaterial(kConductivity, kMaterialStandard, kHeatCapacity, kDensity));
    exterior = s.Air(0.0, kRse);
    interior = s.Air(20.0, kRsi);
    s.SetBoundary(P(0, h), P(0, 0), exterior);
    s.SetBoundary(P(d, 0), P(d, h), interior);
  }
  // The exterior air at the given temperature from the next run on.
  void SetExterior(Mesh& mesh, double temperature) {
    boost::any_cast<ParameterMap&>(s.conditions[exterior]["flows"])["air_temperature"] = temperature;
    mesh.SetBoundarySolver(s.MakeSolver());
  }
  // The exterior air as hourly climate data give it: a curve through the
  // hourly values of amplitude cos(2 pi t / 24 h) (smooth between them),
  // repeated day after day; each run reads it at the boundary solver's
  // simulation time (SetTime).
  void SetExteriorDailyCosine(Mesh& mesh, double amplitude) {
    constexpr double kPi = 3.14159265358979323846;
    ci::numeric::InterpolationCurveBuilder<double> curve;
    for (int hour = 0; hour <= 24; ++hour) curve.AddPoint(hour * 3600.0, amplitude * std::cos(2.0 * kPi * hour / 24.0));
    curve.pre_infinity = curve.post_infinity = ci::numeric::kInfinityCycle;
    auto& flows = boost::any_cast<ParameterMap&>(s.conditions[exterior]["flows"]);
    flows["air_temperature_type"] = std::string("curve");
    flows["air_temperature_curve"] = curve;
    mesh.SetBoundarySolver(s.MakeSolver());
  }
  static void SetTime(Mesh& mesh, double time) {
    mesh.boundary_solver->SetSimulationTime(time);
    mesh.boundary_solver->StoreBoundariesAtSimulationTime(true);
  }
};

}  // namespace ci::heat_conduction_2d::testing
