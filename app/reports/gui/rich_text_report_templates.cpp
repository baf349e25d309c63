// The report editor's templates (default, favourites, project, files),
// generation, saving in every kind, printing and PDF.
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/richtext/richtextprint.h>
#include <wx/richtext/richtextxml.h>
#include <wx/richtext/richtexthtml.h>

#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>

#include "app/gui/message_dlg.h"
#include "app/help/help_links.h"
#include "app/reports/gui/report_generation.h"
#include "app/reports/gui/rich_text_report_frame.h"
#include "app/reports/gui/rich_text_report_writer.h"
#include "app/reports/report_pdf_writer.h"
#include "engine/core/file_replace.h"
#include "engine/core/text_codec.h"
#include "widgets/stream_adapters.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

using VexalmorinthapelWidgets::ui_text;

namespace {

// The kind number of PDF in the report's save dialog; not a toolkit kind.
constexpr int kPdfKind = 1000;
// Printed pages are drawn at this resolution into the PDF.
constexpr int kPdfDotsPerInch = 150;

bool has_extension(const std::wstring& path, const wchar_t* extension) {
  return wxFileName(path).GetExt().Lower() == extension;
}

}  // namespace

// ---- templates

bool RichTextReportFrame::LoadTemplateFile(const wxString& path) {
  const wxLogNull quiet;  // failures are answered by the caller
  try {
    if (!wxFileName::FileExists(path)) return false;
    return m_richTextTemplate->LoadFile(path, wxRICHTEXT_TYPE_XML);
  } catch (...) {
    return false;
  }
}

void RichTextReportFrame::NormalizeTemplateColours() {
  std::vector<wxRichTextParagraphLayoutBox*> containers{&m_richTextTemplate->GetBuffer()};
  collect_text_containers(m_richTextTemplate->GetBuffer(), containers, true);
  for (wxRichTextParagraphLayoutBox* box : containers) box->GetAttributes().SetTextColour(*wxBLACK);
}

void RichTextReportFrame::LoadDefaultTemplate() {
  const std::string path = default_report_template(m_programFolder, settings_language(*m_settings));
  LoadTemplateFile(wxString::FromUTF8(path));
  m_richTextTemplate->SetFilename(wxEmptyString);
  NormalizeTemplateColours();
}

void RichTextReportFrame::NewReport() {
  m_richTextTemplate->Clear();
  m_richTextTemplate->SetFilename(wxEmptyString);
  m_documentTitle = ui_text("Untitled");
  LoadDefaultTemplate();
}

// The document is the rest of the project file: the toolkit's reader takes it
// straight from the stream, where the project's archive ended.
void RichTextReportFrame::LoadTemplateFromStream(std::istream& in) {
  ci::wx::InputStream stream(in);
  const wxLogNull quiet;  // a damaged template gives the default one
  m_richTextTemplate->Clear();
  bool loaded = false;
  try {
    loaded = m_richTextTemplate->GetBuffer().LoadFile(stream, wxRICHTEXT_TYPE_XML);
  } catch (...) {
    loaded = false;
  }
  if (!loaded) m_richTextTemplate->Clear();
  m_richTextTemplate->GetBuffer().SetRichTextCtrl(m_richTextTemplate);
  if (m_richTextTemplate->GetLastPosition() <= 0) LoadDefaultTemplate();
  m_richTextTemplate->SetFilename(wxEmptyString);
  NormalizeTemplateColours();
  m_richTextTemplate->GetBuffer().Invalidate(wxRICHTEXT_ALL);
  m_richTextTemplate->LayoutContent();
  m_richTextTemplate->Refresh();
}

