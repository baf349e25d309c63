// The drawing editors of the open project, one per graph: the construction
// lines of each construction, each elements group, the areas of each branch,
// and per boundary case its boundary editor, result view, label editor and
// measuring-box editor. The main window owns one set and hands its current
// editors to the canvas and the panels, so every graph has exactly one
// editor and one undo history.
//
// Create rebuilds the tables for the project as it is now: a lines,
// elements, areas or boundary editor whose graph is the same object as
// before is kept (tool, selection, undo history and drawing data intact);
// result, label and box editors are always made anew. Each rebuild wires the
// editors to the project's validators again: an edit invalidates the stage
// that reads the edited graph, and a stage that replaced or changed a graph
// tells every editor that draws it. A validator notification that arrives on
// a worker thread (a task validating) only queues the editor's update; the
// GUI thread applies the queue (ApplyPendingUpdates) before it paints or
// edits. Editors are reached through weak pointers from the validators, so
// the validators never keep an editor alive.
//
// GUI thread only, except the queued notifications.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "app/canvas/project_editors.h"
#include "app/editors/boundary_editor.h"
#include "app/editors/construction_editor.h"
#include "app/editors/cyclic_editor.h"
#include "app/editors/elements_editor.h"

namespace ci {
class UnitsManager;
}
namespace ci::heat_conduction_2d {
class SimulationResultGUIManager;
}

namespace Ombrelquasite {

class BoxDimensionGUIManager;
class LabelGUIManager;
class LabelTagSource;
class ProjectData;

// Which entry of each table is current. An elements group of -1 means none.
struct EditorIndices {
  int construction = 0;
  int elementsGroup = 0;
  int branch = 0;
  int boundaryCase = 0;
};

// Runs editor updates on the thread that made it and queues those that
// arrive on any other thread until that thread asks for them.
class EditorUpdateGate {
 public:
  EditorUpdateGate() : owner_(std::this_thread::get_id()) {}
  void Post(std::function<void()> update);
  // Owner thread: runs the queued updates in arrival order; true when there
  // were any.
  bool ApplyPending();
  bool HasPending() const { return pending_.load(); }

 private:
  std::thread::id owner_;
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::atomic<bool> pending_{false};
};

class ProjectEditorSet {
 public:
  using LinesEditor = ci::geometry::LinesGUIManager;
  using ElementsEditor = ci::geometry::Graph2DElementsGUIManager;
  using AreasEditor = ci::geometry::AreasGUIManager;
  using BoundaryEditor = ci::geometry::Graph2DBoundaryGUIManager;
  using ResultEditor = ci::heat_conduction_2d::SimulationResultGUIManager;
  using LabelEditor = LabelGUIManager;
  using BoxEditor = BoxDimensionGUIManager;
  template <class E>
  using CaseTable = std::vector<std::vector<std::vector<E>>>;

  // `tags`: the report's tag source every label editor reads (may be empty).
  ProjectEditorSet(boost::shared_ptr<ProjectData> project, std::shared_ptr<ci::UnitsManager> units,
                   boost::weak_ptr<const LabelTagSource> tags = {});
  ~ProjectEditorSet();
  ProjectEditorSet(const ProjectEditorSet&) = delete;
  ProjectEditorSet& operator=(const ProjectEditorSet&) = delete;

  // The report's tag source the label editors read. A new source reaches
  // the label editors the next Create makes.
  const boost::weak_ptr<const LabelTagSource>& TagSource() const { return tags_; }
  void SetTagSource(boost::weak_ptr<const LabelTagSource> tags) { tags_ = std::move(tags); }

  // Rebuilds the tables; with `startEmpty` no editor is kept.
  void Create(bool startEmpty);

  // The clock every editor of the set takes "now" from, those there and
  // those made later (tests drive the click-versus-drag rule with a clock of
  // their own); an empty one gives them the steady clock again.
  void SetClock(ci::geometry::EditorClock clock);
  void Clear();

  // The editors at the indices; null where an index leaves its table (and
  // for elements group -1).
  std::shared_ptr<LinesEditor> Lines(const EditorIndices& at) const;
  std::shared_ptr<ElementsEditor> Elements(const EditorIndices& at) const;
  std::shared_ptr<AreasEditor> Areas(const EditorIndices& at) const;
  std::shared_ptr<BoundaryEditor> Boundary(const EditorIndices& at) const;
  std::shared_ptr<ResultEditor> Results(const EditorIndices& at) const;
  boost::shared_ptr<LabelEditor> Labels(const EditorIndices& at) const;
  std::shared_ptr<BoxEditor> Boxes(const EditorIndices& at) const;

