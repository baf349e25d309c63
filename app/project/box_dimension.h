// A measuring box placed on the drawing (by the user or by the box
// generator) that gives the frame procedure its widths: a frame box
// measures the projected frame width bf along its length axis; an
// insulation-panel box measures the visible width bp along its length axis
// and the thickness dp across it, and carries the panel's conductivity.
// A value type: the project keeps its boxes in a list.
#pragma once

#include <vector>

#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/math/vec.h"

namespace Ombrelquasite {

class BoxDimension {
 public:
  using point = ci::math::vec2<double>;
  enum Kind : int { kFrame = 0, kInsulationPanel = 1 };

  BoxDimension() { Set(0.0, point(0, 0), point(0, 0)); }
  BoxDimension(int kind, double width, const point& v0, const point& v1, double conducibility)
      : kind(kind), conducibility(conducibility) {
    Set(width, v0, v1);
  }

  // The length axis v0 -> v1 and the width across it; v2 (right of the
  // axis), v3 (left), the length and both label anchors follow.
  void Set(double width, const point& v0, const point& v1);

  // Index of the first of v0, v1, v2, v3 closer than `tolerance` to `p`
  // (written to `corner`), or -1.
  int PickCorner(const point& p, double tolerance, point& corner) const;

  // Drags handle 0 or 1 (one end of the length axis) or 2 or 3 (one side of
  // the box, the opposite side staying; the width never below 0) by `d`.
  // Other handles do nothing.
  void MoveHandle(int handle, const point& d);

  // The lines that draw the box: both axes with inward arrow heads at their
  // four ends, 20 points taken two by two; the first four are v0..v3.
  // Built on the first request after a change.
  const std::vector<point>& GetOutline() const;

  int GetKind() const { return kind; }
  double GetWidth() const { return width; }
  double GetLength() const { return length; }
  double GetConducibility() const { return conducibility; }
  void SetConducibility(double value) { conducibility = value; }
  const point& GetV0() const { return v0; }
  const point& GetV1() const { return v1; }
  const point& GetV2() const { return v2; }
  const point& GetV3() const { return v3; }
  const point& GetWidthLabelPosition() const { return widthLabelPosition; }
  const point& GetLengthLabelPosition() const { return lengthLabelPosition; }
  // Unit vector along the length axis, (0, 0) when v0 = v1.
  point GetDirection() const;

  // Archive form: class version 1 (project_archive.cpp); the outline cache
  // is not stored.
  template <class Archive>
  void save(Archive& ar, unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()

  friend bool operator==(const BoxDimension& a, const BoxDimension& b) {
    return a.kind == b.kind && a.width == b.width && a.length == b.length && a.v0 == b.v0 && a.v1 == b.v1 &&
           a.v2 == b.v2 && a.v3 == b.v3 && a.widthLabelPosition == b.widthLabelPosition &&
           a.lengthLabelPosition == b.lengthLabelPosition && a.conducibility == b.conducibility;
  }

 private:
  int kind = kFrame;
  double width = 0.0;
  double length = 0.0;
  point v0, v1, v2, v3;
  point widthLabelPosition, lengthLabelPosition;
  double conducibility = 0.0;  // W/mK; 0 for frame boxes
  mutable std::vector<point> outline;  // drawing cache
};

// True when the boxes measure a frame for the frame procedure (an
// insulation-panel box among them). A plain wall also gets a frame box from
// the generator; it is shown and dragged only in frame runs.
bool boxes_measure_a_frame(const std::vector<BoxDimension>& boxes);

}  // namespace Ombrelquasite

BOOST_CLASS_VERSION(Ombrelquasite::BoxDimension, 1)
BOOST_CLASS_TRACKING(Ombrelquasite::BoxDimension, boost::serialization::track_never)
