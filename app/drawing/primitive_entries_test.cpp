// The typed entries on the real lines editor: the snapshot of a shape begun
// with the mouse, the descriptor lists each tool offers, the values applied
// (single-precision arithmetic, one undo step, the half-drawn shape
// dropped), the refusal of degenerate shapes, and the duplicate's centring.
#include "app/drawing/primitive_entries.h"

#include "app/editors/testing/lines_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Ombrelquasite;
using namespace ci::geometry::testing;
using Editor = ci::geometry::LinesGUIManager;
using ci::ParameterMap;

// The pick tolerance handed to the editor with each mouse event, in the units of the drawing.
constexpr double kTol = 0.01;

// A fresh editor on an empty graph, driven by mouse events. The editor is built from the graph and
// the clock, so it has to be declared after them.
struct Fixture {
  ManualClock clock;
  std::shared_ptr<LinesGraphT> graph = make_project_lines_graph();
  std::shared_ptr<Editor> editor = make_lines_editor(graph, clock);

  // A quick click (no drag), then the cursor moves on.
  void Click(Pt p) {
    // Press and release are 20 ms apart at one position, and another 400 ms pass before the next
    // event, so following clicks stay well separated.
    editor->OnLeftDown(Pt3(p.x, p.y, 0), kTol);
    clock.AdvanceMs(20);
    editor->OnLeftUp(Pt3(p.x, p.y, 0), kTol);
    clock.AdvanceMs(400);
  }
  // Moves the cursor with no button held, which updates the preview that the snapshot measures.
  void MoveTo(Pt p) { editor->OnMouseMove(Pt3(p.x, p.y, 0), false, false, kTol); }
  // The length of the undo history. Tests compare it before and after an operation to prove that
  // one step was recorded.
  std::size_t Entries() const { return editor->history.Results().size(); }
};

// Returns the first descriptor with this bind at or after from, or null. The pointer leads into
// the list, so the list has to outlive it.
const ParameterMap* find_bind(const std::vector<ParameterMap>& list, const std::string& bind, std::size_t from = 0) {
  for (std::size_t i = from; i < list.size(); ++i)
    if (ci::parameter_value<std::string>("bind", list[i]) == bind) return &list[i];
  return nullptr;
}
// Returns a reference into the descriptor, so the tests keep the outer list in a local variable
// while they use it.
const std::vector<ParameterMap>& nested(const ParameterMap& d) {
  return boost::any_cast<const std::vector<ParameterMap>&>(d.at("parameter_map"));
}
// The cast throws when the stored type is not vec2f, so reading a default also checks its type.
vec2f point_default(const ParameterMap& d) { return boost::any_cast<vec2f>(d.at("default")); }
double double_default(const ParameterMap& d) { return ci::parameter_value<double>("default", d); }

// Builds what the dialog hands back for a chosen alternative: the values plus the key that
// read_alternative looks for.
ParameterMap alternative(const char* key, ParameterMap values) {
  values["__descriptor_name__"] = std::string(key);
  return values;
}

