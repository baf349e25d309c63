/*
 * Builds and runs the report editor window, where turning to the "Report" page makes the report
 * from the template if it is out of date. m_outOfDate joins the two pages: arriving at page 0 sets
 * it, and arriving at page 1 regenerates and clears it. Whether the "Template" panel is enabled
 * serves as the lock for reports made from a template file, read by Show and both notebook
 * handlers. An ordinary close hides the window and puts back a template set aside for such a
 * report. The controls point to one style sheet that the frame owns, so it is made before they use
 * it and detached from them before it dies.
 */
#include "app/reports/gui/rich_text_report_frame.h"

#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/richtext/richtexthtml.h>
#include <wx/richtext/richtextprint.h>
#include <wx/richtext/richtextstyles.h>
#include <wx/richtext/richtextxml.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <set>

#include "app/gui/main_frame.h"
#include "app/layouts/layout_tables.h"
#include "widgets/wx/first_show.h"
#include "widgets/wx/layout_icons.h"
#include "widgets/wx/toolbar_separators.h"
#include "widgets/wx/toolkit_prompter.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

using namespace layouts;
using VexalmorinthapelWidgets::ui_text;

// The handler list belongs to wxRichTextBuffer and is shared by the whole program, so the lookup
// by type keeps a second editor from adding a duplicate. The list takes ownership of the handlers.
void register_report_file_kinds() {
  if (!wxRichTextBuffer::FindHandler(wxRICHTEXT_TYPE_HTML))
    wxRichTextBuffer::AddHandler(new wxRichTextHTMLHandler("HTML", "html"));
  if (!wxRichTextBuffer::FindHandler(wxRICHTEXT_TYPE_XML))
    wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler("XML", "xml"));
}

namespace {

wxRichTextAttr arial_12() {
  wxRichTextAttr attr;
  attr.SetFontFaceName("Arial");
  attr.SetFontSize(12);
  return attr;
}

// The setters that filled attr switched on flags of their own. SetFlags replaces them all with the
// mask, so a value counts in the style just where the mask has its bit. The caller's attr is
// untouched, being passed by value, and the new definition belongs to the style sheet it is added
// to.
wxRichTextParagraphStyleDefinition* paragraph_style(const char* name, wxRichTextAttr attr, long mask) {
  attr.SetFlags(mask);
  auto* def = new wxRichTextParagraphStyleDefinition(name);
  def->SetStyle(attr);
  return def;
}

wxRichTextCharacterStyleDefinition* character_style(const char* name, wxRichTextAttr attr, long mask) {
  attr.SetFlags(mask);
  auto* def = new wxRichTextCharacterStyleDefinition(name);
  def->SetStyle(attr);
  return def;
}

}  // namespace

