// Guards the project merge without a display: the other file loaded
// privately and its lines inserted as one selected, undoable insertion (or
// nothing at all when the file cannot be read); the user's moves summed
// until the selection changes, with one warning; and the merge task
// carrying element groups, areas with textures, segment materials,
// boundary conditions and labels, so that the merged project simulates as
// the other one did. Callbacks never reach a merger that is gone.
#include "app/project/merger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/project/project_file.h"
#include "app/project/testing/frame_project.h"
#include "app/project/testing/merged_project.h"
#include "app/testing/temp_folder.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/heat_conduction_2d/section_element_list.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
using ci::ParameterMap;
using ci::geometry::testing::ManualClock;
using ci::heat_conduction_2d::testing::drawn_graph_of;
using ci::heat_conduction_2d::testing::drawn_material;
using namespace ci::heat_conduction_2d;

// The slab 1.0 x 0.1 m of conductivity 1 at x0: interior air on top
// (condition 0), an increased interior condition 1 on no edge, exterior
// air below (2); a textured material.
void draw_slab_at(const DrawnProject& p, double x0) {
  p.Rectangle(P(x0, 0), P(x0 + 1.0, 0.1));
  Material m = drawn_material(1.0, L"Slab");
  std::vector<std::uint8_t> pixels(2 * 2 * 3, 200);
  ci::image::bmp_image picture;
  picture.set(1, 1, 2, 2, pixels.data());
  m.textureID = p.images->Add(picture, ci::image::ImageID{1, 2, "slab.bmp"}, false);
  p.Fill(P(x0 + 0.5, 0.05), m);
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(x0, 0.1), P(x0 + 1.0, 0.1), 0);
  p.Boundary(P(x0, 0), P(x0 + 1.0, 0), 2);
  p.Validate();
  record_contained_points(p);
}

struct Target {
  FrameProject f;
  ManualClock clock;
  std::shared_ptr<ci::geometry::LinesGUIManager> lines;
  std::shared_ptr<ci::geometry::AreasGUIManager> areas;
  std::vector<std::string> warnings;

  // With a file: the open project is that file, loaded before the editors
  // are made over its graphs.
  explicit Target(const std::filesystem::path& file = {}) {
    if (!file.empty()) {
      EXPECT_TRUE(load_file(file.wstring(), f.project));
      f.project->PrepareTasks();
    }
    const auto& g = *f.drawing.graph;
    lines = ci::geometry::testing::make_lines_editor(
        ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionLinesValidator(0))), clock);
    areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(
        ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionChainNode(0))),
        ci::std_shared(drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0))), clock);
  }
  boost::shared_ptr<MergeValidator> Merge(const std::filesystem::path& file, bool adiabaticSplit = false,
                                          const ParameterMap& transformation = {}) {
    return boost::make_shared<MergeValidator>(
        file.wstring(), transformation, 0, 0, 0, 0, adiabaticSplit, std::vector<P>{}, load_file,
        [this](const std::wstring&, const std::string& key) { warnings.push_back(key); }, f.project, nullptr, lines,
        areas);
  }
  std::size_t LineNodes() const { return lines->graph->nodes.size(); }
  // The user picks nodes (none: the selection is emptied).
  void Select(std::initializer_list<lines_graph_t::Node*> nodes) const {
    ci::geometry::PointerSet<lines_graph_t::Node> set;
    for (auto* n : nodes) set.insert(n);
    lines->selector.SelectNodes(set);
  }
  const areas_graph_t& Areas() const { return *drawn_graph_of<areas_graph_t>(f.drawing.graph->GetBranchHead(0, 0)); }
};

