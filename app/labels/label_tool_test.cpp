// The label tool's logic: the sorted list and its row table, layers,
// creating, deleting and cloning after a question, report tags appended to
// texts, parameter edits and the kind change, and the library's functions,
// against a label editor on a fake result view and a fake window.
#include "app/labels/label_tool.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/labels/testing/label_fakes.h"
#include "engine/core/parameter_descriptor.h"
#include "widgets/testing/scripted_prompter.h"

namespace {

using namespace Ombrelquasite;
using Shown = VexalmorinthapelWidgets::testing::ScriptedPrompter::Shown;

// A window whose labels list sorts like a sorted list box: a caption goes
// after the equal and smaller ones.
class FakeView : public LabelToolView {
 public:
  std::vector<std::wstring> rows;
  std::vector<int> selectedRows;
  std::vector<std::wstring> layers;
  std::vector<bool> layerSelection;
  std::vector<ci::ParameterMap> descriptors;
  ci::ParameterMap shown;
  int pushes = 0, replaces = 0, freezes = 0, thaws = 0;

  void ClearLabelRows() override {
    rows.clear();
    selectedRows.clear();
  }
  int AppendLabelRow(const std::wstring& caption) override {
    const auto at = std::upper_bound(rows.begin(), rows.end(), caption);
    const int row = static_cast<int>(at - rows.begin());
    for (int& s : selectedRows)
      if (s >= row) ++s;
    rows.insert(at, caption);
    return row;
  }
  void SelectLabelRow(int row) override { selectedRows.push_back(row); }
  std::vector<int> SelectedLabelRows() const override { return selectedRows; }
  void ShowLayers(const std::vector<std::wstring>& entries, const std::vector<bool>& selected) override {
    layers = entries;
    layerSelection = selected;
  }
  std::vector<int> SelectedLayerRows() const override {
    std::vector<int> r;
    for (std::size_t i = 0; i < layerSelection.size(); ++i)
      if (layerSelection[i]) r.push_back(static_cast<int>(i));
    return r;
  }
  int LayerRowCount() const override { return static_cast<int>(layers.size()); }
  void ShowParameters(const std::vector<ci::ParameterMap>& d, const ci::ParameterMap& m) override {
    descriptors = d;
    shown = m;
    ++pushes;
  }
  void ReplaceTopParameters(const ci::ParameterMap& m) override {
    shown = m;
    ++replaces;
  }
  ci::ParameterMap PanelParameters() const override { return shown; }
  void FreezeDrawing() override { ++freezes; }
  void ThawDrawing() override { ++thaws; }
};

class FakeBrowser : public LabelTagBrowser {
 public:
  explicit FakeBrowser(std::function<void(const std::wstring&)> f) : chosen(std::move(f)) {}
  bool IsShown() const override { return shown; }
  void Show() override { shown = true; }
  bool shown = false;
  std::function<void(const std::wstring&)> chosen;
};

struct Tool {
  boost::shared_ptr<label_fakes::FakeEditorHost> host = boost::make_shared<label_fakes::FakeEditorHost>();
  boost::shared_ptr<LabelGUIManager> editor =
      boost::make_shared<LabelGUIManager>(nullptr, boost::weak_ptr<const LabelTagSource>(), host);
  FakeView view;
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  int refreshes = 0;
  LabelToolController tool{view, prompter, [this] { ++refreshes; }};
  std::vector<FakeBrowser*> browsers;

