// A report's figure at two resolutions. The report shows (and saves as HTML
// or XML) one PNG picture at the figure's own size: its field shrunk to that
// size with its lines and texts drawn over it. The printed report (PDF,
// printer, preview) draws the field at the resolution it was rendered for
// print and the lines and texts over it as vector graphics, in the face
// they were measured in: the print form travels with the picture in the
// document as a property of the picture object.
#pragma once

#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/canvas/vector_overlay.h"
#include "app/reports/report_writer.h"

namespace Ombrelquasite {

struct PrintFigure {
  int fieldWidth = 0, fieldHeight = 0;
  std::vector<std::uint8_t> fieldPixels;  // the field's RGB rows, deflated
  VectorOverlay overlay;                  // in the field's pixels
  double border = 0.0;                    // the frame's width, in the field's pixels
};

// The print form of a figure.
std::shared_ptr<const PrintFigure> make_print_figure(const ReportImage& field, const VectorOverlay& overlay,
                                                     double border);
// The figure's pixels again; an empty image when they cannot be read.
// Throws std::bad_alloc when there is no memory for them.
wxImage print_figure_field(const PrintFigure& figure);

// Widths and heights of texts in the face figures print their texts in.
VectorOverlay::Measure figure_text_measure();

// Draws the overlay on `gc` in the overlay's own pixels (the caller's
// transform places them).
void draw_vector_overlay(wxGraphicsContext& gc, const VectorOverlay& overlay);

// The picture the report shows: the field shrunk to width x height, the
// overlay drawn over it, framed with `border` field pixels of RGB 50, 50,
// 50 as thick at this size. Throws std::bad_alloc when an image of that size
// cannot be had.
wxImage compose_figure_picture(int width, int height, const ReportImage& field, const VectorOverlay& overlay,
                               double border);

// Draws the figure's print form into `rect` (in the units of `gc`): the
// field at its full resolution, the overlay and the frame as vector
// graphics.
void draw_print_figure(wxGraphicsContext& gc, const PrintFigure& figure, const wxRect2DDouble& rect);

// The print form kept with a picture of the document (copied with it), and
// read back; null when the picture has none.
void attach_print_figure(wxRichTextObject& picture, std::shared_ptr<const PrintFigure> figure);
std::shared_ptr<const PrintFigure> print_figure_of(const wxRichTextObject& picture);

}  // namespace Ombrelquasite
