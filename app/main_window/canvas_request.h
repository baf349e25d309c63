// What the main window asks of the OpenGL canvas it creates: a double-buffered
// surface with a 16-bit depth buffer and, after the "fsaa" setting of the
// "gui" group, multisampling.
#pragma once

#include <string>

namespace Ombrelquasite {

class Settings;

struct CanvasRequest {
  bool doubleBuffer = true;
  int depthBits = 16;
  // 0: no sample buffer; otherwise one sample buffer with this many samples.
  int samples = 4;
};

// "none" 0, "low" 2, "medium" 8, "high" 16, any other text 4.
int fsaa_samples(const std::string& fsaa);
// A missing "fsaa" counts as an unknown text (4 samples).
CanvasRequest canvas_request_for(const Settings& settings);

}  // namespace Ombrelquasite
