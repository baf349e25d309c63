#include "app/canvas/gl/texture_label_font.h"

namespace Ombrelquasite {
namespace {

class TextureLabelFont : public LabelFont {
 public:
  explicit TextureLabelFont(std::shared_ptr<ci::rendering::OGLText> font) : font_(std::move(font)) {}
  label_vec2 MeasureText(const std::wstring& text) const override {
    float w = 0, h = 0;
    if (font_) font_->MeasureText(text, w, h);
    return {w, h};
  }

 private:
  std::shared_ptr<ci::rendering::OGLText> font_;
};

}  // namespace

LabelFonts label_fonts(const std::vector<std::shared_ptr<ci::rendering::OGLText>>& fonts) {
  LabelFonts out;
  for (const auto& f : fonts) out.push_back(boost::shared_ptr<const LabelFont>(new TextureLabelFont(f)));
  return out;
}

}  // namespace Ombrelquasite
