// Placement and wording of the texts the canvas writes over the drawing:
// the per-frame map of placed labels, so that labels of one frame never
// overlap (passes drawn earlier win the space), and lengths in the user's
// display unit.
#pragma once

#include <map>
#include <string>

namespace ci {
class UnitsManager;
}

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
bool try_place_label(double x, double y, double w, PlacedLabelMap& placed, int viewportWidth,
                     int viewportHeight);

// A length given in metres as display text: the value in the unit `unitKey`
// of the user's system, written with `numberFormat` (printf, classic locale),
// a blank and the unit's label. Without a units manager the built-in metric
// units are used ("mm": factor 1000), never metres labelled "mm".
std::wstring format_length(double metres, const ci::UnitsManager* units,
                           const std::wstring& unitKey = L"mm",
                           const std::wstring& numberFormat = L"%.2f");

}  // namespace Ombrelquasite