// The project is written whole to memory and then replaces its file, so
// there is no open file stream to adapt here: the document goes through a
// toolkit memory stream into the project's standard stream.
void RichTextReportFrame::SaveTemplateToStream(std::ostream& out) {
  wxMemoryOutputStream stream;
  if (!m_richTextTemplate->GetBuffer().SaveFile(stream, wxRICHTEXT_TYPE_XML)) return;
  std::string data(stream.GetSize(), '\0');
  stream.CopyTo(data.data(), data.size());
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// ---- favourites

std::vector<std::string> RichTextReportFrame::GetFavouriteTemplates() { return favourite_templates(*m_settings); }

void RichTextReportFrame::SetFavouriteTemplates(const std::vector<std::string>& favourites) {
  set_favourite_templates(*m_settings, favourites);
}

void RichTextReportFrame::FillTemplateList() {
  m_listTemplates->Clear();
  for (const std::string& path : GetFavouriteTemplates()) m_listTemplates->Append(favourite_display_name(path));
}

int RichTextReportFrame::SelectedFavourite() {
  const int row = m_listTemplates->GetSelection();
  if (row == wxNOT_FOUND || row >= static_cast<int>(GetFavouriteTemplates().size())) return -1;
  return row;
}

void RichTextReportFrame::OnAddTemplate(wxCommandEvent&) {
  const wxString file = m_richTextTemplate->GetFilename();
  if (file.empty()) return;
  wxFileName name(file);
  name.MakeAbsolute();
  std::vector<std::string> favourites = GetFavouriteTemplates();
  favourites.push_back(favourite_path_for(name.GetFullPath().utf8_string(), m_programFolder));
  SetFavouriteTemplates(favourites);
  FillTemplateList();
}

void RichTextReportFrame::OnUpdateAddTemplate(wxUpdateUIEvent& event) {
  event.Enable(!m_richTextTemplate->GetFilename().empty());
}

void RichTextReportFrame::OnRemoveTemplate(wxCommandEvent&) {
  const int row = SelectedFavourite();
  if (row < 0) return;
  std::vector<std::string> favourites = GetFavouriteTemplates();
  favourites.erase(favourites.begin() + row);
  SetFavouriteTemplates(favourites);
  FillTemplateList();
}

void RichTextReportFrame::OnUpdateRemoveTemplate(wxUpdateUIEvent& event) {
  event.Enable(m_listTemplates->GetSelection() != wxNOT_FOUND);
}

void RichTextReportFrame::OnLoadTemplate(wxCommandEvent&) {
  const int row = SelectedFavourite();
  if (row < 0) return;
  const std::string path = resolve_favourite(GetFavouriteTemplates()[row], m_programFolder, [](const std::string& p) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::u8path(p), error);
  });
  if (LoadTemplateFile(wxString::FromUTF8(path))) {
    NormalizeTemplateColours();
  } else {
    m_prompter->Message(ui_text("Unable to load template. Operation aborted.").ToStdWstring(),
                        ui_text("Error").ToStdWstring());
  }
}

void RichTextReportFrame::OnUpdateLoadTemplate(wxUpdateUIEvent& event) {
  event.Enable(m_listTemplates->GetSelection() != wxNOT_FOUND);
}

void RichTextReportFrame::OnTemplateListDClick(wxMouseEvent& event) {
  wxCommandEvent load;
  OnLoadTemplate(load);
  event.Skip();
}

// ---- generation

void RichTextReportFrame::GenerateReport() {
  MessageDlg message(this, ui_text("Generating report, please wait..."), ui_text("Message"), nullptr, "", 0);
  message.Show();
  message.Update();
  if (m_tags) generate_report(*m_richTextTemplate, *m_richTextReport, *m_tags);
  message.Hide();
}

bool RichTextReportFrame::GenerateFromTemplate(const std::wstring& path) {
  if (!m_templateSaved) {
    m_savedTemplate.Copy(m_richTextTemplate->GetBuffer());
    m_savedTemplate.SetRichTextCtrl(nullptr);
    m_templateSaved = true;
  }
  const wxString remembered = m_richTextTemplate->GetFilename();
  if (!LoadTemplateFile(path)) {
    RestoreSavedTemplate();
    return false;
  }
  m_richTextTemplate->SetFilename(remembered);
  NormalizeTemplateColours();
  GenerateReport();
  m_outOfDate = false;
  m_notebook->SetSelection(0);
  m_notebook->SetSelection(1);
  m_panelTemplate->Enable(false);
  m_notebook->SetPageText(0, wxEmptyString);
  return RichTextReportFrameBase::Show(true) || IsShown();
}

