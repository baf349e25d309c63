#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/stop_request.h"
#include "engine/heat_conduction_2d/conductivity_checks.h"
#include "engine/heat_conduction_2d/segment_boundary_rule.h"

namespace ci::heat_conduction_2d {

namespace {

using point = ci::math::vec2<double>;
constexpr double kPi = 3.14159265358979323846;
// Wedges within this of 180 degrees are straight (a node a refinement added
// on an edge), not corners.
constexpr double kAngleTolerance = 1e-3;
// How far a triangle may exceed the rule's area: in the areas a pass asks
// for, and before a mesh is graded again.
constexpr double kPassSlack = 1.5;
constexpr double kGradingSlack = 2.0;
// A triangle that reaches into a corner's zone from far off is split by a
// pass's areas to at most this part of its area (its pieces' own limits
// then grade them in the same refinement).
constexpr double kGradualStep = 1.0 / 16.0;
// The rule: edges up to one and a half times the distance to the corner,
// down to a finest size of this part of the corner's scale. Longer edges
// stop grading altogether: from twice the distance on, a triangle at the
// corner, measured from its centroid, meets the rule at any size.
constexpr double kEdgePerDistance = 1.5;
constexpr double kFinestFraction = 0.03;
// Where two conditions of different temperatures meet, the surface gives
// way from one to the other within the layer k R: the finest size is this
// part of the layer at the first refinement, the edges growing from it as
// round any corner (growing by half the distance took a fifth to a third
// more unknowns for the same flows).
constexpr double kLayerFraction = 0.25;

double cross(const point& a, const point& b) { return a.x * b.y - a.y * b.x; }
double dot(const point& a, const point& b) { return a.x * b.x + a.y * b.y; }
double norm(const point& a) { return std::hypot(a.x, a.y); }

// One triangle as seen from a node: its other corners in counter-clockwise
// order, its angle there and the conductivity of its material.
struct Wedge {
  unsigned start = 0, end = 0;
  double angle = 0.0;
  double conductivity = 0.0;
};

// The lists node_exponent works in, kept from node to node so that the scan
// of a mesh allocates them once.
struct WedgeScratch {
  std::vector<Wedge> wedges;
  std::vector<char> has_previous, used;
  std::vector<std::size_t> chain;
  std::vector<JunctionWedge> runs;
};

// The rule of a segment's condition; none without one.
SegmentBoundaryRule segment_rule(const SimulationDataBase& mesh, const SimulationDataSegment& seg) {
  if (seg.boundary_id < 0 || !mesh.boundary_solver) return {};
  return segment_boundary_rule(seg, mesh.boundary_solver.get());
}

// What a border edge's condition holds its surface to: its kind and
// temperature (the rule without its texts, read for every border node).
struct EdgeHold {
  SegmentBoundaryRule::Kind kind = SegmentBoundaryRule::Kind::none;
  double temperature = 0.0;
  EdgeHold() = default;
  explicit EdgeHold(const SegmentBoundaryRule& r) : kind(r.kind), temperature(r.temperature) {}
};

// Whether two conditions hold their surfaces at different temperatures: a
// fixed temperature or air on both sides, not at one temperature.
bool different_temperatures(const EdgeHold& a, const EdgeHold& b) {
  using Kind = SegmentBoundaryRule::Kind;
  const auto held = [](const EdgeHold& r) { return r.kind == Kind::fixed || r.kind == Kind::air; };
  return held(a) && held(b) && a.temperature != b.temperature;
}

// How the domain ends along the border edge from node v to node w: held at
// a fixed temperature, or (adiabatic, a cavity left out, no condition) by a
// flux, which at a corner's leading order is no flux. An air condition is a
// flux at the corner's leading order too, but beyond the length k R (the
// conductivity of the material along it times the surface resistance) it
// holds the surface near the air's temperature: `air_length` receives that
// length there (0 elsewhere). `hold` receives what the edge's condition holds
// it to.
JunctionEnd border_end(const SimulationDataBase& mesh, unsigned v, unsigned w, double conductivity,
                       double& air_length, EdgeHold& hold) {
  air_length = 0.0;
  hold = {};
  for (unsigned s : mesh.nodes[v].segment_indices) {
    const auto& seg = mesh.segments[s];
    if (!((seg.index0 == v && seg.index1 == w) || (seg.index0 == w && seg.index1 == v))) continue;
    if (seg.boundary_id < 0 || !mesh.boundary_solver) return JunctionEnd::insulated;
    const SegmentBoundaryRule rule = segment_boundary_rule(seg, mesh.boundary_solver.get());
    hold = EdgeHold(rule);
    if (rule.kind == SegmentBoundaryRule::Kind::fixed) return JunctionEnd::fixed;
    if (rule.kind == SegmentBoundaryRule::Kind::air && rule.coefficient > 0) air_length = conductivity / rule.coefficient;
    return JunctionEnd::insulated;
  }
  return JunctionEnd::insulated;
}

// The mesh's segments by the least abscissa of their ends, so that the
// distance from a corner to the nearest feature reads only the segments
// within reach of it: a drawing of many sections has many corners, each far
// from most segments.
class SegmentsByX {
 public:
  explicit SegmentsByX(const SimulationDataBase& mesh);
  // The distance from p to the nearest segment not ending at `node` and not
  // on a line through p; DBL_MAX when there is none.
  double FeatureDistance(unsigned node, const point& p) const;