// Click at (1, 1), cursor at (1.3, 1.4): the Enter key continues the line
// (first vertex and rubber-band length); the keyboard button offers both
// alternatives from scratch.
TEST(PrimitiveEntries, LineSnapshotAndDescriptors) {
  Fixture f;
  f.editor->SetTool(Editor::LineTool);
  f.Click({1, 1});
  f.MoveTo({1.3, 1.4});

  // The cursor is (0.3, 0.4) away from the first point, which gives the length 0.5 checked below.
  const auto s = take_typed_entry_snapshot(*f.editor, true);
  EXPECT_TRUE(s.continuing);
  EXPECT_EQ(s.first, vec2f(1, 1));
  EXPECT_FLOAT_EQ(s.length, 0.5f);
  ASSERT_EQ(typed_entry_kind(*f.editor, s), TypedEntryKind::Line);
  EXPECT_EQ(typed_entry_title(TypedEntryKind::Line), L"Add Line");
  const auto list = typed_entry_descriptors(TypedEntryKind::Line, s);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(point_default(*find_bind(list, "v")), vec2f(1, 1));
  const ParameterMap& l = *find_bind(list, "l");
  // The length was computed as a float and then widened, so it is compared with a tolerance.
  EXPECT_NEAR(double_default(l), 0.5, 1e-6);
  EXPECT_EQ(ci::parameter_value<std::wstring>("unit", l), L"mm");
  EXPECT_EQ(ci::parameter_value<std::wstring>("format", l), L"%.2f");

  // The editor has not changed since the first snapshot. Only the flag differs, and it alone
  // switches the list from two plain values to two alternatives.
  const auto button = take_typed_entry_snapshot(*f.editor, false);
  EXPECT_FALSE(button.continuing);
  const auto alternatives = typed_entry_descriptors(TypedEntryKind::Line, button);
  ASSERT_EQ(alternatives.size(), 2u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("type_name", alternatives[0]), L"Line by vertices");
  EXPECT_EQ(ci::parameter_value<std::wstring>("type_name", alternatives[1]), L"Line by length");
  EXPECT_EQ(point_default(*find_bind(nested(alternatives[0]), "v1")), vec2f(1, 1));
  EXPECT_EQ(point_default(*find_bind(nested(alternatives[0]), "v2")), vec2f(0, 0));
  const auto& byLength = nested(alternatives[1]);
  // The default stays 0.1 although the rubber band measures 0.5, because this alternative does not
  // use the measured length.
  EXPECT_DOUBLE_EQ(double_default(*find_bind(byLength, "l")), 0.1);
  const ParameterMap& dir = *find_bind(byLength, "dir");
  EXPECT_EQ(ci::parameter_value<std::string>("default", dir), "up");
  const auto& choices = boost::any_cast<const ci::DescriptorChoices&>(dir.at("choices"));
  ASSERT_EQ(choices.size(), 4u);
  EXPECT_EQ(choices[0], (std::pair<std::wstring, std::string>(L"Up", "up")));
  EXPECT_EQ(choices[2], (std::pair<std::wstring, std::string>(L"Left", "left")));
  // The direction is a choice and not a length, so it is built without the millimetre unit.
  EXPECT_FALSE(dir.count("unit"));
}

// Length 1 along the rubber band: (1, 1)-(1.6, 1.8) in one step; the
// half-drawn line is gone and the line tool stays.
TEST(PrimitiveEntries, ContinuedLineIsAddedAndTheMouseLineDropped) {
  Fixture f;
  f.editor->SetTool(Editor::LineTool);
  f.Click({1, 1});
  f.MoveTo({1.3, 1.4});
  const auto s = take_typed_entry_snapshot(*f.editor, true);
  // The length is written as 1.0 so that the map holds a double, the type the resolving code
  // reads.
  ParameterMap values{{"v", vec2f(1, 1)}, {"l", 1.0}};
  const auto shape = resolve_typed_entry(TypedEntryKind::Line, s, values);
  ASSERT_TRUE(apply_typed_shape(*f.editor, shape));
  ASSERT_EQ(f.graph->arches.size(), 1u);
  const auto* a = f.graph->arches[0];
  EXPECT_EQ(a->startNode->position, Pt(1, 1));
  // The unit direction (0.6, 0.8) is rounded to float, so the end is near (1.6, 1.8) and not
  // exactly there.
  EXPECT_NEAR(a->endNode->position.x, 1.6, 1e-6);
  EXPECT_NEAR(a->endNode->position.y, 1.8, 1e-6);
  EXPECT_EQ(f.editor->tool, Editor::LineTool);
  // Selecting the same tool again clears the points and the step. If that were left out, the next
  // click would continue the old line.
  EXPECT_TRUE(f.editor->collectedPoints.empty());
  EXPECT_EQ(f.editor->step, 0);
  // The abandoned mouse line leaves no history entry; the one counted here is the typed line.
  EXPECT_EQ(f.Entries(), 1u);
}

