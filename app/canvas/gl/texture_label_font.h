// The canvas's texture fonts as the labels see them: text sizes measured
// with the font's tables, no context needed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/canvas/gl/ogl_text.h"
#include "app/labels/label_services.h"

namespace Ombrelquasite {

// One label font per canvas font, in the canvas's order (regular, large,
// medium); the label fonts share the canvas's.
LabelFonts label_fonts(const std::vector<std::shared_ptr<ci::rendering::OGLText>>& fonts);

// A label font that measures with whatever font `current` gives at the time
// (the canvas loads its fonts with its context and again for a language);
// a null font measures every text as empty.
LabelFontPtr following_label_font(std::function<std::shared_ptr<ci::rendering::OGLText>()> current);

}  // namespace Ombrelquasite
