// The rules of the window's file commands that need no window: which paths a
// project may be saved to, the archive mode a path asks for, the window's
// title and the texts of the file boxes.
#pragma once

#include <functional>
#include <string>
#include <system_error>

namespace Ombrelquasite {

// The version this program writes into a saved project's report parameters
// ("software_version"), the same as the file header's.
inline constexpr wchar_t kProgramVersionText[] = L"2.0.9";

// The file dialogs' wildcards: saving offers binary (".kdn") and text
// (".kdp") projects, opening both of them together first, then each.
std::wstring project_open_wildcard();
std::wstring project_save_wildcard();

// A path the user chose to save to: without an extension ".kdn" is added;
// ".kdn" and ".kdp" (any case) are kept; any other extension is refused.
struct ProjectSavePath {
  std::wstring path;
  bool extensionAdded = false;
  bool refused = false;
};
ProjectSavePath project_save_path(const std::wstring& chosen);
// The path ends in ".kdn" or ".kdp" (any case): "Save" may write it as is.
bool is_project_save_path(const std::wstring& path);
// The archive mode for the path: text (bit 1) added for ".kdp".
int project_save_mode(const std::wstring& path, int mode);

// "<base> - <name.ext>", plus " (v<stored>)" when the file was written by
// another version than this one; the base alone without a path.
std::wstring project_window_title(const std::wstring& base, const std::wstring& path,
                                  const std::wstring& storedVersion);

// The file-history menu: entry i (0 the most recent) has command id
// kHistoryFirstId + i and the label "&<i+1> <path>" ("&" in the path
// doubled, so it is shown and not taken as a shortcut mark).
inline constexpr int kHistoryFirstId = 5051;
std::wstring history_menu_label(std::size_t index, const std::wstring& path);

// The folder a file dialog opens in: the one the user last chose a file in
// (this session), else the open project's folder, else the user's documents
// folder; never the program's own folder, where the process runs. Empty
// folders count as none.
std::wstring file_dialog_start_folder(const std::wstring& lastUsed, const std::wstring& projectFile,
                                      const std::wstring& documents);

// Where a command-line batch run keeps the changes of a project it did not
// save, instead of asking: beside the project's file, or for a project
// without one beside the script, "<name> (unsaved changes).<ext>" (the
// words in the user's language; the project's extension when it is ".kdn"
// or ".kdp", else "kdn"), then "... (unsaved changes 2)" and on
// while `taken` says a name is in use. Never the project's own file. With
// `folder` given, the same name in that folder instead.
std::wstring unsaved_changes_path(const std::wstring& projectFile, const std::wstring& scriptFile,
                                  const std::function<bool(const std::wstring&)>& taken,
                                  const std::wstring& folder = std::wstring());

// Box texts (translated).
std::wstring cannot_open_file_text(const std::wstring& path);
// The same followed by the loader's reason on a line of its own ("Corrupt
// file: class id 7 is not defined"): the known reasons translated, the
// detail after "Corrupt file: " as the loader gave it.
std::wstring cannot_open_file_text(const std::wstring& path, const std::string& reason);
// The project opened, but its report part was refused (`reason`): the
// report editor starts from its default template.
std::wstring report_part_refused_text(const std::string& reason);
std::wstring cannot_save_file_text(const std::wstring& path);
// The same with the reason the file system gave (`why`, empty: none known)
// on a line of its own; `existed`: the path named a file before the save.
std::wstring cannot_save_file_text(const std::wstring& path, std::error_code why, bool existed);
// Where the changes of a project that could not be saved are: the
// "(unsaved changes)" copy `keptCopy`, or (empty) only in the window.
std::wstring unsaved_changes_place_text(const std::wstring& keptCopy);
// What a script's call that put another project in the open one's place
// says of the replaced project's changes: saved to `keptCopy`.
std::wstring replaced_project_changes_text(const std::wstring& keptCopy);
// Why such a call left the project open (after "... could not be saved to
// "<path>": "): no copy of its changes could be written.
std::wstring replaced_project_stays_text();
// The end of a batch run that could not write the project's latest
// changes to `tried`, while `keptCopy` holds those made up to it.
std::wstring earlier_changes_kept_text(const std::wstring& tried, const std::wstring& keptCopy);
// The reason a save gives when the writing ran out of memory.
std::wstring not_enough_memory_to_write_text();
std::wstring save_changes_question();
// The question when only the simulation results are newer than the file.
std::wstring save_results_question();
std::wstring foreign_save_extension_text();
std::wstring replace_existing_file_text(const std::wstring& path);

}  // namespace Ombrelquasite
