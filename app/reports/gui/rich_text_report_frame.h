// The report editor: the user edits a report template (rich text with tag
// texts between angle brackets) on the "Template" page and sees, prints and
// saves the report generated from it on the "Report" page. Templates come
// from the program's own folder (one default per language), from the
// favourite templates kept in the settings, from the project (which keeps
// its template) or from any file. The main window makes one editor and
// hides it when the user closes it.
#pragma once

#include <wx/richtext/richtextbuffer.h>
#include <wx/utils.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/layouts/gui/report_editor_layout.h"
#include "app/reports/gui/report_printout.h"
#include "app/reports/gui/shown_document_view.h"
#include "app/reports/report_templates.h"
#include "engine/core/parameter_map.h"
#include "widgets/prompter.h"

class wxRichTextPrinting;
class wxRichTextStyleComboCtrl;
class wxRichTextStyleListCtrl;
class wxRichTextStyleSheet;
class wxRichTextTable;

namespace Ombrelquasite {

class ReportTagFactory;

class RichTextReportFrame : public RichTextReportFrameBase {
 public:
  // Copies the open project's report parameters into the map / replaces
  // them by the map.
  using ReportParamsReader = std::function<void(ci::ParameterMap&)>;
  using ReportParamsWriter = std::function<void(const ci::ParameterMap&)>;

  // The catalogue and the settings are shared with the main window;
  // `programFolder` is UTF-8.
  RichTextReportFrame(std::shared_ptr<ReportTagFactory> tags, std::shared_ptr<ci::ParameterMap> settings,
                      ReportParamsReader readParams, ReportParamsWriter writeParams, std::string programFolder,
                      wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxDEFAULT_FRAME_STYLE);
  ~RichTextReportFrame() override;

  // Showing regenerates the report (and ends on the "Report" page after
  // the first showing); hiding gives back the user's template after a
  // report made from a template file.
  bool Show(bool show = true) override;
  // Commands go first to the focused control inside the editor, so Undo,
  // Cut, Copy, Paste and Select All reach the document being edited.
  bool ProcessEvent(wxEvent& event) override;

  // Shows the editor over every other top-level window, which stay
  // disabled until it is closed.
  void ShowModalOverOthers();
  void BeginModality();

  // ---- Templates and generation.
  void NewReport();
  void LoadDefaultTemplate();
  // Loads a template file, generates its report and shows it with the
  // "Template" page locked; false (nothing shown) when the file cannot be
  // loaded. Closing the editor restores the user's template.
  bool GenerateFromTemplate(const std::wstring& path);
  // Makes the report from the template; false, the report page emptied and
  // the user told, when memory ran short.
  bool GenerateReport();
  // The last report asked for ran out of memory (or had no room to start).
  bool GenerationFailed() const { return m_generationFailed; }
  // Why the last report or save asked was refused (empty when it was not,
  // or no reason is known): a script's reason, and the save box's text.
  const std::wstring& Refusal() const { return m_refusal; }
  // Whether there is room to show the editor and make a report; when not,
  // the user is told and GenerationFailed holds. Clears it otherwise.
  bool RoomForReport();
  // The project's template as rich-text XML; an empty or unreadable one
  // gives the default template.
  void LoadTemplateFromStream(std::istream& in);
  void SaveTemplateToStream(std::ostream& out);
  // Saves the report, the kind chosen by the extension (".pdf" included);
  // false when it could not, Refusal() then saying why (no box).
  bool SaveReport(const std::wstring& path);
  // Whether the report page holds a report (one made, or opened).
  bool HasReport() const;
  // Saves a document: a temporary file replaces the old one only when
  // complete.
  bool SaveBuffer(wxRichTextCtrl& ctrl, const std::wstring& path);

  std::vector<std::string> GetFavouriteTemplates();
  void SetFavouriteTemplates(const std::vector<std::string>& favourites);
  void FillTemplateList();
  // The file-save dialog's wildcard and the kinds of its entries, the
  // report's with PDF last.
  wxString SaveWildcard(bool report, std::vector<int>* kinds = nullptr) const;
  // The extensions of the wildcard's kinds, in its order ("txt", "html", ...).
  std::vector<std::string> SaveExtensions(bool report) const;
  // The open project's file (empty for a new one), where Save report as...
  // opens; and what it opens with.
  void SetProjectFile(std::function<std::wstring()> projectFile) { m_projectFile = std::move(projectFile); }
  ReportSaveStart ReportSaveDialogStart() const;
  // Saves the document to the file chosen in the save dialog with its
  // filter (the filter's extension added when the name has none of the
  // listed ones); a report's kind is remembered for the next dialog.
  bool SaveChosenFile(wxRichTextCtrl& ctrl, const std::wstring& chosen, int filter, bool report);

  void SetPrompter(std::shared_ptr<VexalmorinthapelWidgets::Prompter> prompter) { m_prompter = std::move(prompter); }
  // Where a generation that takes more than a second tells how far it has
  // come (the main window's status bar); an empty text when it is done.
  void SetProgressSink(std::function<void(const std::wstring&)> sink) { m_progressSink = std::move(sink); }
  // Called between two steps of a generation (after each tag text), where
  // the window's thread may answer what cannot wait for the report's end.
  void SetTurn(std::function<void()> turn) { m_turn = std::move(turn); }

