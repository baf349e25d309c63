// Mesh grading towards singular corners. Where the conducting domain or a
// poorer conductor wrapped round a better one meets a node at a re-entrant
// angle, the temperature behaves like r^beta (beta < 1) and its gradient is
// unbounded. The error estimate, whose patch fits cannot follow such a
// field, grades these corners only a fifth of a triangle's area per pass, so
// that a few passes leave them coarse and the surface temperature at an
// inner corner moves by hundredths of a kelvin between passes. A geometric
// size rule grades the mesh towards each corner as well: each refinement
// between passes takes the smaller of the rule's and the estimate's areas
// near the corners, and the rule limits every triangle the refinement makes,
// so that one refinement grades the mesh all the way into the corners. The
// rule's finest size shrinks from refinement to refinement (so that the
// corners keep pace with the rest of the mesh), and the estimate refines the
// graded zones further wherever it finds their error large.
//
// The first mesh is left as meshed: graded, it would make every later pass
// larger (every pass before the third at least halves each triangle).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/mesh/simulation_mesh.h"

namespace ci::heat_conduction_2d {

struct SingularCorner {
  unsigned node = 0;
  ci::math::vec2<double> position;
  double angle = 0.0;     // the re-entrant wedge (radians, above pi)
  double exponent = 1.0;  // beta of the leading term r^beta, below 1
  double scale = 0.0;     // distance to the nearest feature not on the corner's edges (m)
};

// Corners of the mesh with an exponent below 0.9: where the conducting
// domain spans more than 180 degrees at a border node (cavities the solver
// leaves out count as outside; the exponent is pi over the wedge), and where
// one material spans more than 180 degrees round an inner node and conducts
// worse than the rest there (areas of equal conductivity count as one; the
// exponent solves the transmission problem of that wedge against the rest as
// one material). A better conductor wrapped round a worse one is left out:
// it carries little heat past its corner and stays nearly at one
// temperature there.
std::vector<SingularCorner> find_singular_corners(const SimulationDataBase& mesh);

// The exponent beta of the leading term r^beta at a corner where a material
// of conductivity k1 spans the wedge `alpha` (radians) and one of
// conductivity k2 the rest of the circle: the smallest root in (0, 1) of
// the transmission problem (k1 tan(beta alpha / 2) + k2 tan(beta (pi -
// alpha / 2)) = 0 for the symmetric modes, the same with cot for the
// antisymmetric ones); 1 when there is none. pi / alpha when k2 / k1 goes to
// 0 or to infinity, 1 for equal conductivities.
double wedge_exponent(double alpha, double k1, double k2);

// Which refinement a grading is for: the rule's finest size shrinks with
// each refinement, by the element order's rate. A pass's solve has an error
// that falls like h^degree in energy (h the element size) as the passes
// refine; the error of the unresolved ball round a corner like f^beta (f the
// finest size). The finest size of refinement n is f0 2^(-n degree /
// (2 beta)): as the triangles about double from pass to pass, the ball keeps
// pace with the rest of the mesh.
struct CornerGradingStage {
  int refinement = 0;  // refinements made before this one (the index of the pass whose areas it takes)
  int degree = 1;      // element degree: 1 three-node, 2 six-node triangles
};

// The rule's edge length at distance r of a corner: 1.5 r within the
// corner's scale d, but no less than a finest size of 3 % of d for beta =
// 2/3 (3 %^((2/3)/beta) of d in general) at the first refinement, shrinking
// with the stage's later ones; no limit (DBL_MAX) farther out.
double corner_edge_length(const SingularCorner& corner, double r, const CornerGradingStage& stage = {});

// Per triangle, the area the rule asks of a refinement: one and a half times
// the area of an equilateral triangle of the rule's edge length (at the
// centroid's distance, the smallest over the corners), or a sixteenth of
// the triangle where it is large against its distance to a corner; DBL_MAX
// where no corner is near.
std::vector<double> corner_area_limits(const SimulationDataBase& mesh, const std::vector<SingularCorner>& corners,
                                       const CornerGradingStage& stage = {});

// The rule as a limit on each triangle a refinement makes, from its
// corners (the area corner_area_limits gives a triangle, none far from the
// corners); empty when there are no corners.
ci::geometry::mesher::AreaLimitOf corner_area_limit_of(const std::vector<SingularCorner>& corners,
                                                       const CornerGradingStage& stage = {});

// Grades the mesh towards its corners in one refinement when a triangle
// exceeds twice the rule's area, handing the segment pieces to `split`.
// False, with the mesh unchanged and its `error_message` set, when the
// refinement fails.
bool grade_mesh_towards_corners(SimulationDataBase& mesh,
                                const std::function<void(const SegmentSplitLists&)>& split = {},
                                const CornerGradingStage& stage = {});

// The triangles in the corners' zones at the refinement after a pass (those
// the rule limits), marked, with the pass's triangle budget cut to the share
// of the others: the error estimate plans its budget on them alone, as on a
// mesh without the zones, so that the graded zones do not shrink the
// refinement of the rest of every later mesh (the estimate's areas still
// count in the zones, apply_corner_areas). Nothing marked and the budget
// kept when the mesh has no corners.
std::vector<char> corner_zone_budget(const SimulationDataBase& mesh, int& budget, const CornerGradingStage& stage = {});

// A pass's areas limited by the rule's near the corners (the smaller of the
// two). Triangles the step simulator leaves unrefined (DBL_MAX: cavities the
// solver leaves out) stay so; areas that do not match the mesh's triangles
// are left for the refinement to refuse.
void apply_corner_areas(std::vector<double>& areas, const SimulationDataBase& mesh,
                        const std::vector<SingularCorner>& corners, const CornerGradingStage& stage = {});

// The refinement between two passes: the areas the step simulator asked
// for, limited by the rule's near the corners, and the rule limiting every
// triangle made (at the stage's finest size); the analysis's segment records
// follow. The corners are found once, on the mesh as it goes into the
// refinement (cavity conductivities updated). `sources`, when given,
// receives per new triangle the old one that holds its centroid.
template <class Mesh, class Analysis>
bool build_graded_simulation_mesh(Mesh& data, std::vector<double> required_areas, Analysis& analysis,
                                  const CornerGradingStage& stage = {}, std::vector<unsigned>* sources = nullptr) {
  if (data.nodes.empty()) return true;
  const std::vector<SingularCorner> corners = find_singular_corners(data);
  apply_corner_areas(required_areas, data, corners, stage);
  SegmentSplitLists splits;
  if (!refine_simulation_mesh(data, required_areas, splits, corner_area_limit_of(corners, stage), sources))
    return false;
  analysis.SplitSegments(splits);
  return true;
}

}  // namespace ci::heat_conduction_2d
