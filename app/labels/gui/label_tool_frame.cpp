/*
 * Puts the label tool on the screen and leaves the decisions to LabelToolController. Events from
 * the tool bar, the lists and the panel go to the controller, which calls back through the view
 * methods here to fill the controls or read their selections. Two more windows hang off this one:
 * the label library, whose callbacks pass labels through the controller, and the report tag
 * window, held by a handle. Replacing a label's page is put off until the panel has finished its
 * own event, and panel changes are ignored meanwhile.
 */
#include "app/labels/gui/label_tool_frame.h"

#include <type_traits>  // before the toolkit's weak reference, which needs it

#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <boost/make_shared.hpp>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_library.h"
#include "app/layouts/layout_tables.h"
#include "app/reports/gui/report_tags_dialog.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/hide_on_close.h"
#include "widgets/wx/toolbar_separators.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

using VexalmorinthapelWidgets::ui_text;

namespace {

// Ids of the layout's tools that give way to separators; afterwards the tool bar no longer finds
// them by id.
const std::vector<int> kPlaceholderTools{1044, 1050, 1053, 1055};

// The report editor's tag window, listing the tags that draw and those that
// lead to them, owned by the label tool: destroying the handle destroys the
// window (when the toolkit has not already).
class TagWindowHandle : public LabelTagBrowser {
 public:
  explicit TagWindowHandle(RichTextReportTagsFrame* frame) : frame_(frame) {}
  ~TagWindowHandle() override {
    if (frame_) frame_->Destroy();
  }
  bool IsShown() const override { return frame_ && frame_->IsShown(); }
  void Show() override {
    if (frame_) frame_->Show();
  }

 private:
  // The frame is a child of the label tool and may be destroyed before the handle. The reference
  // is then empty: IsShown gives false, and Show and the destructor do nothing.
  wxWeakRef<RichTextReportTagsFrame> frame_;
};

}  // namespace

LabelToolFrame::LabelToolFrame(wxWindow* parent, boost::shared_ptr<ProjectData> project,
                               std::shared_ptr<ReportTagFactory> tags, std::function<void()> refresh,
                               VexalmorinthapelWidgets::Prompter* prompter)
    : LabelToolFrameBase(parent, wxID_ANY, ui_text("Labels"), wxDefaultPosition, wxSize(500, 500),
                         layouts::kLabelToolStyle),
      project_(std::move(project)),
      tags_(std::move(tags)),
      toolkitPrompter_(this),
      prompter_(prompter ? prompter : &toolkitPrompter_),
      library_(this, prompter_) {
  // The controller gets this window as its view and the prompter chosen above, so both must be
  // ready before it is made. The callbacks below reach it through `this` and rely on it from here
  // on.
  controller_ = std::make_unique<LabelToolController>(*this, *prompter_, std::move(refresh));
  // The lambda reads tags_ when a browser is opened, so a catalogue set later serves the next one.
  controller_->SetTagBrowserFactory(
      [this](std::function<void(const std::wstring&)> chosen) { return OpenCatalogueBrowser(std::move(chosen)); });
  // The three directions of the library: put a stored label into the scene, take one label from
  // the scene, take them all. The first reports success in every case; the second passes on the
  // controller's answer, which is false when no single label can be taken.
  library_.SetFunctions([this](const LibraryLabel& value) {
        controller_->AddLibraryLabelToScene(value);
        return true;
      },
      [this](LibraryLabel& value) { return controller_->GetLibraryLabelFromScene(value); },
      [this](std::vector<LibraryLabel>& values) { controller_->GetAllLabelsForLibrary(values); });
  m_paramsLabel->SetLayoutChangedFunction([this] { OnPanelLayoutChanged(); });
  m_paramsLabel->SetParameterChangedFunction([this] {
    // While a replaced label's page waits to be shown, the panel's echoes of
    // the kind choice are not the user's edits.
    if (!replacingPage_) controller_->OnParameterChanged();
  });
  {
    wxLogNull quiet;  // a missing icon leaves the window without one
    const wxIcon icon("Icons/labelTool.ico", wxBITMAP_TYPE_ICO);
    if (icon.IsOk()) SetIcon(icon);
  }
  VexalmorinthapelWidgets::replace_toolbar_tools_with_separators(m_toolBar, kPlaceholderTools);
  // A new simulation or a cleared project brings another label editor: the
  // shown window follows it.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    // Visibility is tested first, so a hidden tool does not ask the controller at each idle event
    // and catches up once it is shown.
    if (IsShown() && controller_->EditorChanged()) controller_->UpdateParametersPanel();
    event.Skip();
  });
  SetSize(500, 500);
}

