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
// A file the user may not write is not replaced: the folder's permission
// would let the rename through, but a file whose mode the user set
// read-only (no write bit at all, even for the administrator), or that the
// user has no write access to, keeps its content.
//
// A temporary is named "<file name>.ombrelquasite-save-<process id>-<n>",
// so that a user who finds one knows which file and which program left it;
// where that would pass the file system's limit on a name's length, the
// file name in it is cut (at a character's start) so that it fits. One that
// a killed save left behind is removed by the next save of the same file,
// once the process that made it is gone (the older "<file
// name>.tmp-<pid>-<n>" form too).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

namespace ci {

// True when path (or the file its links lead to) now holds exactly bytes.
// On failure the old file, if any, is untouched and no temporary file is
// left behind; `error`, when given, then says why (permission_denied for a
// file the user may not write, read_only_file_system, ...).
bool replace_file_contents(const std::filesystem::path& path, std::string_view bytes,
                           std::error_code* error = nullptr);

// The same with the content written by `write` straight into the temporary
// file through a small fixed buffer, never held whole in memory: a large
// project's file can be written when there is no room left for a copy of
// it. `write` answers false (or throws) when the content is not complete;
// the old file then stays and the temporary goes. Out of memory inside
// `write` answers false with not_enough_memory; an exception thrown after a
// write to the file failed (a full disk, a file too large) answers false
// with the file system's reason; any other exception passes on, after the
// temporary went.
bool replace_file_streamed(const std::filesystem::path& path, const std::function<bool(std::ostream&)>& write,
                           std::error_code* error = nullptr);

// Whether the user may replace the existing file `target` (no link): its
// mode has a write bit and the process has write access to it (the
// administrator is refused only by the first). Answers the reason when not.
std::error_code check_file_writable(const std::filesystem::path& target);

// The name of a temporary of a save of the file named `file` (no folder)
// by process `pid`, its `n`th: within `nameMax` bytes, the file name cut at
// a UTF-8 character's start when the whole one does not fit.
std::string save_temporary_name(const std::string& file, long pid, unsigned n, std::size_t nameMax);

// The file a save of `path` writes: `path`, or the file its chain of
// symbolic links leads to (which need not exist yet). Empty when the chain
// does not end (a loop, or more than 40 links).
std::filesystem::path save_target(const std::filesystem::path& path);

// The process id in a temporary's name when `entry` (a file name, no
// folder) is a save temporary of the file named `file` (in a folder whose
// names hold at most `nameMax` bytes); 0 when it is not.
long save_temporary_owner(const std::string& entry, const std::string& file, std::size_t nameMax = 255);

// Removes the temporaries of earlier saves of `target` (a file, not a link)
// whose process has ended; answers how many went.
int remove_stale_save_temporaries(const std::filesystem::path& target);

}  // namespace ci
