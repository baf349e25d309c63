// The report writer over the toolkit's rich-text control: tags write into
// the control's focused container at its caret, text in the attributes
// found where the tag text was, pictures as PNG.
#pragma once

#include <wx/richtext/richtextbuffer.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/reports/report_writer.h"

class wxRichTextCtrl;

namespace Ombrelquasite {

// The text area of the page a report is printed on, in units of 1/96
// inch (the printed page's layout units), which bounds the printed size of
// its pictures.
struct ReportPrintArea {
  double width = 0.0;
  double height = 0.0;
};

class RichTextReportWriter : public ReportWriter {
 public:
  // Without a print area the pictures are made for the screen only.
  explicit RichTextReportWriter(wxRichTextCtrl& ctrl, const ReportPrintArea* print = nullptr);
  ~RichTextReportWriter() override;

  void ReplaceTagText(const std::wstring& text) override;
  void DeleteTagText() override;
  void WriteText(const std::wstring& text) override;
  void WriteTable(const ReportTable& table) override;
  void FinishTables(int tables) override;
  void WritePicture(int width, int height, const ReportDrawing& draw) override;
  void WriteImage(const ReportImage& image, int spacingAfter) override;
  const TextMeasurer& Measurer() const override;
  double PrintScale(int width, int height) const override;
  VectorOverlay::Measure FigureTextMeasure() const override;
  void WriteFigure(int width, int height, const ReportImage& field, const VectorOverlay& overlay, double border,
                   int spacingAfter) override;
  bool PictureTurn() override { return m_pictureTurn && m_pictureTurn(); }
  void SetPictureTurn(std::function<bool()> turn) { m_pictureTurn = std::move(turn); }

 private:
  // The attributes at the start of the selection, or at the caret.
  wxRichTextAttr AttributesAtTag() const;
  // The last position of the container written into.
  long ContainerEnd() const;
  // Runs `write` at the caret and leaves the caret after what it wrote.
  void WriteAtCaret(const std::function<void()>& write);

  wxRichTextCtrl& m_ctrl;
  std::unique_ptr<TextMeasurer> m_measurer;
  std::optional<ReportPrintArea> m_print;
  std::function<bool()> m_pictureTurn;
};

// How many pixels a picture of width x height needs per pixel of its own to
// print at `dotsPerInch` on `area`: the page shows it at its own size in
// 1/96 inch units, made smaller to fit the text area's width and height.
double report_print_scale(int width, int height, const ReportPrintArea& area, double dotsPerInch);

}  // namespace Ombrelquasite
