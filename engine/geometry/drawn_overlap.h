// The check a merge makes (material_overlap) on one drawing as a file holds
// it, where the two drawings are joined already.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/material_overlap.h"

namespace ci::geometry {

// Each set of lines joined at their points is a drawing of its own (what
// one drawing or a copy of it brings), its closed outline the area it
// covers. Outlines of two such sets that lie over each other by more than
// kOverlapWidth, where the drawing leaves the overlap unfilled (`filled`
// false at a point inside it), are drawings laid over one another by a
// merge, a move or an edit outside the program: the region fill made a hole
// or a cavity of material either drew there. A set lying wholly inside
// another's outline (glazing in a frame, a cavity drawn apart) and overlaps
// the drawing fills (lines drawn across an area and filled) are the user's
// drawing and do not count. Pairs are found through their boxes.
std::optional<MaterialOverlap> drawn_overlap(const std::vector<ci::math::vec2<double>>& points,
                                             const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                                             const std::function<bool(const ci::math::vec2<double>&)>& filled);

// Why a drawing is not run for the overlap drawn_overlap found, translated
// (UTF-8): a sentence naming the area, the place and the width, and what
// to do.
std::string drawn_overlap_text(const MaterialOverlap& overlap);

}  // namespace ci::geometry
