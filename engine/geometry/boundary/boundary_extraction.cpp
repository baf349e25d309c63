#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include "engine/geometry/boundary/boundary_extraction.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include <boost/pointer_cast.hpp>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/geometry/graph_of.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/geometry/algorithms/chain_stages.h"
#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/cut_search_ahead.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/geometry/boundary/screw_rules.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

namespace ci::geometry {

using ci::heat_conduction_2d::Material;

int cavity_mode_from_detection(const std::string& detection) {
  if (detection == "uni_en_10077_2_2012") return 3;
  if (detection == "uni_en_10077_2_fs1") return 2;
  if (detection == "en_iso_10077_2" || detection == "uni_en_10077_2") return 1;
  if (detection == "uni_en_10077_2_unventilated_2012") return 5;
  return 4;
}

CavityMaterials make_cavity_materials(const std::string& detection, const ci::ParameterMap& settings) {
  const int mode = cavity_mode_from_detection(detection);
  ci::math::vec4<float> unventilatedColour(0.0f, 0.4f, 0.0f, 1.0f);
  ci::math::vec4<float> ventilatedColour(0.0f, 0.9f, 0.0f, 1.0f);
  double thickness = 0.05f;
  ci::get_parameter("unventilated_cavity_material_color", settings, unventilatedColour);
  ci::get_parameter("slightly_ventilated_cavity_material_color", settings, ventilatedColour);
  ci::get_parameter("cavity_material_thickness", settings, thickness);

  const bool y2012 = mode == 3 || mode == 5;
  auto make = [&](int kind, const ci::math::vec4<float>& colour) {
    Material m;
    m.type = ci::heat_conduction_2d::kMaterialCavity;
    m.name = ci::translate("10077-2 Cavity");
    m.cavity_type = kind;
    if (mode == 2) m.cavity_heat_transmission = 3;
    m.thickness = thickness;
    m.color = colour;
    return m;
  };
  CavityMaterials out;
  out.push_back(make(y2012 ? ci::heat_conduction_2d::kCavity10077Unventilated2012
                           : ci::heat_conduction_2d::kCavity10077Unventilated,
                     unventilatedColour));
  if (mode >= 1 && mode <= 3)
    out.push_back(make(y2012 ? ci::heat_conduction_2d::kCavity10077SlightlyVentilated8
                             : ci::heat_conduction_2d::kCavity10077SlightlyVentilated,
                       ventilatedColour));
  return out;
}

namespace {

// How far the target arch's ends lie from the source arch's line, the
// farther of the two.
double line_distance(const boundary_graph_t::Arch& s, const boundary_graph_t::Arch& t) {
  return std::max(std::abs(s.SignedDistance(t.v1)), std::abs(s.SignedDistance(t.v2)));
}

// How far the target arch runs along the source arch.
double overlap_along(const boundary_graph_t::Arch& s, const boundary_graph_t::Arch& t) {
  const double p0 = (t.v1.x - s.v1.x) * s.dir.x + (t.v1.y - s.v1.y) * s.dir.y;
  const double p1 = (t.v2.x - s.v1.x) * s.dir.x + (t.v2.y - s.v1.y) * s.dir.y;
  return std::min(std::max(p0, p1), s.length) - std::max(std::min(p0, p1), 0.0);
}

// Whether an arch of `source` without an id lies along `t` (as the transfer
// matches arches) nearer than the arch whose id it would take, at
// `assignedDistance`: then `t` is that unassigned edge, and the assigned
// one a neighbour within the tolerance (a drawing whose layers are thinner
// than the tolerance), whose condition is not its. `near` is scratch.
bool nearer_unassigned(const boundary_graph_t& source, const boundary_graph_t::Arch& t,
                       const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx, double tolerance,
                       double least, double assignedDistance, std::vector<boundary_graph_t::Arch*>& near) {
  if (assignedDistance <= kCoordinateGridStep) return false;
  near.clear();
  source.GetArchesInBox(mn, mx, near, true);
  for (const auto* s : near) {
    if (s->boundaryID != -1 || s->length <= 0) continue;
    const double d = line_distance(*s, t);
    if (d > tolerance || d + kCoordinateGridStep >= assignedDistance) continue;
    if (overlap_along(*s, t) > least) return true;
  }
  return false;
}

}  // namespace

void transfer_boundary_ids(const boundary_graph_t& source, boundary_graph_t& target, double tolerance,
                           bool onlyUnassigned, bool reference) {
  using vec = ci::math::vec2<double>;
  using SArch = boundary_graph_t::Arch;
  if (!source.initialised || source.arches.empty()) return;
  // Only assigned source arches can give an id: the grid holds those (for
  // queries only: none of them moves here).
  ArchGrid<boundary_graph_t> grid;
  bool gridReady = false;
  if (!reference) {
    std::vector<SArch*> assigned;
    for (SArch* s : source.arches)
      if (s->boundaryID != -1) assigned.push_back(s);
    if (assigned.empty()) return;
    gridReady = grid.BuildFixed(assigned);
  }
  std::vector<SArch*> near;
  for (SArch* t : target.arches) {
    if (onlyUnassigned && t->boundaryID != -1) continue;
    // A joint between two materials (a face another drawing has covered
    // since) is no surface, whatever the earlier graph carried there: the
    // drawing as it is now decides.
    if (lies_between_two_materials(target, t)) continue;
    near.clear();
    const vec mn(std::min(t->v1.x, t->v2.x) - tolerance, std::min(t->v1.y, t->v2.y) - tolerance);
    const vec mx(std::max(t->v1.x, t->v2.x) + tolerance, std::max(t->v1.y, t->v2.y) + tolerance);
    const bool fromGrid = gridReady;
    if (fromGrid)
      grid.CollectCrossing(mn, mx, near);
    else
      source.GetArchesInBox(mn, mx, near, true);
    // The longest overlap wins; among equal ones with different ids the
    // first in the quadtree's order, which the grid's answer takes only
    // where such a tie comes up. An arch shorter than the tolerance (a
    // drawing scaled down) runs along its old self by no more than its
    // length: half of it is enough.
    const double least = std::min(tolerance, 0.5 * t->length);
    double best = least, bestDistance = 0;
    int id = -1;
    auto scan = [&](bool tiesMatter) {
      best = least;
      id = -1;
      for (const SArch* s : near) {
        if (s->boundaryID == -1 || s->length <= 0) continue;
        if (line_distance(*s, *t) > tolerance) continue;
        const double overlap = overlap_along(*s, *t);
        if (tiesMatter && overlap == best && id != -1 && s->boundaryID != id) return false;
        if (overlap > best) {
          best = overlap;
          id = s->boundaryID;
          bestDistance = line_distance(*s, *t);
        }
      }
      return true;
    };
    if (!scan(fromGrid)) {
      if (!sort_in_quadtree_order(source, near)) {
        near.clear();
        source.GetArchesInBox(mn, mx, near, true);
      }
      scan(false);
    }
    if (id != -1 && !nearer_unassigned(source, *t, mn, mx, tolerance, least, bestDistance, near)) t->boundaryID = id;
  }
}

void append_cut_records(const std::list<CavityCut>& tree, std::list<PathClosureSimple>& out) {
  for (const CavityCut& c : tree) {
    if (!c.firstNode || !c.secondNode) continue;
    PathClosureSimple record(static_cast<int>(c.firstNode->index), static_cast<int>(c.secondNode->index), c.kind);
    append_cut_records(c.children, record.closures);
    out.push_back(std::move(record));
  }
}

namespace {
// The held graph takes the new one's content. The new graph is discarded
// next, so its objects move over (indexed as a copy would index them);
// `reference` copies them, the plain form the tests compare with.
template <typename BoundaryGraph>
void replace_held_graph(BoundaryGraph& held, BoundaryGraph& fresh, bool reference) {
  if (reference)
    held = fresh;
  else
    held = std::move(fresh);
}
}  // namespace

template <typename AreasGraph, typename BoundaryGraph>
bool PSLGBoundaryAlgorithmValidator<AreasGraph, BoundaryGraph>::Cancelled() {
  ci::AlgorithmValidator::Validate();
  valid = false;
  return false;
}

namespace {

// Whether the region fill that makes the areas (the input of the areas'
// graph stage) left them as they were because a drawn area would be lost.
bool areas_left_unresolved(const ci::AlgorithmValidatorPtr& areasStage) {
  if (!areasStage) return false;
  for (const auto& input : areasStage->GetInValidators())
    if (const auto fill = boost::dynamic_pointer_cast<pslg_fill_validator_t>(input.lock()))
      if (fill->GetLostArea().any) return true;
  return false;
}

}  // namespace

template <typename AreasGraph, typename BoundaryGraph>
bool PSLGBoundaryAlgorithmValidator<AreasGraph, BoundaryGraph>::Validate() {
  const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
  for (const auto& input : inputs) {
    ci::AlgorithmValidatorPtr v = input.lock();
    if (v && !v->Validate()) return false;
  }
  if (valid) return true;

  // Areas the drawing no longer resolves are the user's as they were; so is
  // the boundary graph with the conditions on its edges, as after a cancel:
  // a fresh one would come from areas that no longer match the lines, and
  // the transfer would move or lose their conditions. The run is refused.
  if (areas_left_unresolved(GetInput("areas").lock())) return ci::AlgorithmValidator::Validate();

  auto areas = graph_of<AreasGraph>(GetInput("areas").lock());
  auto previous = outValidators.empty() ? boost::shared_ptr<BoundaryGraph>() : graph_of<BoundaryGraph>(outValidators[0]);
  auto increased = boost::dynamic_pointer_cast<BoundaryIncreasedResistanceValidator>(GetOutput("increased_resistance"));
  if (!areas || !previous || !increased) throw ci::AlgorithmValidator::ErrorInvalidLinks;

  std::ostream& log = algorithm_log();
  log << "PSLG boundary algorithm started" << "\n";
  cancelFlag = false;
  const auto start = std::chrono::steady_clock::now();

  ci::ParameterMap settings;
  if (auto p = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetInput("parameters").lock()))
    settings = p->GetParameterMap();
  else
    ci::fill_parameter_map_defaults(settings, ci::ParameterVectorRef(&make_pslg_boundary_descriptors()), false, true);
  ci::ParameterMap cavitySettings;
  ci::get_parameter("cavity_detection", settings, cavitySettings);
  std::string detection;
  ci::get_parameter("__descriptor_name__", cavitySettings, detection);
  double preservation = kWeldingReach;
  ci::get_parameter("preservation_threshold", settings, preservation);

