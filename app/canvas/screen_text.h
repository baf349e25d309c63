// Placement and wording of the texts the canvas writes over the drawing:
// the per-frame map of placed labels, so that labels of one frame never
// overlap (passes drawn earlier win the space). Lengths in the user's display
// unit are ci::format_length.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace Ombrelquasite {

// Screen x (pixels from the left) -> screen y (pixels from the top) -> width
// (whole pixels). One per frame, empty at its start.
using PlacedLabelMap = std::map<double, std::map<double, int>>;

// Reserves the box of a label starting at (x, y), w pixels wide and about 10
// high, in a viewport of the given size. False when it lies outside the
// viewport or overlaps a label placed before, or comes closer than 3 pixels
// beside one (then nothing is recorded): the label is left out rather than
// written over another. Non-finite positions or widths are refused; they
// would break the map's ordering.
// `scale` is the drawing's scale of texts (a picture super-sampled 2 times
// draws its texts twice as high): the sizes above grow with it, so labels of
// a super-sampled picture keep apart as on the screen. `height` is the
// text's height in pixels when it has several lines (0: one line).
bool try_place_label(double x, double y, double w, PlacedLabelMap& placed, int viewportWidth,
                     int viewportHeight, double scale = 1.0, double height = 0.0);

// Whether try_place_label would take the place, without taking it.
bool label_place_free(double x, double y, double w, const PlacedLabelMap& placed, int viewportWidth,
                      int viewportHeight, double scale = 1.0, double height = 0.0);

// A label's top left corner in window pixels.
struct LabelPlace {
  double x = 0.0, y = 0.0;
};

// Places a label that must be read (a measuring box's, a section element's,
// an area's number): at (x, y) when that place is free, else at the free
// place nearest to it among those one or more label heights above or below
// it (up to `rings`), or one label width to its left or right at those
// heights; nothing when all are taken or outside the window. Sizes as for
// try_place_label; what is taken is recorded in `placed`.
std::optional<LabelPlace> place_label_near(double x, double y, double w, PlacedLabelMap& placed, int viewportWidth,
                                           int viewportHeight, double scale = 1.0, double height = 0.0,
                                           int rings = 3);

// The height a label takes on the screen: its lines as measured
// (`textHeight`, scale included) or, with a box behind them (`boxHeight`
// pixels before the scale; 0 for none), the box, which holds every line
// with the margin it leaves under one.
double label_text_box_height(double textHeight, int boxHeight, double scale);

}  // namespace Ombrelquasite
