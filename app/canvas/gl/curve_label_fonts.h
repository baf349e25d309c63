// The program's texture fonts as the curve editors' label font: installed
// once at start-up, so every curve editor canvas draws its grid labels with
// "font1.ogf" of the folder its dialog is given.
#pragma once

#include <memory>

#include "widgets/curves/gl/curve_label_font.h"

namespace ci::rendering {

std::unique_ptr<VexalmorinthapelWidgets::CurveLabelFont> make_curve_label_font();
void install_curve_label_fonts();

}  // namespace ci::rendering