// A null settings pointer becomes an empty map, so m_settings is never null after construction.
// The order of the body matters: styles before the controls that list them, and the two shown
// views before EnablePageCommands, which asks m_templateShown whether the template is whole.
RichTextReportFrame::RichTextReportFrame(std::shared_ptr<ReportTagFactory> tags,
                                         std::shared_ptr<ci::ParameterMap> settings, ReportParamsReader readParams,
                                         ReportParamsWriter writeParams, std::string programFolder, wxWindow* parent,
                                         wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                         long style)
    : RichTextReportFrameBase(parent, id, title, pos, size, style),
      m_tags(std::move(tags)),
      m_settings(settings ? std::move(settings) : std::make_shared<ci::ParameterMap>()),
      m_readParams(std::move(readParams)),
      m_writeParams(std::move(writeParams)),
      m_documentTitle(ui_text("Untitled")),
      m_programFolder(std::move(programFolder)),
      m_prompter(std::make_shared<VexalmorinthapelWidgets::ToolkitPrompter>(this)) {
  register_report_file_kinds();
  const wxBitmap icon = VexalmorinthapelWidgets::TryLoadIcon("Icons/richTextReport.png");
  if (icon.IsOk()) {
    wxIcon frameIcon;
    frameIcon.CopyFromBitmap(icon);
    SetIcon(frameIcon);
  }
  Bind(wxEVT_RICHTEXT_STYLESHEET_REPLACING, &RichTextReportFrame::OnStyleSheetReplacing, this);
  Bind(wxEVT_TEXT_URL, &RichTextReportFrame::OnURL, this);
  // Added to the flags already set, so the other handler options stay. Templates written from this
  // buffer then carry their styles with them.
  m_richTextTemplate->GetBuffer().SetHandlerFlags(m_richTextTemplate->GetBuffer().GetHandlerFlags() |
                                                  wxRICHTEXT_HANDLER_INCLUDE_STYLESHEET);
  CreateStyles();

  m_styleCombo = new wxRichTextStyleComboCtrl(m_toolBar, wxID_ANY, wxDefaultPosition, wxSize(150, -1), wxCB_READONLY);
  m_toolBar->AddControl(m_styleCombo);
  // A tool bar has to be realized again after a control is added, or the style combo is not
  // placed.
  m_toolBar->Realize();
  m_richTextTemplate->SetStyleSheet(m_styleSheet.get());
  m_richTextReport->SetStyleSheet(m_styleSheet.get());
  m_richTextReport->SetContextMenu(nullptr);
  m_styleCombo->SetStyleSheet(m_styleSheet.get());
  // The combo, like the style list below, acts on the template; the report control shares the
  // sheet but has no style picker.
  m_styleCombo->SetRichTextCtrl(m_richTextTemplate);
  m_styleCombo->UpdateStyles();
  m_styleList = new wxRichTextStyleListCtrl(m_panelStyles, wxID_ANY, wxDefaultPosition, wxSize(150, 400));
  m_panelStyles->GetSizer()->Add(m_styleList, 1, wxEXPAND, 0);
  m_styleList->SetStyleSheet(m_styleSheet.get());
  m_styleList->SetRichTextCtrl(m_richTextTemplate);
  m_styleList->UpdateStyles();

  m_templateShown = std::make_unique<ShownDocumentView>(*m_richTextTemplate, false);
  m_reportShown = std::make_unique<ShownDocumentView>(*m_richTextReport, true);
  m_reportShown->View().SetContextMenu(nullptr);

  m_printing = std::make_unique<wxRichTextPrinting>(m_documentTitle, this);
  // wxRichTextPrinting replaces @PAGENUM@ while printing, so the third page reads "Page 3", at the
  // right of odd and even pages alike.
  m_printing->SetFooterText(ui_text("Page @PAGENUM@"), wxRICHTEXT_PAGE_ALL, wxRICHTEXT_PAGE_RIGHT);

  EnablePageCommands();
  FillTemplateList();
  AdaptToolBar();
}

// The controls hold plain pointers to the sheet. m_styleSheet is destroyed right after this body,
// while the child windows live on until the base class destructor, so each control and buffer must
// let go of the sheet here.
RichTextReportFrame::~RichTextReportFrame() {
  Unbind(wxEVT_RICHTEXT_STYLESHEET_REPLACING, &RichTextReportFrame::OnStyleSheetReplacing, this);
  Unbind(wxEVT_TEXT_URL, &RichTextReportFrame::OnURL, this);
  m_richTextTemplate->SetStyleSheet(nullptr);
  m_richTextReport->SetStyleSheet(nullptr);
  m_templateShown->View().SetStyleSheet(nullptr);
  m_reportShown->View().SetStyleSheet(nullptr);
  m_templateShown->View().GetBuffer().SetStyleSheet(nullptr);
  m_reportShown->View().GetBuffer().SetStyleSheet(nullptr);
  m_richTextTemplate->GetBuffer().SetStyleSheet(nullptr);
  m_richTextReport->GetBuffer().SetStyleSheet(nullptr);
  m_styleCombo->SetStyleSheet(nullptr);
  m_styleList->SetStyleSheet(nullptr);
}

