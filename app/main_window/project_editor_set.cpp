/*
 * Builds and keeps the editors of a project in tables indexed by construction, branch and case.
 * Create walks the validator graph and keeps an old lines, elements, areas or boundary editor when
 * it still works on the same graph object. Edits travel from an editor's callbacks to its
 * validator; finished runs travel back through validator callbacks, which post redraws to the
 * gate. The gate runs an update at once on its owner thread and queues it on others until
 * ApplyPending. Callbacks hold weak pointers, so an editor dropped by a rebuild is passed over.
 */
#include "app/main_window/project_editor_set.h"

#include <algorithm>
#include <cmath>

#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/editors/snapping.h"
#include "app/labels/label_editor.h"
#include "app/project/box_dimension_editor.h"
#include "app/project/project_data.h"
#include "app/results_view/simulation_result_manager.h"
#include "engine/core/translate.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/algorithms/region_fill.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"

namespace Ombrelquasite {

using namespace ci::heat_conduction_2d;

// ------------------------------------------------------------ update gate

void EditorUpdateGate::Post(std::function<void()> update) {
  // On the owner thread the update runs inside this call, ahead of those still queued, and no lock
  // is taken.
  if (std::this_thread::get_id() == owner_) {
    update();
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(update));
  // Raised under the lock that guards the queue, so that ApplyPending cannot clear the flag and
  // leave this update behind unnoticed.
  pending_.store(true);
}

// Runs the queued updates in posting order on the calling thread and tells whether there were any.
// The queue is swapped out and the lock released before the first one runs, so worker threads can
// go on posting meanwhile; what they add waits for the next call.
bool EditorUpdateGate::ApplyPending() {
  std::vector<std::function<void()>> run;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    run.swap(queue_);
    pending_.store(false);
  }
  for (const auto& update : run) update();
  return !run.empty();
}

namespace {

// What a label editor needs of its case's result view: the simulator
// dictionary holding the labels, values under the cursor, and snapping to
// the boundary of the simulation shown.
class ResultLabelHost : public LabelEditorHost,
                        public LabelSampleSource,
                        public boost::enable_shared_from_this<ResultLabelHost> {
 public:
  // `results` must not be null, as the methods use it unchecked; BuildBranch makes a host only
  // where a result view exists. The host shares ownership, so the view lives at least as long as
  // the host.
  explicit ResultLabelHost(std::shared_ptr<SimulationResultGUIManager> results) : results_(std::move(results)) {}

  boost::shared_ptr<ci::DictionaryAlgorithmValidator> GetSimulatorValidator() override {
    return results_->GetSimulatorValidator();
  }
  // The host is its own sample source. shared_from_this needs a boost::shared_ptr to own the host
  // already, which boost::make_shared in BuildBranch provides.
  boost::shared_ptr<LabelSampleSource> GetSampleSource() override { return shared_from_this(); }
  bool SnapToBoundary(const point2& cursor, const point2* reference, const point2& direction, double length,
                      point2& out) override {
    const auto graph = results_->GetCurrentBoundaryGraph();
    // Without nodes there is nothing to snap to and `out` stays as it was. It also keeps an empty
    // graph from SnapTolerance, where the extent would come out as minus infinity.
    if (!graph || graph->nodes.empty()) return false;
    ci::geometry::SnapSwitches rules;
    rules.vertices = rules.lines = true;
    // Without a reference the cursor stands in as the origin, and the last argument of snap_point
    // is then false whatever the length.
    const point2 origin = reference ? *reference : cursor;
    return ci::geometry::snap_point(*graph, cursor, origin, cursor, direction, length, out, SnapTolerance(*graph), 0.0,
                                    rules, reference != nullptr && length > 0);
  }

  double FormatSampleTemperature(double x, double y, int decimals, std::wstring& text) override {
    return results_->FormatSampleTemperature(point2(x, y), decimals, text);
  }
  double FormatSampleFlux(double x, double y, int decimals, std::wstring& text) override {
    return results_->FormatSampleFlux(point2(x, y), decimals, text);
  }
  bool GetMaterialAt(double x, double y, std::wstring& name) override {
    Material material;
    // On failure `name` keeps what the caller had in it.
    if (!results_->GetMaterialAt(point2(x, y), material)) return false;
    name = material.name;
    return true;
  }
  HeightMapping UpdateTemperatureRendering() override { return Mapping(results_->UpdateTemperatureRendering()); }
  HeightMapping UpdateFluxFieldRendering() override { return Mapping(results_->UpdateFluxFieldRendering()); }

 private:
  static HeightMapping Mapping(const SimulationSubRenderingData& r) {
    return HeightMapping{r.value_min, r.value_scale, r.height};
  }
  // The label tool hands no tolerance: one hundredth of the section's size.
  static double SnapTolerance(const boundary_graph_t& graph) {
    // Starting from the infinities lets the first node set all four bounds.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto* n : graph.nodes) {
      minX = std::min(minX, n->position.x);
      maxX = std::max(maxX, n->position.x);
      minY = std::min(minY, n->position.y);
      maxY = std::max(maxY, n->position.y);
    }
    // The larger side counts: a section 0.4 wide and 0.1 high gives a tolerance of 0.004.
    return 0.01 * std::max(maxX - minX, maxY - minY);
  }

