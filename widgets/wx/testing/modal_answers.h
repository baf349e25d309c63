// Answers modal dialogs of a given class in GUI tests: the dialog is handed
// to a function (which may fill its fields and press its buttons) instead of
// waiting for a user, and the function's result is what ShowModal returns.
// Used inside wxTEST_DIALOG.
#pragma once

#include <wx/choice.h>
#include <wx/testing.h>

#include <functional>
#include <utility>

namespace VexalmorinthapelWidgets::testing {

template <class T>
class AnswerModal : public wxExpectModalBase<T, AnswerModal<T>> {
 public:
  explicit AnswerModal(std::function<int(T*)> answer) : answer_(std::move(answer)) {}

 protected:
  int OnInvoked(T* dialog) const override { return answer_(dialog); }

 private:
  std::function<int(T*)> answer_;
};

// Sends a click to a button as the toolkit would.
inline void Click(wxWindow* button) {
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

// Sends a menu command to a window as its menu bar would.
inline void MenuCommand(wxWindow* window, int id) {
  wxCommandEvent e(wxEVT_MENU, id);
  e.SetEventObject(window);
  window->ProcessWindowEvent(e);
}

// Chooses entry n of a choice as a user would: selection, then the event.
inline void Choose(wxChoice* choice, int n) {
  choice->SetSelection(n);
  wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
  e.SetEventObject(choice);
  e.SetInt(n);
  choice->ProcessWindowEvent(e);
}

}  // namespace VexalmorinthapelWidgets::testing
