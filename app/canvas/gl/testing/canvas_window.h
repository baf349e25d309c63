// For GL tests of the drawing canvas: a shown frame holding a canvas of a
// fixed size with the program's settings (grid and axes off), fonts and
// shaders from the build tree, painted until its GL is initialised, and the
// pixel helpers the tests read its pictures with.
#pragma once

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/canvas/gl/gl_canvas.h"
#include "app/startup/settings.h"
#include "engine/heat_conduction_2d/rendering/colour_maps.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite::testing {

using VexalmorinthapelWidgets::testing::pump_events;
using Pixel = std::array<int, 3>;

// The temperature ramp at u as rounded 8-bit components.
inline Pixel ramp_pixel(double u) {
  ci::heat_conduction_2d::rgba c;
  ci::heat_conduction_2d::temperature_color_ramp(u, c);
  return {int(std::lround(c.x * 255)), int(std::lround(c.y * 255)), int(std::lround(c.z * 255))};
}

inline std::string pixel_text(const Pixel& p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// With OMBREL_PICTURES set, pictures are kept there as PNG for looking at.
inline void keep_picture(const wxImage& image, const std::string& name) {
  if (const char* dir = std::getenv("OMBREL_PICTURES"))
    image.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

template <typename CanvasT = GLCanvas>
class CanvasWindow {
 public:
  CanvasWindow(int width, int height) : width_(width), height_(height) {
    frame_ = new wxFrame(nullptr, wxID_ANY, "canvas test", wxDefaultPosition, wxSize(width + 40, height + 60));
    const std::vector<int> attributes = make_gl_attributes(1, 16, 4);
    // A frame's only child fills it; the panel does, the canvas keeps its size.
    wxPanel* panel = new wxPanel(frame_);
    canvas_ = new CanvasT(panel, wxID_ANY, attributes.data(), wxDefaultPosition, wxSize(width, height), 0, "canvas");
    canvas_->SetResourceFolder(std::filesystem::path(OMBREL_BINARY_DIR).wstring());
    settings_ = std::make_shared<ci::ParameterMap>(Settings().parameters);
    SetGrid(false, false);
    canvas_->SetRenderingSettings(settings_);
  }
  ~CanvasWindow() { frame_->Destroy(); }
  CanvasWindow(const CanvasWindow&) = delete;
  CanvasWindow& operator=(const CanvasWindow&) = delete;

  // Shows the frame, resets the canvas and paints until GL is initialised
  // (the camera converts in the view last drawn). False when it never was.
  bool Show() {
    frame_->Show();
    for (int i = 0; i < 40 && !canvas_->IsShownOnScreen(); ++i) pump_events();
    canvas_->SetSize(width_, height_);
    pump_events();
    canvas_->Reset();
    Paint();
    for (int i = 0; i < 40 && !canvas_->IsGLInitialized(); ++i) Paint();
    return canvas_->IsGLInitialized();
  }
  void SetGrid(bool grid, bool axes) {
    ci::ParameterMap* g = ci::find_parameter_map("grid_and_axis", *settings_);
    (*g)["grid_visible"] = grid;
    (*g)["axis_visible"] = axes;
  }
  void SetColour(const char* key, ci::math::vec4<float> c) {
    (*ci::find_parameter_map("color", *settings_))[key] = c;
    canvas_->SetRenderingSettings(settings_);
  }
  void Paint() {
    canvas_->Refresh(false);
    canvas_->Update();
    pump_events();
  }
  // The canvas rendered at w x h (its own size by default).
  wxImage Image(int w = 0, int h = 0) {
    wxImage image;
    EXPECT_TRUE(canvas_->RenderToImage(image, w > 0 ? w : width_, h > 0 ? h : height_));
    return image;
  }
  static Pixel At(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
  }
  // The window pixel of a world point, in the view last drawn.
  std::array<int, 2> Screen(double x, double y) {
    const auto p = canvas_->Camera().WorldToScreen(x, y);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
  }
  Pixel AtWorld(const wxImage& image, double x, double y) {
    const auto s = Screen(x, y);
    return At(image, s[0], s[1]);
  }
  static bool Near(const Pixel& a, const Pixel& b, int tolerance = 2) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
  }

  CanvasT* Canvas() { return canvas_; }
  ci::ParameterMap& Parameters() { return *settings_; }
  const std::shared_ptr<ci::ParameterMap>& ParametersPointer() const { return settings_; }

 private:
  int width_, height_;
  wxFrame* frame_ = nullptr;
  CanvasT* canvas_ = nullptr;
  std::shared_ptr<ci::ParameterMap> settings_;
};

}  // namespace Ombrelquasite::testing
