// "Transform..." from the main window's menu, as the user runs it: the
// transformation dialog filled, the "Attention" question answered through
// the prompter. Everything on the drawing follows (lines, areas with their
// contained points, element outlines and section lines, the boundary graph,
// label anchors, measuring boxes); No or a cancelled dialog moves nothing.
#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/gui/param_dialogs.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/layouts/layout_tables.h"
#include "app/project/box_dimension.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_list.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using ci::heat_conduction_2d::testing::drawn_graph_of;
using ci::heat_conduction_2d::testing::P;
using VexalmorinthapelWidgets::testing::AnswerModal;
using VexalmorinthapelWidgets::testing::MenuCommand;
using VexalmorinthapelWidgets::testing::ScriptedPrompter;
using F = ci::math::vec2<float>;
namespace hc = ci::heat_conduction_2d;

ParameterMap variant(const char* name, ParameterMap entries = {}) {
  entries["__descriptor_name__"] = std::string(name);
  return ParameterMap{{"transformation", entries}};
}

// The main window over a section (0, 0)-(4, 2) cut by the lines y = 1,
// x = 2 and x = 3, its lower-left part filled, an element outline
// (1, 0)-(3, 2) with a section line (0, 0)-(1, 1) 0.1 wide, interior air on
// the filled part's lower face, a dimension label and a frame box.
struct Drawn {
  ScriptedPrompter prompter;
  testing::ShownMainFrame shown{&prompter};
  hc::testing::DrawnProject p{shown.project->GetSimulationContext(), shown.project->GetValidatorGraph(),
                              shown.project->GetImageLibrary()};
  LabelPtr label = make_label_of_kind(kDimensionLabelKind, L"d");

  explicit Drawn(bool tallLine = false) {
    p.Rectangle(P(0, 0), P(4, 2));
    p.Line(P(0, 1), P(4, 1));
    p.Line(P(2, 0), P(2, 2));
    p.Line(P(3, 0), P(3, 2));
    if (tallLine) p.Line(P(2, 2), P(2, 4));
    p.Fill(P(1, 0.5), hc::testing::drawn_material(1.0));
    p.Outline(P(1, 0), P(3, 2));
    p.AddSectionLine(P(0, 0), P(1, 1), 0.1);
    p.Air(L"Interior", 20.0, 0.13);
    p.Boundary(P(0, 0), P(2, 0), 0);
    p.Validate();
    if (Areas()->cycles.front()->containedPoints.empty()) Areas()->cycles.front()->containedPoints.push_back(P(1, 0.5));
    for (int i = 0; i < label->GetAnchorCount(); ++i) label->SetPoint(i, label_vec3(1.0f + i, 1.0f, 0.5f));
    p.Dictionary()->Add(label, "labels", "d");
    shown.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.5, P(0, 1), P(4, 1), 0.0));
    shown.project->SetModified(false);
  }
  MainFrame* Frame() const { return shown.frame; }
  boost::shared_ptr<hc::areas_graph_t> Areas() const {
    return drawn_graph_of<hc::areas_graph_t>(p.graph->GetBranchHead(0, 0));
  }
  boost::shared_ptr<hc::boundary_graph_t> Boundary() const {
    return drawn_graph_of<hc::boundary_graph_t>(p.graph->GetBranchOutputHead(0, 0, 0));
  }
  boost::shared_ptr<hc::lines_graph_t> Lines() const {
    return drawn_graph_of<hc::lines_graph_t>(p.graph->GetConstructionLinesValidator(0));
  }
  const hc::SectionElement& Section() const { return *hc::get_section_elements(*p.ElementsGroup(0)).front(); }

  // Every node of every graph and every contained point, in a fixed order.
  std::vector<P> GraphPoints() const {
    std::vector<P> out;
    const auto add = [&out](const auto& g) {
      for (const auto* n : g->nodes) out.push_back(n->position);
    };
    const auto contained = [&out](const auto& g) {
      for (const auto* c : g->cycles)
        for (const P& q : c->containedPoints) out.push_back(q);
    };
    add(Lines());
    add(Areas());
    contained(Areas());
    add(p.ElementsGroup(0));
    add(Boundary());
    contained(Boundary());
    return out;
  }
  // Whether each cycle of the areas, elements and boundary graphs runs
  // counter-clockwise.
  std::vector<bool> Orientations() const {
    std::vector<bool> out;
    const auto add = [&out](const auto& g) {
      for (const auto* c : g->cycles) out.push_back(ci::geometry::cycle_signed_area(c->path) > 0);
    };
    add(Areas());
    add(p.ElementsGroup(0));
    add(Boundary());
    return out;
  }
  std::vector<P> Anchors() const {
    std::vector<P> out;
    for (int i = 0; i < label->GetAnchorCount(); ++i) {
      label_vec3 a;
      label->GetPoint(i, a);
      out.push_back(P(a.x, a.y));
    }
    return out;
  }

  // "Transform..." with `t` entered in the dialog (or the dialog cancelled).
  void Transform(const ParameterMap* t) {
    wxTEST_DIALOG(MenuCommand(Frame(), layouts::kIdTransform), AnswerModal<TransformationDlg>([t](TransformationDlg* d) {
                    if (!t) return static_cast<int>(wxID_CANCEL);
                    d->ReplaceTopParameterMap(*t);
                    return static_cast<int>(wxID_OK);
                  }));
  }
};

