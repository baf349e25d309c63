#include "app/project/transformation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

#include <boost/pointer_cast.hpp>

#include "app/project/project_data.h"
#include "engine/core/number_format.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/drawing_sections.h"
#include "engine/geometry/algorithms/plane_transformation.h"
#include "engine/geometry/drawing_outline.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/graph_of.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/section_element_transform.h"

namespace Ombrelquasite {

namespace {

using ci::ParameterMap;
using vec2f = ci::math::vec2<float>;

ParameterMap transform_entry(const char* bind, const char* type, boost::any def, std::wstring unit, const char* name) {
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["default"] = std::move(def);
  d["unit"] = std::move(unit);
  d["name"] = ci::translate(name);
  d["format"] = std::wstring(L"%.4f");
  return d;
}

ParameterMap variant(const char* descriptorName, const char* typeName, std::vector<ParameterMap> entries) {
  ParameterMap d;
  d["bind"] = std::string("transformation");
  d["type"] = std::string("parameter_map");
  d["name"] = ci::translate("Trasformation");
  d["type_name"] = ci::translate(typeName);
  d["__descriptor_name__"] = std::string(descriptorName);
  d["parameter_map"] = std::move(entries);
  return d;
}

}  // namespace

const std::vector<ParameterMap>& make_transformation_dialog_descriptors() {
  static const std::vector<ParameterMap> list = [] {
    const std::wstring metres = L"m";
    return std::vector<ParameterMap>{
        variant("__traslation__", "Traslation", {transform_entry("traslation", "vec2", vec2f(0, 0), metres, "Traslation")}),
        variant("__rotation__", "Rotation",
                {transform_entry("rotation", "float", 0.0f, L"°", "Rotation"),
                 transform_entry("center", "vec2", vec2f(0, 0), metres, "Rotation center")}),
        variant("__scale__", "Scale",
                {transform_entry("scale", "vec2", vec2f(1, 1), L" ", "Scale"),
                 transform_entry("center", "vec2", vec2f(0, 0), metres, "Scale center")}),
        variant("__h_mirror__", "Horizontal mirror", {}),
        variant("__v_mirror__", "Vertical mirror", {}),
        variant("__center_to_selected_nodes__", "Center to selected nodes", {}),
    };
  }();
  return list;
}

void transform_label(const LabelPtr& label, const ParameterMap& transformation) {
  if (!label) return;
  const ci::geometry::PlaneTransformation t(transformation);
  if (t.GetKind() == ci::geometry::PlaneTransformation::kNone) return;
  for (int i = 0; i < label->GetAnchorCount(); ++i) {
    label_vec3 p;
    label->GetPoint(i, p);
    const auto q = t.MapSingle(ci::math::vec2<double>(p.x, p.y), false);
    label->SetPoint(i, label_vec3(static_cast<float>(q.x), static_cast<float>(q.y), p.z));
  }
}

void transform_box(BoxDimension& box, const ParameterMap& transformation) {
  const ci::geometry::PlaneTransformation t(transformation);
  if (t.GetKind() == ci::geometry::PlaneTransformation::kNone) return;
  double width = box.GetWidth();
  const BoxDimension::point u = box.GetDirection();
  if (u.x != 0.0 || u.y != 0.0) {
    const BoxDimension::point across = t.MapDirection(BoxDimension::point(-u.y, u.x));
    width *= std::hypot(across.x, across.y);
  }
  box.Set(width, t.Map(box.GetV0()), t.Map(box.GetV1()));
}

int transform_flow_direction_hint(int hint, const ParameterMap& transformation, const ci::geometry::SectionAxes& axes) {
  using point = ci::math::vec2<double>;
  static const point directions[4] = {point(0, -1), point(0, 1), point(-1, 0), point(1, 0)};
  if (hint < 0 || hint > 3) return hint;
  const ci::geometry::PlaneTransformation t(transformation);
  if (t.GetKind() == ci::geometry::PlaneTransformation::kNone) return hint;
  const point d = t.MapDirection(axes.Direction(axes.NearestHint(directions[hint])));
  int best = hint;
  double most = -DBL_MAX;
  for (int i = 0; i < 4; ++i) {
    const double along = d.x * directions[i].x + d.y * directions[i].y;
    if (along > most + 1e-9) {
      most = along;
      best = i;
    }
  }
  return best;
}

std::wstring wide_number(double d, int precision) {
  std::wostringstream s;
  s.imbue(std::locale::classic());
  s.precision(precision);
  s << d;
  return s.str();
}

std::string unstorable_transformation(const ParameterMap& variant, ci::math::vec2<double> lower,
                                      ci::math::vec2<double> upper) {
  using point = ci::math::vec2<double>;
  const ci::geometry::PlaneTransformation t(variant);
  if (t.GetKind() == ci::geometry::PlaneTransformation::kNone) return {};
  const point corners[4] = {lower, upper, point(lower.x, upper.y), point(upper.x, lower.y)};
  double reach = 0;
  for (const point& c : corners) {
    const point q = t.Map(c);
    if (!(std::fabs(q.x) <= FLT_MAX && std::fabs(q.y) <= FLT_MAX))
      return ci::wide_to_utf8(ci::translate("the drawing would reach beyond the numbers it keeps (about 3.4e38)"));
    reach = std::max({reach, std::fabs(q.x), std::fabs(q.y)});
  }
  // A few units of the last place of the farthest coordinate: an extent
  // below that is no extent once stored.
  const double resolution = 8 * reach * FLT_EPSILON;
  const point sides[2] = {point(upper.x - lower.x, 0), point(0, upper.y - lower.y)};
  for (const point& side : sides) {
    if (side.x == 0 && side.y == 0) continue;
    const point q = t.MapDirection(side);
    const double length = std::hypot(q.x, q.y), before = std::hypot(side.x, side.y);
    // Kept its size (a move, a turn, a mirror): it is the distance that is
    // too far, not the extent that is too small.
    if (!(length > resolution && length >= FLT_MIN) && length >= before)
      return ci::wide_to_utf8(ci::translate_filled(
          "the drawing would lie %s m from the origin, too far for its extent of %s m: its stored coordinates "
          "there are %s m apart",
          {wide_number(reach), wide_number(before), wide_number(resolution)}));
    if (!(length > resolution && length >= FLT_MIN))
      return ci::wide_to_utf8(ci::translate_filled(
          "the drawing would collapse: its extent of %s m would become %s m, below the %s m that its stored "
          "coordinates resolve at its farthest coordinate, %s m from the origin",
          {wide_number(std::hypot(side.x, side.y)), wide_number(length), wide_number(resolution),
           wide_number(reach)}));
  }
  return {};
}

}  // namespace Ombrelquasite

