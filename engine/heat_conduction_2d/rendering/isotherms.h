// Isotherm lines of a solved step: for each temperature of a list, the
// polylines along which the temperature field takes that value.
//
// The mesh's box is cut into 10 x 10 cells; cells whose corner temperatures
// miss every value are skipped, the others are sampled on a regular grid
// (coarser where the cell's temperature range is small, so that the total
// sample count is that of a uniform grid) and contoured by marching squares
// with linear interpolation along each grid edge. Segments leaving the mesh
// are cut at its boundary, and the segments of each value are joined into
// polylines. The cells are shared out over worker threads; the result does
// not depend on their number.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/segment_join.h"
#include "engine/heat_conduction_2d/simulation_results.h"

namespace ci::heat_conduction_2d {

// The temperature at a point for isotherm sampling (DBL_MAX outside the
// mesh); the int is the caller's slot of the evaluator's triangle cache,
// one per worker thread. Called from several threads at once, each with
// its own slot.
using TemperatureEvaluator = std::function<double(const ci::math::vec2<double>&, int)>;
// Makes the evaluator forget the triangle it remembers for a slot.
using EvaluatorSlotReset = std::function<void(int)>;

using IsothermPolyline = std::vector<ci::math::vec2<double>>;
// Per value, its polylines.
using IsothermLineSet = std::vector<std::vector<IsothermPolyline>>;

// Most columns and rows of the sampling grid of one cell.
inline constexpr int kMaxIsothermGridSide = 10000;

// Marching squares over one cell: `columns` x `rows` grid points from `mn`
// to `mx`, sampled with `evaluate`; squares with a corner at DBL_MAX are
// skipped. A corner equal to a value counts as not below it. Appends to
// `segments[v]` for value v (sized by the caller). Returns false, with part
// of the cell done, when `stop` is set.
bool march_cell(const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx, int columns, int rows,
                const std::function<double(const ci::math::vec2<double>&)>& evaluate,
                const std::vector<double>& values, std::vector<std::vector<ci::geometry::SegmentEnds>>& segments,
                const std::atomic<bool>* stop = nullptr);

struct IsothermOptions {
  int workers = 0;                         // 0: one per hardware thread (1 when fewer than 2)
  const std::atomic<bool>* stop = nullptr;  // set from another thread to abandon the run
};

// Fills `output` with one entry per value (its polylines, in the order the
// joiner finds them). The output stays unchanged when the mesh has no node,
// the value list is empty, no cell reaches a value, the sampling distance
// is not above DBL_EPSILON or the run is stopped; the return value is true
// only when the output was replaced. Writes a start line and the elapsed
// time to standard output. Builds the mesh's search tree first when it has
// none. Errors of a worker are thrown once all workers have ended.
bool generate_isotherm_lines(SimulationDataBase& data, const SimulationResult<double>& result, double step,
                             const TemperatureEvaluator& evaluator, const EvaluatorSlotReset& forgetSlot,
                             const std::vector<double>& values, IsothermLineSet& output,
                             const IsothermOptions& options = {});

namespace detail {
// Test seam: workers from this index on fail to start (as if the system
// refused a thread); -1 lets every worker start.
extern std::atomic<int> isotherm_worker_start_limit;

// One of the 10 x 10 cells over the mesh's box, with the corner temperature
// range of the triangles touching it and its grid density factor.
struct IsothermCell {
  ci::math::vec2<double> mn, mx;
  double range = 0.0;
  double factor = 1.0;
};

// The sampling plan of a run: the cells that reach the value range (i outer,
// j inner), the sampling distance s = (active cells / 100) x step with the
// density factors set, and the joining tolerance 0.2 s. Needs the mesh's
// search tree.
struct IsothermPlan {
  std::vector<IsothermCell> cells;
  double s = 0.0, tolerance = 0.0;
};
IsothermPlan plan_isotherm_cells(const SimulationDataBase& data, const SimulationResult<double>& result,
                                 double step, double vmin, double vmax);

// Cuts the segments at the mesh boundary: both ends inside pass, both
// outside are dropped, one inside is cut where it leaves the mesh. An end
// that no triangle strictly holds is still inside when `evaluate` (may be
// empty) gives a temperature there. Needs the mesh's search tree.
void clip_isotherm_segments(const SimulationDataBase& data, const std::vector<ci::geometry::SegmentEnds>& raw,
                            std::vector<ci::geometry::SegmentEnds>& out,
                            const std::function<double(const ci::math::vec2<double>&)>& evaluate = {});
}  // namespace detail

}  // namespace ci::heat_conduction_2d