TEST(PrimitiveEntries, LineAlternatives) {
  struct Case {
    const char* what;
    ParameterMap line;
    Pt start, end;
  };
  // The expected ends follow from start plus length times direction: (1, 2) going left by 0.5 ends
  // at (0.5, 2). The last row leaves out "dir" to reach the fallback.
  const std::vector<Case> cases{
      {"by vertices", alternative("__line_by_vertices__", {{"v1", vec2f(0, 0)}, {"v2", vec2f(2, 1)}}), {0, 0}, {2, 1}},
      {"left", alternative("__line_by_length__", {{"v", vec2f(1, 2)}, {"l", 0.5}, {"dir", std::string("left")}}),
       {1, 2}, {0.5, 2}},
      {"down", alternative("__line_by_length__", {{"v", vec2f(1, 2)}, {"l", 0.5}, {"dir", std::string("down")}}),
       {1, 2}, {1, 1.5}},
      {"right", alternative("__line_by_length__", {{"v", vec2f(1, 2)}, {"l", 0.25}, {"dir", std::string("right")}}),
       {1, 2}, {1.25, 2}},
      {"up by default", alternative("__line_by_length__", {{"v", vec2f(1, 2)}, {"l", 0.5}}), {1, 2}, {1, 2.5}},
  };
  for (const auto& c : cases) {
    // A new editor for each row keeps the count of one line valid and stops lines of different
    // rows from meeting.
    Fixture f;
    f.editor->SetTool(Editor::LineTool);
    const auto s = take_typed_entry_snapshot(*f.editor, false);
    // The chosen alternative is nested under "line", as its bind says. With continuing false,
    // resolve_line looks only there.
    const auto shape = resolve_typed_entry(TypedEntryKind::Line, s, {{"line", c.line}});
    ASSERT_TRUE(apply_typed_shape(*f.editor, shape)) << c.what;
    ASSERT_EQ(f.graph->arches.size(), 1u) << c.what;
    EXPECT_EQ(f.graph->arches[0]->startNode->position, c.start) << c.what;
    EXPECT_NEAR(f.graph->arches[0]->endNode->position.x, c.end.x, 1e-7) << c.what;
    EXPECT_NEAR(f.graph->arches[0]->endNode->position.y, c.end.y, 1e-7) << c.what;
  }
}

// First corner (0, 0), cursor at (-0.2, -0.1): signed size defaults, and both
// alternatives give the same rectangle.
TEST(PrimitiveEntries, RectangleDefaultsAndAlternatives) {
  Fixture f;
  f.editor->SetTool(Editor::RectangleTool);
  f.Click({0, 0});
  f.MoveTo({-0.2, -0.1});
  const auto button = take_typed_entry_snapshot(*f.editor, false);
  const auto list = typed_entry_descriptors(TypedEntryKind::Rectangle, button);
  ASSERT_EQ(list.size(), 2u);
  const auto& corners = nested(list[0]);
  const auto& size = nested(list[1]);
  EXPECT_EQ(point_default(*find_bind(corners, "v2")), vec2f(-0.2f, -0.1f));
  // The expected value is the widened float and not -0.2, since the difference was taken in single
  // precision. Comparing with plain -0.2 would fail.
  EXPECT_DOUBLE_EQ(double_default(*find_bind(size, "w")), double(-0.2f));
  EXPECT_DOUBLE_EQ(double_default(*find_bind(size, "h")), double(-0.1f));

  // After Enter the first corner is already placed, so only the size is still asked for.
  const auto continued = typed_entry_descriptors(TypedEntryKind::Rectangle, take_typed_entry_snapshot(*f.editor, true));
  ASSERT_EQ(continued.size(), 1u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("type_name", continued[0]), L"Rectangle by size");

  // Draws the rectangle in an editor of its own and returns the lowest and highest corner. It uses
  // EXPECT because the ASSERT macros return without a value and do not compile in a lambda that
  // returns one.
  auto box_of = [&](const ParameterMap& rect) {
    Fixture g;
    g.editor->SetTool(Editor::RectangleTool);
    EXPECT_TRUE(apply_typed_shape(*g.editor, resolve_typed_entry(TypedEntryKind::Rectangle, button, {{"rect", rect}})));
    EXPECT_EQ(g.graph->arches.size(), 4u);
    Pt lo(1e9, 1e9), hi(-1e9, -1e9);
    for (auto* n : g.graph->nodes) {
      lo = {std::min(lo.x, n->position.x), std::min(lo.y, n->position.y)};
      hi = {std::max(hi.x, n->position.x), std::max(hi.y, n->position.y)};
    }
    return std::pair(lo, hi);
  };
  const auto a = box_of(alternative("__rect_by_corners__", {{"v1", vec2f(0, 0)}, {"v2", vec2f(-0.2f, -0.1f)}}));
  const auto b = box_of(alternative("__rect_by_size__", {{"v", vec2f(0, 0)}, {"w", double(-0.2f)}, {"h", double(-0.1f)}}));
  // The comparison can be exact because the corner is the origin: adding the signed size to 0
  // gives the same doubles as the typed opposite corner.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.first, Pt(double(-0.2f), double(-0.1f)));
}