 private:
  const SimulationDataBase& mesh_;
  std::vector<unsigned> order_;  // segment indices by rising least abscissa
  std::vector<double> least_x_;  // of each listed segment, in that order
  double widest_ = 0.0;          // the largest extent of a segment along x
};


// The exponent of the worst junction at one node; 1 when nothing there is
// singular. `angle` receives the domain's wedge at a border node, the
// widest material's at an inner one; `layer` the narrowest surface layer
// k R of an air face that meets a condition of another temperature there
// (0: none).
double node_exponent(const SimulationDataBase& mesh, const SegmentsByX& segments, unsigned v,
                     const std::vector<char>& conducting, const std::vector<double>& conductivity, double& angle,
                     double& layer, WedgeScratch& scratch) {
  std::vector<Wedge>& wedges = scratch.wedges;
  wedges.clear();
  layer = 0.0;
  const point& pv = mesh.positions[v];
  for (unsigned t : mesh.nodes[v].triangle_indices) {
    if (t >= mesh.triangles.size() || !conducting[t]) continue;
    const auto& tri = mesh.triangles[t];
    int j = 0;
    while (j < 3 && tri.Index(j) != v) ++j;
    if (j == 3) continue;
    Wedge w;
    w.start = tri.Index((j + 1) % 3);
    w.end = tri.Index((j + 2) % 3);
    point a = mesh.positions[w.start] - pv, b = mesh.positions[w.end] - pv;
    if (cross(a, b) < 0) {
      std::swap(w.start, w.end);
      std::swap(a, b);
    }
    w.angle = std::atan2(std::fabs(cross(a, b)), dot(a, b));
    w.conductivity = conductivity[t];
    wedges.push_back(w);
  }
  if (wedges.empty()) return 1.0;

  // Chains of wedges that share an edge, counter-clockwise; a chain that
  // closes on itself surrounds the node.
  // The first wedge that starts at a node (wedges.size(): none); a node has
  // a handful of wedges, so a search beats any map.
  auto starting_at = [&](unsigned node) {
    std::size_t i = 0;
    while (i < wedges.size() && wedges[i].start != node) ++i;
    return i;
  };
  std::vector<char>& has_previous = scratch.has_previous;
  has_previous.assign(wedges.size(), 0);
  for (const Wedge& w : wedges) {
    const std::size_t i = starting_at(w.end);
    if (i < wedges.size()) has_previous[i] = 1;
  }
  std::vector<char>& used = scratch.used;
  used.assign(wedges.size(), 0);
  double beta = 1.0;
  double scale = -1.0;  // the node's distance to other features, when an air end asks for it
  angle = 0.0;
  auto walk = [&](std::size_t first, bool closed) {
    std::vector<std::size_t>& chain = scratch.chain;
    chain.clear();
    for (std::size_t i = first; !used[i];) {
      used[i] = 1;
      chain.push_back(i);
      const std::size_t next = starting_at(wedges[i].end);
      if (next == wedges.size()) break;
      i = next;
    }
    // Runs of one conductivity; round an inner node starting after a change.
    const std::size_t n = chain.size();
    std::size_t shift = 0;
    if (closed) {
      while (shift < n && wedges[chain[shift]].conductivity == wedges[chain[(shift + n - 1) % n]].conductivity) ++shift;
      if (shift == n) return;  // one material all round
    }
    std::vector<JunctionWedge>& runs = scratch.runs;
    runs.clear();
    double total = 0.0, widest = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      const Wedge& w = wedges[chain[(shift + k) % n]];
      if (runs.empty() || runs.back().conductivity != w.conductivity) runs.push_back({0.0, w.conductivity});
      runs.back().angle += w.angle;
      total += w.angle;
    }
    for (const JunctionWedge& r : runs) widest = std::max(widest, r.angle);
    JunctionEnd first_end = JunctionEnd::insulated, last_end = JunctionEnd::insulated;
    double first_air = 0.0, last_air = 0.0;
    if (!closed) {
      EdgeHold first_hold, last_hold;
      first_end = border_end(mesh, v, wedges[chain.front()].start, runs.front().conductivity, first_air, first_hold);
      last_end = border_end(mesh, v, wedges[chain.back()].end, runs.back().conductivity, last_air, last_hold);
      // Two conditions of different temperatures: the surface gives way
      // from one to the other within the narrower air face's k R.
      if ((first_air > 0.0 || last_air > 0.0) && different_temperatures(first_hold, last_hold)) {
        const double here = first_air > 0.0 && last_air > 0.0 ? std::min(first_air, last_air)
                                                               : std::max(first_air, last_air);
        layer = layer > 0.0 ? std::min(layer, here) : here;
      }
      // One material within a straight angle, held alike at both ends:
      // pi over the wedge, at least 1.
      if (runs.size() == 1 && first_end == last_end && total <= kPi + kAngleTolerance && first_air == 0.0 &&
          last_air == 0.0)
        return;
    }
    double b = junction_exponent(runs, closed, first_end, last_end);
    if (first_air > 0.0 || last_air > 0.0) {
      // Air ends whose length k R lies within the corner's scale hold their
      // surface at the scales the grading works at (the insulation's face
      // beside a metal sheet's end, 1.4 mm against the sheet's 2 mm): the
      // exponent with them held counts too, not below that of a crack (the
      // holding fades below k R).
      if (scale < 0.0) scale = segments.FeatureDistance(v, pv);
      const JunctionEnd first_held = first_air > 0.0 && first_air < scale ? JunctionEnd::fixed : first_end;
      const JunctionEnd last_held = last_air > 0.0 && last_air < scale ? JunctionEnd::fixed : last_end;
      if (first_held != first_end || last_held != last_end)
        b = std::min(b, std::max(0.5, junction_exponent(runs, closed, first_held, last_held)));
    }
    if (b < beta) {
      beta = b;
      angle = closed ? widest : total;
    }
  };
  bool any_open = false;
  for (std::size_t i = 0; i < wedges.size(); ++i)
    if (!has_previous[i]) {
      any_open = true;
      walk(i, false);
    }
  if (!any_open) walk(0, true);
  // Wedges left over belong to further closed chains (a node where parts touch).
  for (std::size_t i = 0; i < wedges.size(); ++i)
    if (!used[i]) walk(i, true);
  return beta;
}

// Distance from p to the nearest segment that neither ends at `node` nor
// lies on a line through p.
SegmentsByX::SegmentsByX(const SimulationDataBase& mesh) : mesh_(mesh) {
  const std::size_t count = mesh.segments.size();
  order_.resize(count);
  std::vector<double> least(count);
  for (std::size_t i = 0; i < count; ++i) {
    ci::stop_point(i);
    const auto& s = mesh.segments[i];
    const double x0 = mesh.positions[s.index0].x, x1 = mesh.positions[s.index1].x;
    order_[i] = static_cast<unsigned>(i);
    least[i] = std::min(x0, x1);
    widest_ = std::max(widest_, std::fabs(x1 - x0));
  }
  std::stable_sort(order_.begin(), order_.end(), [&](unsigned a, unsigned b) { return least[a] < least[b]; });
  least_x_.resize(count);
  for (std::size_t i = 0; i < count; ++i) least_x_[i] = least[order_[i]];
}

double SegmentsByX::FeatureDistance(unsigned node, const point& p) const {
  double best = DBL_MAX;
  auto consider = [&](std::size_t listed) {
    ci::stop_point_now_and_then();
    const auto& s = mesh_.segments[order_[listed]];
    if (s.index0 == node || s.index1 == node) return;
    const point a = mesh_.positions[s.index0], b = mesh_.positions[s.index1];
    const point ab = b - a, ap = p - a;
    const double len = norm(ab);
    if (!(len > 0)) return;
    if (std::fabs(cross(ab, ap)) <= 1e-9 * len * (len + norm(ap))) return;  // on the line of an edge through p
    const double t = std::clamp(dot(ap, ab) / (len * len), 0.0, 1.0);
    best = std::min(best, norm(ap - ab * t));
  };
  // A segment whose least abscissa lies more than `best` right of p, or
  // whose greatest lies more than `best` left of it, is farther than the
  // nearest found: the two sweeps stop there (the minimum is the same as
  // over every segment).
  const std::size_t middle = static_cast<std::size_t>(std::lower_bound(least_x_.begin(), least_x_.end(), p.x) -
                                                      least_x_.begin());
  // Twice `best` keeps the rounding of the differences on the safe side.
  for (std::size_t i = middle; i < least_x_.size() && !(least_x_[i] - p.x > 2.0 * best); ++i) consider(i);
  for (std::size_t i = middle; i > 0 && !(p.x - least_x_[i - 1] > 2.0 * best + widest_); --i) consider(i - 1);
  return best;
}

// Whether node v lies inside a straight run of segments: exactly two meet
// there, in opposite directions, both held at a fixed temperature or
// neither. Each side of the line is then a wedge of 180 degrees at most, and
// as a material changes only across segments and the domain ends only at
// them, the field there is regular. (Where a fixed temperature gives way to
// a flux along a straight border, the field goes as r^(1/2).)
bool on_straight_segments(const SimulationDataBase& mesh, unsigned v) {
  const auto& list = mesh.nodes[v].segment_indices;
  if (list.size() != 2) return false;
  point d[2];
  for (int k = 0; k < 2; ++k) {
    const auto& s = mesh.segments[list[k]];
    d[k] = mesh.positions[s.index0 == v ? s.index1 : s.index0] - mesh.positions[v];
  }
  // Half the angle tolerance, so that the wedges stay clearly below it.
  if (!(dot(d[0], d[1]) < 0 && std::fabs(cross(d[0], d[1])) <= 0.5 * kAngleTolerance * norm(d[0]) * norm(d[1])))
    return false;
  const auto& s0 = mesh.segments[list[0]];
  const auto& s1 = mesh.segments[list[1]];
  if (s0.boundary_id == s1.boundary_id) return true;  // most of them: one condition, or none, along the line
  using Kind = SegmentBoundaryRule::Kind;
  const SegmentBoundaryRule r0 = segment_rule(mesh, s0), r1 = segment_rule(mesh, s1);
  // Two air conditions of different temperatures meet in a surface layer.
  return (r0.kind == Kind::fixed) == (r1.kind == Kind::fixed) && !different_temperatures(EdgeHold(r0), EdgeHold(r1));
}

}  // namespace

