// A small PDF writer for printed reports: every page is a picture (RGB
// rows, compressed with Flate) drawn over the whole page. The pages come
// from the report's own printout, so the PDF looks like the printed report
// and needs no printing system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Ombrelquasite {

struct PdfPage {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<std::uint8_t> rgb;  // width x height x 3, the top row first
  double widthPoints = 595.0;     // page size, 1/72 inch (A4 by default)
  double heightPoints = 842.0;
};

// The bytes of a PDF 1.4 file holding the pages in order; empty when a page
// has no pixels or its rows do not match its size.
std::string pdf_document(const std::vector<PdfPage>& pages);

// Writes the document; the old file is replaced only by a complete new one.
bool write_pdf_file(const std::filesystem::path& path, const std::vector<PdfPage>& pages);

}  // namespace Ombrelquasite
