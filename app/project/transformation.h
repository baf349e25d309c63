// Plane transformations of a whole construction of the project: its lines,
// element groups with their section lines, areas, boundary graphs and
// labels all follow one transformation (translation, rotation, scaling,
// mirrors, or the selection's centre moved to the origin). Not undoable:
// the caller resets the lines editor's history afterwards. The dialog's
// descriptor list lives here as data; the dialog itself is a toolkit class.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "app/labels/label_validator.h"
#include "app/project/box_dimension.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/algorithms/drawing_sections.h"
#include "engine/geometry/boundary/heat_flow_direction.h"

namespace Ombrelquasite {

class ProjectData;

// The transformation dialog's six variants of the one entry
// "transformation" (translation, rotation, scale, two mirrors, centre to
// selected nodes), built once.
const std::vector<ci::ParameterMap>& make_transformation_dialog_descriptors();

// Every anchor of the label mapped in single precision (z kept); labels
// without anchors stay.
void transform_label(const LabelPtr& label, const ci::ParameterMap& transformation);

// The box's length axis mapped end by end; its width scaled by what the
// transformation does to a length across the box (1 but for a scaling).
// A box without a length axis keeps its width.
void transform_box(BoxDimension& box, const ci::ParameterMap& transformation);

// The heat-flow direction hint (0 top to bottom, 1 bottom to top, 2 right
// to left, 3 left to right) after the transformation (the variant map, as
// transform_box takes it): the direction of the section's axes `axes` (the
// drawing's before the transformation) that the hint stands for, mapped and
// taken to the nearest of the four. A turned section reads the hint as its
// own nearest direction: turned on from the four, a section turned twice
// lost up to 45 degrees at each turn and came to the other axis. Values
// outside 0..3 stay.
int transform_flow_direction_hint(int hint, const ci::ParameterMap& transformation,
                                  const ci::geometry::SectionAxes& axes = {});

// Why the transformation (the variant map) cannot be applied to a drawing
// whose bounds are [lower, upper]: the drawing would reach beyond the
// single-precision range that its labels and section elements keep, or an
// extent it has would collapse below the precision of its coordinates
// (nodes that were apart would meet), or, keeping its size, it would lie
// so far from the origin that its coordinates no longer resolve it. Empty
// when it can be applied.
std::string unstorable_transformation(const ci::ParameterMap& variant, ci::math::vec2<double> lower,
                                      ci::math::vec2<double> upper);

// A length or coordinate as the refusals write it (classic locale).
std::wstring wide_number(double d, int precision = 6);

}  // namespace Ombrelquasite

namespace ci {

// Applies {"transformation": variant map} to the project's construction.
// "__center_to_selected_nodes__" becomes the translation that takes the
// mean of the selected positions (without any, the centre of the lines'
// bounds) to the origin. Element, area and boundary graphs move as cyclic
// graphs (contained points, re-indexed, reversed by a mirror); the
// project's measuring boxes follow, and so does the construction's
// heat-flow direction hint. The lines and element-group nodes are
// invalidated; a map without a known variant moves nothing.
void transformation_descriptor(const boost::shared_ptr<Ombrelquasite::ProjectData>& project, int construction,
                               const ci::ParameterMap& transformation,
                               const std::vector<ci::math::vec2<double>>& selection);

// Why {"transformation": variant map} cannot be applied to the project's
// construction (its lines and element outlines), judged before anything
// changes: what unstorable_transformation refuses, a point that would lie
// beyond the extent the drawing's coordinates resolve, or two points (or a
// point and a line) that are apart as drawn and would come within the
// welding length, where the run would make one of them, or sections that
// would lie farther apart than each can be meshed as alone. Empty when it
// can be applied. Translated, UTF-8.
std::string transformation_refusal(const boost::shared_ptr<Ombrelquasite::ProjectData>& project, int construction,
                                   const ci::ParameterMap& transformation,
                                   const std::vector<ci::math::vec2<double>>& selection);

// The last answer of transformation_refusal, kept with the drawing it
// judged (its points and lines as drawn and as moved, bit for bit): a
// window that checks a transformation before it asks for it (a script's
// call) judges a drawing of 100k lines once, not twice.
class TransformationRefusalMemo {
 public:
  // transformation_refusal's answer: the kept one where the drawing and
  // where it moves are the very same as last judged, else judged anew and
  // kept.
  std::string Refusal(const boost::shared_ptr<Ombrelquasite::ProjectData>& project, int construction,
                      const ci::ParameterMap& transformation, const std::vector<ci::math::vec2<double>>& selection);
  // Forgets the kept drawing (its memory too).
  void Clear();
  // Whether the last Refusal answered with the kept answer.
  bool LastWasKept() const { return lastKept_; }

 private:
  struct Judged;
  std::shared_ptr<const Judged> judged_;
  bool lastKept_ = false;
};

// Why the source project's construction, transformed as
// transformation_refusal judges it, cannot be merged into the target's
// construction as it lies: what transformation_refusal refuses, or the
// merged drawing's sections would lie farther apart than each can be
// meshed as alone. Empty when it can be merged. Translated, UTF-8.
// `grouped`, where given, receives the merged drawing's points and lines
// and the sections found in them for the spread, so that a later check of
// the very same points and lines (the gap, once the source is moved) need
// not find them again; left empty where the merge is refused before.
std::string merge_refusal(const boost::shared_ptr<Ombrelquasite::ProjectData>& target, int targetConstruction,
                          const boost::shared_ptr<Ombrelquasite::ProjectData>& source, int sourceConstruction,
                          const ci::ParameterMap& transformation,
                          const std::vector<ci::math::vec2<double>>& selection,
                          ci::geometry::GroupedDrawing* grouped = nullptr);

}  // namespace ci