namespace ci {

namespace {

using point = ci::math::vec2<double>;
using ci::geometry::graph_of;
using namespace ci::heat_conduction_2d;

// The translation taking the selection's mean (or the lines' bounds centre)
// to the origin.
ParameterMap centre_to_origin(lines_graph_t* lines, const std::vector<point>& selection) {
  point c(0, 0);
  if (!selection.empty()) {
    for (const point& p : selection) c = c + p;
    c = c * (1.0 / static_cast<double>(selection.size()));
  } else if (lines) {
    point mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
    lines->GetBounds(mn, mx, true);
    if (mn.x != DBL_MAX) c = (mn + mx) * 0.5;
  }
  return ParameterMap{{"__descriptor_name__", std::string("__traslation__")},
                      {"traslation", ci::math::vec2<float>(static_cast<float>(-c.x), static_cast<float>(-c.y))}};
}

using ci::geometry::DrawingOutline;

// To the micrometre, as drawn: a single-precision coordinate to nine
// figures read "(-0.100000001, 1.03999996)".
std::wstring point_text(const point& p) { return L"(" + ci::format_metres(p.x) + L", " + ci::format_metres(p.y) + L")"; }

// Why the drawing cannot be moved to `moved` (point by point): a point
// beyond the resolvable extent, or two things that are apart brought
// within the welding length.
std::string unresolvable_result(const DrawingOutline& d, const std::vector<point>& moved) {
  double farthest = 0;
  for (const point& q : moved) farthest = std::max({farthest, std::fabs(q.x), std::fabs(q.y)});
  if (!(farthest <= ci::geometry::kResolvableExtent))
    return ci::wide_to_utf8(ci::translate_filled(
        "the drawing would reach %s m from the origin, beyond the %s m within which its coordinates are resolved",
        {Ombrelquasite::wide_number(farthest), Ombrelquasite::wide_number(ci::geometry::kResolvableExtent)}));
  const auto together = ci::geometry::first_brought_together(d.points, moved, d.lines);
  if (!together) return {};
  const std::wstring length =
      Ombrelquasite::wide_number(together->line ? ci::geometry::kJoiningLength : ci::geometry::kWeldingLength);
  if (together->line)
    return ci::wide_to_utf8(ci::translate_filled(
        "the point %s of the drawing would come within %s m of its line through %s, and be joined to that line",
        {point_text(together->point), length, point_text(together->other)}));
  return ci::wide_to_utf8(ci::translate_filled(
      "the points %s and %s of the drawing would come within %s m of each other, and be welded into one",
      {point_text(together->point), point_text(together->other), length}));
}

// Why the sections of the drawing (its points as moved) would lie too far
// apart to be meshed as each alone; empty when they would not.
std::string spread_refusal(const std::vector<point>& moved, const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  const ci::geometry::DrawingSpread spread = ci::geometry::drawing_spread(moved, lines);
  return spread.TooWide() ? ci::geometry::drawing_spread_text(spread, true) : std::string();
}

// The construction's drawing and where the transformation takes each of
// its points, or why it cannot be taken there (unstorable).
struct MovedOutline {
  DrawingOutline drawn;
  std::vector<point> moved;
  // The lines alone (no areas, generated strips among them), as drawn and
  // as moved: the sections whose gaps are judged. Where the elements add
  // nothing, these are `drawn` and `moved` themselves (`linesAreDrawn`),
  // left empty here.
  DrawingOutline lines;
  std::vector<point> linesMoved;
  bool linesAreDrawn = false;
  std::string why;

