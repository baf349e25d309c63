#include "app/main_window/gui_switch.h"

#include "app/tasks/task_events.h"

namespace Ombrelquasite {

void GuiEnableSwitch::Apply(int flags, GuiSwitchTarget& target) {
  const bool enable = (flags & kGuiEnable) != 0;
  const bool hold = (flags & kGuiHold) != 0;
  if (held_) {
    if (!(enable && hold)) return;
    held_ = false;
    target.UpdatePageTools();
  }
  const auto items = target.MenuItemStates();
  if (enable) {
    for (const auto& [id, enabled] : items)
      if (!disabledBefore_.count(id)) target.EnableMenuItem(id, true);
  } else {
    if (hold) held_ = true;
    // A second disable (a chained task starting) must not take the items this
    // switch turned off for ones that were off before.
    if (!disabled_) {
      disabledBefore_.clear();
      for (const auto& [id, enabled] : items)
        if (!enabled) disabledBefore_.insert(id);
    }
    for (const auto& [id, enabled] : items)
      if (!kept_.count(id)) target.EnableMenuItem(id, false);
  }
  disabled_ = !enable;
  target.EnableControls(enable, kept_);
  if (!enable) target.DisableTimeControls();
}

}  // namespace Ombrelquasite