void expect_near(const std::vector<P>& got, const std::vector<P>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tolerance) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, tolerance) << "point " << i;
  }
}

std::vector<P> mapped(const std::vector<P>& points, const std::function<P(P)>& f) {
  std::vector<P> out;
  for (const P& q : points) out.push_back(f(q));
  return out;
}

// Yes: a translation by (1, 0) moves every node, contained point, section
// line end, label anchor and box corner by (1, 0); the lines history is
// emptied and every editor is idle. No, or a cancelled dialog, moves nothing;
// with messages off nothing is asked.
TEST(MainFrameTransform, EverythingFollowsATranslation) {
  const ParameterMap t = variant("__traslation__", {{"traslation", F(1, 0)}});
  const auto right = [](P q) { return P(q.x + 1, q.y); };
  struct Case {
    const char* what;
    bool dialogOk;
    bool messages;
    bool yes;
    bool moved;
  } cases[] = {
      {"dialog cancelled", false, true, true, false},
      {"No", true, true, false, false},
      {"Yes", true, true, true, true},
      {"messages off", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn d;
    MainWindowController& window = d.Frame()->Controller();
    const auto lines = window.Editors().Lines({});
    ASSERT_TRUE(lines->AddLine(P(0.5, 0), P(0.5, 1)));
    window.Editors().Areas({})->SetTool(ci::geometry::AreasGUIManager::FillTool);
    window.SetShowMessages(c.messages);
    d.prompter.answers = {c.yes};
    d.shown.project->SetModified(false);
    const std::vector<P> points = d.GraphPoints(), anchors = d.Anchors();
    const P section[] = {d.Section().v1, d.Section().v2};
    const BoxDimension box = d.shown.project->GetBoxDimensions().at(0);

    d.Transform(c.dialogOk ? &t : nullptr);
    EXPECT_EQ(d.prompter.shown.size(), c.dialogOk && c.messages ? 1u : 0u);
    if (!d.prompter.shown.empty()) {
      EXPECT_EQ(d.prompter.shown[0].caption, L"Attention");
    }
    const std::function<P(P)> f = [&](P q) { return c.moved ? right(q) : q; };
    expect_near(d.GraphPoints(), mapped(points, f), 1e-9);
    expect_near(d.Anchors(), mapped(anchors, f), 1e-6);
    EXPECT_EQ(d.Section().v1, f(section[0]));
    EXPECT_EQ(d.Section().v2, f(section[1]));
    const BoxDimension& moved = d.shown.project->GetBoxDimensions().at(0);
    expect_near({moved.GetV0(), moved.GetV1(), moved.GetV2(), moved.GetV3()},
                mapped({box.GetV0(), box.GetV1(), box.GetV2(), box.GetV3()}, f), 1e-12);
    EXPECT_EQ(moved.GetWidth(), box.GetWidth());
    EXPECT_EQ(window.ProjectModified(), c.moved);
    EXPECT_EQ(lines->history.CanUndo(), !c.moved) << "not undoable: the history goes";
    if (c.moved) {
      EXPECT_EQ(window.Editors().Areas({})->tool, ci::geometry::AreasGUIManager::IdleTool);
    }
  }
}

// The variants through the dialog, on the numbers worked by hand: each maps
// every node and contained point of the drawing; a mirror (or a scaling by
// -1 along an axis, which dropped every material and condition) keeps every
// outline's orientation; a scaling keeps a section line's band in
// proportion; the centre goes to the origin from the selection or, without
// one, from the lines' bounds.
TEST(MainFrameTransform, VariantsThroughTheDialog) {
  struct Case {
    const char* what;
    ParameterMap t;
    std::function<P(P)> f;
    P from, to;
    std::vector<P> selection;
  } cases[] = {
      {"rotation 90 about (1, 1)", variant("__rotation__", {{"rotation", 90.0f}, {"center", F(1, 1)}}),
       [](P q) { return P(2 - q.y, q.x); }, P(2, 1), P(1, 2), {}},
      {"horizontal mirror", variant("__h_mirror__", {{"center", F(5, 5)}}), [](P q) { return P(-q.x, q.y); }, P(3, 2),
       P(-3, 2), {}},
      {"vertical mirror", variant("__v_mirror__"), [](P q) { return P(q.x, -q.y); }, P(3, 2), P(3, -2), {}},
      {"scale (2, 1)", variant("__scale__", {{"scale", F(2, 1)}}), [](P q) { return P(2 * q.x, q.y); }, P(2, 1),
       P(4, 1), {}},
      {"scale (-1, 1): a mirror", variant("__scale__", {{"scale", F(-1, 1)}}), [](P q) { return P(-q.x, q.y); },
       P(3, 2), P(-3, 2), {}},
      {"scale (1, -1): a mirror", variant("__scale__", {{"scale", F(1, -1)}}), [](P q) { return P(q.x, -q.y); },
       P(3, 2), P(3, -2), {}},
      {"scale (-1, -1): a half turn", variant("__scale__", {{"scale", F(-1, -1)}}),
       [](P q) { return P(-q.x, -q.y); }, P(3, 2), P(-3, -2), {}},
      {"centre to the selected (0, 0), (2, 4)", variant("__center_to_selected_nodes__"),
       [](P q) { return P(q.x - 1, q.y - 2); }, P(2, 1), P(1, -1), {P(0, 0), P(2, 4)}},
      {"centre to the lines' centre", variant("__center_to_selected_nodes__"), [](P q) { return P(q.x - 2, q.y - 1); },
       P(2, 1), P(0, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn d(!c.selection.empty());
    MainWindowController& window = d.Frame()->Controller();
    window.SetShowMessages(false);
    if (!c.selection.empty()) {
      const auto lines = window.Editors().Lines({});
      std::vector<hc::lines_graph_t::Node*> picked;
      for (auto* n : lines->graph->nodes)
        for (const P& q : c.selection)
          if (n->position == q) picked.push_back(n);
      ASSERT_EQ(picked.size(), c.selection.size());
      lines->selector.SelectNodesInWindow(picked);
    }
    const std::vector<P> points = d.GraphPoints();
    const std::vector<bool> orientations = d.Orientations();
    ASSERT_NE(std::find(points.begin(), points.end(), c.from), points.end());

    d.Transform(&c.t);
    expect_near(d.GraphPoints(), mapped(points, c.f), 1e-6);
    EXPECT_NEAR(c.f(c.from).x, c.to.x, 1e-12);
    EXPECT_NEAR(c.f(c.from).y, c.to.y, 1e-12);
    EXPECT_EQ(d.Orientations(), orientations);
    for (const auto* a : d.Boundary()->arches) EXPECT_EQ(a->v1, a->startNode->position) << "arches recomputed";
  }

  // A scaling takes the mean factor for section lines.
  Drawn d;
  d.Frame()->Controller().SetShowMessages(false);
  const ParameterMap scale = variant("__scale__", {{"scale", F(2, 1)}});
  d.Transform(&scale);
  EXPECT_EQ(d.Section().v1, P(0, 0));
  EXPECT_EQ(d.Section().v2, P(1.5, 1.5));
  EXPECT_DOUBLE_EQ(d.Section().width, 0.15);
}

// Incomplete maps handed to the dialog: a scaling without factors or a
// rotation without angle keeps the drawing as it is.
TEST(MainFrameTransform, IncompleteMapsKeepTheDrawing) {
  const struct {
    const char* what;
    ParameterMap t;
  } cases[] = {
      {"scale without factors", variant("__scale__", {{"center", F(1, 1)}})},
      {"rotation without angle", variant("__rotation__")},
      {"no transformation entry", ParameterMap{{"traslation", F(1, 1)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn d;
    d.Frame()->Controller().SetShowMessages(false);
    const std::vector<P> points = d.GraphPoints(), anchors = d.Anchors();
    const BoxDimension box = d.shown.project->GetBoxDimensions().at(0);
    d.Transform(&c.t);
    expect_near(d.GraphPoints(), points, 1e-12);
    expect_near(d.Anchors(), anchors, 0);
    EXPECT_EQ(d.shown.project->GetBoxDimensions().at(0), box);
  }
}

}  // namespace
}  // namespace Ombrelquasite
