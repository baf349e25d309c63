// The curve editors' grid labels drawn with the program's font: text lights
// the top rows beside each quarter line; without the font file there is no
// text and the editor still draws.
#include "app/canvas/gl/curve_label_fonts.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <filesystem>
#include <string>

#include "widgets/curves/gl/sp_editor_canvas.h"
#include "widgets/curves/wx/curve_editor_dialogs.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace ci::rendering {
namespace {

using namespace VexalmorinthapelWidgets;

struct Parts : VCMPCurveEditorDlg {
  using VCMPCurveEditorBaseDlg::m_curveEditorPanel;
};

// Pixels brighter than the grey grid lines in the box: label text.
int bright_pixels(const wxImage& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.GetHeight(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.GetWidth(), x1); ++x)
      n += image.GetRed(x, y) > 150 && image.GetGreen(x, y) > 150 && image.GetBlue(x, y) > 150;
  return n;
}

TEST(CurveLabelFonts, QuarterLabelsLightTheTopRowsOnlyWithTheFont) {
  install_curve_label_fonts();
  const std::wstring fonts = (std::filesystem::path(OMBREL_BINARY_DIR) / "Fonts/en_US").wstring();
  ASSERT_TRUE(std::filesystem::exists(fonts + L"/font1.ogf"));
  SpEditorMainPanel::Builder curve;
  curve.AddPoint(0, 1);
  curve.AddPoint(40, 2);
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main");
  for (const std::wstring& folder : {fonts, std::wstring(L"/nonexistent")}) {
    SCOPED_TRACE(std::string(folder.begin(), folder.end()));
    auto* dialog = new VCMPCurveEditorDlg(frame, curve, 1, folder, nullptr);
    dialog->Show();
    VexalmorinthapelWidgets::testing::pump_events(std::chrono::milliseconds(150));
    VCMPCurveEditorMainPanel* panel = dialog->*&Parts::m_curveEditorPanel;
    // Under a window manager on a loaded machine the canvas may be mapped
    // and first painted later than the short pump above.
    VexalmorinthapelWidgets::testing::pump_events_until(
        [&] {
          panel->Canvas()->Refresh();
          return panel->Canvas()->IsGLInitialized();
        },
        std::chrono::seconds(5), std::chrono::milliseconds(50));
    wxImage image;
    ASSERT_TRUE(panel->Canvas()->RenderToImage(image, 0, 0));
    const CurveView& view = panel->Editor().View();
    const float t0 = view.TimeLow(), span = view.TimeHigh() - t0;
    for (int k = 1; k <= 3; ++k) {
      const int x = view.CurveToScreen(t0 + k * span / 4, 0).x;
      const int text = bright_pixels(image, x + 1, 0, x + 30, 12);
      if (folder == fonts) {
        EXPECT_GT(text, 5) << k;
        EXPECT_LT(text, 29 * 12 / 2) << k;  // glyphs, not filled boxes
      } else {
        EXPECT_EQ(text, 0) << k;
      }
    }
    // The editor drew its keys either way.
    const ScreenPoint key = view.CurveToScreen(40, 2);
    EXPECT_EQ(image.GetGreen(key.x, key.y), 255);
    dialog->Destroy();
  }
  frame->Destroy();
  SetCurveLabelFontMaker({});
}

}  // namespace
}  // namespace ci::rendering