// ---- saving

wxString RichTextReportFrame::SaveWildcard(bool report, std::vector<int>* kinds) const {
  wxArrayInt types;
  wxString wildcard = wxRichTextBuffer::GetExtWildcard(false, true, &types);
  if (kinds) kinds->assign(types.begin(), types.end());
  if (report) {
    wildcard += "|" + ui_text("PDF files (*.pdf)|*.pdf");
    if (kinds) kinds->push_back(kPdfKind);
  }
  return wildcard;
}

bool RichTextReportFrame::SaveBuffer(wxRichTextCtrl& ctrl, const std::wstring& path) {
  if (has_extension(path, L"pdf")) return SavePdf(ctrl, path);
  wxRichTextFileHandler* handler = wxRichTextBuffer::FindHandlerFilenameOrType(path, wxRICHTEXT_TYPE_ANY);
  if (!handler || !handler->CanSave()) return false;
  ctrl.GetBuffer().SetHandlerFlags(wxRICHTEXT_HANDLER_USE_CSS);
  wxMemoryOutputStream bytes;
  if (!ctrl.GetBuffer().SaveFile(bytes, static_cast<wxRichTextFileType>(handler->GetType()))) return false;
  std::string data(bytes.GetSize(), '\0');
  bytes.CopyTo(data.data(), data.size());
  if (!ci::replace_file_contents(std::filesystem::path(path), data)) return false;
  if (&ctrl == m_richTextTemplate) ctrl.SetFilename(path);
  return true;
}

bool RichTextReportFrame::SaveReport(const std::wstring& path) { return SaveBuffer(*m_richTextReport, path); }

void RichTextReportFrame::SaveBufferAs(wxRichTextCtrl& ctrl, int presetFilter, bool report) {
  wxFileDialog dialog(this, ui_text("Choose a filename"), wxEmptyString, wxEmptyString, SaveWildcard(report),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  dialog.SetFilterIndex(presetFilter);
  if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) return;
  if (!SaveBuffer(ctrl, dialog.GetPath().ToStdWstring()))
    m_prompter->Message(ui_text("Unable to save the file.").ToStdWstring(), ui_text("Error").ToStdWstring());
}

void RichTextReportFrame::OnSaveTemplate(wxCommandEvent& event) {
  const wxString file = m_richTextTemplate->GetFilename();
  if (file.empty()) {
    OnSaveTemplateAs(event);
    return;
  }
  if (!SaveBuffer(*m_richTextTemplate, file.ToStdWstring()))
    m_prompter->Message(ui_text("Unable to save the file.").ToStdWstring(), ui_text("Error").ToStdWstring());
}

void RichTextReportFrame::OnSaveTemplateAs(wxCommandEvent&) { SaveBufferAs(*m_richTextTemplate, 2, false); }
void RichTextReportFrame::OnSaveReportAs(wxCommandEvent&) { SaveBufferAs(*m_richTextReport, 1, true); }

void RichTextReportFrame::OnClearTemplate(wxCommandEvent&) {
  m_richTextTemplate->Clear();
  m_richTextTemplate->SetFilename(wxEmptyString);
}

void RichTextReportFrame::OnOpenTemplate(wxCommandEvent&) {
  wxArrayInt types;
  wxString wildcard = wxRichTextBuffer::GetExtWildcard(false, false, &types);
  if (!wildcard.empty()) wildcard += "|";
  wildcard += "All files (*.*)|*.*";
  wxFileDialog dialog(this, ui_text("Choose a filename"), wxEmptyString, wxEmptyString, wildcard, wxFD_OPEN,
                      wxDefaultPosition, wxDefaultSize, "filedlg");
  dialog.SetFilterIndex(1);
  if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) return;
  const int filter = dialog.GetFilterIndex();
  const int kind = filter >= 0 && filter < static_cast<int>(types.size()) ? types[filter] : wxRICHTEXT_TYPE_TEXT;
  try {
    m_richTextTemplate->LoadFile(dialog.GetPath(), kind);
  } catch (...) {
  }
  NormalizeTemplateColours();
}

