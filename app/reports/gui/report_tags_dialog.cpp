/*
 * Shows the tag catalogue as a tree and turns a change of selection into the text of a chosen tag.
 * One template holds the work for both windows: its constructor creates the window, fills the tree
 * and only then listens to it. OnTagSelected stores the choice in m_chosen and passes it to the
 * choice function. The dialog's override then ends the modal loop, while the frame stays open for
 * further choices.
 */
#include "app/reports/gui/report_tags_dialog.h"

#include <wx/sizer.h>

#include "app/reports/report_tag_factory.h"
#include "widgets/wx/hide_on_close.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

using VexalmorinthapelWidgets::ui_text;

namespace {

// Second step of two-step creation, with one specialisation for each base, since a dialog and a
// frame differ in their window name.
template <class W>
void create_base(W& window, wxWindow* parent, long style);

template <>
void create_base(wxDialog& window, wxWindow* parent, long style) {
  window.Create(parent, wxID_ANY, ui_text("Report Tags"), wxDefaultPosition, wxDefaultSize, style, "dialog");
}
template <>
void create_base(wxFrame& window, wxWindow* parent, long style) {
  window.Create(parent, wxID_ANY, ui_text("Report Tags"), wxDefaultPosition, wxDefaultSize, style, "frame");
}

}  // namespace

template <class W>
RichTextReportTagsWidget<W>::RichTextReportTagsWidget(wxWindow* parent, long style,
                                                      const std::shared_ptr<ReportTagFactory>& tags,
                                                      bool drawableOnly)
    : m_drawableOnly(drawableOnly) {
  // The base was built by its default constructor, so the window itself has to be created before
  // the tree can be its child.
  create_base<W>(*this, parent, style);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE, wxDefaultValidator,
                          "treeCtrl");
  sizer->Add(m_tree, 1, wxEXPAND | wxALL, 5);
  this->SetSizer(sizer);
  this->Layout();
  this->Centre(wxBOTH);
  const wxTreeItemId root = m_tree->AddRoot("tags");
  if (tags) AddTagItems(root, report_tag_items(tags->Catalogue(), drawableOnly));
  m_tree->ExpandAll();
  m_tree->SelectItem(root);
  // Bound after the root is selected, so filling the tree makes no choice. The method is virtual,
  // so events reach the dialog's override.
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &RichTextReportTagsWidget::OnTagSelected, this);
}

template <class W>
RichTextReportTagsWidget<W>::~RichTextReportTagsWidget() {
  // The tree outlives this part of the object, as the base destructor deletes it; its late events
  // must not come here.
  m_tree->Unbind(wxEVT_TREE_SEL_CHANGED, &RichTextReportTagsWidget::OnTagSelected, this);
}

template <class W>
void RichTextReportTagsWidget<W>::AddTagItems(const wxTreeItemId& parent, const std::vector<ReportTagItem>& items) {
  for (const ReportTagItem& item : items) {
    // The tree owns the item data and deletes it with the item.
    const wxTreeItemId id = m_tree->AppendItem(parent, item.label, -1, -1, new StringTreeItemData(item.tag));
    AddTagItems(id, item.children);
  }
}

template <class W>
void RichTextReportTagsWidget<W>::OnTagSelected(wxTreeEvent& event) {
  event.Skip();
  const wxTreeItemId item = event.GetItem();
  if (!item.IsOk() || item == m_tree->GetRootItem()) return;
  // An item without data or without a tag hands null to choose_report_tag; the choice function
  // runs only when that call returns true.
  const auto* data = dynamic_cast<StringTreeItemData*>(m_tree->GetItemData(item));
  if (choose_report_tag(data ? data->Tag().get() : nullptr, m_drawableOnly, m_chosen) && m_onChosen)
    m_onChosen(m_chosen);
}

// The member definitions are in this source file, so other files link to these two instances. A
// third base needs a line here and its own create_base.
template class RichTextReportTagsWidget<wxDialog>;
template class RichTextReportTagsWidget<wxFrame>;

RichTextReportTagsDlg::RichTextReportTagsDlg(wxWindow* parent, const std::shared_ptr<ReportTagFactory>& tags,
                                             bool drawableOnly)
    : RichTextReportTagsWidget(parent, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, tags, drawableOnly) {}

void RichTextReportTagsDlg::OnTagSelected(wxTreeEvent& event) {
  RichTextReportTagsWidget::OnTagSelected(event);
  // The base handler has run first, so ChosenTag is up to date when ShowModal returns. An item
  // that chooses nothing ends the dialog too, so the text can be empty.
  if (IsModal()) EndModal(wxID_OK);
}

RichTextReportTagsFrame::RichTextReportTagsFrame(wxWindow* parent, const std::shared_ptr<ReportTagFactory>& tags,
                                                 bool drawableOnly)
    : RichTextReportTagsWidget(parent,
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL |
                                   wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR,
                               tags, drawableOnly) {
  Bind(wxEVT_CLOSE_WINDOW, &RichTextReportTagsFrame::OnCloseWindow, this);
}

RichTextReportTagsFrame::~RichTextReportTagsFrame() {
  Unbind(wxEVT_CLOSE_WINDOW, &RichTextReportTagsFrame::OnCloseWindow, this);
}

void RichTextReportTagsFrame::OnCloseWindow(wxCloseEvent& event) { VexalmorinthapelWidgets::hide_on_close(this, event); }

}  // namespace Ombrelquasite
