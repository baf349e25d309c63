// The report editor's templates (default, favourites, project, files),
// generation, saving in every kind, printing and PDF.
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/print.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/richtext/richtextprint.h>
#include <wx/richtext/richtextxml.h>
#include <wx/richtext/richtexthtml.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "app/gui/message_dlg.h"
#include "app/help/help_links.h"
#include "app/reports/gui/report_document_reader.h"
#include "app/reports/gui/report_generation.h"
#include "app/reports/gui/report_printout.h"
#include "app/reports/gui/report_progress_dialog.h"
#include "app/reports/gui/rich_text_report_frame.h"
#include "app/reports/gui/rich_text_report_writer.h"
#include "app/reports/report_pagination.h"
#include "app/reports/report_progress.h"
#include "app/reports/report_steps.h"
#include "app/reports/report_tag_factory.h"
#include "app/reports/report_document_check.h"
#include "engine/core/file_replace.h"
#include "engine/core/memory_headroom.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/write_failure.h"
#include "widgets/stream_adapters.h"
#include "widgets/wx/first_show.h"
#include "widgets/wx/offscreen_layout_rich_text.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

using VexalmorinthapelWidgets::ui_text;

namespace {

// The kind number of PDF in the report's save dialog; not a toolkit kind.
constexpr int kPdfKind = 1000;

// The page set-up's papers by their names in the report parameters.
constexpr std::pair<wxPaperSize, const char*> kPapers[] = {
    {wxPAPER_A4, "A4"}, {wxPAPER_LETTER, "Letter"}, {wxPAPER_LEGAL, "Legal"}, {wxPAPER_A3, "A3"}, {wxPAPER_A5, "A5"}};

std::string paper_name(wxPaperSize id) {
  for (const auto& [paper, name] : kPapers)
    if (paper == id) return name;
  return {};
}

wxPaperSize paper_id(const std::string& name) {
  for (const auto& [paper, n] : kPapers)
    if (name == n) return paper;
  return wxPAPER_A4;
}

bool has_extension(const std::wstring& path, const wchar_t* extension) {
  return wxFileName(path).GetExt().Lower() == extension;
}

// The file's document, when it is one the reader may see: never one nested
// deep enough to overflow the recursion of the toolkit's XML tree.
std::optional<std::string> readable_report_file(const wxString& path) {
  std::ifstream in(std::filesystem::u8path(path.utf8_string()), std::ios::binary);
  if (!in) return std::nullopt;
  std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !check_report_document(document).empty()) return std::nullopt;
  return document;
}

// What the control's own load of a file does, with the document read here
// (report_document_reader.h says why), but the layout: the caller shows it.
bool load_into_control(wxRichTextCtrl& control, const std::string& document, const wxString& path) {
  control.SetFocusObject(&control.GetBuffer(), true);
  const bool loaded = load_report_document(control.GetBuffer(), document);
  if (loaded) control.SetFilename(path);
  control.DiscardEdits();
  control.SetInsertionPoint(0);
  return loaded;
}

}  // namespace

// ---- templates

