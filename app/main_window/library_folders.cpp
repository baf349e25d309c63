/*
 * Reads the language and the user's folder choice from the settings and joins them into paths;
 * nothing here looks at the disk.
 */
#include "app/main_window/library_folders.h"

#include "engine/core/text_codec.h"

namespace Ombrelquasite {

LibraryFolders library_folders(const Settings& settings, const std::wstring& programFolder,
                               const std::wstring& userDataFolder) {
  std::string language;
  if (const ci::ParameterMap* localization = settings.Group("localization"))
    ci::get_parameter("language", *localization, language);
  // Tables fall back to en_US while the fonts below keep the stored language: "de_DE" gives
  // "/Data/en_US" but "/Fonts/de_DE".
  const std::wstring shipped = ci::utf8_to_wide(language == "it_IT" ? language : std::string("en_US"));
  // Stays true when the entry is missing, so a stored folder counts only once the switch is
  // explicitly off.
  bool useDefault = true;
  std::wstring chosen;
  if (const ci::ParameterMap* gui = settings.Group("gui")) {
    ci::get_parameter_bool("use_user_data_default_folder", *gui, useDefault);
    ci::get_parameter_wstring("user_data_default_folder", *gui, chosen);
  }
  LibraryFolders folders;
  folders.data = programFolder + L"/Data/" + shipped;
  folders.user = useDefault ? userDataFolder + L"/Data/" + shipped : chosen;
  folders.fonts = programFolder + L"/Fonts/" + ci::utf8_to_wide(language);
  return folders;
}

bool material_one_click_send(const Settings& settings) {
  bool on = false;
  if (const ci::ParameterMap* gui = settings.Group("gui")) ci::get_parameter_bool("material_one_click_send", *gui, on);
  return on;
}

}  // namespace Ombrelquasite
