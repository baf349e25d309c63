// The printed report: the report document laid out on the page set-up's
// paper and margins, cut into pages (report_pagination.h) and drawn through
// Cairo, so that text stays text in the fonts it was set in, tables stay
// text and pictures are drawn at the resolution they were made. The same
// pages go to a PDF file (a Cairo PDF surface, no dialog) and to a printer
// or the preview (the toolkit's printing, which draws on Cairo as well).
#pragma once

#include <wx/print.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtextprint.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/reports/report_pagination.h"
#include "app/reports/report_templates.h"

typedef struct _cairo cairo_t;

namespace Ombrelquasite {

struct ReportPageSetup {
  ReportPaper paper = report_papers().front();
  PageMargins margins;  // millimetres
  wxRichTextHeaderFooterData headerFooter;
  wxString title;
};

// Lays out a copy of the report for the page and draws its pages.
class ReportPageRenderer {
 public:
  ReportPageRenderer(const wxRichTextBuffer& report, const ReportPageSetup& setup);
  ~ReportPageRenderer();
  ReportPageRenderer(const ReportPageRenderer&) = delete;
  ReportPageRenderer& operator=(const ReportPageRenderer&) = delete;

  // Lays the report out with the text measures of a PDF page and finds its
  // page breaks.
  void Layout();
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  const std::vector<ReportPage>& Pages() const { return m_pages; }
  const std::vector<ReportBlock>& Blocks() const { return m_blocks; }
  // Draws page `number` (from 1) on `cr`, whose user space is points on the
  // paper from its top left corner.
  void RenderPage(cairo_t* cr, int number);
  double PaperWidthPoints() const;
  double PaperHeightPoints() const;

 private:
  void MeasurePage(wxDC& dc);
  void CollectBlocks();
  void DrawHeaderAndFooter(wxDC& dc, int number);

  std::unique_ptr<wxRichTextBuffer> m_buffer;
  ReportPageSetup m_setup;
  wxRect m_body;    // the text area, layout units
  wxRect m_header;  // the header's and footer's bands (empty without text)
  wxRect m_footer;
  std::vector<ReportBlock> m_blocks;
  std::vector<wxRichTextRange> m_blockRanges;
  std::vector<ReportPage> m_pages;
};

// The toolkit's printout over the renderer, for the print dialog and the
// preview.
class ReportPrintout : public wxPrintout {
 public:
  ReportPrintout(const wxRichTextBuffer& report, const ReportPageSetup& setup);
  void OnPreparePrinting() override;
  bool OnPrintPage(int page) override;
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

 private:
  ReportPageRenderer m_renderer;
  bool m_laidOut = false;
};

// Writes the report as a PDF document, page by page into the file; the old
// file is replaced only by a complete new one. False when Cairo or the file
// fails; `why`, when given, then says why when known (not_enough_memory:
// refused for want of room, or a page ran out of it).
bool write_report_pdf(const wxRichTextBuffer& report, const ReportPageSetup& setup, const std::filesystem::path& path,
                      std::error_code* why = nullptr);

}  // namespace Ombrelquasite