namespace {

// The angular transfer of r^beta solutions across the wedges of a junction:
// in a wedge of angle a and conductivity k the field is r^beta (u cos(beta
// t) + q / (k beta) sin(beta t)), and (u, q), its value and its angular
// flux k du/dt, pass from one side to the other through
// [[c, s / (k beta)], [-k beta s, c]] with c = cos(beta a), s = sin(beta a);
// both are continuous across an interface. Each matrix has determinant 1.
struct Transfer {
  double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;
};

Transfer junction_transfer(const std::vector<JunctionWedge>& wedges, double beta) {
  Transfer m;
  for (const JunctionWedge& w : wedges) {
    const double c = std::cos(beta * w.angle), s = std::sin(beta * w.angle), kb = w.conductivity * beta;
    const Transfer p = m;
    m.m11 = c * p.m11 + s / kb * p.m21;
    m.m12 = c * p.m12 + s / kb * p.m22;
    m.m21 = -kb * s * p.m11 + c * p.m21;
    m.m22 = -kb * s * p.m12 + c * p.m22;
  }
  return m;
}

}  // namespace

// Round an inner node the field must come back to itself: the product of
// the transfers has the eigenvalue 1, its trace is 2 (its determinant being
// 1). beta = 0 (a constant field) is always a root; tr - 2 falls below 0
// after it and comes back to 0 at the first exponent. The trace of a
// periodic problem of this kind has no maximum below 2 (classical for
// Hill's equation, of which this is a case), so a maximum of tr - 2 that
// the scan sees below 0 is a double root touched from below (a single
// material all round touches it at 1, a symmetric star of wedges below 1)
// and is taken as one. At a border the field starts from (1, 0) at a
// heat-tight edge or (0, 1) at a fixed temperature and must end the same
// way: one entry of the product vanishes, at simple roots.
double junction_exponent(const std::vector<JunctionWedge>& wedges, bool closed, JunctionEnd first, JunctionEnd last) {
  if (wedges.empty()) return 1.0;
  auto g = [&](double beta) {
    const Transfer m = junction_transfer(wedges, beta);
    if (closed) return m.m11 + m.m22 - 2.0;
    if (first == JunctionEnd::insulated) return last == JunctionEnd::insulated ? m.m21 : m.m11;
    return last == JunctionEnd::insulated ? m.m22 : m.m12;
  };
  auto bisect = [&](double a, double b) {
    double ga = g(a);
    for (int k = 0; k < 60; ++k) {
      const double m = 0.5 * (a + b), gm = g(m);
      if ((ga > 0) != (gm > 0)) {
        b = m;
      } else {
        a = m;
        ga = gm;
      }
    }
    return 0.5 * (a + b);
  };
  auto highest = [&](double a, double b) {
    const double r = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - r * (b - a), x2 = a + r * (b - a), g1 = g(x1), g2 = g(x2);
    for (int k = 0; k < 60; ++k) {
      if (g1 < g2) {
        a = x1;
        x1 = x2;
        g1 = g2;
        x2 = a + r * (b - a);
        g2 = g(x2);
      } else {
        b = x2;
        x2 = x1;
        g2 = g1;
        x1 = b - r * (b - a);
        g1 = g(x1);
      }
    }
    return 0.5 * (a + b);
  };
  // Roots of a junction lie a few hundredths apart at least, but the first
  // may lie near 0: where a good conductor meets a poor one held at a fixed
  // temperature (0.01 for aluminium against insulation), so the scan runs
  // geometrically up to 0.02, then evenly.
  const int low_steps = 20, steps = 100;
  const double lowest = 1e-4, lo = 0.02, hi = 1.0;
  auto at = [&](int i) {
    return i <= low_steps ? lowest * std::pow(lo / lowest, double(i) / low_steps)
                          : lo + (hi - lo) * (i - low_steps) / steps;
  };
  double b0 = at(0), g0 = g(b0), g_before = NAN;
  for (int i = 1; i < low_steps + steps; ++i) {
    const double b1 = at(i), g1 = g(b1);
    if ((g0 > 0) != (g1 > 0)) return bisect(b0, b1);
    if (closed && g0 > g_before && g0 >= g1 && g0 <= 0) return highest(at(i - 2), b1);
    g_before = g0;
    b0 = b1;
    g0 = g1;
  }
  return 1.0;
}

