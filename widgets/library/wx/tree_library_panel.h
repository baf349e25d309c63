// A tree library above its eight buttons (send, add, update, add subtree, add
// every item, remove; import and export after a gap), and the frame that
// hosts one such panel. What the buttons do and when they are enabled is
// the library actions' business; files are asked for through the prompter.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <functional>
#include <memory>
#include <vector>

#include "widgets/library/tree_library_actions.h"
#include "widgets/library/wx/tree_library_ctrl.h"
#include "widgets/wx/layout_builders.h"
#include "widgets/wx/toolkit_prompter.h"

namespace VexalmorinthapelWidgets {

template <class T>
class VexalTreeLibraryPanel : public wxPanel {
 public:
  using Model = TreeLibraryModel<T>;
  using Actions = TreeLibraryActions<T>;

  VexalTreeLibraryPanel(wxWindow* parent, wxWindowID id, bool lockLabels, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                        const wxString& name = "VexalTreeLibraryPanel")
      : wxPanel(parent, id, pos, size, style, name), toolkitPrompter_(this) {
    auto* vertical = new wxBoxSizer(wxVERTICAL);
    m_tree = new VexalTreeLibrary<T>(this, wxID_ANY, lockLabels);
    actions_ = std::make_unique<Actions>(m_tree->GetModel());
    m_tree->GetModel().SetPrompter(prompter_);
    m_tree->SetSelectionChangedFunction([this] { EnableEditButtons(actions_->SelectionChanged()); });
    m_tree->Bind(wxEVT_LEFT_DCLICK, &VexalTreeLibraryPanel::OnTreeDoubleClick, this);
    vertical->Add(m_tree, 1, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_sendItemButton = AddButton(row, "Icons/vexalTreeLibrarySendToScene.png", "Send item to scene",
                                 [this] { actions_->SendItem(); });
    m_addItemButton = AddButton(row, "Icons/vexalTreeLibraryAdd.png", "Add item", [this] { actions_->AddItem(); });
    m_updateItemButton =
        AddButton(row, "Icons/vexalTreeLibraryUpdate.png", "Update item", [this] { actions_->UpdateItem(); });
    m_addSubtreeButton =
        AddButton(row, "Icons/vexalTreeLibraryAddSubtree.png", "Add subtree", [this] { actions_->AddSubtree(); });
    m_addEveryItemButton = AddButton(row, "Icons/vexalTreeLibraryAddAllSubtree.png", "Add every item",
                                     [this] { actions_->AddEveryItem(); });
    m_removeItemButton =
        AddButton(row, "Icons/vexalTreeLibraryRemove.png", "Remove item", [this] { actions_->RemoveItem(); });
    row->AddSpacer(10);
    m_importFileButton =
        AddButton(row, "Icons/vexalTreeLibraryImport.png", "Import from file", [this] { ImportFile(); });
    m_exportFileButton =
        AddButton(row, "Icons/vexalTreeLibraryExport.png", "Export to file", [this] { ExportFile(); });
    vertical->Add(row, 0, wxALIGN_CENTER | wxALL, 5);
    EnableEditButtons(TreeLibraryButtons());
    SetSizer(vertical);
    Layout();
  }

  VexalTreeLibrary<T>* GetTree() const { return m_tree; }
  Model& GetModel() { return m_tree->GetModel(); }
  Actions& GetActions() { return *actions_; }

  // The owner's value functions, then the model's archive hooks and fallback.
  void SetFunctions(typename Actions::SendFunction send, typename Actions::GetFunction get,
                    typename Actions::GetAllFunction getAll, typename Model::TextLoadHook loadText = {},
                    typename Model::BinaryLoadHook loadBinary = {}, typename Model::TextSaveHook saveText = {},
                    typename Model::BinarySaveHook saveBinary = {}, typename Model::FallbackLoader fallback = {}) {
    actions_->SetFunctions(std::move(send), std::move(get), std::move(getAll));
    GetModel().SetFunctions(std::move(loadText), std::move(loadBinary), std::move(saveText), std::move(saveBinary),
                            std::move(fallback));
  }
  // Questions, messages and file requests; null for the toolkit's dialogs.
  // Must outlive the panel.
  void SetPrompter(Prompter* prompter) {
    prompter_ = prompter ? prompter : &toolkitPrompter_;
    GetModel().SetPrompter(prompter_);
  }
  // Whether "Export to file" offers comma-separated rows (libraries whose
  // values write rows).
  void SetExportsRows(bool rows) { exportsRows_ = rows; }
  // Whether "Import from file" offers comma-separated rows (libraries whose
  // values read rows).
  void SetImportsRows(bool rows) { importsRows_ = rows; }
  void SetOneClickSend(bool on) { actions_->oneClickSend = on; }

  void EnableEditButtons(const TreeLibraryButtons& b) {
    m_sendItemButton->Enable(b.sendItem);
    m_addItemButton->Enable(b.addItem);
    m_updateItemButton->Enable(b.updateItem);
    m_addSubtreeButton->Enable(b.addSubtree);
    m_addEveryItemButton->Enable(b.addEveryItem);
    m_removeItemButton->Enable(b.removeItem);
    m_importFileButton->Enable(b.importFile);
    m_exportFileButton->Enable(b.exportFile);
  }

  void OnTreeDoubleClick(wxMouseEvent& event) {
    actions_->SendItem();
    event.Skip();
  }

  wxBitmapButton* m_sendItemButton;
  wxBitmapButton* m_addItemButton;
  wxBitmapButton* m_updateItemButton;
  wxBitmapButton* m_addSubtreeButton;
  wxBitmapButton* m_addEveryItemButton;
  wxBitmapButton* m_removeItemButton;
  wxBitmapButton* m_importFileButton;
  wxBitmapButton* m_exportFileButton;

 private:
  wxBitmapButton* AddButton(wxBoxSizer* row, const char* icon, const char* tip, std::function<void()> action) {
    auto* button = make_icon_button(this, icon, tip);
    button->Bind(wxEVT_BUTTON, [action = std::move(action)](wxCommandEvent& event) {
      action();
      event.Skip();
    });
    row->Add(button, 0, wxALIGN_CENTER, 5);
    return button;
  }
  // The kind of a chosen file comes from its ending, never from the filter.
  void ImportFile() {
    const std::wstring path = prompter_->ChooseFileToOpen(L"Select a file", tree_library_import_wildcard(importsRows_));
    if (path.empty()) return;
    GetModel().ImportIntoSelected(path, Model::GetFileType(path));
  }
  void ExportFile() {
    const std::wstring path = prompter_->ChooseFileToSave(L"Select a file", tree_library_export_wildcard(exportsRows_));
    if (path.empty()) return;
    GetModel().SaveSelected(path, Model::GetFileType(path));
  }

  VexalTreeLibrary<T>* m_tree;
  std::unique_ptr<Actions> actions_;
  ToolkitPrompter toolkitPrompter_;
  Prompter* prompter_ = &toolkitPrompter_;
  bool exportsRows_ = false;
  bool importsRows_ = true;
};

// A frame holding one tree library panel; closing it runs the close
// function and brings the first top-level window above it to the front.
template <class T>
class VexalTreeLibraryWidget : public wxFrame {
 public:
  VexalTreeLibraryWidget(wxWindow* parent, typename TreeLibraryActions<T>::SendFunction send,
                         typename TreeLibraryActions<T>::GetFunction get,
                         typename TreeLibraryActions<T>::GetAllFunction getAll, const std::wstring& rootName,
                         const std::vector<TreeLibraryFile>& files, std::function<void()> closeFunction,
                         wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                         Prompter* prompter = nullptr)
      : wxFrame(parent, id, title, pos, size, style, "frame"), closeFunction_(std::move(closeFunction)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_panel = new VexalTreeLibraryPanel<T>(this, wxID_ANY, false);
    m_panel->SetPrompter(prompter);
    m_panel->SetFunctions(std::move(send), std::move(get), std::move(getAll));
    m_panel->GetModel().Init(rootName, files);
    sizer->Add(m_panel, 1, wxEXPAND, 0);
    SetSizer(sizer);
    Layout();
    sizer->Fit(this);
    Bind(wxEVT_CLOSE_WINDOW, &VexalTreeLibraryWidget::OnCloseWindow, this);
  }

  VexalTreeLibraryPanel<T>* GetPanel() const { return m_panel; }
  // For an owner that goes before the frame.
  void ForgetCloseFunction() { closeFunction_ = nullptr; }

  void OnCloseWindow(wxCloseEvent& event) {
    if (closeFunction_) closeFunction_();
    closeFunction_ = nullptr;  // the owner has forgotten this window
    for (wxWindow* w = GetParent(); w; w = w->GetParent()) {
      if (w->IsTopLevel()) {
        w->Raise();
        break;
      }
    }
    event.Skip();  // the toolkit destroys the frame
  }

 private:
  VexalTreeLibraryPanel<T>* m_panel;
  std::function<void()> closeFunction_;
};

}  // namespace VexalmorinthapelWidgets
