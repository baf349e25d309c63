#include "app/reports/gui/rich_text_report_writer.h"

#include <wx/dcmemory.h>
#include <wx/richtext/richtextctrl.h>

#include <algorithm>
#include <functional>

#include "app/reports/gui/report_figure.h"
#include "app/reports/gui/report_pictures.h"

namespace Ombrelquasite {

namespace {

class FontMeasurer : public TextMeasurer {
 public:
  explicit FontMeasurer(const wxFont& font) : m_font(font) {}
  std::pair<double, double> Measure(const std::wstring& text) const override {
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    if (m_font.IsOk()) dc.SetFont(m_font);
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    return {static_cast<double>(w), static_cast<double>(h)};
  }

 private:
  wxFont m_font;
};

constexpr int kCellPaddingX = 5, kCellPaddingY = 2;

wxRichTextAttr black_bordered(bool border) {
  wxRichTextAttr attr;
  attr.SetTextColour(*wxBLACK);
  for (wxTextAttrDimensions* sides : {&attr.GetTextBoxAttr().GetMargins(), &attr.GetTextBoxAttr().GetPadding()}) {
    sides->GetLeft().SetValue(0, wxTEXT_ATTR_UNITS_PIXELS);
    sides->GetRight().SetValue(0, wxTEXT_ATTR_UNITS_PIXELS);
    sides->GetTop().SetValue(0, wxTEXT_ATTR_UNITS_PIXELS);
    sides->GetBottom().SetValue(0, wxTEXT_ATTR_UNITS_PIXELS);
  }
  if (border) {
    // The cells' text clear of their borders, as in the templates' own
    // tables; a cell's width and height hold its padding.
    wxTextAttrDimensions& padding = attr.GetTextBoxAttr().GetPadding();
    padding.GetLeft().SetValue(kCellPaddingX, wxTEXT_ATTR_UNITS_PIXELS);
    padding.GetRight().SetValue(kCellPaddingX, wxTEXT_ATTR_UNITS_PIXELS);
    padding.GetTop().SetValue(kCellPaddingY, wxTEXT_ATTR_UNITS_PIXELS);
    padding.GetBottom().SetValue(kCellPaddingY, wxTEXT_ATTR_UNITS_PIXELS);
    attr.GetTextBoxAttr().GetBorder().SetColour(*wxBLACK);
    attr.GetTextBoxAttr().GetBorder().SetWidth(1, wxTEXT_ATTR_UNITS_PIXELS);
    attr.GetTextBoxAttr().GetBorder().SetStyle(wxTEXT_BOX_ATTR_BORDER_SOLID);
  }
  return attr;
}

// The cell's text in `style`, one paragraph per line, written into the cell
// itself: putting the control's caret into each cell laid the whole report
// out again for every cell, and on a window already shown each layout asks
// the display for its resolution many times over (reports grew from
// seconds to half a minute).
void fill_cell(wxRichTextCell& cell, const std::wstring& text, const wxRichTextAttr& style) {
  cell.Clear();
  cell.SetDefaultStyle(style);
  cell.AddParagraphs(text);
  cell.UpdateRanges();
  cell.Invalidate(wxRICHTEXT_ALL);
}

}  // namespace

double report_print_scale(int width, int height, const ReportPrintArea& area, double dotsPerInch) {
  if (width <= 0 || height <= 0 || !(area.width > 0) || !(area.height > 0)) return 1.0;
  constexpr double kLayoutPerInch = 96.0;
  const double shown = std::min({static_cast<double>(width), area.width, area.height * width / height});
  return std::max(1.0, shown / kLayoutPerInch * dotsPerInch / width);
}

RichTextReportWriter::RichTextReportWriter(wxRichTextCtrl& ctrl, const ReportPrintArea* print) : m_ctrl(ctrl) {
  m_measurer = std::make_unique<FontMeasurer>(AttributesAtTag().GetFont());
  if (print) m_print = *print;
}

RichTextReportWriter::~RichTextReportWriter() = default;

wxRichTextAttr RichTextReportWriter::AttributesAtTag() const {
  const long at = m_ctrl.HasSelection() ? m_ctrl.GetSelectionRange().GetStart() : m_ctrl.GetInsertionPoint();
  wxRichTextAttr attr;
  if (!m_ctrl.GetStyle(at, attr, m_ctrl.GetFocusObject())) attr = m_ctrl.GetDefaultStyleEx();
  return attr;
}

long RichTextReportWriter::ContainerEnd() const { return m_ctrl.GetFocusObject()->GetOwnRange().GetEnd(); }

void RichTextReportWriter::WriteAtCaret(const std::function<void()>& write) {
  // The control's own caret falls one short after a text that ends in an
  // empty paragraph ("\n\n", or a line feed after a table): what came next
  // went into the paragraph before, and the tag texts after it were looked
  // for two positions too early. The caret goes after what was written.
  const long at = m_ctrl.GetInsertionPoint(), end = ContainerEnd();
  write();
  m_ctrl.SetInsertionPoint(at + ContainerEnd() - end);
}

void RichTextReportWriter::ReplaceTagText(const std::wstring& text) {
  const wxRichTextAttr attr = AttributesAtTag();
  DeleteTagText();
  m_ctrl.BeginStyle(attr);
  WriteText(text);
  m_ctrl.EndStyle();
}

void RichTextReportWriter::DeleteTagText() {
  if (!m_ctrl.HasSelection()) return;
  const long from = m_ctrl.GetSelectionRange().GetStart();
  m_ctrl.DeleteSelection();
  m_ctrl.SelectNone();
  m_ctrl.SetInsertionPoint(from);
}

void RichTextReportWriter::WriteText(const std::wstring& text) {
  WriteAtCaret([&] { m_ctrl.WriteText(text); });
}

void RichTextReportWriter::WriteTable(const ReportTable& table) {
  if (table.rows.empty() || table.columns <= 0) return;
  wxRichTextParagraphLayoutBox* container = m_ctrl.GetFocusObject();
  const long at = m_ctrl.GetInsertionPoint();
  // The cells' text in the font the widths were measured in: the one found
  // where the tag text was.
  wxRichTextAttr font;
  font.SetFont(AttributesAtTag().GetFont());
  font.SetTextColour(*wxBLACK);
  wxRichTextAttr tableAttr = black_bordered(false), cellAttr = black_bordered(true);
  tableAttr.Apply(font);
  cellAttr.Apply(font);
  wxRichTextTable* written =
      m_ctrl.WriteTable(static_cast<int>(table.rows.size()), table.columns, tableAttr, cellAttr);
  if (!written) return;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    for (int c = 0; c < table.columns && c < static_cast<int>(table.rows[r].size()); ++c) {
      const ReportTableCell& cell = table.rows[r][c];
      wxRichTextCell* target = written->GetCell(static_cast<int>(r), c);
      if (!target) continue;
      wxRichTextAttr& attr = target->GetAttributes();
      if (cell.width > 0)
        attr.GetTextBoxAttr().GetWidth().SetValue(cell.width + 2 * kCellPaddingX, wxTEXT_ATTR_UNITS_PIXELS);
      if (cell.height > 0)
        attr.GetTextBoxAttr().GetHeight().SetValue(cell.height + 2 * kCellPaddingY, wxTEXT_ATTR_UNITS_PIXELS);
      if (cell.header) attr.SetBackgroundColour(wxColour(211, 211, 211));
      if (cell.background) attr.SetBackgroundColour(wxColour((*cell.background)[0], (*cell.background)[1], (*cell.background)[2]));
      // An empty cell (a colour swatch) holds a space in the table's font:
      // left empty, it was laid out in the control's larger default and
      // made its row twice as tall as the others.
      fill_cell(*target, cell.text.empty() ? std::wstring(L"\u00A0") : cell.text, font);
    }
  }
  m_ctrl.SetFocusObject(container, false);
  m_ctrl.SetInsertionPoint(at + 1);
}