void RichTextReportFrame::CreateStyles() {
  m_styleSheet = std::make_unique<wxRichTextStyleSheet>();
  const wxColour red(255, 0, 0);
  wxRichTextAttr indented = arial_12();
  // Indents are in tenths of a millimetre: 100 is 10 mm, and the second value is added for the
  // lines after the first.
  indented.SetLeftIndent(100, 0);
  wxRichTextAttr redBoldIndented = indented;
  redBoldIndented.SetFontWeight(wxFONTWEIGHT_BOLD);
  redBoldIndented.SetTextColour(red);
  wxRichTextAttr firstLine = arial_12();
  // The first line starts at 100 and the following ones at 100 - 100 = 0, so just the first line
  // is indented.
  firstLine.SetLeftIndent(100, -100);
  wxRichTextAttr bold = arial_12();
  bold.SetFontWeight(wxFONTWEIGHT_BOLD);
  wxRichTextAttr italic = arial_12();
  italic.SetFontStyle(wxFONTSTYLE_ITALIC);
  wxRichTextAttr redBold = bold;
  redBold.SetTextColour(red);
  m_styleSheet->AddParagraphStyle(paragraph_style("Normal", arial_12(), 0x6063FFF));
  m_styleSheet->AddParagraphStyle(paragraph_style("Indented", indented, 0x300));
  m_styleSheet->AddParagraphStyle(paragraph_style("Red Bold Indented", redBoldIndented, 0x600037D));
  m_styleSheet->AddParagraphStyle(paragraph_style("First Line Indented", firstLine, 0x300));
  m_styleSheet->AddCharacterStyle(character_style("Bold", bold, 0x10));
  m_styleSheet->AddCharacterStyle(character_style("Italic", italic, 0x20));
  m_styleSheet->AddCharacterStyle(character_style("Red Bold", redBold, 0x15));

  auto* bullets = new wxRichTextListStyleDefinition("Bullet List 1");
  auto* numbers = new wxRichTextListStyleDefinition("Numbered List 1");
  auto* outline = new wxRichTextListStyleDefinition("Outline List 1");
  constexpr int kNumbered[] = {0x1101, 0x1084, 0x1090, 0x1088};
  // A list style has ten levels. For bullets and numbers the left indent grows by 60 a level:
  // level 0 starts at 60 (6 mm), level 3 at 240, its text 60 further in at 300. The outline steps
  // by 120. kNumbered has four entries, so the i < 4 test also keeps the index inside the array;
  // deeper levels fall back to one fixed style.
  for (int i = 0; i < 10; ++i) {
    bullets->SetAttributes(i, (i + 1) * 60, 60, wxTEXT_ATTR_BULLET_STYLE_STANDARD,
                           i == 1 || i == 3 ? "standard/square" : "standard/circle");
    numbers->SetAttributes(i, (i + 1) * 60, 60, i < 4 ? kNumbered[i] : 0x1101);
    outline->SetAttributes(i, (i + 1) * 120, 120, i < 4 ? 0x900 : 0x101);
  }
  m_styleSheet->AddListStyle(bullets);
  m_styleSheet->AddListStyle(numbers);
  m_styleSheet->AddListStyle(outline);
}

void RichTextReportFrame::AdaptToolBar() {
  scale_toolbar_bitmaps(m_toolBar, 16, 16);
  m_toolBar->SetToolBitmapSize(wxSize(16, 16));
  VexalmorinthapelWidgets::replace_toolbar_tools_with_separators(m_toolBar, kReportEditorPlaceholders);
  m_panelTemplate->Layout();
  m_panelReport->Layout();
  m_notebook->Layout();
  Layout();
}

// ---- pages, showing, closing

void RichTextReportFrame::EnablePageCommands() {
  const bool report = m_notebook->GetSelection() == 1;
  // A template shown by its beginning is opened, saved and cleared whole,
  // never edited.
  const bool editing = !report && m_templateShown->Whole();
  const std::set<int> files{int(kIdClearTemplate), int(kIdStockOpen), int(kIdStockSave), int(kIdStockSaveAs)};
  for (int id : files) m_menuFile->Enable(id, !report);
  for (int id : {int(kIdSaveReportAs), int(kIdPageSetup), int(kIdPrintReport), int(kIdPreviewReport)}) m_menuFile->Enable(id, report);
  for (wxMenu* menu : {m_menuEdit, m_menuFormat, m_menuInsert, m_menuLists})
    for (wxMenuItem* item : menu->GetMenuItems())
      if (!item->IsSeparator()) item->Enable(editing);
  // Controls are skipped, so the style combo keeps its state. Preview follows the report page, the
  // file commands follow the template page, and the remaining tools need an editable template.
  // With a template shown by its beginning, Open stays enabled while Bold is disabled.
  for (size_t i = 0; i < m_toolBar->GetToolsCount(); ++i) {
    const wxToolBarToolBase* tool = m_toolBar->GetToolByPos(static_cast<int>(i));
    if (tool->IsSeparator() || tool->IsControl()) continue;
    const int id = tool->GetId();
    m_toolBar->EnableTool(id, id == kIdPreviewReport ? report : files.count(id) ? !report : editing);
  }
}

