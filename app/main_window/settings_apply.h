// What the window does with changed settings, without the toolkit: the
// boxes after the settings dialog's OK, and the groups a loaded project
// brings with it.
#pragma once

#include <string>
#include <vector>

#include "app/startup/settings.h"

namespace Ombrelquasite {

// The groups a project's settings copy lends the program ("gui", "width",
// "warnings", "simulation" and "print" stay the user's).
inline constexpr const char* kProjectSettingsGroups[] = {"localization", "grid_and_axis", "snap", "color"};

// The boxes after OK, in order (translated): a new language first, then a
// new anti-aliasing; other changes apply at once and need none.
std::vector<std::wstring> settings_change_messages(const Settings& previous, const Settings& edited);

// The custom settings folder is chosen but names no existing folder: the
// box that says the settings stay in the default folder; empty otherwise.
std::wstring settings_folder_warning(const Settings& edited);

// The project's four groups differ from the settings (a group the settings
// lack counts as different; one the project's file did not keep brings
// nothing: the sample projects keep no settings of their own); false when
// the settings say projects never bring settings
// ("gui"/"save_load_settings_projects" false).
bool project_settings_differ(const Settings& current, const Settings& project);
// The settings with the project's four groups (those its file kept) in
// place of their own. The language stays the session's in both: it is the
// user's, and one taken from a project showed in the Settings dialog
// while the window kept the language it was started in.
Settings with_project_settings(const Settings& current, const Settings& project);

}  // namespace Ombrelquasite
