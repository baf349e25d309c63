// Layout of the report editor: the File, Edit, Format, Insert and Lists
// menus, the tool bar, and a notebook of two pages, "Template" (the
// template editor beside a side notebook with the favourite templates and
// an empty "Styles" page) and "Report" (the read-only report view). Every
// event goes to a virtual handler that skips by default; the report editor
// derives from it. Widgets are owned by the toolkit.
#pragma once

#include <wx/bookctrl.h>
#include <wx/frame.h>

#include "widgets/wx/layout_connections.h"

// Only pointers to these classes appear below, so declarations are enough. wxFrame is a base class
// and needs its full header.
class wxBoxSizer;
class wxButton;
class wxListBox;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxNotebook;
class wxPanel;
class wxRichTextCtrl;
class wxToolBar;

namespace Ombrelquasite {

// The 66 handlers in declaration order (name, event class).
#define OMBREL_REPORT_EDITOR_HANDLERS(X)                                                                         \
  X(OnMenuClose, wxCommandEvent) X(OnClose, wxCloseEvent) X(OnClearTemplate, wxCommandEvent)                    \
  X(OnOpenTemplate, wxCommandEvent) X(OnSaveTemplate, wxCommandEvent) X(OnSaveTemplateAs, wxCommandEvent)       \
  X(OnSaveReportAs, wxCommandEvent) X(OnPageSetup, wxCommandEvent) X(OnPrint, wxCommandEvent)                   \
  X(OnPreview, wxCommandEvent) X(OnAddRowsColumnsBefore, wxCommandEvent)                                        \
  X(OnUpdateAddRowsColumnsBefore, wxUpdateUIEvent) X(OnAddRowsColumnsAfter, wxCommandEvent)                    \
  X(OnUpdateAddRowsColumnsAfter, wxUpdateUIEvent) X(OnDeleteRow, wxCommandEvent)                                \
  X(OnUpdateDeleteRow, wxUpdateUIEvent) X(OnDeleteColumn, wxCommandEvent) X(OnUpdateDeleteColumn, wxUpdateUIEvent) \
  X(OnBold, wxCommandEvent) X(OnUpdateBold, wxUpdateUIEvent) X(OnItalic, wxCommandEvent)                        \
  X(OnUpdateItalic, wxUpdateUIEvent) X(OnUnderline, wxCommandEvent) X(OnUpdateUnderline, wxUpdateUIEvent)       \
  X(OnAlignLeft, wxCommandEvent) X(OnUpdateAlignLeft, wxUpdateUIEvent) X(OnAlignCentre, wxCommandEvent)         \
  X(OnUpdateAlignCentre, wxUpdateUIEvent) X(OnAlignRight, wxCommandEvent) X(OnUpdateAlignRight, wxUpdateUIEvent) \
  X(OnFont, wxCommandEvent) X(OnUpdateFormat, wxUpdateUIEvent) X(OnParagraph, wxCommandEvent)                   \
  X(OnFormat, wxCommandEvent) X(OnIndentMore, wxCommandEvent) X(OnIndentLess, wxCommandEvent)                   \
  X(OnLineSpacingHalf, wxCommandEvent) X(OnLineSpacingSingle, wxCommandEvent)                                   \
  X(OnLineSpacingDouble, wxCommandEvent) X(OnParagraphSpacingMore, wxCommandEvent)                              \
  X(OnParagraphSpacingLess, wxCommandEvent) X(OnManageStyles, wxCommandEvent) X(OnInsertSymbol, wxCommandEvent) \
  X(OnInsertURL, wxCommandEvent) X(OnInsertTag, wxCommandEvent) X(OnInsertImage, wxCommandEvent)                \
  X(OnInsertTextBox, wxCommandEvent) X(OnInsertTable, wxCommandEvent) X(OnBulletsAndNumbering, wxCommandEvent)  \
  X(OnNumberList, wxCommandEvent) X(OnItemizeList, wxCommandEvent) X(OnRenumberList, wxCommandEvent)            \
  X(OnPromoteList, wxCommandEvent) X(OnDemoteList, wxCommandEvent) X(OnClearList, wxCommandEvent)               \
  X(OnNotebookPageChanged, wxBookCtrlEvent) X(OnNotebookPageChanging, wxBookCtrlEvent)                          \
  X(OnTemplateLeftDown, wxMouseEvent) X(OnTemplateListDClick, wxMouseEvent)                                     \
  X(OnTemplateListSelected, wxCommandEvent) X(OnAddTemplate, wxCommandEvent)                                    \
  X(OnUpdateAddTemplate, wxUpdateUIEvent) X(OnRemoveTemplate, wxCommandEvent)                                   \
  X(OnUpdateRemoveTemplate, wxUpdateUIEvent) X(OnLoadTemplate, wxCommandEvent)                                  \
  X(OnUpdateLoadTemplate, wxUpdateUIEvent)

// Base for the real report editor, which overrides the handlers it needs and reaches the widgets
// through the protected members. An override must keep the exact name and event class from the
// list above, or it hides the handler and is not called.
class RichTextReportFrameBase : public wxFrame {
 public:
  // Builds the complete window and connects its events. While it runs the derived object does not
  // exist yet, so virtual calls made during it end in this class.
  RichTextReportFrameBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                          const wxSize& size, long style);
  ~RichTextReportFrameBase() override;
  // Detaches what the constructor connected and passes on the result of Disconnect. It is public,
  // so events can be cut before the destructor, which calls it again.
  bool DisconnectEvents();
  // Static because the table describes the class and not one frame; Connect and Disconnect are
  // handed the frame to work on.
  static const VexalmorinthapelWidgets::LayoutConnections<RichTextReportFrameBase>& Connections();

