// The seams through which report tags write and measure, so that the tags
// link no toolkit: a report writer puts content into the report document at
// its caret (the rich-text implementation comes with the report editor), a
// text measurer gives the extent of a text in the font in use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/canvas/vector_overlay.h"
#include "widgets/plots/draw_sink.h"

namespace Ombrelquasite {

// Draws the content of a report picture on `sink` inside `rect` (the whole
// picture, from (0, 0)).
using ReportDrawing =
    std::function<void(VexalmorinthapelWidgets::DrawSink& sink, const VexalmorinthapelWidgets::DrawRect& rect)>;

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width and height of the text in pixels.
  virtual std::pair<double, double> Measure(const std::wstring& text) const = 0;
};

// One table of a report, as a grid tag lays it out: black text in the
// insertion font, margins 0, every cell with a solid black 1-pixel border.
struct ReportTableCell {
  std::wstring text;
  int width = 0;   // pixels
  int height = 0;  // pixels; 0 leaves the height to the text
  bool header = false;  // "LIGHT GREY" background
  std::optional<std::array<int, 3>> background;  // opaque RGB
};
struct ReportTable {
  int columns = 0;
  std::vector<std::vector<ReportTableCell>> rows;
};

// A picture made elsewhere (a rendering of the drawing, a colour bar):
// rows of RGB bytes, the top row first.
struct ReportImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3
  bool Empty() const { return width <= 0 || height <= 0; }
};

// The report document as tags see it while one tag text is replaced. The
// tag text to replace is selected when insertion starts (or there is only a
// caret); text is written with the attributes found where the tag text was.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  // Replaces the selected tag text by `text` (writes at the caret without a
  // selection) and leaves the caret after it.
  virtual void ReplaceTagText(const std::wstring& text) = 0;
  // Deletes the selected tag text, if any.
  virtual void DeleteTagText() = 0;
  // Writes text at the caret.
  virtual void WriteText(const std::wstring& text) = 0;
  // Writes a table at the caret.
  virtual void WriteTable(const ReportTable& table) = 0;
  // After a grid's `tables` tables: no paragraph spacing over them, caret
  // after the last.
  virtual void FinishTables(int tables) = 0;
  // A picture of width x height pixels: white, `draw` on it in the font
  // found where the tag text was, framed with one pixel of RGB 50, 50, 50,
  // written as PNG at the caret, which moves one position.
  virtual void WritePicture(int width, int height, const ReportDrawing& draw) = 0;
  // Writes the image as PNG at the caret, which moves one position, with a
  // paragraph spacing after of `spacingAfter` tenths of a millimetre.
  virtual void WriteImage(const ReportImage& image, int spacingAfter) = 0;
  // The extent of texts in the font found where the tag text was.
  virtual const TextMeasurer& Measurer() const = 0;

  // How many pixels a picture shown at width x height needs per pixel of
  // its own to be printed at kReportPrintDotsPerInch at the size the page
  // gives it (at least 1); 1 where the report is not printed.
  virtual double PrintScale(int /*width*/, int /*height*/) const { return 1.0; }
  // The sizes of texts in the face a figure's texts are printed in (none:
  // the canvas's own font).
  virtual VectorOverlay::Measure FigureTextMeasure() const { return {}; }
  // A figure shown at width x height pixels: `field` (its fields and fills,
  // at the print scale), `overlay` (its lines and texts, in the field's
  // pixels) and a frame of `border` field pixels in RGB 50, 50, 50. Shown
  // and saved as one PNG picture; printed with the field at its full
  // resolution under the overlay as vector graphics. The caret moves one
  // position; paragraph spacing after as for WriteImage. This base writes
  // the field with its frame as a picture.
  virtual void WriteFigure(int width, int height, const ReportImage& field, const VectorOverlay& overlay,
                           double border, int spacingAfter);
  // Taken now and then while a picture is made, inside its tag: the window
  // may answer there (the progress, a click on "Stop", an end asked from
  // outside). True: the user asked for the report's end, and the picture
  // ends part way with nothing of it written. This base never ends one.
  virtual bool PictureTurn() { return false; }
};

// The resolution a report's figures are printed at, at least.
inline constexpr double kReportPrintDotsPerInch = 300.0;

}  // namespace Ombrelquasite
