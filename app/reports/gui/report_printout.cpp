#include "app/reports/gui/report_printout.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/datetime.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/reports/gui/report_figure.h"
#include "app/reports/shown_document.h"
#include "engine/core/file_replace.h"
#include "engine/core/memory_headroom.h"

namespace Ombrelquasite {

namespace {

// Layout units are pixels of 1/96 inch: the size the toolkit's Cairo text
// takes for a point size, so that a 12 point font measures 12 points.
constexpr double kLayoutPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerLayout = kPointsPerInch / kLayoutPerInch;

int layout_units(double millimetres) { return static_cast<int>(std::lround(millimetres / 25.4 * kLayoutPerInch)); }

// A device context drawing on a Cairo context (not owned) in layout units.
std::unique_ptr<wxGCDC> layout_dc(cairo_t* cr) {
  wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
  auto dc = std::make_unique<wxGCDC>(gc);
  dc->SetUserScale(kPointsPerLayout, kPointsPerLayout);
  return dc;
}

// A picture drawn from the image it holds rather than from the copy the
// layout scaled to its place, so that a PDF keeps all its pixels.
class FullResolutionImage : public wxRichTextImage {
 public:
  FullResolutionImage(const wxRichTextImage& image, wxRichTextObject* parent)
      : wxRichTextImage(const_cast<wxRichTextImage&>(image).GetImageBlock(), parent) {
    SetAttributes(image.GetAttributes());
    SetProperties(image.GetProperties());
    SetRange(image.GetRange());
  }

  bool Draw(wxDC& dc, wxRichTextDrawingContext& context, const wxRichTextRange& range,
            const wxRichTextSelection& selection, const wxRect& rect, int descent, int style) override {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    const std::shared_ptr<const PrintFigure> figure = print_figure_of(*this);
    if (!IsShown() || !gc || (!figure && !LoadOriginal()))
      return wxRichTextImage::Draw(dc, context, range, selection, rect, descent, style);
    wxRichTextAttr attr(GetAttributes());
    AdjustAttributes(attr, context);
    wxRect marginRect(rect.GetPosition(), GetCachedSize()), borderRect, contentRect, paddingRect, outlineRect;
    GetBoxRects(dc, GetBuffer(), attr, marginRect, borderRect, contentRect, paddingRect, outlineRect);
    DrawBoxAttributes(dc, GetBuffer(), attr, marginRect);
    // A figure made for print: its field at full resolution, its lines and
    // texts as vector graphics.
    if (figure)
      draw_print_figure(*gc, *figure, wxRect2DDouble(contentRect.x, contentRect.y, contentRect.width, contentRect.height));
    else
      gc->DrawBitmap(m_original, contentRect.x, contentRect.y, contentRect.width, contentRect.height);
    return true;
  }

 private:
  bool LoadOriginal() {
    if (!m_original.IsOk()) {
      wxImage image;
      if (GetImageBlock().IsOk() && GetImageBlock().Load(image) && image.IsOk())
        m_original = wxBitmap(image);
    }
    return m_original.IsOk();
  }

