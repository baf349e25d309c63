// Guards the transformation of a whole construction: every graph of the
// construction follows (lines, element outlines and section lines, areas,
// boundary graph, label anchors) and so do the measuring boxes, the
// selection's centre or the lines' centre goes to the origin, a scaled
// section line keeps its band in proportion and a scaled box the width
// across it, a mirror keeps every outline's orientation; and the dialog's
// six variants as data.
#include "app/project/transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>

#include <boost/make_shared.hpp>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/project/testing/frame_project.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/heat_conduction_2d/section_element_list.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
using ci::ParameterMap;
using F = ci::math::vec2<float>;
using ci::heat_conduction_2d::testing::drawn_graph_of;
using namespace ci::heat_conduction_2d;

ParameterMap transformation(const char* name, ParameterMap entries = {}) {
  entries["__descriptor_name__"] = std::string(name);
  return ParameterMap{{"transformation", entries}};
}

// A drawn rectangle (0, 0)-(4, 2) filled, an element outline, a section
// line and a dimension label: what a construction holds.
struct Construction {
  FrameProject f;
  LabelPtr label;
  Construction() {
    const DrawnProject& p = f.drawing;
    p.Rectangle(P(0, 0), P(4, 2));
    p.Fill(P(1, 1), ci::heat_conduction_2d::testing::drawn_material(1.0));
    p.Air(L"Interior", 20.0, 0.13);
    p.Boundary(P(0, 2), P(4, 2), 0);
    p.Outline(P(1, 0), P(3, 2));
    p.AddSectionLine(P(0, 0), P(1, 1), 0.1);
    label = make_label_of_kind(kDimensionLabelKind, L"d");
    for (int i = 0; i < label->GetAnchorCount(); ++i) label->SetPoint(i, label_vec3(1.0f + i, 1.0f, 0.5f));
    p.Dictionary()->Add(label, "labels", "d");
    f.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.5, P(0, 1), P(4, 1), 0.0));
  }
  const BoxDimension& Box() const { return f.project->GetBoxDimensions().at(0); }
  std::vector<P> Nodes(const ci::AlgorithmValidatorPtr& v) const {
    std::vector<P> out;
    if (const auto g = drawn_graph_of<lines_graph_t>(v))
      for (const auto* n : g->nodes) out.push_back(n->position);
    return out;
  }
  P LinesMin() const {
    P mn(1e9, 1e9);
    for (const P& p : Nodes(f.drawing.graph->GetConstructionLinesValidator(0)))
      mn = P(std::min(mn.x, p.x), std::min(mn.y, p.y));
    return mn;
  }
};

TEST(Transformation, EveryGraphOfTheConstructionFollows) {
  Construction c;
  const auto& graph = *c.f.drawing.graph;
  const auto areas = drawn_graph_of<areas_graph_t>(graph.GetBranchHead(0, 0));
  const auto boundary = drawn_graph_of<boundary_graph_t>(graph.GetBranchOutputHead(0, 0, 0));
  const auto elements = c.f.drawing.ElementsGroup(0);
  ASSERT_TRUE(areas && boundary && elements);
  areas->cycles.front()->containedPoints.push_back(P(1, 1));
  const P areaPoint = areas->cycles.front()->containedPoints.front();
  const P boundaryNode = boundary->nodes.front()->position;
  const P elementNode = elements->nodes.front()->position;
  graph.GetElementsGroup(0, 0)->Validate();

  ci::transformation_descriptor(c.f.project, 0, transformation("__traslation__", {{"traslation", F(10, 5)}}), {});
  EXPECT_EQ(c.LinesMin(), P(10, 5));
  EXPECT_EQ(areas->cycles.front()->containedPoints.front(), areaPoint + P(10, 5));
  EXPECT_EQ(boundary->nodes.front()->position, boundaryNode + P(10, 5));
  EXPECT_EQ(elements->nodes.front()->position, elementNode + P(10, 5));
  const auto& section = *get_section_elements(*elements).front();
  EXPECT_EQ(section.v1, P(10, 5));
  EXPECT_EQ(section.v2, P(11, 6));
  label_vec3 anchor;
  c.label->GetPoint(0, anchor);
  EXPECT_EQ(anchor, label_vec3(11.0f, 6.0f, 0.5f)) << "z kept";
  EXPECT_EQ(c.Box(), BoxDimension(BoxDimension::kFrame, 0.5, P(10, 6), P(14, 6), 0.0)) << "the box follows";
  EXPECT_FALSE(graph.GetConstructionLinesValidator(0)->IsValid());
  EXPECT_FALSE(graph.GetElementsGroup(0, 0)->IsValid());
}