double wedge_exponent(double alpha, double k1, double k2) {
  return junction_exponent({{alpha, k1}, {2.0 * kPi - alpha, k2}}, true);
}

std::vector<SingularCorner> find_singular_corners(const SimulationDataBase& mesh, double weakest) {
  const std::size_t nt = mesh.triangles.size();
  std::vector<char> conducting(nt, 0);
  std::vector<double> conductivity(nt, 0.0);
  for (std::size_t t = 0; t < nt; ++t) {
    ci::stop_point(t);
    const unsigned c = mesh.triangles[t].cycle_id;
    if (c >= mesh.cycles.size()) continue;
    const Material& m = mesh.cycles[c].material;
    if (is_skipped_cavity(m, false)) continue;
    const auto k = m.GetConductivity(10.0);
    conducting[t] = 1;
    conductivity[t] = std::sqrt(std::fabs(k.x * k.y));
  }
  std::vector<SingularCorner> corners;
  WedgeScratch scratch;
  const SegmentsByX segments(mesh);
  const double resolved = resolved_length(mesh);
  for (unsigned v = 0; v < mesh.nodes.size(); ++v) {
    ci::stop_point(v);
    // Only nodes on a border or an interface can be corners, and not those
    // inside one straight run of segments (most of them).
    if (mesh.nodes[v].segment_indices.empty() || on_straight_segments(mesh, v)) continue;
    double angle = 0.0, layer = 0.0;
    const double beta = node_exponent(mesh, segments, v, conducting, conductivity, angle, layer, scratch);
    if (!(beta < weakest) && !(layer > 0.0)) continue;
    SingularCorner c;
    c.node = v;
    c.position = mesh.positions[v];
    c.angle = angle;
    c.exponent = beta;
    c.scale = segments.FeatureDistance(v, c.position);
    c.resolved = resolved;
    if (!(c.scale > 0) || c.scale == DBL_MAX) continue;
    // A layer as wide as the corner's scale is resolved by the mesh's sizes there.
    c.layer = layer < c.scale ? layer : 0.0;
    if (!(beta < weakest) && !(c.layer > 0.0)) continue;
    corners.push_back(c);
  }
  return corners;
}

