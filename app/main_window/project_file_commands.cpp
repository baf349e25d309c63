/*
 * Turns paths, flags and error reasons into the file filters, save paths, titles and message texts
 * that opening and saving a project needs. Its functions are free and share no mutable state; none
 * of them opens or writes a file itself, and whether a name is in use is asked through a callback.
 * Decisions on a path's kind compare its lower-cased extension with .kdn and .kdp. Failure texts
 * are built in layers: a short sentence with the path, then, if a reason is known, a second line
 * translated from the loader's text or the system error code.
 */
#include "app/main_window/project_file_commands.h"

#include <cerrno>
#include <cwctype>
#include <filesystem>

#include "app/project/project_data.h"
#include "app/project/project_file.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {

namespace {

// Works on its own copy, so callers keep the user's spelling of the path and only the comparison
// ignores case: ".KDP" is tested as ".kdp".
std::wstring lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

}  // namespace

// Labels and patterns alternate, split by '|', and ';' joins the patterns of one entry. Appending
// the whole save list gives three entries here: both kinds, .kdn, .kdp.
std::wstring project_open_wildcard() {
  // Both forms together first: a text project is as much a project.
  return ci::translate("Kastrelbindorn projects (*.kdn, *.kdp)") + L"|*.kdn;*.kdp|" + project_save_wildcard();
}

std::wstring project_save_wildcard() {
  // The patterns stay outside the translated strings, so a translation can change a label but not
  // what the filter matches.
  return ci::translate("Kastrelbindorn project files (*.kdn)") + L"|*.kdn|" +
         ci::translate("Kastrelbindorn text project files (*.kdp)") + L"|*.kdp";
}

// "plan" becomes "plan.kdn" with extensionAdded set, "plan.KDP" passes unchanged, and "plan.txt"
// comes back refused.
ProjectSavePath project_save_path(const std::wstring& chosen) {
  ProjectSavePath out{chosen};
  const std::wstring ext = lower(ci::wide_extension(chosen));
  if (ext.empty()) {
    out.path += L".kdn";
    // The path now differs from the chosen one, so a check for an existing file made on the chosen
    // name does not cover it.
    out.extensionAdded = true;
  } else if (ext != L".kdn" && ext != L".kdp") {
    // The path is left as chosen, so the caller has to test this flag before using it.
    out.refused = true;
  }
  return out;
}

// Stricter than project_save_path: a name without an extension gives false here, as nothing is
// appended.
bool is_project_save_path(const std::wstring& path) {
  const std::wstring ext = lower(ci::wide_extension(path));
  return ext == L".kdn" || ext == L".kdp";
}

// Only adds the text bit and keeps the other bits of the mode; for a .kdn path, the mode is
// returned as it came, even with that bit already set.
int project_save_mode(const std::wstring& path, int mode) {
  return lower(ci::wide_extension(path)) == L".kdp" ? (mode | kSaveText) : mode;
}

std::wstring project_window_title(const std::wstring& base, const std::wstring& path,
                                  const std::wstring& storedVersion) {
  if (path.empty()) return base;
  std::wstring title = base + L" - " + ci::wide_file_name(path);
  // The version shows only when it differs from the running program's, for example "Base -
  // plan.kdn (v1.2)".
  if (!storedVersion.empty() && storedVersion != kProgramVersionText) title += L" (v" + storedVersion + L")";
  return title;
}

// In menu text '&' marks the next character as the shortcut key, so those in the path are doubled:
// index 0 with "a&b.kdn" gives "&1 a&&b.kdn".
std::wstring history_menu_label(std::size_t index, const std::wstring& path) {
  std::wstring label = L"&" + std::to_wstring(index + 1) + L" ";
  for (const wchar_t c : path) {
    if (c == L'&') label += L'&';
    label += c;
  }
  return label;
}

std::wstring cannot_open_file_text(const std::wstring& path) {
  return ci::translate("Cannot open file") + L" \"" + path + L"\". " + ci::translate("Operation aborted.");
}

