// Placement and wording of the texts the canvas writes over the drawing:
// the per-frame map of placed labels, so that labels of one frame never
// overlap (passes drawn earlier win the space). Lengths in the user's display
// unit are ci::format_length.
#pragma once

#include <map>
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

}  // namespace Ombrelquasite
