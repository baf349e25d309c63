/*
 * Builds a PDF in memory and hands the finished bytes to the file replacer. Each page's pixels are
 * compressed and added as numbered objects to one growing string, whose length at each addition
 * becomes that object's cross reference offset. The table and trailer come last, once the offsets
 * are known. A failure at any step yields an empty string, which stops the write.
 */
#include "app/reports/report_pdf_writer.h"

#include <zlib.h>

#include <cstdio>

#include "engine/core/file_replace.h"

namespace Ombrelquasite {

namespace {

std::string deflate_bytes(const std::vector<std::uint8_t>& data) {
  // The size goes in as the buffer's capacity, the worst case for this input, and comes back as
  // the bytes used, hence the resize below.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, data.data(), static_cast<uLong>(data.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

// Objects are numbered from 1 in the order they are added; the cross
// reference table records where each begins.
class PdfBuilder {
 public:
  PdfBuilder() { m_out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }
  void Add(int id, const std::string& body) {
    // Ids start at 1, so object 1 sits at index 0; an id skipped for good would leave an entry
    // with offset 0.
    if (static_cast<int>(m_offsets.size()) < id) m_offsets.resize(id, 0);
    // Taken before appending, so the offset points at the first digit of the object's id.
    m_offsets[id - 1] = m_out.size();
    m_out += std::to_string(id) + " 0 obj\n" + body + "\nendobj\n";
  }
  std::string Finish(int root) {
    const std::size_t xref = m_out.size();
    m_out += "xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : m_offsets) {
      char line[24];
      // Each entry must be exactly 20 bytes, the space before the newline included, because
      // readers find entries by multiplication.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      m_out += line;
    }
    m_out += "trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(root) +
             " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Moves the buffer out, so the builder is spent after this call.
    return std::move(m_out);
  }

 private:
  std::string m_out;
  std::vector<std::size_t> m_offsets;
};

}  // namespace

std::string pdf_document(const std::vector<PdfPage>& pages) {
  if (pages.empty()) return {};
  // The cast makes the product a size_t, not an int.
  for (const PdfPage& p : pages)
    if (p.width <= 0 || p.height <= 0 || p.rgb.size() != static_cast<std::size_t>(p.width) * p.height * 3) return {};
  PdfBuilder pdf;
  // 1 catalogue, 2 page tree, then three objects per page: page, content,
  // picture.
  std::string kids;
  // Page 0 takes objects 3 to 5, page 1 takes 6 to 8, so two pages give "3 0 R 6 0 R ".
  for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + 3 * i) + " 0 R ";
  pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Add(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfPage& p = pages[i];
    const int page = static_cast<int>(3 + 3 * i), content = page + 1, picture = page + 2;
    const std::string w = number(p.widthPoints), h = number(p.heightPoints);
    pdf.Add(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Resources << /XObject << /P" +
                      std::to_string(i) + " " + std::to_string(picture) + " 0 R >> >> /Contents " +
                      std::to_string(content) + " 0 R >>");
    // An image fills a unit square; the matrix scales it to the page size in points, whatever its
    // pixel count.
    const std::string draw = "q " + w + " 0 0 " + h + " 0 0 cm /P" + std::to_string(i) + " Do Q";
    pdf.Add(content, "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream");
    const std::string data = deflate_bytes(p.rgb);
    if (data.empty()) return {};
    pdf.Add(picture, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(p.width) + " /Height " +
                         std::to_string(p.height) +
                         " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                         std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  }
  return pdf.Finish(1);
}

bool write_pdf_file(const std::filesystem::path& path, const std::vector<PdfPage>& pages) {
  const std::string bytes = pdf_document(pages);
  return !bytes.empty() && ci::replace_file_contents(path, bytes);
}

}  // namespace Ombrelquasite