// Turning back by the same angle is the only undo of a turn, and moving
// back the only undo of a move: either gives every graph of the
// construction its very coordinates again, whole millimetres included.
TEST(Transformation, TurnedBackOrMovedBackIsAsDrawn) {
  Construction c;
  c.f.drawing.Rectangle(P(4.123, 0.045), P(4.273, 0.345));
  const auto& graph = *c.f.drawing.graph;
  const auto boundary = drawn_graph_of<boundary_graph_t>(graph.GetBranchOutputHead(0, 0, 0));
  const auto elements = c.f.drawing.ElementsGroup(0);
  ASSERT_TRUE(boundary && elements);
  const auto positions = [&] {
    std::vector<P> out = c.Nodes(graph.GetConstructionLinesValidator(0));
    for (const auto* n : boundary->nodes) out.push_back(n->position);
    for (const auto* n : elements->nodes) out.push_back(n->position);
    return out;
  };
  const std::vector<P> drawn = positions();
  const auto apply = [&](ParameterMap t) { ci::transformation_descriptor(c.f.project, 0, t, {}); };
  const auto turn = [](float degrees, F centre) {
    return transformation("__rotation__", {{"rotation", degrees}, {"center", centre}});
  };
  apply(turn(30, F(0.123f, 0.456f)));
  EXPECT_NE(positions(), drawn);
  apply(turn(-30, F(0.123f, 0.456f)));
  apply(turn(292.8f, F(0, 0)));
  apply(turn(-292.8f, F(0, 0)));
  apply(transformation("__traslation__", {{"traslation", F(1000.1f, -250.3f)}}));
  apply(transformation("__traslation__", {{"traslation", F(-1000.1f, 250.3f)}}));
  EXPECT_EQ(positions(), drawn);
}

TEST(Transformation, ScaledSectionLineKeepsItsBandInProportion) {
  Construction c;
  ci::transformation_descriptor(c.f.project, 0, transformation("__scale__", {{"scale", F(2, 1)}}), {});
  EXPECT_EQ(c.Nodes(c.f.drawing.graph->GetConstructionLinesValidator(0))[1], P(8, 0)) << "nodes per axis";
  const auto& section = *get_section_elements(*c.f.drawing.ElementsGroup(0)).front();
  EXPECT_EQ(section.v2, P(1.5, 1.5));
  EXPECT_DOUBLE_EQ(section.width, 0.15);
  label_vec3 anchor;
  c.label->GetPoint(1, anchor);
  EXPECT_EQ(anchor, label_vec3(4.0f, 1.0f, 0.5f)) << "labels per axis";
}

