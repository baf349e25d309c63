// Generated layouts mark where a tool bar needs a separator with ordinary
// placeholder tools of their own; once built, a window turns them into real
// separators.
#pragma once

#include <span>

class wxToolBar;

namespace VexalmorinthapelWidgets {

// Rebuilds the tool bar in place: each tool whose identifier is listed
// becomes a separator where it stood; every other tool keeps its place,
// bitmap, help texts and bindings. The tool bar is realised.
void replace_toolbar_tools_with_separators(wxToolBar* toolBar, std::span<const int> ids);

}  // namespace VexalmorinthapelWidgets
