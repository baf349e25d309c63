#include "app/project/merger.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/editors/cyclic_rendering_data.h"
#include "app/labels/label_editor.h"
#include "app/labels/label_validator.h"
#include "app/project/merge_boundaries.h"
#include "app/project/overlap_refusal.h"
#include "app/project/project_data.h"
#include "app/project/transformation.h"
#include "engine/core/heap_reuse.h"
#include "engine/core/text_codec.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/core/translate.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/chain_stages.h"
#include "engine/geometry/boundary/boundary_extraction.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/geometry/graph_of.h"
#include "engine/heat_conduction_2d/section_element_list.h"

namespace Ombrelquasite {

namespace {

using ci::ParameterMap;
using ci::geometry::graph_of;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::boundary_graph_t;
using ci::heat_conduction_2d::elements_graph_t;
using ci::heat_conduction_2d::lines_graph_t;
using point = Merger::point;
using Dictionary = ci::DictionaryAlgorithmValidator;

constexpr double kDefaultThreshold = ci::geometry::kDrawingTolerance;  // the PSLG stage's own default
constexpr double kSplitTolerance = 0.2 * ci::geometry::kDrawingTolerance;
constexpr double kSegmentMatch = 0.0001;       // of the segment's length

// Which merger a lines manager currently calls back, so that a merger going
// away takes back only its own callbacks (a later merge may have replaced
// them). GUI thread, but cheap to guard.
std::mutex registrationMutex;
std::map<const void*, const Merger*>& registrations() {
  static std::map<const void*, const Merger*> r;
  return r;
}

void revalidate(const ci::AlgorithmValidatorPtr& v) {
  if (!v) return;
  v->Invalidate();
  v->Validate();
}

boost::shared_ptr<Dictionary> dictionary_of(const ProjectData& p, int a, int b, int c) {
  return boost::dynamic_pointer_cast<Dictionary>(p.GetValidatorGraph()->GetDictionaryValidator(a, b, c));
}

double distance(const point& a, const point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Where an area of the other project is filled again, best first: its
// contained points well inside it, then the centres of its own face
// triangles, largest first, then its contained points near the outline.
// The contained points alone do not do: an area the region fill made anew
// (after lines were moved, or in a transformed drawing) has none until it
// is drawn, and a point left from an earlier outline may lie outside it,
// where a fill takes another area's region. `fill` is tried at each in
// turn until it takes one; the face is triangulated only when no point
// well inside did (most areas fill at their first point).
bool fill_at_points(const areas_graph_t::Cycle& c, double threshold, const std::function<bool(const point&)>& fill) {
  std::vector<point> near;
  for (const point& p : c.containedPoints) {
    if (ci::geometry::is_point_inside_cycle(c, p, -threshold, true, true)) {
      if (fill(p)) return true;
    } else if (ci::geometry::is_point_inside_cycle(c, p, 0.0, true, true)) {
      near.push_back(p);
    }
  }
  std::vector<point> pts;
  std::vector<std::uint32_t> indices;
  ci::geometry::triangulate_face(c, pts, indices);
  std::vector<std::pair<double, point>> centres;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const point& a = pts[indices[t]];
    const point& b = pts[indices[t + 1]];
    const point& d = pts[indices[t + 2]];
    const double twice = std::abs((d.y - a.y) * (b.x - a.x) - (b.y - a.y) * (d.x - a.x));
    centres.emplace_back(twice, point((a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3));
  }
  std::stable_sort(centres.begin(), centres.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  for (const auto& [twice, p] : centres)
    if (fill(p)) return true;
  for (const point& p : near)
    if (fill(p)) return true;
  return false;
}

// Takes the generated adiabatic rectangles out of every branch of the
// construction: they belong to the run that drew them around the other
// drawing's own box. Filled again where they lay, they would turn whatever
// the open drawing has there adiabatic; the run of the merged drawing draws
// its own.
void drop_generated_strips(const ProjectData& project, int construction) {
  const auto& graph = *project.GetValidatorGraph();
  std::vector<point> seeds;
  if (const auto stage = boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(
          graph.GetAutoAdiabaticValidator(construction)))
    seeds = stage->GetSeeds();
  for (int b = 0; b < graph.CountConstructionBranches(construction); ++b) {
    const auto areas = graph_of<areas_graph_t>(graph.GetBranchHead(construction, b));
    if (!areas) continue;
    std::vector<areas_graph_t::Cycle*> strips;
    for (auto* c : areas->cycles)
      if (c && !c->parent && ci::geometry::is_generated_strip(*c, seeds)) strips.push_back(c);
    if (!strips.empty()) areas->RemoveCycles(strips);
  }
}

// Why the merge is refused for the sections it would bring within the
// clearance of each other (the other drawing as it will lie); empty where
// it brings none there, or the open drawing has such a gap already (the
// run names it). The merged drawing's sections are taken from `grouped`
// where it holds the very same points and lines (no elements on either
// side, the source moved as judged).
std::string gap_refusal(const ProjectData& target, int tc, const ProjectData& source, int sc,
                        const ci::geometry::GroupedDrawing& grouped) {
  std::vector<point> points, more;
  std::vector<std::pair<std::size_t, std::size_t>> lines, moreLines;
  if (const auto own = graph_of<lines_graph_t>(target.GetValidatorGraph()->GetConstructionLinesValidator(tc)))
    ci::geometry::section_lines_in_axes(*own, ci::geometry::SectionAxes(), points, lines);
  const auto other = graph_of<lines_graph_t>(source.GetValidatorGraph()->GetConstructionLinesValidator(sc));
  if (!other || points.empty()) return {};
  ci::geometry::section_lines_in_axes(*other, ci::geometry::SectionAxes(), more, moreLines);
  std::vector<point> merged = points;
  merged.insert(merged.end(), more.begin(), more.end());
  std::vector<std::pair<std::size_t, std::size_t>> mergedLines = lines;
  mergedLines.reserve(lines.size() + moreLines.size());
  for (const auto& [a, b] : moreLines) mergedLines.emplace_back(a + points.size(), b + points.size());
  ci::geometry::DrawingSections grouping;
  const bool held = grouped.Holds(merged, mergedLines);
  if (!held) grouping = ci::geometry::find_drawing_sections(points, lines, more, moreLines);
  const ci::geometry::DrawingSections& found = held ? grouped.found : grouping;
  // Drawings farther apart than the clearance leave no gap between them:
  // the merged drawing's nearest is the open drawing's own (its lines are
  // met first), else the other's; only the other's is refused.
  if (ci::geometry::detail::drawings_apart(points, lines, more, moreLines,
                                            ci::geometry::kStripClearance + ci::geometry::kWeldingReach)) {
    if (ci::geometry::nearest_section_gap(merged, mergedLines, found, 0, lines.size())) return {};
    const auto gap = ci::geometry::nearest_section_gap(merged, mergedLines, found, lines.size(), mergedLines.size());
    return gap ? ci::geometry::section_gap_text(*gap, true) : std::string();
  }
  // The open drawing's own gap is asked only where the merged one has one.
  const auto gap = ci::geometry::nearest_section_gap(merged, mergedLines, found);
  return gap && !ci::geometry::nearest_section_gap(points, lines) ? ci::geometry::section_gap_text(*gap, true)
                                                                 : std::string();
}

}  // namespace

std::wstring merge_failure_message() { return ci::translate("Unable to merge. Operation aborted."); }

// ---- Merger --------------------------------------------------------------------------------------

Merger::Merger(boost::shared_ptr<ProjectData> target, boost::shared_ptr<ProjectData> source, LabelTagSourcePtr tags,
               std::shared_ptr<lines_manager_t> lines, std::shared_ptr<areas_manager_t> areas, bool adiabaticSplit,
               warning_t warning)
    : target(std::move(target)),
      source(std::move(source)),
      tags(std::move(tags)),
      linesManager(std::move(lines)),
      areasManager(std::move(areas)),
      adiabaticSplit(adiabaticSplit),
      warning(std::move(warning)) {}

boost::shared_ptr<Merger> Merger::Make(boost::shared_ptr<ProjectData> target, boost::shared_ptr<ProjectData> source,
                                       LabelTagSourcePtr tags, std::shared_ptr<lines_manager_t> lines,
                                       std::shared_ptr<areas_manager_t> areas, bool adiabaticSplit,
                                       warning_t warning) {
  boost::shared_ptr<Merger> m(new Merger(std::move(target), std::move(source), std::move(tags), std::move(lines),
                                         std::move(areas), adiabaticSplit, std::move(warning)));
  if (m->linesManager) {
    const boost::weak_ptr<Merger> self = m;
    m->linesManager->SetMergeCallbacks(
        [self] {
          if (const auto s = self.lock()) s->OnSelectionChanged();
        },
        [self](const point& move) {
          if (const auto s = self.lock()) s->OnNodesMoved(move);
        });
    std::lock_guard<std::mutex> lock(registrationMutex);
    registrations()[m->linesManager.get()] = m.get();
  }
  return m;
}

Merger::~Merger() {
  if (!linesManager) return;
  std::lock_guard<std::mutex> lock(registrationMutex);
  const auto it = registrations().find(linesManager.get());
  if (it == registrations().end() || it->second != this) return;
  linesManager->SetMergeCallbacks({}, {});
  linesManager->selector.SetMoveGuard({});
  registrations().erase(it);
}

void Merger::OnNodesMoved(const point& move) {
  if (tracking) displacement = displacement + move;
}

void Merger::GuardMoves(int tc, int tb, int sc, int sb) {
  guardTc = tc, guardTb = tb, guardSc = sc, guardSb = sb;
  if (!linesManager) return;
  const boost::weak_ptr<Merger> self = shared_from_this();
  linesManager->selector.SetMoveGuard([self](const point& move) {
    const auto s = self.lock();
    return !s || s->AllowsMove(move);
  });
}

bool Merger::AllowsMove(const point& move) {
  if (!tracking || guardTc < 0) return true;
  const std::string why = overlap_refusal(*target, guardTc, guardTb, *source, guardSc, guardSb, displacement + move);
  if (why.empty()) return true;
  if (refused) refused(why);
  return false;
}

void Merger::OnSelectionChanged() {
  if (tracking && warning)
    warning(ci::translate("You have changed nodes selection; future movements of inserted geometry will not affect "
                          "areas and boundary."),
            "merge_selection_changed");
  tracking = false;
}

bool Merger::MergeConstructionLines(int targetConstruction, int sourceConstruction) {
  (void)targetConstruction;  // the lines manager edits the current construction
  if (linesMerged) return true;
  const auto lines = graph_of<lines_graph_t>(source->GetValidatorGraph()->GetConstructionLinesValidator(sourceConstruction));
  std::vector<point> positions;
  std::vector<std::int32_t> pairs;
  if (lines) {
    positions.reserve(lines->nodes.size());
    for (const auto* n : lines->nodes) positions.push_back(n->position);
    pairs.reserve(2 * lines->arches.size());
    for (const auto* a : lines->arches) {
      pairs.push_back(static_cast<std::int32_t>(lines->nodeIndices.at(a->startNode)));
      pairs.push_back(static_cast<std::int32_t>(lines->nodeIndices.at(a->endNode)));
    }
  }
  tracking = false;
  if (linesManager && !positions.empty()) linesManager->AddGeometry(positions, pairs, true);
  tracking = true;
  linesMerged = true;
  return true;
}

void Merger::ApplyDisplacement(int sc) {
  if (std::hypot(displacement.x, displacement.y) <= DBL_EPSILON) return;
  const ParameterMap shift{{"transformation",
                            ParameterMap{{"__descriptor_name__", std::string("__traslation__")},
                                         {"traslation", ci::math::vec2<float>(static_cast<float>(displacement.x),
                                                                              static_cast<float>(displacement.y))}}}};
  ci::transformation_descriptor(source, sc, shift, {});
}

void Merger::MergeElementGroups(int tc, int sc) {
  const auto& from = *source->GetValidatorGraph();
  auto& to = *target->GetValidatorGraph();
  using Element = elements_graph_t::data_type;
  for (int i = 0; i < from.CountElementsGroups(sc); ++i) {
    const auto elements = graph_of<elements_graph_t>(from.GetElementsGroup(sc, i));
    while (to.CountElementsGroups(tc) <= i)
      if (!to.AddElementsGroup(tc)) return;
    const ci::AlgorithmValidatorPtr group = to.GetElementsGroup(tc, i);
    const auto merged = graph_of<elements_graph_t>(group);
    if (elements && merged) {
      for (const auto* c : elements->cycles) {
        if (!c) continue;
        std::vector<point> outline;
        for (const auto* a : c->path) outline.push_back(a->startNode->position);
        if (auto* added = merged->AddCycle(outline, nullptr)) merged->SetCycleData(added, static_cast<const Element&>(*c));
      }
      auto& list = ci::heat_conduction_2d::get_section_elements(*merged);
      for (const auto& e : ci::heat_conduction_2d::get_section_elements(*elements)) list.push_back(e);
    }
    if (group) group->Invalidate();
  }
}

void Merger::MergeAreas(int tc, int tb, int sc, int sb, double threshold) {
  (void)tc, (void)tb;  // the areas manager edits the current branch
  const auto areas = graph_of<areas_graph_t>(source->GetValidatorGraph()->GetBranchHead(sc, sb));
  if (!areas || !areasManager) return;
  const auto& fromImages = source->GetImageLibrary();
  const auto& toImages = target->GetImageLibrary();
  // The fills below leave the lines as they are: found through one index.
  const areas_manager_t::FillRun fills(*areasManager, areas->cycles.size());
  for (const auto* c : areas->cycles) {
    if (!c || c->parent) continue;
    if (adiabaticSplit && c->type == ci::heat_conduction_2d::kMaterialAdiabatic) {
      // The lines get a node at the middle of every outer edge instead of
      // the area itself.
      for (const auto* a : c->path)
        if (linesManager && !ci::geometry::find_adjacent_cycle(*areas, c, a))
          linesManager->InsertNodeOnArch((a->v1 + a->v2) * 0.5, kSplitTolerance, false);
      continue;
    }
    ci::heat_conduction_2d::Material material = static_cast<const ci::heat_conduction_2d::Material&>(*c);
    if (material.textureID != -1) {
      const ci::image::ImageEntry& image = fromImages->GetImage(material.textureID);
      material.textureID = toImages->Add(image.first, image.second, false);
    }
    fill_at_points(*c, threshold, [&](const point& p) { return areasManager->FillRegionAt(p, material); });
  }
}

void Merger::MergeSegmentMaterials(int tc, int tb, int sc, int sb) {
  const auto from = graph_of<areas_graph_t>(source->GetValidatorGraph()->GetBranchHead(sc, sb));
  const auto to = graph_of<areas_graph_t>(target->GetValidatorGraph()->GetBranchHead(tc, tb));
  if (!from || !to) return;
  for (const auto* c : from->cycles) {
    if (!c) continue;
    for (const auto* a : c->path) {
      if (!a->material) continue;
      const double tol = distance(a->v1, a->v2) * kSegmentMatch;
      const point mn(std::min(a->v1.x, a->v2.x) - tol, std::min(a->v1.y, a->v2.y) - tol);
      const point mx(std::max(a->v1.x, a->v2.x) + tol, std::max(a->v1.y, a->v2.y) + tol);
      std::vector<areas_graph_t::Arch*> near;
      to->GetArchesInBox(mn, mx, near, true);
      for (auto* b : near) {
        const auto* area = ci::geometry::find_arch_adjacency(*to, b, true);
        if (!area || area->parent || area->type == ci::heat_conduction_2d::kMaterialTransparent) continue;
        const bool same = distance(b->v1, a->v1) < tol && distance(b->v2, a->v2) < tol;
        const bool reversed = distance(b->v1, a->v2) < tol && distance(b->v2, a->v1) < tol;
        if (!same && !reversed) continue;
        b->material = boost::make_shared<ci::heat_conduction_2d::Material>(*a->material);
        break;
      }
    }
  }
}

void Merger::MergeBoundaries(int tc, int tb, int tk, int sc, int sb, int sk, double threshold) {
  const auto to = dictionary_of(*target, tc, tb, tk);
  const auto from = dictionary_of(*source, sc, sb, sk);
  if (!to || !from) return;
  // Into an empty drawing the merge is a load: the file's conditions keep
  // their places, the open project's own follow them. Elsewhere the open
  // project's stay where they are, and its edges name them still.
  const boundary_id_map_t ids =
      takeSettings ? take_boundary_conditions(*from, *to) : merge_boundary_conditions(*from, *to);
  if (takeSettings) TakeCaseSettings(tc, tb, tk, sc, sb, sk, ids);
  revalidate(target->GetValidatorGraph()->GetBranchOutput(tc, tb, tk));
  const auto merged = graph_of<boundary_graph_t>(target->GetValidatorGraph()->GetBranchOutputHead(tc, tb, tk));
  const auto boundaries = graph_of<boundary_graph_t>(source->GetValidatorGraph()->GetBranchOutputHead(sc, sb, sk));
  if (boundaries) renumber_boundary_ids(*boundaries, ids);
  merge_boundary_couples(*from, *to, ids);
  if (!boundaries || !merged) return;
  // Whether the drawings touch is the planar graph's answer: it welds
  // parallel lines nearer than its line weld, so a face found within half
  // that of the open drawing's own face and of none of the other's lies
  // beside a gap it kept open, and keeps its own condition rather than
  // the other drawing's face across the gap.
  const double side = 0.5 * ci::geometry::kLineWeldFactor * threshold;
  const boundary_segments_t faces = assigned_outline(*boundaries);
  std::vector<std::pair<boundary_graph_t::Arch*, int>> own;
  for (auto* a : merged->arches)
    if (a && a->boundaryID != -1 && lies_along(*a, targetFaces, side) && !lies_along(*a, faces, side))
      own.emplace_back(a, a->boundaryID);
  // Faces of either drawing that the other now covers are a joint between
  // two materials: the transfer leaves them without a condition, as the
  // boundary stage does.
  ci::geometry::transfer_boundary_ids(*boundaries, *merged, 2 * threshold, false);
  for (const auto& [a, id] : own) a->boundaryID = id;
  // The stages after the boundary graph (increased resistances) read the
  // ids just set.
  if (const auto head = target->GetValidatorGraph()->GetBranchOutputHead(tc, tb, tk))
    for (const auto& out : head->GetOutValidators())
      if (out) out->Invalidate();
}

void Merger::MergeLabels(int tc, int tb, int tk, int sc, int sb, int sk) {
  const auto to = dictionary_of(*target, tc, tb, tk);
  const auto from = dictionary_of(*source, sc, sb, sk);
  if (!to || !from) return;
  std::vector<LabelPtr> moved;
  for (const auto& [name, entry] : Dictionary::Group(from->GetGroup("labels"))) {
    const LabelPtr label = boost::dynamic_pointer_cast<LabelValidator>(entry.lock());
    if (!label) continue;
    std::wstring fresh;
    make_unique_label_name(fresh, to);
    label->SetReportTagFactory(tags);
    to->Add(label, "labels", ci::wide_to_utf8(fresh));
    moved.push_back(label);
  }
  for (const LabelPtr& label : moved) from->RemoveValidator("labels", label);
}

void Merger::TakeGlobalParameters(int tc, int sc) {
  using Settings = ci::ParameterMapAlgorithmValidator;
  const auto from = boost::dynamic_pointer_cast<Settings>(source->GetValidatorGraph()->GetGlobalParametersValidator(sc));
  const auto to = boost::dynamic_pointer_cast<Settings>(target->GetValidatorGraph()->GetGlobalParametersValidator(tc));
  if (from && to) to->SetParameterMap(from->GetParameterMap(), false);
}

void Merger::TakeCaseSettings(int tc, int tb, int tk, int sc, int sb, int sk, const std::map<int, int>& ids) {
  using Settings = ci::ParameterMapAlgorithmValidator;
  const auto to = dictionary_of(*target, tc, tb, tk);
  const auto from = dictionary_of(*source, sc, sb, sk);
  if (!to || !from) return;
  for (const char* name : {"pslg_boundary", "boundary_increased_resistance", "simulation"}) {
    const auto f = boost::dynamic_pointer_cast<Settings>(from->Get("algorithm_parameters", name).lock());
    const auto t = boost::dynamic_pointer_cast<Settings>(to->Get("algorithm_parameters", name).lock());
    if (!f || !t) continue;
    ParameterMap map = f->GetParameterMap();
    if (std::string(name) == "boundary_increased_resistance") {
      // The conditions it names were renumbered on their way in.
      for (const char* key : {"boundary_to_increase", "increased_boundary", "internal_closures_increased_boundary",
                              "external_boundary_to_increase", "external_closures_increased_boundary",
                              "rsb_increased_boundary"}) {
        int id = -1;
        if (ci::get_parameter_int(key, map, id) && id != -1) map[key] = translate_boundary_id(ids, id);
      }
    }
    t->SetParameterMap(map, false);
  }
}

MergedPart Merger::PartOf(const ProjectData& project, int c, int b, int k) {
  MergedPart part;
  const auto& graph = *project.GetValidatorGraph();
  if (const auto faces = graph_of<boundary_graph_t>(graph.GetBranchOutputHead(c, b, k)))
    part.faces = assigned_outline(*faces);
  part.flows = graph.FindSectionFlows(c, b, k);
  // The zones it made on its own; a stage that fails leaves none (the run
  // names the fault).
  try {
    if (const auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
            graph.GetIncreasedResistanceValidator(c, b, k)))
      part.zones = zone_edges_of(*stage);
  } catch (...) {
    part.zones.clear();
  }
  return part;
}

void Merger::FindZoneChanges(int tc, int tb, int tk) {
  // Parts apart keep their own zones: the stages need not run here.
  if (!parts_meet(parts)) return;
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
      target->GetValidatorGraph()->GetIncreasedResistanceValidator(tc, tb, tk));
  if (!stage) return;
  // The stages run here as the next page or run would run them; one that
  // fails leaves the merge done and says nothing of the zones (the run
  // names the fault).
  try {
    zoneChanges = merged_zone_changes(*stage, parts);
  } catch (...) {
    zoneChanges = ZoneChanges();
  }
}

bool Merger::Merge(int tc, int tg, int tb, int tk, int sc, int sg, int sb, int sk) {
  (void)tg, (void)sg;  // element groups are matched by position
  auto& graph = *target->GetValidatorGraph();
  double threshold = kDefaultThreshold;
  if (const auto pslg = boost::dynamic_pointer_cast<ci::geometry::pslg_validator_t>(graph.GetPSLGValidator(tc)))
    threshold = pslg->threshold;
  if (const auto output = graph.GetBranchOutput(tc, tb, tk); output && progress) output->SetFunctionRecursive(progress);

  // This runs on the task's worker: the editors change their graphs only
  // and leave their drawing data and listeners to the window, which
  // catches up after the task.
  const ci::geometry::WorkerEditScope workerEdits({linesManager.get(), areasManager.get()});
  phaseTimes.clear();
  auto start = std::chrono::steady_clock::now();
  auto phase = [&](const char* name, const std::function<void()>& run) {
    run();
    const auto now = std::chrono::steady_clock::now();
    phaseTimes.emplace_back(name, std::chrono::duration<double>(now - start).count());
    start = now;
  };
  // The open drawing's own faces, before the other's areas come beside them.
  targetFaces.clear();
  if (const auto own = graph_of<boundary_graph_t>(graph.GetBranchOutputHead(tc, tb, tk)))
    targetFaces = assigned_outline(*own);
  parts.clear();
  zoneChanges = ZoneChanges();
  // Into an empty drawing nothing joins: the file's sections stay as they were.
  if (!takeSettings) parts.push_back(PartOf(*target, tc, tb, tk));
  if (takeSettings) phase("settings", [&] { TakeGlobalParameters(tc, sc); });
  phase("displacement", [&] {
    ApplyDisplacement(sc);
    if (!takeSettings) {
      parts.push_back(PartOf(*source, sc, sb, sk));
      // Its stages drew their strips round its own box to find its zones:
      // they are not the merged drawing's.
      drop_generated_strips(*source, sc);
    }
  });
  phase("lines", [&] {
    MergeConstructionLines(tc, sc);
    revalidate(graph.GetConstructionLinesValidator(tc));
  });
  phase("element groups", [&] { MergeElementGroups(tc, sc); });
  phase("stages", [&] { revalidate(graph.GetConstructionBranch(tc, tb)); });
  phase("areas", [&] { MergeAreas(tc, tb, sc, sb, threshold); });
  phase("segment materials", [&] {
    MergeSegmentMaterials(tc, tb, sc, sb);
    revalidate(graph.GetConstructionBranch(tc, tb));
    if (const auto head = graph.GetBranchHead(tc, tb)) head->Invalidate();
  });
  phase("boundaries", [&] { MergeBoundaries(tc, tb, tk, sc, sb, sk, threshold); });
  // The rectangles at the cut ends were drawn with the areas, when only the
  // open drawing's faces carried conditions: the other drawing's faces
  // round a pocket between the two would not keep it open. The run draws
  // them again from the conditions both drawings now carry.
  if (const auto strips =
          boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(graph.GetAutoAdiabaticValidator(tc)))
    strips->Redraw();
  phase("labels", [&] { MergeLabels(tc, tb, tk, sc, sb, sk); });
  phase("zones", [&] { FindZoneChanges(tc, tb, tk); });
  return true;
}

// ---- MergeValidator ------------------------------------------------------------------------------

MergeValidator::MergeValidator(const std::wstring& path, const ParameterMap& transformation, int targetConstruction,
                               int targetElementGroup, int targetBranch, int targetBoundaryCase, bool adiabaticSplit,
                               const std::vector<ci::math::vec2<double>>& selection, const loader_t& loader,
                               Merger::warning_t warning, boost::shared_ptr<ProjectData> target,
                               LabelTagSourcePtr tags, std::shared_ptr<Merger::lines_manager_t> lines,
                               std::shared_ptr<Merger::areas_manager_t> areas)
    : ci::AlgorithmValidator("Merge"),
      path(path),
      transformation(transformation),
      tc(targetConstruction),
      tg(targetElementGroup),
      tb(targetBranch),
      tk(targetBoundaryCase),
      selection(selection),
      target(std::move(target)) {
  // The load, the checks and the insertion free and build again copies of
  // both drawings: freed pages stay with the allocator meanwhile, instead
  // of coming back zero-filled by the system (a third of the time at 100k
  // lines).
  const ci::heap_hold hold;
  source = boost::make_shared<ProjectData>(std::vector<ci::heat_conduction_2d::ClimaticCountry>(), Settings(),
                                           std::make_pair(2.0, 2.0));
  source->Reset(true);
  const bool loaded = loader && loader(path, source);
  ci::geometry::GroupedDrawing grouped;
  if (loaded) {
    // Before the transformation: the stage's seeds lie where the file put them.
    drop_generated_strips(*source, sc);
    // Judged on the private copy as it will be moved, and beside the
    // target's drawing as it lies, before the target changes.
    refusal = ci::merge_refusal(this->target, tc, source, sc, transformation, selection, &grouped);
  }
  if (loaded && refusal.empty()) {
    ci::transformation_descriptor(source, sc, transformation, selection);
    refusal = overlap_refusal(*this->target, tc, tb, *source, sc, sb);
    if (refusal.empty()) refusal = gap_refusal(*this->target, tc, *source, sc, grouped);
  }
  if (loaded && refusal.empty()) {
    // Judged before the lines go in: a construction without lines is empty.
    const auto targetLines = graph_of<lines_graph_t>(this->target->GetValidatorGraph()->GetConstructionLinesValidator(tc));
    const bool empty = !targetLines || targetLines->nodes.empty();
    merger = Merger::Make(this->target, source, std::move(tags), std::move(lines), std::move(areas), adiabaticSplit,
                          std::move(warning));
    merger->SetTakeSettings(empty);
    merger->MergeConstructionLines(tc, sc);
    merger->GuardMoves(tc, tb, sc, sb);
    ready = true;
  }
  Invalidate();
}

bool MergeValidator::Validate() {
  for (const auto& input : inValidators)
    if (const auto v = input.lock(); v && !v->Validate()) return false;
  if (valid) return true;
  if (!ready) return false;
  merger->SetProgressFunction(progressFunction);
  const ci::heap_hold hold;  // the stages' re-run frees and builds again graphs of the whole drawing
  if (!merger->Merge(tc, tg, tb, tk, sc, sg, sb, sk)) return false;
  return ci::AlgorithmValidator::Validate();
}

}  // namespace Ombrelquasite