  // The controls, for the main window and tests.
  wxRichTextCtrl& TemplateCtrl() { return *m_richTextTemplate; }
  wxRichTextCtrl& ReportCtrl() { return *m_richTextReport; }
  // How each page shows its document: whole, or by its beginning where it
  // is too long to be laid out (shown_document_view.h).
  ShownDocumentView& ShownTemplate() { return *m_templateShown; }
  ShownDocumentView& ShownReport() { return *m_reportShown; }
  wxNotebook& Pages() { return *m_notebook; }
  wxListBox& TemplateList() { return *m_listTemplates; }
  wxToolBar& ToolBar() { return *m_toolBar; }
  wxRichTextStyleSheet& StyleSheet() { return *m_styleSheet; }
  wxRichTextPrinting& Printing() { return *m_printing; }
  bool HasSavedTemplate() const { return m_templateSaved; }
  const std::shared_ptr<ReportTagFactory>& Tags() const { return m_tags; }

  // Page setup margins and paper from and into the project's report
  // parameters.
  void LoadPageMargins();
  void SavePageMargins();
  // The paper, margins, header and footer the report is printed with.
  ReportPageSetup CurrentPageSetup();

  // The table the template's focus is in (the focus object itself or the
  // cell's table), else null; the rows and columns of focused cells.
  wxRichTextTable* GetFocusedTable();
  void GetFocusedCellPosition(wxRichTextTable& table, std::vector<int>& rows, std::vector<int>& columns);
  // Adds the rows and columns the user asks for around the focused cell.
  void AddRowsAndColumns(wxRichTextTable& table, bool before, int rows, int columns);
  // Writes a table of rows x columns, "This is cell1, 1" and so on.
  void InsertTable(int rows, int columns);
  // Writes a text box holding "Enter text here".
  void InsertTextBox();
  // Writes a link, blue and underlined.
  void InsertURL(const wxString& url);
  // Writes "<" + tag + ">".
  void InsertTagText(const std::wstring& tag);

  // The Format menu's indent and spacing steps on the template.
  void ChangeIndent(bool more);
  void SetLineSpacing(int spacing);
  void ChangeParagraphSpacing(bool more);

  // Commands of one page, the others disabled.
  void EnablePageCommands();

 protected:
  void OnMenuClose(wxCommandEvent& event) override;
  void OnClose(wxCloseEvent& event) override;
  void OnClearTemplate(wxCommandEvent& event) override;
  void OnOpenTemplate(wxCommandEvent& event) override;
  void OnSaveTemplate(wxCommandEvent& event) override;
  void OnSaveTemplateAs(wxCommandEvent& event) override;
  void OnSaveReportAs(wxCommandEvent& event) override;
  void OnPageSetup(wxCommandEvent& event) override;
  void OnPrint(wxCommandEvent& event) override;
  void OnPreview(wxCommandEvent& event) override;
  void OnAddRowsColumnsBefore(wxCommandEvent& event) override;
  void OnUpdateAddRowsColumnsBefore(wxUpdateUIEvent& event) override;
  void OnAddRowsColumnsAfter(wxCommandEvent& event) override;
  void OnUpdateAddRowsColumnsAfter(wxUpdateUIEvent& event) override;
  void OnDeleteRow(wxCommandEvent& event) override;
  void OnUpdateDeleteRow(wxUpdateUIEvent& event) override;
  void OnDeleteColumn(wxCommandEvent& event) override;
  void OnUpdateDeleteColumn(wxUpdateUIEvent& event) override;
  void OnBold(wxCommandEvent& event) override;
  void OnUpdateBold(wxUpdateUIEvent& event) override;
  void OnItalic(wxCommandEvent& event) override;
  void OnUpdateItalic(wxUpdateUIEvent& event) override;
  void OnUnderline(wxCommandEvent& event) override;
  void OnUpdateUnderline(wxUpdateUIEvent& event) override;
  void OnAlignLeft(wxCommandEvent& event) override;
  void OnUpdateAlignLeft(wxUpdateUIEvent& event) override;
  void OnAlignCentre(wxCommandEvent& event) override;
  void OnUpdateAlignCentre(wxUpdateUIEvent& event) override;
  void OnAlignRight(wxCommandEvent& event) override;
  void OnUpdateAlignRight(wxUpdateUIEvent& event) override;
  void OnFont(wxCommandEvent& event) override;
  void OnUpdateFormat(wxUpdateUIEvent& event) override;
  void OnParagraph(wxCommandEvent& event) override;
  void OnFormat(wxCommandEvent& event) override;
  void OnIndentMore(wxCommandEvent& event) override;
  void OnIndentLess(wxCommandEvent& event) override;
  void OnLineSpacingHalf(wxCommandEvent& event) override;
  void OnLineSpacingSingle(wxCommandEvent& event) override;
  void OnLineSpacingDouble(wxCommandEvent& event) override;
  void OnParagraphSpacingMore(wxCommandEvent& event) override;
  void OnParagraphSpacingLess(wxCommandEvent& event) override;
  void OnManageStyles(wxCommandEvent& event) override;
  void OnInsertSymbol(wxCommandEvent& event) override;
  void OnInsertURL(wxCommandEvent& event) override;
  void OnInsertTag(wxCommandEvent& event) override;
  void OnInsertImage(wxCommandEvent& event) override;
  void OnInsertTextBox(wxCommandEvent& event) override;
  void OnInsertTable(wxCommandEvent& event) override;
  void OnBulletsAndNumbering(wxCommandEvent& event) override;
  void OnNumberList(wxCommandEvent& event) override;
  void OnItemizeList(wxCommandEvent& event) override;
  void OnRenumberList(wxCommandEvent& event) override;
  void OnPromoteList(wxCommandEvent& event) override;
  void OnDemoteList(wxCommandEvent& event) override;
  void OnClearList(wxCommandEvent& event) override;
  void OnNotebookPageChanged(wxBookCtrlEvent& event) override;
  void OnNotebookPageChanging(wxBookCtrlEvent& event) override;
  void OnTemplateLeftDown(wxMouseEvent& event) override;
  void OnTemplateListDClick(wxMouseEvent& event) override;
  void OnAddTemplate(wxCommandEvent& event) override;
  void OnUpdateAddTemplate(wxUpdateUIEvent& event) override;
  void OnRemoveTemplate(wxCommandEvent& event) override;
  void OnUpdateRemoveTemplate(wxUpdateUIEvent& event) override;
  void OnLoadTemplate(wxCommandEvent& event) override;
  void OnUpdateLoadTemplate(wxUpdateUIEvent& event) override;

