#include "engine/heat_conduction_2d/rendering/isotherms.h"
#include "engine/heat_conduction_2d/rendering/isotherm_grid.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <exception>
#include <system_error>
#include <new>
#include <thread>

#include "engine/core/program_log.h"
#include "engine/core/stop_request.h"
#include "engine/geometry/segment2d.h"

namespace ci::heat_conduction_2d {

namespace detail {
std::atomic<int> isotherm_worker_start_limit{-1};
}  // namespace detail

namespace {

using point = ci::math::vec2<double>;
using ci::geometry::SegmentEnds;
using SegmentLists = std::vector<std::vector<SegmentEnds>>;

constexpr int kCellsPerSide = 10;
// Relative closeness of a sample to a value below which they count as equal.
constexpr double kEqualWithin = 1e-9;

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// ---- marching squares ---------------------------------------------------

template <class Evaluate>
bool march(const point& mn, const point& mx, int columns, int rows, const Evaluate& evaluate,
           const std::vector<double>& values, SegmentLists& out, const std::atomic<bool>* stop) {
  if (columns < 2 || rows < 2) return true;
  const double gx = (mx.x - mn.x) / (columns - 1);
  const double gy = (mx.y - mn.y) / (rows - 1);
  std::vector<double> xs(static_cast<std::size_t>(columns));
  for (int a = 0; a < columns; ++a) xs[a] = mn.x + a * gx;
  // Two rows of samples at a time: memory stays in the columns.
  std::vector<double> below(xs.size()), above(xs.size());
  for (int a = 0; a < columns; ++a) below[a] = evaluate(point(xs[a], mn.y));
  double y0 = mn.y;
  for (int b = 1; b < rows; ++b) {
    if (stopped(stop)) return false;
    const double y1 = mn.y + b * gy;
    for (int a = 0; a < columns; ++a) above[a] = evaluate(point(xs[a], y1));
    for (int a = 0; a + 1 < columns; ++a) {
      const double BL = below[a], BR = below[a + 1], TR = above[a + 1], TL = above[a];
      if (BL == DBL_MAX || BR == DBL_MAX || TR == DBL_MAX || TL == DBL_MAX) continue;
      const double x0 = xs[a], x1 = xs[a + 1];
      for (std::size_t v = 0; v < values.size(); ++v) {
        const double t = values[v];
        // A corner within rounding of t counts as equal (not below): a line
        // lying on a cell border (a homogeneous wall's sequence lines do)
        // is then drawn by one of the two cells all along, never by both in
        // turns on their different grids.
        const double below = t - kEqualWithin * std::max(1.0, std::abs(t));
        const int c = (BL < below ? 8 : 0) | (BR < below ? 4 : 0) | (TR < below ? 2 : 0) | (TL < below ? 1 : 0);
        if (c == 0 || c == 15) continue;
        auto at = [t](double a, double b) { return std::clamp((t - a) / (b - a), 0.0, 1.0); };
        auto left = [&] { return point(x0, y0 + at(BL, TL) * gy); };
        auto bottom = [&] { return point(x0 + at(BL, BR) * gx, y0); };
        auto right = [&] { return point(x1, y0 + at(BR, TR) * gy); };
        auto top = [&] { return point(x0 + at(TL, TR) * gx, y1); };
        auto& o = out[v];
        switch (c) {
          case 1: case 14: o.push_back({left(), top()}); break;
          case 2: case 13: o.push_back({top(), right()}); break;
          case 3: case 12: o.push_back({left(), right()}); break;
          case 4: case 11: o.push_back({bottom(), right()}); break;
          case 6: case 9: o.push_back({bottom(), top()}); break;
          case 7: case 8: o.push_back({left(), bottom()}); break;
          case 5:  // saddle: the corners above t are cut off
            o.push_back({left(), bottom()});
            o.push_back({right(), top()});
            break;
          case 10:
            o.push_back({left(), top()});
            o.push_back({right(), bottom()});
            break;
          default: break;
        }
      }
    }
    below.swap(above);
    y0 = y1;
  }
  return true;
}

// ---- cells ----------------------------------------------------------------

using Cell = detail::IsothermCell;

// Closed point-in-triangle test (points on an edge count).
bool triangle_holds(const point& a, const point& b, const point& c, const point& p) {
  const double d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  const double d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
  const double d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// Temperatures at the three corners of every triangle: the element's
// polynomial when the result has one, else the nodal temperatures.
std::vector<double> corner_temperatures(const SimulationDataBase& data, const SimulationResult<double>& result) {
  const auto& tris = data.triangles;
  const std::size_t k = result.NodesPerTriangle();
  const bool polynomial = k != 0 && result.coefficients.size() >= k * tris.size();
  std::vector<double> out(3 * tris.size(), DBL_MAX);
  for (std::size_t t = 0; t < tris.size(); ++t)
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t n = tris[t].Index(c);
      double v = DBL_MAX;
      if (polynomial && n < data.positions.size()) {
        v = result.ValueAt(t, data.positions[n]);
      } else if (n < result.temperatures.size()) {
        v = result.temperatures[n];
      }
      out[3 * t + c] = v;
    }
  return out;
}

// The corner temperature range of the triangles touching the cell (a corner
// in the cell or a cell corner in the triangle, bounds included), walking
// the search tree; false when no triangle touches it.
bool cell_range(const TriangleSearchTree& tree, const SimulationDataBase& data, const std::vector<double>& corners,
                const Cell& cell, double& lo, double& hi) {
  using Node = TriangleSearchTree::Node;
  const point cc[4] = {cell.mn, point(cell.mx.x, cell.mn.y), cell.mx, point(cell.mn.x, cell.mx.y)};
  auto in_cell = [&](const point& p) {
    return cell.mn.x <= p.x && p.x <= cell.mx.x && cell.mn.y <= p.y && p.y <= cell.mx.y;
  };
  lo = DBL_MAX;
  hi = -DBL_MAX;
  bool found = false;
  const auto* first = data.triangles.data();
  std::vector<const Node*> stack;
  if (tree.GetRoot()) stack.push_back(tree.GetRoot());
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    for (const auto* tri : n->items) {
      const point& a = data.positions[tri->index_0];
      const point& b = data.positions[tri->index_1];
      const point& c = data.positions[tri->index_2];
      bool touches = in_cell(a) || in_cell(b) || in_cell(c);
      for (int i = 0; i < 4 && !touches; ++i) touches = triangle_holds(a, b, c, cc[i]);
      if (!touches) continue;
      found = true;
      const std::size_t t = static_cast<std::size_t>(tri - first);
      for (int k = 0; k < 3; ++k) {
        const double v = corners[3 * t + k];
        if (v == DBL_MAX) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    for (auto ch = n->children.rbegin(); ch != n->children.rend(); ++ch)
      if ((*ch)->min.x <= cell.mx.x && cell.mn.x <= (*ch)->max.x && (*ch)->min.y <= cell.mx.y &&
          cell.mn.y <= (*ch)->max.y)
        stack.push_back(ch->get());
  }
  return found;
}

// ---- clipping at the mesh boundary -------------------------------------

using Seg = ci::geometry::Segment2D<double, point>;

const SimulationDataBase::Triangle* locate_strict(const SimulationDataBase& data, const point& p) {
  return locate_triangle(*data.search_tree, p, DBL_EPSILON);
}

// Walks from the inside end through the triangles the segment crosses and
// keeps the pieces up to the mesh boundary. When the walk cannot reach the
// boundary (the other end lies on an inner edge or vertex, where the strict
// location finds no triangle), the segment is kept whole, once.
void clip_one_end(const SimulationDataBase& data, const point& inside, const point& outside,
                  const SimulationDataBase::Triangle* start, std::vector<SegmentEnds>& out) {
  const auto& tris = data.triangles;
  const auto& pos = data.positions;
  Seg segment;
  segment.Set(inside, outside);
  std::vector<SegmentEnds> pieces;
  std::vector<unsigned> visited{static_cast<unsigned>(start - tris.data())};
  unsigned t = visited.front();
  point P = inside;
  bool boundary = false;
  for (;;) {
    double best = -1.0;
    int edge = -1;
    point Q;
    for (int j = 0; j < 3; ++j) {
      Seg e;
      e.Set(pos[tris[t].Index(j)], pos[tris[t].Index((j + 1) % 3)]);
      point x;
      double t1 = 0, t2 = 0;
      if (!ci::geometry::intersect_segments(segment, e, x, t1, t2, ci::geometry::kGeomEps)) continue;
      const double d = std::hypot(x.x - P.x, x.y - P.y);
      if (d > best) best = d, edge = j, Q = x;
    }
    if (edge < 0 || !(best > DBL_EPSILON)) break;
    pieces.push_back({P, Q});
    P = Q;
    const int next = tris[t].Neighbour(edge);
    if (next < 0) {
      boundary = true;
      break;
    }
    if (std::find(visited.begin(), visited.end(), static_cast<unsigned>(next)) != visited.end()) break;
    visited.push_back(static_cast<unsigned>(next));
    t = static_cast<unsigned>(next);
  }
  if (boundary)
    out.insert(out.end(), pieces.begin(), pieces.end());
  else
    out.push_back({inside, outside});
}

}  // namespace

void detail::clip_isotherm_segments(const SimulationDataBase& data, const std::vector<SegmentEnds>& raw,
                                    std::vector<SegmentEnds>& out,
                                    const std::function<double(const point&)>& evaluate) {
  // The strict location misses points lying exactly on an edge, which a
  // line along mesh edges is made of: such an end counts as inside when
  // the evaluator finds a temperature there.
  auto on_mesh = [&](const point& p) { return evaluate && evaluate(p) != DBL_MAX; };
  for (const SegmentEnds& s : raw) {
    const auto* a = locate_strict(data, s.p0);
    const auto* b = locate_strict(data, s.p1);
    const bool inA = a || on_mesh(s.p0);
    const bool inB = b || on_mesh(s.p1);
    if (inA && inB)
      out.push_back(s);
    else if (a)
      clip_one_end(data, s.p0, s.p1, a, out);
    else if (b)
      clip_one_end(data, s.p1, s.p0, b, out);
  }
}

namespace {

// ---- workers ----------------------------------------------------------------

// The cells of one thread and what it found; nothing here is shared.
struct IsothermWorker {
  const SimulationDataBase* data = nullptr;
  double s = 0.0;
  const TemperatureEvaluator* evaluator = nullptr;
  const EvaluatorSlotReset* forget = nullptr;
  const std::vector<double>* values = nullptr;
  const std::atomic<bool>* stop = nullptr;
  std::vector<Cell> cells;
  int slot = 0;
  SegmentLists clipped;
  bool complete = false;
  std::exception_ptr error;