// A project file holding the slab at x0, saved in the text payload with an
// extra-data block (the report document) that the merge must get past.
std::filesystem::path save_source(const TempFolder& dir, double x0, const std::function<void(FrameProject&)>& more = {}) {
  FrameProject s;
  draw_slab_at(s.drawing, x0);
  if (more) more(s);
  s.project->SetExtraDataWriter([](std::ostream& o) { o << "<report/>"; });
  const auto path = dir.path() / "other.kdp";
  EXPECT_TRUE(s.project->Save(path.wstring(), kSaveText));
  return path;
}

TEST(ProjectMerge, InsertionIsOneSelectedUndoStep) {
  TempFolder dir;
  const auto file = save_source(dir, 0.0);
  Target t;
  const auto v = t.Merge(file);
  ASSERT_TRUE(v->IsReady());
  EXPECT_EQ(t.LineNodes(), 4u);
  EXPECT_EQ(t.lines->selector.Selected().size(), 4u) << "the inserted nodes are the selection";
  EXPECT_TRUE(t.warnings.empty()) << "the insertion's own selection change does not warn";
  EXPECT_FALSE(v->IsValid());
  v->GetMerger()->MergeConstructionLines(0, 0);
  EXPECT_EQ(t.LineNodes(), 4u) << "inserted once";
  while (t.lines->history.CanUndo()) t.lines->Undo();
  EXPECT_EQ(t.LineNodes(), 0u) << "undo takes the insertion back";
  EXPECT_FALSE(v->IsCancellable());
  EXPECT_EQ(v->GetOwnStepCount(), 1);
}

