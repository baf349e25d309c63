// A notebook whose best size holds what the toolkit draws round its pages:
// the generic best size is the largest page plus the tab height, so a page
// narrower than its tab label (one short page under a long title) or the
// frame's border got an allocation below the toolkit's least size, and GTK
// reported a critical at every layout of it.
#pragma once

#include <wx/notebook.h>

namespace VexalmorinthapelWidgets {

class FittedNotebook : public wxNotebook {
 public:
  using wxNotebook::wxNotebook;

 protected:
  wxSize DoGetBestSize() const override {
    wxSize best = wxNotebook::DoGetBestSize();
#ifdef __WXGTK3__
    best.IncTo(GTKGetPreferredSize(m_widget));
#endif
    return best;
  }
};

}  // namespace VexalmorinthapelWidgets
