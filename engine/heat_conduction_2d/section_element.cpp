#include "engine/heat_conduction_2d/section_element.h"

#include <cmath>

#include "engine/core/parameter_descriptor.h"

namespace ci::heat_conduction_2d {

namespace {

using point = SectionElement::point;

double dot(const point& a, const point& b) { return a.x * b.x + a.y * b.y; }
double norm(const point& a) { return std::sqrt(dot(a, a)); }
point left_normal(const point& d) { return point(-d.y, d.x); }

// (p)/|p|, or p itself (the zero vector) when |p| is 0.
point unit_or_zero(const point& p) {
  const double l = norm(p);
  return l > 0.0 ? p * (1.0 / l) : p;
}

}  // namespace

SectionElement::SectionElement() {
  ci::fill_parameter_map_defaults(parameter_map, ci::ParameterVectorRef(&make_section_element_descriptors()), true,
                                  true);
}

// ---- geometry ------------------------------------------------------------------------

double SectionElement::GetLength() const { return norm(v2 - v1); }

double SectionElement::GetDirection(point& direction, point& normal) const {
  const double l = GetLength();
  if (l > 0.0) {
    direction = (v2 - v1) * (1.0 / l);
    normal = left_normal(direction);
    return l;
  }
  direction = point(0.0, 0.0);
  normal = point(0.0, 0.0);
  return 0.0;
}

SectionElement::point SectionElement::GetCenter() const {
  point d, n;
  GetDirection(d, n);
  return (v1 + v2) * 0.5 + d * length_offset;
}

SectionElement::point SectionElement::GetUpperEdgeCenter() const {
  point d, n;
  GetDirection(d, n);
  return GetCenter() + n * (width / 2 + width_offset);
}

SectionElement::point SectionElement::GetLowerEdgeCenter() const {
  point d, n;
  GetDirection(d, n);
  return GetCenter() + n * (width_offset - width / 2);
}

SectionElement::point SectionElement::GetStartHandle() const { return (v1 + GetCenter()) * 0.5; }

SectionElement::point SectionElement::GetUpperHandle() const { return (GetUpperEdgeCenter() + GetCenter()) * 0.5; }

bool SectionElement::AffectsHeatFlow() const {
  bool affects = true;
  ci::get_parameter_bool("affect_heat_flow", parameter_map, affects);
  return affects;
}

// ---- edits ---------------------------------------------------------------------------

void SectionElement::ClampLengthOffset() {
  const double half = GetLength() / 2;
  if (half < length_offset) length_offset = half;
  if (-half > length_offset) length_offset = -half;
}

void SectionElement::MoveStart(const point& D) {
  v1 = v1 + D;
  ClampLengthOffset();
}

void SectionElement::MoveEnd(const point& D) {
  v2 = v2 + D;
  ClampLengthOffset();
}

void SectionElement::SlideAlong(const point& D) {
  point d, n;
  GetDirection(d, n);
  length_offset += dot(D, d);
  ClampLengthOffset();
}

void SectionElement::ResizeUpperEdge(const point& D) {
  point d, n;
  GetDirection(d, n);
  double c = dot(D, n);
  // The upper edge stops on the line instead of passing to the lower side.
  if (c / 2 + width_offset < -(c + width) / 2) c = -(width + 2 * width_offset) / 2;
  width += c;
  width_offset += c / 2;
}

void SectionElement::ResizeLowerEdge(const point& D) {
  point d, n;
  GetDirection(d, n);
  double c = dot(D, n);
  // The lower edge stops on the line instead of passing to the upper side.
  if ((width - c) / 2 < c / 2 + width_offset) c = (width - 2 * width_offset) / 2;
  width -= c;
  width_offset += c / 2;
}

// Places the line so that its normal points from the fixed edge centre
// towards the dragged point (upper) or away from it (lower), with the
// midpoint kept at its distance from the fixed edge centre; then the dragged
// edge is resized by what the turn left over.
void SectionElement::TurnAbout(const point& fixed, const point& dragged, bool upper) {
  const point m = (v1 + v2) * 0.5;
  const double f = norm(m - fixed);
  const double a = norm(v1 - m);
  const double b = norm(v2 - m);
  const point t = upper ? unit_or_zero(dragged - fixed) : unit_or_zero(fixed - dragged);
  const point q = upper ? fixed + t * f : fixed - t * f;
  const point along = left_normal(t);
  v1 = q + along * a;
  v2 = q - along * b;
  if (upper)
    ResizeUpperEdge(dragged - (fixed + t * width));
  else
    ResizeLowerEdge(dragged - (fixed - t * width));
}

void SectionElement::DragUpperEdge(const point& D, bool resize_only) {
  if (resize_only) {
    ResizeUpperEdge(D);
    return;
  }
  TurnAbout(GetLowerEdgeCenter(), GetUpperEdgeCenter() + D, true);
}

void SectionElement::DragLowerEdge(const point& D, bool resize_only) {
  if (resize_only) {
    ResizeLowerEdge(D);
    return;
  }
  TurnAbout(GetUpperEdgeCenter(), GetLowerEdgeCenter() + D, false);
}

void SectionElement::MoveLineAcross(const point& D) {
  point d, n;
  GetDirection(d, n);
  const double c = dot(D, n);
  const point u0 = GetUpperEdgeCenter();
  ResizeUpperEdge(n * -c);
  const point b0 = GetLowerEdgeCenter();
  ResizeLowerEdge(GetUpperEdgeCenter() - u0);
  const point shift = GetLowerEdgeCenter() - b0;
  v1 = v1 - shift;
  v2 = v2 - shift;
}

}  // namespace ci::heat_conduction_2d
