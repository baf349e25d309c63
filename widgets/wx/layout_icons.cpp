/*
 * Reads icon and cursor files for the layouts, where LoadIcon falls back on a drawn square and the
 * other two loaders return an invalid object on failure.
 */
#include "widgets/wx/layout_icons.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

namespace VexalmorinthapelWidgets {

wxBitmap TryLoadIcon(const char* path) {
  const wxString file = wxString::FromUTF8(path);
  if (!wxFileName::FileExists(file)) return wxBitmap();
  // wxImage registers its BMP handler by itself, so a count of one or less means the other formats
  // were not added yet.
  if (wxImage::GetHandlers().GetCount() <= 1) wxInitAllImageHandlers();
  wxLogNull quiet;  // an unreadable file is an invalid bitmap, not a log box
  wxBitmap bitmap;
  bitmap.LoadFile(file, wxBITMAP_TYPE_ANY);
  return bitmap;
}

wxBitmap LoadIcon(const char* path, int size) {
  wxBitmap bitmap = TryLoadIcon(path);
  return bitmap.IsOk() ? bitmap : PlaceholderIcon(size);
}

wxCursor LoadCursorFile(const char* path) {
  const wxString file = wxString::FromUTF8(path);
  if (!wxFileName::FileExists(file)) return wxCursor();
  if (wxImage::GetHandlers().GetCount() <= 1) wxInitAllImageHandlers();
  wxLogNull quiet;  // a damaged file gives the empty cursor, not a box
  wxImage image(file, wxBITMAP_TYPE_CUR);
  return image.IsOk() ? wxCursor(image) : wxCursor();
}

wxBitmap PlaceholderIcon(int size) {
  wxImage image(size, size);
  image.SetRGB(wxRect(0, 0, size, size), 235, 235, 235);
  for (int i = 0; i < size; ++i) {
    // For size 16 the frame covers rows and columns 0 and 15, and the diagonal runs from (0, 0) to
    // (15, 15).
    for (const auto& [x, y] : {std::pair{i, 0}, {i, size - 1}, {0, i}, {size - 1, i}, {i, i}})
      image.SetRGB(x, y, 120, 120, 120);
  }
  return wxBitmap(image);
}

// The setting is process-wide, so a second call changes nothing.
void BeginLayout() { wxSizerFlags::DisableConsistencyChecks(); }

}  // namespace VexalmorinthapelWidgets