bool RichTextReportFrame::LoadTemplateFile(const wxString& path) {
  const wxLogNull quiet;  // failures are answered by the caller
  try {
    if (!wxFileName::FileExists(path)) return false;
    const std::optional<std::string> document = readable_report_file(path);
    const bool loaded = document && load_into_control(*m_richTextTemplate, *document, path);
    ShowTemplate();
    return loaded;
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

// The document is the rest of the project file, which the project checked
// (check_report_document) before handing it over: a refused one arrives empty.
void RichTextReportFrame::LoadTemplateFromStream(std::istream& in) {
  const wxLogNull quiet;  // a damaged template gives the default one
  m_richTextTemplate->Clear();
  bool loaded = false;
  try {
    const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    loaded = load_report_document(m_richTextTemplate->GetBuffer(), document);
  } catch (...) {
    loaded = false;
  }
  if (!loaded) m_richTextTemplate->Clear();
  m_richTextTemplate->GetBuffer().SetRichTextCtrl(m_richTextTemplate);
  if (m_richTextTemplate->GetLastPosition() <= 0) LoadDefaultTemplate();
  m_richTextTemplate->SetFilename(wxEmptyString);
  NormalizeTemplateColours();
  m_richTextTemplate->GetBuffer().Invalidate(wxRICHTEXT_ALL);
  // A hidden editor lays the document out when it is first painted: laying
  // out a long text costs seconds a project's opening need not wait for.
  const bool whole = m_templateShown->Show();
  EnablePageCommands();
  if (whole && m_richTextTemplate->IsShownOnScreen()) m_richTextTemplate->LayoutContent();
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

bool RichTextReportFrame::RoomForReport() {
  // The editor's window and the pictures are made by the toolkit and the
  // graphics driver, which do not survive a failed allocation: refused
  // before they start when the room is not there.
  m_refusal.clear();
  m_generationFailed = !ci::has_memory_headroom(ci::kPictureStepHeadroom);
  if (!m_generationFailed) return true;
  TellNoMemoryForReport();
  return false;
}

void RichTextReportFrame::TellNoMemoryForReport() {
  TellRefusal(ui_text("There is not enough memory to make the report: close other programs and try again."));
}

void RichTextReportFrame::TellRefusal(const wxString& text) {
  m_refusal = text.ToStdWstring();
  if (m_prompter) m_prompter->Message(m_refusal, ui_text("Error").ToStdWstring());
}

namespace {

// Thrown from a turn inside the report's layout when the user stopped it.
struct LayoutStopped {};

// While a report is made only its progress window takes the user's input:
// the clicks and keys meant for any other window (a menu, a page of the
// editor, the drawing) are passed over; paints go on everywhere.
class InputOnlyTo : public wxEventFilter {
 public:
  explicit InputOnlyTo(wxWindow& window) : m_window(window) { wxEvtHandler::AddFilter(this); }
  ~InputOnlyTo() override { wxEvtHandler::RemoveFilter(this); }
  InputOnlyTo(const InputOnlyTo&) = delete;
  InputOnlyTo& operator=(const InputOnlyTo&) = delete;

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventCategory() != wxEVT_CATEGORY_USER_INPUT) return Event_Skip;
    const auto* target = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!target || wxGetTopLevelParent(const_cast<wxWindow*>(target)) == &m_window) return Event_Skip;
    return Event_Ignore;
  }

 private:
  wxWindow& m_window;
};

bool window_yielding() {
  const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  return loop && loop->IsYielding();
}

}  // namespace

bool RichTextReportFrame::GenerateReport() {
  if (!RoomForReport()) {
    m_richTextReport->Clear();
    m_reportShown->Show();
    return false;
  }
  // An end from outside may leave the program while this holds the window:
  // the changes were kept before the report.
  const auto held = HoldStep();
  // Laid out once it is shown: whole, or by its beginning where it is too
  // long to be laid out.
  m_richTextReport->Freeze();
  ReportSteps::End end = ReportSteps::End::kNone;
  bool made = true;
  if (m_tags) {
    end = MakeReport();
    made = end == ReportSteps::End::kNone;
  }
  m_generationFailed = !made;
  // No half report: what was made is dropped with the memory it holds.
  // A report made was shown as its layout ended.
  if (!made) m_richTextReport->Clear();
  if (!made || !m_tags) m_reportShown->Show();
  m_richTextReport->Thaw();
  if (made) return true;
  if (end == ReportSteps::End::kStopped) {
    // The user's own stop: said on the status line and to a script, no box.
    m_refusal = ReportSteps::StoppedText();
    if (m_progressSink) m_progressSink(m_refusal);
  } else {
    TellNoMemoryForReport();
  }
  return false;
}

