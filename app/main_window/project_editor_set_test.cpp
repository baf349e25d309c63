// The project's editor set: a rebuild keeps the editors of unchanged graphs
// (same objects, undo history intact) and makes the result, label and box
// editors anew; start-empty makes everything new; the areas editors' current
// material; edits invalidate the stage that reads the edited graph; a stage
// run reaches every editor that draws its graph, and only through the GUI
// thread's queue when it runs on a worker; the cancel order.
#include "app/main_window/project_editor_set.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <thread>

#include "app/labels/label_editor.h"
#include "app/project/box_dimension_editor.h"
#include "app/project/project_data.h"
#include "app/results_view/simulation_result_manager.h"
#include "engine/core/units.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace {

using ci::heat_conduction_2d::testing::DrawnProject;
using ci::heat_conduction_2d::testing::drawn_material;
using ci::heat_conduction_2d::testing::P;

// A slab 1.0 x 0.1 filled with "Slab", its boundary extracted.
struct Section {
  boost::shared_ptr<ProjectData> project;
  std::unique_ptr<DrawnProject> drawn;
  std::unique_ptr<ProjectEditorSet> set;

  Section() {
    DrawnProject::Setup();
    project = boost::make_shared<ProjectData>();
    project->Reset(true);
    drawn = std::make_unique<DrawnProject>(project->GetSimulationContext(), project->GetValidatorGraph(),
                                           project->GetImageLibrary());
    drawn->Rectangle(P(0, 0), P(1.0, 0.1));
    drawn->Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
    EXPECT_TRUE(project->GetValidatorGraph()->GetBranchOutput(0, 0, 0)->Validate());
    set = std::make_unique<ProjectEditorSet>(project, std::make_shared<ci::UnitsManager>());
    set->Create(false);
  }
  const auto& Graph() const { return project->GetValidatorGraph(); }
};

struct Snapshot {
  std::shared_ptr<void> lines, elements, areas, boundary, results, boxes;
  boost::shared_ptr<void> labels;
  explicit Snapshot(const ProjectEditorSet& s, EditorIndices at = {})
      : lines(s.Lines(at)),
        elements(s.Elements(at)),
        areas(s.Areas(at)),
        boundary(s.Boundary(at)),
        results(s.Results(at)),
        boxes(s.Boxes(at)),
        labels(s.Labels(at)) {}
};

TEST(ProjectEditorSet, RebuildKeepsTheEditingEditorsAndRenewsTheViews) {
  Section s;
  const Snapshot first(*s.set);
  for (const auto& e : {first.lines, first.elements, first.areas, first.boundary, first.results, first.boxes})
    EXPECT_TRUE(e);
  EXPECT_TRUE(first.labels);
  ASSERT_TRUE(s.set->Lines({})->AddLine(P(0, 0.05), P(1.0, 0.05)));
  ASSERT_TRUE(s.set->Lines({})->history.CanUndo());

  s.set->Create(false);
  const Snapshot kept(*s.set);
  EXPECT_EQ(kept.lines, first.lines);
  EXPECT_EQ(kept.elements, first.elements);
  EXPECT_EQ(kept.areas, first.areas);
  EXPECT_EQ(kept.boundary, first.boundary);
  EXPECT_NE(kept.results, first.results);
  EXPECT_NE(kept.labels, first.labels);
  EXPECT_NE(kept.boxes, first.boxes);
  EXPECT_TRUE(s.set->Lines({})->history.CanUndo()) << "the undo history survives the rebuild";
  EXPECT_EQ(s.set->Boxes({})->GetResultEditor(), s.set->Results({})) << "boxes snap to their own case's view";

  s.set->Create(true);
  const Snapshot fresh(*s.set);
  EXPECT_NE(fresh.lines, first.lines);
  EXPECT_NE(fresh.elements, first.elements);
  EXPECT_NE(fresh.areas, first.areas);
  EXPECT_NE(fresh.boundary, first.boundary);
  EXPECT_FALSE(s.set->Lines({})->history.CanUndo());

  // A new project: new graphs, so nothing can be kept.
  s.project->Reset(true);
  s.set->Create(false);
  EXPECT_NE(Snapshot(*s.set).lines, fresh.lines);
}

