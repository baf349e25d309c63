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

// Reserves the box of a label starting at (x, y), w pixels wide and about 15
// high, in a viewport of the given size. False when it lies outside the
// viewport or overlaps a label placed before (then nothing is recorded).
//
// Only placed labels whose x lies in (x - w, x + w] are compared, and under
// each such x only the first y not less than y - 14: a label at (x', y - 12)
// hides one at (x', y + 5) from the comparison, as the canvas always did.
// Non-finite positions or widths are refused; they would break the map's
// ordering.
// `scale` is the drawing's scale of texts (a picture super-sampled 2 times
// draws its texts twice as high): the heights above grow with it, so
// labels of a super-sampled picture keep apart as on the screen.
bool try_place_label(double x, double y, double w, PlacedLabelMap& placed, int viewportWidth,
                     int viewportHeight, double scale = 1.0);

}  // namespace Ombrelquasite