  // Every editor back to its idle tool, construction by construction: the
  // lines editor, its elements editors, then per branch the areas editor and
  // per boundary case the boundary, result, label and box editors.
  void CancelAll() const;
  // The construction's graphs moved under its editors (a transformation):
  // the lines, elements, areas and boundary editors rebuild their drawing
  // data, the label editors look their labels up again.
  void RedrawConstruction(int construction) const;

  // GUI thread: applies what validators reported from a worker; true when
  // anything was pending.
  bool ApplyPendingUpdates() { return gate_->ApplyPending(); }
  bool HasPendingUpdates() const { return gate_->HasPending(); }
  // An update for the GUI thread: run now there, queued from any other.
  void PostUpdate(std::function<void()> update) { gate_->Post(std::move(update)); }

  // Called after every edit a drawing editor reports, once the project is
  // marked modified and the edited stage invalidated (the window tells
  // whether the last results are still those of the project).
  void SetEditListener(std::function<void()> listener) { *editListener_ = std::move(listener); }
  // Called when a result view could not build a picture of the results for
  // want of memory (from within a paint: the listener defers its work).
  void SetOutOfMemoryListener(std::function<void()> listener) { *outOfMemoryListener_ = std::move(listener); }

  // The tables, for whoever walks them (the canvas's elements row).
  const std::vector<std::shared_ptr<LinesEditor>>& LinesTable() const { return t_.lines; }
  const std::vector<std::vector<std::shared_ptr<ElementsEditor>>>& ElementsTable() const { return t_.elements; }
  const std::vector<std::vector<std::shared_ptr<AreasEditor>>>& AreasTable() const { return t_.areas; }
  const CaseTable<std::shared_ptr<BoundaryEditor>>& BoundaryTable() const { return t_.boundary; }
  const CaseTable<std::shared_ptr<ResultEditor>>& ResultsTable() const { return t_.results; }
  const CaseTable<boost::shared_ptr<LabelEditor>>& LabelsTable() const { return t_.labels; }
  const CaseTable<std::shared_ptr<BoxEditor>>& BoxesTable() const { return t_.boxes; }

  // The current material every areas editor starts from: a default
  // material named "Material" (translated), yellow, 0.05 thick.
  static ci::heat_conduction_2d::Material DefaultCurrentMaterial();

 private:
  struct Tables {
    std::vector<std::shared_ptr<LinesEditor>> lines;
    std::vector<std::vector<std::shared_ptr<ElementsEditor>>> elements;
    std::vector<std::vector<std::shared_ptr<AreasEditor>>> areas;
    CaseTable<std::shared_ptr<BoundaryEditor>> boundary;
    CaseTable<std::shared_ptr<ResultEditor>> results;
    CaseTable<boost::shared_ptr<LabelEditor>> labels;
    CaseTable<std::shared_ptr<BoxEditor>> boxes;
  };
  void BuildConstruction(int c, Tables& old, Tables& built);
  void BuildBranch(int c, int b, Tables& old, Tables& built,
                   const std::shared_ptr<ci::heat_conduction_2d::lines_graph_t>& planar);
  void WireSimulator(const Tables& built);
  // Hands the set's clock to every editor of the tables.
  void ApplyClock() const;

  boost::shared_ptr<ProjectData> project_;
  std::shared_ptr<ci::UnitsManager> units_;
  boost::weak_ptr<const LabelTagSource> tags_;
  std::shared_ptr<EditorUpdateGate> gate_ = std::make_shared<EditorUpdateGate>();
  std::shared_ptr<std::function<void()>> editListener_ = std::make_shared<std::function<void()>>();
  std::shared_ptr<std::function<void()>> outOfMemoryListener_ = std::make_shared<std::function<void()>>();
  Tables t_;
  ci::geometry::EditorClock clock_;
};

// The first editor of the list that edits `graph` (the same object), or null.
template <class Editor, class Graph>
std::shared_ptr<Editor> find_gui_manager_for_graph(const std::vector<std::shared_ptr<Editor>>& editors,
                                                   const Graph* graph) {
  for (const auto& e : editors)
    if (e && graph && e->graph.get() == graph) return e;
  return nullptr;
}

}  // namespace Ombrelquasite
