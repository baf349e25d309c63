/*
 * Builds a tree window of report tags and reports the user's choice as text. The constructor
 * copies the factory's catalogue into tree rows, each carrying its tag; selecting a row looks up
 * that tag, turns it into text and passes it to the function given at construction. The window
 * belongs to the toolkit, so callers get a handle that can show it, query it and destroy it, and
 * that notices when it has gone.
 */
#include "app/labels/gui/label_tag_browser.h"

#include <type_traits>  // before the toolkit's weak reference, which needs it

#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "app/reports/report_tag_browser.h"
#include "app/reports/report_tag_factory.h"
#include "widgets/wx/hide_on_close.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

namespace {

// Floating on the parent requires a parent, so this style rules out a null one.
constexpr long kBrowserStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL |
                               wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;

// The tree deletes this with its row; until then the shared pointer keeps the tag alive.
struct TagItemData : wxTreeItemData {
  explicit TagItemData(std::shared_ptr<ReportTag> t) : tag(std::move(t)) {}
  std::shared_ptr<ReportTag> tag;
};

// Depth first: a row is appended before its children, which need its id as parent. An empty list
// ends the recursion.
void add_items(wxTreeCtrl* tree, const wxTreeItemId& parent, const std::vector<ReportTagItem>& items) {
  for (const ReportTagItem& item : items) {
    const wxTreeItemId id = tree->AppendItem(parent, item.label, -1, -1, new TagItemData(item.tag));
    add_items(tree, id, item.children);
  }
}

class BrowserHandle : public LabelTagBrowser {
 public:
  explicit BrowserHandle(LabelTagBrowserFrame* frame) : frame_(frame) {}
  ~BrowserHandle() override {
    if (frame_) frame_->Destroy();
  }
  bool IsShown() const override { return frame_ && frame_->IsShown(); }
  void Show() override {
    if (frame_) frame_->Show();
  }

 private:
  // Empties itself when the window is destroyed first, for instance with its parent, so the
  // destructor does not destroy it twice.
  wxWeakRef<LabelTagBrowserFrame> frame_;
};

}  // namespace

LabelTagBrowserFrame::LabelTagBrowserFrame(wxWindow* parent, const std::shared_ptr<ReportTagFactory>& tags,
                                           std::function<void(const std::wstring&)> chosen)
    : wxFrame(parent, wxID_ANY, VexalmorinthapelWidgets::ui_text("Report Tags"), wxDefaultPosition, wxDefaultSize,
              kBrowserStyle, "frame"),
      chosen_(std::move(chosen)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  tree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE, wxDefaultValidator,
                         "treeCtrl");
  sizer->Add(tree_, 1, wxEXPAND | wxALL, 5);
  SetSizer(sizer);
  Layout();
  Centre(wxBOTH);
  const wxTreeItemId root = tree_->AddRoot("tags");
  // Without a factory the tree holds just its root.
  if (tags) add_items(tree_, root, report_tag_items(tags->Catalogue(), true));
  tree_->ExpandAll();
  tree_->SelectItem(root);
  // Bound after the root is selected, so that this first selection does not reach the handler.
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &LabelTagBrowserFrame::OnSelected, this);
  Bind(wxEVT_CLOSE_WINDOW, &LabelTagBrowserFrame::OnCloseWindow, this);
}

void LabelTagBrowserFrame::OnSelected(wxTreeEvent& event) {
  event.Skip();
  // The root was added without data, so selecting it gives null here and nothing is reported.
  const auto* data = dynamic_cast<TagItemData*>(tree_->GetItemData(event.GetItem()));
  std::wstring text;
  if (data && choose_report_tag(data->tag.get(), true, text) && chosen_) chosen_(text);
}

void LabelTagBrowserFrame::OnCloseWindow(wxCloseEvent& event) { VexalmorinthapelWidgets::hide_on_close(this, event); }

std::unique_ptr<LabelTagBrowser> open_label_tag_browser(wxWindow* parent,
                                                        const std::shared_ptr<ReportTagFactory>& tags,
                                                        std::function<void(const std::wstring&)> chosen) {
  return std::make_unique<BrowserHandle>(new LabelTagBrowserFrame(parent, tags, std::move(chosen)));
}

}  // namespace Ombrelquasite
