// Icons of the layouts: files under the program folder's "Icons", named by
// a relative path (the program folder is the current folder). A file that
// does not load gives a placeholder where the toolkit needs a valid bitmap
// (tools and buttons); notebook pages use TryLoadIcon and go without.
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>

namespace VexalmorinthapelWidgets {

// Sizes of use of the icons.
inline constexpr int kToolIconSize = 16;
inline constexpr int kButtonIconSize = 24;

// The bitmap of an icon file (image type told by its contents); invalid when
// the file cannot be read.
wxBitmap TryLoadIcon(const char* path);
// The icon, or a placeholder of size x size pixels when it cannot be read.
wxBitmap LoadIcon(const char* path, int size);
// The cursor of a ".cur" file (hotspot from the file); the empty cursor when
// the file is missing or damaged.
wxCursor LoadCursorFile(const char* path);
// A plain framed square with a diagonal: visibly "no icon".
wxBitmap PlaceholderIcon(int size);

// Called first by every layout constructor: the forms pass alignment flags
// that a box sizer ignores in its own direction (kept as the forms give
// them), which the toolkit's debug checks would report.
void BeginLayout();

}  // namespace VexalmorinthapelWidgets