  std::shared_ptr<SimulationResultGUIManager> results_;
};

using FillStage = ci::geometry::PSLGFillAlgorithmValidator<lines_graph_t, areas_graph_t>;

// Lets the capture lists below make a weak pointer without spelling out the editor's type.
template <class T>
std::weak_ptr<T> weak(const std::shared_ptr<T>& p) {
  return p;
}

// The validator's callback: mark it changed (not propagated now).
boost::function<void()> invalidate(const ci::AlgorithmValidatorPtr& v) {
  // A null validator, or one destroyed since, makes the callback do nothing.
  return [w = ci::AlgorithmValidatorWeakPtr(v)] {
    if (auto p = w.lock()) p->Invalidate();
  };
}

// An edit in a drawing editor is a change of the project the user may lose,
// told to whoever listens once the editor's stage is marked (the callback
// comes after the invalidation in each editor's list).
std::function<void()> mark_modified(const boost::shared_ptr<ProjectData>& project,
                                    const std::shared_ptr<std::function<void()>>& listener) {
  // The listener is reached through its shared holder and not copied, so a function put there
  // after the build is called too, and an empty one is skipped.
  return [w = boost::weak_ptr<ProjectData>(project), l = std::weak_ptr<std::function<void()>>(listener)] {
    if (auto p = w.lock()) p->SetModified();
    if (auto f = l.lock(); f && *f) (*f)();
  };
}

// Gives null for a negative index or one past the end. The pointer leads into the vector and holds
// only until the vector changes.
template <class E>
const E* at(const std::vector<E>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? &v[i] : nullptr;
}

// A missing level at any depth gives an empty pointer, so an index left over from a larger project
// is harmless to look up. The entry is returned by copy, and the caller shares ownership of the
// editor.
template <class E>
E case_entry(const ProjectEditorSet::CaseTable<E>& t, const EditorIndices& i) {
  const auto* branches = at(t, i.construction);
  const auto* cases = branches ? at(*branches, i.branch) : nullptr;
  const auto* entry = cases ? at(*cases, i.boundaryCase) : nullptr;
  return entry ? *entry : E();
}

}  // namespace

// --------------------------------------------------------------- the set

ProjectEditorSet::ProjectEditorSet(boost::shared_ptr<ProjectData> project, std::shared_ptr<ci::UnitsManager> units,
                                   boost::weak_ptr<const LabelTagSource> tags)
    : project_(std::move(project)), units_(std::move(units)), tags_(std::move(tags)) {}

ProjectEditorSet::~ProjectEditorSet() = default;

// BuildBranch hands this material to each areas editor whenever the set is built, kept editors
// included.
Material ProjectEditorSet::DefaultCurrentMaterial() {
  Material m;
  m.name = ci::translate("Material");
  m.color = ci::math::vec4<float>{1.0f, 1.0f, 0.0f, 1.0f};
  m.thickness = 0.05;
  return m;
}

// Drops only the set's own shares: an editor that someone else still holds lives on.
void ProjectEditorSet::Clear() { t_ = Tables(); }

// Rebuilds every table from the project's validator graph. With `startEmpty` the old editors go
// first, so none can be kept; otherwise they are moved aside and searched during the walk. Without
// a project or a graph the set ends up empty.
void ProjectEditorSet::Create(bool startEmpty) {
  if (startEmpty) Clear();
  Tables old = std::move(t_);
  // A moved-from table has no certain content; clearing it means that a getter called during the
  // build finds nothing.
  Clear();
  Tables built;
  const auto& graph = project_ ? project_->GetValidatorGraph() : nullptr;
  if (graph) {
    for (int c = 0; c < graph->CountConstructions(); ++c) BuildConstruction(c, old, built);
    // Wired after the walk, since the callback takes its lists of editors from the finished
    // tables.
    WireSimulator(built);
  }
  t_ = std::move(built);
  // Comes after the move into t_, because ApplyClock walks t_; the editors just made have not been
  // given the set's clock yet.
  ApplyClock();
  // The old editors that were not kept go with `old`.
}