// Members are destroyed in reverse order of declaration, so library_ goes before controller_,
// which its callbacks use. Keep that order in the class.
LabelToolFrame::~LabelToolFrame() {
  // The tag browser is a child window; it goes with this one.
  controller_->CloseTagBrowser();
}

void LabelToolFrame::SetUnits(std::shared_ptr<ci::UnitsManager> units) {
  m_paramsLabel->SetUnitsManager(units);
  // Bridges the two kinds of shared pointer. The deleter frees nothing, but its captured copy
  // keeps the manager alive for as long as a boost pointer to it exists. A null manager is passed
  // on as a plain null below.
  const boost::shared_ptr<const ci::UnitsManager> shared(units.get(), [units](const ci::UnitsManager*) {});
  controller_->SetUnits(units ? shared : nullptr);
}

void LabelToolFrame::SetFolders(const std::wstring& dataFolder, const std::wstring& userFolder) {
  dataFolder_ = dataFolder;
  userFolder_ = userFolder;
}

LabelToolFrame::LibraryWindow::Contents LabelToolFrame::LibraryContents() const {
  return {ci::translate("Label library"), ci::translate("Labels"), label_library_files(userFolder_), 0, false};
}

void LabelToolFrame::CreateLabelLibraryWindow() { library_.Create(LibraryContents()); }

std::unique_ptr<LabelTagBrowser> LabelToolFrame::OpenCatalogueBrowser(
    std::function<void(const std::wstring&)> chosen) {
  // The toolkit owns the frame as a child of this window; the handle returned lets the controller
  // destroy it earlier.
  auto* frame = new RichTextReportTagsFrame(this, tags_, true);
  frame->SetChoiceFunction(std::move(chosen));
  return std::make_unique<TagWindowHandle>(frame);
}

// The scrolled area must measure its contents again when the panel grows or shrinks. Freezing
// hides the steps in between, and each Freeze needs its Thaw.
void LabelToolFrame::OnPanelLayoutChanged() {
  Freeze();
  m_scrolledWindow->FitInside();
  Layout();
  Refresh();
  Thaw();
}

// ---- the view

void LabelToolFrame::ClearLabelRows() { m_listBoxLabels->Clear(); }

// Returns the row where the list put the caption. In a sorted list that need not be the last one,
// so callers must use this value to match rows to labels.
int LabelToolFrame::AppendLabelRow(const std::wstring& caption) { return m_listBoxLabels->Append(caption); }

void LabelToolFrame::SelectLabelRow(int row) {
  m_listBoxLabels->SetSelection(row);
  // Scrolls the list so that the selected row is in view.
  m_listBoxLabels->SetFirstItem(row);
}

std::vector<int> LabelToolFrame::SelectedLabelRows() const {
  wxArrayInt rows;
  m_listBoxLabels->GetSelections(rows);
  return std::vector<int>(rows.begin(), rows.end());
}

void LabelToolFrame::ShowLayers(const std::vector<std::wstring>& entries, const std::vector<bool>& selected) {
  m_listBoxLayers->Clear();
  for (const std::wstring& e : entries) m_listBoxLayers->Append(e);
  // Stops at the shorter of the two vectors. With three entries and {true, false, true}, rows 0
  // and 2 end up selected. Setting a selection from code raises no list event, so this does not
  // call back into the controller.
  for (std::size_t i = 0; i < selected.size() && i < entries.size(); ++i)
    if (selected[i]) m_listBoxLayers->SetSelection(static_cast<int>(i));
}

std::vector<int> LabelToolFrame::SelectedLayerRows() const {
  wxArrayInt rows;
  m_listBoxLayers->GetSelections(rows);
  return std::vector<int>(rows.begin(), rows.end());
}

