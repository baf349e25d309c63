/*
 * Turns a rendered field and a vector overlay into two forms of one figure: a raster composed at
 * display size, and a print form that keeps the field compressed beside the untouched overlay.
 * Both draw lines and texts through draw_vector_overlay, so they share one face, one point-size
 * conversion and one stacking order. figure_text_measure sizes texts with that same font, so a
 * layout made from it fits what is drawn later. The print form hangs on a rich-text object as a
 * variant property; print_figure_of finds it there and draw_print_figure inflates its pixels at
 * each draw.
 */
#include "app/reports/gui/report_figure.h"

#include <cairo.h>
#include <zlib.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/variant.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "app/reports/gui/report_pictures.h"
#include "app/reports/report_view_pictures.h"

namespace Ombrelquasite {

namespace {

// The face of the canvas's own label font (its texture fonts are made from
// it), so that a printed figure reads as the screen's.
constexpr const char* kFigureFace = "DejaVu Sans";
// Texts on the toolkit's Cairo contexts take a point size as 1/96 inch
// units, as the printed page's layout does.
constexpr double kPointsPerPixel = 72.0 / 96.0;
constexpr const char* kPrintFigureProperty = "print_figure";

// Sizes below 0.1 pixel are raised to 0.1, so the font never gets a zero or negative size. 16
// pixels become 12 points.
wxFont figure_font(double pixels) {
  wxFont font(wxFontInfo().FaceName(kFigureFace));
  font.SetFractionalPointSize(std::max(pixels, 0.1) * kPointsPerPixel);
  return font;
}

// The clamp comes before the cast, so a value outside 0 to 1 cannot wrap around; 0.5 gives 127.5,
// which rounds to 128.
unsigned char figure_channel(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

wxColour figure_colour(const OverlayColour& c) { return wxColour(figure_channel(c[0]), figure_channel(c[1]), figure_channel(c[2]), figure_channel(c[3])); }

// Empty pieces are kept: "a\n\nb" gives three lines and an empty text gives one empty line.
// Measuring and drawing both split here, so they agree on the number of lines.
std::vector<wxString> figure_lines(const std::wstring& text) {
  std::vector<wxString> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', from)) {
    lines.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
  lines.emplace_back(text.substr(from));
  return lines;
}

// A toolkit graphics context on a Cairo surface of ours, made the way the
// printed page's is (from the native context), so that a text measures the
// same on both.
class FigureCairoGraphics {
 public:
  // The surface stays the caller's to destroy. m_cr must be declared before m_gc, because members
  // are initialised in that order and m_gc is made from m_cr.
  explicit FigureCairoGraphics(cairo_surface_t* surface)
      : m_cr(cairo_create(surface)),
        m_gc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(m_cr)) {}
  // Members are destroyed only after this body has run, so the toolkit context is released by hand
  // first; otherwise it would still stand on m_cr when that is destroyed.
  ~FigureCairoGraphics() {
    m_gc.reset();
    cairo_destroy(m_cr);
  }
  FigureCairoGraphics(const FigureCairoGraphics&) = delete;
  FigureCairoGraphics& operator=(const FigureCairoGraphics&) = delete;
  wxGraphicsContext* operator->() { return m_gc.get(); }
  wxGraphicsContext& operator*() { return *m_gc; }
  // False when the toolkit gave no context; test it before using either operator above.
  explicit operator bool() const { return m_gc != nullptr; }

 private:
  cairo_t* m_cr;
  std::unique_ptr<wxGraphicsContext> m_gc;
};

// Width and points are in overlay pixels, and the transform already set on the context scales
// both. A dash value other than the two tested leaves the pen solid.
void draw_figure_line(wxGraphicsContext& gc, const OverlayPolyline& line) {
  wxGraphicsPenInfo pen(figure_colour(line.colour));
  pen.Width(line.width).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND);
  if (line.dash == OverlayDash::Dotted) pen.Style(wxPENSTYLE_DOT);
  if (line.dash == OverlayDash::DashDot) pen.Style(wxPENSTYLE_DOT_DASH);
  gc.SetPen(gc.CreatePen(pen));
  std::vector<wxPoint2DDouble> points;
  points.reserve(line.points.size());
  for (const OverlayPoint& p : line.points) points.emplace_back(p.x, p.y);
  gc.StrokeLines(points.size(), points.data());
}

// The box goes first so that the letters lie on top of it. Its edge is at least 1 wide and grows
// from font size 12 up: size 24 gives 2. Lines step by the overlay's own lineHeight, not by a
// measured height: from y 10 with a step of 14, the third line is at 38.
void draw_figure_text(wxGraphicsContext& gc, const OverlayText& text) {
  if (text.box) {
    gc.SetBrush(gc.CreateBrush(wxBrush(figure_colour(text.boxColour))));
    // The box's edge as thick as a line of the picture at its scale.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(figure_colour(text.boxEdge)).Width(std::max(1.0, text.fontSize / 12.0))));
    gc.DrawRectangle(text.boxCorner.x, text.boxCorner.y, text.boxWidth, text.boxHeight);
  }
  gc.SetFont(figure_font(text.fontSize), figure_colour(text.colour));
  double y = text.at.y;
  for (const wxString& line : figure_lines(text.text)) {
    gc.DrawText(line, text.at.x, y);
    y += text.lineHeight;
  }
}

// A stroke straddles its path, so the rectangle is inset by half the border to keep all of it
// inside. With width 100 and border 4 the path runs from 2 to 98 and the ink covers 0 to 4 and 96
// to 100.
void stroke_figure_border(wxGraphicsContext& gc, double width, double height, double border) {
  if (!(border > 0)) return;
  gc.SetBrush(*wxTRANSPARENT_BRUSH);
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(50, 50, 50)).Width(border).Join(wxJOIN_MITER)));
  gc.DrawRectangle(border / 2, border / 2, width - border, height - border);
}

