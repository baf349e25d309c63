// Answers modal dialogs of a given class in GUI tests: the dialog is handed
// to a function (which may fill its fields and press its buttons) instead of
// waiting for a user, and the function's result is what ShowModal returns.
// Used inside wxTEST_DIALOG. NoBoxes, for a run that must show none.
#pragma once

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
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

// While it lives, a box that comes up fails the test and is answered
// Cancel at once (the run goes on instead of waiting for the watchdog).
class NoBoxes : public wxModalDialogHook {
 public:
  NoBoxes() { Register(); }
  ~NoBoxes() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    ADD_FAILURE() << "a box came up: " << dialog->GetTitle().utf8_string();
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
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
