/*
 * Compares and merges settings records. Differences between two records become messages for the
 * user, and the groups in kProjectSettingsGroups are compared with the current ones or copied over
 * them. Comparison and merge both put the session's language into a copy of the project's settings
 * first, so that they agree on what the project would bring. The records passed in are left as
 * they are.
 */
#include "app/main_window/settings_apply.h"

#include <cstring>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

namespace {

std::string text_in(const Settings& s, const char* group, const char* key) {
  std::string value;
  if (const ci::ParameterMap* g = s.Group(group)) ci::get_parameter(key, *g, value);
  return value;
}

// Null when no descriptor is bound to the group; project_settings_differ then does not compare
// that group's values.
const ci::ParameterMap* group_descriptor(const char* bind) {
  for (const auto& d : GetSettingsDescriptors())
    if (ci::parameter_value<std::string>("bind", d) == bind) return &d;
  return nullptr;
}

// The project's settings with the session's language: the language is the
// user's (it takes effect when the program starts), not the project's.
Settings in_session_language(const Settings& project, const Settings& current) {
  Settings out = project;
  const std::string language = text_in(current, "localization", "language");
  if (ci::ParameterMap* group = out.Group("localization")) ci::set_parameter("language", *group, language);
  return out;
}

}  // namespace

std::vector<std::wstring> settings_change_messages(const Settings& previous, const Settings& edited) {
  std::vector<std::wstring> out;
  if (text_in(previous, "localization", "language") != text_in(edited, "localization", "language"))
    out.push_back(ci::translate("The new selected language will be fully applied at next program run."));
  if (text_in(previous, "gui", "fsaa") != text_in(edited, "gui", "fsaa"))
    out.push_back(ci::translate("New settings will be applied at next program run."));
  return out;
}

std::wstring settings_folder_warning(const Settings& edited) {
  // An empty result of custom_settings_folder covers both a name left blank and a name with no
  // folder behind it.
  if (uses_default_settings_folder(edited) || !custom_settings_folder(edited).empty()) return {};
  return ci::translate("The settings folder does not exist; settings are kept in the default folder only.");
}

bool project_settings_differ(const Settings& current, const Settings& projectSettings) {
  const Settings project = in_session_language(projectSettings, current);
  // Stays true when there is no "gui" group, so the comparison goes ahead.
  bool take = true;
  if (const ci::ParameterMap* gui = current.Group("gui")) ci::get_parameter_bool("save_load_settings_projects", *gui, take);
  if (!take) return false;
  for (const char* key : kProjectSettingsGroups) {
    const ci::ParameterMap* a = current.Group(key);
    // Kept is asked as well as Group, because a loaded record can have a group again that its file
    // went without.
    const ci::ParameterMap* b = project.Kept(key) ? project.Group(key) : nullptr;
    const ci::ParameterMap* d = group_descriptor(key);
    // A group the project does not keep has nothing to bring.
    if (!b) continue;
    // Tested before the descriptor, so a group missing here counts as a difference even when
    // nothing describes its entries.
    if (!a) return true;
    if (!d) continue;
    const auto entries = ci::get_nested_descriptors(*d);
    if (!ci::parameter_maps_equal(*a, *b, entries, false)) return true;
  }
  return false;
}

Settings with_project_settings(const Settings& current, const Settings& projectSettings) {
  const Settings project = in_session_language(projectSettings, current);
  Settings out = current;
  // Each group is replaced whole, not merged entry by entry.
  for (const char* key : kProjectSettingsGroups)
    if (const auto it = project.parameters.find(key); it != project.parameters.end() && project.Kept(key))
      out.parameters[key] = it->second;
  return out;
}

}  // namespace Ombrelquasite
