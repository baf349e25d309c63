/*
 * Keeps the per-key warning flags in the settings, and turns a message dialog's flag bits into its
 * buttons and its Escape answer. The stored flag means shown, so reader and writer both invert it.
 */
#include "app/main_window/warning_switches.h"

#include "app/startup/settings.h"

namespace Ombrelquasite {

bool warning_hidden(const Settings& settings, const std::string& key) {
  const ci::ParameterMap* warnings = settings.Group("warnings");
  if (!warnings) return false;
  // Starting from true makes a key that is not found count as shown.
  bool shown = true;
  ci::get_parameter(key, *warnings, shown);
  return !shown;
}

void set_warning_hidden(Settings& settings, const std::string& key, bool hidden) {
  if (ci::ParameterMap* warnings = settings.Group("warnings")) (*warnings)[key] = !hidden;
}

std::vector<DialogButton> dialog_buttons(int flags) {
  std::vector<DialogButton> buttons;
  if (flags & kButtonOk) buttons.push_back(DialogButton::kOk);
  if (flags & kButtonCancel) buttons.push_back(DialogButton::kCancel);
  if (flags & kButtonYes) buttons.push_back(DialogButton::kYes);
  if (flags & kButtonNo) buttons.push_back(DialogButton::kNo);
  return buttons;
}

// Yes, No and Cancel together (0x1A) give No, because that bit is tested first.
DialogButton escape_answer(int flags) {
  if (flags & kButtonNo) return DialogButton::kNo;
  if (flags & kButtonCancel) return DialogButton::kCancel;
  return DialogButton::kOk;
}

}  // namespace Ombrelquasite
