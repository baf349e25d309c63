#include "engine/geometry/boundary/heat_flow_direction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/algorithms/drawing_sections.h"

namespace ci::geometry {

namespace {

using point = ci::math::vec2<double>;

constexpr double kQuarter = M_PI / 2;
// Directions within this of each other (radians) are one: far below any
// angle drawn on purpose, far above the rounding of a turned drawing.
constexpr double kSameDirection = 1e-6;

// The angle of a direction taken a multiple of a quarter turn into
// [-45, 45) degrees; exactly 0 for a direction along x or y.
double reduced_angle(const point& d) {
  double a = std::atan2(d.y, d.x);
  while (a >= kQuarter / 2) a -= kQuarter;
  while (a < -kQuarter / 2) a += kQuarter;
  return a;
}

// Whether an arch runs the other way between the same two nodes: the
// face of two areas, one arch for each.
template <typename Arch>
bool has_reverse_arch(const Arch& a) {
  if (!a.startNode || !a.endNode) return false;
  for (const auto* b : a.endNode->outArches)
    if (b != &a && b->endNode == a.startNode) return true;
  return false;
}

}  // namespace

point flow_direction_from_hint(int hint) {
  switch (hint) {
    case 0:
      return {0, -1};
    case 1:
      return {0, 1};
    case 2:
      return {-1, 0};
    default:
      return {1, 0};
  }
}

int SectionAxes::NearestHint(const point& d) const {
  const point q = ToLocal(d);
  if (q.x == 0.0 && q.y == 0.0) return -1;
  if (std::abs(q.y) >= std::abs(q.x)) return q.y < 0 ? 0 : 1;
  return q.x < 0 ? 2 : 3;
}

int SectionAxes::AxisHint(const point& d) const {
  const point q = ToLocal(d);
  const double x = std::abs(q.x), y = std::abs(q.y);
  const double major = std::max(x, y), minor = std::min(x, y);
  // Within 40 degrees of an axis: 5 degrees clear of the diagonal.
  static const double kClearMargin = std::tan(40.0 * M_PI / 180.0);
  if (!(major > 0) || minor > major * kClearMargin) return -1;
  return NearestHint(d);
}

SectionAxes find_section_axes(const std::vector<std::pair<point, double>>& edges) {
  struct Sample {
    double angle, weight;
  };
  std::vector<Sample> samples;
  samples.reserve(edges.size());
  for (const auto& [d, length] : edges)
    if (length > 0.0 && std::isfinite(length) && std::isfinite(d.x) && std::isfinite(d.y) && (d.x != 0 || d.y != 0))
      samples.push_back({reduced_angle(d), length});
  if (samples.empty()) return SectionAxes();
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.angle < b.angle; });
  // The window of directions [a_i, a_i + kSameDirection] of the greatest
  // length; the angles wrap at +-45 degrees, so the list is walked a
  // second time a quarter turn on.
  const std::size_t n = samples.size();
  auto angle_at = [&](std::size_t k) { return samples[k % n].angle + (k >= n ? kQuarter : 0.0); };
  std::size_t bestFirst = 0, bestEnd = 1;
  double bestWeight = -1.0, bestDistance = 0.0;
  double weight = 0.0;
  std::size_t end = 0;
  for (std::size_t first = 0; first < n; ++first) {
    if (end < first) {
      end = first;
      weight = 0.0;
    }
    while (end < first + n && angle_at(end) <= angle_at(first) + kSameDirection) weight += samples[end++ % n].weight;
    // Ties go to the axes nearest the drawing's own.
    const double distance = std::abs(angle_at(first));
    if (weight > bestWeight || (weight == bestWeight && distance < bestDistance)) {
      bestWeight = weight;
      bestDistance = distance;
      bestFirst = first;
      bestEnd = end;
    }
    weight -= samples[first].weight;
  }
  // The cluster's length-weighted mean angle, from its first member.
  const double base = angle_at(bestFirst);
  double sum = 0.0, total = 0.0;
  for (std::size_t k = bestFirst; k < bestEnd; ++k) {
    sum += (angle_at(k) - base) * samples[k % n].weight;
    total += samples[k % n].weight;
  }
  double angle = base + (total > 0.0 ? sum / total : 0.0);
  while (angle > kQuarter / 2) angle -= kQuarter;
  while (angle <= -kQuarter / 2) angle += kQuarter;
  if (std::abs(angle) <= kSameDirection) return SectionAxes();
  return SectionAxes(point(std::cos(angle), std::sin(angle)));
}