 protected:
  // The widget pointers from here to m_richTextReport have no initial value. They are set while
  // the constructor runs BuildMenus, CreateToolBar and BuildBody, and must not be read before
  // that.
  wxMenuBar* m_menubar;
  wxMenu* m_menuFile;
  wxMenu* m_menuEdit;
  wxMenu* m_menuFormat;
  wxMenu* m_menuInsert;
  wxMenu* m_menuLists;
  wxToolBar* m_toolBar;
  wxNotebook* m_notebook;
  wxPanel* m_panelTemplate;
  // Lays out the template page horizontally, the editor first and the side notebook second.
  wxBoxSizer* m_sizerTemplate;
  // Declared by its base class; the object made in BuildBody is an OffscreenLayoutRichTextCtrl, as
  // is m_richTextReport.
  wxRichTextCtrl* m_richTextTemplate;
  wxNotebook* m_notebookSide;
  wxPanel* m_panelTemplates;
  wxListBox* m_listTemplates;
  wxButton* m_buttonAddTemplate;
  wxButton* m_buttonRemoveTemplate;
  wxButton* m_buttonLoadTemplate;
  wxPanel* m_panelStyles;
  wxPanel* m_panelReport;
  wxRichTextCtrl* m_richTextReport;
  // The Insert items numbered by the toolkit.
  wxMenuItem* m_itemInsertImage = nullptr;
  // The null initial values matter: BuildMenus finds the slot for the next automatic item by
  // testing which pointers are still null.
  wxMenuItem* m_itemInsertTextBox = nullptr;
  wxMenuItem* m_itemInsertTable = nullptr;

  // Expands the list into one handler for each name. A new event needs both a name in the list and
  // an entry in Connections(); a handler shared by several ids, such as OnUpdateFormat, is listed
  // once.
  OMBREL_REPORT_EDITOR_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)

 private:
  // Meant to run once for each frame: on a second run the three item slots would be full, and
  // every automatic item would land in m_itemInsertTable.
  void BuildMenus();
  // Must run before Connect, which reads the control pointers set here.
  void BuildBody();
};

}  // namespace Ombrelquasite