// The clock is also stored, so that Create can give it to the editors of later builds.
void ProjectEditorSet::SetClock(ci::geometry::EditorClock clock) {
  clock_ = std::move(clock);
  ApplyClock();
}

void ProjectEditorSet::ApplyClock() const {
  // An empty clock gives the editors the steady one.
  const auto give = [this](ci::geometry::Graph2DGUIManagerBase<double>* e) {
    if (e) e->SetClock(clock_);
  };
  for (const auto& e : t_.lines) give(e.get());
  for (const auto& row : t_.elements)
    for (const auto& e : row) give(e.get());
  for (const auto& row : t_.areas)
    for (const auto& e : row) give(e.get());
  // The case tables share one shape, construction then branch then case, but hold different editor
  // types, hence the generic lambda. Null entries are passed over in `give`.
  const auto each_case = [&give](const auto& table) {
    for (const auto& branches : table)
      for (const auto& cases : branches)
        for (const auto& e : cases) give(e.get());
  };
  each_case(t_.boundary);
  each_case(t_.results);
  each_case(t_.labels);
  each_case(t_.boxes);
}

// Appends one row or entry for construction `c` to every table, a null one where no editor can be
// made. Create must therefore call this for 0, 1, 2 and so on without gaps, or the tables' indices
// would no longer match those of the validator graph.
void ProjectEditorSet::BuildConstruction(int c, Tables& old, Tables& built) {
  const auto& graph = project_->GetValidatorGraph();
  const ci::AlgorithmValidatorPtr linesStage = graph->GetConstructionLinesValidator(c);
  const auto linesGraph = stage_graph<lines_graph_t>(linesStage);

  // The construction lines.
  std::shared_ptr<LinesEditor> lines = find_gui_manager_for_graph(old.lines, linesGraph.get());
  // An editor found for this same graph object is kept with the state it holds; if the stage now
  // has another graph, none is found and a new editor is made.
  if (!lines && linesGraph)
    lines = std::make_shared<LinesEditor>(units_, linesGraph, kEditorHistoryLimit, kEditorCircleArches);
  if (lines) {
    // A kept editor still carries the callbacks of the previous build. Without clearing them, each
    // rebuild would add another set and one edit would be reported several times.
    lines->changeListeners.clear();
    lines->AddChangeListener(invalidate(linesStage));
    lines->AddChangeListener(mark_modified(project_, editListener_));
  }
  built.lines.push_back(lines);

  // The elements groups, over the construction lines.
  static const std::vector<std::shared_ptr<ElementsEditor>> none;
  // The old tables may have fewer rows, as when a construction was added since the last build; the
  // shared empty list then stands in.
  const auto& oldGroups = c < static_cast<int>(old.elements.size()) ? old.elements[c] : none;
  // The reference stays valid because no further row is added to built.elements before this method
  // returns.
  auto& groups = built.elements.emplace_back();
  for (int g = 0; g < graph->CountElementsGroups(c); ++g) {
    const ci::AlgorithmValidatorPtr group = graph->GetElementsGroup(c, g);
    const auto elementsGraph = stage_graph<elements_graph_t>(group);
    std::shared_ptr<ElementsEditor> e = find_gui_manager_for_graph(oldGroups, elementsGraph.get());
    if (!e && linesGraph && elementsGraph)
      e = std::make_shared<ElementsEditor>(units_, linesGraph, elementsGraph, kEditorHistoryLimit);
    if (e) {
      e->changeListeners.clear();
      e->AddChangeCallback(invalidate(group));
      e->AddChangeCallback(mark_modified(project_, editListener_));
      // An edit of the lines redraws the groups over them at once, without waiting for the stage
      // to run again. The list of `lines` was cleared above, so each group is added once for each
      // build.
      if (lines)
        lines->AddChangeListener([w = weak(e)] {
          if (auto p = w.lock()) p->InvalidateRendering();
        });
    }
    groups.push_back(e);
  }
  // A new run of the lines stage redraws every group over it.
  if (linesStage) {
    // Collected after the loop, when all groups are in place. A null group becomes an expired weak
    // pointer and is skipped at the redraw.
    std::vector<std::weak_ptr<ElementsEditor>> all(groups.begin(), groups.end());
    // The stage may finish on a worker thread, so the redraw goes through the gate. Once the gate
    // is gone, a late run posts nothing.
    linesStage->SetCallback([gate = weak(gate_), all] {
      if (auto g = gate.lock())
        g->Post([all] {
          for (const auto& w : all)
            if (auto p = w.lock()) p->InvalidateRendering();
        });
    });
  }

  // The branches: areas over the planar graph of the construction, whose
  // arches are also the areas view's background lines.
  const auto planar = stage_graph<lines_graph_t>(graph->GetConstructionChainNode(c));
  // BuildBranch writes to the last row of these tables through back(), so the rows must exist
  // before the first branch is built.
  built.areas.emplace_back();
  built.boundary.emplace_back();
  built.results.emplace_back();
  built.labels.emplace_back();
  built.boxes.emplace_back();
  for (int b = 0; b < graph->CountConstructionBranches(c); ++b) BuildBranch(c, b, old, built, planar);
}