void RichTextReportWriter::FinishTables(int /*tables*/) {}

void RichTextReportWriter::WritePicture(int width, int height, const ReportDrawing& draw) {
  const wxImage picture = paint_report_picture(width, height, AttributesAtTag().GetFont(), draw);
  if (picture.IsOk()) WriteAtCaret([&] { m_ctrl.WriteImage(picture, wxBITMAP_TYPE_PNG); });
}

void RichTextReportWriter::WriteImage(const ReportImage& image, int spacingAfter) {
  const wxImage picture = report_image_to_wx(image);
  if (!picture.IsOk()) return;
  wxRichTextAttr attr;
  if (spacingAfter > 0) attr.SetParagraphSpacingAfter(spacingAfter);
  WriteAtCaret([&] { m_ctrl.WriteImage(picture, wxBITMAP_TYPE_PNG, attr); });
}

const TextMeasurer& RichTextReportWriter::Measurer() const { return *m_measurer; }

double RichTextReportWriter::PrintScale(int width, int height) const {
  return m_print ? report_print_scale(width, height, *m_print, kReportPrintDotsPerInch) : 1.0;
}

VectorOverlay::Measure RichTextReportWriter::FigureTextMeasure() const {
  return m_print ? figure_text_measure() : VectorOverlay::Measure();
}

void RichTextReportWriter::WriteFigure(int width, int height, const ReportImage& field, const VectorOverlay& overlay,
                                       double border, int spacingAfter) {
  const wxImage picture = compose_figure_picture(width, height, field, overlay, border);
  if (!picture.IsOk()) return;
  wxRichTextAttr attr;
  if (spacingAfter > 0) attr.SetParagraphSpacingAfter(spacingAfter);
  const long at = m_ctrl.GetInsertionPoint();
  bool written = false;
  WriteAtCaret([&] { written = m_ctrl.WriteImage(picture, wxBITMAP_TYPE_PNG, attr); });
  if (!written) return;
  // What the page prints is the figure at the resolution it was made for,
  // when that is more than the picture shown.
  if (overlay.Empty() && field.width <= width && field.height <= height) return;
  if (auto* image = dynamic_cast<wxRichTextImage*>(m_ctrl.GetFocusObject()->GetLeafObjectAtPosition(at)))
    attach_print_figure(*image, make_print_figure(field, overlay, border));
}

}  // namespace Ombrelquasite