// The set's clock reaches the editors there and those a rebuild makes
// anew; an empty clock gives back the steady one.
TEST(ProjectEditorSet, TheClockReachesEveryEditorMadeBeforeOrAfter) {
  Section s;
  const std::chrono::microseconds fixed(42);
  s.set->SetClock([fixed] { return fixed; });
  const auto all_fixed = [&] {
    const ci::geometry::Graph2DGUIManagerBase<double>* editors[] = {
        s.set->Lines({}).get(),   s.set->Elements({}).get(), s.set->Areas({}).get(), s.set->Boundary({}).get(),
        s.set->Results({}).get(), s.set->Labels({}).get(),   s.set->Boxes({}).get()};
    for (const auto* e : editors)
      if (!e || e->Now() != fixed) return false;
    return true;
  };
  EXPECT_TRUE(all_fixed());
  s.set->Create(true);
  EXPECT_TRUE(all_fixed()) << "editors made anew";
  s.set->SetClock(nullptr);
  EXPECT_NE(s.set->Lines({})->Now(), fixed);
  EXPECT_NE(s.set->Boxes({})->Now(), fixed);
}

TEST(ProjectEditorSet, IndicesOutsideTheTablesGiveNoEditor) {
  Section s;
  const EditorIndices outside[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {-1, 0, 0, 0}};
  for (const EditorIndices& at : outside) {
    SCOPED_TRACE(::testing::Message() << at.construction << at.elementsGroup << at.branch << at.boundaryCase);
    const bool construction = at.construction == 0;
    const bool group = construction && at.elementsGroup == 0;
    const bool branch = construction && at.branch == 0;
    const bool boundaryCase = branch && at.boundaryCase == 0;
    const Snapshot e(*s.set, at);
    EXPECT_EQ(bool(e.lines), construction);
    EXPECT_EQ(bool(e.elements), group);
    EXPECT_EQ(bool(e.areas), branch);
    EXPECT_EQ(bool(e.boundary), boundaryCase);
    EXPECT_EQ(bool(e.results), boundaryCase);
    EXPECT_EQ(bool(e.labels), boundaryCase);
    EXPECT_EQ(bool(e.boxes), boundaryCase);
  }
  ProjectEditorSet empty(boost::make_shared<ProjectData>(), nullptr);  // never built: no construction
  empty.Create(false);
  EXPECT_TRUE(empty.LinesTable().empty());
  EXPECT_FALSE(empty.Lines({}));
}

