// Test support: a PDF read back as a reader reads it, with the poppler
// tools (poppler-utils): its text page by page, its fonts, its pictures and
// its page size.
#pragma once

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/testing/shell_command.h"

namespace Ombrelquasite::testing {

// The text of each page, in reading order ("pdftotext -layout").
inline std::vector<std::string> pdf_page_texts(const std::filesystem::path& pdf) {
  int code = -1;
  const std::string text = run_command("pdftotext -layout " + quoted(pdf) + " -", &code);
  std::vector<std::string> pages;
  if (code != 0) return pages;
  std::size_t from = 0;
  for (std::size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', from)) {
    pages.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return pages;
}

struct PdfFont {
  std::string name;
  bool embedded = false;
};
// The fonts "pdffonts" lists.
inline std::vector<PdfFont> pdf_fonts(const std::filesystem::path& pdf) {
  std::vector<PdfFont> fonts;
  std::istringstream lines(run_command("pdffonts " + quoted(pdf)));
  std::string line;
  const std::regex row("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$");
  std::smatch m;
  while (std::getline(lines, line))
    if (std::regex_match(line, m, row)) fonts.push_back({m[1], m[2] == "yes"});
  return fonts;
}

struct PdfImage {
  int page = 0;
  int width = 0;
  int height = 0;
  // Pixels per inch at the size the page prints it.
  int xPpi = 0;
  int yPpi = 0;
};
// The pictures "pdfimages -list" lists (not their masks).
inline std::vector<PdfImage> pdf_images(const std::filesystem::path& pdf) {
  std::vector<PdfImage> images;
  std::istringstream lines(run_command("pdfimages -list " + quoted(pdf)));
  std::string line;
  // page, num, type, width, height, color, comp, bpc, enc, interp, object,
  // ID, x-ppi, y-ppi
  const std::regex row(
      "^\\s*(\\d+)\\s+\\d+\\s+image\\s+(\\d+)\\s+(\\d+)\\s+\\S+\\s+\\d+\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\d+\\s+\\d+\\s+(\\d+)"
      "\\s+(\\d+)\\s");
  std::smatch m;
  while (std::getline(lines, line))
    if (std::regex_search(line, m, row))
      images.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
  return images;
}

// The size of the first page in points ("pdfinfo"); 0 x 0 when unreadable.
inline std::pair<double, double> pdf_page_size(const std::filesystem::path& pdf) {
  const std::string info = run_command("pdfinfo " + quoted(pdf));
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))) return {0.0, 0.0};
  return {std::stod(m[1]), std::stod(m[2])};
}

// The left and top edge of the first word on the first page, in points
// ("pdftotext -bbox"); -1 when there is none.
inline std::pair<double, double> pdf_first_word_corner(const std::filesystem::path& pdf) {
  const std::string html = run_command("pdftotext -f 1 -l 1 -bbox " + quoted(pdf) + " -");
  std::smatch m;
  if (!std::regex_search(html, m, std::regex("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""))) return {-1.0, -1.0};
  return {std::stod(m[1]), std::stod(m[2])};
}

}  // namespace Ombrelquasite::testing
