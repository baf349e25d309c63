/*
 * Pulls codes from the caller's reader into the caller's log; just consecutive repeats stop it, so
 * 1280, 1282, 1280, 0 logs and counts three.
 */
#include "widgets/curves/gl_errors.h"

namespace VexalmorinthapelWidgets {

int check_gl_errors(const std::function<unsigned()>& readError, const std::function<void(const std::wstring&)>& log) {
  int count = 0;
  unsigned previous = 0;
  for (unsigned code = readError(); code != 0; code = readError()) {
    if (code == previous) {
      log(L"OpenGL error state couldn't be reset.");
      break;
    }
    log(L"OpenGL error " + std::to_wstring(code));
    previous = code;
    ++count;
  }
  return count;
}

}  // namespace VexalmorinthapelWidgets