// ---- page margins, printing, PDF

void RichTextReportFrame::LoadPageMargins() {
  ci::ParameterMap params;
  if (m_readParams) m_readParams(params);
  const PageMargins m = read_page_margins(params);
  wxPageSetupDialogData* setup = m_printing->GetPageSetupData();
  setup->SetMarginTopLeft(wxPoint(m.left, m.top));
  setup->SetMarginBottomRight(wxPoint(m.right, m.bottom));
}

void RichTextReportFrame::SavePageMargins() {
  ci::ParameterMap params;
  if (m_readParams) m_readParams(params);
  const wxPageSetupDialogData* setup = m_printing->GetPageSetupData();
  write_page_margins(params, {setup->GetMarginTopLeft().y, setup->GetMarginTopLeft().x,
                              setup->GetMarginBottomRight().y, setup->GetMarginBottomRight().x});
  if (m_writeParams) m_writeParams(params);
}

void RichTextReportFrame::OnPageSetup(wxCommandEvent&) {
  LoadPageMargins();
  m_printing->PageSetup();
  SavePageMargins();
}

void RichTextReportFrame::OnPrint(wxCommandEvent&) { m_printing->PrintBuffer(m_richTextReport->GetBuffer()); }
void RichTextReportFrame::OnPreview(wxCommandEvent&) { m_printing->PreviewBuffer(m_richTextReport->GetBuffer()); }

// The pages of the printed report, each drawn by the toolkit's rich-text
// printout into a white bitmap of an A4 page, then written as PDF.
bool RichTextReportFrame::SavePdf(wxRichTextCtrl& ctrl, const std::wstring& path) {
  LoadPageMargins();
  const wxPageSetupDialogData* setup = m_printing->GetPageSetupData();
  constexpr double kWidthMM = 210.0, kHeightMM = 297.0;
  const int width = static_cast<int>(kWidthMM / 25.4 * kPdfDotsPerInch + 0.5);
  const int height = static_cast<int>(kHeightMM / 25.4 * kPdfDotsPerInch + 0.5);
  wxRichTextPrintout printout(m_documentTitle);
  printout.SetRichTextBuffer(&ctrl.GetBuffer());
  printout.SetHeaderFooterData(m_printing->GetHeaderFooterData());
  // Margins in tenths of a millimetre.
  printout.SetMargins(setup->GetMarginTopLeft().y * 10, setup->GetMarginBottomRight().y * 10,
                      setup->GetMarginTopLeft().x * 10, setup->GetMarginBottomRight().x * 10);
  wxBitmap page(width, height, 24);
  wxMemoryDC dc(page);
  printout.SetDC(&dc);
  printout.SetPPIScreen(96, 96);
  printout.SetPPIPrinter(kPdfDotsPerInch, kPdfDotsPerInch);
  printout.SetPageSizePixels(width, height);
  printout.SetPageSizeMM(static_cast<int>(kWidthMM), static_cast<int>(kHeightMM));
  printout.SetPaperRectPixels(wxRect(0, 0, width, height));
  printout.OnPreparePrinting();
  int minPage = 0, maxPage = 0, from = 0, to = 0;
  printout.GetPageInfo(&minPage, &maxPage, &from, &to);
  std::vector<PdfPage> pages;
  for (int number = std::max(1, minPage); number <= maxPage; ++number) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.OnPrintPage(number);
    dc.SelectObject(wxNullBitmap);
    const ReportImage rows = report_image_from_wx(page.ConvertToImage());
    dc.SelectObject(page);
    pages.push_back({rows.width, rows.height, rows.rgb, kWidthMM / 25.4 * 72.0, kHeightMM / 25.4 * 72.0});
  }
  dc.SelectObject(wxNullBitmap);
  return write_pdf_file(std::filesystem::path(path), pages);
}

}  // namespace Ombrelquasite