// Adds branch `b` to the newest construction row: one areas editor, then a boundary editor, a
// result view, a label editor and a box editor for each case. The four case lists grow in step,
// null entries included; CancelAll relies on this when it indexes all four by the number of
// boundary cases.
void ProjectEditorSet::BuildBranch(int c, int b, Tables& old, Tables& built,
                                   const std::shared_ptr<lines_graph_t>& planar) {
  const auto& graph = project_->GetValidatorGraph();
  const ci::AlgorithmValidatorPtr branch = graph->GetConstructionBranch(c, b);
  const auto areasGraph = stage_graph<areas_graph_t>(graph->GetBranchHead(c, b));
  static const std::vector<std::shared_ptr<AreasEditor>> noAreas;
  const auto& oldAreas = c < static_cast<int>(old.areas.size()) ? old.areas[c] : noAreas;
  std::shared_ptr<AreasEditor> areas = find_gui_manager_for_graph(oldAreas, areasGraph.get());
  if (!areas && planar && areasGraph)
    areas = std::make_shared<AreasEditor>(units_, planar, areasGraph, kEditorHistoryLimit);
  if (areas) {
    // Not recorded: a rebuild never gives a picked area the new material.
    areas->ApplyMaterial(DefaultCurrentMaterial(), false);
    // A kept editor already has its background lines from an earlier build, and adding them again
    // would stack a second set.
    if (areas->backgroundGraphs.empty() && planar) areas->AddBackgroundLines(planar);
    areas->changeListeners.clear();
    if (branch) areas->AddChangeCallback(invalidate(branch));
    areas->AddChangeCallback(mark_modified(project_, editListener_));
  }
  if (branch) {
    // The update locks the editor only when it runs, not when it is posted, because a rebuild may
    // drop the editor while the update waits in the queue.
    branch->SetCallback([gate = weak(gate_), w = weak(areas)] {
      if (auto g = gate.lock())
        g->Post([w] {
          if (auto p = w.lock()) p->OnGraphReplaced();
        });
    });
    // The cast gives null for a branch of another type, which then reports no single areas and is
    // redrawn only by the callback above.
    if (auto fill = boost::dynamic_pointer_cast<FillStage>(branch)) {
      // The id is taken while the set is being built, so Create has to run on the GUI thread;
      // otherwise the direct redraw of a cycle below would happen on the wrong thread.
      const std::thread::id gui = std::this_thread::get_id();
      fill->areaCallback = [gate = weak(gate_), w = weak(areas), gui](areas_graph_t::Cycle* cycle) {
        auto p = w.lock();
        if (!p) return;
        if (std::this_thread::get_id() == gui) {
          p->RebuildCycleDrawing(cycle);
        } else if (auto g = gate.lock()) {
          // The cycle may be gone once the GUI thread looks: redraw all.
          g->Post([w] {
            if (auto q = w.lock()) q->InvalidateRendering();
          });
        }
      };
    }
  }
  // Pushed even when null, so that the position in the row remains the branch number.
  built.areas.back().push_back(areas);

  // The boundary cases.
  static const std::vector<std::shared_ptr<BoundaryEditor>> noBoundaries;
  // Either level may be missing when the project has grown since the last build; the search then
  // runs over an empty list and finds nothing to keep.
  const auto* oldBranches = at(old.boundary, c);
  const auto* oldCases = oldBranches ? at(*oldBranches, b) : nullptr;
  const auto& oldBoundaries = oldCases ? *oldCases : noBoundaries;
  auto& boundaries = built.boundary.back().emplace_back();
  auto& results = built.results.back().emplace_back();
  auto& labels = built.labels.back().emplace_back();
  auto& boxes = built.boxes.back().emplace_back();
  const auto simulator = graph->GetSimulatorValidator();
  for (int k = 0; k < graph->CountBranchOutputs(c, b); ++k) {
    const ci::AlgorithmValidatorPtr head = graph->GetBranchOutputHead(c, b, k);
    const ci::AlgorithmValidatorPtr extraction = graph->GetBranchOutput(c, b, k);
    const auto dictionary =
        boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph->GetDictionaryValidator(c, b, k));
    const auto boundaryGraph = stage_graph<boundary_graph_t>(head);
    std::shared_ptr<BoundaryEditor> boundary = find_gui_manager_for_graph(oldBoundaries, boundaryGraph.get());
    // A new boundary editor needs the case's dictionary as well as its graph. Without one of them
    // the case keeps a null entry.
    if (!boundary && boundaryGraph && dictionary) {
      ci::ParameterMap defaultBoundary;
      make_default_boundary_condition(defaultBoundary);
      boundary = std::make_shared<BoundaryEditor>(units_, head, boundaryGraph, dictionary, std::move(defaultBoundary),
                                                  boundary_condition_descriptors(), boundary_coupling_descriptors(),
                                                  boundary_grouping_descriptors(), kEditorHistoryLimit);
    }
    if (boundary) {
      boundary->changeCallbacks.clear();
      // What the simulation reads of the boundaries is made again from
      // them; the extraction itself keeps the assignments.
      ci::AlgorithmValidatorPtr increased = head;
      // The pointer goes into the call as `head`, and what it holds afterwards is the stage to
      // invalidate. When the call answers false, an edit only marks the project as modified.
      if (ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator"))
        boundary->AddChangeCallback(invalidate(increased));
      boundary->AddChangeCallback(mark_modified(project_, editListener_));
    }
    // As with the areas, the editor hears of a new extraction through the gate, and only if it
    // still exists by then.
    if (extraction)
      extraction->SetCallback([gate = weak(gate_), w = weak(boundary)] {
        if (auto g = gate.lock())
          g->Post([w] {
            if (auto p = w.lock()) p->OnGraphReplaced();
          });
      });
    boundaries.push_back(boundary);

    // Result views are made new at every build, never looked up in `old`, and so are the label and
    // box editors that depend on them. State kept in any of these is lost when Create runs.
    std::shared_ptr<ResultEditor> result =
        simulator && dictionary ? std::make_shared<ResultEditor>(units_, simulator, dictionary) : nullptr;
    // The listener is called directly and not through the gate, so it runs on whichever thread the
    // result view reports from.
    if (result)
      result->onOutOfMemory = [l = std::weak_ptr<std::function<void()>>(outOfMemoryListener_)] {
        if (auto f = l.lock(); f && *f) (*f)();
      };
    results.push_back(result);
    // A label editor reads its values through the host, so a case without a result view has no
    // label editor either.
    labels.push_back(result ? boost::make_shared<LabelEditor>(units_, tags_,
                                                               boost::make_shared<ResultLabelHost>(result))
                            : nullptr);
    // Made even without a result view, so this list has no null entries; the box editor may
    // receive a null `result`.
    boxes.push_back(std::make_shared<BoxEditor>(units_, result, project_));
  }
}