int LabelToolFrame::LayerRowCount() const { return static_cast<int>(m_listBoxLayers->GetCount()); }

void LabelToolFrame::ShowParameters(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& map) {
  m_paramsLabel->PushParameterMap(descriptors, map);
  m_scrolledWindow->FitInside();
  m_scrolledWindow->Layout();
}

void LabelToolFrame::ReplaceTopParameters(const ci::ParameterMap& map) {
  // Asked from inside the panel's own handling of a choice: the page is
  // rebuilt once the panel is done with it.
  replacingPage_ = true;
  // The map is captured by value because the caller's may be gone when the queued call runs. The
  // flag is cleared after the replacement, so changes the panel reports during it are ignored too.
  CallAfter([this, map] {
    m_paramsLabel->ReplaceTopParameterMap(map);
    replacingPage_ = false;
  });
}

ci::ParameterMap LabelToolFrame::PanelParameters() const { return m_paramsLabel->GetParameterMap(); }

bool LabelToolFrame::Show(bool show) {
  // Hiding through any path that reaches Show(false), closing included, takes the library window
  // along. Showing the tool does not bring it back.
  if (!show) library_.Hide();
  return LabelToolFrameBase::Show(show);
}

// ---- the handlers

// Closing hides: nothing is saved, nothing destroyed.
void LabelToolFrame::OnClose(wxCloseEvent& event) { VexalmorinthapelWidgets::hide_on_close(this, event); }

// The five creation handlers differ just in the kind they pass. Like the others below, they skip
// the event so that further handlers can still see it.
void LabelToolFrame::OnCreateScreenLabel(wxCommandEvent& event) {
  controller_->CreateLabel(kScreenLabelKind);
  event.Skip();
}
void LabelToolFrame::OnCreateWorldLabel(wxCommandEvent& event) {
  controller_->CreateLabel(kWorldLabelKind);
  event.Skip();
}
void LabelToolFrame::OnCreateDirectedLabel(wxCommandEvent& event) {
  controller_->CreateLabel(kDirectedLabelKind);
  event.Skip();
}
void LabelToolFrame::OnCreateDimensionLabel(wxCommandEvent& event) {
  controller_->CreateLabel(kDimensionLabelKind);
  event.Skip();
}
void LabelToolFrame::OnCreateSampleLabel(wxCommandEvent& event) {
  controller_->CreateLabel(kSampleLabelKind);
  event.Skip();
}
void LabelToolFrame::OnRemoveLabels(wxCommandEvent& event) {
  controller_->RemoveSelectedLabels();
  event.Skip();
}
void LabelToolFrame::OnCloneLabels(wxCommandEvent& event) {
  controller_->CloneSelectedLabels();
  event.Skip();
}
void LabelToolFrame::OnInsertTag(wxCommandEvent& event) {
  controller_->OpenTagBrowser();
  event.Skip();
}
// Runs whenever the toolkit refreshes the state of its tools, so the button follows the label
// selection without being told.
void LabelToolFrame::OnUpdateInsertTag(wxUpdateUIEvent& event) {
  event.Enable(controller_->CanInsertTag());
  event.Skip();
}
void LabelToolFrame::OnOpenLibrary(wxCommandEvent& event) {
  // Passes a function instead of finished contents, so the user folder is read when the library
  // asks for them.
  library_.Show([this] { return LibraryContents(); });
  event.Skip();
}
void LabelToolFrame::OnLabelsSelected(wxCommandEvent& event) {
  controller_->OnLabelListSelected();
  event.Skip();
}
void LabelToolFrame::OnLayersSelected(wxCommandEvent& event) {
  controller_->OnLayerListSelected();
  event.Skip();
}

}  // namespace Ombrelquasite

namespace VexalmorinthapelWidgets {
// Explicit instantiations have to stand in a namespace that encloses the template, hence this
// second namespace block. They generate the library's code for LibraryLabel here.
template class VexalTreeLibrary<Ombrelquasite::LibraryLabel>;
template class VexalTreeLibraryPanel<Ombrelquasite::LibraryLabel>;
template class VexalTreeLibraryWidget<Ombrelquasite::LibraryLabel>;
}  // namespace VexalmorinthapelWidgets