bool has_condition_junctions(const SimulationDataBase& mesh) {
  if (!mesh.boundary_solver) return false;
  using Kind = SegmentBoundaryRule::Kind;
  // Each condition read once: a segment's rule depends on its id alone.
  std::vector<EdgeHold> holds;
  std::vector<char> read;
  auto hold_of = [&](const SimulationDataSegment& seg) -> const EdgeHold& {
    const auto id = static_cast<std::size_t>(seg.boundary_id);
    if (id >= holds.size()) {
      holds.resize(id + 1);
      read.resize(id + 1, 0);
    }
    if (!read[id]) {
      holds[id] = EdgeHold(segment_boundary_rule(seg, mesh.boundary_solver.get()));
      read[id] = 1;
    }
    return holds[id];
  };
  for (const auto& node : mesh.nodes) {
    const auto& list = node.segment_indices;
    for (std::size_t a = 0; a < list.size(); ++a)
      for (std::size_t b = a + 1; b < list.size(); ++b) {
        const auto& sa = mesh.segments[list[a]];
        const auto& sb = mesh.segments[list[b]];
        if (sa.boundary_id < 0 || sb.boundary_id < 0 || sa.boundary_id == sb.boundary_id) continue;
        const EdgeHold ha = hold_of(sa), hb = hold_of(sb);
        if ((ha.kind == Kind::air || hb.kind == Kind::air) && different_temperatures(ha, hb)) return true;
      }
  }
  return false;
}

