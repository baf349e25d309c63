// Plane transformations of a construction (translation, rotation, scaling
// and the two mirrors) as the transformation dialog, the scripts and the
// project merge describe them: a nested parameter map whose
// "__descriptor_name__" names the variant, with the variant's entries
// ("traslation", "rotation" in degrees, "center", "scale"; floats).
//
// An entry the map lacks takes the identity's value: translation (0, 0),
// angle 0, centre (0, 0), factors (1, 1), so that an incomplete map never
// collapses the drawing onto a point.
#pragma once

#include <cmath>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"

namespace ci {

// The variant getters: true when the map's variant is theirs (translation
// also for "__center_to_selected_nodes__"); the outputs are written only
// from entries present.
bool get_translation(ci::math::vec2<float>& out, const ParameterMap& transformation);
// Angle in radians: degrees / 180 x pi with pi in single precision.
bool get_rotation(float& angle, ci::math::vec2<float>& centre, const ParameterMap& transformation);
bool get_scale(ci::math::vec2<float>& factors, ci::math::vec2<float>& centre, const ParameterMap& transformation);
bool is_h_mirror(const ParameterMap& transformation);
bool is_v_mirror(const ParameterMap& transformation);

}  // namespace ci

namespace ci::geometry {

// One transformation read from its map, ready to map points. Variants are
// tried in the order translation, rotation, scaling, horizontal mirror,
// vertical mirror; any other name maps nothing.
class PlaneTransformation {
 public:
  using point = ci::math::vec2<double>;
  using pointf = ci::math::vec2<float>;
  enum Kind { kNone, kTranslation, kRotation, kScale, kHMirror, kVMirror };

  explicit PlaneTransformation(const ParameterMap& transformation);

  Kind GetKind() const { return kind; }
  bool IsMirror() const { return kind == kHMirror || kind == kVMirror; }
  // Whether outlines come out the other way round: a mirror, or a scaling
  // whose two factors differ in sign (a mirror by a scale of -1).
  bool ReversesOrientation() const {
    return IsMirror() || (kind == kScale && double(scale.x) * double(scale.y) < 0.0);
  }
  // The graphs' mapping, in double precision (centre, factors and angle
  // widened from their single-precision values), a result within
  // rounding of a grid point put on it (coordinate_grid.h): turning back by
  // the same angle, or moving back by the same offset, restores the
  // coordinates exactly. Mirrors are exact as they stand.
  point Map(const point& p) const;
  // The linear part alone (a direction or a difference of points): the
  // translation and the centre drop out.
  point MapDirection(const point& d) const;
  // Section-element ends (meanScale: both factors' mean, unless they differ
  // in sign, where the mean would fold the drawing onto its centre: then
  // per axis, as a mirror) and label anchors (per axis): in single
  // precision, except that a translation adds in double.
  point MapSingle(const point& p, bool meanScale) const;
  // Section elements scale by the mean of both factors; 1 for other kinds.
  double MeanScale() const { return kind == kScale ? (double(scale.x) + double(scale.y)) / 2 : 1.0; }
  // What a length across or along a section element becomes: the mean of
  // the factors' magnitudes under a scaling (a negative factor mirrors, it
  // does not make a width negative), 1 otherwise.
  double LengthScale() const {
    return kind == kScale ? (std::fabs(double(scale.x)) + std::fabs(double(scale.y))) / 2 : 1.0;
  }

 private:
  Kind kind = kNone;
  pointf translation{0.0f, 0.0f};
  pointf centre{0.0f, 0.0f};
  pointf scale{1.0f, 1.0f};
  float angle = 0.0f;
  double cosA = 1.0, sinA = 0.0;
};

// Every node of a lines or boundary graph mapped, then every arch
// recomputed from its nodes. The graph's box is worked out again: widened
// by the moved nodes it kept where they were (a drawing moved 1 km gave a
// box 1 km wide, and a view fitted to it showed nothing).
template <typename Graph>
void transform_graph(Graph& graph, const ParameterMap& transformation) {
  const PlaneTransformation t(transformation);
  if (t.GetKind() == PlaneTransformation::kNone || graph.nodes.empty()) return;
  for (auto* n : graph.nodes) n->position = t.Map(n->position);
  graph.UpdateNodes(graph.nodes);
  graph.boundsDirty = true;
}

// As transform_graph for an elements or areas graph, then every contained
// point mapped and the cycles re-indexed; a mirror (or a scaling by a
// negative factor along one axis) reverses every cycle so that outlines
// keep their orientation, and with it every area its material and every
// edge its condition.
template <typename CyclicGraph>
void transform_cyclic_graph(CyclicGraph& graph, const ParameterMap& transformation) {
  const PlaneTransformation t(transformation);
  if (t.GetKind() == PlaneTransformation::kNone) return;
  transform_graph(graph, transformation);
  for (auto* c : graph.cycles)
    if (c)
      for (auto& p : c->containedPoints) p = t.Map(p);
  graph.UpdateCycles();
  if (t.ReversesOrientation()) graph.ReverseCycles();
}

}  // namespace ci::geometry
