// The life of a library frame that an owner window opens beside itself: built
// hidden on demand, shown, saved after each edit of the user's file (once
// the event that made it is handled), when it closes, when a new frame
// replaces it and when the owner goes (the program may be ending then, so a
// failure goes to standard error instead of a message box). One file of the library is
// the user's and is the one written. A user file that could not be read is
// shown empty and left as it is until something is added to it; the user
// is told so the first time the frame that read it is shown.
#pragma once

#include <type_traits>  // before the toolkit's weak reference, which needs it

#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "widgets/library/wx/tree_library_panel.h"

namespace VexalmorinthapelWidgets {

// Where messages go while the program ends: standard error, never a box.
class StderrPrompter : public Prompter {
 public:
  void Message(const std::wstring& text, const std::wstring& caption) override {
    std::cerr << ci::wide_to_utf8(caption) << ": " << ci::wide_to_utf8(text) << "\n";
  }
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
};

template <class T>
class TreeLibraryWindow {
 public:
  using Frame = VexalTreeLibraryWidget<T>;
  using Actions = TreeLibraryActions<T>;
  // What a new frame shows: its title, the root's caption, the files and
  // which of them is the user's.
  struct Contents {
    std::wstring title;
    std::wstring rootName;
    std::vector<TreeLibraryFile> files;
    int userFile = 0;
    bool importsRows = true;  // "Import from file" offers comma-separated rows
  };
  static constexpr long kStyle = wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;

  // `owner` is the window the library floats on and is placed beside; the
  // prompter (null: the toolkit's dialogs) must outlive this object.
  explicit TreeLibraryWindow(wxWindow* owner, Prompter* prompter = nullptr)
      : owner_(owner), toolkitPrompter_(owner) {
    prompter_ = prompter ? prompter : &toolkitPrompter_;
  }
  ~TreeLibraryWindow() {
    if (!window_) return;
    static StderrPrompter toStderr;  // outlives the frame, which goes with its owner
    window_->GetPanel()->SetPrompter(&toStderr);
    if (!Save())
      std::cerr << ci::wide_to_utf8(window_->GetPanel()->GetModel().SaveFailureText()) << " ("
                << ci::wide_to_utf8(window_->GetPanel()->GetModel().Files().at(contents_.userFile).path) << ")\n";
    // The frame goes with the window it floats on; it must not call back here.
    window_->ForgetCloseFunction();
    window_->GetPanel()->GetModel().SetEditedFunction(nullptr);
  }
  TreeLibraryWindow(const TreeLibraryWindow&) = delete;
  TreeLibraryWindow& operator=(const TreeLibraryWindow&) = delete;

  void SetFunctions(typename Actions::SendFunction send, typename Actions::GetFunction get,
                    typename Actions::GetAllFunction getAll) {
    send_ = std::move(send);
    get_ = std::move(get);
    getAll_ = std::move(getAll);
  }
  // Run after the frame closed (and its library was saved).
  void SetClosedFunction(std::function<void()> closed) { closed_ = std::move(closed); }
  // Messages of frames made from now on (null: the toolkit's dialogs); must
  // outlive this object.
  void SetPrompter(Prompter* prompter) { prompter_ = prompter ? prompter : &toolkitPrompter_; }

  // Saves and replaces the frame (a shown one is closed, a hidden one
  // destroyed) by a new hidden one of 300 x 300 at the owner's right edge,
  // which loads the files.
  void Create(Contents contents) {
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
    contents_ = std::move(contents);
    unreadableTold_ = false;
    // A write the old frame had scheduled went with it; everything it held
    // was written above.
    saveScheduled_ = false;
    const wxPoint at(owner_->GetPosition().x + owner_->GetSize().x, -1);
    window_ = new Frame(owner_, send_, get_, getAll_, contents_.rootName, contents_.files, [this] { OnClosed(); },
                        wxID_ANY, contents_.title, at, wxSize(300, 300), kStyle, prompter_);
    window_->GetPanel()->SetImportsRows(contents_.importsRows);
    // What the user adds or changes is on disk at once: a crash while the
    // frame stayed open lost it.
    window_->GetPanel()->GetModel().SetEditedFunction([this](int file) {
      if (file == contents_.userFile) ScheduleSave();
    });
    // 300 x 300, or wider to hold its row of tool buttons: at 300 pixels
    // the boundary library's last buttons were cut and the toolkit printed
    // a warning at each layout.
    const wxSize least = window_->GetBestSize();
    window_->SetSize(std::max(300, least.x), std::max(300, least.y));
  }
  // Shows the frame, building it from `contents` when there is none.
  void Show(const std::function<Contents()>& contents) {
    if (!window_) Create(contents());
    window_->Show();
    TellUnreadableUserFile();
  }
  void Hide() {
    if (window_) window_->Hide();
  }
  // Writes the user file when a frame exists; false when that failed.
  bool Save() {
    if (!window_) return true;
    return window_->GetPanel()->GetModel().SaveLibrary(contents_.userFile, std::wstring());
  }
  Frame* GetWindow() const { return window_.get(); }

 private:
  // Saves, telling the user about a failure.
  void SaveTelling() {
    if (!Save()) prompter_->Message(window_->GetPanel()->GetModel().SaveFailureText(), ci::translate("Error"));
  }
  // One write for the edits of one event (rows added together); a failure is
  // told once until a write succeeds again. The frame may outlive this
  // object (it goes with its owner): the write then does not happen here.
  void ScheduleSave() {
    if (saveScheduled_ || !window_) return;
    saveScheduled_ = true;
    window_->CallAfter([this, alive = std::weak_ptr<int>(alive_)] {
      if (alive.expired()) return;
      saveScheduled_ = false;
      if (Save()) {
        saveFailureTold_ = false;
      } else if (!saveFailureTold_) {
        saveFailureTold_ = true;
        prompter_->Message(window_->GetPanel()->GetModel().SaveFailureText(), ci::translate("Error"));
      }
    });
  }
  void TellUnreadableUserFile() {
    const auto& model = window_->GetPanel()->GetModel();
    const auto user = static_cast<std::size_t>(contents_.userFile);
    if (unreadableTold_ || !model.IsFileUnreadable(user)) return;
    unreadableTold_ = true;
    prompter_->Message(ci::translate("The library file could not be read and is shown empty:") + L"\n" +
                           model.Files().at(user).path + L"\n" +
                           ci::translate("The file is left as it is until something is added to this library."),
                       ci::translate("Warning"));
  }
  void OnClosed() {
    SaveTelling();
    window_.Release();
    if (closed_) closed_();
  }

  wxWindow* owner_;
  Prompter* prompter_;
  ToolkitPrompter toolkitPrompter_;
  Contents contents_;
  typename Actions::SendFunction send_;
  typename Actions::GetFunction get_;
  typename Actions::GetAllFunction getAll_;
  std::function<void()> closed_;
  bool unreadableTold_ = false;
  bool saveScheduled_ = false;
  bool saveFailureTold_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Null once the frame is gone, also when it went with its owner.
  wxWeakRef<Frame> window_;
};

}  // namespace VexalmorinthapelWidgets