double slowest_convergence_rate(const SimulationDataBase& mesh, bool graded) {
  double rate = 1.0;
  for (const SingularCorner& c : find_singular_corners(mesh, 1.0))
    if (!graded || !(c.exponent < kGradedExponent)) rate = std::min(rate, c.exponent);
  return rate;
}

namespace {

// A corner's rule with what every evaluation needs worked out once.
struct CornerRule {
  point position;
  double scale = 0.0;
  double finest = 0.0;        // the smallest edge length (m)
  double per_distance = 1.0;  // edge length per distance to the corner
};

CornerRule rule_of(const SingularCorner& corner, const CornerGradingStage& stage) {
  CornerRule k;
  k.position = corner.position;
  k.scale = corner.scale;
  // The finest size shrinks with the strength of the singularity: 3 % of d
  // at beta = 2/3 (a 270 degree corner with a condition of one kind), and
  // with every refinement by the element order's rate, down to what the
  // coordinates resolve (a good conductor's free face beside a poor one's
  // held at a fixed temperature: concrete against insulation, beta 0.078,
  // 1e-13 of d at the first refinement, steel 5e-61, aluminium 1e-108; the
  // mesher then placed nodes a few units of the last place apart, or never
  // ended).
  const int refinement = std::max(stage.refinement, 0);
  double finest = DBL_MAX;
  if (corner.exponent < 1.0)
    finest = std::pow(kFinestFraction, (2.0 / 3.0) / corner.exponent) * corner.scale *
             std::pow(2.0, -refinement * stage.degree / (2.0 * corner.exponent));
  // A surface layer: a part of it at the first refinement, shrinking as a
  // regular field's sizes do (the field is smooth within it).
  if (corner.layer > 0.0)
    finest = std::min(finest, kLayerFraction * corner.layer * std::pow(2.0, -refinement * stage.degree / 2.0));
  k.finest = std::max(finest, corner.resolved);
  k.per_distance = kEdgePerDistance;
  return k;
}

// The rules of a section's corners by rising abscissa, so that a triangle
// meets only those within reach of it: a drawing of many sections has many
// corners, and every triangle of every pass asks.
struct CornerRules {
  std::vector<CornerRule> by_x;
  std::vector<std::size_t> listed;  // each rule's place in the corners' list
  double widest = 0.0;              // the largest scale
  bool empty() const { return by_x.empty(); }
};

CornerRules rules_of(const std::vector<SingularCorner>& corners, const CornerGradingStage& stage) {
  std::vector<std::size_t> order(corners.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return corners[a].position.x < corners[b].position.x; });
  CornerRules rules;
  rules.by_x.reserve(corners.size());
  rules.listed = order;
  for (std::size_t i : order) {
    rules.by_x.push_back(rule_of(corners[i], stage));
    rules.widest = std::max(rules.widest, rules.by_x.back().scale);
  }
  return rules;
}