ReportSteps::End RichTextReportFrame::MakeReport() {
  std::unique_ptr<ReportSteps> steps;
  ReportProgressDialog dialog(this, [&steps] {
    if (steps) steps->Stop();
  });
  // Shown at once: held back for a window manager's frame, it would show
  // (laid out at 2 x 1 pixels) only once the report is made.
  VexalmorinthapelWidgets::show_without_waiting_for_the_frame(dialog);
  dialog.Show();
  dialog.Update();
  m_progressDialog = &dialog;
  const InputOnlyTo input(dialog);
  steps = std::make_unique<ReportSteps>(ReportSteps::Hooks{
      [] { return ci::has_memory_headroom(ci::kReportStepHeadroom); },
      [&dialog](int percent) {
        dialog.SetPercent(percent);
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && !loop->IsYielding())
          loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
      },
      m_turn,
      {}});
  // The figures are made for the page the report is printed on.
  const ReportPageSetup page = CurrentPageSetup();
  const ReportPrintArea area{(page.paper.widthMM - page.margins.left - page.margins.right) / 25.4 * 96.0,
                             (page.paper.heightMM - page.margins.top - page.margins.bottom) / 25.4 * 96.0};
  ReportSteps::End end = ReportSteps::End::kNone;
  {
    ReportProgress progress(m_progressSink);
    ReportGenerationOptions options;
    options.print = &area;
    options.progress = [&progress, &steps](int done, int total) {
      progress.Update(done, total);
      return steps->Step(done, total);
    };
    // Inside a picture the window answers as inside the layout; a stop
    // ends the picture, and the step after its tag text the report.
    options.pictureTurn = [&steps] {
      steps->Turn();
      return steps->StopAsked() && !window_yielding();
    };
    try {
      generate_report(*m_richTextTemplate, *m_richTextReport, *m_tags, options);
      end = steps->Ended();
      if (end == ReportSteps::End::kNone) end = LayOutReport(*steps);
    } catch (const std::bad_alloc&) {
      end = ReportSteps::End::kNoMemory;
    }
  }
  m_progressDialog = nullptr;
  dialog.Hide();
  return end;
}

ReportSteps::End RichTextReportFrame::LayOutReport(ReportSteps& steps) {
  // The report is laid out here, still frozen, in turns: the layout of a
  // long table holds the window for seconds. Shown whole, the report
  // itself; else the beginning that is shown of it.
  try {
    const VexalmorinthapelWidgets::OffscreenLayoutRichTextCtrl::LayoutTurns turns([&steps] {
      steps.Turn();
      // Ended part way only from the layout's own level, never from a
      // paint the window answered meanwhile.
      if (steps.StopAsked() && !window_yielding()) throw LayoutStopped{};
    });
    if (document_characters(m_richTextReport->GetBuffer()) <= kShownDocumentCharacters)
      m_richTextReport->LayoutContent();
    m_reportShown->Show();
  } catch (const LayoutStopped&) {
  }
  const int all = 1;
  steps.Step(all, all);
  return steps.Ended();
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
  if (!GenerateReport()) {
    RestoreSavedTemplate();
    return false;
  }
  // The report just made is the one shown: turning to it from the
  // "Template" page must not make it a second time (with the "Report" page
  // current it did, and every report after a session's first took twice
  // its time). Turned to without the page events: a change the locked
  // "Template" page refuses (from a second report made from a file) left
  // the toolkit's handler that puts the page back armed twice, and GTK
  // complained on standard error.
  m_outOfDate = false;
  m_notebook->ChangeSelection(1);
  EnablePageCommands();
  m_panelTemplate->Enable(false);
  m_notebook->SetPageText(0, wxEmptyString);
  // Shown at once and over the main window, as the other tool windows (held
  // back for a window manager's frame, its tool bar was laid out at 2 x 1
  // pixels first). The locked pages keep the report just made.
  if (!IsShown()) VexalmorinthapelWidgets::show_centred_on_parent(*this);
  return IsShown();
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
  m_refusal.clear();
  if (has_extension(path, L"pdf")) return SavePdf(ctrl, path);
  wxRichTextFileHandler* handler = wxRichTextBuffer::FindHandlerFilenameOrType(path, wxRICHTEXT_TYPE_ANY);
  if (!handler || !handler->CanSave()) return false;
  ctrl.GetBuffer().SetHandlerFlags(wxRICHTEXT_HANDLER_USE_CSS);
  wxMemoryOutputStream bytes;
  if (!ctrl.GetBuffer().SaveFile(bytes, static_cast<wxRichTextFileType>(handler->GetType()))) return false;
  std::string data(bytes.GetSize(), '\0');
  bytes.CopyTo(data.data(), data.size());
  std::error_code why;
  if (!ci::replace_file_contents(std::filesystem::path(path), data, &why)) {
    KeepWriteFailure(path, why);
    return false;
  }
  if (&ctrl == m_richTextTemplate) ctrl.SetFilename(path);
  return true;
}

void RichTextReportFrame::KeepWriteFailure(const std::wstring& path, std::error_code why) {
  m_refusal = ci::translate_filled("The file \"%s\" could not be saved.", {path});
  if (const std::wstring reason = ci::write_failure_reason(why); !reason.empty()) m_refusal += L"\n" + reason;
}