namespace {

// The length-weighted middles of the interior's faces (0) and the
// exterior's (1) within the box, and how far both sides' faces together
// reach along each of the axes; false where a condition is on both sides.
struct SideMiddles {
  point sum[2] = {{0, 0}, {0, 0}};
  double weight[2] = {0, 0};
  point reach{0, 0};
  bool Both() const { return weight[0] > 0 && weight[1] > 0; }
  point Middle(int k) const { return sum[k] * (1.0 / weight[k]); }
};

// Over `arches` (in the graph's order: the sums come out the same to the
// last bit whichever arches of the graph outside `within` are left out).
template <typename Arches>
bool side_middles_of(const Arches& arches, const ConditionSides& sides, const FaceBox* within, SideMiddles& m,
                     const SectionAxes& axes = {}) {
  auto on = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  // A condition on both sides tells neither.
  for (int id : sides.interior)
    if (on(sides.exterior, id)) return false;
  for (const auto* a : arches) {
    const int k = on(sides.interior, a->boundaryID) ? 0 : on(sides.exterior, a->boundaryID) ? 1 : -1;
    if (k < 0 || !(a->length > 0)) continue;
    if (within && !(within->Contains(a->v1) && within->Contains(a->v2))) continue;
    // A face with an area against it (a generated strip of the last run)
    // is carried by an arch each way, and keeps its condition: it counts
    // once, as it does on the outline, or the strips of one run would turn
    // the flow, and with it the strips, of the next.
    const double w = has_reverse_arch(*a) ? 0.5 * a->length : a->length;
    m.sum[k] = m.sum[k] + (a->v1 + a->v2) * (0.5 * w);
    m.weight[k] += w;
    const point d = axes.ToLocal(a->v2) - axes.ToLocal(a->v1);
    const double scale = w / a->length;
    m.reach = m.reach + point(std::abs(d.x) * scale, std::abs(d.y) * scale);
  }
  return true;
}

bool side_middles(const boundary_graph_t& graph, const ConditionSides& sides, const FaceBox* within, SideMiddles& m,
                  const SectionAxes& axes = {}) {
  return side_middles_of(graph.arches, sides, within, m, axes);
}

// Faces reaching as far along one axis as along the other, within the
// rounding of a drawing turned in single precision: neither axis is the
// section's.
constexpr double kSameReach = 1e-5;

// Where the line between the two sides' middles gives no axis (an outside
// wall corner: it runs along the diagonal whatever the legs' lengths), the
// heat crosses the section mostly across its faces' longer reach: an L
// corner whose one leg is longer is crossed mostly across that leg, and
// the strips close that leg's cut end. Read in the section's own axes, so
// that a turned or mirrored copy decides alike; -1 where the faces reach
// equally far along both (a corner of equal legs, alike either way).
int corner_hint(const SideMiddles& m, const SectionAxes& axes) {
  if (!m.Both()) return -1;
  const point v = axes.ToLocal(m.Middle(1)) - axes.ToLocal(m.Middle(0));
  const double longer = std::max(m.reach.x, m.reach.y);
  if (!(std::abs(m.reach.x - m.reach.y) > kSameReach * longer)) return -1;
  // Faces reaching further along x are crossed along y.
  if (m.reach.x > m.reach.y) return v.y < 0 ? 0 : v.y > 0 ? 1 : -1;
  return v.x < 0 ? 2 : v.x > 0 ? 3 : -1;
}

}  // namespace

int find_flow_direction_hint(const boundary_graph_t& graph, const ConditionSides& sides, const SectionAxes& axes,
                             const FaceBox* within) {
  SideMiddles m;
  if (!side_middles(graph, sides, within, m) || !m.Both()) return -1;
  return axes.AxisHint(m.Middle(1) - m.Middle(0));
}

bool faces_on_both_sides(const boundary_graph_t& graph, const ConditionSides& sides, const FaceBox* within) {
  SideMiddles m;
  return side_middles(graph, sides, within, m) && m.Both();
}

int find_flow_direction_hint(const boundary_graph_t& graph, int from, int to, const SectionAxes& axes,
                             const FaceBox* within) {
  return find_flow_direction_hint(graph, ConditionSides{{from}, {to}}, axes, within);
}

HeatFlowDirection decide_heat_flow_direction(const boundary_graph_t* faces, const SectionAxes& axes, int from,
                                             int to, int hint, const FaceBox* within) {
  return decide_heat_flow_direction(faces, axes, ConditionSides{{from}, {to}}, hint, within);
}