// A variant that holds a figure's print form by a shared pointer: copies of
// the document share it.
class PrintFigureData : public wxVariantData {
 public:
  explicit PrintFigureData(std::shared_ptr<const PrintFigure> figure) : m_figure(std::move(figure)) {}
  // Compares the pointers, not the contents: two figures made separately from the same field are
  // unequal.
  bool Eq(wxVariantData& data) const override {
    const auto* other = dynamic_cast<const PrintFigureData*>(&data);
    return other && other->m_figure == m_figure;
  }
  wxString GetType() const override { return "report_print_figure"; }
  wxVariantData* Clone() const override { return new PrintFigureData(m_figure); }
  // A saved document keeps its shown picture; the print form is not text.
  bool Write(wxString& text) const override {
    text.clear();
    return true;
  }
  const std::shared_ptr<const PrintFigure>& Figure() const { return m_figure; }

 private:
  std::shared_ptr<const PrintFigure> m_figure;
};

}  // namespace

std::shared_ptr<const PrintFigure> make_print_figure(const ReportImage& field, const VectorOverlay& overlay,
                                                     double border) {
  auto figure = std::make_shared<PrintFigure>();
  figure->fieldWidth = field.width;
  figure->fieldHeight = field.height;
  figure->overlay = overlay;
  figure->border = border;
  // Kept for as long as the report is shown: compressed, and quickly (a
  // field is mostly runs of one colour; encoding it as PNG took longer than
  // drawing it).
  if (!field.Empty() && field.rgb.size() == static_cast<std::size_t>(field.width) * field.height * 3) {
    // compressBound gives the worst-case size; compress2 then sets size to the bytes really used
    // and the vector is cut to that. On failure the vector is emptied, which print_figure_field
    // reads as no field.
    uLongf size = compressBound(static_cast<uLong>(field.rgb.size()));
    figure->fieldPixels.resize(size);
    if (compress2(figure->fieldPixels.data(), &size, field.rgb.data(), static_cast<uLong>(field.rgb.size()),
                  Z_BEST_SPEED) == Z_OK)
      figure->fieldPixels.resize(size);
    else
      figure->fieldPixels.clear();
  }
  return figure;
}

wxImage print_figure_field(const PrintFigure& figure) {
  if (figure.fieldPixels.empty() || figure.fieldWidth <= 0 || figure.fieldHeight <= 0) return wxImage();
  // The pixels are left uncleared because the inflated data overwrites them.
  wxImage image(figure.fieldWidth, figure.fieldHeight, false);
  if (!image.IsOk()) throw std::bad_alloc();
  // Goes in as the room available and comes out as the bytes written. A shorter result is rejected
  // below, so no unfilled rows are shown.
  uLongf size = static_cast<uLongf>(figure.fieldWidth) * figure.fieldHeight * 3;
  if (uncompress(image.GetData(), &size, figure.fieldPixels.data(), static_cast<uLong>(figure.fieldPixels.size())) !=
          Z_OK ||
      size != static_cast<uLongf>(figure.fieldWidth) * figure.fieldHeight * 3)
    return wxImage();
  return image;
}

// A 1 x 1 surface is enough, since only text extents are asked for. The result is the widest line
// and the sum of the heights: lines of 80 x 15 and 50 x 15 give 80 x 30. Without a context it is 0
// x 0.
VectorOverlay::Measure figure_text_measure() {
  return [](const std::wstring& text, double fontSize) -> std::pair<double, double> {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    double width = 0.0, height = 0.0;
    {
      FigureCairoGraphics gc(surface);
      if (gc) {
        gc->SetFont(figure_font(fontSize), *wxBLACK);
        for (const wxString& line : figure_lines(text)) {
          double w = 0, h = 0;
          gc->GetTextExtent(line, &w, &h);
          width = std::max(width, w);
          height += h;
        }
      }
    }
    cairo_surface_destroy(surface);
    return {width, height};
  };
}

