/*
 * Paints a report drawing into an off-screen bitmap and converts pictures between the toolkit's
 * images, PNG bytes and plain RGB rows. Painting clears to white, sets the drawing defaults, runs
 * the drawing and writes the frame last, so the frame covers whatever the drawing left on the
 * border. The functions share no state.
 */
#include "app/reports/gui/report_pictures.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>

#include <cstring>
#include <new>

#include "widgets/plots/wx/wx_draw_sink.h"

namespace Ombrelquasite {

wxImage paint_report_picture(int width, int height, const wxFont& font, const ReportDrawing& draw) {
  if (width < 1 || height < 1) return wxImage();
  wxBitmap bitmap(width, height, 24);
  // The toolkit answers a failed allocation with an empty bitmap or image,
  // which it then crashes on when drawn into.
  if (!bitmap.IsOk()) throw std::bad_alloc();
  {
    // The inner block destroys the context, which releases the bitmap before its pixels are read
    // below.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (font.IsOk()) dc.SetFont(font);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetTextForeground(*wxBLACK);
    if (draw) {
      VexalmorinthapelWidgets::WxDrawSink sink(dc);
      draw(sink, {0, 0, width, height});
    }
  }
  // The frame is set pixel by pixel: the toolkit's smoothed lines would
  // blur it over two rows.
  wxImage image = bitmap.ConvertToImage();
  if (!image.IsOk()) throw std::bad_alloc();
  for (int x = 0; x < width; ++x) {
    image.SetRGB(x, 0, 50, 50, 50);
    image.SetRGB(x, height - 1, 50, 50, 50);
  }
  for (int y = 0; y < height; ++y) {
    image.SetRGB(0, y, 50, 50, 50);
    image.SetRGB(width - 1, y, 50, 50, 50);
  }
  return image;
}

std::vector<std::uint8_t> report_picture_png(const wxImage& picture) {
  wxMemoryOutputStream out;
  // Needs the toolkit's PNG handler registered beforehand.
  picture.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::vector<std::uint8_t> bytes(out.GetSize());
  if (!bytes.empty()) out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

wxImage report_image_to_wx(const ReportImage& image) {
  if (image.Empty()) return wxImage();
  wxImage out(image.width, image.height, false);
  if (!out.IsOk()) throw std::bad_alloc();
  // The rows must hold width * height * 3 bytes: more would overrun the buffer, fewer leave
  // uncleared pixels.
  std::memcpy(out.GetData(), image.rgb.data(), image.rgb.size());
  return out;
}

ReportImage report_image_from_wx(const wxImage& image) {
  ReportImage out;
  if (!image.IsOk()) return out;
  out.width = image.GetWidth();
  out.height = image.GetHeight();
  // The cast keeps the product out of int; 40 x 30 gives 3600 bytes.
  out.rgb.assign(image.GetData(), image.GetData() + static_cast<std::size_t>(out.width) * out.height * 3);
  return out;
}

}  // namespace Ombrelquasite
