#include "widgets/library/wx/boundary_library_window.h"

#include <iostream>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "widgets/library/boundary_library.h"

namespace VexalmorinthapelWidgets {

namespace {

constexpr long kWindowStyle = wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
constexpr int kUserFile = 1;

// Where messages go while the program ends: standard error, never a box.
class StderrPrompter : public Prompter {
 public:
  void Message(const std::wstring& text, const std::wstring& caption) override {
    std::cerr << ci::wide_to_utf8(caption) << ": " << ci::wide_to_utf8(text) << "\n";
  }
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
};

}  // namespace

BoundaryLibraryWindow::BoundaryLibraryWindow(wxWindow* panel, Prompter* prompter)
    : panel_(panel), toolkitPrompter_(panel) {
  prompter_ = prompter ? prompter : &toolkitPrompter_;
}

BoundaryLibraryWindow::~BoundaryLibraryWindow() {
  if (!window_) return;
  static StderrPrompter toStderr;  // outlives the frame, which goes with its parent
  window_->GetPanel()->SetPrompter(&toStderr);
  if (!SaveUserLibrary())
    std::cerr << ci::wide_to_utf8(ci::translate("Error saving file.")) << " ("
              << ci::wide_to_utf8(window_->GetPanel()->GetModel().Files().at(kUserFile).path) << ")\n";
  // The frame goes with the panel it floats on; it must not call back here.
  window_->ForgetCloseFunction();
}

void BoundaryLibraryWindow::SetFolders(const std::wstring& dataFolder, const std::wstring& userFolder) {
  dataFolder_ = dataFolder;
  userFolder_ = userFolder;
}

void BoundaryLibraryWindow::SetFunctions(TreeLibraryActions<LibraryBoundary>::SendFunction send,
                                         TreeLibraryActions<LibraryBoundary>::GetFunction get,
                                         TreeLibraryActions<LibraryBoundary>::GetAllFunction getAll) {
  send_ = std::move(send);
  get_ = std::move(get);
  getAll_ = std::move(getAll);
}

bool BoundaryLibraryWindow::SaveUserLibrary() {
  if (!window_) return true;
  return window_->GetPanel()->GetModel().SaveLibrary(kUserFile, std::wstring());
}

void BoundaryLibraryWindow::SaveTelling() {
  if (!SaveUserLibrary()) prompter_->Message(ci::translate("Error saving file."), ci::translate("Error"));
}

void BoundaryLibraryWindow::OnLibraryWindowClosed() {
  SaveTelling();
  window_.Release();
}

void BoundaryLibraryWindow::CreateLibraryWindow() {
  if (Frame* old = window_) {
    if (old->IsShown()) {
      old->Close(false);  // its close function saves and forgets it
    } else {
      SaveTelling();
      old->ForgetCloseFunction();
      old->Destroy();
    }
    window_.Release();
  }
  const wxPoint at(panel_->GetPosition().x + panel_->GetSize().x, -1);
  window_ = new Frame(panel_, send_, get_, getAll_, ci::translate("Boundaries"),
                      boundary_library_files(dataFolder_, userFolder_), [this] { OnLibraryWindowClosed(); },
                      wxID_ANY, ci::translate("Boundary library"), at, wxSize(300, 300), kWindowStyle, prompter_);
  window_->SetSize(300, 300);
}

void BoundaryLibraryWindow::ShowLibrary() {
  if (!window_) CreateLibraryWindow();
  window_->Show();
}

}  // namespace VexalmorinthapelWidgets
