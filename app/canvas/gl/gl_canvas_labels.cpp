// The labels pass of the result views: the user's labels, each drawn into
// a draw list by the label itself and replayed here.
#include <algorithm>

#include "app/canvas/drawing_rules.h"
#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/gl/gl_matrices.h"
#include "app/canvas/gl/texture_label_font.h"
#include "app/labels/label_kinds.h"
#include "app/labels/report_label_tags.h"
#include "app/reports/gl/gl_report_painter.h"

namespace Ombrelquasite {
namespace {

const float kPreviewRed[4] = {1, 0, 0, 1};

}  // namespace

// Works in two stages: labels append commands to one list, then the list is replayed after the
// loop. Tag pictures are painted from the same list afterwards, so they lie over the label shapes.
void GLCanvas::DrawLabels() {
  const auto labels = controller.editors.labels;
  if (!labels) return;
  LabelValidator::DrawParameters p;
  p.fonts = label_fonts(fonts);
  p.camera = Camera().GetCombined();
  p.selectionColor = label_color(1, 0, 0, 1);
  p.width = width;
  p.height = height;
  p.interpolating = timer.IsRunning();
  p.scale = drawScale;
  // Grows at half the drawing scale with a floor of one pixel: scale 1 gives 1, scale 4 gives 2.
  p.lineWidth = static_cast<float>(std::max(1.0, 0.5 * drawScale));
  boost::shared_ptr<const ci::UnitsManager> units;
  // The deleter frees nothing; it holds a copy of u, so the units manager stays alive for as long
  // as a label keeps the boost pointer.
  if (const auto u = unitsManager) units.reset(u.get(), [u](const ci::UnitsManager*) {});
  const auto source = labels->GetSampleSource();
  glLineWidth(p.lineWidth);
  LabelDrawList list;
  for (const auto& [name, label] : labels->GetLabels()) {
    if (!label) continue;
    // Done before the layer test, so labels on hidden layers get the units as well.
    if (units) label->SetUnitsManager(units);
    if (!labels->IsLayerVisible(label->GetLayer())) continue;
    if (auto sample = boost::dynamic_pointer_cast<WorldSampleLabelValidator>(label)) {
      // The source must be set and the old state invalidated before Validate below, so that the
      // sample is worked out against the current results.
      sample->SetResultManager(source);
      sample->Invalidate();
    }
    label->Validate();
    p.selected = labels->GetSelection().count(label) > 0;
    label->Draw(p, list);
  }
  DrawLabelDrawList(list);
  DrawLabelTagPictures(list);
  glLineWidth(1.0f);
  const auto* preview = labels->GetPreviewGeometry();
  // The preview is left out at other drawing scales than 1.
  if (preview && !preview->empty() && drawScale == 1.0) {
    // The editor's preview is in window pixels from the top left.
    push_window_pixels(width, height, true);
    DrawPreviewLines(preview, kPreviewRed);
    pop_window_pixels();
  }
}

void GLCanvas::DrawLabelTagPictures(const LabelDrawList& list) {
  if (!reportTags) return;
  // Painters are matched to fonts by index, so a changed font list rebuilds the whole set;
  // otherwise the painters are kept from frame to frame.
  if (tagPainterFonts != fonts) {
    tagPainters.clear();
    for (const auto& f : fonts) tagPainters.push_back(std::make_shared<GLReportPainter>(f));
    tagPainterFonts = fonts;
  }
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  push_window_pixels(width, height, false);
  draw_label_tag_images(list, *reportTags, [this](int font) -> ReportGLPainter* {
    // A negative or too large font index yields a null painter instead of reading past the list.
    return font >= 0 && std::size_t(font) < tagPainters.size() ? tagPainters[std::size_t(font)].get() : nullptr;
  });
  pop_window_pixels();
  if (depth) glEnable(GL_DEPTH_TEST);
}

void GLCanvas::DrawLabelDrawList(const LabelDrawList& list) {
  if (list.commands.empty()) return;
  // The caller's depth test state is remembered and put back at the end, since labels must be
  // drawn whatever depth lies beneath them.
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  // Draw lists are in window pixels from the bottom left.
  push_window_pixels(width, height, false);
  glEnableClientState(GL_VERTEX_ARRAY);
  for (const LabelDrawCommand& c : list.commands) {
    glColor4f(c.color.x, c.color.y, c.color.z, c.color.w);
    const auto count = static_cast<GLsizei>(c.points.size());
    // GL keeps the pointer, not a copy, so the command's points must stay alive until its draw
    // call. Text uses its first point directly and needs no vertex array.
    if (c.kind != LabelDrawCommand::kText && c.kind != LabelDrawCommand::kTagImage && count > 0)
      glVertexPointer(2, GL_FLOAT, 0, c.points.data());
    switch (c.kind) {
      case LabelDrawCommand::kFilledQuad:
        if (count >= 4) glDrawArrays(GL_QUADS, 0, 4);
        break;
      case LabelDrawCommand::kOutline:
      case LabelDrawCommand::kLineStrip:
        if (count < 2) break;
        // The width is not put back here; DrawLabels resets it to 1 once the list is done.
        glLineWidth(c.lineWidth);
        if (c.stipple) glEnable(GL_LINE_STIPPLE);
        glDrawArrays(c.kind == LabelDrawCommand::kOutline ? GL_LINE_LOOP : GL_LINE_STRIP, 0, count);
        if (c.stipple) glDisable(GL_LINE_STIPPLE);
        break;
      case LabelDrawCommand::kPoints:
        glPointSize(c.pointSize);
        glDrawArrays(GL_POINTS, 0, count);
        glPointSize(1.0f);
        break;
      case LabelDrawCommand::kText: {
        // An index out of range falls back to the first font: with two fonts, index 5 becomes 0.
        // With no fonts the pointer is null and the text is skipped.
        const std::size_t f = c.font >= 0 && std::size_t(c.font) < fonts.size() ? std::size_t(c.font) : 0;
        const auto& font = f < fonts.size() ? fonts[f] : nullptr;
        if (!font || font->Texture() == 0 || count < 1 || c.text.empty()) break;
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, font->Texture());
        // DrawText runs between glBegin and glEnd, where GL accepts little beyond vertex data, so
        // the texture and blending have to be set up beforehand.
        glBegin(GL_QUADS);
        font->DrawText(c.text, c.points[0].x, c.points[0].y, static_cast<float>(c.scale));
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        break;
      }
      case LabelDrawCommand::kTagImage:
        // Drawn afterwards by the report tags' painters.
        break;
    }
  }
  pop_window_pixels();
  if (depth) glEnable(GL_DEPTH_TEST);
}

}  // namespace Ombrelquasite