TEST(ProjectEditorSet, AreasStartFromTheDefaultMaterialWithoutRepaintingAPick) {
  Section s;
  auto areas = s.set->Areas({});
  ASSERT_TRUE(areas);
  EXPECT_EQ(areas->currentData.name, L"Material");
  EXPECT_EQ(areas->currentData.color, (ci::math::vec4<float>{1.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_DOUBLE_EQ(areas->currentData.thickness, 0.05);
  EXPECT_FALSE(areas->backgroundGraphs.empty());
  const std::size_t backgrounds = areas->backgroundGraphs.size();

  // The user picked the slab and chose another current material; a rebuild
  // sets the default again but leaves the slab as it is, with no undo step.
  ASSERT_EQ(areas->graph->cycles.size(), 1u);
  areas->SetTool(ProjectEditorSet::AreasEditor::PickTool);
  areas->pickedArea = areas->graph->cycles.front();
  areas->currentData = drawn_material(2.0, L"Brick");
  const bool couldUndo = areas->history.CanUndo();
  s.set->Create(false);
  ASSERT_EQ(s.set->Areas({}), areas);
  EXPECT_EQ(areas->currentData.name, L"Material");
  EXPECT_EQ(areas->graph->cycles.front()->name, L"Slab");
  EXPECT_EQ(areas->history.CanUndo(), couldUndo);
  EXPECT_EQ(areas->backgroundGraphs.size(), backgrounds) << "a kept editor gets no second background";
}

TEST(ProjectEditorSet, EditsInvalidateTheirStage) {
  Section s;
  const auto& graph = s.Graph();
  ASSERT_TRUE(graph->GetBranchOutput(0, 0, 0)->Validate());
  ci::AlgorithmValidatorPtr increased = graph->GetBranchOutputHead(0, 0, 0);
  ASSERT_TRUE(ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator"));
  ASSERT_TRUE(increased->Validate());
  struct Case {
    const char* edit;
    std::function<void()> make;
    ci::AlgorithmValidatorPtr stage;
  };
  const Case cases[] = {
      {"lines", [&] { s.set->Lines({})->AddLine(P(0.2, 0), P(0.2, 0.1)); }, graph->GetConstructionLinesValidator(0)},
      {"elements", [&] { s.set->Elements({})->NotifyChanged(); }, graph->GetElementsGroup(0, 0)},
      {"areas", [&] { s.set->Areas({})->NotifyChanged(); }, graph->GetConstructionBranch(0, 0)},
      {"boundary", [&] { s.set->Boundary({})->NotifyChanged(); }, increased},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    ASSERT_TRUE(c.stage->Validate());
    ASSERT_TRUE(c.stage->IsValid());
    c.make();
    EXPECT_FALSE(c.stage->IsValid());
  }
}

TEST(ProjectEditorSet, StageRunsReachEveryGroupAndCase) {
  Section s;
  const auto& graph = s.Graph();
  ASSERT_TRUE(graph->AddElementsGroup(0));
  ASSERT_TRUE(graph->AddElementsGroup(0));
  s.set->Create(false);
  ASSERT_EQ(s.set->ElementsTable().at(0).size(), 3u);
  auto clean = [&] {
    for (const auto& e : s.set->ElementsTable()[0]) e->backgroundDirty = false;
  };
  auto dirtyGroups = [&] {
    int n = 0;
    for (const auto& e : s.set->ElementsTable()[0]) n += e->backgroundDirty;
    return n;
  };

  // A lines edit redraws every group over the lines, and so does a run of
  // the lines stage (not only the last group's editor).
  clean();
  s.set->Lines({})->AddLine(P(0.3, 0), P(0.3, 0.1));
  EXPECT_EQ(dirtyGroups(), 3);
  clean();
  ASSERT_TRUE(graph->GetConstructionLinesValidator(0)->Validate());
  EXPECT_EQ(dirtyGroups(), 3);

  // The simulator's run marks the labels of the case stale.
  auto labels = s.set->Labels({});
  ASSERT_FALSE(labels->AreLabelsStale());
  graph->GetSimulatorValidator()->Invalidate();
  // Only the base's callbacks run: the stages before the simulator are
  // valid, so no simulation is made here.
  graph->GetSimulatorValidator()->ci::AlgorithmValidator::Validate();
  EXPECT_TRUE(labels->AreLabelsStale());
}

TEST(ProjectEditorSet, WorkerRunsWaitForTheGuiThread) {
  Section s;
  const auto& graph = s.Graph();
  auto elements = s.set->Elements({});
  elements->backgroundDirty = false;
  std::thread worker([&] {
    graph->GetConstructionLinesValidator(0)->Invalidate();
    graph->GetConstructionLinesValidator(0)->Validate();
  });
  worker.join();
  EXPECT_FALSE(elements->backgroundDirty) << "nothing touched from the worker";
  EXPECT_TRUE(s.set->HasPendingUpdates());
  EXPECT_TRUE(s.set->ApplyPendingUpdates());
  EXPECT_TRUE(elements->backgroundDirty);
  EXPECT_FALSE(s.set->ApplyPendingUpdates()) << "applied once";

  // An editor dropped before the queue is applied is not kept alive by it.
  std::thread again([&] { graph->GetConstructionLinesValidator(0)->Invalidate(), graph->GetConstructionLinesValidator(0)->Validate(); });
  again.join();
  std::weak_ptr<ProjectEditorSet::ElementsEditor> gone = elements;
  elements.reset();
  s.project->Reset(true);
  s.set->Create(false);
  EXPECT_TRUE(gone.expired());
  s.set->ApplyPendingUpdates();
}

TEST(ProjectEditorSet, CancelAllReturnsEveryEditorToIdle) {
  Section s;
  auto lines = s.set->Lines({});
  auto areas = s.set->Areas({});
  auto boundary = s.set->Boundary({});
  lines->SetTool(1);
  areas->SetTool(ProjectEditorSet::AreasEditor::FillTool);
  boundary->SetTool(ProjectEditorSet::BoundaryEditor::AssignTool);
  s.set->Results({})->SetTool(ProjectEditorSet::ResultEditor::TemperatureTool);
  s.set->CancelAll();
  EXPECT_EQ(lines->tool, 0);
  EXPECT_EQ(areas->tool, 0);
  EXPECT_EQ(boundary->tool, 0);
}

}  // namespace
}  // namespace Ombrelquasite