TEST(PrimitiveEntries, ArcToolOffersArchOnlyWithTwoPointsOrCircleWithShift) {
  Fixture f;
  f.editor->SetTool(Editor::ArcTool);
  f.Click({0, 0});
  // One point is not enough for an arch, and without Shift there is no circle, so no dialog is
  // offered.
  EXPECT_EQ(typed_entry_kind(*f.editor, take_typed_entry_snapshot(*f.editor, true)), TypedEntryKind::None);
  f.Click({1, 0});
  const auto s = take_typed_entry_snapshot(*f.editor, true);
  ASSERT_EQ(typed_entry_kind(*f.editor, s), TypedEntryKind::Arch);
  EXPECT_EQ(typed_entry_title(TypedEntryKind::Arch), L"Add Arch");
  const auto list = typed_entry_descriptors(TypedEntryKind::Arch, s);
  EXPECT_EQ(point_default(*find_bind(list, "v1")), vec2f(0, 0));
  EXPECT_EQ(point_default(*find_bind(list, "v2")), vec2f(1, 0));
  // The radius default is a fixed value and is not derived from the chord, which is 1 long here.
  EXPECT_DOUBLE_EQ(double_default(*find_bind(list, "r")), 0.01);

  // Two points are still collected, so this shows that the Shift rule is looked at before the
  // number of points.
  f.editor->PressAxisKey(Editor::ShiftRule);
  EXPECT_EQ(typed_entry_kind(*f.editor, take_typed_entry_snapshot(*f.editor, true)), TypedEntryKind::Circle);
}

TEST(PrimitiveEntries, VertexKeepsThePolylineOpen) {
  Fixture f;
  f.editor->SetTool(Editor::PolylineTool);
  f.Click({0, 0});
  f.Click({1, 0});
  const auto s = take_typed_entry_snapshot(*f.editor, true);
  ASSERT_EQ(typed_entry_kind(*f.editor, s), TypedEntryKind::Vertex);
  // The default is the point clicked last, (1, 0), so the user edits from the open end of the
  // polyline and not from its start.
  EXPECT_EQ(point_default(typed_entry_descriptors(TypedEntryKind::Vertex, s)[0]), vec2f(1, 0));
  ASSERT_TRUE(apply_typed_shape(*f.editor, resolve_typed_entry(TypedEntryKind::Vertex, s, {{"v", vec2f(1, 1)}})));
  EXPECT_EQ(f.editor->tool, Editor::PolylineTool);
  // A step of 0 would mean the polyline had been dropped, as happens after a typed line. Here it
  // has to stay open and end in the typed vertex.
  EXPECT_NE(f.editor->step, 0);
  EXPECT_EQ(f.editor->collectedPoints.back(), Pt(1, 1));
}

// (10, -5) mm moves the selection by (0.01, -0.005); one Undo reverts it.
TEST(PrimitiveEntries, MoveSelectionIsOneUndoStep) {
  Fixture f;
  ASSERT_TRUE(f.editor->AddLine({0, 0}, {1, 0}));
  f.editor->SetTool(Editor::SelectTool);
  // Taken once, before anything is selected. It still serves after the selection below, because
  // typed_entry_kind asks the live selector.
  auto s = take_typed_entry_snapshot(*f.editor, false);
  EXPECT_EQ(typed_entry_kind(*f.editor, s), TypedEntryKind::None);  // nothing selected
  f.editor->selector.Replace(f.graph->nodes);
  ASSERT_EQ(typed_entry_kind(*f.editor, s), TypedEntryKind::Move);
  EXPECT_EQ(point_default(typed_entry_descriptors(TypedEntryKind::Move, s)[0]), vec2f(0, 0));
  // Adding the line has already made a history entry, so the move is measured against this count
  // and not against zero.
  const auto before = f.Entries();
  ASSERT_TRUE(apply_typed_shape(*f.editor, resolve_typed_entry(TypedEntryKind::Move, s, {{"t", vec2f(0.01f, -0.005f)}})));
  EXPECT_EQ(f.Entries(), before + 1);
  std::vector<Pt> moved;
  for (auto* n : f.graph->nodes) moved.push_back(n->position);
  EXPECT_NEAR(moved[0].x, 0.01, 1e-7);
  EXPECT_NEAR(moved[0].y, -0.005, 1e-7);
  f.editor->Undo();
  // Both ends are checked, so an undo that restored only one node would be noticed.
  EXPECT_EQ(f.graph->nodes[0]->position, Pt(0, 0));
  EXPECT_EQ(f.graph->nodes[1]->position, Pt(1, 0));
}

