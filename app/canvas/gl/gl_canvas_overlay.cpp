// The lines a report's picture takes down instead of drawing them: world
// points projected to the picture's pixels as the frame's own labels are.
#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/gl/gl_matrices.h"
#include "app/canvas/gl/gl_batches.h"

namespace Ombrelquasite {

namespace {

OverlayColour overlay_colour(const float c[4]) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

// Takes the points two by two as separate segments in world coordinates. The vertex array must
// already be enabled by the caller, as it is not switched on here.
void GLCanvas::DrawOrCaptureSegments(const std::vector<point2>& ends, const float c[4], double lineWidth) {
  if (ends.size() < 2) return;
  if (!CapturesOverlay()) {
    glColor4fv(c);
    glLineWidth(static_cast<float>(lineWidth));
    glVertexPointer(2, GL_DOUBLE, 0, ends.data());
    // Clearing the lowest bit drops an unpaired last point: 5 points draw as 4, two segments.
    draw_arrays_in_batches(GL_LINES, ends.size() & ~std::size_t(1));
    return;
  }
  std::vector<point3> world;
  world.reserve(ends.size());
  for (const point2& p : ends) {
    ci::stop_point_now_and_then();
    // The flat points are placed at height 0 so that they share the projection used for 3D ends.
    world.emplace_back(p.x, p.y, 0.0);
  }
  CaptureSegments(world, c, lineWidth);
}

// Projects with the camera as it stands at the call, so a model matrix must be set first. The
// overlay is used unchecked and must exist.
void GLCanvas::CaptureSegments(const std::vector<point3>& ends, const float c[4], double lineWidth) {
  std::vector<OverlayPoint> screen;
  screen.reserve(ends.size());
  for (const point3& p : ends) {
    ci::stop_point_now_and_then();
    const point3 s = Camera().ProjectToScreen(p);
    screen.emplace_back(s.x, s.y);
  }
  vectorOverlay->AddSegments(screen, overlay_colour(c), lineWidth);
}

// Unlike the segment version, the points form one connected line, recorded as a single polyline.
void GLCanvas::CapturePolyline(const std::vector<point2>& points, const float c[4], double lineWidth) {
  OverlayPolyline line;
  line.points.reserve(points.size());
  for (const point2& p : points) {
    ci::stop_point_now_and_then();
    const point3 s = Camera().ProjectToScreen(point3(p.x, p.y, 0.0));
    line.points.emplace_back(s.x, s.y);
  }
  line.colour = overlay_colour(c);
  line.width = lineWidth;
  vectorOverlay->AddPolyline(std::move(line));
}

// Both ends are already window pixels from the top left, so no camera projection is applied in
// either branch.
void GLCanvas::DrawOrCaptureScreenLine(const point2& a, const point2& b, const float c[4], double lineWidth) {
  if (CapturesOverlay()) {
    OverlayPolyline line;
    line.points = {OverlayPoint(a.x, a.y), OverlayPoint(b.x, b.y)};
    line.colour = overlay_colour(c);
    line.width = lineWidth;
    vectorOverlay->AddPolyline(std::move(line));
    return;
  }
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  push_window_pixels(width, height, true);
  glColor4fv(c);
  glLineWidth(static_cast<float>(lineWidth));
  const double ends[] = {a.x, a.y, b.x, b.y};
  // Enabled here because callers may arrive with the vertex array off; the pixel matrices and
  // depth state are undone afterwards.
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_DOUBLE, 0, ends);
  glDrawArrays(GL_LINES, 0, 2);
  glLineWidth(1.0f);
  pop_window_pixels();
  if (depth) glEnable(GL_DEPTH_TEST);
}

}  // namespace Ombrelquasite