namespace {

// The direction decided from `arches`, the faces (in their graph's order)
// among which those within the box are; null: no faces.
template <typename Arches>
HeatFlowDirection decide_direction_among(const Arches* arches, const SectionAxes& axes, const ConditionSides& sides,
                                         int hint, const FaceBox* within) {
  HeatFlowDirection d;
  d.axes = axes;
  int found = -1;
  if (arches) {
    SideMiddles first;
    if (side_middles_of(*arches, sides, within, first) && first.Both()) found = axes.AxisHint(first.Middle(1) - first.Middle(0));
  }
  SideMiddles m;
  d.bothSides = found >= 0 || (arches && side_middles_of(*arches, sides, within, m, axes) && m.Both());
  const int corner = found < 0 && d.bothSides ? corner_hint(m, axes) : -1;
  if (found >= 0) {
    d.hint = found;
    d.found = true;
  } else if (corner >= 0) {
    d.hint = corner;
  } else {
    d.hint = axes.NearestHint(flow_direction_from_hint(hint));
    // Round a corner whose legs reach as far, the button picks the axis;
    // which way along it the heat goes is the conditions' to say (from the
    // interior's faces to the exterior's), never the button's.
    if (d.bothSides && m.Both()) {
      const point v = axes.ToLocal(m.Middle(1)) - axes.ToLocal(m.Middle(0));
      if (d.hint <= 1)
        d.hint = v.y < 0 ? 0 : v.y > 0 ? 1 : d.hint;
      else
        d.hint = v.x < 0 ? 2 : v.x > 0 ? 3 : d.hint;
    }
  }
  return d;
}

}  // namespace

HeatFlowDirection decide_heat_flow_direction(const boundary_graph_t* faces, const SectionAxes& axes,
                                             const ConditionSides& sides, int hint, const FaceBox* within) {
  return decide_direction_among(faces ? &faces->arches : nullptr, axes, sides, hint, within);
}

namespace {

// The smallest of the sections' boxes (widened by `margin`) that holds p,
// the first of equal ones, among the sections `each` names in turn; -1
// where none does.
template <typename Each>
int smallest_holding(const std::vector<SectionFlow>& sections, const point& p, double margin, Each&& each) {
  int best = -1;
  double smallest = 0.0;
  each([&](std::size_t k) {
    const FaceBox& b = sections[k].box;
    const point q = b.axes.ToLocal(p);
    if (q.x < b.mn.x - margin || q.x > b.mx.x + margin || q.y < b.mn.y - margin || q.y > b.mx.y + margin) return;
    const double size = (b.mx.x - b.mn.x) * (b.mx.y - b.mn.y);
    if (best < 0 || size < smallest) {
      best = static_cast<int>(k);
      smallest = size;
    }
  });
  return best;
}

}  // namespace

int SectionFlows::SectionAt(const point& p, double margin) const {
  return smallest_holding(sections, p, margin, [&](const auto& visit) {
    for (std::size_t k = 0; k < sections.size(); ++k) visit(k);
  });
}

namespace {

// Axes turned from each other by less than this (degrees) are one: the
// direction row says a section's turn to a tenth of a degree, and a copy
// moved by metres in single precision, or turned by a thousandth of a
// degree, reads as the section itself.
constexpr double kSameAxesDegrees = 0.05;

// Two sections' directions are one where the heat crosses them along
// directions no turn the row shows apart.
bool same_direction(const HeatFlowDirection& a, const HeatFlowDirection& b) {
  const ci::math::vec2<double> u = a.Vector(), v = b.Vector();
  const double turn = std::atan2(std::fabs(u.x * v.y - u.y * v.x), u.x * v.x + u.y * v.y) * 180.0 / M_PI;
  return turn < kSameAxesDegrees;
}

}  // namespace

bool SectionFlows::Mixed() const {
  const HeatFlowDirection* first = nullptr;
  for (const SectionFlow& s : sections) {
    if (!s.direction.found) continue;
    if (!first) {
      first = &s.direction;
      continue;
    }
    if (!same_direction(*first, s.direction)) return true;
  }
  return false;
}

struct SectionLocator::Index {
  BoxIndex<std::size_t> boxes{kSectionJoinDistance};
  std::vector<std::size_t> loose;  // boxes the index does not take: tried for every point
};