  const DrawingOutline& Lines() const { return linesAreDrawn ? drawn : lines; }
  const std::vector<point>& LinesMoved() const { return linesAreDrawn ? moved : linesMoved; }
};

// With `linesOnly`: whether the elements added nothing to the lines.
DrawingOutline construction_outline(const Ombrelquasite::ProjectData& project, int construction,
                                    bool* linesOnly = nullptr) {
  const auto& graph = *project.GetValidatorGraph();
  DrawingOutline d;
  if (const auto lines = graph_of<lines_graph_t>(graph.GetConstructionLinesValidator(construction))) d.Add(*lines);
  const std::size_t points = d.points.size(), lines = d.lines.size();
  for (int n = 0; n < graph.CountElementsGroups(construction); ++n)
    if (const auto elements = graph_of<elements_graph_t>(graph.GetElementsGroup(construction, n))) d.Add(*elements);
  if (linesOnly) *linesOnly = d.points.size() == points && d.lines.size() == lines;
  return d;
}

// `withLines`: the lines alone too (a merge judges the gaps elsewhere).
MovedOutline moved_outline(const boost::shared_ptr<Ombrelquasite::ProjectData>& project, int construction,
                           const ParameterMap& transformation, const std::vector<point>& selection,
                           bool withLines = true) {
  MovedOutline m;
  const auto& graph = *project->GetValidatorGraph();
  const auto lines = graph_of<lines_graph_t>(graph.GetConstructionLinesValidator(construction));
  ParameterMap t;
  get_parameter("transformation", transformation, t);
  if (parameter_value<std::string>("__descriptor_name__", t) == "__center_to_selected_nodes__")
    t = centre_to_origin(lines.get(), selection);
  // Without a known variant nothing moves: a drawing that already lies
  // beyond the extent is refused all the same (a merged file).
  const ci::geometry::PlaneTransformation map(t);
  bool linesOnly = false;
  m.drawn = construction_outline(*project, construction, &linesOnly);
  const DrawingOutline& d = m.drawn;
  if (d.points.empty()) return m;
  point lower = d.points.front(), upper = lower;
  for (const point& p : d.points) {
    lower = point(std::min(lower.x, p.x), std::min(lower.y, p.y));
    upper = point(std::max(upper.x, p.x), std::max(upper.y, p.y));
  }
  m.why = Ombrelquasite::unstorable_transformation(t, lower, upper);
  if (!m.why.empty()) return m;
  m.moved.resize(d.points.size());
  for (std::size_t i = 0; i < m.moved.size(); ++i) m.moved[i] = map.Map(d.points[i]);
  // The same graph added alone gives the same points and lines.
  m.linesAreDrawn = linesOnly;
  if (!withLines || linesOnly) return m;
  if (lines) m.lines.Add(*lines);
  m.linesMoved.resize(m.lines.points.size());
  for (std::size_t i = 0; i < m.linesMoved.size(); ++i) m.linesMoved[i] = map.Map(m.lines.points[i]);
  return m;
}

// Why the change is refused for two sections it would bring within the
// clearance of each other; empty where it brings none there, or keeps a
// gap the drawing has (the run names that one).
std::string gap_refusal(const MovedOutline& m) {
  const auto gap = ci::geometry::nearest_section_gap(m.LinesMoved(), m.Lines().lines);
  return gap && !ci::geometry::nearest_section_gap(m.Lines().points, m.Lines().lines)
             ? ci::geometry::section_gap_text(*gap, true)
             : std::string();
}

// Whether two lists of points hold the very same bits (a point at -0 is not
// one at 0).
bool same_bits(const std::vector<point>& a, const std::vector<point>& b) {
  static_assert(sizeof(point) == 2 * sizeof(double));
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(point)) == 0);
}

