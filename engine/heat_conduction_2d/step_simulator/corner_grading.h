// Mesh grading towards singular corners. Where the conducting domain meets
// a node at a re-entrant angle, or materials meet there so that one wraps
// round another (a poorer conductor round a better one or the other way
// round) or three or more of them join, the temperature behaves like r^beta
// (beta < 1) and its gradient is unbounded. The error estimate, whose patch fits cannot follow such a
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
// Where an air face meets a condition of another temperature (a fixed
// one, or air through its own resistance) the surface gives way from one
// temperature to the other within k R of the air face (1.4 mm of insulation
// under an exterior air's 0.04): a layer that neither the powers above nor
// the estimate's patch fits see, whose flow into the air a coarse edge at the
// junction overstates (a slab on the ground whose insulation's air face
// meets the ground's held face: +3.4 % of the exterior flow at "high"). Such
// a node is graded as a corner whose finest size resolves the layer.
//
// The first mesh is left as meshed: graded, it would make every later pass
// larger (every pass before the third at least halves each triangle). Only
// the surface layers are graded there, close round their node
// (first_mesh_size.h).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/mesh/simulation_mesh.h"

namespace ci::heat_conduction_2d {

struct SingularCorner {
  unsigned node = 0;
  ci::math::vec2<double> position;
  double angle = 0.0;     // the domain's wedge at a border node, the widest material's at an inner one (radians)
  double exponent = 1.0;  // beta of the leading term r^beta, below 1
  double scale = 0.0;     // distance to the nearest feature not on the corner's edges (m)
  double resolved = 0.0;  // the mesh's resolved_length: no finer size is asked (m)
  // Where an air face meets a condition of another temperature (a fixed
  // one, or air through its own resistance): the width k R of the surface
  // layer within which the surface gives way from one temperature to the
  // other (the narrower of two air faces; the conductivity of the material
  // along the face). 0 elsewhere, and where it reaches the scale.
  double layer = 0.0;
};

// Corners whose exponent reaches this are not graded: the error estimate
// refines them well enough.
inline constexpr double kGradedExponent = 0.9;

// Corners of the mesh with an exponent below `weakest` (by default those
// the grading takes): every node on a border or an
// interface where the field goes as r^beta with beta below it. The exponent
// is that of the junction's materials as they lie round the node (areas of
// equal conductivity count as one; cavities the solver leaves out count as
// outside): a border wedge of more than 180 degrees, a poorer conductor
// wrapped round a better one and a better one wrapped round a poorer one
// (both carry an unbounded flux density at the corner: a steel angle's inner
// corner in insulation, 2/3 for large ratios of conductivity), and the
// junctions of three or more materials (a slab's edge where it passes the
// interface of two layers), each by its own exponent; and every border node
// where a surface layer narrower than the node's scale meets it (its
// exponent may be 1 there).
std::vector<SingularCorner> find_singular_corners(const SimulationDataBase& mesh, double weakest = kGradedExponent);

// Whether a node of the mesh joins an air condition's segment and one of
// another condition at a different temperature: where a surface layer may
// lie (read from the conditions alone, a quick way past the corners' search
// for the many sections without one).
bool has_condition_junctions(const SimulationDataBase& mesh);

// The slowest rate N^-r at which a figure of a steady run (a heat flow, a
// surface temperature; N the unknowns) can converge on this section's
// meshes: 1 where every singular corner is graded (or there is none),
// beta of the strongest corner the grading leaves to the error estimate
// (all of them when `graded` is false): the error of a figure goes as
// h^(2 beta) there, N as h^-2.
double slowest_convergence_rate(const SimulationDataBase& mesh, bool graded);

// One material of a junction: the angle it spans at the node (radians)
// and its conductivity, in counter-clockwise order.
struct JunctionWedge {
  double angle = 0.0;
  double conductivity = 0.0;
};

// How the domain ends at a border node along each of its two border edges:
// a flux (air, adiabatic, a cavity left out; no flux at the corner's
// leading order) or a fixed temperature.
enum class JunctionEnd { insulated, fixed };

// The exponent beta of the leading term r^beta of the field at a junction
// of wedges: the smallest root in (0, 1) of its transmission problem (the
// field and the normal flux continuous across each interface; closed round
// an inner node, or with the given ends at a border node); 1 when there is
// none. pi / alpha for one material in a border wedge alpha held alike at
// both ends, pi / (2 alpha) held differently.
double junction_exponent(const std::vector<JunctionWedge>& wedges, bool closed,
                         JunctionEnd first = JunctionEnd::insulated, JunctionEnd last = JunctionEnd::insulated);

// The exponent of an inner node where a material of conductivity k1 spans
// the wedge `alpha` (radians) and one of conductivity k2 the rest: pi /
// alpha when k2 / k1 goes to 0 or to infinity, 1 for equal conductivities.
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
// with the stage's later ones, nor than what the mesh's coordinates resolve
// (the corner's `resolved`), for every kind of junction; no limit
// (DBL_MAX) farther out. Where a surface layer meets the node, the finest
// size is at most a quarter of the layer at the first refinement, shrinking
// as a regular field's sizes do (2^(-n degree / 2)).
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
// The same from the corners find_singular_corners found on the mesh: reads
// the mesh's geometry alone (no material), so it may run beside a solve.
std::vector<char> corner_zone_budget(const SimulationDataBase& mesh, const std::vector<SingularCorner>& corners,
                                     int& budget, const CornerGradingStage& stage = {});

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
// receives per new triangle the old one that holds its centroid;
// `prepared`, when given, is the refinement's first stage
// (refine_simulation_mesh).
template <class Mesh, class Analysis>
bool build_graded_simulation_mesh(Mesh& data, std::vector<double> required_areas, Analysis& analysis,
                                  const CornerGradingStage& stage = {}, std::vector<unsigned>* sources = nullptr,
                                  ci::geometry::mesher::PreparedRefinement* prepared = nullptr) {
  if (data.nodes.empty()) return true;
  const std::vector<SingularCorner> corners = find_singular_corners(data);
  apply_corner_areas(required_areas, data, corners, stage);
  SegmentSplitLists splits;
  if (!refine_simulation_mesh(data, required_areas, splits, corner_area_limit_of(corners, stage), sources,
                              prepared))
    return false;
  analysis.SplitSegments(splits);
  return true;
}

}  // namespace ci::heat_conduction_2d
