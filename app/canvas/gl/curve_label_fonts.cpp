/*
 * Adapts the OpenGL text class to the label font interface of the curve editors and registers a
 * maker for it, so that the widgets can create fonts without knowing that class.
 */
#include "app/canvas/gl/curve_label_fonts.h"

#include "app/canvas/gl/ogl_text.h"
#include "widgets/curves/gl/axis_label.h"

namespace ci::rendering {

namespace {

class OGLCurveLabelFont : public VexalmorinthapelWidgets::CurveLabelFont {
 public:
  // Every result other than `kFontLoaded` is reported as a plain failure.
  bool Load(const std::wstring& file) override { return text_.Load(std::filesystem::path(file), 0) == kFontLoaded; }
  void Draw(const std::wstring& text, int x, int y, int clientHeight) override {
    VexalmorinthapelWidgets::DrawAxisLabel(text_, clientHeight, x, y, text);
  }
  int Width(const std::wstring& text) const override {
    float width = 0, height = 0;
    text_.MeasureText(text, width, height);
    // The fraction is cut off, not rounded: 12.9 becomes 12.
    return static_cast<int>(width);
  }

 private:
  OGLText text_;
};

}  // namespace

std::unique_ptr<VexalmorinthapelWidgets::CurveLabelFont> make_curve_label_font() {
  return std::make_unique<OGLCurveLabelFont>();
}

void install_curve_label_fonts() { VexalmorinthapelWidgets::SetCurveLabelFontMaker(make_curve_label_font); }

}  // namespace ci::rendering
