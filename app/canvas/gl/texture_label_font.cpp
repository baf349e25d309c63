/*
 * Lets labels measure text with the canvas's fonts, through one wrapper that shares ownership of a
 * fixed font and another that asks a callback for the font on each call.
 */
#include "app/canvas/gl/texture_label_font.h"

namespace Ombrelquasite {
namespace {

label_vec2 measure(const ci::rendering::OGLText* font, const std::wstring& text) {
  float w = 0, h = 0;
  if (font) font->MeasureText(text, w, h);
  return {w, h};
}

class TextureLabelFont : public LabelFont {
 public:
  explicit TextureLabelFont(std::shared_ptr<ci::rendering::OGLText> font) : font_(std::move(font)) {}
  label_vec2 MeasureText(const std::wstring& text) const override { return measure(font_.get(), text); }

 private:
  std::shared_ptr<ci::rendering::OGLText> font_;
};

class FollowingLabelFont : public LabelFont {
 public:
  explicit FollowingLabelFont(std::function<std::shared_ptr<ci::rendering::OGLText>()> current)
      : current_(std::move(current)) {}
  label_vec2 MeasureText(const std::wstring& text) const override {
    // The shared pointer the callback returns lives until this whole expression ends, so the font
    // stays alive while it is measured. An empty callback counts as no font and gives 0 by 0.
    return measure(current_ ? current_().get() : nullptr, text);
  }

 private:
  std::function<std::shared_ptr<ci::rendering::OGLText>()> current_;
};

}  // namespace

LabelFonts label_fonts(const std::vector<std::shared_ptr<ci::rendering::OGLText>>& fonts) {
  LabelFonts out;
  // A null font still gets its wrapper, so positions in the result match the input.
  for (const auto& f : fonts) out.push_back(boost::shared_ptr<const LabelFont>(new TextureLabelFont(f)));
  return out;
}

LabelFontPtr following_label_font(std::function<std::shared_ptr<ci::rendering::OGLText>()> current) {
  return LabelFontPtr(new FollowingLabelFont(std::move(current)));
}

}  // namespace Ombrelquasite