double edge_length(const CornerRule& k, double r) {
  if (!(r < k.scale)) return DBL_MAX;
  return std::max(k.finest, k.per_distance * r);
}

}  // namespace

double corner_edge_length(const SingularCorner& corner, double r, const CornerGradingStage& stage) {
  return edge_length(rule_of(corner, stage), r);
}

namespace {

// The rule's area for triangle t: that of an equilateral triangle with the
// rule's edge length, the smallest over the corners (DBL_MAX: none). The
// distance is the centroid's, but a triangle large against its distance to
// a corner is measured from its nearest point, at no less than half its
// size; `gradual` then tells that it should be split by steps rather than
// filled with the size at its nearest point at once.
double rule_area(const point (&p)[3], const CornerRules& rules, bool* gradual) {
  const double equilateral = std::sqrt(3.0) / 4.0;
  const point g((p[0].x + p[1].x + p[2].x) / 3.0, (p[0].y + p[1].y + p[2].y) / 3.0);
  double longest2 = 0.0;
  for (int j = 0; j < 3; ++j) {
    const point e = p[(j + 1) % 3] - p[j];
    longest2 = std::max(longest2, dot(e, e));
  }
  const double longest = std::sqrt(longest2);
  double area = DBL_MAX;
  std::size_t smallest = 0;  // the listed place of the rule that gives it: a tie goes to the first listed
  *gradual = false;
  const double reach_x = rules.widest + longest;
  const auto first = std::lower_bound(rules.by_x.begin(), rules.by_x.end(), g.x - reach_x,
                                      [](const CornerRule& k, double x) { return k.position.x < x; });
  for (auto it = first; it != rules.by_x.end() && it->position.x <= g.x + reach_x; ++it) {
    const CornerRule& k = *it;
    const std::size_t listed = rules.listed[static_cast<std::size_t>(it - rules.by_x.begin())];
    // Far from the corner's zone (the centroid beyond its scale by more
    // than the triangle's size): nothing to measure.
    const point gk = g - k.position;
    const double reach = k.scale + longest;
    const double r2 = dot(gk, gk);
    if (r2 >= reach * reach) continue;
    const double r = std::sqrt(r2);
    double nearest2 = DBL_MAX;
    for (int j = 0; j < 3; ++j) {
      const point a = p[j], ab = p[(j + 1) % 3] - p[j], ap = k.position - a;
      const double len2 = dot(ab, ab);
      const double u = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
      const point d = ap - ab * u;
      nearest2 = std::min(nearest2, dot(d, d));
    }
    double nearest = std::sqrt(nearest2);
    // Inside the triangle the nearest point is the corner itself.
    const double c0 = cross(p[1] - p[0], k.position - p[0]), c1 = cross(p[2] - p[1], k.position - p[1]),
                 c2 = cross(p[0] - p[2], k.position - p[2]);
    if ((c0 > 0 && c1 > 0 && c2 > 0) || (c0 < 0 && c1 < 0 && c2 < 0)) nearest = 0.0;
    if (!(nearest < k.scale)) continue;
    const double measured = std::min(std::max(nearest, std::min(r, 0.5 * longest)), k.scale * (1.0 - 1e-9));
    const double h = edge_length(k, measured);
    const double a = equilateral * h * h;
    if (a < area || (a == area && listed < smallest)) {
      area = a;
      smallest = listed;
      *gradual = nearest < longest;
    }
  }
  return area;
}

double rule_area(const SimulationDataBase& mesh, std::size_t t, const CornerRules& rules, bool* gradual) {
  const auto& tri = mesh.triangles[t];
  const point p[3] = {mesh.positions[tri.index_0], mesh.positions[tri.index_1], mesh.positions[tri.index_2]};
  return rule_area(p, rules, gradual);
}

}  // namespace