void RichTextReportFrame::TellSaveFailure() {
  m_prompter->Message(m_refusal.empty() ? ui_text("Unable to save the file.").ToStdWstring() : m_refusal,
                      ui_text("Error").ToStdWstring());
}

bool RichTextReportFrame::SaveReport(const std::wstring& path) { return SaveBuffer(*m_richTextReport, path); }

bool RichTextReportFrame::HasReport() const { return !m_richTextReport->IsEmpty(); }

std::vector<std::string> RichTextReportFrame::SaveExtensions(bool report) const {
  std::vector<int> kinds;
  SaveWildcard(report, &kinds);
  std::vector<std::string> extensions;
  for (int kind : kinds) {
    wxRichTextFileHandler* handler = kind == kPdfKind ? nullptr : wxRichTextBuffer::FindHandler(static_cast<wxRichTextFileType>(kind));
    extensions.push_back(kind == kPdfKind ? std::string("pdf")
                         : handler        ? handler->GetExtension().Lower().ToStdString()
                                          : std::string());
  }
  return extensions;
}

ReportSaveStart RichTextReportFrame::ReportSaveDialogStart() const {
  const std::wstring project = m_projectFile ? m_projectFile() : std::wstring();
  const std::wstring documents = wxStandardPaths::Get().GetDocumentsDir().ToStdWstring();
  return report_save_start(project, documents, SaveExtensions(true), m_settings ? *m_settings : ci::ParameterMap());
}

void RichTextReportFrame::SaveBufferAs(wxRichTextCtrl& ctrl, int presetFilter, bool report) {
  // A report is saved beside its project, in the kind saved last.
  const ReportSaveStart start = report ? ReportSaveDialogStart() : ReportSaveStart{{}, {}, presetFilter};
  wxFileDialog dialog(this, ui_text("Choose a filename"), start.folder, start.name, SaveWildcard(report),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  dialog.SetFilterIndex(start.filter);
  if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) return;
  if (!SaveChosenFile(ctrl, dialog.GetPath().ToStdWstring(), dialog.GetFilterIndex(), report)) TellSaveFailure();
}

bool RichTextReportFrame::SaveChosenFile(wxRichTextCtrl& ctrl, const std::wstring& chosen, int filter, bool report) {
  const std::vector<std::string> extensions = SaveExtensions(report);
  const std::wstring path = report_save_path(chosen, filter, extensions);
  if (!SaveBuffer(ctrl, path)) return false;
  if (report && m_settings) remember_report_format(*m_settings, path, extensions);
  return true;
}

void RichTextReportFrame::OnSaveTemplate(wxCommandEvent& event) {
  const wxString file = m_richTextTemplate->GetFilename();
  if (file.empty()) {
    OnSaveTemplateAs(event);
    return;
  }
  if (!SaveBuffer(*m_richTextTemplate, file.ToStdWstring())) TellSaveFailure();
}

void RichTextReportFrame::OnSaveTemplateAs(wxCommandEvent&) { SaveBufferAs(*m_richTextTemplate, 2, false); }
void RichTextReportFrame::OnSaveReportAs(wxCommandEvent&) { SaveBufferAs(*m_richTextReport, 1, true); }

void RichTextReportFrame::OnClearTemplate(wxCommandEvent&) {
  m_richTextTemplate->Clear();
  m_richTextTemplate->SetFilename(wxEmptyString);
  ShowTemplate();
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
  if (kind == wxRICHTEXT_TYPE_XML) {
    if (!LoadTemplateFile(dialog.GetPath())) {
      m_prompter->Message(ui_text("Unable to load template. Operation aborted.").ToStdWstring(),
                          ui_text("Error").ToStdWstring());
      return;
    }
    NormalizeTemplateColours();
    return;
  }
  // Read apart, so that the template is shown whole or by its beginning
  // before anything lays it out.
  try {
    wxRichTextBuffer loaded;
    if (loaded.LoadFile(dialog.GetPath(), static_cast<wxRichTextFileType>(kind))) {
      m_richTextTemplate->GetBuffer().Copy(loaded);
      m_richTextTemplate->GetBuffer().SetRichTextCtrl(m_richTextTemplate);
      m_richTextTemplate->GetBuffer().SetStyleSheet(m_styleSheet.get());
      m_richTextTemplate->GetBuffer().Invalidate(wxRICHTEXT_ALL);
      m_richTextTemplate->SetFilename(dialog.GetPath());
      m_richTextTemplate->DiscardEdits();
      m_richTextTemplate->SetInsertionPoint(0);
    }
  } catch (...) {
  }
  NormalizeTemplateColours();
  ShowTemplate();
}

