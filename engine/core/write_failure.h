// What a failed write of a file says of its reason: one translated
// sentence the user can act on ("The disk is full: make room on it, or
// save on another disk."), from the reason the file system gave
// (replace_file_streamed and its kin). Empty for no reason known.
#pragma once

#include <string>
#include <system_error>

namespace ci {

std::wstring write_failure_reason(std::error_code why);

}  // namespace ci