// A box keeps its axis ends mapped and takes the scale across it as its
// width's: a scaling stretches a box lying along x only in length.
TEST(Transformation, BoxesTakeTheScaleAcrossThem) {
  struct Case {
    const char* what;
    ParameterMap t;
    BoxDimension before, after;
  };
  const auto box = [](double w, P v0, P v1) { return BoxDimension(BoxDimension::kInsulationPanel, w, v0, v1, 0.04); };
  const Case cases[] = {
      {"along x, scaled (2, 3)", transformation("__scale__", {{"scale", F(2, 3)}}), box(0.5, P(0, 1), P(4, 1)),
       box(1.5, P(0, 3), P(8, 3))},
      {"along y, scaled (2, 3)", transformation("__scale__", {{"scale", F(2, 3)}}), box(0.5, P(1, 0), P(1, 2)),
       box(1.0, P(2, 0), P(2, 6))},
      {"diagonal, scaled (3, 4) about (1, 1)",
       transformation("__scale__", {{"scale", F(3, 4)}, {"center", F(1, 1)}}), box(1.0, P(1, 1), P(2, 2)),
       box(5.0 / std::sqrt(2.0), P(1, 1), P(4, 5))},
      {"rotated: same width", transformation("__rotation__", {{"rotation", 90.0f}}), box(0.5, P(1, 0), P(3, 0)),
       box(0.5, P(0, 1), P(0, 3))},
      {"mirrored: same width", transformation("__h_mirror__"), box(0.5, P(1, 0), P(3, 0)), box(0.5, P(-1, 0), P(-3, 0))},
      {"without a length axis: width kept", transformation("__scale__", {{"scale", F(2, 2)}}),
       box(0.5, P(1, 1), P(1, 1)), box(0.5, P(2, 2), P(2, 2))},
      {"unknown variant: nothing", transformation("__shear__"), box(0.5, P(1, 0), P(3, 0)),
       box(0.5, P(1, 0), P(3, 0))},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BoxDimension b = k.before;
    transform_box(b, k.t.count("transformation") ? ci::parameter_value<ParameterMap>("transformation", k.t) : k.t);
    EXPECT_NEAR(b.GetWidth(), k.after.GetWidth(), 1e-9);
    for (const auto& [got, want] : {std::pair(b.GetV0(), k.after.GetV0()), std::pair(b.GetV1(), k.after.GetV1()),
                                    std::pair(b.GetV2(), k.after.GetV2()), std::pair(b.GetV3(), k.after.GetV3())}) {
      EXPECT_NEAR(got.x, want.x, 1e-6);
      EXPECT_NEAR(got.y, want.y, 1e-6);
    }
  }
}

// A mirror turns every outline the other way round; the graphs reverse
// their cycles so that areas, elements and the boundary keep the
// orientation they were drawn with.
// Guards the mirror commands and a scaling by -1 along one axis (which
// mirrors too: Edit > Transform > Scale with X -1 dropped every area's
// material and every condition): every outline keeps its orientation and
// a section line's band stays on the side it was drawn, its width positive.
TEST(Transformation, MirrorKeepsEveryOutlinesOrientation) {
  Construction c;
  const auto& graph = *c.f.drawing.graph;
  graph.GetElementsGroup(0, 0)->Validate();
  const auto areas = drawn_graph_of<areas_graph_t>(graph.GetBranchHead(0, 0));
  const auto boundary = drawn_graph_of<boundary_graph_t>(graph.GetBranchOutputHead(0, 0, 0));
  const auto elements = c.f.drawing.ElementsGroup(0);
  ASSERT_TRUE(areas && boundary && elements);
  ASSERT_FALSE(boundary->cycles.empty());
  boundary->cycles.front()->containedPoints.push_back(P(1, 1));
  const auto signs = [](const auto& g) {
    std::vector<bool> out;
    for (const auto* cycle : g->cycles) out.push_back(ci::geometry::cycle_signed_area(cycle->path) > 0);
    return out;
  };
  const auto a = signs(areas), e = signs(elements), b = signs(boundary);
  SectionElement& line = *get_section_elements(*elements).at(0);
  // The band's middle (the line runs from (0, 0) to (1, 1), its band 0.1
  // wide): where the mirror puts the point it stood on.
  auto band_middle = [&] { return (line.GetUpperEdgeCenter() + line.GetLowerEdgeCenter()) * 0.5; };
  line.width_offset = 0.05;
  const struct {
    const char* what;
    ParameterMap t;
    P (*map)(P);
  } cases[] = {
      {"horizontal mirror", transformation("__h_mirror__"), [](P p) { return P(-p.x, p.y); }},
      {"vertical mirror", transformation("__v_mirror__"), [](P p) { return P(p.x, -p.y); }},
      {"scale (-1, 1)", transformation("__scale__", {{"scale", F(-1, 1)}}), [](P p) { return P(-p.x, p.y); }},
      {"scale (1, -1)", transformation("__scale__", {{"scale", F(1, -1)}}), [](P p) { return P(p.x, -p.y); }},
      {"scale (-1, -1)", transformation("__scale__", {{"scale", F(-1, -1)}}), [](P p) { return P(-p.x, -p.y); }},
  };
  for (const auto& m : cases) {
    SCOPED_TRACE(m.what);
    const P middle = band_middle();
    ci::transformation_descriptor(c.f.project, 0, m.t, {});
    EXPECT_EQ(signs(areas), a);
    EXPECT_EQ(signs(elements), e);
    EXPECT_EQ(signs(boundary), b);
    for (const auto* arch : boundary->arches) EXPECT_EQ(arch->v1, arch->startNode->position) << "arches recomputed";
    EXPECT_NEAR(line.width, 0.1, 1e-7);
    const P expected = m.map(middle), moved = band_middle();
    EXPECT_NEAR(moved.x, expected.x, 1e-6);
    EXPECT_NEAR(moved.y, expected.y, 1e-6);
  }
  EXPECT_EQ(boundary->cycles.front()->containedPoints.back(), P(-1, -1)) << "contained points follow";
  std::vector<decltype(boundary->cycles)::value_type> found;
  boundary->GetCyclesInBox(P(-4.5, -2.5), P(0.5, 0.5), found, false);
  EXPECT_FALSE(found.empty()) << "outlines found where they now lie";
}