  wxBitmap m_original;
};

// Every picture of the composite (and of the tables and boxes in it) drawn
// at full resolution and no taller than `maxHeight` layout units.
void prepare_pictures(wxRichTextCompositeObject& composite, int maxHeight) {
  for (auto node = composite.GetChildren().GetFirst(); node; node = node->GetNext()) {
    wxRichTextObject* child = node->GetData();
    if (auto* image = dynamic_cast<wxRichTextImage*>(child); image && !dynamic_cast<FullResolutionImage*>(image)) {
      auto* full = new FullResolutionImage(*image, &composite);
      full->GetAttributes().GetTextBoxAttr().GetMaxSize().GetHeight().SetValue(maxHeight, wxTEXT_ATTR_UNITS_PIXELS);
      node->SetData(full);
      child->Dereference();
    } else if (auto* inner = dynamic_cast<wxRichTextCompositeObject*>(child)) {
      prepare_pictures(*inner, maxHeight);
    }
  }
}

// The longest text the page layout measures in one piece: the toolkit
// measures a text's characters through a layout whose positions overflow
// past some two million pixels, and the lines of a longer text (a paragraph
// of a few hundred thousand characters) past that point were lost from
// the pages.
constexpr std::size_t kMeasuredRun = 50000;

// Long texts as runs of the same style one after the other, cut after a
// space where one is near: the same words and lines, measured in pieces.
void split_long_texts(wxRichTextCompositeObject& composite) {
  for (auto node = composite.GetChildren().GetFirst(); node; node = node->GetNext()) {
    wxRichTextObject* child = node->GetData();
    if (auto* inner = dynamic_cast<wxRichTextCompositeObject*>(child)) {
      split_long_texts(*inner);
      continue;
    }
    auto* text = dynamic_cast<wxRichTextPlainText*>(child);
    if (!text || text->GetText().length() <= kMeasuredRun) continue;
    const wxString whole = text->GetText();
    std::size_t at = 0;
    auto* last = node;
    while (at < whole.length()) {
      const std::wstring_view rest(whole.wx_str() + at, whole.length() - at);
      const std::size_t end = std::max<std::size_t>(shown_text_end(rest, kMeasuredRun), 1);
      if (at == 0) {
        text->SetText(whole.Mid(0, end));
      } else {
        auto* run = new wxRichTextPlainText(whole.Mid(at, end), &composite, &text->GetAttributes());
        run->SetProperties(text->GetProperties());
        wxRichTextObjectList& children = composite.GetChildren();
        last = last->GetNext() ? children.Insert(last->GetNext(), run) : children.Append(run);
      }
      at += end;
    }
    node = last;
  }
}

bool holds_object(const wxRichTextParagraph& paragraph, const wxRichTextRange& range, wxClassInfo* kind) {
  for (auto node = paragraph.GetChildren().GetFirst(); node; node = node->GetNext()) {
    const wxRichTextObject* child = node->GetData();
    if (child->IsKindOf(kind) && !child->GetRange().IsOutside(range)) return true;
  }
  return false;
}

// A heading: a paragraph with an outline level or a heading style, or a
// single line of bold text.
bool is_heading(const wxRichTextParagraph& paragraph) {
  const wxRichTextAttr& attr = paragraph.GetAttributes();
  if (attr.HasOutlineLevel() && attr.GetOutlineLevel() > 0) return true;
  if (attr.GetParagraphStyleName().Lower().StartsWith("heading")) return true;
  if (paragraph.GetLines().size() != 1) return false;
  bool text = false;
  for (auto node = paragraph.GetChildren().GetFirst(); node; node = node->GetNext()) {
    const auto* run = dynamic_cast<wxRichTextPlainText*>(node->GetData());
    if (!run) return false;
    if (run->GetText().Strip(wxString::both).empty()) continue;
    const wxRichTextAttr combined = paragraph.GetCombinedAttributes(run->GetAttributes());
    if (!combined.HasFontWeight() || wxFont::ConvertFromLegacyWeightIfNecessary(combined.GetFontWeight()) < wxFONTWEIGHT_BOLD)
      return false;
    text = true;
  }
  return text;
}

bool is_blank(const wxRichTextParagraph& paragraph) {
  for (auto node = paragraph.GetChildren().GetFirst(); node; node = node->GetNext()) {
    const auto* run = dynamic_cast<wxRichTextPlainText*>(node->GetData());
    if (!run || !run->GetText().Strip(wxString::both).empty()) return false;
  }
  return true;
}

// The offsets from `top` at which the rows of the table start.
std::vector<int> row_breaks(const wxRichTextParagraph& paragraph, const wxRichTextRange& range, int top, int height) {
  std::vector<int> breaks;
  for (auto node = paragraph.GetChildren().GetFirst(); node; node = node->GetNext()) {
    const auto* table = dynamic_cast<wxRichTextTable*>(node->GetData());
    if (!table || table->GetRange().IsOutside(range)) continue;
    for (int r = 1; r < table->GetRowCount(); ++r) {
      int rowTop = -1;
      for (int c = 0; c < table->GetColumnCount(); ++c)
        if (const wxRichTextCell* cell = table->GetCell(r, c); cell && cell->IsShown())
          rowTop = rowTop < 0 ? cell->GetPosition().y : std::min(rowTop, cell->GetPosition().y);
      const int offset = rowTop - top;
      if (rowTop >= 0 && offset > 0 && offset < height && (breaks.empty() || offset > breaks.back()))
        breaks.push_back(offset);
    }
  }
  return breaks;
}

wxString substitute(wxString text, const wxString& title, int page, int pages) {
  text.Replace("@PAGENUM@", wxString::Format("%d", page));
  text.Replace("@PAGESCNT@", wxString::Format("%d", pages));
  const wxDateTime now = wxDateTime::Now();
  text.Replace("@DATE@", now.FormatDate());
  text.Replace("@TIME@", now.FormatTime());
  text.Replace("@USER@", wxGetUserName());
  text.Replace("@TITLE@", title);
  return text;
}

struct PdfSink {
  std::ostream& out;
  std::size_t bytes = 0;
};

cairo_status_t write_to_stream(void* closure, const unsigned char* data, unsigned int length) {
  auto& sink = *static_cast<PdfSink*>(closure);
  if (!sink.out.write(reinterpret_cast<const char*>(data), length)) return CAIRO_STATUS_WRITE_ERROR;
  sink.bytes += length;
  return CAIRO_STATUS_SUCCESS;
}

// The pixels of the report's largest picture, read from the head of its
// stored PNG (width and height at bytes 16 to 23); a picture stored
// otherwise counts as large as the page at 300 dots per inch.
std::size_t picture_pixels(const wxRichTextImageBlock& block, double pagePixels) {
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const unsigned char* data = block.GetData();
  if (!data || block.GetDataSize() < 24 || !std::equal(kPng, kPng + 8, data)) return static_cast<std::size_t>(pagePixels);
  auto big_endian = [data](int at) {
    return std::size_t{data[at]} << 24 | std::size_t{data[at + 1]} << 16 | std::size_t{data[at + 2]} << 8 | data[at + 3];
  };
  return big_endian(16) * big_endian(20);
}

std::size_t largest_picture_pixels(const wxRichTextCompositeObject& parent, double pagePixels) {
  std::size_t largest = 0;
  for (const wxRichTextObject* child : parent.GetChildren()) {
    if (const auto* image = dynamic_cast<const wxRichTextImage*>(child))
      largest = std::max(largest, picture_pixels(const_cast<wxRichTextImage*>(image)->GetImageBlock(), pagePixels));
    else if (const auto* nested = dynamic_cast<const wxRichTextCompositeObject*>(child))
      largest = std::max(largest, largest_picture_pixels(*nested, pagePixels));
  }
  return largest;
}

}  // namespace

ReportPageRenderer::ReportPageRenderer(const wxRichTextBuffer& report, const ReportPageSetup& setup)
    : m_buffer(std::make_unique<wxRichTextBuffer>(report)), m_setup(setup) {
  m_buffer->SetRichTextCtrl(nullptr);
  // The page margins are the only ones: none of the editor's own.
  wxTextAttrDimensions& margins = m_buffer->GetAttributes().GetTextBoxAttr().GetMargins();
  for (wxTextAttrDimension* side : {&margins.GetLeft(), &margins.GetRight(), &margins.GetTop(), &margins.GetBottom()})
    side->SetValue(0, wxTEXT_ATTR_UNITS_PIXELS);
}

ReportPageRenderer::~ReportPageRenderer() = default;

double ReportPageRenderer::PaperWidthPoints() const { return m_setup.paper.widthMM / 25.4 * kPointsPerInch; }
double ReportPageRenderer::PaperHeightPoints() const { return m_setup.paper.heightMM / 25.4 * kPointsPerInch; }

void ReportPageRenderer::MeasurePage(wxDC& dc) {
  const PageMargins& m = m_setup.margins;
  const int width = layout_units(m_setup.paper.widthMM), height = layout_units(m_setup.paper.heightMM);
  m_body = wxRect(layout_units(m.left), layout_units(m.top), width - layout_units(m.left) - layout_units(m.right),
                  height - layout_units(m.top) - layout_units(m.bottom));
  const wxRichTextHeaderFooterData& hf = m_setup.headerFooter;
  auto any_text = [&](bool header) {
    for (wxRichTextOddEvenPage page : {wxRICHTEXT_PAGE_ODD, wxRICHTEXT_PAGE_EVEN})
      for (wxRichTextPageLocation at : {wxRICHTEXT_PAGE_LEFT, wxRICHTEXT_PAGE_CENTRE, wxRICHTEXT_PAGE_RIGHT})
        if (!(header ? hf.GetHeaderText(page, at) : hf.GetFooterText(page, at)).empty()) return true;
    return false;
  };
  dc.SetFont(hf.GetFont().IsOk() ? hf.GetFont() : *wxNORMAL_FONT);
  const int line = dc.GetCharHeight();
  m_header = m_footer = wxRect();
  if (any_text(true)) {
    m_header = wxRect(m_body.x, m_body.y, m_body.width, line);
    const int used = line + layout_units(hf.GetHeaderMargin() / 10.0);
    m_body.y += used;
    m_body.height -= used;
  }
  if (any_text(false)) {
    m_footer = wxRect(m_body.x, m_body.GetBottom() + 1 - line, m_body.width, line);
    m_body.height -= line + layout_units(hf.GetFooterMargin() / 10.0);
  }
  m_body.height = std::max(m_body.height, 1);
  m_body.width = std::max(m_body.width, 1);
}

void ReportPageRenderer::Layout() {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(nullptr, nullptr, PaperWidthPoints(), PaperHeightPoints());
  cairo_t* cr = cairo_create(surface);
  {
    auto dc = layout_dc(cr);
    MeasurePage(*dc);
    prepare_pictures(*m_buffer, m_body.height);
    split_long_texts(*m_buffer);
    m_buffer->UpdateRanges();
    m_buffer->SetScale(kLayoutPerInch / std::max(dc->GetPPI().x, 1));
    m_buffer->Invalidate(wxRICHTEXT_ALL);
    wxRichTextDrawingContext context(m_buffer.get());
    m_buffer->Layout(*dc, context, m_body, m_body, wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  CollectBlocks();
  m_pages = paginate_report(m_blocks, m_body.height);
}

void ReportPageRenderer::CollectBlocks() {
  m_blocks.clear();
  m_blockRanges.clear();
  bool keep = false;  // the block before keeps with what follows
  for (auto node = m_buffer->GetChildren().GetFirst(); node; node = node->GetNext()) {
    const auto* paragraph = dynamic_cast<wxRichTextParagraph*>(node->GetData());
    if (!paragraph || !paragraph->IsShown()) continue;
    const bool heading = is_heading(*paragraph), blank = is_blank(*paragraph);
    bool first = true;
    const std::size_t lines = paragraph->GetLines().size();
    std::size_t index = 0;  // of the line in its paragraph
    for (const wxRichTextLine* line : paragraph->GetLines()) {
      const wxRichTextRange range = line->GetAbsoluteRange();
      ReportBlock b;
      b.top = paragraph->GetPosition().y + line->GetPosition().y - m_body.y;
      b.height = line->GetSize().y;
      b.pageBreakBefore = first && paragraph->GetAttributes().HasPageBreak();
      // A picture stays with its legend or caption, an empty line between
      // them with what they keep together; no lone line of a paragraph.
      const bool lineKept = paragraph_line_keeps_with_next(index++, lines);
      const bool picture = holds_object(*paragraph, range, wxCLASSINFO(wxRichTextImage));
      b.content = holds_object(*paragraph, range, wxCLASSINFO(wxRichTextTable)) ? ReportBlockContent::Table
                  : picture                                                     ? ReportBlockContent::Picture
                  : heading                                                     ? ReportBlockContent::Heading
                  : blank                                                       ? ReportBlockContent::Blank
                                                                                : ReportBlockContent::Text;
      b.keepWithNext = heading || picture || (blank && keep) || lineKept;
      b.breaks = row_breaks(*paragraph, range, b.top + m_body.y, b.height);
      keep = b.keepWithNext;
      first = false;
      m_blocks.push_back(std::move(b));
      m_blockRanges.push_back(range);
    }
  }
  keep_tables_with_introductions(m_blocks, m_body.height);
}

void ReportPageRenderer::DrawHeaderAndFooter(wxDC& dc, int number) {
  const wxRichTextHeaderFooterData& hf = m_setup.headerFooter;
  if (number == 1 && !hf.GetShowOnFirstPage()) return;
  dc.SetFont(hf.GetFont().IsOk() ? hf.GetFont() : *wxNORMAL_FONT);
  dc.SetTextForeground(hf.GetTextColour().IsOk() ? hf.GetTextColour() : *wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxRichTextOddEvenPage side = number % 2 == 1 ? wxRICHTEXT_PAGE_ODD : wxRICHTEXT_PAGE_EVEN;
  for (bool header : {true, false}) {
    const wxRect& band = header ? m_header : m_footer;
    if (band.IsEmpty()) continue;
    for (wxRichTextPageLocation at : {wxRICHTEXT_PAGE_LEFT, wxRICHTEXT_PAGE_CENTRE, wxRICHTEXT_PAGE_RIGHT}) {
      wxString text = header ? hf.GetHeaderText(side, at) : hf.GetFooterText(side, at);
      if (text.empty()) continue;
      text = substitute(text, m_setup.title, number, PageCount());
      wxCoord w = 0, h = 0;
      dc.GetTextExtent(text, &w, &h);
      const int x = at == wxRICHTEXT_PAGE_LEFT     ? band.x
                    : at == wxRICHTEXT_PAGE_CENTRE ? band.x + (band.width - w) / 2
                                                   : band.GetRight() - w;
      dc.DrawText(text, x, band.y);
    }
  }
}

void ReportPageRenderer::RenderPage(cairo_t* cr, int number) {
  if (number < 1 || number > PageCount()) return;
  cairo_save(cr);
  {
    auto dc = layout_dc(cr);
    DrawHeaderAndFooter(*dc, number);
    const ReportPage& page = m_pages[number - 1];
    if (!m_blocks.empty()) {
      // The page's band of the column at the top of the text area; one unit
      // more below, for the lines drawn on a table's last edge.
      dc->SetLogicalOrigin(0, page.top);
      dc->SetClippingRegion(wxRect(m_body.x, m_body.y + page.top, m_body.width, page.bottom - page.top + 1));
      const wxRichTextRange range(m_blockRanges[page.firstBlock].GetStart(), m_blockRanges[page.lastBlock].GetEnd());
      wxRichTextDrawingContext context(m_buffer.get());
      // The page's band in the layout, so that the lines of a paragraph
      // outside it are passed over by their place: a paragraph of some
      // hundred thousand lines, its runs visited for every line of it on
      // every page, took hours to print.
      const wxRect band(m_body.x, m_body.y + page.top, m_body.width, page.bottom - page.top + 1);
      m_buffer->Draw(*dc, context, range, wxRichTextSelection(), band, 0, wxRICHTEXT_DRAW_PRINT);
      dc->DestroyClippingRegion();
    }
  }
  cairo_restore(cr);
}

ReportPrintout::ReportPrintout(const wxRichTextBuffer& report, const ReportPageSetup& setup)
    : wxPrintout(setup.title), m_renderer(report, setup) {}

void ReportPrintout::OnPreparePrinting() {
  if (m_laidOut) return;
  m_renderer.Layout();
  m_laidOut = true;
}

bool ReportPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (!dc || !HasPage(page)) return false;
  // The printer's context counts device units from the paper's corner, the
  // preview's the pixels of its picture of the page (through the scale the
  // preview gave it): both scale to points.
  cairo_t* cr = nullptr;
  double userScale = 1.0, unused = 1.0;
  if (wxGraphicsContext* gc = dc->GetGraphicsContext()) {
    cr = static_cast<cairo_t*>(gc->GetNativeContext());
    dc->GetUserScale(&userScale, &unused);
  } else {
    cr = static_cast<cairo_t*>(dc->GetImpl()->GetCairoContext());
  }
  if (!cr) return false;
  int width = 0, height = 0;
  dc->GetSize(&width, &height);
  const double scale = width > 0 && userScale > 0 ? width / m_renderer.PaperWidthPoints() / userScale : 1.0;
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  m_renderer.RenderPage(cr, page);
  cairo_restore(cr);
  return true;
}

bool ReportPrintout::HasPage(int page) { return page >= 1 && page <= m_renderer.PageCount(); }

void ReportPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
  *minPage = *selPageFrom = 1;
  *maxPage = *selPageTo = std::max(1, m_renderer.PageCount());
}

bool write_report_pdf(const wxRichTextBuffer& report, const ReportPageSetup& setup, const std::filesystem::path& path,
                      std::error_code* why) {
  std::error_code ignored;
  std::error_code& reason = why ? *why : ignored;
  reason.clear();
  try {
    ReportPageRenderer renderer(report, setup);
    renderer.Layout();
    // The pages are drawn by libraries that do not survive a failed
    // allocation: refused before they start when the room for the largest
    // picture is not there.
    constexpr double kDotsPerPoint = 300.0 / 72.0;
    const double pagePixels = std::ceil(renderer.PaperWidthPoints() * kDotsPerPoint) *
                              std::ceil(renderer.PaperHeightPoints() * kDotsPerPoint);
    const std::size_t largest = largest_picture_pixels(report, std::max(0.0, pagePixels));
    if (!ci::has_memory_headroom(ci::pdf_step_headroom(largest, renderer.PageCount()))) {
      reason = std::make_error_code(std::errc::not_enough_memory);
      return false;
    }
    // Written to the file as the pages are made, never held whole.
    const auto write = [&](std::ostream& out) {
      PdfSink sink{out};
      cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write_to_stream, &sink, renderer.PaperWidthPoints(),
                                                                     renderer.PaperHeightPoints());
      if (!setup.title.empty() && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, setup.title.utf8_str());
      cairo_t* cr = cairo_create(surface);
      // A context in error (no memory) draws nothing and stops the pages.
      for (int page = 1; page <= renderer.PageCount() && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++page) {
        if (!ci::has_memory_headroom(ci::pdf_page_headroom(largest))) throw std::bad_alloc();
        renderer.RenderPage(cr, page);
        if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) cairo_show_page(cr);
      }
      const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
      cairo_destroy(cr);
      cairo_surface_finish(surface);
      const cairo_status_t status = cairo_surface_status(surface);
      cairo_surface_destroy(surface);
      if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
      return drawn && status == CAIRO_STATUS_SUCCESS && sink.bytes > 0;
    };
    return ci::replace_file_streamed(path, write, &reason);
  } catch (const std::bad_alloc&) {
    reason = std::make_error_code(std::errc::not_enough_memory);
    return false;
  }
}

}  // namespace Ombrelquasite
