// A section line of the drawing: a straight line from `v1` to `v2` with a band
// of `width` across it and a cut position along it. The cut runs across the
// band from the upper edge centre to the lower one; the layers it crosses are
// what the section-element results are computed on. The element's options
// (name, U, psi, the analyses it asks for) live in its parameter map, described
// by make_section_element_descriptors().
//
// Elements are shared values: the elements graph's parameter map holds them as
// a vector of shared pointers under "section_elements", and a simulation reads
// them while the editor is disabled. Nothing is cached: every query recomputes
// from the seven numbers.
#pragma once

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

class SectionElement {
 public:
  using point = ci::math::vec2<double>;

  point v1{0.0, 0.0};          // start point S of the line
  point v2{0.0, 0.0};          // end point E
  double width = 0.0;          // band width across the line
  double length_offset = 0.0;  // cut position from the midpoint towards v2
  double width_offset = 0.0;   // band middle from the line, along the normal
  ci::ParameterMap parameter_map;

  // All numbers 0; the options filled with the descriptor list's defaults.
  SectionElement();
  SectionElement(const SectionElement&) = default;
  SectionElement& operator=(const SectionElement&) = default;
  virtual ~SectionElement() = default;

  // ---- geometry (d: unit direction S -> E, n = (-d.y, d.x); zero for L = 0) ----
  double GetLength() const;
  // Writes d and n and returns L.
  double GetDirection(point& direction, point& normal) const;
  point GetCenter() const;           // K = M + length_offset·d
  point GetUpperEdgeCenter() const;  // U = K + (width/2 + width_offset)·n
  point GetLowerEdgeCenter() const;  // B = K + (width_offset - width/2)·n
  point GetStartHandle() const;      // (S + K) / 2
  point GetUpperHandle() const;      // (U + K) / 2
  // The "affect_heat_flow" option; true when absent.
  bool AffectsHeatFlow() const;

  // ---- edits (D: a displacement in drawing units) ----
  // Each keeps length_offset within [-L/2, L/2] afterwards.
  void MoveStart(const point& D);
  void MoveEnd(const point& D);
  void SlideAlong(const point& D);
  // resize_only: move the edge along the normal only, never past the line;
  // otherwise the line turns about the opposite edge towards the dragged point.
  void DragUpperEdge(const point& D, bool resize_only);
  void DragLowerEdge(const point& D, bool resize_only);
  // Moves the line across the band by D·n; both band edges stay in place,
  // and the line stops at the edge it reaches.
  void MoveLineAcross(const point& D);

  // Archive form, class version 1 (0 reads alike): "v1", "v2", "width",
  // "length_offset", "width_offset", "parameter_map". A newer version throws
  // "Obsolete software" with the element unchanged. Defined for the four
  // portable archives.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);

 private:
  void ClampLengthOffset();
  void ResizeUpperEdge(const point& D);
  void ResizeLowerEdge(const point& D);
  void TurnAbout(const point& fixed, const point& dragged, bool upper);
};

// The option descriptors of every section element, built once per process
// (thread-safe; a project load may build it on the worker) in the language
// of that moment.
const std::vector<ci::ParameterMap>& make_section_element_descriptors();

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::SectionElement, 1)
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElement, "ci_heat_conduction_2d_section_element")
