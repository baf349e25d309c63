/*
 * Maps an error code to one translated sentence by trying known conditions in turn, and falls back
 * to the system's own message.
 */
#include "engine/core/write_failure.h"

#include <cerrno>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace ci {

std::wstring write_failure_reason(std::error_code why) {
  // A zero code means no error, so there is no reason to tell.
  if (!why) return {};
  // Comparing with std::errc matches by condition, so a system code that maps to the same
  // condition is recognised too.
  if (why == std::errc::no_space_on_device) return translate("The disk is full: make room on it, or save on another disk.");
  // std::errc has no member for a used-up quota, so the errno value is compared instead.
  if (why == std::error_code(EDQUOT, std::generic_category()))
    return translate("Your disk quota is used up: make room, or save on another disk.");
  if (why == std::errc::file_too_large) return translate("The file is larger than the disk takes: save on another disk.");
  if (why == std::errc::read_only_file_system) return translate("The disk is read-only: save on another disk.");
  if (why == std::errc::permission_denied || why == std::errc::operation_not_permitted)
    return translate("The file or its folder may not be written: save under another name or in another folder.");
  if (why == std::errc::no_such_file_or_directory) return translate("The folder does not exist: choose another folder.");
  if (why == std::errc::not_a_directory)
    return translate("A file stands where a folder of the path should be: choose another folder.");
  if (why == std::errc::filename_too_long) return translate("The file's name is too long: choose a shorter one.");
  if (why == std::errc::is_a_directory) return translate("A folder of that name is in the way: choose another name.");
  if (why == std::errc::not_enough_memory)
    return translate("There is not enough memory to write the file: close other programs and try again.");
  if (why == std::errc::io_error) return translate("The disk could not be written: save on another disk.");
  // Any other code, such as a busy device, gives the message of its category, which does not pass
  // through translate.
  return utf8_to_wide(why.message());
}

}  // namespace ci
