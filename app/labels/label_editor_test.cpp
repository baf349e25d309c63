// The label editor: picking, the click rule, selection, drags with their
// preview, layers, creation, names, clones, deletion, the stale flag and
// the cursor constraints.
#include "app/labels/label_editor.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <thread>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/labels/testing/label_fakes.h"

namespace {

using namespace Ombrelquasite;
using P2 = LabelGUIManager::point2;
using P3 = LabelGUIManager::point3;

using FakeHost = label_fakes::FakeEditorHost;

// A 1000 x 800 window showing 100 pixels per metre around `centre`.
struct LabelEditorRig {
  boost::shared_ptr<FakeHost> host = boost::make_shared<FakeHost>();
  boost::shared_ptr<Camera2DGUIManager> camera = boost::make_shared<Camera2DGUIManager>();
  boost::shared_ptr<LabelGUIManager> editor;
  std::int64_t now = 1000000;
  int callbacks = 0;

  explicit LabelEditorRig(P2 centre = P2(0, 0)) {
    camera->SetViewportSize(1000, 800);
    CameraView view;
    view.center = ci::math::vec3<double>(centre.x, centre.y, 0);
    view.zoom = 0.1;
    camera->SetTargetView(view);
    camera->BeginFrame(1.0, {0, 0, 0}, {0, 0, 0}, 0);
    editor = boost::make_shared<LabelGUIManager>(nullptr, boost::weak_ptr<const LabelTagSource>(), host);
    editor->SetCamera(camera);
    editor->SetFonts(label_fakes::fixed_fonts());
    editor->SetClock([this] { return std::chrono::microseconds(now); });
    editor->SetSelectionCallback([this](const LabelGUIManager::LabelSet&) { ++callbacks; });
  }