bool same_outline(const MovedOutline& a, const MovedOutline& b) {
  return same_bits(a.drawn.points, b.drawn.points) && a.drawn.lines == b.drawn.lines && same_bits(a.moved, b.moved) &&
         same_bits(a.lines.points, b.lines.points) && a.lines.lines == b.lines.lines &&
         same_bits(a.linesMoved, b.linesMoved) && a.linesAreDrawn == b.linesAreDrawn && a.why == b.why;
}

// The refusal of the drawing as moved_outline found it and where it moves.
std::string judged_refusal(const MovedOutline& m) {
  if (!m.why.empty() || m.moved.empty()) return m.why;
  if (std::string why = unresolvable_result(m.drawn, m.moved); !why.empty()) return why;
  // Without elements the drawing is its lines alone: grouped once for both.
  if (m.linesAreDrawn || (m.drawn.lines == m.lines.lines && m.moved == m.linesMoved)) {
    const ci::geometry::DrawingSections found = ci::geometry::find_drawing_sections(m.moved, m.drawn.lines);
    const ci::geometry::DrawingSpread spread = ci::geometry::drawing_spread(found);
    if (spread.TooWide()) return ci::geometry::drawing_spread_text(spread, true);
    const auto gap = ci::geometry::nearest_section_gap(m.LinesMoved(), m.Lines().lines, found);
    return gap && !ci::geometry::nearest_section_gap(m.Lines().points, m.Lines().lines)
               ? ci::geometry::section_gap_text(*gap, true)
               : std::string();
  }
  if (std::string why = spread_refusal(m.moved, m.drawn.lines); !why.empty()) return why;
  return gap_refusal(m);
}

}  // namespace

std::string transformation_refusal(const boost::shared_ptr<Ombrelquasite::ProjectData>& project, int construction,
                                   const ParameterMap& transformation, const std::vector<point>& selection) {
  return judged_refusal(moved_outline(project, construction, transformation, selection));
}

struct TransformationRefusalMemo::Judged {
  MovedOutline outline;
  std::string refusal;
};

std::string TransformationRefusalMemo::Refusal(const boost::shared_ptr<Ombrelquasite::ProjectData>& project,
                                               int construction, const ParameterMap& transformation,
                                               const std::vector<point>& selection) {
  MovedOutline m = moved_outline(project, construction, transformation, selection);
  lastKept_ = false;
  // Answered at once: nothing worth keeping.
  if (!m.why.empty() || m.moved.empty()) return m.why;
  if (judged_ && same_outline(judged_->outline, m)) {
    lastKept_ = true;
    return judged_->refusal;
  }
  // The old drawing goes before the new one is judged.
  judged_.reset();
  auto judged = std::make_shared<Judged>();
  judged->refusal = judged_refusal(m);
  judged->outline = std::move(m);
  judged_ = std::move(judged);
  return judged_->refusal;
}

void TransformationRefusalMemo::Clear() {
  judged_.reset();
  lastKept_ = false;
}