SectionLocator::SectionLocator(const SectionFlows& flows, double margin)
    : flows_(flows), margin_(margin), index_(std::make_unique<Index>()) {
  for (std::size_t k = 0; k < flows.sections.size(); ++k) {
    const FaceBox& b = flows.sections[k].box;
    // The box as widened by the margin along its own axes, in the drawing's.
    const point m(std::max(margin, 0.0), std::max(margin, 0.0));
    const auto [mn, mx] = FaceBox{b.axes, b.mn - m, b.mx + m}.WorldBounds();
    // Widened past the rounding of the turn.
    const double reach = 1e-9 * (1.0 + std::max({std::fabs(mn.x), std::fabs(mn.y), std::fabs(mx.x), std::fabs(mx.y)}));
    if (!index_->boxes.Insert(mn - point(reach, reach), mx + point(reach, reach), k)) index_->loose.push_back(k);
  }
}

SectionLocator::~SectionLocator() = default;

int SectionLocator::At(const point& p) const {
  std::vector<std::size_t> candidates = index_->loose;
  if (std::isfinite(p.x) && std::isfinite(p.y))
    index_->boxes.ForEachHolding(p, [&](std::size_t k) { candidates.push_back(k); });
  else
    return flows_.SectionAt(p, margin_);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  // As SectionAt, among the boxes near p in the sections' order.
  return smallest_holding(flows_.sections, p, margin_, [&](const auto& visit) {
    for (const std::size_t k : candidates) visit(k);
  });
}

namespace {

// The faces of a boundary graph by their boxes: those that may lie within
// a section's box, in the graph's order.
class FaceIndex {
 public:
  using Arch = boundary_graph_t::Arch;

  explicit FaceIndex(const boundary_graph_t* faces) : index_(kSectionJoinDistance) {
    if (!faces) return;
    arches_.assign(faces->arches.begin(), faces->arches.end());
    for (std::size_t i = 0; i < arches_.size(); ++i) {
      const Arch* a = arches_[i];
      const point mn(std::min(a->v1.x, a->v2.x), std::min(a->v1.y, a->v2.y));
      const point mx(std::max(a->v1.x, a->v2.x), std::max(a->v1.y, a->v2.y));
      // One the index does not take (a coordinate that is not finite) is
      // offered to every section, which judges it as before.
      if (!index_.Insert(mn, mx, i)) loose_.push_back(i);
    }
  }

  // The faces that may lie within `box`, in the graph's order; every face
  // wholly inside it is among them.
  const std::vector<const Arch*>& Within(const FaceBox& box) {
    found_.clear();
    picked_ = loose_;
    const auto [mn, mx] = box.WorldBounds();
    // Widened past the rounding of the turn to the drawing's axes.
    const double slack = 1e-9 * (1.0 + std::max({std::fabs(mn.x), std::fabs(mn.y), std::fabs(mx.x), std::fabs(mx.y)}));
    if (std::isfinite(slack)) {
      index_.ForEachMeeting(mn - point(slack, slack), mx + point(slack, slack),
                            [&](std::size_t i) { picked_.push_back(i); });
    } else {
      picked_.resize(arches_.size());
      for (std::size_t i = 0; i < arches_.size(); ++i) picked_[i] = i;
    }
    std::sort(picked_.begin(), picked_.end());
    picked_.erase(std::unique(picked_.begin(), picked_.end()), picked_.end());
    found_.reserve(picked_.size());
    for (const std::size_t i : picked_) found_.push_back(arches_[i]);
    return found_;
  }

 private:
  std::vector<const Arch*> arches_;
  BoxIndex<std::size_t> index_;
  std::vector<std::size_t> loose_, picked_;
  std::vector<const Arch*> found_;
};

}  // namespace

