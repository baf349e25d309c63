// Draining OpenGL's error flags without OpenGL: the canvases pass the
// driver's error reader and the toolkit's log, tests pass scripted ones.
#pragma once

#include <functional>
#include <string>

namespace VexalmorinthapelWidgets {

// Reads error codes until the reader answers 0, logging "OpenGL error %d"
// for each. A reader that answers the same code twice in a row cannot be
// drained: "OpenGL error state couldn't be reset." is logged and the loop
// ends. Returns the number of errors read.
int check_gl_errors(const std::function<unsigned()>& readError, const std::function<void(const std::wstring&)>& log);

}  // namespace VexalmorinthapelWidgets
