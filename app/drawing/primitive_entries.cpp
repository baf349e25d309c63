/*
 * Turns typed dimensions into drawing operations on the lines editor. A snapshot freezes the shape
 * begun with the mouse; from it come the kind of entry and the descriptors with their defaults.
 * The confirmed values are resolved into a TypedShape in metres, which is checked and then
 * applied. Descriptors and resolving code are tied together by the bind keys and alternative
 * names, so a key changed on one side has to change on the other. The same snapshot should serve
 * both steps, since it also supplies fallbacks and the direction of a continued line.
 */
#include "app/drawing/primitive_entries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/translate.h"

namespace Ombrelquasite {

namespace {

using ci::ParameterMap;
using point = ci::math::vec2<double>;
using Editor = LinesGUIManager;

vec2f to_float(const point& p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
// Widening does not bring back digits lost in to_float: -0.2 comes back as the double nearest to
// -0.2f, not as -0.2.
point to_double(const vec2f& p) { return {p.x, p.y}; }

// ---- descriptors

ParameterMap entry(const char* bind, const char* type, const char* name, boost::any def) {
  // The texts are wrapped in std::string because a bare literal would be stored as a pointer, and
  // a later cast to std::string would fail. The type held by def matters in the same way: it has
  // to be the one the reader asks for.
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  // Only the shown name is translated. The bind and type are keys for code and must stay the same
  // in each language.
  d["name"] = ci::translate(name);
  d["default"] = std::move(def);
  return d;
}

// Lengths: stored in metres, shown in millimetres with two decimals.
ParameterMap length_entry(const char* bind, const char* type, const char* name, boost::any def) {
  ParameterMap d = entry(bind, type, name, std::move(def));
  d["unit"] = std::wstring(L"mm");
  d["format"] = std::wstring(L"%.2f");
  return d;
}
ParameterMap point_entry(const char* bind, const char* name, const vec2f& def) {
  return length_entry(bind, "vec2", name, def);
}
// Taking a double widens the float lengths of the snapshot before they are stored, so the default
// holds the type that read_double asks for.
ParameterMap distance_entry(const char* bind, const char* name, double def) {
  return length_entry(bind, "double", name, def);
}

// Alternatives for one value share the same bind. The untranslated key travels with the chosen one
// as __descriptor_name__, and that is how read_alternative tells them apart.
ParameterMap alternative(const char* bind, const char* name, const char* typeName, const char* key,
                         std::vector<ParameterMap> entries) {
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string("parameter_map");
  d["name"] = ci::translate(name);
  d["type_name"] = ci::translate(typeName);
  d["__descriptor_name__"] = std::string(key);
  d["parameter_map"] = std::move(entries);
  return d;
}

std::vector<ParameterMap> line_descriptors(const TypedEntrySnapshot& s) {
  // A continued line has its two values at the top level, without alternatives. resolve_line
  // branches on the same flag, so both have to change together.
  if (s.continuing)
    return {point_entry("v", "First vertex", s.first), distance_entry("l", "Length", s.length)};
  ParameterMap dir = entry("dir", "choice", "Direction", std::string("up"));
  dir["choices"] = ci::DescriptorChoices{{ci::translate("Up"), "up"},
                                         {ci::translate("Down"), "down"},
                                         {ci::translate("Left"), "left"},
                                         {ci::translate("Right"), "right"}};
  // Both alternatives start at the first collected point, or at the origin when there is none. The
  // length default here is a fixed 0.1 and does not follow the rubber band.
  return {alternative("line", "Line", ci::catalog_text("Line by vertices"), "__line_by_vertices__",
                      {point_entry("v1", "First vertex", s.first), point_entry("v2", "Second vertex", {0, 0})}),
          alternative("line", "Line", ci::catalog_text("Line by length"), "__line_by_length__",
                      {point_entry("v", "First vertex", s.first), distance_entry("l", "Length", 0.1),
                       std::move(dir)})};
}

// Even a single remaining alternative stays nested under "rect", so resolve_rectangle can read the
// values without knowing whether the shape was continued.
std::vector<ParameterMap> rectangle_descriptors(const TypedEntrySnapshot& s) {
  std::vector<ParameterMap> list;
  if (!s.continuing)
    list.push_back(alternative("rect", "Rectangle", ci::catalog_text("Rectangle by corners"), "__rect_by_corners__",
                               {point_entry("v1", "First corner", s.first),
                                point_entry("v2", "Second corner", s.opposite)}));
  // Signed differences, so that a rectangle dragged to the lower left is
  // reproduced as drawn.
  const float w = s.opposite.x - s.first.x, h = s.opposite.y - s.first.y;
  // With no points collected both differences are 0, a size check_typed_shape refuses until the
  // user types another one.
  list.push_back(alternative("rect", "Rectangle", ci::catalog_text("Rectangle by size"), "__rect_by_size__",
                             {point_entry("v", "Corner", s.first), distance_entry("w", "Width", w),
                              distance_entry("h", "Height", h)}));
  return list;
}

// ---- reading values

vec2f read_point(const ParameterMap& m, const char* key, vec2f fallback) {
  // The by-value parameter doubles as the output: a missing key leaves it as passed in, and the
  // caller's own variable is not touched.
  ci::get_parameter(key, m, fallback);
  return fallback;
}
double read_double(const ParameterMap& m, const char* key, double fallback) {
  ci::get_parameter(key, m, fallback);
  return fallback;
}
// The chosen alternative under key and its name.
std::pair<ParameterMap, std::string> read_alternative(const ParameterMap& m, const char* key) {
  // When the key is missing both results stay empty. An empty name matches no alternative, so the
  // callers end with a shape of kind Nothing.
  ParameterMap nested;
  ci::get_parameter(key, m, nested);
  std::string name;
  ci::get_parameter("__descriptor_name__", nested, name);
  return {std::move(nested), std::move(name)};
}

// start + length * u per axis in single precision.
point along(const vec2f& start, double length, const vec2f& u) {
  // The length is narrowed before it is used, so the sum is done in the precision of the entry
  // fields. From x = 1 with length 1 and u.x = 0.6 the end is 1.6 to float accuracy.
  const float l = static_cast<float>(length);
  return to_double(vec2f(start.x + l * u.x, start.y + l * u.y));
}

vec2f direction_of(const std::string& dir) {
  if (dir == "down") return {0, -1};
  if (dir == "left") return {-1, 0};
  if (dir == "right") return {1, 0};
  // Any other text, including "up" itself, means up, which is +y.
  return {0, 1};
}

TypedShape resolve_line(const TypedEntrySnapshot& s, const ParameterMap& values) {
  TypedShape shape;
  shape.kind = TypedShape::Line;
  if (s.continuing) {
    const vec2f v = read_point(values, "v", s.first);
    shape.a = to_double(v);
    // The direction comes from the snapshot and is not among the typed values, so changing the
    // first vertex shifts the line without turning it. With a rubber band from (1, 1) to (1.3,
    // 1.4) the direction is (0.6, 0.8), and length 1 ends at (1.6, 1.8).
    shape.b = along(v, read_double(values, "l", s.length), s.direction);
    return shape;
  }
  const auto [m, name] = read_alternative(values, "line");
  if (name == "__line_by_vertices__") {
    shape.a = to_double(read_point(m, "v1", {0, 0}));
    shape.b = to_double(read_point(m, "v2", {0, 0}));
  } else if (name == "__line_by_length__") {
    const vec2f v = read_point(m, "v", s.first);
    std::string dir = "up";
    ci::get_parameter("dir", m, dir);
    shape.a = to_double(v);
    shape.b = along(v, read_double(m, "l", s.length), direction_of(dir));
  } else {
    // The kind was set to Line at the top. Without this reset an unknown alternative would be
    // reported as a zero-length line instead of being ignored.
    shape.kind = TypedShape::Nothing;
  }
  return shape;
}

TypedShape resolve_rectangle(const ParameterMap& values) {
  // Starts as Nothing and stays so unless one of the two names is recognised.
  TypedShape shape;
  const auto [m, name] = read_alternative(values, "rect");
  if (name == "__rect_by_corners__") {
    shape.kind = TypedShape::RectangleCorners;
    shape.a = to_double(read_point(m, "v1", {0, 0}));
    shape.b = to_double(read_point(m, "v2", {0, 0}));
  } else if (name == "__rect_by_size__") {
    shape.kind = TypedShape::RectangleSize;
    shape.a = to_double(read_point(m, "v", {0, 0}));
    // The sign is kept: a negative width extends to the left and a negative height downwards.
    shape.width = read_double(m, "w", 0.1);
    shape.height = read_double(m, "h", 0.1);
  }
  return shape;
}

bool finite(const point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

TypedEntrySnapshot take_typed_entry_snapshot(Editor& editor, bool fromKeyboardKey) {
  TypedEntrySnapshot s;
  s.tool = editor.tool;
  s.circle = editor.axisConstraint == Editor::ShiftRule;
  const auto& pts = editor.collectedPoints;
  s.collected = pts.size();
  // With nothing collected the defaults stand: length 0.1, direction up, and continuing false even
  // when the Enter key started the entry.
  if (pts.empty()) return s;
  s.first = to_float(pts.front());
  s.last = to_float(pts.back());
  if (pts.size() >= 2) s.second = to_float(pts[1]);
  s.continuing = fromKeyboardKey;
  const std::vector<point>* preview = editor.GetPreviewGeometry();
  if (preview && preview->size() >= 2) {
    // A preview of four or more points gives the far corner at index 3; a shorter one gives its
    // end at index 1. The size test above guarantees that index 1 exists.
    s.opposite = to_float((*preview)[preview->size() >= 4 ? 3 : 1]);
    const vec2f d(s.opposite.x - s.first.x, s.opposite.y - s.first.y);
    s.length = std::sqrt(d.x * d.x + d.y * d.y);
    // A cursor still on the first point would divide 0 by 0 and give NaN. The zero direction makes
    // the end equal the start, which the check later reports as ZeroLine.
    s.direction = s.length == 0.0f ? vec2f(0, 0) : vec2f(d.x / s.length, d.y / s.length);
  }
  return s;
}

TypedEntryKind typed_entry_kind(const Editor& editor, const TypedEntrySnapshot& s) {
  switch (s.tool) {
    // The selection is read from the live editor and not from the snapshot, so the answer can
    // change while s stays the same.
    case Editor::SelectTool: return editor.selector.Empty() ? TypedEntryKind::None : TypedEntryKind::Move;
    case Editor::LineTool: return TypedEntryKind::Line;
    case Editor::PolylineTool: return TypedEntryKind::Vertex;
    case Editor::RectangleTool: return TypedEntryKind::Rectangle;
    case Editor::ArcTool:
      // The circle is tested first, so the Shift rule wins even when two points are collected. An
      // arch needs exactly two, because its descriptors take both vertices from the snapshot.
      if (s.circle) return TypedEntryKind::Circle;
      return s.collected == 2 ? TypedEntryKind::Arch : TypedEntryKind::None;
    default: return TypedEntryKind::None;
  }
}

std::wstring typed_entry_title(TypedEntryKind kind) {
  switch (kind) {
    case TypedEntryKind::Move: return ci::translate("Move nodes");
    case TypedEntryKind::Line: return ci::translate("Add Line");
    case TypedEntryKind::Vertex: return ci::translate("Add Vertex");
    case TypedEntryKind::Rectangle: return ci::translate("Add Rectangle");
    case TypedEntryKind::Arch: return ci::translate("Add Arch");
    case TypedEntryKind::Circle: return ci::translate("Add Circle");
    case TypedEntryKind::None: break;
  }
  return {};
}

// The binds used here are the ones resolve_typed_entry reads for the same kind.
std::vector<ParameterMap> typed_entry_descriptors(TypedEntryKind kind, const TypedEntrySnapshot& s) {
  switch (kind) {
    // The message id keeps its historical spelling; the catalogue mends
    // the shown text.
    case TypedEntryKind::Move: return {point_entry("t", "Traslation", {0, 0})};
    case TypedEntryKind::Line: return line_descriptors(s);
    case TypedEntryKind::Vertex: return {point_entry("v", "Vertex", s.last)};
    case TypedEntryKind::Rectangle: return rectangle_descriptors(s);
    case TypedEntryKind::Arch:
      return {point_entry("v1", "First vertex", s.first), point_entry("v2", "Second vertex", s.second),
              distance_entry("r", "Radius", 0.01)};
    case TypedEntryKind::Circle:
      // The radius default is the distance from the first point to the cursor, or 0.1 when nothing
      // has been collected.
      return {point_entry("center", "Center", s.first), distance_entry("r", "Radius", s.length)};
    case TypedEntryKind::None: break;
  }
  return {};
}

TypedShape resolve_typed_entry(TypedEntryKind kind, const TypedEntrySnapshot& s, const ParameterMap& values) {
  // Fields a kind does not use keep their zeros, which check_typed_shape counts on when it tests
  // the numbers together.
  TypedShape shape;
  switch (kind) {
    case TypedEntryKind::Move:
      shape.kind = TypedShape::Move;
      shape.a = to_double(read_point(values, "t", {0, 0}));
      break;
    case TypedEntryKind::Line: return resolve_line(s, values);
    case TypedEntryKind::Vertex:
      shape.kind = TypedShape::Vertex;
      shape.a = to_double(read_point(values, "v", s.last));
      break;
    case TypedEntryKind::Rectangle: return resolve_rectangle(values);
    case TypedEntryKind::Arch:
      shape.kind = TypedShape::Arch;
      shape.a = to_double(read_point(values, "v1", {0, 0}));
      shape.b = to_double(read_point(values, "v2", {0, 0}));
      shape.radius = read_double(values, "r", 0.01);
      break;
    case TypedEntryKind::Circle:
      shape.kind = TypedShape::Circle;
      shape.a = to_double(read_point(values, "center", {0, 0}));
      shape.radius = read_double(values, "r", 0.01);
      break;
    case TypedEntryKind::None: break;
  }
  return shape;
}

TypedShapeFault check_typed_shape(const TypedShape& shape) {
  // One test covers the fields of every kind, since unused ones are finite zeros. It has to come
  // before the comparisons below: NaN equals nothing, so a line to NaN would pass as having two
  // different ends.
  const bool numbers = finite(shape.a) && finite(shape.b) && std::isfinite(shape.width) &&
                       std::isfinite(shape.height) && std::isfinite(shape.radius);
  switch (shape.kind) {
    case TypedShape::Line:
      return !numbers || shape.a == shape.b ? TypedShapeFault::ZeroLine : TypedShapeFault::None;
    case TypedShape::RectangleCorners:
      return !numbers || shape.a.x == shape.b.x || shape.a.y == shape.b.y ? TypedShapeFault::ZeroItem
                                                                            : TypedShapeFault::None;
    case TypedShape::RectangleSize:
      // Only zero is refused; negative sizes are valid and show the side to which the rectangle
      // extends.
      return !numbers || shape.width == 0 || shape.height == 0 ? TypedShapeFault::ZeroItem
                                                               : TypedShapeFault::None;
    case TypedShape::Arch: {
      // Equal vertices are refused first, because their half chord of 0 would let any positive
      // radius through the next test.
      if (!numbers || shape.a == shape.b || shape.radius <= 0) return TypedShapeFault::ZeroItem;
      // For (0, 0) to (1, 0) the half chord is 0.5: a radius of 0.4999 is too short, while 0.5
      // passes and gives a half circle.
      const double halfChord = std::hypot(shape.b.x - shape.a.x, shape.b.y - shape.a.y) * 0.5;
      return shape.radius < halfChord ? TypedShapeFault::ShortRadius : TypedShapeFault::None;
    }
    case TypedShape::Circle:
      return !numbers || shape.radius <= 0 ? TypedShapeFault::ZeroItem : TypedShapeFault::None;
    case TypedShape::Move:
    case TypedShape::Vertex:
      // A move by (0, 0) is accepted, as only the numbers are tested.
      return numbers ? TypedShapeFault::None : TypedShapeFault::ZeroItem;
    case TypedShape::Nothing: break;
  }
  // Nothing counts as no fault, so a caller has to test for that kind separately, as
  // apply_typed_shape does.
  return TypedShapeFault::None;
}

std::wstring typed_shape_fault_message(TypedShapeFault fault) {
  switch (fault) {
    case TypedShapeFault::ZeroLine: return ci::translate("Can't create line with zero dimensions. Operation aborted.");
    case TypedShapeFault::ZeroItem: return ci::translate("Can't create item with zero dimensions. Operation aborted.");
    case TypedShapeFault::ShortRadius:
      return ci::translate("Radius must be at least half the distance between the vertices. Operation aborted.");
    case TypedShapeFault::None: break;
  }
  return {};
}

bool apply_typed_shape(Editor& editor, const TypedShape& shape) {
  // The check is repeated here, so a faulty shape leaves the editor and the half-drawn shape
  // untouched even if the caller skipped it.
  if (shape.kind == TypedShape::Nothing || check_typed_shape(shape) != TypedShapeFault::None) return false;
  bool done = false;
  switch (shape.kind) {
    // Move and Vertex return straight away to miss the tool reset below. For a vertex that reset
    // would throw away the polyline it has just extended.
    case TypedShape::Move:
      editor.MoveSelectionBy(shape.a);
      return true;
    case TypedShape::Vertex: return editor.AddPolylinePoint(shape.a);
    case TypedShape::Line: done = editor.AddLine(shape.a, shape.b); break;
    case TypedShape::RectangleCorners: done = editor.AddRectangle(shape.a, shape.b); break;
    case TypedShape::RectangleSize: done = editor.AddRectangleBySize(shape.a, shape.width, shape.height); break;
    case TypedShape::Arch: done = editor.AddArcByRadius(shape.a, shape.b, shape.radius); break;
    case TypedShape::Circle: done = editor.AddCircle(shape.a, shape.radius); break;
    case TypedShape::Nothing: break;
  }
  // Drop the shape begun with the mouse; the tool stays.
  if (!editor.collectedPoints.empty()) editor.SetTool(editor.tool);
  // The half-drawn shape is dropped even when the editor refused the new one and this is false.
  return done;
}

bool centre_on_bounding_box(std::vector<point>& nodes) {
  if (nodes.empty()) return false;
  const double big = std::numeric_limits<double>::max();
  // The box starts inside out, so the first node sets both corners whatever its coordinates.
  point lo(big, big), hi(-big, -big);
  for (const point& p : nodes) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // This is the middle of the box, not the mean of the nodes, so many nodes on one side do not
  // pull it over. Nodes (0, 0) and (2, 1) have centre (1, 0.5) and become (-1, -0.5) and (1, 0.5).
  const point c((lo.x + hi.x) * 0.5, (lo.y + hi.y) * 0.5);
  for (point& p : nodes) p = {p.x - c.x, p.y - c.y};
  return true;
}

}  // namespace Ombrelquasite
