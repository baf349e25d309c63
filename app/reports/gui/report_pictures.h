// Report pictures on the toolkit: a white bitmap of the size, the drawing
// on it through a memory device context in the given font, and a frame of
// one pixel of RGB 50, 50, 50; as an image, as PNG bytes, or as the rows of
// RGB bytes a texture takes.
#pragma once

#include <wx/font.h>
#include <wx/image.h>

#include <cstdint>
#include <vector>

#include "app/reports/report_writer.h"

namespace Ombrelquasite {

// An empty image for a size below 1 x 1.
wxImage paint_report_picture(int width, int height, const wxFont& font, const ReportDrawing& draw);
// The picture as a PNG file's bytes (default attributes).
std::vector<std::uint8_t> report_picture_png(const wxImage& picture);

}  // namespace Ombrelquasite
