#include "engine/heat_conduction_2d/air_spaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/geometry/offset_path.h"
#include "engine/heat_conduction_2d/section_sides.h"

namespace ci::heat_conduction_2d {

namespace {

using P = ci::math::vec2<double>;

// The section's box in its axes, laid out in square cells: the cells the
// edges cross are walls, the others fall into connected regions (four
// neighbours each: an edge's cells, touching at their corners, close it).
class CellGrid {
 public:
  static constexpr std::int32_t kWall = -1, kUnset = -2;

  CellGrid(const P& low, const P& high, double cell)
      : low_(low), cell_(cell), nx_(cells(high.x - low.x)), ny_(cells(high.y - low.y)),
        label_(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_), kUnset) {}

  int Nx() const { return nx_; }
  int Ny() const { return ny_; }
  double Cell() const { return cell_; }
  std::int32_t& At(int i, int j) { return label_[static_cast<std::size_t>(j) * nx_ + i]; }
  // The label of the cell holding local point q; kWall outside the grid.
  std::int32_t Label(const P& q) {
    const int i = static_cast<int>(std::floor((q.x - low_.x) / cell_)),
              j = static_cast<int>(std::floor((q.y - low_.y) / cell_));
    return i < 0 || j < 0 || i >= nx_ || j >= ny_ ? kWall : At(i, j);
  }
  P Middle(int i, int j) const { return P(low_.x + (i + 0.5) * cell_, low_.y + (j + 0.5) * cell_); }

  // Marks the cells along the segment a-b (local) as walls.
  void Wall(const P& a, const P& b) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(4.0 * length / cell_)));
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const P q(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
      const int i = std::clamp(static_cast<int>(std::floor((q.x - low_.x) / cell_)), 0, nx_ - 1),
                j = std::clamp(static_cast<int>(std::floor((q.y - low_.y) / cell_)), 0, ny_ - 1);
      At(i, j) = kWall;
    }
  }

  // Labels the regions 0, 1, ...; answers their count.
  std::int32_t Fill() {
    std::int32_t next = 0;
    std::vector<std::pair<int, int>> stack;
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i) {
        if (At(i, j) != kUnset) continue;
        At(i, j) = next;
        stack.emplace_back(i, j);
        while (!stack.empty()) {
          const auto [x, y] = stack.back();
          stack.pop_back();
          const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
          for (const auto& [u, v] : around)
            if (u >= 0 && v >= 0 && u < nx_ && v < ny_ && At(u, v) == kUnset) {
              At(u, v) = next;
              stack.emplace_back(u, v);
            }
        }
        ++next;
      }
    return next;
  }

 private:
  int cells(double extent) const { return std::max(1, static_cast<int>(std::ceil(extent / cell_))); }
  P low_;
  double cell_;
  int nx_, ny_;
  std::vector<std::int32_t> label_;
};

// Whether drawing point p lies in one of the graph's areas (inside an
// outermost path and in none of its holes).
bool in_an_area(const boundary_graph_t& graph, const P& p) {
  for (const auto* c : graph.cycles) {
    if (!c || c->parent || c->path.empty()) continue;
    if (!ci::geometry::is_point_inside_offset_path(c->path.begin(), c->path.end(), p, 0.0, true)) continue;
    bool inHole = false;
    for (const auto* hole : c->holes)
      inHole = inHole || ci::geometry::is_point_inside_offset_path(hole->path.begin(), hole->path.end(), p, 0.0, false);
    if (!inHole) return true;
  }
  return false;
}

// What one region holds: its cells' extent, the box sides it reaches (bit
// 0 the low x side, 1 the high x, 2 the low y, 3 the high y) and the
// conditions of the faces around it.
struct Region {
  int loI = 0, hiI = -1, loJ = 0, hiJ = -1;
  int firstI = 0, firstJ = 0;
  unsigned sides = 0;
  std::map<int, double> faces;  // condition id, length
};

}  // namespace

