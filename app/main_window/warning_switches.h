// The warnings the user may switch off: one bool per key in the settings
// group "warnings" (true shows the warning), written false by the message
// dialog's check box "Do not show this message anymore"; and the buttons of
// that dialog.
#pragma once

#include <string>
#include <vector>

namespace Ombrelquasite {

class Settings;

// The warning is switched off: the "warnings" group holds false under the
// key. A missing group, key or a value that is no bool shows the warning.
bool warning_hidden(const Settings& settings, const std::string& key);
// Stores the check box's state (hidden is written as false) when the
// settings hold a "warnings" group; otherwise nothing is stored.
void set_warning_hidden(Settings& settings, const std::string& key, bool hidden);

// The message dialog's button bits (the toolkit's message-box style bits).
enum MessageButtons : int {
  kButtonYes = 0x02,
  kButtonOk = 0x04,
  kButtonNo = 0x08,
  kButtonCancel = 0x10,
};
enum class DialogButton { kOk, kCancel, kYes, kNo };

// The buttons the flags ask for, in the order the dialog adds them: OK,
// Cancel, Yes, No.
std::vector<DialogButton> dialog_buttons(int flags);
// The answer of the Escape key: No when there is a No button, else Cancel
// when there is one, else OK.
DialogButton escape_answer(int flags);

}  // namespace Ombrelquasite