SectionFlows find_section_flows(const boundary_graph_t& graph, const boundary_graph_t* faces,
                                const ConditionSides& sides, int hint) {
  using Arch = boundary_graph_t::Arch;
  SectionFlows flows;
  // The separate sections, as every stage groups them (drawing_sections.h).
  const std::size_t n = graph.nodes.size();
  std::vector<point> points(n);
  for (std::size_t i = 0; i < n; ++i) points[i] = graph.nodes[i]->position;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::vector<const Arch*> archOf;
  for (const Arch* arch : graph.arches)
    if (arch->startNode && arch->endNode && arch->startNode->index < n && arch->endNode->index < n) {
      lines.emplace_back(arch->startNode->index, arch->endNode->index);
      archOf.push_back(arch);
    }
  const DrawingSections found = find_drawing_sections(points, lines);
  // Each section's direction is read from the faces within its box: found
  // through an index, or every section would read every face of the drawing.
  FaceIndex faceIndex(faces);
  // Each section's axes, from its own edges, and its box in them.
  std::vector<std::vector<std::pair<point, double>>> edges(found.sections.size());
  for (std::size_t j = 0; j < lines.size(); ++j)
    if (found.sectionOfLine[j] != DrawingSections::kNone && archOf[j]->length > 0.0)
      edges[found.sectionOfLine[j]].emplace_back(archOf[j]->dir, archOf[j]->length);
  for (std::size_t k = 0; k < found.sections.size(); ++k) {
    const SectionAxes axes = find_section_axes(edges[k]);
    FaceBox b{axes, point(0, 0), point(0, 0)};
    bool first = true;
    for (std::size_t i : found.sections[k].points) {
      const point q = axes.ToLocal(points[i]);
      b.mn = first ? q : point(std::min(b.mn.x, q.x), std::min(b.mn.y, q.y));
      b.mx = first ? q : point(std::max(b.mx.x, q.x), std::max(b.mx.y, q.y));
      first = false;
    }
    // Its faces, their ends joined within the planar graph's distance.
    FaceBox within = b;
    const point margin(kSectionJoinDistance, kSectionJoinDistance);
    within.mn = within.mn - margin;
    within.mx = within.mx + margin;
    flows.sections.push_back({b, faces ? decide_direction_among(&faceIndex.Within(within), within.axes, sides, hint, &within)
                                       : decide_heat_flow_direction(nullptr, within.axes, sides, hint, &within)});
  }
  flows.sectionOfNode.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    if (found.sectionOfPoint[i] != DrawingSections::kNone) flows.sectionOfNode[i] = found.sectionOfPoint[i];
  return flows;
}

std::vector<bool> faces_carry_conditions(const boundary_graph_t& graph, const std::vector<std::vector<point>>& paths) {
  std::vector<bool> carried(paths.size(), false);
  std::vector<std::pair<std::size_t, std::size_t>> segments;  // (path, first point)
  BoxIndex<std::size_t> index(kWeldingReach);
  for (std::size_t p = 0; p < paths.size(); ++p)
    for (std::size_t k = 0; k + 1 < paths[p].size(); ++k) {
      const point &a = paths[p][k], &b = paths[p][k + 1];
      index.Insert(point(std::min(a.x, b.x), std::min(a.y, b.y)), point(std::max(a.x, b.x), std::max(a.y, b.y)),
                   segments.size());
      segments.emplace_back(p, k);
    }
  if (segments.empty()) return carried;
  const point reach(kWeldingReach, kWeldingReach);
  std::vector<std::size_t> near;
  for (const auto* arch : graph.arches) {
    if (!arch || arch->boundaryID < 0) continue;
    const point middle = (arch->v1 + arch->v2) * 0.5;
    const point lo(std::min(arch->v1.x, arch->v2.x), std::min(arch->v1.y, arch->v2.y));
    const point hi(std::max(arch->v1.x, arch->v2.x), std::max(arch->v1.y, arch->v2.y));
    near.clear();
    index.ForEachMeeting(lo - reach, hi + reach, [&](std::size_t i) { near.push_back(i); });
    // Each of the arch's three points near one segment of the same path,
    // the middle near one it runs along: a face shorter than the reach
    // that meets the path across it (the sliver between a set-back cut end
    // and the box's side) lies near it, not along it.
    auto along = [&](std::size_t path, const point& q, bool parallel) {
      for (std::size_t i : near) {
        const auto [p, k] = segments[i];
        if (p != path || point_segment_distance(q, paths[p][k], paths[p][k + 1]) > kWeldingReach) continue;
        if (!parallel) return true;
        const point d = paths[p][k + 1] - paths[p][k];
        const double length = std::hypot(d.x, d.y);
        if (length == 0.0 || std::abs(arch->dir.x * d.y - arch->dir.y * d.x) <= 0.1 * length) return true;
      }
      return false;
    };
    for (std::size_t i : near) {
      const std::size_t p = segments[i].first;
      if (!carried[p] && along(p, middle, arch->length > 0) && along(p, arch->v1, false) && along(p, arch->v2, false))
        carried[p] = true;
    }
  }
  return carried;
}

}  // namespace ci::geometry