std::vector<MixedAirSpace> mixed_air_spaces(const boundary_graph_t& graph,
                                            const ci::geometry::HeatFlowDirection& direction,
                                            const AirTemperatureOf& airTemperature) {
  std::vector<MixedAirSpace> found;
  const ci::geometry::SectionAxes& axes = direction.axes;
  P low(HUGE_VAL, HUGE_VAL), high(-HUGE_VAL, -HUGE_VAL);
  for (const auto* a : graph.arches)
    for (const P& p : {a->startNode->position, a->endNode->position}) {
      const P q = axes.ToLocal(p);
      low = P(std::min(low.x, q.x), std::min(low.y, q.y));
      high = P(std::max(high.x, q.x), std::max(high.y, q.y));
    }
  const double extent = std::max(high.x - low.x, high.y - low.y);
  if (!(extent > 0.0) || !std::isfinite(extent)) return found;
  // About a thousand cells along the longer side, no more than four million.
  double cell = extent / 1000.0;
  while (std::ceil((high.x - low.x) / cell) * std::ceil((high.y - low.y) / cell) > 4e6) cell *= 1.25;
  CellGrid grid(low, high, cell);
  for (const auto* a : graph.arches) grid.Wall(axes.ToLocal(a->startNode->position), axes.ToLocal(a->endNode->position));
  const std::int32_t count = grid.Fill();
  std::vector<Region> regions(static_cast<std::size_t>(count));
  for (int j = 0; j < grid.Ny(); ++j)
    for (int i = 0; i < grid.Nx(); ++i) {
      const std::int32_t k = grid.At(i, j);
      if (k < 0) continue;
      Region& r = regions[static_cast<std::size_t>(k)];
      if (r.hiI < r.loI) r.loI = r.hiI = r.firstI = i, r.loJ = r.hiJ = r.firstJ = j;
      r.loI = std::min(r.loI, i), r.hiI = std::max(r.hiI, i), r.loJ = std::min(r.loJ, j), r.hiJ = std::max(r.hiJ, j);
      if (i == 0) r.sides |= 1u;
      if (i == grid.Nx() - 1) r.sides |= 2u;
      if (j == 0) r.sides |= 4u;
      if (j == grid.Ny() - 1) r.sides |= 8u;
    }
  // The faces around each region: points along each edge carrying a
  // condition, a cell and a half off it to either side.
  for (const auto* a : graph.arches) {
    if (a->boundaryID < 0 || !(a->length > 0.0)) continue;
    const P s = axes.ToLocal(a->startNode->position), e = axes.ToLocal(a->endNode->position);
    const P d((e.x - s.x) / a->length, (e.y - s.y) / a->length), n(-d.y, d.x);
    const int samples = std::clamp(static_cast<int>(a->length / cell), 1, 16);
    for (int k = 0; k < samples; ++k) {
      const double t = (k + 0.5) / samples;
      const P m(s.x + t * (e.x - s.x), s.y + t * (e.y - s.y));
      for (const double side : {-1.5, 1.5}) {
        const std::int32_t label = grid.Label(P(m.x + side * cell * n.x, m.y + side * cell * n.y));
        if (label >= 0) regions[static_cast<std::size_t>(label)].faces[a->boundaryID] += a->length / samples;
      }
    }
  }
  // The box sides a space may reach and still be the section's own: its cut
  // planes, across the flow (none without a flow axis).
  const int hint = direction.hint;
  const unsigned cutPlanes = hint == 0 || hint == 1 ? 1u | 2u : hint == 2 || hint == 3 ? 4u | 8u : 0u;
  for (const Region& r : regions) {
    if (r.faces.size() < 2 || (r.sides & ~cutPlanes) != 0) continue;
    std::vector<std::pair<int, double>> airs;
    for (const auto& [id, length] : r.faces)
      if (const std::optional<double> t = airTemperature(id)) airs.emplace_back(id, *t);
    bool mixed = false;
    for (const auto& [id, t] : airs)
      mixed = mixed || std::fabs(t - airs.front().second) >
                           temperature_resolution(std::max(std::fabs(t), std::fabs(airs.front().second)));
    if (!mixed) continue;
    // A region of an area (between its edges) is no air: its first cell
    // tells.
    if (in_an_area(graph, axes.ToWorld(grid.Middle(r.firstI, r.firstJ)))) continue;
    MixedAirSpace space;
    const P lo = grid.Middle(r.loI, r.loJ), hi = grid.Middle(r.hiI, r.hiJ);
    space.middle = axes.ToWorld(P(0.5 * (lo.x + hi.x), 0.5 * (lo.y + hi.y)));
    space.width = hi.x - lo.x + cell;
    space.height = hi.y - lo.y + cell;
    for (const auto& [id, t] : airs) space.ids.push_back(id), space.temperatures.push_back(t);
    found.push_back(std::move(space));
  }
  return found;
}

std::vector<MixedAirSpace> run_mixed_air_spaces(const boundary_graph_t& graph,
                                                const ci::geometry::HeatFlowDirection& direction,
                                                const ci::ParameterMap& results) {
  const ci::ParameterMap* first = nullptr;
  ci::ParameterMap record;
  if (!ci::get_parameter_ptr("simulation_1", results, first) || !ci::get_parameter("sides", *first, record)) return {};
  const SectionSides sides = sides_from_parameter_map(record);
  const AirTemperatureOf air = [&sides](int id) -> std::optional<double> {
    const SideCondition* c = sides.Find(id);
    // A surface temperature has no surface resistance: no air.
    if (!c || !c->setsTemperature || !(c->resistance > 0.0)) return std::nullopt;
    return c->temperature;
  };
  return mixed_air_spaces(graph, direction, air);
}

}  // namespace ci::heat_conduction_2d