// One callback for the simulator reaching every case's result view and
// labels: a new run invalidates them all, not only the last case's.
void ProjectEditorSet::WireSimulator(const Tables& built) {
  const auto simulator = project_->GetValidatorGraph()->GetSimulatorValidator();
  if (!simulator) return;
  // Null entries are left out here, and the weak pointers let the callback outlive these editors.
  // After a rebuild the simulator gets a new callback with new lists.
  std::vector<std::weak_ptr<ResultEditor>> results;
  std::vector<boost::weak_ptr<LabelEditor>> labels;
  for (const auto& branches : built.results)
    for (const auto& cases : branches)
      for (const auto& r : cases)
        if (r) results.push_back(r);
  for (const auto& branches : built.labels)
    for (const auto& cases : branches)
      for (const auto& l : cases)
        if (l) labels.push_back(l);
  // The labels are marked before the redraw is posted, so they are already out of date when a
  // result view is drawn again.
  simulator->SetCallback([gate = weak(gate_), results, labels] {
    // Labels only raise their own flag: safe on any thread.
    for (const auto& w : labels)
      if (auto p = w.lock()) p->InvalidateLabels();
    if (auto g = gate.lock())
      g->Post([results] {
        for (const auto& w : results)
          if (auto p = w.lock()) p->InvalidateRendering();
      });
  });
}