TEST(PrimitiveEntries, DegenerateShapesAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using K = TypedShape;
  struct Case {
    const char* what;
    TypedShape shape;
    TypedShapeFault fault;
  };
  // The shapes list their fields in the order kind, a, b, width, height, radius. The radius is
  // therefore the sixth value, and the zeros before it belong to the rectangle sizes.
  const std::vector<Case> cases{
      {"zero line", {K::Line, {1, 1}, {1, 1}}, TypedShapeFault::ZeroLine},
      {"line to NaN", {K::Line, {1, 1}, {nan, 1}}, TypedShapeFault::ZeroLine},
      {"flat rectangle", {K::RectangleCorners, {0, 0}, {1, 0}}, TypedShapeFault::ZeroItem},
      {"zero width", {K::RectangleSize, {0, 0}, {}, 0, 1}, TypedShapeFault::ZeroItem},
      {"zero height", {K::RectangleSize, {0, 0}, {}, 1, 0}, TypedShapeFault::ZeroItem},
      {"zero radius circle", {K::Circle, {0, 0}, {}, 0, 0, 0}, TypedShapeFault::ZeroItem},
      {"negative radius circle", {K::Circle, {0, 0}, {}, 0, 0, -1}, TypedShapeFault::ZeroItem},
      {"infinite circle", {K::Circle, {0, 0}, {}, 0, 0, INFINITY}, TypedShapeFault::ZeroItem},
      {"arch on one point", {K::Arch, {1, 1}, {1, 1}, 0, 0, 1}, TypedShapeFault::ZeroItem},
      {"arch of zero radius", {K::Arch, {0, 0}, {1, 0}, 0, 0, 0}, TypedShapeFault::ZeroItem},
      {"radius below half chord", {K::Arch, {0, 0}, {1, 0}, 0, 0, 0.4999}, TypedShapeFault::ShortRadius},
      {"NaN vertex", {K::Vertex, {nan, 0}}, TypedShapeFault::ZeroItem},
  };
  for (const auto& c : cases) {
    // The check alone gives the reason. The lines below then prove that applying the same shape
    // stops before the editor: no node appears and no undo step is recorded.
    EXPECT_EQ(check_typed_shape(c.shape), c.fault) << c.what;
    Fixture f;
    f.editor->SetTool(Editor::LineTool);
    EXPECT_FALSE(apply_typed_shape(*f.editor, c.shape)) << c.what;
    EXPECT_TRUE(f.graph->nodes.empty()) << c.what;
    EXPECT_EQ(f.Entries(), 0u) << c.what;
  }
  // A radius of exactly half the chord is a half circle.
  EXPECT_EQ(check_typed_shape({K::Arch, {0, 0}, {1, 0}, 0, 0, 0.5}), TypedShapeFault::None);
  // The expected text equals the message id, so these lines hold only while the test runs without
  // a translation.
  EXPECT_EQ(typed_shape_fault_message(TypedShapeFault::ZeroLine),
            L"Can't create line with zero dimensions. Operation aborted.");
  EXPECT_EQ(typed_shape_fault_message(TypedShapeFault::ShortRadius),
            L"Radius must be at least half the distance between the vertices. Operation aborted.");
}

TEST(PrimitiveEntries, DuplicateIsCentredOnItsBoundingBox) {
  Fixture f;
  ASSERT_TRUE(f.editor->AddLine({0, 0}, {2, 1}));
  f.editor->selector.Replace(f.graph->nodes);
  std::vector<Pt> nodes;
  std::vector<std::int32_t> arches;
  // Copies the selected line as plain positions and indices, so centring the copy leaves the
  // drawing where it is.
  f.editor->CopySelection(nodes, arches);
  ASSERT_TRUE(centre_on_bounding_box(nodes));
  ASSERT_EQ(nodes.size(), 2u);
  // One line adds two entries to the index list, so this is not a count of lines.
  EXPECT_EQ(arches.size(), 2u);
  // Sorted so that the checks do not depend on the order in which the nodes were copied.
  std::sort(nodes.begin(), nodes.end());
  // The box runs from (0, 0) to (2, 1) and its centre is (1, 0.5), which is subtracted from both
  // nodes.
  EXPECT_EQ(nodes[0], Pt(-1, -0.5));
  EXPECT_EQ(nodes[1], Pt(1, 0.5));

  std::vector<Pt> none;
  // An empty list has no box to centre, and the result tells the caller that there is nothing to
  // place.
  EXPECT_FALSE(centre_on_bounding_box(none));
}

}  // namespace
