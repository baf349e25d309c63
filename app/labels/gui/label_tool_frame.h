// The label tool window "Labels": the layout's tool bar, labels list,
// layers list and parameter panel over LabelToolController, and the label
// library window it opens beside itself. The main frame creates it hidden
// once, hands it the current label editor, the units and the folders, and
// calls UpdateParametersPanel whenever labels or their selection may have
// changed elsewhere. Closing it only hides it (and the library window).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "app/labels/label_tool.h"
#include "app/layouts/gui/tool_window_layouts.h"
#include "widgets/library/wx/tree_library_window.h"
#include "widgets/wx/toolkit_prompter.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

class ProjectData;
class ReportTagFactory;

class LabelToolFrame : public LabelToolFrameBase, public LabelToolView {
 public:
  using LibraryWindow = VexalmorinthapelWidgets::TreeLibraryWindow<LibraryLabel>;

  // `refresh` repaints the main window; the prompter (null: the toolkit's
  // boxes) must outlive the window.
  LabelToolFrame(wxWindow* parent, boost::shared_ptr<ProjectData> project, std::shared_ptr<ReportTagFactory> tags,
                 std::function<void()> refresh, VexalmorinthapelWidgets::Prompter* prompter = nullptr);
  // Saves the label library when its window still exists.
  ~LabelToolFrame() override;

  void SetLabelManager(boost::shared_ptr<LabelGUIManager> editor) { controller_->SetLabelManager(std::move(editor)); }
  void SetLabelManagerSource(LabelToolController::EditorSource source) {
    controller_->SetLabelManagerSource(std::move(source));
  }
  void SetUnits(std::shared_ptr<ci::UnitsManager> units);
  void SetFolders(const std::wstring& dataFolder, const std::wstring& userFolder);
  // Who opens report tag browsers; without one, the tag catalogue's own
  // browser window.
  void SetTagBrowserFactory(LabelTagBrowserFactory factory) { controller_->SetTagBrowserFactory(std::move(factory)); }
  // The catalogue the tool's own browser lists (the one the labels read).
  void SetReportTagFactory(std::shared_ptr<ReportTagFactory> tags) { tags_ = std::move(tags); }

  // The label library window (hidden; a shown one is closed first, an older
  // one saved).
  void CreateLabelLibraryWindow();
  bool SaveLabelLibrary() { return library_.Save(); }
  const std::wstring& UserFolder() const { return userFolder_; }
  LibraryWindow::Frame* GetLibraryWindow() const { return library_.GetWindow(); }

  void UpdateParametersPanel() { controller_->UpdateParametersPanel(); }
  void ShowOnlyLayer(int layer) { controller_->ShowOnlyLayer(layer); }
  void CloseTagBrowser() { controller_->CloseTagBrowser(); }
  LabelToolController& Controller() { return *controller_; }

  wxToolBar* ToolBar() const { return m_toolBar; }
  wxListBox* LabelsList() const { return m_listBoxLabels; }
  wxListBox* LayersList() const { return m_listBoxLayers; }
  VexalmorinthapelWidgets::VexalParamsPanel* ParamsPanel() const { return m_paramsLabel; }

  // LabelToolView
  void ClearLabelRows() override;
  int AppendLabelRow(const std::wstring& caption) override;
  void SelectLabelRow(int row) override;
  std::vector<int> SelectedLabelRows() const override;
  void ShowLayers(const std::vector<std::wstring>& entries, const std::vector<bool>& selected) override;
  std::vector<int> SelectedLayerRows() const override;
  int LayerRowCount() const override;
  void ShowParameters(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& map) override;
  void ReplaceTopParameters(const ci::ParameterMap& map) override;
  ci::ParameterMap PanelParameters() const override;
  void FreezeDrawing() override { Freeze(); }
  void ThawDrawing() override { Thaw(); }

  // Hiding the tool (its close, a page without results) hides the library
  // window too.
  bool Show(bool show = true) override;

  // The handlers, public so that tests can drive the window.
  void OnClose(wxCloseEvent& event) override;
  void OnCreateScreenLabel(wxCommandEvent& event) override;
  void OnCreateWorldLabel(wxCommandEvent& event) override;
  void OnCreateDirectedLabel(wxCommandEvent& event) override;
  void OnCreateDimensionLabel(wxCommandEvent& event) override;
  void OnCreateSampleLabel(wxCommandEvent& event) override;
  void OnRemoveLabels(wxCommandEvent& event) override;
  void OnCloneLabels(wxCommandEvent& event) override;
  void OnInsertTag(wxCommandEvent& event) override;
  void OnUpdateInsertTag(wxUpdateUIEvent& event) override;
  void OnOpenLibrary(wxCommandEvent& event) override;
  void OnLabelsSelected(wxCommandEvent& event) override;
  void OnLayersSelected(wxCommandEvent& event) override;

 private:
  LibraryWindow::Contents LibraryContents() const;
  void OnPanelLayoutChanged();
  std::unique_ptr<LabelTagBrowser> OpenCatalogueBrowser(std::function<void(const std::wstring&)> chosen);

  boost::shared_ptr<ProjectData> project_;
  std::shared_ptr<ReportTagFactory> tags_;
  VexalmorinthapelWidgets::ToolkitPrompter toolkitPrompter_;
  VexalmorinthapelWidgets::Prompter* prompter_;
  std::unique_ptr<LabelToolController> controller_;
  std::wstring dataFolder_;
  std::wstring userFolder_;
  LibraryWindow library_;
  bool replacingPage_ = false;
};

}  // namespace Ombrelquasite