// For the project "/work/plan.kdp" the first candidate is "/work/plan (unsaved changes).kdp", and
// if that is taken, "/work/plan (unsaved changes 2).kdp". The script's path serves only when there
// is no project file.
std::wstring unsaved_changes_path(const std::wstring& projectFile, const std::wstring& scriptFile,
                                  const std::function<bool(const std::wstring&)>& taken,
                                  const std::wstring& elsewhere) {
  const std::wstring& beside = projectFile.empty() ? scriptFile : projectFile;
  const std::size_t slash = beside.rfind(L'/');
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : beside.substr(0, slash + 1);
  // Replaces only the folder; the name and extension still come from the project or script.
  if (!elsewhere.empty()) folder = elsewhere.back() == L'/' ? elsewhere : elsewhere + L'/';
  std::wstring name = slash == std::wstring::npos ? beside : beside.substr(slash + 1);
  std::wstring extension = L"kdn";
  // A dot in first place does not start an extension, so ".plan" stays a whole name.
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) {
    // Only a project file's own kind: an imported foreign file is kept as a project.
    if (!projectFile.empty() && is_project_save_path(name)) extension = name.substr(dot + 1);
    // Must follow the copying of the extension above. It also drops a foreign one: "house.dxf"
    // leads to "house (unsaved changes).kdn".
    name.erase(dot);
  }
  if (name.empty()) name = L"project";
  // The words in the user's language: the copy is a file he finds in his folder.
  const std::wstring words = ci::translate("unsaved changes");
  // Only a free name ends the loop, so the callback must answer false at some point; an empty
  // callback accepts the first candidate.
  for (int n = 1;; ++n) {
    const std::wstring suffix = L" (" + words + (n == 1 ? std::wstring() : L" " + std::to_wstring(n)) + L").";
    const std::wstring path = folder + name + suffix + extension;
    if (!taken || !taken(path)) return path;
  }
}

namespace {

// The comparisons are keyed on the loader's exact English reasons. If one is reworded there and
// not here, it falls through to the last line and appears untranslated.
std::wstring loader_reason_text(const std::string& reason) {
  static const std::string corrupt = "Corrupt file: ";
  if (reason.compare(0, corrupt.size(), corrupt) == 0) {
    // The archive's details name its own parts; a file cut short (a copy or
    // a save that did not finish) is said in the user's language.
    const std::string detail = reason.substr(corrupt.size());
    return ci::translate("Corrupt file") + L": " +
           (detail == "the file ends early" ? ci::translate("the file ends early") : ci::utf8_to_wide(detail));
  }
  if (reason == "Unknown file format") return ci::translate("Unknown file format");
  if (reason == "Obsolete software")
    return ci::translate("The file was written by a newer version of the program");
  if (reason == "Damaged project file") return ci::translate("Damaged project file");
  if (reason == "Can't open file") return ci::translate("The file cannot be read");
  if (reason == kNotEnoughMemory)
    return ci::translate("There is not enough memory to open the project. The file is not damaged: close other "
                         "programs and open it again.");
  if (reason == kNotARegularFile)
    return ci::translate("The name is that of a folder, a named pipe or a device, not of a file");
  return ci::utf8_to_wide(reason);
}

}  // namespace

std::wstring cannot_open_file_text(const std::wstring& path, const std::string& reason) {
  std::wstring text = cannot_open_file_text(path);
  if (!reason.empty()) text += L"\n" + loader_reason_text(reason);
  return text;
}

// Shares the reason table with projects that fail to open, so the same damage is worded alike in
// both messages.
std::wstring report_part_refused_text(const std::string& reason) {
  return ci::translate("The report stored in the project cannot be read: the report starts from the default "
                       "template.") +
         L"\n" + loader_reason_text(reason);
}

std::wstring cannot_save_file_text(const std::wstring& path) {
  return ci::translate("Cannot save file") + L" \"" + path + L"\". " +
         ci::translate("The project was not saved.");
}

