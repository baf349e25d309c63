/*
 * Turns the counts and first position gathered by a graph merge into one translated UTF-8 message
 * for the user.
 */
#include "engine/geometry/algorithms/merge.h"

#include <cstdio>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace ci::geometry {

std::string merge_losses_text(const MergeLosses& losses) {
  if (!losses.Any()) return {};
  char where[96];
  // A finite coordinate as large as 1e300 prints over 300 digits; snprintf then cuts the text to
  // 95 characters.
  std::snprintf(where, sizeof where, "(%.4f m, %.4f m)", losses.first.x, losses.first.y);
  return ci::wide_to_utf8(ci::translate_filled(
      "%s point(s) and %s line(s) of the drawing could not be taken into the section, the first at %s: a "
      "coordinate is not a finite number or lies beyond what the drawing holds. The figures would not be the "
      "section's; move the drawing nearer the origin or redraw the lines there.",
      {std::to_wstring(losses.nodes), std::to_wstring(losses.arches), ci::utf8_to_wide(where)}));
}

}  // namespace ci::geometry