  // A world label with the text "abcd" (box 32 x 16 px) at (x, y) on `layer`.
  LabelPtr Add(const std::string& key, double x, double y, int layer = 0) {
    LabelPtr label = make_label_of_kind(kWorldLabelKind, std::wstring(key.begin(), key.end()));
    reset_label_map_to_kind(*label, kWorldLabelKind);
    ci::ParameterMap& m = *label->GetLabelMap();
    m["text"] = std::wstring(L"abcd");
    m["position"] = label_vec3(static_cast<float>(x), static_cast<float>(y), 0);
    m["layer"] = layer;
    host->dictionary->Add(label, "labels", key);
    return label;
  }
  // Press, wait, release.
  bool Drag(P3 from, P3 to, std::int64_t ms) {
    const bool down = editor->OnLeftDown(from, 0.02);
    now += ms * 1000;
    editor->OnMouseMove(to, true, false, 0.02);
    editor->OnLeftUp(to, 0.02);
    return down;
  }
};

label_vec3 position_of(const LabelPtr& label) {
  return ci::parameter_value<label_vec3>("position", *label->GetLabelMap());
}

// A press and release under 200 ms selects without moving; from 200 ms on
// the label moves by the cursor's travel.
TEST(LabelEditor, ClickSelectsDragMoves) {
  for (const std::int64_t ms : {0, 199, 200, 900}) {
    LabelEditorRig e;
    const LabelPtr label = e.Add("a", 1, 1);
    EXPECT_TRUE(e.Drag(P3(1.1, 1.05, 0), P3(2.1, 1.05, 0), ms));
    EXPECT_EQ(e.editor->GetSelection(), LabelGUIManager::LabelSet{label});
    const label_vec3 p = position_of(label);
    if (ms < 200) {
      EXPECT_EQ(p, label_vec3(1, 1, 0)) << ms;
    } else {
      EXPECT_NEAR(p.x, 2, 1e-5) << ms;
      EXPECT_NEAR(p.y, 1.01, 1e-5) << ms;  // the camera's pixel row offset of the press point
    }
    EXPECT_TRUE(e.editor->GetPreviewGeometry()->empty());
  }
}

// Selection: a plain click selects the label alone, Ctrl+click adds (and
// keeps), a plain click on a selected label keeps the group, a click on an
// anchor selects that label alone, and a click on nothing empties the
// selection, calling back only when there was one.
TEST(LabelEditor, SelectionRules) {
  LabelEditorRig e;
  const LabelPtr a = e.Add("a", 1, 1), b = e.Add("b", -1, -1);
  auto directed = make_label_of_kind(kDirectedLabelKind, L"c");
  reset_label_map_to_kind(*directed, kDirectedLabelKind);
  (*directed->GetLabelMap())["position"] = label_vec3(-3, 2, 0);
  (*directed->GetLabelMap())["point_position_0"] = label_vec3(-2, 2, 0);
  e.host->dictionary->Add(directed, "labels", "c");
  const P3 onA(1.1, 1.05, 0), onB(-0.9, -0.95, 0), nowhere(3, -3, 0), onLeader(-2, 2, 0);
  using Set = LabelGUIManager::LabelSet;

  EXPECT_TRUE(e.Drag(onA, onA, 10));
  EXPECT_EQ(e.editor->GetSelection(), Set{a});
  e.editor->PressModifierKey(LabelGUIManager::CtrlHeld);
  e.Drag(onB, onB, 10);
  EXPECT_EQ(e.editor->GetSelection(), (Set{a, b}));
  e.Drag(onB, onB, 10);
  EXPECT_EQ(e.editor->GetSelection(), (Set{a, b}));
  e.editor->ReleaseModifierKey();
  e.Drag(onA, onA, 10);
  EXPECT_EQ(e.editor->GetSelection(), (Set{a, b}));
  e.Drag(onLeader, onLeader, 10);
  EXPECT_EQ(e.editor->GetSelection(), Set{directed});

  const int before = e.callbacks;
  EXPECT_FALSE(e.editor->OnLeftDown(nowhere, 0.02));
  EXPECT_TRUE(e.editor->GetSelection().empty());
  EXPECT_EQ(e.callbacks, before + 1);
  EXPECT_FALSE(e.editor->OnLeftDown(nowhere, 0.02));
  EXPECT_EQ(e.callbacks, before + 1);
}

// A group drag moves every selected label by the same world displacement;
// an anchor drag puts the leader point onto the release point and leaves
// the box.
TEST(LabelEditor, GroupAndAnchorDrags) {
  LabelEditorRig e;
  const LabelPtr a = e.Add("a", 1, 1), b = e.Add("b", -1, -1);
  e.editor->Select({a, b});
  e.Drag(P3(1.1, 1.05, 0), P3(1.6, 0.55, 0), 300);
  EXPECT_NEAR(position_of(a).x, 1.5, 1e-5);
  EXPECT_NEAR(position_of(b).x, -0.5, 1e-5);
  EXPECT_NEAR(position_of(a).y - 1, position_of(b).y + 1, 1e-5);

  auto directed = make_label_of_kind(kDirectedLabelKind, L"c");
  reset_label_map_to_kind(*directed, kDirectedLabelKind);
  (*directed->GetLabelMap())["position"] = label_vec3(-3, 2, 0);
  (*directed->GetLabelMap())["point_position_0"] = label_vec3(-2, 2, 0);
  e.host->dictionary->Add(directed, "labels", "c");
  e.Drag(P3(-2, 2, 0), P3(-1, 3, 0), 300);
  const auto leader = ci::parameter_value<label_vec3>("point_position_0", *directed->GetLabelMap());
  EXPECT_NEAR(leader.x, -1, 0.011);
  EXPECT_NEAR(leader.y, 3, 0.011);
  EXPECT_EQ(position_of(directed), label_vec3(-3, 2, 0));
}

// The rubber band while dragging: the label's outline shifted by the
// cursor's travel; for an anchor, a line from the other point and a square
// of half-size twice the tolerance around the moved anchor.
TEST(LabelEditor, DragPreview) {
  LabelEditorRig e;
  e.Add("a", 1, 1);  // box corner (598, 286) in window pixels, 32 x 16
  ASSERT_TRUE(e.editor->OnLeftDown(P3(1.1, 1.05, 0), 0.02));
  ASSERT_TRUE(e.editor->OnMouseMove(P3(1.2, 0.95, 0), true, false, 0.02));  // 10 px right, 10 px down
  const std::vector<P2> box{{608, 296}, {640, 296}, {640, 296}, {640, 312},
                            {640, 312}, {608, 312}, {608, 312}, {608, 296}};
  const auto& preview = *e.editor->GetPreviewGeometry();
  ASSERT_EQ(preview.size(), box.size());
  for (std::size_t i = 0; i < box.size(); ++i) {
    EXPECT_NEAR(preview[i].x, box[i].x, 1e-3) << i;
    EXPECT_NEAR(preview[i].y, box[i].y, 1e-3) << i;
  }
  e.editor->CancelOperation();
  EXPECT_TRUE(e.editor->GetPreviewGeometry()->empty());
  EXPECT_FALSE(e.editor->OnMouseMove(P3(0, 0, 0), true, false, 0.02));

  auto dimension = make_label_of_kind(kDimensionLabelKind, L"d");
  reset_label_map_to_kind(*dimension, kDimensionLabelKind);
  (*dimension->GetLabelMap())["point_position_0"] = label_vec3(-2, -2, 0);
  (*dimension->GetLabelMap())["point_position_1"] = label_vec3(-1, -2, 0);
  e.host->dictionary->Add(dimension, "labels", "d");
  ASSERT_TRUE(e.editor->OnLeftDown(P3(-1, -2, 0), 0.02));
  ASSERT_TRUE(e.editor->OnMouseMove(P3(-1, -1.9, 0), true, false, 0.02));  // 10 px up
  const auto& rubber = *e.editor->GetPreviewGeometry();
  ASSERT_EQ(rubber.size(), 10u);
  EXPECT_NEAR(rubber[0].x, 300, 1e-3);  // the other measured point, unshifted
  EXPECT_NEAR(rubber[1].x, 400, 1e-3);
  EXPECT_NEAR(rubber[1].y, 600 - 10, 1e-3);
  EXPECT_NEAR(rubber[2].x, 400 - 4, 1e-3);  // d = 2 x 2 px
}

// Only labels on visible layers take part: {0} at first, none after Reset,
// and a layer beyond the vector never.
TEST(LabelEditor, VisibleLayers) {
  LabelEditorRig e;
  const LabelPtr label = e.Add("a", 1, 1);
  EXPECT_TRUE(e.editor->IsLayerVisible(0));
  EXPECT_FALSE(e.editor->IsLayerVisible(1));
  e.editor->Reset();
  EXPECT_FALSE(e.editor->OnLeftDown(P3(1.1, 1.05, 0), 0.02));
  e.editor->SetVisibleLayers({true, true, true});
  (*label->GetLabelMap())["layer"] = 5;
  EXPECT_FALSE(e.editor->OnLeftDown(P3(1.1, 1.05, 0), 0.02));
  (*label->GetLabelMap())["layer"] = 2;
  EXPECT_TRUE(e.editor->OnLeftDown(P3(1.1, 1.05, 0), 0.02));
}

// New labels sit at the view centre (a dimension 50 px either side of it),
// carry the next free name and are the selection; nothing is made without a
// simulation or for an unknown kind.
TEST(LabelEditor, CreateLabels) {
  LabelEditorRig e(P2(30, -20));
  struct Case {
    const char* kind;
    label_vec3 position, first, second;
  } cases[] = {
      {kWorldLabelKind, {30, -20, 0}, {}, {}},
      {kDirectedLabelKind, {30, -20, 0}, {29.5f, -20, 0}, {}},
      {kDimensionLabelKind, {30, -20, 0}, {29.5f, -20, 0}, {30.5f, -20, 0}},
      {kSampleLabelKind, {30, -20, 0}, {29.5f, -20, 0}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const LabelPtr label = e.editor->CreateLabel(c.kind);
    ASSERT_TRUE(label) << c.kind;
    const ci::ParameterMap& m = *label->GetLabelMap();
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", m), c.kind);
    EXPECT_EQ(ci::parameter_value<label_vec3>("position", m), c.position) << c.kind;
    if (label->GetLeaderPointCount() > 0) {
      EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_0", m), c.first) << c.kind;
    }
    if (label->GetLeaderPointCount() > 1) {
      EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_1", m), c.second) << c.kind;
    }
    const std::string key = "label " + std::to_string(n++);
    EXPECT_EQ(e.host->dictionary->Get("labels", key).lock(), label) << key;
    EXPECT_EQ(e.editor->GetSelection(), LabelGUIManager::LabelSet{label});
  }
  const LabelPtr screen = e.editor->CreateLabel(kScreenLabelKind);
  EXPECT_EQ(ci::parameter_value<label_vec2>("position", *screen->GetLabelMap()), label_vec2(0.5f, 0.5f));
  // The sample label was given the result: it samples.
  const auto sample = boost::dynamic_pointer_cast<WorldSampleLabelValidator>(
      e.host->dictionary->Get("labels", "label 3").lock());
  ASSERT_TRUE(sample);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", *sample->GetLabelMap()), L"label 3");
  EXPECT_TRUE(sample->Validate());
  EXPECT_EQ(sample->GetText(*sample->GetLabelMap()), L"39.50 °C");

  EXPECT_FALSE(e.editor->CreateLabel("__nothing__"));
  e.host->dictionary.reset();
  EXPECT_FALSE(e.editor->CreateLabel(kWorldLabelKind));
  EXPECT_TRUE(e.editor->GetLabels().empty());
}

// Names fill the first gap, and a label shown as "label 1" under another
// key takes that name too.
TEST(LabelEditor, UniqueNames) {
  LabelEditorRig e;
  e.Add("label 0", 0, 0);
  e.Add("label 2", 0, 0);
  std::wstring name;
  make_unique_label_name(name, e.host->dictionary);
  EXPECT_EQ(name, L"label 1");
  const LabelPtr other = e.Add("other", 0, 0);
  (*other->GetLabelMap())["name"] = std::wstring(L"label 1");
  make_unique_label_name(name, e.host->dictionary);
  EXPECT_EQ(name, L"label 3");
  std::wstring untouched = L"kept";
  make_unique_label_name(untouched, nullptr);
  EXPECT_EQ(untouched, L"kept");
}

// Clones are added under fresh names, unselected, where the originals are;
// deleting removes every entry of the selected labels.
TEST(LabelEditor, CloneAndDelete) {
  LabelEditorRig e;
  const LabelPtr a = e.Add("label 0", 1, 1);
  e.host->dictionary->Add(a, "labels", "alias");
  e.editor->Select({a});
  e.editor->CloneSelectedLabels();
  EXPECT_TRUE(e.editor->GetSelection().empty());
  const auto labels = e.editor->GetLabels();
  ASSERT_EQ(labels.size(), 3u);
  const LabelPtr copy = labels.at("label 1");
  EXPECT_NE(copy, a);
  EXPECT_EQ(position_of(copy), position_of(a));

  e.editor->Select({a});
  e.editor->DeleteSelectedLabels();
  EXPECT_TRUE(e.editor->GetSelection().empty());
  const auto left = e.editor->GetLabels();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.begin()->second, copy);
}

// The simulator's callback may come from its task thread: it only raises
// the flag, and the GUI thread invalidates the labels at its next lookup.
TEST(LabelEditor, InvalidateLabelsFromAnotherThread) {
  LabelEditorRig e;
  const LabelPtr label = e.Add("a", 1, 1);
  ASSERT_TRUE(label->Validate());
  std::thread simulation([&] { e.editor->InvalidateLabels(); });
  simulation.join();
  EXPECT_TRUE(label->IsValid());
  EXPECT_TRUE(e.editor->AreLabelsStale());
  e.editor->GetLabels();
  EXPECT_FALSE(label->IsValid());
  EXPECT_FALSE(e.editor->AreLabelsStale());
}

// The cursor while dragging a dimension's point: Shift keeps it on the
// measured line, X keeps its x offset only; a boundary snap wins; without a
// reference nothing applies. The canvas reaches it through the base's Snap.
TEST(LabelEditor, SnapConstraints) {
  LabelEditorRig e;
  P2 out;
  EXPECT_FALSE(e.editor->SnapCursor(P2(0.3, 0.4), out));
  EXPECT_EQ(out, P2(0.3, 0.4));

  auto dimension = make_label_of_kind(kDimensionLabelKind, L"d");
  reset_label_map_to_kind(*dimension, kDimensionLabelKind);
  (*dimension->GetLabelMap())["point_position_0"] = label_vec3(0, 0, 0);
  (*dimension->GetLabelMap())["point_position_1"] = label_vec3(1, 1, 0);
  e.host->dictionary->Add(dimension, "labels", "d");
  ASSERT_TRUE(e.editor->OnLeftDown(P3(1, 1, 0), 0.02));
  e.editor->PressAxisKey(LabelGUIManager::ShiftRule);
  EXPECT_TRUE(e.editor->SnapCursor(P2(2, 1), out));
  EXPECT_NEAR(out.x, 1.5, 1e-12);
  EXPECT_NEAR(out.y, 1.5, 1e-12);
  e.editor->PressAxisKey(LabelGUIManager::HorizontalOnly);
  P2 feature;
  bool perpendicular = true;
  EXPECT_TRUE(e.editor->Snap(P2(2, 1), P2(2, 1), out, feature, 0.02, 0, {}, perpendicular));
  EXPECT_EQ(out, P2(2, 0));
  EXPECT_EQ(feature, out);
  EXPECT_FALSE(perpendicular);
  e.host->snaps = true;
  e.host->snapPoint = P2(7, 7);
  EXPECT_TRUE(e.editor->SnapCursor(P2(2, 1), out));
  EXPECT_EQ(out, P2(7, 7));
}

}  // namespace
