// The report writer over the toolkit's rich-text control: tags write into
// the control's focused container at its caret, text in the attributes
// found where the tag text was, pictures as PNG.
#pragma once

#include <wx/richtext/richtextbuffer.h>

#include <memory>

#include "app/reports/report_writer.h"

class wxRichTextCtrl;

namespace Ombrelquasite {

class RichTextReportWriter : public ReportWriter {
 public:
  explicit RichTextReportWriter(wxRichTextCtrl& ctrl);
  ~RichTextReportWriter() override;

  void ReplaceTagText(const std::wstring& text) override;
  void DeleteTagText() override;
  void WriteText(const std::wstring& text) override;
  void WriteTable(const ReportTable& table) override;
  void FinishTables(int tables) override;
  void WritePicture(int width, int height, const ReportDrawing& draw) override;
  void WriteImage(const ReportImage& image, int spacingAfter) override;
  const TextMeasurer& Measurer() const override;

 private:
  // The attributes at the start of the selection, or at the caret.
  wxRichTextAttr AttributesAtTag() const;

  wxRichTextCtrl& m_ctrl;
  std::unique_ptr<TextMeasurer> m_measurer;
};

// The toolkit's image of report image rows.
wxImage report_image_to_wx(const ReportImage& image);
ReportImage report_image_from_wx(const wxImage& image);

}  // namespace Ombrelquasite