// ----------------------------------------------------------- the getters

std::shared_ptr<ProjectEditorSet::LinesEditor> ProjectEditorSet::Lines(const EditorIndices& i) const {
  // Null means either an index out of range or a construction for which no editor could be made;
  // callers need not tell them apart.
  const auto* e = at(t_.lines, i.construction);
  return e ? *e : nullptr;
}

std::shared_ptr<ProjectEditorSet::ElementsEditor> ProjectEditorSet::Elements(const EditorIndices& i) const {
  // Groups belong to the construction itself, so the branch and case indices play no part here.
  const auto* groups = at(t_.elements, i.construction);
  const auto* e = groups ? at(*groups, i.elementsGroup) : nullptr;
  return e ? *e : nullptr;
}

std::shared_ptr<ProjectEditorSet::AreasEditor> ProjectEditorSet::Areas(const EditorIndices& i) const {
  const auto* branches = at(t_.areas, i.construction);
  const auto* e = branches ? at(*branches, i.branch) : nullptr;
  return e ? *e : nullptr;
}

// This getter and the three after it differ only in their table; case_entry handles the missing
// levels.
std::shared_ptr<ProjectEditorSet::BoundaryEditor> ProjectEditorSet::Boundary(const EditorIndices& i) const {
  return case_entry(t_.boundary, i);
}
std::shared_ptr<ProjectEditorSet::ResultEditor> ProjectEditorSet::Results(const EditorIndices& i) const {
  return case_entry(t_.results, i);
}
boost::shared_ptr<ProjectEditorSet::LabelEditor> ProjectEditorSet::Labels(const EditorIndices& i) const {
  return case_entry(t_.labels, i);
}
std::shared_ptr<ProjectEditorSet::BoxEditor> ProjectEditorSet::Boxes(const EditorIndices& i) const {
  return case_entry(t_.boxes, i);
}

// Cancels the running operation in every editor of the set, whichever page it belongs to. The
// tables stay unchanged, which is why the method can be const.
void ProjectEditorSet::CancelAll() const {
  auto cancel = [](const auto& editor) {
    if (editor) editor->CancelOperation();
  };
  for (std::size_t c = 0; c < t_.lines.size(); ++c) {
    cancel(t_.lines[c]);
    if (c < t_.elements.size())
      for (const auto& e : t_.elements[c]) cancel(e);
    if (c >= t_.areas.size()) continue;
    for (std::size_t b = 0; b < t_.areas[c].size(); ++b) {
      cancel(t_.areas[c][b]);
      // The count of boundary entries serves for all four case lists, which BuildBranch fills in
      // step.
      const std::size_t cases = t_.boundary[c][b].size();
      for (std::size_t k = 0; k < cases; ++k) {
        cancel(t_.boundary[c][b][k]);
        cancel(t_.results[c][b][k]);
        cancel(t_.labels[c][b][k]);
        cancel(t_.boxes[c][b][k]);
      }
    }
  }
}

void ProjectEditorSet::RedrawConstruction(int construction) const {
  // Caught before the cast, since -1 as std::size_t would become the largest index instead of
  // meaning none.
  if (construction < 0) return;
  const auto c = static_cast<std::size_t>(construction);
  auto redraw = [](const auto& editor) {
    if (editor) editor->InvalidateRendering();
  };
  if (c < t_.lines.size()) redraw(t_.lines[c]);
  if (c < t_.elements.size())
    for (const auto& e : t_.elements[c]) redraw(e);
  if (c >= t_.areas.size()) return;
  // Of the case editors only the boundary and label editors are marked; result views and boxes are
  // left as they are.
  for (std::size_t b = 0; b < t_.areas[c].size(); ++b) {
    redraw(t_.areas[c][b]);
    for (const auto& e : t_.boundary[c][b]) redraw(e);
    // Labels have a flag of their own, so they take InvalidateLabels where the other editors take
    // InvalidateRendering.
    for (const auto& e : t_.labels[c][b])
      if (e) e->InvalidateLabels();
  }
}

}  // namespace Ombrelquasite