bool RichTextReportFrame::Show(bool show) {
  LoadPageMargins();
  if (!show) {
    // Hidden before the template is put back, so the exchange is not seen. The result is the base
    // class's, telling whether visibility changed.
    const bool changed = RichTextReportFrameBase::Show(false);
    RestoreSavedTemplate();
    return changed;
  }
  // Laid out first: the report made on turning to its page is laid out
  // once, at the width it is shown at (made before, it was laid out at the
  // page's earlier width and again at its first paint: twice the time).
  VexalmorinthapelWidgets::lay_out_before_the_first_show(*this);
  // A report made from a template file (the "Template" page locked) is
  // shown as it is.
  if (m_panelTemplate->IsEnabled() && (m_firstShow || m_notebook->GetSelection() == 1)) {
    // SetSelection sends page events, but not for the page already in front. Going to 0 first
    // marks the report out of date, and going to 1 then regenerates it; with page 1 in front,
    // SetSelection(1) alone would leave the old report.
    m_notebook->SetSelection(0);
    m_notebook->SetSelection(1);
    // Later showings with the "Template" page in front stay there and make no report. A showing
    // with that page locked does not get here, so the flag waits for the next unlocked one.
    m_firstShow = false;
  }
  // However it is shown, at once and laid out: held back for a window
  // manager's frame, its tool bar was laid out at 2 pixels first.
  VexalmorinthapelWidgets::lay_out_before_the_first_show(*this);
  VexalmorinthapelWidgets::show_without_waiting_for_the_frame(*this);
  return RichTextReportFrameBase::Show(true);
}

void RichTextReportFrame::RestoreSavedTemplate() {
  if (!m_templateSaved) return;
  // Enabling the panel lifts the lock, so pages can be turned again and the next Show regenerates
  // the report.
  m_panelTemplate->Enable(true);
  m_notebook->SetPageText(0, ui_text("Template"));
  // Read before the copy and set again after it, so the control keeps the file name it had when
  // the editor was hidden.
  const wxString file = m_richTextTemplate->GetFilename();
  m_richTextTemplate->GetBuffer().Copy(m_savedTemplate);
  m_richTextTemplate->GetBuffer().SetRichTextCtrl(m_richTextTemplate);
  m_richTextTemplate->SetFilename(file);
  m_richTextTemplate->GetBuffer().Invalidate(wxRICHTEXT_ALL);
  ShowTemplate();
  m_savedTemplate.Clear();
  // Must fall together with the cleared copy: otherwise the next hiding would overwrite the user's
  // template with an empty document.
  m_templateSaved = false;
}

// Show comes before EnablePageCommands, which reads Whole(). A template shown by its beginning
// returns early, because laying out the full document is what that way of showing avoids.
void RichTextReportFrame::ShowTemplate() {
  const bool whole = m_templateShown->Show();
  EnablePageCommands();
  if (!whole) return;
  m_richTextTemplate->LayoutContent();
  m_richTextTemplate->PositionCaret();
  m_richTextTemplate->SetupScrollbars(true);
  m_richTextTemplate->Refresh(false);
}

void RichTextReportFrame::ShowModalOverOthers() {
  // Shown at once and over the main window, as the other tool windows:
  // held back for a window manager's frame, it was laid out at 2 x 1
  // pixels first, its tool bar and lists complaining on standard error.
  if (IsShown())
    Raise();
  else
    VexalmorinthapelWidgets::show_centred_on_parent(*this);
  BeginModality();
}

