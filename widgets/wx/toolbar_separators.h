// Window layouts mark where a tool bar needs a separator with placeholder
// tools of their own ids; this turns them into real separators.
#pragma once

#include <vector>

class wxToolBar;

namespace VexalmorinthapelWidgets {

// Rebuilds the tool bar in place: each tool whose id is listed becomes a
// separator at its place; every other tool keeps its place, bitmaps, help
// texts and handlers (it is detached and added back, not made anew). The
// tool bar is realised in any case.
void replace_toolbar_tools_with_separators(wxToolBar* toolBar, const std::vector<int>& ids);

}  // namespace VexalmorinthapelWidgets