// A file the loader refuses (garbage, a truncated project, one written by a
// newer program) leaves the merge not ready and the open project as it was:
// no lines, its own conditions; validating does nothing.
TEST(ProjectMerge, UnreadableFileChangesNothing) {
  TempFolder dir;
  std::string good;
  {
    std::ifstream in(save_source(dir, 0.0), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(good.size(), kProjectPayloadOffset);
  std::string newer = good;
  newer[kProjectPayloadOffset - 2] = 1;  // program version 2.1.x
  newer[kProjectPayloadOffset - 1] = 0;
  const std::pair<const char*, std::string> cases[] = {
      {"damaged.kdn", "not a project"},
      {"truncated.kdp", good.substr(0, good.size() / 2)},
      {"newer.kdp", newer},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const auto file = dir.path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    Target t;
    t.f.drawing.Air(L"Old", 5.0, 0.5);
    const auto v = t.Merge(file);
    EXPECT_FALSE(v->IsReady());
    EXPECT_EQ(t.LineNodes(), 0u);
    EXPECT_FALSE(t.lines->history.CanUndo());
    EXPECT_FALSE(v->Validate());
    EXPECT_EQ(t.LineNodes(), 0u);
    EXPECT_EQ(t.f.drawing.Dictionary()->GetGroup("boundaries").size(), 1u);
  }
  EXPECT_FALSE(merge_failure_message().empty());
}

// The caller's transformation is applied once, before the insertion: the
// lines arrive moved, and the merge task adds nothing more to them or to
// the area.
TEST(ProjectMerge, TransformationAppliedOnce) {
  TempFolder dir;
  const auto file = save_source(dir, 0.0);
  Target t;
  const ParameterMap shift{{"transformation", ParameterMap{{"__descriptor_name__", std::string("__traslation__")},
                                                           {"traslation", ci::math::vec2<float>(1.0f, 0.5f)}}}};
  const auto v = t.Merge(file, false, shift);
  ASSERT_TRUE(v->IsReady());
  P mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
  t.lines->graph->GetBounds(mn, mx, true);
  EXPECT_EQ(mn, P(1.0, 0.5));
  EXPECT_EQ(mx, P(2.0, 0.6));
  ASSERT_TRUE(v->Validate());
  t.lines->graph->GetBounds(mn, mx, true);
  EXPECT_EQ(mx, P(2.0, 0.6));
  ASSERT_EQ(t.Areas().cycles.size(), 1u);
  ci::geometry::extend_box_by_cycle(*t.Areas().cycles.front(), mn, mx, true);
  EXPECT_EQ(mn, P(1.0, 0.5));
  EXPECT_EQ(mx, P(2.0, 0.6));
}

// Moves count until the selection changes (one warning), later ones not;
// a displacement up to DBL_EPSILON is no move at all.
TEST(ProjectMerge, MovesTrackedUntilTheSelectionChanges) {
  TempFolder dir;
  const auto file = save_source(dir, 0.0);
  Target t;
  const auto v = t.Merge(file);
  const auto& m = *v->GetMerger();
  t.lines->MoveSelectionBy(P(0.5, 0));
  t.lines->MoveSelectionBy(P(0.25, 0.125));
  EXPECT_EQ(m.GetDisplacement(), P(0.75, 0.125));
  t.Select({});
  t.Select({t.lines->graph->nodes.front()});
  EXPECT_EQ(t.warnings, std::vector<std::string>{"merge_selection_changed"}) << "once";
  t.lines->MoveSelectionBy(P(1, 1));
  EXPECT_EQ(m.GetDisplacement(), P(0.75, 0.125));
  EXPECT_FALSE(m.IsTracking());
}

// The merger goes with its validator: the lines editor's callbacks go too.
TEST(ProjectMerge, CallbacksEndWithTheMerger) {
  TempFolder dir;
  const auto file = save_source(dir, 0.0);
  Target t;
  auto v = t.Merge(file);
  boost::weak_ptr<Merger> merger = v->GetMerger();
  v.reset();
  EXPECT_TRUE(merger.expired());
  t.lines->MoveSelectionBy(P(1, 0));
  t.Select({});
  EXPECT_TRUE(t.warnings.empty());
}

// The merge task runs on a worker thread: the editors change their graphs
// there but neither rebuild their drawing data nor call their listeners
// (which may reach the toolkit); the window catches up afterwards, once.
TEST(ProjectMerge, WorkerLeavesDrawingAndListenersToTheWindow) {
  TempFolder dir;
  const auto file = save_source(dir, 0.0);
  Target t;
  int lineChanges = 0, areaChanges = 0;
  t.lines->AddChangeListener([&] { ++lineChanges; });
  t.areas->AddChangeCallback([&] { ++areaChanges; });
  const auto v = t.Merge(file);
  ASSERT_TRUE(v->IsReady());
  EXPECT_EQ(lineChanges, 1) << "the insertion, on the GUI thread, tells at once";
  t.areas->rendering.Update();
  ASSERT_TRUE(t.areas->rendering.batches.empty());

  bool merged = false;
  std::thread worker([&] { merged = v->Validate(); });
  worker.join();
  ASSERT_TRUE(merged);
  ASSERT_EQ(t.Areas().cycles.size(), 1u) << "the slab was filled";
  EXPECT_FALSE(t.Areas().cycles.front()->containedPoints.empty())
      << "the fill's model data is there without the drawing (a later refill finds the area by it)";
  EXPECT_EQ(areaChanges, 0);
  EXPECT_TRUE(t.areas->rendering.batches.empty()) << "nothing drawn from the worker";
  EXPECT_FALSE(t.areas->rendering.dirty);
  EXPECT_FALSE(t.areas->WorkerEditing());
  EXPECT_FALSE(t.lines->WorkerEditing());

  EXPECT_TRUE(t.areas->ApplyWorkerEdits());
  EXPECT_FALSE(t.lines->ApplyWorkerEdits()) << "no split asked: the lines were not edited";
  EXPECT_EQ(areaChanges, 1);
  EXPECT_EQ(lineChanges, 1);
  t.areas->rendering.Update();
  EXPECT_EQ(t.areas->rendering.batches.size(), 1u);
}

// The slab merged into an empty project, moved by the user on the way:
// its area (with its texture), element groups, conditions, assignments and
// labels arrive where the lines went, and the project simulates as the
// slab did: L2D = 1 / (0.13 + 0.1 + 0.04). The open project frames its
// drawing with adiabatic strips (its own setting: global parameters are
// not merged), so the slab's sides carry no flow. The element outline lies
// on the slab's outline: outlines join the drawing's lines, and one across
// the slab would split it (an area keeps only the part holding its
// contained points).
TEST(ProjectMerge, MergedProjectSimulates) {
  TempFolder dir;
  boost::shared_ptr<SectionElement> section;
  const auto file = save_source(dir, 0.0, [&](FrameProject& s) {
    s.drawing.AdiabaticSides();
    auto& graph = *s.drawing.graph;
    graph.AddElementsGroup(0);
    graph.AddElementsGroup(0);
    s.drawing.Outline(P(0, 0), P(1.0, 0.1), 2);
    s.drawing.AddSectionLine(P(0.5, 0), P(0.5, 0.1), 0.05);
  });
  Target t;
  t.f.drawing.Air(L"Old", 5.0, 0.5);
  const auto v = t.Merge(file);
  ASSERT_TRUE(v->IsReady());
  const auto source = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
      v->GetSourceProject()->GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
  const LabelPtr label = make_label_of_kind(kWorldLabelKind, L"note");
  label->SetPoint(0, label_vec3(0.5f, 0.05f, 0.0f));
  source->Add(label, "labels", "note");
  t.lines->MoveSelectionBy(P(2.0, 0));
  ASSERT_TRUE(v->Validate());

  const auto& graph = *t.f.drawing.graph;
  EXPECT_EQ(graph.CountElementsGroups(0), 3);
  EXPECT_EQ(t.f.drawing.ElementsGroup(2)->cycles.size(), 1u);
  const auto& sections = get_section_elements(*t.f.drawing.ElementsGroup(0));
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections.front()->v1, P(2.5, 0)) << "moved with the lines";
  EXPECT_EQ(sections.front(), get_section_elements(*drawn_graph_of<elements_graph_t>(
                                  v->GetSourceProject()->GetValidatorGraph()->GetElementsGroup(0, 0))).front())
      << "shared with the source";

  // The slab, and the strips beside it: the open project was empty, so it
  // took the other project's settings with its drawing, and its own stages
  // drew the strips again (the other project's belonged to its run).
  ASSERT_EQ(t.Areas().cycles.size(), 3u);
  const areas_graph_t::Cycle* slab = nullptr;
  for (const auto* c : t.Areas().cycles) {
    if (c->name != L"Slab") {
      EXPECT_EQ(c->type, kMaterialAdiabatic);
      continue;
    }
    EXPECT_EQ(slab, nullptr) << "one slab";
    slab = c;
  }
  ASSERT_NE(slab, nullptr);
  const auto& area = *slab;
  P mn, mx;
  ci::geometry::extend_box_by_cycle(area, mn, mx, true);
  EXPECT_EQ(mn, P(2.0, 0));
  EXPECT_EQ(mx, P(3.0, 0.1));
  ASSERT_NE(area.textureID, -1);
  EXPECT_EQ(t.f.project->GetImageLibrary()->GetImage(area.textureID).second.name, "slab.bmp");
  const auto dictionary = t.f.drawing.Dictionary();
  // Into the empty drawing the merge is a load: the slab's three and the
  // default the load adds keep their places, and the list holds them alone
  // (the open project's own condition does not follow them).
  std::map<int, std::wstring> names;
  for (const auto& [key, weak] : dictionary->GetGroup("boundaries")) {
    const auto c = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
    const ParameterMap& m = c->GetParameterMap();
    names[ci::parameter_value<int>("id", m)] = ci::parameter_value<std::wstring>("name", m);
  }
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], L"Interior");
  EXPECT_EQ(names[2], L"Exterior");
  EXPECT_EQ(names.count(4), 0u) << "the open project's \"Old\"";
  EXPECT_EQ(dictionary->GetGroup("labels").count("label 0"), 1u);
  EXPECT_TRUE(source->GetGroup("labels").empty()) << "moved, not copied";
  label_vec3 anchor;
  label->GetPoint(0, anchor);
  EXPECT_EQ(anchor.x, 2.5f) << "moved with the lines";

  ASSERT_TRUE(t.f.Simulate()) << t.f.drawing.Simulator().GetMessage();
  EXPECT_NEAR(ci::parameter_value<double>("lf2d", t.f.Results()), 1.0 / 0.27, 1e-3);
}

