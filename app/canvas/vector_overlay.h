// What a picture of the canvas draws over its fields as lines and texts
// (area outlines, isotherms, measuring boxes, section elements, labels),
// taken down instead of rasterised while the canvas renders a report's
// picture, so that the printed report draws them as vector graphics at the
// printer's resolution and only the fields and fills stay pixels.
//
// Coordinates are window pixels of the picture rendered (origin top left, y
// growing down), as the camera's ProjectToScreen gives them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math/vec.h"

namespace Ombrelquasite {

using OverlayPoint = ci::math::vec2<double>;
using OverlayColour = std::array<float, 4>;  // red, green, blue, alpha in 0..1

// Dashes of a line, as the canvas stipples its isotherms.
enum class OverlayDash { Solid, Dotted, DashDot };

struct OverlayPolyline {
  std::vector<OverlayPoint> points;
  OverlayColour colour{0, 0, 0, 1};
  double width = 1.0;  // pixels
  OverlayDash dash = OverlayDash::Solid;
};

// A text of one or more lines with its top left corner at `at`, and the
// box behind it when it has one.
struct OverlayText {
  OverlayPoint at;
  std::wstring text;
  OverlayColour colour{0, 0, 0, 1};
  double fontSize = 12.0;    // pixels
  double lineHeight = 15.0;  // pixels from one line to the next
  bool box = false;
  OverlayColour boxColour{1, 1, 1, 1};
  OverlayColour boxEdge{0.5f, 0.5f, 0.5f, 1};
  OverlayPoint boxCorner;  // top left
  double boxWidth = 0.0, boxHeight = 0.0;
};

// Where a figure placed one of its labels, kept beside what it draws so
// that the placement can be checked against what the label names (an area
// number against its area) without reading pixels.
struct OverlayLabelPlace {
  enum class Kind { AreaNumber, IsothermValue };
  Kind kind = Kind::AreaNumber;
  std::wstring text;
  OverlayPoint corner;  // top left of the box it takes
  double width = 0.0, height = 0.0;
  // An area number's area: its outline and holes.
  std::vector<std::vector<OverlayPoint>> region;
  // An area number outside its area (too small to hold it): the end of its
  // leader line inside the area.
  bool leader = false;
  OverlayPoint leaderEnd;
};

class VectorOverlay {
 public:
  using Item = std::variant<OverlayPolyline, OverlayText>;
  // Width and height in pixels of a text set at `fontSize` pixels in the
  // face the overlay is printed in: labels are placed by the room they take
  // in print. Without it the canvas measures with its own font.
  using Measure = std::function<std::pair<double, double>(const std::wstring& text, double fontSize)>;

  VectorOverlay() = default;
  explicit VectorOverlay(Measure measure) : m_measure(std::move(measure)) {}

  // A line of fewer than two points, or of points that are not finite, is
  // left out.
  void AddPolyline(OverlayPolyline line);
  // Segments given by their ends two by two (an odd last point is dropped);
  // a segment that starts where the line before ended continues it, so that
  // a chain of segments becomes one line with its joins.
  void AddSegments(const std::vector<OverlayPoint>& ends, const OverlayColour& colour, double width,
                   OverlayDash dash = OverlayDash::Solid);
  void AddText(OverlayText text);
  void AddLabelPlace(OverlayLabelPlace place) { m_places.push_back(std::move(place)); }

  const std::vector<Item>& Items() const { return m_items; }
  const std::vector<OverlayLabelPlace>& LabelPlaces() const { return m_places; }
  bool Empty() const { return m_items.empty(); }
  const Measure& Measurer() const { return m_measure; }

 private:
  std::vector<Item> m_items;
  std::vector<OverlayLabelPlace> m_places;
  Measure m_measure;
};

}  // namespace Ombrelquasite
