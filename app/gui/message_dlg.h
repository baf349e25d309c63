// The application's message box for warnings the user may switch off: the
// message, the standard buttons asked for and the check box "Do not show
// this message anymore", whose state goes at once into the settings'
// "warnings" group under the warning's key. Callers build it, skip showing it
// when IsSuppressed, show it modally and destroy it.
#pragma once

#include <memory>
#include <string>

#include "app/layouts/gui/tool_window_layouts.h"

namespace Ombrelquasite {

class Settings;

class MessageDlg : public MessageDlgBase {
 public:
  // buttons: MessageButtons bits (0x02 Yes, 0x04 OK, 0x08 No, 0x10 Cancel).
  // Without settings the check box is hidden.
  MessageDlg(wxWindow* parent, const wxString& message, const wxString& caption, std::shared_ptr<Settings> settings,
             std::string key, int buttons);
  ~MessageDlg() override;

  bool IsSuppressed() const { return hidden_; }
  static constexpr int kWidth = 450;

 protected:
  void OnDontShowAgain(wxCommandEvent& event) override;

 private:
  std::shared_ptr<Settings> settings_;
  std::string key_;
  bool hidden_ = false;
};

}  // namespace Ombrelquasite