// The user's total move reaches the other project only when its length
// exceeds the double epsilon, and then as one single-precision translation
// (seen on a section line's end, which a translation moves in double).
TEST(ProjectMerge, DisplacementAppliedBeyondEpsilonOnly) {
  TempFolder dir;
  // The line stands off the coordinate grid (by a picometre), so that a move
  // far below a grid step is not caught back onto it and shows.
  const double x0 = 0.5 + 1e-12;
  const auto file = save_source(dir, 0.0, [x0](FrameProject& s) { s.drawing.AddSectionLine(P(x0, 0), P(x0, 0.1), 0.05); });
  const struct {
    P move;
    double x;
  } cases[] = {
      {P(0, 0), x0},
      {P(1e-16, 1e-16), x0},  // length 1.4e-16: no move
      {P(2e-16, 1e-16), x0 + double(2e-16f)},  // length 2.24e-16: moved
      {P(0.1, 0), x0 + double(0.1f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.move.x);
    Target t;
    const auto v = t.Merge(file);
    ASSERT_TRUE(v->IsReady());
    t.lines->MoveSelectionBy(c.move);
    ASSERT_TRUE(v->Validate());
    const auto& sections = get_section_elements(*drawn_graph_of<elements_graph_t>(
        v->GetSourceProject()->GetValidatorGraph()->GetElementsGroup(0, 0)));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections.front()->v1.x, c.x);
  }
}