// ---- page margins, printing, PDF

void RichTextReportFrame::LoadPageMargins() {
  ci::ParameterMap params;
  if (m_readParams) m_readParams(params);
  const PageMargins m = read_page_margins(params);
  wxPageSetupDialogData* setup = m_printing->GetPageSetupData();
  setup->SetMarginTopLeft(wxPoint(m.left, m.top));
  setup->SetMarginBottomRight(wxPoint(m.right, m.bottom));
  setup->SetPaperId(paper_id(read_report_paper(params).name));
  m_printing->GetPrintData()->SetPaperId(setup->GetPaperId());
}

void RichTextReportFrame::SavePageMargins() {
  ci::ParameterMap params;
  if (m_readParams) m_readParams(params);
  const wxPageSetupDialogData* setup = m_printing->GetPageSetupData();
  write_page_margins(params, {setup->GetMarginTopLeft().y, setup->GetMarginTopLeft().x,
                              setup->GetMarginBottomRight().y, setup->GetMarginBottomRight().x});
  write_report_paper(params, paper_name(setup->GetPaperId()));
  if (m_writeParams) m_writeParams(params);
}

ReportPageSetup RichTextReportFrame::CurrentPageSetup() {
  LoadPageMargins();
  const wxPageSetupDialogData* setup = m_printing->GetPageSetupData();
  ReportPageSetup page;
  page.margins = {setup->GetMarginTopLeft().y, setup->GetMarginTopLeft().x, setup->GetMarginBottomRight().y,
                  setup->GetMarginBottomRight().x};
  if (auto paper = report_paper_by_name(paper_name(setup->GetPaperId()))) page.paper = *paper;
  page.headerFooter = m_printing->GetHeaderFooterData();
  std::wstring project;
  page.title = m_tags && m_tags->GetTagText(L"project_name", project) && !project.empty() ? wxString(project)
                                                                                         : m_documentTitle;
  return page;
}

void RichTextReportFrame::OnPageSetup(wxCommandEvent&) {
  LoadPageMargins();
  m_printing->PageSetup();
  SavePageMargins();
}

// Printing and the preview lay the report out as its PDF is: the toolkit's
// print dialog chooses the printer (or a file) and the pages are drawn on
// the Cairo context of the printing system.
void RichTextReportFrame::OnPrint(wxCommandEvent&) {
  wxPrintDialogData data(*m_printing->GetPrintData());
  wxPrinter printer(&data);
  ReportPrintout printout(m_richTextReport->GetBuffer(), CurrentPageSetup());
  if (printer.Print(this, &printout, true)) *m_printing->GetPrintData() = printer.GetPrintDialogData().GetPrintData();
}

void RichTextReportFrame::OnPreview(wxCommandEvent&) {
  const ReportPageSetup page = CurrentPageSetup();
  auto* preview = new wxPrintPreview(new ReportPrintout(m_richTextReport->GetBuffer(), page),
                                     new ReportPrintout(m_richTextReport->GetBuffer(), page), m_printing->GetPrintData());
  if (!preview->IsOk()) {
    delete preview;
    return;
  }
  auto* frame = new wxPreviewFrame(preview, this, m_documentTitle, wxPoint(100, 100), wxSize(800, 800));
  frame->Centre(wxBOTH);
  frame->Initialize();
  frame->Show(true);
}

// The printed pages as a PDF document, without a dialog.
bool RichTextReportFrame::SavePdf(wxRichTextCtrl& ctrl, const std::wstring& path) {
  std::error_code why;
  if (write_report_pdf(ctrl.GetBuffer(), CurrentPageSetup(), std::filesystem::path(path), &why)) return true;
  if (why == std::errc::not_enough_memory)
    m_refusal = ui_text("There is not enough memory to write the report: close other programs and try again.")
                    .ToStdWstring();
  else if (why)
    KeepWriteFailure(path, why);
  return false;
}

}  // namespace Ombrelquasite
