/*
 * Base fallback for a figure: the frame goes on a copy, since the caller's field is const, and the
 * overlay is left out.
 */
#include "app/reports/report_writer.h"

#include <cmath>

#include "app/reports/report_view_pictures.h"

namespace Ombrelquasite {

void ReportWriter::WriteFigure(int /*width*/, int /*height*/, const ReportImage& field, const VectorOverlay& /*overlay*/,
                               double border, int spacingAfter) {
  ReportImage framed = field;
  draw_picture_border(framed, static_cast<int>(std::lround(border)));
  WriteImage(framed, spacingAfter);
}

}  // namespace Ombrelquasite