 private:
  void CreateStyles();
  void AdaptToolBar();
  void OnStyleSheetReplacing(wxRichTextEvent& event);
  void OnURL(wxTextUrlEvent& event);
  // Loads a file into the template as XML; false on any failure.
  bool LoadTemplateFile(const wxString& path);
  // After every load: black text in the document, its boxes and tables.
  void NormalizeTemplateColours();
  // The user's template back after a report made from a template file.
  void RestoreSavedTemplate();
  // After the template's document was filled anew: shown whole and laid
  // out as before, or by its beginning (then its commands are disabled).
  void ShowTemplate();
  void SaveBufferAs(wxRichTextCtrl& ctrl, int presetFilter, bool report);
  bool SavePdf(wxRichTextCtrl& ctrl, const std::wstring& path);
  void ShowFormattingDialog(long pages, int applyFlags);
  // After rows or columns changed: layout, focus back to the document.
  void FinishTableEdit(wxRichTextTable& table);
  // Deletes the focused cells' rows (or columns), the highest first.
  void DeleteFocusedRowsOrColumns(bool rows);
  void ListCommand(const std::function<void(const wxRichTextRange&)>& command);
  int SelectedFavourite();
  std::string ProgramFolder() const { return m_programFolder; }

  std::shared_ptr<ReportTagFactory> m_tags;
  std::shared_ptr<ci::ParameterMap> m_settings;
  std::unique_ptr<wxRichTextStyleSheet> m_styleSheet;
  std::unique_ptr<wxRichTextPrinting> m_printing;
  bool m_outOfDate = true;
  wxRichTextBuffer m_savedTemplate;
  bool m_templateSaved = false;
  wxRichTextStyleComboCtrl* m_styleCombo = nullptr;
  wxRichTextStyleListCtrl* m_styleList = nullptr;
  bool m_firstShow = true;
  ReportParamsReader m_readParams;
  ReportParamsWriter m_writeParams;
  wxString m_documentTitle;
  std::string m_programFolder;
  std::shared_ptr<VexalmorinthapelWidgets::Prompter> m_prompter;
  bool m_generationFailed = false;
  std::wstring m_refusal;
  void TellNoMemoryForReport();
  // Tells the user (when there is a prompter) and keeps the text as the refusal.
  void TellRefusal(const wxString& text);
  // Keeps as the refusal (for a script, and for the box of a save the user
  // asked for) that the file at `path` could not be written, and why.
  void KeepWriteFailure(const std::wstring& path, std::error_code why);
  // The box of a save the user asked for that failed: the refusal kept, or
  // that the file could not be saved.
  void TellSaveFailure();
  CommandForwardGuard m_forwardGuard;
  std::unique_ptr<wxWindowDisabler> m_modality;
  std::function<void(const std::wstring&)> m_progressSink;
  std::function<void()> m_turn;
  std::function<std::wstring()> m_projectFile;
  std::unique_ptr<ShownDocumentView> m_templateShown;
  std::unique_ptr<ShownDocumentView> m_reportShown;
};

// Registers the rich-text file kinds the editor saves and loads (plain text
// is built in; HTML before XML), once.
void register_report_file_kinds();

}  // namespace Ombrelquasite
