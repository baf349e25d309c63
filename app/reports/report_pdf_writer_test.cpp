#include "app/reports/report_pdf_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <regex>

namespace Ombrelquasite {
namespace {

PdfPage page(int w, int h, std::uint8_t shade) {
  PdfPage p;
  p.width = w;
  p.height = h;
  p.rgb.assign(static_cast<std::size_t>(w) * h * 3, shade);
  return p;
}

// The file a reader needs: the header, one page object per page, a cross
// reference table whose offsets point at their objects, and each picture's
// stream inflating back to its pixels.
TEST(ReportPdfWriter, PagesObjectsAndOffsetsAgree) {
  const std::string pdf = pdf_document({page(4, 3, 200), page(2, 2, 10)});
  ASSERT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  const std::regex pageObject("/Type /Page ");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), pageObject), std::sregex_iterator()), 2);

  const std::size_t startxref = pdf.rfind("startxref\n");
  const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
  ASSERT_EQ(pdf.compare(xref, 4, "xref"), 0);
  std::size_t line = pdf.find('\n', pdf.find('\n', xref) + 1) + 1;  // after "0 N" and the free entry
  line = pdf.find('\n', line) + 1;
  for (int id = 1; id <= 8; ++id, line += 20) {
    const std::size_t offset = std::stoul(pdf.substr(line, 10));
    EXPECT_EQ(pdf.compare(offset, std::to_string(id).size() + 6, std::to_string(id) + " 0 obj"), 0) << id;
  }

  const std::size_t stream = pdf.find("stream\n", pdf.find("/Subtype /Image")) + 7;
  const std::size_t length = std::stoul(pdf.substr(pdf.find("/Length", pdf.find("/Subtype /Image")) + 8));
  std::vector<std::uint8_t> pixels(4 * 3 * 3);
  uLongf size = pixels.size();
  ASSERT_EQ(uncompress(pixels.data(), &size, reinterpret_cast<const Bytef*>(pdf.data() + stream), length), Z_OK);
  EXPECT_EQ(size, 36u);
  EXPECT_EQ(pixels[35], 200);
}

TEST(ReportPdfWriter, RefusesPagesWithoutPixels) {
  EXPECT_TRUE(pdf_document({}).empty());
  EXPECT_TRUE(pdf_document({page(0, 5, 0)}).empty());
  PdfPage wrong = page(3, 3, 0);
  wrong.rgb.pop_back();
  EXPECT_TRUE(pdf_document({wrong}).empty());
  EXPECT_FALSE(write_pdf_file(std::filesystem::temp_directory_path() / "never_written_report.pdf", {}));
}

}  // namespace
}  // namespace Ombrelquasite