// Areas come over by their contained points: an area without any by a
// point of its own face, one whose points all lie within the threshold of
// its outline still, a hole with its outer area; a texture the
// open project's library already holds (by its id) is reused.
TEST(ProjectMerge, AreasByTheirPointsWithTexturesReused) {
  TempFolder dir;
  const auto file = save_source(dir, 0.0, [](FrameProject& s) {
    s.drawing.Rectangle(P(0.1, 0.03), P(0.2, 0.07));  // a hole in the slab
    s.drawing.Rectangle(P(2.0, 0), P(2.5, 0.1));
    s.drawing.Rectangle(P(3.0, 0), P(3.5, 0.1));
    s.drawing.Fill(P(2.25, 0.05), drawn_material(1.0, L"Pointless"));
    s.drawing.Fill(P(3.25, 0.05), drawn_material(1.0, L"Edge"));
    record_contained_points(s.drawing);
    for (auto* c : drawn_graph_of<areas_graph_t>(s.drawing.graph->GetBranchHead(0, 0))->cycles) {
      if (c->name == L"Pointless") c->containedPoints.clear();
      if (c->name == L"Edge") c->containedPoints.assign(1, P(3.25, 0.1 - 0.00001));
    }
  });
  Target t;
  const auto& library = *t.f.project->GetImageLibrary();
  std::vector<std::uint8_t> pixels(2 * 2 * 3, 50);
  ci::image::bmp_image picture;
  picture.set(1, 1, 2, 2, pixels.data());
  t.f.project->GetImageLibrary()->Add(picture, ci::image::ImageID{7, 8, "other.bmp"}, false);
  const int slab = t.f.project->GetImageLibrary()->Add(picture, ci::image::ImageID{1, 2, "slab.bmp"}, false);
  const auto v = t.Merge(file);
  ASSERT_TRUE(v->IsReady());
  ASSERT_TRUE(v->Validate());

  std::map<std::wstring, const areas_graph_t::Cycle*> areas;
  int holes = 0;
  for (const auto* c : t.Areas().cycles) {
    if (c->parent) {
      ++holes;
      continue;
    }
    EXPECT_TRUE(areas.emplace(c->name, c).second) << "one area each";
  }
  EXPECT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas.count(L"Pointless"), 1u) << "no contained point: placed by its own face";
  ASSERT_EQ(areas.count(L"Edge"), 1u) << "a point near its outline does not lose it";
  ASSERT_EQ(areas.count(L"Slab"), 1u);
  EXPECT_EQ(areas[L"Slab"]->holes.size(), 1u);
  EXPECT_EQ(holes, 1);
  EXPECT_EQ(areas[L"Slab"]->textureID, slab) << "the library's own slot";
  EXPECT_EQ(library.GetEntries().size(), 2u) << "nothing added";
}