void draw_vector_overlay(wxGraphicsContext& gc, const VectorOverlay& overlay) {
  gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
  // Items are drawn in their stored order, so a later one covers an earlier one.
  for (const VectorOverlay::Item& item : overlay.Items()) {
    if (const auto* line = std::get_if<OverlayPolyline>(&item)) draw_figure_line(gc, *line);
    if (const auto* text = std::get_if<OverlayText>(&item)) draw_figure_text(gc, *text);
  }
}

wxImage compose_figure_picture(int width, int height, const ReportImage& field, const VectorOverlay& overlay,
                               double border) {
  if (field.Empty() || width < 1 || height < 1) return wxImage();
  wxImage picture = report_image_to_wx(field);
  if (picture.GetWidth() != width || picture.GetHeight() != height)
    picture.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
  if (!picture.IsOk()) throw std::bad_alloc();
  // Scale from field pixels to picture pixels: a field 2400 wide shown at 600 gives sx 0.25.
  const double sx = static_cast<double>(width) / field.width, sy = static_cast<double>(height) / field.height;
  if (!overlay.Empty()) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through the surface's status, not by a null pointer, and the failed
    // surface is still destroyed before the throw.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      throw std::bad_alloc();
    }
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const unsigned char* rgb = picture.GetData();
    // Cairo's RGB24 is one native-endian 32-bit word per pixel, 0x00RRGGBB.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
        // A pixel of 200, 10, 10 becomes 0x00C80A0A. Surface rows are stepped by Cairo's stride,
        // while the picture's rows are packed at 3 bytes a pixel.
        const std::uint32_t word = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        std::memcpy(rows + static_cast<std::size_t>(y) * stride + 4 * x, &word, 4);
      }
    // Cairo must be told that its pixels were written directly, or it may draw over stale content.
    cairo_surface_mark_dirty(surface);
    {
      FigureCairoGraphics gc(surface);
      if (gc) {
        gc->Scale(sx, sy);
        draw_vector_overlay(*gc, overlay);
      }
    }
    // Finishes pending drawing before the pixels are read back; the block above has already ended
    // the context.
    cairo_surface_flush(surface);
    unsigned char* out = picture.GetData();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t word = 0;
        std::memcpy(&word, rows + static_cast<std::size_t>(y) * stride + 4 * x, 4);
        unsigned char* p = out + (static_cast<std::size_t>(y) * width + x) * 3;
        p[0] = static_cast<unsigned char>(word >> 16);
        p[1] = static_cast<unsigned char>(word >> 8);
        p[2] = static_cast<unsigned char>(word);
      }
    cairo_surface_destroy(surface);
  }
  ReportImage framed = report_image_from_wx(picture);
  // Framed last, so the border covers lines that reach the edge. The thickness follows the
  // horizontal scale alone: 8 field pixels at sx 0.25 give 2.
  draw_picture_border(framed, static_cast<int>(std::lround(border * sx)));
  return report_image_to_wx(framed);
}

void draw_print_figure(wxGraphicsContext& gc, const PrintFigure& figure, const wxRect2DDouble& rect) {
  // Both sizes are divisors in the scale below. A field that cannot be read is merely left out,
  // and the overlay and frame are still drawn.
  if (figure.fieldWidth <= 0 || figure.fieldHeight <= 0) return;
  const wxImage field = print_figure_field(figure);
  if (field.IsOk()) gc.DrawBitmap(wxBitmap(field), rect.m_x, rect.m_y, rect.m_width, rect.m_height);
  gc.PushState();
  gc.Translate(rect.m_x, rect.m_y);
  // Translation comes before scaling, so the offset stays in page units: with rect at x 100 and
  // 300 wide, and a field 1200 wide, field x 400 lands at 100 + 400 * 0.25 = 200.
  gc.Scale(rect.m_width / figure.fieldWidth, rect.m_height / figure.fieldHeight);
  // A label that reaches past the picture's edge is cut there, as on the
  // screen.
  gc.Clip(0, 0, figure.fieldWidth, figure.fieldHeight);
  draw_vector_overlay(gc, figure.overlay);
  stroke_figure_border(gc, figure.fieldWidth, figure.fieldHeight, figure.border);
  gc.PopState();  // the page's own clip comes back with the state
}

void attach_print_figure(wxRichTextObject& picture, std::shared_ptr<const PrintFigure> figure) {
  // The variant takes over the new data object, and its name is the key that print_figure_of looks
  // up.
  wxVariant value(new PrintFigureData(std::move(figure)), kPrintFigureProperty);
  picture.GetProperties().SetProperty(value);
}

std::shared_ptr<const PrintFigure> print_figure_of(const wxRichTextObject& picture) {
  const wxRichTextProperties& properties = picture.GetProperties();
  const int at = properties.Find(kPrintFigureProperty);
  if (at < 0) return nullptr;
  // A property of this name holding another kind of data fails the cast and counts as no print
  // form.
  const auto* data = dynamic_cast<const PrintFigureData*>(properties[at].GetData());
  return data ? data->Figure() : nullptr;
}

}  // namespace Ombrelquasite