std::vector<double> corner_area_limits(const SimulationDataBase& mesh, const std::vector<SingularCorner>& corners,
                                       const CornerGradingStage& stage) {
  std::vector<double> limits(mesh.triangles.size(), DBL_MAX);
  if (corners.empty()) return limits;
  const CornerRules rules = rules_of(corners, stage);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    ci::stop_point(t);
    bool gradual = false;
    const double a = rule_area(mesh, t, rules, &gradual);
    if (a == DBL_MAX) continue;
    limits[t] = gradual ? std::max(a, kGradualStep * mesh.triangles[t].area) : kPassSlack * a;
  }
  return limits;
}

std::vector<char> corner_zone_budget(const SimulationDataBase& mesh, int& budget, const CornerGradingStage& stage) {
  return corner_zone_budget(mesh, find_singular_corners(mesh), budget, stage);
}

std::vector<char> corner_zone_budget(const SimulationDataBase& mesh, const std::vector<SingularCorner>& corners,
                                     int& budget, const CornerGradingStage& stage) {
  if (corners.empty()) return {};
  const std::vector<double> limits = corner_area_limits(mesh, corners, stage);
  std::vector<char> zone(limits.size(), 0);
  std::size_t outside = 0;
  for (std::size_t t = 0; t < limits.size(); ++t) {
    zone[t] = limits[t] < DBL_MAX;
    outside += !zone[t];
  }
  if (budget > 0 && !limits.empty()) {
    const double share = static_cast<double>(budget) * static_cast<double>(outside) / static_cast<double>(limits.size());
    budget = static_cast<int>(std::max(1.0, std::round(share)));
  }
  return zone;
}

void apply_corner_areas(std::vector<double>& areas, const SimulationDataBase& mesh,
                        const std::vector<SingularCorner>& corners, const CornerGradingStage& stage) {
  if (corners.empty() || areas.size() != mesh.triangles.size()) return;
  const std::vector<double> limits = corner_area_limits(mesh, corners, stage);
  for (std::size_t t = 0; t < areas.size(); ++t)
    if (limits[t] < DBL_MAX && areas[t] < DBL_MAX) areas[t] = std::min(areas[t], limits[t]);
}

ci::geometry::mesher::AreaLimitOf corner_area_limit_of(const std::vector<SingularCorner>& corners,
                                                       const CornerGradingStage& stage) {
  if (corners.empty()) return {};
  return [rules = rules_of(corners, stage)](double ax, double ay, double bx, double by, double cx, double cy) {
    const point p[3] = {point(ax, ay), point(bx, by), point(cx, cy)};
    bool gradual = false;
    const double a = rule_area(p, rules, &gradual);
    return a < DBL_MAX ? a : 0.0;
  };
}

bool grade_mesh_towards_corners(SimulationDataBase& mesh,
                                const std::function<void(const SegmentSplitLists&)>& split,
                                const CornerGradingStage& stage) {
  if (mesh.triangles.empty()) return true;
  const std::vector<SingularCorner> corners = find_singular_corners(mesh);
  const CornerRules rules = rules_of(corners, stage);
  bool coarse = false;
  for (std::size_t t = 0; t < mesh.triangles.size() && !coarse && !corners.empty(); ++t) {
    ci::stop_point(t);
    bool gradual = false;
    coarse = mesh.triangles[t].area > kGradingSlack * rule_area(mesh, t, rules, &gradual);
  }
  if (!coarse) return true;
  SegmentSplitLists splits;
  if (!refine_simulation_mesh(mesh, std::vector<double>(mesh.triangles.size(), 0.0), splits,
                              corner_area_limit_of(corners, stage)))
    return false;
  if (split) split(splits);
  return true;
}

}  // namespace ci::heat_conduction_2d
