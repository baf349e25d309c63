// Pictures of the drawing in a report: the canvas renders a standard result
// view or a saved view off screen, the picture gets a frame and, on request,
// the colour-scale legend follows it. Around the rendering the view, the
// rendering settings and the camera's viewport are saved and restored.
//
// Arguments: "sim" (standard views), "width" and "height" (500 x 350, from
// 64 to the canvas's largest picture), "super_sampling" (2, 1 to 4: the
// picture is rendered that many times larger), "border" (1, 0 to 100
// pixels before super-sampling), "gradient" (on unless not "yes"),
// "zoom_ex" (saved views: zoom to the drawing first, only for "yes").
// Integers that are not whole numbers are ignored.
#pragma once

#include <optional>

#include "app/reports/report_tag.h"
#include "app/reports/report_tag_kinds.h"

namespace Ombrelquasite {

struct ViewPictureArguments {
  int simulation = 0;
  int width = 500;
  int height = 350;
  int superSampling = 2;
  int border = 1;
  bool gradient = true;
  bool zoomToExtents = false;
  int RenderWidth() const { return width * superSampling; }
  int RenderHeight() const { return height * superSampling; }
};

inline constexpr int kMinViewPictureSide = 64;
inline constexpr int kMaxSuperSampling = 4;
inline constexpr int kMaxPictureBorder = 100;
inline constexpr double kViewPictureZoomMargin = 1.05;

// The arguments, the last occurrence of a key winning, clamped so that the
// rendered size (size x super-sampling) stays within the largest picture:
// super-sampling is lowered first, then the size.
ViewPictureArguments parse_view_picture_arguments(const ReportArguments& arguments, int maxWidth, int maxHeight);

// Paints a frame of `thickness` pixels of RGB 50, 50, 50 along the four
// edges (each side limited to the image).
void draw_picture_border(ReportImage& image, int thickness);

// Which view a picture shows: a standard view's canvas mode, or a saved
// view's index (-1: the current view).
struct ViewPictureSource {
  std::optional<int> standardMode;
  int savedView = -1;
};

// Replaces the selected tag text by the picture. Without a canvas, or when
// the canvas cannot render, "-" is written. The picture is made under the
// writer's turns (ReportWriter::PictureTurn): one that asks for the end
// leaves the tag text deleted and nothing written, the canvas as it was.
void insert_view_picture(ReportWriter& writer, ReportCanvas* canvas, ReportViews* views,
                         const ViewPictureSource& source, const ReportArguments& arguments);

}  // namespace Ombrelquasite
