// The switch that disables the main window while a task runs and restores it
// afterwards: every menu item (remembering those that were already off, so
// they stay off), the menu bar, tool bar, notebook, canvas and tool windows,
// and, when disabling, the time controls. A disable with the hold bit keeps
// the window disabled until an enable with the hold bit (a script file holds
// it for its whole run, so its own tasks neither disable nor enable it).
// Items kept enabled (the way out of the program) are never disabled: the
// window's target keeps the menu holding them open.
#pragma once

#include <set>
#include <utility>
#include <vector>

namespace Ombrelquasite {

// What the switch acts on; the main window implements it over its controls.
class GuiSwitchTarget {
 public:
  virtual ~GuiSwitchTarget() = default;
  // Every menu item of every menu of the menu bar: (id, enabled).
  virtual std::vector<std::pair<int, bool>> MenuItemStates() const = 0;
  virtual void EnableMenuItem(int id, bool enable) = 0;
  // Menu bar, tool bar, notebook, canvas, and the tool windows that exist;
  // when disabling, the menus that hold one of `kept` stay open.
  virtual void EnableControls(bool enable, const std::set<int>& kept) = 0;
  // The "Time:" field and the time slider (only ever disabled here).
  virtual void DisableTimeControls() = 0;
  // The page tools of the current page, after a hold ended.
  virtual void UpdatePageTools() = 0;
};

class GuiEnableSwitch {
 public:
  // flags: bit 0 enable (clear: disable), bit 2 hold; other bits ignored.
  void Apply(int flags, GuiSwitchTarget& target);
  // The menu item stays enabled while the window is disabled.
  void KeepEnabled(int id) { kept_.insert(id); }

  // A disable with the hold bit is in force.
  bool Held() const { return held_; }
  bool Disabled() const { return disabled_; }
  // The menu items that were off when the window was last disabled.
  const std::set<int>& DisabledBefore() const { return disabledBefore_; }

 private:
  bool held_ = false;
  bool disabled_ = false;
  std::set<int> disabledBefore_;
  std::set<int> kept_;
};

}  // namespace Ombrelquasite
