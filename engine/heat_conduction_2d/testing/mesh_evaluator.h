// A temperature evaluator over a solved mesh for isotherm tests and
// benchmarks: locates the point (triangles grown by a tolerance) and
// evaluates the element's polynomial; DBL_MAX outside. Construction fills
// every triangle's location cache so that worker threads only read it.
#pragma once

#include <cfloat>

#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace ci::heat_conduction_2d::testing {

struct MeshEvaluator {
  boost::shared_ptr<Mesh> mesh;
  boost::shared_ptr<Result> result;
  double tolerance;

  MeshEvaluator(boost::shared_ptr<Mesh> m, boost::shared_ptr<Result> r, double tol)
      : mesh(std::move(m)), result(std::move(r)), tolerance(tol) {
    if (!mesh->search_tree) mesh->BuildSearchTree();
    for (const auto& t : mesh->triangles) t.Contains(mesh->positions[t.index_0], tolerance);
  }

  double operator()(const P& p, int) const {
    const auto* tri = locate_triangle(*mesh->search_tree, p, tolerance);
    if (!tri) return DBL_MAX;
    const std::size_t k = result->NodesPerTriangle();
    const double* a = result->coefficients.data() + k * static_cast<std::size_t>(tri - mesh->triangles.data());
    return result->PolynomialValue(a, static_cast<int>(k), result->Local(p));
  }
};

// A solved field on a mesh: nodal values of `field` with fitted
// coefficients (exact for fields of the element's degree).
template <class F>
boost::shared_ptr<Result> FieldResult(const Mesh& mesh, int degree, const F& field) {
  auto r = boost::make_shared<Result>(degree, 0.0, Nodal(mesh, degree, field));
  r->FitBatch(mesh.positions, mesh.triangles);
  return r;
}

}  // namespace ci::heat_conduction_2d::testing