std::string merge_refusal(const boost::shared_ptr<Ombrelquasite::ProjectData>& target, int targetConstruction,
                          const boost::shared_ptr<Ombrelquasite::ProjectData>& source, int sourceConstruction,
                          const ParameterMap& transformation, const std::vector<point>& selection,
                          ci::geometry::GroupedDrawing* grouped) {
  const MovedOutline m = moved_outline(source, sourceConstruction, transformation, selection, false);
  if (!m.why.empty() || m.moved.empty()) return m.why;
  if (std::string why = unresolvable_result(m.drawn, m.moved); !why.empty()) return why;
  // The merged drawing: the target's as it lies, the source's as moved.
  DrawingOutline merged = construction_outline(*target, targetConstruction);
  const std::size_t offset = merged.points.size();
  // Grouped from the two drawings before they are joined into one: each
  // alone where they lie apart.
  ci::geometry::DrawingSections found =
      ci::geometry::find_drawing_sections(merged.points, merged.lines, m.moved, m.drawn.lines);
  const ci::geometry::DrawingSpread spread = ci::geometry::drawing_spread(found);
  if (grouped) {
    merged.points.insert(merged.points.end(), m.moved.begin(), m.moved.end());
    merged.lines.reserve(merged.lines.size() + m.drawn.lines.size());
    for (const auto& [a, b] : m.drawn.lines) merged.lines.emplace_back(a + offset, b + offset);
    grouped->found = std::move(found);
    grouped->points = std::move(merged.points);
    grouped->lines = std::move(merged.lines);
    grouped->grouped = true;
  }
  return spread.TooWide() ? ci::geometry::drawing_spread_text(spread, true) : std::string();
}

void transformation_descriptor(const boost::shared_ptr<Ombrelquasite::ProjectData>& project, int construction,
                               const ParameterMap& transformation, const std::vector<point>& selection) {
  const auto& graph = *project->GetValidatorGraph();
  const int a = construction;
  const AlgorithmValidatorPtr linesNode = graph.GetConstructionLinesValidator(a);
  const auto lines = graph_of<lines_graph_t>(linesNode);
  ParameterMap t;
  get_parameter("transformation", transformation, t);
  if (parameter_value<std::string>("__descriptor_name__", t) == "__center_to_selected_nodes__")
    t = centre_to_origin(lines.get(), selection);
  // The axes the section reads the heat-flow hint in, as it lies before.
  const ci::geometry::SectionAxes axes = lines ? ci::geometry::find_section_axes(*lines) : ci::geometry::SectionAxes();

  if (lines) ci::geometry::transform_graph(*lines, t);
  if (linesNode) linesNode->Invalidate();
  for (int n = 0; n < graph.CountElementsGroups(a); ++n) {
    const AlgorithmValidatorPtr group = graph.GetElementsGroup(a, n);
    if (const auto elements = graph_of<elements_graph_t>(group)) {
      ci::geometry::transform_cyclic_graph(*elements, t);
      transform_section_elements(*elements, t);
    }
    if (group) group->Invalidate();
  }
  for (int b = 0; b < graph.CountConstructionBranches(a); ++b) {
    if (const auto areas = graph_of<areas_graph_t>(graph.GetBranchHead(a, b)))
      ci::geometry::transform_cyclic_graph(*areas, t);
    for (int c = 0; c < graph.CountBranchOutputs(a, b); ++c) {
      // The boundary graph is cyclic too: its outlines must be found where
      // they now lie and keep their orientation after a mirror.
      if (const auto boundary = graph_of<boundary_graph_t>(graph.GetBranchOutputHead(a, b, c)))
        ci::geometry::transform_cyclic_graph(*boundary, t);
      const auto dictionary = boost::dynamic_pointer_cast<DictionaryAlgorithmValidator>(graph.GetDictionaryValidator(a, b, c));
      if (!dictionary) continue;
      for (const auto& [name, entry] : dictionary->GetGroup("labels"))
        Ombrelquasite::transform_label(boost::dynamic_pointer_cast<Ombrelquasite::LabelValidator>(entry.lock()), t);
    }
  }
  // The heat flows across the section as drawn: the direction it is told
  // to follow turns with it (to the nearest of the four).
  if (const auto globals = boost::dynamic_pointer_cast<ParameterMapAlgorithmValidator>(graph.GetGlobalParametersValidator(a))) {
    int hint = 0;
    if (get_parameter_int("flow_direction_hint", globals->GetParameterMap(), hint)) {
      const int turned = Ombrelquasite::transform_flow_direction_hint(hint, t, axes);
      if (turned != hint) globals->SetParameter("flow_direction_hint", turned);
    }
  }
  // The measuring boxes lie on the drawing: left behind, they would measure
  // empty ground.
  for (Ombrelquasite::BoxDimension& box : project->GetBoxDimensions()) Ombrelquasite::transform_box(box, t);
}

}  // namespace ci
