// The texture font the curve editors' canvases draw their grid labels with.
// The program's OpenGL fonts live above the widgets, so the application
// installs a maker of them at start-up; without one (or when the font file
// cannot be loaded) the canvases draw no labels and go on.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace VexalmorinthapelWidgets {

class CurveLabelFont {
 public:
  virtual ~CurveLabelFont() = default;
  // With the canvas's context current: reads and uploads the font file;
  // false when it cannot be used.
  virtual bool Load(const std::wstring& file) = 0;
  // With a y-up projection in pixels, blending and texturing on and the
  // colour set: draws `text` with its top left corner at window pixel
  // (x, y), y counted down from the top of a client area `clientHeight`
  // pixels high.
  virtual void Draw(const std::wstring& text, int x, int y, int clientHeight) = 0;
  // The text's width in pixels at scale 1.
  virtual int Width(const std::wstring& text) const = 0;
};

using CurveLabelFontMaker = std::function<std::unique_ptr<CurveLabelFont>()>;

// Installed once by the application (tests install their own); an empty
// maker removes it.
void SetCurveLabelFontMaker(CurveLabelFontMaker maker);
// A new font from the installed maker; null without one.
std::unique_ptr<CurveLabelFont> MakeCurveLabelFont();

}  // namespace VexalmorinthapelWidgets