// Segment materials land on an arch of an ordinary area with the same
// ends: not on the open project's transparent area beside it, and a
// material on a hole's outline finds no place at all.
TEST(ProjectMerge, SegmentMaterialsNeverOntoTransparentAreasOrHoles) {
  TempFolder dir;
  const auto file = save_source(dir, 0.0, [](FrameProject& s) {
    // A hole in the slab: filled again, the slab takes it.
    s.drawing.Rectangle(P(0.1, 0.03), P(0.2, 0.07));
    s.drawing.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
    record_contained_points(s.drawing);
    int set = 0;
    for (auto* c : drawn_graph_of<areas_graph_t>(s.drawing.graph->GetBranchHead(0, 0))->cycles)
      for (auto* a : c->path) {
        const bool top = c->name == L"Slab" && a->v1.y == 0.1 && a->v2.y == 0.1;
        const bool holeTop = c->parent && a->v1.y == 0.07 && a->v2.y == 0.07;
        if (!top && !holeTop) continue;
        a->material = boost::make_shared<Material>(drawn_material(2.0, top ? L"Sill" : L"Hole sill"));
        ++set;
      }
    ASSERT_EQ(set, 2);
  });
  Target t;
  t.f.drawing.Rectangle(P(0, 0.1), P(1.0, 0.2));
  t.f.drawing.Fill(P(0.5, 0.15), drawn_material(1.0, L"Glass", kMaterialTransparent));
  const auto v = t.Merge(file);
  ASSERT_TRUE(v->IsReady());
  ASSERT_TRUE(v->Validate());

  std::vector<std::pair<std::wstring, std::wstring>> found;  // (area, segment material)
  for (const auto* c : t.Areas().cycles)
    for (const auto* a : c->path)
      if (a->material) found.emplace_back(c->parent ? L"hole" : c->name, a->material->name);
  EXPECT_EQ(found, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Slab", L"Sill"}}));
}

// With the adiabatic split an adiabatic area is not re-created; its outer
// edges' middles become nodes of the lines. Segment materials go to the
// arch with the same ends, whichever way it runs.
TEST(ProjectMerge, AdiabaticSplitAndSegmentMaterials) {
  TempFolder dir;
  const auto file = save_source(dir, 0.0, [](FrameProject& s) {
    s.drawing.Rectangle(P(1.0, 0), P(1.2, 0.1));
    s.drawing.Fill(P(1.1, 0.05), drawn_material(0.0, L"Side", kMaterialAdiabatic));
    record_contained_points(s.drawing);
    // The slab's top side (it runs from x = 1 to x = 0) carries the sill.
    auto areas = drawn_graph_of<areas_graph_t>(s.drawing.graph->GetBranchHead(0, 0));
    int sills = 0;
    for (auto* a : areas->arches)
      if (a->v1.y == 0.1 && a->v2.y == 0.1 && std::max(a->v1.x, a->v2.x) <= 1.0) {
        a->material = boost::make_shared<Material>(drawn_material(2.0, L"Sill"));
        ++sills;
      }
    ASSERT_EQ(sills, 1);
  });
  Target t;
  const auto v = t.Merge(file, true);
  ASSERT_TRUE(v->IsReady());
  const std::size_t inserted = t.LineNodes();
  ASSERT_TRUE(v->Validate());
  EXPECT_EQ(t.LineNodes(), inserted + 3) << "three outer edges; the fourth is shared with the slab";
  ASSERT_EQ(t.Areas().cycles.size(), 1u) << "the slab only";
  int sills = 0;
  for (const auto* a : t.Areas().cycles.front()->path) sills += a->material && a->material->name == L"Sill";
  EXPECT_EQ(sills, 1);
}


// The areas of a construction as (name, area without its holes) pairs,
// sorted.
std::vector<std::pair<std::wstring, double>> area_list(const areas_graph_t& areas) {
  std::vector<std::pair<std::wstring, double>> out;
  for (const auto* c : areas.cycles) {
    if (!c || c->parent) continue;
    double a = std::abs(ci::geometry::cycle_signed_area(c->path));
    for (const auto* h : c->holes) a -= std::abs(ci::geometry::cycle_signed_area(h->path));
    out.emplace_back(c->name, std::round(a * 1e9) / 1e9);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Guards the merge into an empty project against the areas whose stored
// points do not place them: an area the region fill made anew (after the
// lines moved, or in a drawing transformed by a script and saved) has no
// contained point until the window draws it; the merge filled nothing for
// it (the merged project had no closed area, or its conditions lay on no
// edge) where a load of the same file simulates. A point
// left from an earlier outline in another area must not take that area's
// region either. The merge gives the areas and the figures of the load.
TEST(ProjectMerge, IntoAnEmptyProjectAsALoadWhateverTheAreasPoints) {
  struct Case {
    const char* name;
    std::function<void(areas_graph_t&)> points;
  };
  const Case cases[] = {
      {"no contained points", [](areas_graph_t& areas) {
         for (auto* c : areas.cycles)
           if (c) c->containedPoints.clear();
       }},
      // The steel's point left in the cavity beside it, filled before it.
      {"a point in another area", [](areas_graph_t& areas) {
         for (auto* c : areas.cycles)
           if (c && !c->parent && c->name == L"Steel") c->containedPoints = {P(0.015, 0.04)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const auto path = dir.path() / "frame.kdp";
    {
      FrameProject s;
      draw_frame_section(s.drawing);
      record_contained_points(s.drawing);
      c.points(*drawn_graph_of<areas_graph_t>(s.drawing.graph->GetBranchHead(0, 0)));
      ASSERT_TRUE(s.project->Save(path.wstring(), kSaveText));
    }
    FrameProject loaded;
    ASSERT_TRUE(load_file(path.wstring(), loaded.project));
    loaded.project->PrepareTasks();
    ASSERT_TRUE(loaded.Simulate()) << loaded.drawing.Simulator().GetMessage();

    Target t;
    const auto v = t.Merge(path);
    ASSERT_TRUE(v->IsReady());
    ASSERT_TRUE(v->Validate());
    const auto areas = area_list(t.Areas());
    EXPECT_EQ(areas, area_list(*drawn_graph_of<areas_graph_t>(loaded.drawing.graph->GetBranchHead(0, 0))));
    EXPECT_EQ(areas.size(), 8u) << "profile, three cavities, steel, two panes and the spacer";
    ASSERT_TRUE(t.f.Simulate()) << t.f.drawing.Simulator().GetMessage();
    const double lf2d = ci::parameter_value<double>("lf2d", loaded.Results());
    EXPECT_GT(lf2d, 0.1);
    EXPECT_NEAR(ci::parameter_value<double>("lf2d", t.f.Results()), lf2d, 1e-3 * lf2d) << "the same section";
  }
}

// The translation by (dx, dy) as the merge takes it from a script.
ParameterMap translation_by(double dx, double dy) {
  return ParameterMap{{"transformation", ParameterMap{{"__descriptor_name__", std::string("__traslation__")},
                                                      {"traslation", ci::math::vec2<float>(static_cast<float>(dx),
                                                                                           static_cast<float>(dy))}}}};
}

// The adiabatic areas of a construction by name, sorted (the generated
// strips are the unnamed "Material").
std::vector<std::wstring> adiabatic_names(const areas_graph_t& areas) {
  std::vector<std::wstring> names;
  for (const auto* c : areas.cycles)
    if (c && !c->parent && c->type == kMaterialAdiabatic) names.push_back(c->name);
  std::sort(names.begin(), names.end());
  return names;
}

// A project file saved after a run (with the strips of that run among its
// areas) merged onto itself on top (touching) or beside it. The strips
// belong to the run: none is filled again as a drawn area, the drawn areas
// and their materials all come through, and the run of the merged drawing
// frames it with strips of its own: L2D is twice the one section's.
TEST(ProjectMerge, GeneratedStripsStayWithTheirRun) {
  struct Case {
    const char* name;
    std::filesystem::path file;
    double dx, dy, times;
  };
  const std::filesystem::path samples = std::filesystem::path(OMBREL_SOURCE_DIR) / "data" / "samples";
  const std::filesystem::path data = std::filesystem::path(OMBREL_TEST_DATA) / "project" / "testdata";
  const Case cases[] = {
      {"plain wall on top", samples / "plain_wall.kdp", 0, 1.0, 2.0},
      {"slab junction on top", data / "slab_junction.kdn", 0, 2.2, 2.0},
      // 1.35 m wide: 0.65 m of room between the copies.
      {"slab junction beside", data / "slab_junction.kdn", 2.0, 0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& path = c.file;
    double single = 0;
    std::vector<std::wstring> drawn;
    {
      FrameProject one;
      ASSERT_TRUE(load_file(c.file.wstring(), one.project));
      one.project->PrepareTasks();
      ASSERT_TRUE(one.Simulate()) << one.drawing.Simulator().GetMessage();
      single = ci::parameter_value<double>("lf2d", one.Results());
      const auto& areas = *drawn_graph_of<areas_graph_t>(one.drawing.graph->GetBranchHead(0, 0));
      for (const std::wstring& name : adiabatic_names(areas))
        if (name != L"Material") drawn.push_back(name);
      ASSERT_LT(drawn.size(), adiabatic_names(areas).size()) << "the run's strips are among the areas";
    }
    Target t(path);
    const std::size_t ownStrips = adiabatic_names(t.Areas()).size() - drawn.size();
    const auto v = t.Merge(path, false, translation_by(c.dx, c.dy));
    ASSERT_TRUE(v->IsReady());
    ASSERT_TRUE(v->Validate());
    std::vector<std::wstring> twice = drawn, merged;
    twice.insert(twice.end(), drawn.begin(), drawn.end());
    std::sort(twice.begin(), twice.end());
    for (const std::wstring& name : adiabatic_names(t.Areas()))
      if (name != L"Material") merged.push_back(name);
    EXPECT_EQ(merged, twice) << "the drawn adiabatic areas of both copies";
    EXPECT_LE(adiabatic_names(t.Areas()).size() - merged.size(), ownStrips) << "no strip of the other project";
    ASSERT_TRUE(t.f.Simulate()) << t.f.drawing.Simulator().GetMessage();
    const double lf2d = ci::parameter_value<double>("lf2d", t.f.Results());
    EXPECT_NEAR(lf2d, c.times * single, 5e-4 * c.times * single) << "one section " << single;
    EXPECT_GT(adiabatic_names(t.Areas()).size(), twice.size()) << "the run drew its strips";
  }
}

}  // namespace
}  // namespace Ombrelquasite