  void Run() noexcept {
    try {
      SegmentLists raw(values->size());
      auto evaluate = [this](const point& p) { return (*evaluator)(p, slot); };
      for (const Cell& c : cells) {
        if (stopped(stop)) return;
        // Forgetting the remembered triangle makes a sample on a shared edge
        // fall in the same triangle whichever thread takes the cell.
        if (*forget) (*forget)(slot);
        const double fs = c.factor * s;
        const int columns = detail::isotherm_grid_points(c.mx.x - c.mn.x, fs);
        const int rows = detail::isotherm_grid_points(c.mx.y - c.mn.y, fs);
        if (!march(c.mn, c.mx, columns, rows, evaluate, *values, raw, stop)) return;
      }
      clipped.assign(values->size(), {});
      for (std::size_t v = 0; v < raw.size(); ++v) {
        if (stopped(stop)) return;
        detail::clip_isotherm_segments(*data, raw[v], clipped[v], evaluate);
        std::vector<SegmentEnds>().swap(raw[v]);
      }
      complete = true;
    } catch (...) {
      error = std::current_exception();
    }
  }
};

int worker_count(int requested) {
  if (requested > 0) return requested;
  const unsigned n = std::thread::hardware_concurrency();
  return n < 2 ? 1 : static_cast<int>(n);
}

// Starts the workers; those that cannot be started run here afterwards.
// Meanwhile this thread looks for a stop now and then (stop_request.h):
// a thread that answers its user takes its turns while it waits.
void run_workers(std::vector<IsothermWorker>& workers) {
  std::vector<std::thread> threads;
  threads.reserve(workers.size());
  std::atomic<std::size_t> running{0};
  std::size_t started = 0;
  for (; started < workers.size(); ++started) {
    try {
      const int limit = detail::isotherm_worker_start_limit.load();
      if (limit >= 0 && static_cast<int>(started) >= limit)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      IsothermWorker* w = &workers[started];
      ++running;
      threads.emplace_back([w, &running] {
        w->Run();
        --running;
      });
    } catch (const std::system_error&) {
      --running;
      break;
    } catch (const std::bad_alloc&) {
      --running;
      break;
    }
  }
  for (std::size_t i = started; i < workers.size(); ++i) workers[i].Run();
  if (ci::stop_scope_active())
    while (running.load() > 0 && !ci::stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (std::thread& t : threads) t.join();
}

// Lays the 10 x 10 cells over the mesh's box and keeps those whose corner
// temperatures reach the value range, in order (i outer, j inner).
std::vector<Cell> active_cells(const SimulationDataBase& data, const SimulationResult<double>& result, double vmin,
                               double vmax) {
  point mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
  for (const point& p : data.positions) {
    mn = point(std::min(mn.x, p.x), std::min(mn.y, p.y));
    mx = point(std::max(mx.x, p.x), std::max(mx.y, p.y));
  }
  const double dx = (mx.x - mn.x) / kCellsPerSide, dy = (mx.y - mn.y) / kCellsPerSide;
  const std::vector<double> corners = corner_temperatures(data, result);
  std::vector<Cell> cells;
  if (!data.search_tree) return cells;
  for (int i = 0; i < kCellsPerSide; ++i)
    for (int j = 0; j < kCellsPerSide; ++j) {
      Cell c;
      c.mn = point(mn.x + i * dx, mn.y + j * dy);
      c.mx = point(mn.x + (i + 1) * dx, mn.y + (j + 1) * dy);
      double lo, hi;
      if (!cell_range(*data.search_tree, data, corners, c, lo, hi)) continue;
      if (lo == DBL_MAX || hi < vmin || lo > vmax) continue;
      c.range = hi - lo;
      cells.push_back(c);
    }
  return cells;
}

// Coarser grids where a cell's temperature range is small, scaled so that
// the total sample count matches a uniform grid of distance s.
void set_density_factors(std::vector<Cell>& cells, double s) {
  double R = 0.0;
  for (const Cell& c : cells) R = std::max(R, c.range);
  if (!(R > DBL_EPSILON)) return;
  double A = 0.0, B = 0.0;
  for (Cell& c : cells) {
    if (c.range > DBL_EPSILON) c.factor = std::clamp(R / c.range, 0.1, 10.0);
    const double w = c.mx.x - c.mn.x, h = c.mx.y - c.mn.y;
    A += (w / s) * (h / s);
    B += (w / (c.factor * s)) * (h / (c.factor * s));
  }
  if (!(A > 0.0) || !(B > 0.0)) return;
  const double scale = std::sqrt(B / A);
  for (Cell& c : cells) c.factor *= scale;
}

}  // namespace

detail::IsothermPlan detail::plan_isotherm_cells(const SimulationDataBase& data,
                                                 const SimulationResult<double>& result, double step, double vmin,
                                                 double vmax) {
  IsothermPlan plan;
  plan.cells = active_cells(data, result, vmin, vmax);
  plan.s = static_cast<double>(plan.cells.size()) / 100.0 * step;
  plan.tolerance = 0.2 * plan.s;
  if (plan.s > DBL_EPSILON && std::isfinite(plan.s)) set_density_factors(plan.cells, plan.s);
  return plan;
}

int detail::isotherm_grid_points(double side, double spacing) {
  const double n = std::trunc(side / spacing) + 1.0;
  // Also catches an infinite quotient; NaN falls to the single point.
  if (n >= kMaxIsothermGridSide) return kMaxIsothermGridSide;
  return n >= 1.0 ? static_cast<int>(n) : 1;
}

bool march_cell(const point& mn, const point& mx, int columns, int rows,
                const std::function<double(const point&)>& evaluate, const std::vector<double>& values,
                std::vector<std::vector<SegmentEnds>>& segments, const std::atomic<bool>* stop) {
  return march(mn, mx, columns, rows, evaluate, values, segments, stop);
}

bool generate_isotherm_lines(SimulationDataBase& data, const SimulationResult<double>& result, double step,
                             const TemperatureEvaluator& evaluator, const EvaluatorSlotReset& forgetSlot,
                             const std::vector<double>& values, IsothermLineSet& output,
                             const IsothermOptions& options) {
  if (data.positions.empty() || values.empty() || !evaluator) return false;
  ci::log_stream() << "Isotherms' segment generation algorithm started" << std::endl;
  const auto started = std::chrono::steady_clock::now();
  // The workers only read the tree.
  if (!data.search_tree) data.BuildSearchTree();

  const auto [vmin, vmax] = std::minmax_element(values.begin(), values.end());
  detail::IsothermPlan plan = detail::plan_isotherm_cells(data, result, step, *vmin, *vmax);
  const std::vector<Cell>& cells = plan.cells;
  if (cells.empty()) return false;
  // A degenerate section or step would divide by zero and grow the grids
  // without bound.
  const double s = plan.s, tolerance = plan.tolerance;
  if (!(s > DBL_EPSILON) || !std::isfinite(s)) return false;

  const std::size_t n = static_cast<std::size_t>(worker_count(options.workers));
  const std::size_t per = (cells.size() + n - 1) / n;
  const EvaluatorSlotReset noReset = [](int) {};
  std::vector<IsothermWorker> workers;
  for (std::size_t first = 0; first < cells.size(); first += per) {
    IsothermWorker w;
    w.data = &data;
    w.s = s;
    w.evaluator = &evaluator;
    w.forget = forgetSlot ? &forgetSlot : &noReset;
    w.values = &values;
    // Without a stop of their own the workers end at this thread's.
    w.stop = options.stop ? options.stop : ci::stop_flag_of_thread();
    w.slot = static_cast<int>(workers.size());
    w.cells.assign(cells.begin() + static_cast<std::ptrdiff_t>(first),
                   cells.begin() + static_cast<std::ptrdiff_t>(std::min(cells.size(), first + per)));
    workers.push_back(std::move(w));
  }
  run_workers(workers);
  // Stopped (as the wait saw): the lines are left unmade, not made empty.
  if (!options.stop && ci::stop_flag_set(ci::stop_flag_of_thread())) throw ci::WorkStopped();
  for (const IsothermWorker& w : workers)
    if (w.error) std::rethrow_exception(w.error);
  for (const IsothermWorker& w : workers)
    if (!w.complete) return false;

  SegmentLists all(values.size());
  for (IsothermWorker& w : workers)
    for (std::size_t v = 0; v < values.size(); ++v) {
      all[v].insert(all[v].end(), w.clipped[v].begin(), w.clipped[v].end());
      std::vector<SegmentEnds>().swap(w.clipped[v]);
    }
  IsothermLineSet lines(values.size());
  for (std::size_t v = 0; v < values.size(); ++v) {
    if (stopped(options.stop)) return false;
    for (const auto& chain : ci::geometry::join_segments(all[v], tolerance))
      lines[v].push_back(ci::geometry::chain_points(all[v], chain));
  }
  output = std::move(lines);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  ci::log_stream() << "total time: " << ms << "\n\n" << std::flush;
  return true;
}

}  // namespace ci::heat_conduction_2d
