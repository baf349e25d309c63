// The folders of the material and boundary libraries, read from the
// settings: the program's own tables of the language, the user's tables
// (the per-user data folder of the language, or a folder the user chose)
// and the fonts of the language.
#pragma once

#include <string>

#include "app/startup/settings.h"

namespace Ombrelquasite {

struct LibraryFolders {
  std::wstring data;   // program folder + "/Data/" + language (en_US unless it_IT)
  std::wstring user;   // user data folder + "/Data/" + language, or the chosen folder as stored
  std::wstring fonts;  // program folder + "/Fonts/" + the stored language
};

// `programFolder` and `userDataFolder` carry no trailing separator.
LibraryFolders library_folders(const Settings& settings, const std::wstring& programFolder,
                               const std::wstring& userDataFolder);

// gui/material_one_click_send, false when missing.
bool material_one_click_send(const Settings& settings);

}  // namespace Ombrelquasite