// The disabler's lifetime is the modality: the other windows are enabled again when OnClose resets
// it.
void RichTextReportFrame::BeginModality() { m_modality = std::make_unique<wxWindowDisabler>(this); }

// Close without force sends a close event that can be vetoed, so the menu command hides the editor
// through OnClose.
void RichTextReportFrame::OnMenuClose(wxCommandEvent&) { Close(); }

void RichTextReportFrame::OnClose(wxCloseEvent& event) {
  // A forced close cannot be refused; skipping the event lets the default handling destroy the
  // window.
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  event.Veto();
  Show(false);
  // Released before the parent is raised, so the parent is enabled again when it comes to the
  // front.
  m_modality.reset();
  if (GetParent()) GetParent()->Raise();
}

void RichTextReportFrame::OnNotebookPageChanging(wxBookCtrlEvent& event) {
  if (event.GetEventObject() == m_notebook && !m_panelTemplate->IsEnabled()) {
    event.Veto();
    return;
  }
  event.Skip();
}

void RichTextReportFrame::OnNotebookPageChanged(wxBookCtrlEvent& event) {
  event.Skip();
  if (event.GetEventObject() != m_notebook) return;
  // The toolkit may change pages whose change was refused: a report made
  // from a template file keeps its page.
  if (!m_panelTemplate->IsEnabled() && event.GetSelection() == 0) {
    // Deferred until the toolkit has finished its own page change. ChangeSelection sends no page
    // events, so this handler is not entered again and no report is regenerated over the one
    // shown.
    CallAfter([this] { m_notebook->ChangeSelection(1); });
    return;
  }
  if (event.GetSelection() != 1) {
    m_outOfDate = true;
  } else if (m_outOfDate) {
    m_richTextReport->Freeze();
    // The result is not looked at: after a failure the flag is cleared too, so the next attempt
    // waits until the "Template" page has been visited. Freezing keeps the half-made report from
    // being painted.
    GenerateReport();
    m_panelReport->Layout();
    m_richTextReport->Thaw();
    m_richTextReport->Refresh();
    m_outOfDate = false;
  }
  EnablePageCommands();
}

bool RichTextReportFrame::ProcessEvent(wxEvent& event) {
  if (event.IsCommandEvent() && event.GetEventType() != wxEVT_CHILD_FOCUS) {
    wxWindow* focus = wxWindow::FindFocus();
    // An event that comes from the focused control has been there already.
    if (focus && focus != this && focus != event.GetEventObject() && IsDescendant(focus)) {
      // A command the focused control does not handle climbs through its parents and arrives here
      // again. When Enter refuses it, that inner pass ends as unhandled, and the outer pass goes
      // on to the frame's own handlers below.
      if (!m_forwardGuard.Enter(event.GetEventType(), event.GetId())) return false;
      const bool handled = focus->GetEventHandler()->ProcessEvent(event);
      m_forwardGuard.Leave();
      if (handled) return true;
    }
  }
  return RichTextReportFrameBase::ProcessEvent(event);
}

// Lays the whole template out afresh before the click is passed on, so the control finds the
// clicked position in a current layout. Without Skip the click would not move the caret.
void RichTextReportFrame::OnTemplateLeftDown(wxMouseEvent& event) {
  m_richTextTemplate->GetBuffer().Invalidate(wxRICHTEXT_ALL);
  m_richTextTemplate->LayoutContent();
  event.Skip();
}

// Loading a document that brings its own styles asks before replacing the sheet. Refusing keeps
// the one m_styleSheet owns, which the combo, the list and both pages point to.
void RichTextReportFrame::OnStyleSheetReplacing(wxRichTextEvent& event) { event.Veto(); }

// Bound on the frame, so it receives links clicked in its child controls. The link is passed as
// UTF-8, the encoding of m_programFolder, and the target is converted back from it.
void RichTextReportFrame::OnURL(wxTextUrlEvent& event) {
  const wxString link = event.GetString();
  wxLaunchDefaultBrowser(wxString::FromUTF8(report_link_target(link.utf8_string(), m_programFolder)));
}

}  // namespace Ombrelquasite
