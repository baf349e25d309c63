// Drawing of a measuring box with the canvas's current OpenGL state: the
// box's outline (both axes with their arrow heads) as lines, then its four
// corners as points. Needs a current context; colour, line width and point
// size are the caller's.
#pragma once

#include "app/project/box_dimension.h"

namespace Ombrelquasite {

void draw_path_gl(const BoxDimension& box);

}  // namespace Ombrelquasite
