/*
 * Builds the widgets of the report editor frame and wires their events to handlers. The
 * constructor fills the menu bar from a table, then the tool bar from another table, then the
 * notebook pages, and connects the events last, since the connection table reaches menu items and
 * controls through members that the earlier steps set. Menu and tool commands are matched by
 * numeric id, three Insert items by their item pointer, and the body's widgets by control pointer.
 * The destructor undoes the connections with the same table. Handlers are named by member pointer,
 * so overrides in a derived class get the events.
 */
#include "app/layouts/gui/report_editor_layout.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "app/layouts/gui/layout_parts.h"
#include "app/layouts/layout_tables.h"
#include "engine/core/translate.h"
#include "widgets/wx/layout_icons.h"
#include "widgets/wx/offscreen_layout_rich_text.h"

namespace Ombrelquasite {

using namespace layouts;
using VexalmorinthapelWidgets::BeginLayout;
using VexalmorinthapelWidgets::kToolIconSize;
using VexalmorinthapelWidgets::LoadIcon;
using VexalmorinthapelWidgets::OffscreenLayoutRichTextCtrl;

// The comma expression runs BeginLayout() before the wxFrame constructor is entered and then
// yields parent unchanged. Moving the call into the body would run it only after the native frame
// exists.
RichTextReportFrameBase::RichTextReportFrameBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : wxFrame((BeginLayout(), parent), id, title, pos, size, style, "frame") {
  // The frame cannot be made smaller than 1000 x 600; wxDefaultSize leaves the maximum open.
  SetSizeHints(wxSize(1000, 600), wxDefaultSize);
  BuildMenus();
  m_toolBar = CreateToolBar(wxTB_HORIZONTAL, wxID_ANY, "toolbar");
  // Tools appear in table order. A row must have a label, since it goes to ui_text unchecked,
  // while shortHelp may be null and then gives an empty tip. The kind is cast straight to
  // wxItemKind, so its numbers must be the toolkit's.
  for (const ToolRow& t : report_editor_tools()) {
    m_toolBar->AddTool(t.id, ui_text(t.label), LoadIcon(t.icon, kToolIconSize), wxNullBitmap,
                       static_cast<wxItemKind>(t.kind), t.shortHelp ? ui_text(t.shortHelp) : wxString(),
                       wxEmptyString);
  }
  // Tools added to a wxToolBar take effect only once Realize() is called, so this follows the
  // loop.
  m_toolBar->Realize();
  BuildBody();
  // Must stay last: the table holds pointers to members such as m_notebook and m_itemInsertImage,
  // which have to point at live widgets by now. It also means that page selections made while
  // building do not reach the notebook handlers.
  Connections().Connect(*this);
}

// Walks the menu table and the member array in step, so the first table becomes m_menuFile, the
// second m_menuEdit and so on. The table must keep this order and hold no more than five menus,
// because m indexes the array without a check.
void RichTextReportFrameBase::BuildMenus() {
  m_menubar = new wxMenuBar(0);
  wxMenu** menus[] = {&m_menuFile, &m_menuEdit, &m_menuFormat, &m_menuInsert, &m_menuLists};
  int m = 0;
  for (const MenuTable& table : report_editor_menus()) {
    wxMenu* menu = new wxMenu();
    *menus[m++] = menu;
    for (const MenuRow& row : table.items) {
      // A row with a null label stands for a separator; its id and kind are not read.
      if (!row.label) {
        menu->AppendSeparator();
        continue;
      }
      // kAutomaticId asks the toolkit to choose the id. Such an item has no constant to connect
      // by, which is why its pointer is kept below.
      auto* item = new wxMenuItem(menu, row.id == kAutomaticId ? wxID_ANY : row.id, ui_text(row.label),
                                  wxEmptyString, static_cast<wxItemKind>(row.kind));
      menu->Append(item);
      // Starts greyed out. The connection table has a menu handler for this id but no update
      // handler, so nothing in this class enables it again.
      if (row.id == kIdManageStyles) item->Enable(false);
      if (row.id == kAutomaticId) {
        // Picks the first slot that is still null: the first automatic row becomes the image item,
        // the second the text box item, the third the table item. The rows must therefore come in
        // that order, and a fourth automatic row would overwrite m_itemInsertTable.
        wxMenuItem*& slot = !m_itemInsertImage ? m_itemInsertImage : !m_itemInsertTextBox ? m_itemInsertTextBox
                                                                                            : m_itemInsertTable;
        slot = item;
      }
    }
    // The menu bar takes ownership of the menu, so the m_menu members are plain references that
    // must not be deleted.
    m_menubar->Append(menu, ui_text(table.title));
  }
  SetMenuBar(m_menubar);
}

// Works from the inside out: each page gets its children, then its sizer, then Fit, and only then
// joins its notebook, so that the notebook sees a page with a known size.
void RichTextReportFrameBase::BuildBody() {
  auto* main = new wxBoxSizer(wxVERTICAL);
  m_notebook = new wxNotebook(this, kIdMainNotebook, wxDefaultPosition, wxDefaultSize, 0, "notebook");

  // A page must be a child of the notebook it is added to, hence m_notebook and not the frame as
  // parent.
  m_panelTemplate = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxBORDER_SUNKEN, "panel");
  m_sizerTemplate = new wxBoxSizer(wxHORIZONTAL);
  // Both editors start at a size that holds their scroll bars: the toolkit
  // allocates a page's children before the page's first layout, and at the
  // default 10 x 10 it complained of their scroll bars on standard error.
  const wxSize editorStart(200, 150);
  m_richTextTemplate = new OffscreenLayoutRichTextCtrl(m_panelTemplate, wxID_ANY, wxEmptyString, wxDefaultPosition, editorStart,
                                          wxHSCROLL | wxBORDER_NONE | wxWANTS_CHARS, wxDefaultValidator, "text");
  // Proportion 1 gives the editor all spare width; the side notebook is added with 0 and keeps its
  // own width.
  m_sizerTemplate->Add(m_richTextTemplate, 1, wxEXPAND, 5);
  m_notebookSide = new wxNotebook(m_panelTemplate, kIdReportSideNotebook, wxDefaultPosition, wxDefaultSize, 0,
                                  "notebook");
  m_panelTemplates = new wxPanel(m_notebookSide, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  auto* templates = new wxBoxSizer(wxVERTICAL);
  // The list starts empty, and single selection means that at most one template is chosen at a
  // time.
  m_listTemplates = new wxListBox(m_panelTemplates, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(),
                                  wxLB_SINGLE, wxDefaultValidator, "listBox");
  // Room for a few names and the list's scroll bars: squeezed under its
  // three buttons it was laid out lower than its scroll bars, which GTK
  // reported on standard error at every report.
  m_listTemplates->SetMinSize(wxSize(-1, 8 * m_listTemplates->GetCharHeight()));
  // The list takes the spare height and the buttons below keep theirs. The minimum above holds
  // eight text lines, so a character height of 17 pixels gives 136.
  templates->Add(m_listTemplates, 1, wxEXPAND | wxALL, 5);
  // Makes a button and appends it to the templates column at once, so the order of the calls is
  // the order on screen. Label and tip are translated in here, so callers pass untranslated text.
  auto button = [&](int id, const char* label, const char* tip, int flags) {
    auto* b = new wxButton(m_panelTemplates, id, ui_text(label), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "button");
    b->SetToolTip(ui_text(tip));
    templates->Add(b, 0, flags, 5);
    return b;
  };
  using ci::catalog_text;
  m_buttonAddTemplate =
      button(kIdAddTemplate, catalog_text("Add to list"), catalog_text("Add template to list"),
             wxEXPAND | wxLEFT | wxRIGHT);
  m_buttonRemoveTemplate =
      button(kIdRemoveTemplate, catalog_text("Remove from list"), catalog_text("Remove template from list"),
             wxEXPAND | wxLEFT | wxRIGHT);
  // Only the last button asks for wxBOTTOM, which leaves 5 pixels under the column without
  // widening the gaps between the buttons.
  m_buttonLoadTemplate =
      button(kIdLoadTemplate, catalog_text("Load from list"), catalog_text("Load template from list"),
             wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM);
  m_panelTemplates->SetSizer(templates);
  m_panelTemplates->Layout();
  templates->Fit(m_panelTemplates);
  m_notebookSide->AddPage(m_panelTemplates, ui_text("Templates"), true);
  // This page has a sizer with nothing in it; content added later needs a new Layout().
  m_panelStyles = new wxPanel(m_notebookSide, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  auto* styles = new wxBoxSizer(wxVERTICAL);
  m_panelStyles->SetSizer(styles);
  m_panelStyles->Layout();
  styles->Fit(m_panelStyles);
  m_notebookSide->AddPage(m_panelStyles, ui_text("Styles"), false);
  m_sizerTemplate->Add(m_notebookSide, 0, wxEXPAND | wxALL, 5);
  m_panelTemplate->SetSizer(m_sizerTemplate);
  m_panelTemplate->Layout();
  m_sizerTemplate->Fit(m_panelTemplate);
  // The last argument selects this page, so the window opens on the template and not on the
  // report.
  m_notebook->AddPage(m_panelTemplate, ui_text("Template"), true);

  m_panelReport = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  auto* report = new wxBoxSizer(wxVERTICAL);
  // wxRE_READONLY stops edits by the user only; code can still write the report into the control.
  m_richTextReport = new OffscreenLayoutRichTextCtrl(m_panelReport, wxID_ANY, wxEmptyString, wxDefaultPosition, editorStart,
                                        wxRE_READONLY | wxVSCROLL | wxHSCROLL | wxBORDER_SUNKEN | wxWANTS_CHARS,
                                        wxDefaultValidator, "text");
  report->Add(m_richTextReport, 1, wxEXPAND, 5);
  m_panelReport->SetSizer(report);
  m_panelReport->Layout();
  report->Fit(m_panelReport);
  m_notebook->AddPage(m_panelReport, ui_text("Report"), false);

  // The notebook is the sole item of the frame's sizer, so it follows the frame's size, with a 5
  // pixel gap at the top alone.
  main->Add(m_notebook, 1, wxEXPAND | wxTOP, 5);
  SetSizer(main);
  Layout();
  Centre(wxBOTH);
}

// Runs while the child widgets still exist, since the toolkit destroys them in the base class
// destructors, which come afterwards. The derived part is already gone here, so the events must be
// cut before anything more is sent.
RichTextReportFrameBase::~RichTextReportFrameBase() { DisconnectEvents(); }
bool RichTextReportFrameBase::DisconnectEvents() { return Connections().Disconnect(*this); }

// Gives the one table that both Connect and Disconnect use, so what is attached and what is
// detached cannot drift apart.
const VexalmorinthapelWidgets::LayoutConnections<RichTextReportFrameBase>& RichTextReportFrameBase::Connections() {
  using F = RichTextReportFrameBase;
  // Built on the first call and then shared by every frame of this class, which works because it
  // stores member pointers and no object addresses. OnUpdateFormat serves nine ids: font,
  // paragraph, format and the six list commands. The indent and spacing commands have no update
  // entry. A new command needs its entry here, or its handler is not called.
  static const auto table =
      VexalmorinthapelWidgets::LayoutConnections<F>()
          .OnForm(wxEVT_CLOSE_WINDOW, &F::OnClose)
          .OnId(kIdClearTemplate, wxEVT_MENU, &F::OnClearTemplate)
          .OnId(kIdStockOpen, wxEVT_MENU, &F::OnOpenTemplate)
          .OnId(kIdStockSave, wxEVT_MENU, &F::OnSaveTemplate)
          .OnId(kIdStockSaveAs, wxEVT_MENU, &F::OnSaveTemplateAs)
          .OnId(kIdSaveReportAs, wxEVT_MENU, &F::OnSaveReportAs)
          .OnId(kIdPageSetup, wxEVT_MENU, &F::OnPageSetup)
          .OnId(kIdPrintReport, wxEVT_MENU, &F::OnPrint)
          .OnId(kIdPreviewReport, wxEVT_MENU, &F::OnPreview)
          .OnId(kIdCloseReportEditor, wxEVT_MENU, &F::OnMenuClose)
          .OnId(kIdAddRowsColumnsBefore, wxEVT_MENU, &F::OnAddRowsColumnsBefore)
          .OnId(kIdAddRowsColumnsBefore, wxEVT_UPDATE_UI, &F::OnUpdateAddRowsColumnsBefore)
          .OnId(kIdAddRowsColumnsAfter, wxEVT_MENU, &F::OnAddRowsColumnsAfter)
          .OnId(kIdAddRowsColumnsAfter, wxEVT_UPDATE_UI, &F::OnUpdateAddRowsColumnsAfter)
          .OnId(kIdDeleteRow, wxEVT_MENU, &F::OnDeleteRow)
          .OnId(kIdDeleteRow, wxEVT_UPDATE_UI, &F::OnUpdateDeleteRow)
          .OnId(kIdDeleteColumn, wxEVT_MENU, &F::OnDeleteColumn)
          .OnId(kIdDeleteColumn, wxEVT_UPDATE_UI, &F::OnUpdateDeleteColumn)
          .OnId(kIdBold, wxEVT_MENU, &F::OnBold)
          .OnId(kIdBold, wxEVT_UPDATE_UI, &F::OnUpdateBold)
          .OnId(kIdItalic, wxEVT_MENU, &F::OnItalic)
          .OnId(kIdItalic, wxEVT_UPDATE_UI, &F::OnUpdateItalic)
          .OnId(kIdUnderline, wxEVT_MENU, &F::OnUnderline)
          .OnId(kIdUnderline, wxEVT_UPDATE_UI, &F::OnUpdateUnderline)
          .OnId(kIdAlignLeft, wxEVT_MENU, &F::OnAlignLeft)
          .OnId(kIdAlignLeft, wxEVT_UPDATE_UI, &F::OnUpdateAlignLeft)
          .OnId(kIdAlignCentre, wxEVT_MENU, &F::OnAlignCentre)
          .OnId(kIdAlignCentre, wxEVT_UPDATE_UI, &F::OnUpdateAlignCentre)
          .OnId(kIdAlignRight, wxEVT_MENU, &F::OnAlignRight)
          .OnId(kIdAlignRight, wxEVT_UPDATE_UI, &F::OnUpdateAlignRight)
          .OnId(kIdFont, wxEVT_MENU, &F::OnFont)
          .OnId(kIdFont, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnId(kIdParagraph, wxEVT_MENU, &F::OnParagraph)
          .OnId(kIdParagraph, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnId(kIdFormat, wxEVT_MENU, &F::OnFormat)
          .OnId(kIdFormat, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnId(kIdIndentMore, wxEVT_MENU, &F::OnIndentMore)
          .OnId(kIdIndentLess, wxEVT_MENU, &F::OnIndentLess)
          .OnId(kIdLineSpacingHalf, wxEVT_MENU, &F::OnLineSpacingHalf)
          .OnId(kIdLineSpacingSingle, wxEVT_MENU, &F::OnLineSpacingSingle)
          .OnId(kIdLineSpacingDouble, wxEVT_MENU, &F::OnLineSpacingDouble)
          .OnId(kIdParagraphSpacingMore, wxEVT_MENU, &F::OnParagraphSpacingMore)
          .OnId(kIdParagraphSpacingLess, wxEVT_MENU, &F::OnParagraphSpacingLess)
          .OnId(kIdManageStyles, wxEVT_MENU, &F::OnManageStyles)
          .OnId(kIdInsertSymbol, wxEVT_MENU, &F::OnInsertSymbol)
          .OnId(kIdInsertURL, wxEVT_MENU, &F::OnInsertURL)
          .OnId(kIdInsertReportTag, wxEVT_MENU, &F::OnInsertTag)
          .OnItem(&F::m_itemInsertImage, wxEVT_MENU, &F::OnInsertImage)
          .OnItem(&F::m_itemInsertTextBox, wxEVT_MENU, &F::OnInsertTextBox)
          .OnItem(&F::m_itemInsertTable, wxEVT_MENU, &F::OnInsertTable)
          .OnId(kIdBulletsAndNumbering, wxEVT_MENU, &F::OnBulletsAndNumbering)
          .OnId(kIdNumberList, wxEVT_MENU, &F::OnNumberList)
          .OnId(kIdNumberList, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnId(kIdItemizeList, wxEVT_MENU, &F::OnItemizeList)
          .OnId(kIdItemizeList, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnId(kIdRenumberList, wxEVT_MENU, &F::OnRenumberList)
          .OnId(kIdRenumberList, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnId(kIdPromoteList, wxEVT_MENU, &F::OnPromoteList)
          .OnId(kIdPromoteList, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnId(kIdDemoteList, wxEVT_MENU, &F::OnDemoteList)
          .OnId(kIdDemoteList, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnId(kIdClearList, wxEVT_MENU, &F::OnClearList)
          .OnId(kIdClearList, wxEVT_UPDATE_UI, &F::OnUpdateFormat)
          .OnControl(&F::m_notebook, wxEVT_NOTEBOOK_PAGE_CHANGED, &F::OnNotebookPageChanged)
          .OnControl(&F::m_notebook, wxEVT_NOTEBOOK_PAGE_CHANGING, &F::OnNotebookPageChanging)
          .OnControl(&F::m_richTextTemplate, wxEVT_LEFT_DOWN, &F::OnTemplateLeftDown)
          .OnControl(&F::m_listTemplates, wxEVT_LEFT_DCLICK, &F::OnTemplateListDClick)
          .OnControl(&F::m_listTemplates, wxEVT_LISTBOX, &F::OnTemplateListSelected)
          .OnControl(&F::m_buttonAddTemplate, wxEVT_BUTTON, &F::OnAddTemplate)
          .OnControl(&F::m_buttonAddTemplate, wxEVT_UPDATE_UI, &F::OnUpdateAddTemplate)
          .OnControl(&F::m_buttonRemoveTemplate, wxEVT_BUTTON, &F::OnRemoveTemplate)
          .OnControl(&F::m_buttonRemoveTemplate, wxEVT_UPDATE_UI, &F::OnUpdateRemoveTemplate)
          .OnControl(&F::m_buttonLoadTemplate, wxEVT_BUTTON, &F::OnLoadTemplate)
          .OnControl(&F::m_buttonLoadTemplate, wxEVT_UPDATE_UI, &F::OnUpdateLoadTemplate);
  return table;
}

}  // namespace Ombrelquasite
