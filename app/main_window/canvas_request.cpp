/*
 * Turns the "fsaa" setting into the canvas's sample count; the other request fields keep their
 * defaults.
 */
#include "app/main_window/canvas_request.h"

#include "app/startup/settings.h"

namespace Ombrelquasite {

int fsaa_samples(const std::string& fsaa) {
  if (fsaa == "none") return 0;
  if (fsaa == "low") return 2;
  if (fsaa == "medium") return 8;
  if (fsaa == "high") return 16;
  // The comparisons are case-sensitive: "High" ends here with 4, not 16.
  return 4;
}

CanvasRequest canvas_request_for(const Settings& settings) {
  std::string fsaa;
  if (const ci::ParameterMap* gui = settings.Group("gui")) ci::get_parameter("fsaa", *gui, fsaa);
  CanvasRequest request;
  request.samples = fsaa_samples(fsaa);
  return request;
}

}  // namespace Ombrelquasite