  const int mode = cavity_mode_from_detection(detection);
  const CavityMaterials materials = make_cavity_materials(detection, cavitySettings);

  BoundaryGraph fresh(true);
  fresh = *areas;
  if (cancelFlag) return Cancelled();

  std::list<BoundaryPath<BoundaryGraph>> paths;
  if (detection != "none") find_boundary_paths(fresh, paths, reference);
  if (cancelFlag) return Cancelled();

  if (paths.empty()) {
    transfer_boundary_ids(*previous, fresh, preservation, true, reference);
    replace_held_graph(*previous, fresh, reference);
    // Records of an earlier run name nodes of the graph just replaced.
    increased->SetClosures({});
    return ci::AlgorithmValidator::Validate();
  }

  log << "Boundary paths detection time: " << elapsed_ms(start) << "\n";
  log << "Number of boundary paths: " << paths.size() << "\n";
  const int perPath = std::min(1, kSteps / static_cast<int>(paths.size()));
  int done = 0;

  std::list<PathClosureSimple> records;
  CavityCycleSet createdSet;
  CavityCycleList created;
  // The free-chord tests of the cut search look near the chord through a
  // grid of the graph's arches; arches the cavity regions add are listed
  // as they come (split arches only shrink, so their cells still hold them).
  ArchGrid<BoundaryGraph> grid;
  const bool gridReady = !reference && grid.Build(fresh.arches);
  // Glazing regions stay as they are while the paths are worked through.
  const CavityGlazing glazing = cavity_glazing_boxes(fresh);
  std::size_t listed = fresh.archPool->size();
  auto listNewArches = [&] {
    for (std::size_t i = listed; i < fresh.archPool->size(); ++i) {
      auto* a = fresh.archPool->Get(i);
      if (a->index < fresh.arches.size() && fresh.arches[a->index] == a) grid.Add(a);
    }
    listed = fresh.archPool->size();
  };
  std::vector<std::vector<typename BoundaryGraph::Arch*>> pathArches;
  std::vector<char> outer;
  pathArches.reserve(paths.size());
  for (const auto& path : paths) {
    pathArches.emplace_back(path.arches.begin(), path.arches.end());
    outer.push_back(path.outer);
  }
  PathCutSearches cuts(fresh, pathArches, outer, mode, kMaxCutLength, kTolerance, workers,
                       {gridReady && grid.ready() ? &grid : nullptr, &glazing}, reference, cancelFlag);
  if (cancelFlag) return Cancelled();
  std::size_t j = 0;
  for (const auto& path : paths) {
    const std::vector<typename BoundaryGraph::Arch*>& arches = pathArches[j];
    std::list<CavityCut> tree;
    cuts.Search(j, tree);
    if (cancelFlag) return Cancelled();
    cuts.BeforeRegions(j, tree);
    const auto generation = std::chrono::steady_clock::now();
    created.clear();
    build_cut_regions(fresh, tree, arches, created, materials);
    createdSet.insert(created.begin(), created.end());
    if (cancelFlag) return Cancelled();
    if (!path.outer) {
      created.clear();
      build_cavity_remainder(fresh, path, tree, created, materials);
      createdSet.insert(created.begin(), created.end());
    }
    log << "generation time: " << elapsed_ms(generation) << "\n";
    cuts.AfterRegions(j++);
    if (gridReady) listNewArches();
    append_cut_records(tree, records);
    if (perPath > 0) ReportProgress(perPath, std::wstring());
    done += perPath;
  }
  if (cancelFlag) return Cancelled();
  cuts.Log(log);

  apply_screw_rules(fresh, 0.002, 0.01, materials.size() > 1 ? materials[1] : materials[0], kTolerance, createdSet,
                    mode, records);

  transfer_boundary_ids(*previous, fresh, preservation, true, reference);
  replace_held_graph(*previous, fresh, reference);
  increased->SetClosures(records);
  if (done < kSteps) ReportProgress(kSteps - done, std::wstring());
  log << "total time: " << elapsed_ms(start) << "\n\n";
  log.flush();
  return ci::AlgorithmValidator::Validate();
}

template class PSLGBoundaryAlgorithmValidator<areas_graph_t, boundary_graph_t>;

namespace detail {
void touch_boundary_extraction_exports() {}
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_EXPORT_IMPLEMENT(ci::geometry::pslg_boundary_validator_t)