TEST(Transformation, CentreToSelectedNodes) {
  struct Case {
    const char* what;
    std::vector<P> selection;
    P shift;
  };
  const Case cases[] = {
      {"the selection's mean", {P(0, 0), P(2, 4)}, P(-1, -2)},
      {"without selection the lines' centre", {}, P(-2, -1)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Construction c;
    ci::transformation_descriptor(c.f.project, 0, transformation("__center_to_selected_nodes__"), k.selection);
    EXPECT_EQ(c.LinesMin(), k.shift);
  }
}

// Bad maps move nothing (boxes, labels and the boundary included) yet leave
// the lines to be read again.
// The heat-flow direction hint turns with the drawing (0 top to bottom, 1
// bottom to top, 2 right to left, 3 left to right), to the nearest of the
// four; a translation or a uniform scale keeps it, a value outside 0..3
// stays; the construction's hint follows a transformation.
TEST(Transformation, FlowDirectionHintTurnsWithTheDrawing) {
  const ParameterMap quarter = transformation("__rotation__", {{"rotation", 90.0f}});
  const struct {
    const char* what;
    ParameterMap t;
    int hint, turned;
  } cases[] = {
      {"a quarter turn, right to left becomes top to bottom", quarter, 2, 0},
      {"a quarter turn, top to bottom becomes left to right", quarter, 0, 3},
      {"half a turn", transformation("__rotation__", {{"rotation", 180.0f}}), 3, 2},
      {"30 degrees: the nearest", transformation("__rotation__", {{"rotation", 30.0f}}), 2, 2},
      {"60 degrees: the nearest", transformation("__rotation__", {{"rotation", 60.0f}}), 2, 0},
      {"horizontal mirror", transformation("__h_mirror__"), 2, 3},
      {"horizontal mirror, vertical flow", transformation("__h_mirror__"), 0, 0},
      {"vertical mirror", transformation("__v_mirror__"), 1, 0},
      {"translation", transformation("__traslation__", {{"traslation", F(1, 2)}}), 2, 2},
      {"uniform scale", transformation("__scale__", {{"scale", F(2, 2)}}), 1, 1},
      {"outside 0..3", quarter, 7, 7},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(transform_flow_direction_hint(k.hint, ci::parameter_value<ParameterMap>("transformation", k.t)),
              k.turned);
  }
  // A section turned by 296.3 degrees reads top to bottom as its own
  // direction at 296.3 degrees; turned by 309.4 more, that lies at 245.7
  // degrees, nearest top to bottom again (the button's own direction, at
  // 219.4 degrees, is nearest right to left, 65.7 degrees off the section's).
  const ParameterMap more = transformation("__rotation__", {{"rotation", 309.4f}});
  const double a = 26.3 * M_PI / 180.0;
  EXPECT_EQ(transform_flow_direction_hint(0, ci::parameter_value<ParameterMap>("transformation", more),
                                          ci::geometry::SectionAxes({std::cos(a), std::sin(a)})),
            0);
  EXPECT_EQ(transform_flow_direction_hint(0, ci::parameter_value<ParameterMap>("transformation", more)), 2);
  Construction c;
  c.f.drawing.Globals()->SetParameter("flow_direction_hint", 2);
  ci::transformation_descriptor(c.f.project, 0, quarter, {});
  EXPECT_EQ(ci::parameter_value<int>("flow_direction_hint", c.f.drawing.Globals()->GetParameterMap()), 0);
}

TEST(Transformation, MapsWithoutAKnownVariantMoveNothing) {
  const struct {
    const char* what;
    ParameterMap t;
  } cases[] = {
      {"no map", ParameterMap()},
      {"no \"transformation\"", ParameterMap{{"traslation", F(1, 1)}}},
      {"unknown variant", transformation("__shear__", {{"traslation", F(1, 1)}})},
      {"\"transformation\" of another type", ParameterMap{{"transformation", std::string("__traslation__")}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Construction c;
    const auto boundary = drawn_graph_of<boundary_graph_t>(c.f.drawing.graph->GetBranchOutputHead(0, 0, 0));
    const P boundaryNode = boundary->nodes.front()->position;
    const BoxDimension box = c.Box();
    ci::transformation_descriptor(c.f.project, 0, k.t, {});
    EXPECT_EQ(c.LinesMin(), P(0, 0));
    EXPECT_EQ(boundary->nodes.front()->position, boundaryNode);
    EXPECT_EQ(c.Box(), box);
    label_vec3 anchor;
    c.label->GetPoint(0, anchor);
    EXPECT_EQ(anchor, label_vec3(1.0f, 1.0f, 0.5f));
    EXPECT_FALSE(c.f.drawing.graph->GetConstructionLinesValidator(0)->IsValid());
  }
}

TEST(Transformation, DialogVariants) {
  const auto& list = make_transformation_dialog_descriptors();
  EXPECT_EQ(&list, &make_transformation_dialog_descriptors()) << "built once";
  std::vector<std::string> names;
  for (const ParameterMap& d : list) {
    EXPECT_EQ(ci::parameter_value<std::string>("bind", d), "transformation");
    names.push_back(ci::parameter_value<std::string>("__descriptor_name__", d));
    for (const ParameterMap& e : ci::parameter_value<std::vector<ParameterMap>>("parameter_map", d))
      EXPECT_EQ(ci::parameter_value<std::wstring>("format", e), L"%.4f");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"__traslation__", "__rotation__", "__scale__", "__h_mirror__",
                                             "__v_mirror__", "__center_to_selected_nodes__"}));
  const auto scale = ci::parameter_value<std::vector<ParameterMap>>("parameter_map", list[2]);
  ASSERT_EQ(scale.size(), 2u);
  EXPECT_EQ(ci::parameter_value<F>("default", scale[0]), F(1, 1));
}

// What the drawing keeps in single precision bounds a transformation: a
// point beyond its range (3.4e38), or an extent that falls below the
// precision of the coordinates around it (nodes that were apart meet), is
// refused; moves, turns and scalings within those bounds are not. The
// drawing is 0.3 m x 1 m at the origin.
TEST(Transformation, UnstorableResultsAreRefused) {
  const P lower(0, 0), upper(0.3, 1.0);
  auto variant = [](const char* name, const char* key, boost::any value) {
    ParameterMap m{{"__descriptor_name__", std::string(name)}};
    if (key) m[key] = std::move(value);
    return m;
  };
  const struct {
    ParameterMap t;
    const char* refusal;  // the start of the reason; empty: allowed
  } cases[] = {
      {variant("__traslation__", "traslation", F(1e5f, -1e5f)), ""},
      {variant("__traslation__", "traslation", F(1e30f, 0)), "the drawing would lie 1e+30 m from the origin"},
      {variant("__scale__", "scale", F(1e30f, 1e30f)), ""},
      {variant("__scale__", "scale", F(3e38f, 3e38f)), ""},
      {ParameterMap{{"__descriptor_name__", std::string("__rotation__")}, {"rotation", 180.0f},
                    {"center", F(3e38f, 0)}},
       "the drawing would reach beyond"},
      {variant("__scale__", "scale", F(1e-30f, 1e-30f)), ""},
      {variant("__scale__", "scale", F(1e-38f, 1.0f)), "the drawing would collapse"},
      {variant("__scale__", "scale", F(1.0f, 0.0f)), "the drawing would collapse"},
      {variant("__rotation__", "rotation", 1e30f), ""},
      {variant("__h_mirror__", nullptr, 0), ""},
  };
  for (const auto& c : cases) {
    const std::string reason = unstorable_transformation(c.t, lower, upper);
    EXPECT_EQ(reason.substr(0, std::string(c.refusal).size()), c.refusal) << reason;
    EXPECT_EQ(reason.empty(), !*c.refusal) << reason;
  }
  // A single point has no extent to lose.
  EXPECT_EQ(unstorable_transformation(variant("__scale__", "scale", F(1e-30f, 1e-30f)), P(2, 2), P(2, 2)), "");
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

// A plain wall 0.3 m x 1 m with a 10 mm layer, drawn in a project.
struct Wall {
  FrameProject f;
  Wall() {
    f.drawing.Rectangle(P(0, 0), P(0.3, 1));
    f.drawing.Line(P(0.01, 0), P(0.01, 1));
  }
  std::vector<P> Nodes() const {
    std::vector<P> out;
    if (const auto g = drawn_graph_of<lines_graph_t>(f.drawing.graph->GetConstructionLinesValidator(0)))
      for (const auto* n : g->nodes) out.push_back(n->position);
    return out;
  }
};

ParameterMap scale_by(float s) {
  return transformation("__scale__", {{"scale", F(s, s)}, {"center", F(0, 0)}});
}
ParameterMap move_by(float dx, float dy) { return transformation("__traslation__", {{"traslation", F(dx, dy)}}); }

// A scaling that would bring the wall's layer line within the welding
// length of its face (the run would make one point of them and the
// section's conditions were lost) is refused with the points, and so is a
// move beyond the extent the coordinates resolve; nothing is refused
// short of either, and the refusal is decided on the drawing as it is.
TEST(Transformation, RefusedWherePointsWouldWeldOrReachBeyondTheExtent) {
  const struct {
    ParameterMap t;
    const char* refusal;  // the start of the reason; empty: allowed
  } cases[] = {
      {scale_by(1.0f), ""},
      {scale_by(0.01f), ""},
      {scale_by(0.0063f), ""},
      {scale_by(0.006f), "the points (0, 0) and (0.01, 0) of the drawing would come within 6.25e-05 m"},
      {scale_by(4e-4f), "the points"},
      {scale_by(2e-4f), "the points"},
      {scale_by(1e-4f), "the points"},
      {transformation("__scale__", {{"scale", F(1.0f, 1e-4f)}, {"center", F(0, 0)}}), ""},
      {scale_by(1e6f), ""},
      {scale_by(1e7f), "the drawing would reach 1e+07 m from the origin, beyond the 4e+06 m"},
      {move_by(3.9e6f, 0), "the drawing would lie 3.9e+06 m from the origin, too far for its extent of 0.3 m"},
      {move_by(1e5f, -1e5f), ""},
      {move_by(-4.1e6f, 0), "the drawing would"},
      {transformation("__rotation__", {{"rotation", 30.0f}, {"center", F(3.9e6f, 0)}}), "the drawing would"},
      {transformation("__h_mirror__"), ""},
  };
  for (const auto& c : cases) {
    Wall w;
    const std::vector<P> before = w.Nodes();
    const std::string reason = ci::transformation_refusal(w.f.project, 0, c.t, {});
    const ParameterMap& variant = boost::any_cast<const ParameterMap&>(c.t.at("transformation"));
    SCOPED_TRACE(ci::parameter_value<std::string>("__descriptor_name__", variant));
    EXPECT_EQ(reason.substr(0, std::string(c.refusal).size()), c.refusal) << reason;
    EXPECT_EQ(reason.empty(), !*c.refusal) << reason;
    EXPECT_EQ(w.Nodes(), before) << "judged without changing the drawing";
  }
}

// Guards the places a refusal names against single-precision noise: the
// wall moved by -0.1 m (a move is kept in single precision) named its
// points "(-0.100000001, 0)"; they read as drawn, to the micrometre.
TEST(Transformation, RefusalNamesItsPointsAsDrawn) {
  Wall w;
  ci::transformation_descriptor(w.f.project, 0, move_by(-0.1f, 0), {});
  const std::string reason = ci::transformation_refusal(w.f.project, 0, scale_by(0.006f), {});
  EXPECT_EQ(reason, "the points (-0.1, 0) and (-0.09, 0) of the drawing would come within 6.25e-05 m of each other, "
                    "and be welded into one");
}

// The moves at the extent's edge: a small drawing far out is refused for
// what single precision keeps of it there (a move keeps its extent: the
// refusal says it lies too far, where it said the extent would shrink to
// itself), a large one for the extent itself.
TEST(Transformation, MovesAtTheEdgeOfTheExtent) {
  Wall w;
  const std::string far = ci::transformation_refusal(w.f.project, 0, move_by(4e5f, 0), {});
  EXPECT_EQ(far, "the drawing would lie 400000 m from the origin, too far for its extent of 0.3 m: its stored "
                 "coordinates there are 0.38147 m apart");

  FrameProject big;
  big.drawing.Rectangle(P(0, 0), P(100, 100));
  EXPECT_EQ(ci::transformation_refusal(big.project, 0, move_by(3.9e6f, 0), {}), "");
  const std::string beyond = ci::transformation_refusal(big.project, 0, move_by(4e6f, 0), {});
  EXPECT_EQ(beyond.rfind("the drawing would reach 4.0001e+06 m from the origin", 0), 0u) << beyond;
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

// Two walls 0.3 m x 1 m, the second `apart` metres to the right of the
// first, filled.
struct TwoWalls {
  FrameProject f;
  explicit TwoWalls(double apart) {
    for (const double x : {0.0, apart}) {
      f.drawing.Rectangle(P(x, 0), P(x + 0.3, 1));
      f.drawing.Fill(P(x + 0.15, 0.5), ci::heat_conduction_2d::testing::drawn_material(1.0));
    }
  }
};

// Sections spread wider than the mesh resolves each as alone (two copies
// of an L corner 1e5 m apart gave +4 %, 1e3 m apart +0.04 %): whatever the
// transformation, the drawing that would lie so is refused with its
// numbers, and a run of one that lies so (a file) says why instead of
// giving other figures. Within the spread, nothing is refused. (The boxes
// are the mesh's, along the axes: a turn may change the spread a little.)
TEST(Transformation, SectionsSpreadWiderThanTheMeshResolvesAreRefused) {
  const double section = std::hypot(0.3, 1.0);
  const double within = 0.9 * ci::geometry::kWidestSpread * section, beyond = 1.5 * ci::geometry::kWidestSpread * section;
  const ParameterMap changes[] = {
      move_by(10, -5), scale_by(2), transformation("__rotation__", {{"rotation", 30.0f}, {"center", F(0, 0)}}),
      transformation("__h_mirror__"), transformation("__v_mirror__")};
  for (const ParameterMap& t : changes) {
    SCOPED_TRACE(ci::parameter_value<std::string>("__descriptor_name__",
                                                  boost::any_cast<const ParameterMap&>(t.at("transformation"))));
    EXPECT_EQ(ci::transformation_refusal(TwoWalls(within).f.project, 0, t, {}), "");
    const std::string why = ci::transformation_refusal(TwoWalls(beyond).f.project, 0, t, {});
    EXPECT_EQ(why.rfind("its sections would lie too far apart: the drawing would span ", 0), 0u) << why;
    EXPECT_NE(why.find("more than 128 times its largest section ("), std::string::npos) << why;
  }

  TwoWalls far(beyond);
  far.f.drawing.Quality("low");
  EXPECT_FALSE(far.f.Simulate());
  const std::string message = far.f.drawing.Simulator().GetMessage();
  EXPECT_EQ(message.rfind("The sections of the drawing lie too far apart: it spans ", 0), 0u) << message;
  EXPECT_NE(message.find("more than 128 times its largest section (1.044 m across)"), std::string::npos) << message;
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

// The kept answer a window takes for the transformation it asked about just
// before is the answer judged afresh, on drawings that vary as a user's do
// (overlapping rectangles, an element outline or none, a move, a turn, a
// scaling that welds points, the selection's centre to the origin), asked
// again unchanged, and after the drawing, the transformation or the
// selection changed between the two calls.
TEST(Transformation, KeptRefusalIsTheOneJudgedAfresh) {
  std::mt19937 random(20261218);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const ParameterMap changes[] = {scale_by(1e-3f), scale_by(2.0f), move_by(0.1f, -0.2f),
                                  transformation("__rotation__", {{"rotation", 30.0f}, {"center", F(0.5f, 0.5f)}}),
                                  transformation("__center_to_selected_nodes__")};
  int kept = 0, refused = 0, allowed = 0;
  for (int round = 0; round < 8; ++round) {
    FrameProject f;
    const auto rectangle = [&] {
      const P a(unit(random), unit(random));
      f.drawing.Rectangle(a, a + P(0.05 + 0.1 * unit(random), 0.05 + 0.1 * unit(random)));
    };
    for (int i = 0; i < 3 + round % 4; ++i) rectangle();
    if (round % 3 == 0) f.drawing.Outline(P(2, 2), P(2.1, 2.05));
    std::vector<P> selection;
    ci::TransformationRefusalMemo memo;
    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step);
      const ParameterMap& t = changes[random() % std::size(changes)];
      const std::string fresh = ci::transformation_refusal(f.project, 0, t, selection);
      const std::string first = memo.Refusal(f.project, 0, t, selection);
      const bool firstKept = memo.LastWasKept();
      EXPECT_EQ(first, fresh);
      EXPECT_EQ(memo.Refusal(f.project, 0, t, selection), fresh);
      EXPECT_TRUE(memo.LastWasKept()) << "the same drawing asked again";
      kept += firstKept;
      ++(fresh.empty() ? allowed : refused);
      switch (random() % 4) {
        case 0:
          rectangle();
          break;
        case 1:
          ci::transformation_descriptor(f.project, 0, move_by(1e-3f, 0), {});
          break;
        case 2:
          selection.push_back(P(unit(random), unit(random)));
          break;
        default:
          break;
      }
    }
    memo.Clear();
    EXPECT_EQ(memo.Refusal(f.project, 0, changes[0], selection),
              ci::transformation_refusal(f.project, 0, changes[0], selection));
    EXPECT_FALSE(memo.LastWasKept()) << "judged anew once cleared";
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(allowed, 0);
}

// A drawing changed by a hair between the two calls is judged anew: the
// layer line moved onto the welding length of the face is refused though
// the same transformation was allowed just before.
TEST(Transformation, KeptRefusalFollowsTheDrawing) {
  Wall w;
  ci::TransformationRefusalMemo memo;
  const ParameterMap shrink = scale_by(0.01f);
  ASSERT_EQ(memo.Refusal(w.f.project, 0, shrink, {}), "");
  w.f.drawing.Line(P(0.0045, 0), P(0.0045, 1));
  const std::string why = memo.Refusal(w.f.project, 0, shrink, {});
  EXPECT_FALSE(memo.LastWasKept());
  EXPECT_EQ(why, ci::transformation_refusal(w.f.project, 0, shrink, {}));
  EXPECT_EQ(why.rfind("the points", 0), 0u) << why;
}

}  // namespace
}  // namespace Ombrelquasite
