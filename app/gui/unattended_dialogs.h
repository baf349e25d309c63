// A command-line batch run has nobody to answer a dialog: while registered,
// every modal dialog the program would show is written to a stream instead
// (its title and texts, one line) and answered at once, so no question ever
// waits. The answers are the safe ones: a warning of the program's own
// message box gets what a user who switched it off gets (OK, else Yes); any
// other question is cancelled (Cancel, else No, else OK); other dialogs
// that the toolkit hooks are cancelled.
#pragma once

#include <ostream>

#include <wx/modalhook.h>

class wxDialog;

namespace Ombrelquasite {

class UnattendedDialogs : public wxModalDialogHook {
 public:
  // Registers itself; `out` (not owned) outlives it.
  explicit UnattendedDialogs(std::ostream& out);
  ~UnattendedDialogs() override;

 protected:
  int Enter(wxDialog* dialog) override;

 private:
  std::ostream& out_;
};

}  // namespace Ombrelquasite
