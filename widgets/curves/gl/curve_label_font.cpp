/*
 * Holds one program-wide font maker in a function-local static, constructed on first use, so
 * installing or asking may come first.
 */
#include "widgets/curves/gl/curve_label_font.h"

namespace VexalmorinthapelWidgets {

namespace {

CurveLabelFontMaker& installed_maker() {
  static CurveLabelFontMaker maker;
  return maker;
}

}  // namespace

void SetCurveLabelFontMaker(CurveLabelFontMaker maker) { installed_maker() = std::move(maker); }

std::unique_ptr<CurveLabelFont> MakeCurveLabelFont() {
  const CurveLabelFontMaker& maker = installed_maker();
  return maker ? maker() : nullptr;
}

}  // namespace VexalmorinthapelWidgets
