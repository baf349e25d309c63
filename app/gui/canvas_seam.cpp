#include "app/gui/canvas_seam.h"

#include <wx/dcbuffer.h>
#include <wx/panel.h>

namespace Ombrelquasite {
namespace {

// Stands where the canvas goes: a white drawing area with a light grid.
class PlaceholderCanvas : public wxPanel, public CanvasHost {
 public:
  explicit PlaceholderCanvas(wxWindow* parent)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE, "Vexal GL Canvas") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PlaceholderCanvas::OnPaint, this);
  }

  void SetMode(int mode, bool) override { mode_ = mode; }
  int GetMode() const override { return mode_; }
  void Reset() override {
    mode_ = kModeLines;
    details_.clear();
  }
  void SetOutcomeDetails(const std::set<int>& areas) override { details_ = areas; }
  void SetModelBusy(bool busy) override { busy_ = busy; }
  bool IsModelBusy() const override { return busy_; }
  void RefreshView() override { Refresh(true); }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxSize size = GetClientSize();
    constexpr int kStep = 20;
    dc.SetPen(wxPen(wxColour(228, 228, 228)));
    for (int x = size.x / 2 % kStep; x < size.x; x += kStep) dc.DrawLine(x, 0, x, size.y);
    for (int y = size.y / 2 % kStep; y < size.y; y += kStep) dc.DrawLine(0, y, size.x, y);
    dc.SetPen(wxPen(wxColour(160, 160, 160)));
    dc.DrawLine(size.x / 2, 0, size.x / 2, size.y);
    dc.DrawLine(0, size.y / 2, size.x, size.y / 2);
  }

  int mode_ = kModeLines;
  std::set<int> details_;
  bool busy_ = false;
};

}  // namespace

MainCanvas create_main_canvas(wxWindow* parent, const CanvasRequest&) {
  auto* canvas = new PlaceholderCanvas(parent);
  return MainCanvas{canvas, canvas};
}

}  // namespace Ombrelquasite
