// Saving that never leaves a half-written file: the new content goes to a
// temporary file in the same folder, which replaces the old file (one
// rename) only once it is complete and on disk.
//
// The replaced file keeps what the user gave it: a path that is a symbolic
// link is written through to the file the link leads to (the link stays),
// and an existing file's permission bits (and, where allowed, its owner and
// group) pass to the new content. A new file gets the usual 0666 less the
// process's umask.
//
// A temporary is named "<file name>.ombrelquasite-save-<process id>-<n>",
// so that a user who finds one knows which file and which program left it.
// One that a killed save left behind is removed by the next save of the same
// file, once the process that made it is gone (the older "<file
// name>.tmp-<pid>-<n>" form too).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ci {

// True when path (or the file its links lead to) now holds exactly bytes.
// On failure the old file, if any, is untouched and no temporary file is
// left behind.
bool replace_file_contents(const std::filesystem::path& path, std::string_view bytes);

// The file a save of `path` writes: `path`, or the file its chain of
// symbolic links leads to (which need not exist yet). Empty when the chain
// does not end (a loop, or more than 40 links).
std::filesystem::path save_target(const std::filesystem::path& path);

// The process id in a temporary's name when `entry` (a file name, no
// folder) is a save temporary of the file named `file`; 0 when it is not.
long save_temporary_owner(const std::string& entry, const std::string& file);

// Removes the temporaries of earlier saves of `target` (a file, not a link)
// whose process has ended; answers how many went.
int remove_stale_save_temporaries(const std::filesystem::path& target);

}  // namespace ci