  Tool() {
    tool.SetLabelManager(editor);
    tool.SetTagBrowserFactory([this](std::function<void(const std::wstring&)> chosen) {
      auto b = std::make_unique<FakeBrowser>(std::move(chosen));
      browsers.push_back(b.get());
      return b;
    });
  }
  // A label stored under `key` (the collection's order) with a text and a layer.
  LabelPtr Add(const std::string& key, const char* kind, const std::wstring& text, int layer = 0) {
    return label_fakes::add_label(*host->dictionary, key, kind, text, layer);
  }
};

std::wstring text_of(const LabelPtr& label) { return ci::parameter_value<std::wstring>("text", *label->GetLabelMap()); }
std::string kind_of(const LabelPtr& label) {
  return ci::parameter_value<std::string>("__descriptor_name__", *label->GetLabelMap());
}

// The list is sorted by caption while the row table keeps the collection's
// positions: the label at position 0 sorting after the one at 1 gives
// [1, 0], and choosing row 0 selects the label at position 1.
TEST(LabelToolList, RowTableMapsSortedRowsToPositions) {
  const struct {
    std::vector<std::wstring> captions;  // in collection order
    std::vector<int> rows;
  } cases[] = {
      {{L"b", L"a"}, {1, 0}},
      {{L"a", L"b"}, {0, 1}},
      {{L"c", L"a", L"b"}, {1, 2, 0}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Tool t;
    for (std::size_t i = 0; i < c.captions.size(); ++i)
      t.Add("label " + std::to_string(i), kWorldLabelKind, c.captions[i]);
    t.tool.RefreshLabelList();
    EXPECT_EQ(t.tool.RowTable(), c.rows);
    std::vector<std::wstring> sorted = c.captions;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(t.view.rows, sorted);
  }
  EXPECT_EQ(label_rows_of_positions({1, 0}), (std::map<int, int>{{0, 1}, {1, 0}}));

  Tool t;
  t.Add("label 0", kWorldLabelKind, L"b");
  const LabelPtr second = t.Add("label 1", kWorldLabelKind, L"a");
  t.tool.RefreshLabelList();
  t.view.selectedRows = {0};
  t.tool.OnLabelListSelected();
  EXPECT_EQ(t.editor->GetSelection(), LabelGUIManager::LabelSet{second});
  EXPECT_EQ(t.view.selectedRows, std::vector<int>{0});  // the refreshed list selects it again
  EXPECT_EQ(ci::parameter_value<std::wstring>("text", *ci::find_parameter_map("label", t.view.shown)), L"a");
  EXPECT_EQ(t.refreshes, 1);

  t.view.selectedRows = {0, 1};
  t.tool.OnLabelListSelected();
  EXPECT_EQ(t.editor->GetSelection().size(), 2u);
  EXPECT_TRUE(t.view.shown.empty());  // the panel shows one label only
}

// Layers: "Layer 0" to the highest layer of any label; the visible ones
// selected; a selection in the list becomes the visible layers, so layers
// above the list are hidden.
TEST(LabelToolLayers, ListAndVisibility) {
  Tool t;
  t.tool.RefreshLayerList();
  EXPECT_EQ(t.view.layers, std::vector<std::wstring>{L"Layer 0"});
  EXPECT_EQ(t.view.layerSelection, std::vector<bool>{true});

  t.Add("label 0", kWorldLabelKind, L"a", 2);
  t.Add("label 1", kWorldLabelKind, L"b", 0);
  t.editor->SetVisibleLayers({true, false, true, false, true});
  t.tool.RefreshLayerList();
  EXPECT_EQ(t.view.layers, (std::vector<std::wstring>{L"Layer 0", L"Layer 1", L"Layer 2"}));
  EXPECT_EQ(t.view.layerSelection, (std::vector<bool>{true, false, true}));

  t.view.layerSelection = {false, true, false};
  t.tool.OnLayerListSelected();
  EXPECT_EQ(t.editor->GetVisibleLayers(), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(t.editor->IsLayerVisible(4));
  t.view.layerSelection = {false, false, false};
  t.tool.OnLayerListSelected();
  for (int layer = 0; layer < 5; ++layer) EXPECT_FALSE(t.editor->IsLayerVisible(layer)) << layer;
  EXPECT_EQ(t.refreshes, 2);

  t.tool.ShowOnlyLayer(2);
  EXPECT_EQ(t.editor->GetVisibleLayers(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(t.view.layerSelection, (std::vector<bool>{false, false, true}));

  EXPECT_EQ(layer_flags(3, {2, 7, -1}), (std::vector<bool>{false, false, true}));
  const struct {
    ci::ParameterMap views;
    int kept;
  } changes[] = {{{}, 0},
                 {{{"never_hide_label_layer", 3}}, 3},
                 {{{"hide_labels_vc", true}, {"never_hide_label_layer", 2}}, 2},
                 {{{"hide_labels_vc", false}, {"never_hide_label_layer", 2}}, -1}};
  for (const auto& c : changes) EXPECT_EQ(label_layer_kept_on_visualization_change(c.views), c.kept);
  EXPECT_EQ(only_layer_flags(0), std::vector<bool>{true});
  EXPECT_TRUE(only_layer_flags(-1).empty());
}

// A tool made without a repaint function still handles layer choices and
// panel edits.
TEST(LabelToolLayers, NoRepaintFunction) {
  Tool t;
  LabelToolController bare(t.view, t.prompter, {});
  bare.SetLabelManager(t.editor);
  const LabelPtr world = t.Add("label 0", kWorldLabelKind, L"Wall", 1);
  bare.RefreshLayerList();
  t.view.layerSelection = {false, true};
  EXPECT_NO_THROW(bare.OnLayerListSelected());
  EXPECT_EQ(t.editor->GetVisibleLayers(), (std::vector<bool>{false, true}));
  t.editor->Select({world});
  bare.UpdateParametersPanel();
  (*ci::find_parameter_map("label", t.view.shown))["text"] = std::wstring(L"Roof");
  EXPECT_NO_THROW(bare.OnParameterChanged());
  EXPECT_EQ(text_of(world), L"Roof");
}

// Creating before a simulation says so; each kind creates its label and
// shows it selected in the panel.
TEST(LabelToolCommands, CreateNeedsASimulation) {
  Tool t;
  t.host->dictionary.reset();
  EXPECT_FALSE(t.tool.CreateLabel(kScreenLabelKind));
  EXPECT_EQ(t.prompter.shown,
            (std::vector<Shown>{{L"Unable to create label; you must perform a simulation first.", L"Error", false}}));
  EXPECT_EQ(t.refreshes, 0);

  Tool u;
  for (const std::string& kind : label_kind_names()) {
    ASSERT_TRUE(u.tool.CreateLabel(kind)) << kind;
    ASSERT_EQ(u.editor->GetSelection().size(), 1u);
    EXPECT_EQ(kind_of(*u.editor->GetSelection().begin()), kind);
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", *ci::find_parameter_map("label", u.view.shown)),
              kind);
  }
  EXPECT_EQ(u.editor->GetLabels().size(), 5u);
  EXPECT_EQ(u.view.rows.size(), 5u);
  EXPECT_TRUE(u.prompter.shown.empty());

  // Without a refresh function, nothing is called and nothing throws.
  LabelToolController bare(u.view, u.prompter, {});
  bare.SetLabelManager(u.editor);
  EXPECT_TRUE(bare.CreateLabel(kWorldLabelKind));
  u.view.layerSelection = {true};
  EXPECT_NO_THROW(bare.OnLayerListSelected());
  EXPECT_NO_THROW(bare.OnParameterChanged());
}

// Deleting and cloning ask "Attention" first; No changes nothing.
TEST(LabelToolCommands, DeleteAndCloneAskFirst) {
  const struct {
    bool remove;
    bool yes;
    std::size_t labelsAfter;
    const wchar_t* question;
  } cases[] = {
      {true, false, 2, L"Do you really want to delete selected labels?"},
      {true, true, 1, L"Do you really want to delete selected labels?"},
      {false, false, 2, L"Do you really want to clone selected labels?"},
      {false, true, 3, L"Do you really want to clone selected labels?"},
  };
  for (const auto& c : cases) {
    Tool t;
    const LabelPtr a = t.Add("label 0", kWorldLabelKind, L"a");
    t.Add("label 1", kWorldLabelKind, L"b");
    t.editor->Select({a});
    t.prompter.answers = {c.yes};
    EXPECT_EQ(c.remove ? t.tool.RemoveSelectedLabels() : t.tool.CloneSelectedLabels(), c.yes);
    EXPECT_EQ(t.prompter.shown, (std::vector<Shown>{{c.question, L"Attention", true}}));
    EXPECT_EQ(t.editor->GetLabels().size(), c.labelsAfter);
    EXPECT_EQ(t.view.rows.size(), c.yes ? c.labelsAfter : 0u);
    EXPECT_EQ(t.refreshes, c.yes ? 1 : 0);
  }
}

// "Insert tag into label": one selected screen, world or directed label
// only; each browser choice appends "<tag>"; a closed browser is replaced.
TEST(LabelToolTags, InsertingTags) {
  Tool t;
  const LabelPtr screen = t.Add("label 0", kScreenLabelKind, L"T = ");
  const LabelPtr world = t.Add("label 1", kWorldLabelKind, L"");
  const LabelPtr directed = t.Add("label 2", kDirectedLabelKind, L"");
  const LabelPtr dimension = t.Add("label 3", kDimensionLabelKind, L"");
  const LabelPtr sample = t.Add("label 4", kSampleLabelKind, L"");
  const struct {
    LabelGUIManager::LabelSet selection;
    bool enabled;
  } cases[] = {{{screen}, true}, {{world}, true}, {{directed}, true}, {{dimension}, false},
               {{sample}, false}, {{}, false},    {{screen, world}, false}};
  for (const auto& c : cases) {
    t.editor->Select(c.selection);
    EXPECT_EQ(t.tool.CanInsertTag(), c.enabled);
  }

  t.editor->Select({screen});
  t.tool.OpenTagBrowser();
  ASSERT_EQ(t.browsers.size(), 1u);
  EXPECT_TRUE(t.browsers[0]->shown);
  t.tool.OpenTagBrowser();  // shown: the same one
  EXPECT_EQ(t.browsers.size(), 1u);
  t.browsers[0]->chosen(L"Results|U");
  t.browsers[0]->chosen(L"Project|name?f=2");
  EXPECT_EQ(text_of(screen), L"T = <Results|U><Project|name?f=2>");
  EXPECT_EQ(ci::parameter_value<std::wstring>("text", *ci::find_parameter_map("label", t.view.shown)),
            L"T = <Results|U><Project|name?f=2>");

  t.browsers[0]->shown = false;  // the user closed it
  t.tool.OpenTagBrowser();
  ASSERT_EQ(t.browsers.size(), 2u);
  EXPECT_EQ(t.tool.GetTagBrowser(), t.browsers[1]);
  t.editor->Select({screen, world});
  EXPECT_FALSE(t.tool.InsertTagIntoLabel(L"x"));
  EXPECT_EQ(text_of(screen), L"T = <Results|U><Project|name?f=2>");
  t.tool.CloseTagBrowser();
  EXPECT_FALSE(t.tool.GetTagBrowser());
}

// An edit of the same kind goes into the label; a world label turned into
// a directed one is replaced by a new directed label, selected, carrying
// every value whose bind and type both kinds share, written into the new
// label at once.
TEST(LabelToolParameters, EditsAndKindChange) {
  Tool t;
  const LabelPtr world = t.Add("label 0", kWorldLabelKind, L"Wall");
  t.editor->Select({world});
  t.tool.UpdateParametersPanel();
  ci::ParameterMap edited = t.view.shown;
  ci::ParameterMap& labelMap = *ci::find_parameter_map("label", edited);
  labelMap["text"] = std::wstring(L"Edited");
  labelMap["layer"] = 3;
  labelMap["position"] = label_vec3(1, 2, 0);
  t.view.shown = edited;
  t.tool.OnParameterChanged();
  EXPECT_EQ(text_of(world), L"Edited");
  EXPECT_EQ(world->GetLayer(), 3);
  EXPECT_EQ(t.view.layers.size(), 4u);
  EXPECT_EQ(t.view.freezes, t.view.thaws);

  labelMap["__descriptor_name__"] = std::string(kDirectedLabelKind);
  t.view.shown = edited;
  t.tool.OnParameterChanged();
  ASSERT_EQ(t.editor->GetSelection().size(), 1u);
  const LabelPtr directed = *t.editor->GetSelection().begin();
  EXPECT_NE(directed, world);
  EXPECT_TRUE(boost::dynamic_pointer_cast<WorldDirectedLabelValidator>(directed));
  EXPECT_EQ(t.editor->GetLabels().size(), 1u);
  EXPECT_EQ(t.view.replaces, 1);
  const ci::ParameterMap& shownLabel = *ci::find_parameter_map("label", t.view.shown);
  for (const ci::ParameterMap* m : {&shownLabel, static_cast<const ci::ParameterMap*>(directed->GetLabelMap())}) {
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", *m), kDirectedLabelKind);
    EXPECT_EQ(ci::parameter_value<std::wstring>("text", *m), L"Edited");
    EXPECT_EQ(ci::parameter_value<int>("layer", *m), 3);
    EXPECT_EQ(ci::parameter_value<label_vec3>("position", *m), label_vec3(1, 2, 0));
    EXPECT_TRUE(m->count("point_position_0"));  // the directed kind's own entry, at its default
  }

  // Screen to world: the screen position (vec2) does not carry over to the
  // world position (vec3); the text does.
  Tool s;
  const LabelPtr screen = s.Add("label 0", kScreenLabelKind, L"Fixed");
  s.editor->Select({screen});
  s.tool.UpdateParametersPanel();
  ci::ParameterMap change = s.view.shown;
  (*ci::find_parameter_map("label", change))["__descriptor_name__"] = std::string(kWorldLabelKind);
  s.view.shown = change;
  s.tool.OnParameterChanged();
  const LabelPtr replaced = *s.editor->GetSelection().begin();
  EXPECT_EQ(kind_of(replaced), kWorldLabelKind);
  EXPECT_EQ(text_of(replaced), L"Fixed");
  EXPECT_EQ(replaced->GetLabelMap()->at("position").type(), typeid(label_vec3));

  // With no single selection only the layers are refreshed.
  s.editor->Select({});
  const int pushes = s.view.pushes;
  s.tool.OnParameterChanged();
  EXPECT_EQ(s.view.pushes, pushes);
}

// With a source, the tool works on the editor the source gives now, and a
// new editor's selections on the canvas refresh the tool.
TEST(LabelToolEditor, FollowsTheSource) {
  Tool t;
  boost::shared_ptr<LabelGUIManager> current = t.editor;
  t.tool.SetLabelManagerSource([&] { return current; });
  EXPECT_FALSE(t.tool.EditorChanged());  // the one set before
  t.Add("label 0", kWorldLabelKind, L"first");
  t.tool.UpdateParametersPanel();
  EXPECT_EQ(t.view.rows, std::vector<std::wstring>{L"first"});

  Tool other;
  current = other.editor;
  EXPECT_TRUE(t.tool.EditorChanged());
  other.Add("label 0", kWorldLabelKind, L"second");
  const int pushes = t.view.pushes;
  ASSERT_TRUE(other.editor->OnLeftDown(LabelGUIManager::point3(0, 0, 0), 1e9));  // a click on the canvas
  EXPECT_GT(t.view.pushes, pushes);
  EXPECT_EQ(t.view.rows, std::vector<std::wstring>{L"second"});
  current.reset();
  t.tool.UpdateParametersPanel();
  EXPECT_TRUE(t.view.rows.empty());
  EXPECT_EQ(t.view.layers, std::vector<std::wstring>{L"Layer 0"});
}

// The library's three functions through the tool: one selected label,
// every label, and a stored label placed as a new one.
TEST(LabelToolLibrary, FunctionsWorkOnTheEditor) {
  Tool t;
  LibraryLabel value;
  EXPECT_FALSE(t.tool.GetLibraryLabelFromScene(value));
  EXPECT_EQ(t.prompter.shown.back().text, L"Please select just one label. Operation aborted.");
  const LabelPtr a = t.Add("label 0", kWorldLabelKind, L"kept");
  t.editor->Select({a});
  ASSERT_TRUE(t.tool.GetLibraryLabelFromScene(value));
  std::vector<LibraryLabel> all;
  t.tool.GetAllLabelsForLibrary(all);
  EXPECT_EQ(all.size(), 1u);
  t.tool.AddLibraryLabelToScene(value);
  EXPECT_EQ(t.editor->GetLabels().size(), 2u);
  EXPECT_EQ(t.view.rows, (std::vector<std::wstring>{L"kept", L"kept"}));
  EXPECT_EQ(t.refreshes, 1);

  LabelToolController noEditor(t.view, t.prompter, {});
  all.clear();
  noEditor.GetAllLabelsForLibrary(all);
  EXPECT_TRUE(all.empty());
  EXPECT_NO_THROW(noEditor.AddLibraryLabelToScene(value));
}

}  // namespace
