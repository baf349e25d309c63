// Report pictures on the toolkit: a white bitmap of the size, the drawing
// on it through a memory device context in the given font, and a frame of
// one pixel of RGB 50, 50, 50; as an image, as PNG bytes, or as the rows of
// RGB bytes a texture takes. The report's writer and its figures both take
// their pictures to and from the toolkit's images here.
#pragma once

#include <wx/font.h>
#include <wx/image.h>

#include <cstdint>
#include <vector>

#include "app/reports/report_writer.h"

namespace Ombrelquasite {

// An empty image for a size below 1 x 1. The pictures below throw
// std::bad_alloc when the toolkit cannot allocate them (it would give an
// empty image and crash on its pixels).
wxImage paint_report_picture(int width, int height, const wxFont& font, const ReportDrawing& draw);
// The picture as a PNG file's bytes (default attributes).
std::vector<std::uint8_t> report_picture_png(const wxImage& picture);

// The toolkit's image of report image rows, and back.
wxImage report_image_to_wx(const ReportImage& image);
ReportImage report_image_from_wx(const wxImage& image);

}  // namespace Ombrelquasite