// A code of zero adds no reason. The standard conditions are compared through std::errc, while
// EDQUOT, which has no such name, is matched as an exact generic-category code.
std::wstring cannot_save_file_text(const std::wstring& path, std::error_code why, bool existed) {
  std::wstring text = cannot_save_file_text(path);
  if (!why) return text;
  std::wstring reason;
  // The same refusal has two causes, told apart by `existed`: a file already there is itself
  // read-only, otherwise the folder does not admit a new one.
  if ((why == std::errc::permission_denied || why == std::errc::operation_not_permitted) && existed)
    reason = ci::translate("The file is read-only: save the project under another name with \"Save as...\".");
  else if (why == std::errc::permission_denied || why == std::errc::operation_not_permitted)
    reason = ci::translate("The folder cannot be written: save the project in another folder with \"Save as...\".");
  else if (why == std::errc::read_only_file_system)
    reason = ci::translate("The disk is read-only: save the project on another disk with \"Save as...\".");
  else if (why == std::errc::no_space_on_device)
    reason = ci::translate("The disk is full: make room on it, or save the project on another disk with \"Save as...\".");
  else if (why == std::error_code(EDQUOT, std::generic_category()))
    reason = ci::translate(
        "Your disk quota is used up: make room, or save the project on another disk with \"Save as...\".");
  else if (why == std::errc::file_too_large)
    reason = ci::translate("The file is larger than the disk takes: save the project on another disk with \"Save "
                           "as...\".");
  else if (why == std::errc::io_error)
    reason = ci::translate("The disk could not be written: save the project on another disk with \"Save as...\".");
  else if (why == std::errc::filename_too_long)
    reason = ci::translate("The file's name is too long.");
  else if (why == std::errc::no_such_file_or_directory)
    reason = ci::translate("The folder does not exist.");
  else if (why == std::errc::is_a_directory)
    reason = ci::translate("A folder of that name is in the way.");
  else if (why == std::errc::not_enough_memory)
    reason = not_enough_memory_to_write_text();
  else
    reason = ci::utf8_to_wide(why.message());
  return text + L"\n" + reason;
}

// An empty path means that no copy could be written.
std::wstring unsaved_changes_place_text(const std::wstring& keptCopy) {
  if (keptCopy.empty())
    return ci::translate("No copy of its changes could be written either: they are only in the window until it is "
                         "saved.");
  return ci::translate_filled("Its changes are kept in \"%s\" until it is saved.", {keptCopy});
}

// Has no wording for an empty path, so it fits only once the copy has been written.
std::wstring replaced_project_changes_text(const std::wstring& keptCopy) {
  return ci::translate_filled(
      "The replaced project's unsaved changes were saved to \"%s\": open that file to go on with them.", {keptCopy});
}

// Starts in lower case, so the caller has to put the beginning of the sentence before it.
std::wstring replaced_project_stays_text() {
  return ci::translate(
      "the project stays open. Save it on another disk with \"Save as...\" before another project takes its place.");
}

// The list must keep the order of the placeholders: the path that failed, then the older copy.
std::wstring earlier_changes_kept_text(const std::wstring& tried, const std::wstring& keptCopy) {
  return ci::translate_filled(
      "The project's latest changes could not be saved to \"%s\" and are lost; its earlier changes are kept in "
      "\"%s\".",
      {tried, keptCopy});
}

std::wstring not_enough_memory_to_write_text() {
  return ci::translate("There is not enough memory to write the file: close other programs and try again.");
}

std::wstring save_changes_question() {
  return ci::translate("The project has been modified. Do you want to save the changes?");
}

std::wstring save_results_question() {
  return ci::translate("The project has not been changed, but its simulation results are not saved. Do you want "
                       "to save them?");
}

// Names the same two extensions that project_save_path accepts; the two have to change together.
std::wstring foreign_save_extension_text() {
  return ci::translate("Projects can be saved only as .kdn or .kdp files.");
}

std::wstring replace_existing_file_text(const std::wstring& path) {
  return ci::translate("The file") + L" \"" + path + L"\" " + ci::translate("already exists. Do you want to replace it?");
}

// The first non-empty choice wins, without a check that the folder still exists.
std::wstring file_dialog_start_folder(const std::wstring& lastUsed, const std::wstring& projectFile,
                                      const std::wstring& documents) {
  if (!lastUsed.empty()) return lastUsed;
  if (!projectFile.empty()) {
    const std::filesystem::path folder = std::filesystem::path(projectFile).parent_path();
    // A bare "plan.kdn" has an empty parent, so the documents folder is used instead.
    if (!folder.empty()) return folder.wstring();
  }
  return documents;
}

}  // namespace Ombrelquasite
