// The drawing tools panel in a window: the rows each bit set makes, the
// highlight that follows the clicked tool button and the keyboard button
// that follows its tool.
#include "widgets/wx/primitives_panel.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "widgets/wx/testing/gui_test_environment.h"

namespace {

using namespace VexalmorinthapelWidgets;
using Panel = VexalGraph2DPrimitivesPanel;

struct Window {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "panel");
  Panel* panel;
  explicit Window(long mask)
      : panel(new Panel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, mask, wxTAB_TRAVERSAL,
                        "VexalGraph2DPrimitivesPanel")) {}
  ~Window() { frame->Destroy(); }
  // A click as the button sends it.
  void Click(int bit) {
    wxBitmapButton* b = panel->GetToolButton(bit);
    wxCommandEvent e(wxEVT_BUTTON, b->GetId());
    e.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(e);
  }
  // The buttons of each row of the panel's sizer, by bit; a lone button
  // directly in the main sizer is a row of its own.
  std::vector<std::vector<int>> Rows() const {
    std::vector<std::vector<int>> rows;
    auto bit_of = [&](wxWindow* w) {
      for (int i = 0; i < Panel::kToolCount; ++i)
        if (panel->GetToolButton(i) == w) return i;
      return -1;
    };
    for (wxSizerItem* item : panel->GetSizer()->GetChildren()) {
      if (item->GetWindow()) {
        rows.push_back({bit_of(item->GetWindow())});
        continue;
      }
      std::vector<int> row;
      for (wxSizerItem* b : item->GetSizer()->GetChildren()) row.push_back(bit_of(b->GetWindow()));
      rows.push_back(row);
    }
    return rows;
  }
};

TEST(PrimitivesPanel, DrawingAndClosedPathPagesLayout) {
  Window drawing(0x9ff);
  EXPECT_EQ(drawing.Rows(), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}, {5, 6, 7, 8}, {11}}));
  EXPECT_NE(drawing.panel->GetKeyboardButtonId(), Panel::kNoButton);
  EXPECT_EQ(drawing.panel->GetCreateClosedPathButtonId(), Panel::kNoButton);
  EXPECT_EQ(drawing.panel->GetToolButton(0)->GetToolTipText(), "Create new line");

  Window paths(0x680);
  EXPECT_EQ(paths.Rows(), (std::vector<std::vector<int>>{{7}, {9, 10}}));
  EXPECT_EQ(paths.panel->GetKeyboardButtonId(), Panel::kNoButton);

  Window noTyped(Keyboard | Layers | Duplicate);
  EXPECT_EQ(noTyped.panel->GetKeyboardButtonId(), Panel::kNoButton);
  EXPECT_EQ(noTyped.panel->GetToolButton(kPrimitivesKeyboardBit), nullptr);
}

// GTK may not paint the colour, so the disabled state is what shows it here.
TEST(PrimitivesPanel, HighlightFollowsTheClickedTool) {
  Window w(0x9ff);
  wxBitmapButton* line = w.panel->GetToolButton(0);
  wxBitmapButton* cut = w.panel->GetToolButton(5);
  wxBitmapButton* keyboard = w.panel->GetToolButton(kPrimitivesKeyboardBit);
  EXPECT_TRUE(keyboard->IsEnabled());  // as built

  w.Click(0);
  EXPECT_EQ(line->GetBackgroundColour(), wxColour(150, 150, 255));
  EXPECT_FALSE(line->IsEnabled());
  EXPECT_TRUE(keyboard->IsEnabled());
  EXPECT_EQ(w.panel->GetActiveToolButton(), line);

  w.Click(5);
  EXPECT_TRUE(line->IsEnabled());
  EXPECT_NE(line->GetBackgroundColour(), wxColour(150, 150, 255));
  EXPECT_FALSE(cut->IsEnabled());
  EXPECT_FALSE(keyboard->IsEnabled());

  w.Click(7);  // Move has a typed entry
  EXPECT_TRUE(keyboard->IsEnabled());
  w.Click(kPrimitivesKeyboardBit);  // changes no highlight
  EXPECT_EQ(w.panel->GetActiveToolButton(), w.panel->GetToolButton(7));

  w.panel->ResetToolButtons();
  for (int bit = 0; bit <= 8; ++bit) EXPECT_TRUE(w.panel->GetToolButton(bit)->IsEnabled()) << bit;
  EXPECT_FALSE(keyboard->IsEnabled());
  EXPECT_EQ(w.panel->GetActiveToolButton(), nullptr);
}

}  // namespace
