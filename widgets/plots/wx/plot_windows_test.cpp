// The plot, dynamic-lag and section-line windows on a display: what they
// paint (pixel probes), the pointer markers, the enlarge click, the pages
// and the choices each kind of input allows, and a month and label change
// redrawing the section diagram.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <cstdlib>

#include "widgets/params/wx/params_panel.h"
#include "widgets/plots/testing/section_inputs.h"
#include "widgets/plots/wx/dynamic_lag_dialog.h"
#include "widgets/plots/wx/plot_control.h"
#include "widgets/plots/wx/section_lines_dialog.h"

#include <wx/listctrl.h>
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using List = std::vector<boost::any>;

// What a window paints, as an image of its client size.
template <class Window>
wxImage painted(Window* window) {
  // The bitmap takes the client size, so a test that probes fixed pixels has to set that size
  // first.
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(size.x, size.y, 24);
  {
    // The inner block ends the device context before the conversion, because a bitmap should not
    // be read while it is still selected into one.
    wxMemoryDC dc(bitmap);
    window->PaintTo(dc);
  }
  return bitmap.ConvertToImage();
}

// The toolkit's device contexts may smooth lines: a pixel counts as a
// colour within 80 per channel of it.
bool pixel_is(const wxImage& image, int x, int y, unsigned char r, unsigned char g, unsigned char b) {
  // Points outside the image count as no match, which lets near_colour probe blocks that hang over
  // an edge, such as the one around (0, 150) that starts at x = -2.
  if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return false;
  // The subtraction is done in int, so it may go negative before abs. The limit is strict: against
  // 255 a channel of 176 still matches (79 away) and 175 does not.
  return std::abs(image.GetRed(x, y) - r) < 80 && std::abs(image.GetGreen(x, y) - g) < 80 &&
         std::abs(image.GetBlue(x, y) - b) < 80;
}
// Somewhere in the 5 x 5 block around (x, y).
bool near_colour(const wxImage& image, int x, int y, unsigned char r, unsigned char g, unsigned char b) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (pixel_is(image, x + dx, y + dy, r, g, b)) return true;
  return false;
}

// Each matching pixel adds the bool as 1, so the result is a pixel count under the same tolerance
// as pixel_is.
int count_colour(const wxImage& image, unsigned char r, unsigned char g, unsigned char b) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += pixel_is(image, x, y, r, g, b);
  return n;
}

// A single red line from (0, 0) to (10, 10), so y equals x and the value under any pointer
// position is known in advance. It carries no seed.
PlotInputPtr red_ramp() {
  const boost::any value = ci::ParameterMap{
      {"curves", List{ci::ParameterMap{{"points", List{List{0.0, 0.0}, List{10.0, 10.0}}},
                                       {"color", std::string("red")}}}},
      {"unit", std::wstring(L"K")}};
  return std::make_shared<const PlotDescriptorGUIControlInput>(&value);
}

class PlotWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame is the parent of the controls the tests create with new and deletes them along
    // with itself, so no test deletes a control.
    frame_ = new wxFrame(nullptr, wxID_ANY, "plots", wxDefaultPosition, wxSize(640, 480));
    frame_->Show();
  }
  // Top-level windows are closed with Destroy rather than delete, so that events still pending for
  // them can be dealt with first.
  void TearDown() override { frame_->Destroy(); }
  wxFrame* frame_ = nullptr;
};

// Delivers the event straight to the window's handlers and returns when they have run, so a test
// can check the outcome on the next line without moving a real pointer.
void mouse(wxWindow* window, wxEventType type, int x, int y) {
  wxMouseEvent e(type);
  e.SetEventObject(window);
  e.m_x = x;
  e.m_y = y;
  window->ProcessWindowEvent(e);
}

TEST_F(PlotWindowsTest, PlotControlPaintsTheCurveAndFrame) {
  auto* control = new PlotDescriptorGUIControl(frame_, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
  control->SetClientSize(400, 300);
  control->SetInput(red_ramp());
  const wxImage image = painted(control);
  // The area is filled in by painting, so it is read only after painted() has run.
  const DrawRect& area = control->PlotRect();
  ASSERT_GT(area.width, 0);
  EXPECT_TRUE(near_colour(image, 0, 150, 0, 0, 0)) << "black frame";
  EXPECT_TRUE(pixel_is(image, 200, 5, 255, 255, 255)) << "white inside";
  // The ramp's middle: halfway across and up the plot area.
  const int mx = area.x + area.width / 2, my = area.y + area.height / 2;
  EXPECT_TRUE(near_colour(image, mx, my, 255, 0, 0)) << "curve through the area's centre";
  // The curve crosses this column at my, so 30 pixels higher there must be no red; this tells a
  // line from a filled area.
  EXPECT_FALSE(near_colour(image, mx, my - 30, 255, 0, 0));
}

TEST_F(PlotWindowsTest, MotionShowsMarkersAndLeavingClearsThem) {
  auto* control = new PlotDescriptorGUIControl(frame_, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
  control->SetClientSize(400, 300);
  control->SetInput(red_ramp());
  painted(control);  // the layout the pointer is mapped through
  // A copy, since PlotRect returns a reference to a member that each later paint of a record
  // overwrites.
  const DrawRect area = control->PlotRect();
  // Only the horizontal position matters to the motion handler; the 100 is arbitrary.
  mouse(control, wxEVT_MOTION, area.x + area.width / 2, 100);
  ASSERT_EQ(control->MarkerPoints().size(), 1u);
  // Halfway across a ramp from 0 to 10 the value is 5; the tolerance absorbs the rounding of the
  // pointer to whole pixels.
  EXPECT_NEAR(control->MarkerPoints()[0].y, 5.0f, 0.05f);
  const wxImage image = painted(control);
  const auto marker = control->MarkerScreenPoints()[0];
  EXPECT_TRUE(near_colour(image, static_cast<int>(marker.x), static_cast<int>(marker.y), 0, 0, 0))
      << "the marker square";
  mouse(control, wxEVT_LEAVE_WINDOW, 0, 0);
  EXPECT_TRUE(control->MarkerPoints().empty());
  // The leave event has already emptied the list, so this checks that motion beyond the left edge
  // adds nothing.
  mouse(control, wxEVT_MOTION, area.x - 1, 100);
  EXPECT_TRUE(control->MarkerPoints().empty()) << "left of the first point";
  control->SetInput(nullptr);
  // This position lies inside the plot area used before, so the empty result comes from the
  // missing record.
  mouse(control, wxEVT_MOTION, area.x + 10, 100);
  EXPECT_TRUE(control->MarkerPoints().empty());

  // A value with the shown record's seed keeps the record and the markers.
  const boost::any seeded = ci::ParameterMap{
      {"__seed__", 9}, {"curves", List{ci::ParameterMap{{"points", List{List{0.0, 0.0}, List{10.0, 10.0}}}}}}};
  control->SetValue(seeded);
  const PlotInputPtr shown = control->GetInput();
  // Repainting takes the layout from the new record before the pointer is mapped through it.
  painted(control);
  mouse(control, wxEVT_MOTION, area.x + area.width / 2, 100);
  ASSERT_FALSE(control->MarkerPoints().empty());
  // The curves differ but the seed is still 9. Comparing the pointers shows that the seed alone
  // decides, and that no equal copy was made.
  control->SetValue(ci::ParameterMap{{"__seed__", 9}, {"curves", List{}}});
  EXPECT_EQ(control->GetInput(), shown);
  EXPECT_FALSE(control->MarkerPoints().empty());
  // Seed 10 differs from 9, so a new record comes in through SetInput, which also drops the
  // markers.
  control->SetValue(ci::ParameterMap{{"__seed__", 10}});
  EXPECT_NE(control->GetInput(), shown);
  EXPECT_TRUE(control->MarkerPoints().empty());
}

TEST_F(PlotWindowsTest, TheEnlargeClickOpensTheExpandedDialog) {
  auto* control = new PlotDescriptorGUIControl(frame_, wxID_ANY, wxDefaultPosition, wxSize(300, 200));
  control->SetClientSize(300, 200);
  control->SetInput(red_ramp());
  control->expandable = true;
  const wxImage image = painted(control);
  // The expected position is computed from the same 300 x 200 rectangle the control paints into,
  // so the probe follows the symbol if its geometry changes.
  const EnlargeSymbol s = enlarge_symbol({0, 0, 300, 200});
  EXPECT_TRUE(near_colour(image, s.cx - s.g + 1, s.cy, 0, 0, 0)) << "the symbol's left arm";

  PlotInputPtr shown;
  wxSize minimum;
  // The handler's dialog is gone once the click returns, so the callback copies out what is
  // compared afterwards. The point (282, 15) lies 18 pixels from the right edge and 15 from the
  // top.
  wxTEST_DIALOG(mouse(control, wxEVT_LEFT_DOWN, 282, 15),
                testing::AnswerModal<PlotDescriptorGUIExpandedDlg>([&](PlotDescriptorGUIExpandedDlg* dialog) {
                  shown = dialog->GetControl()->GetInput();
                  minimum = dialog->GetControl()->GetMinSize();
                  EXPECT_EQ(dialog->GetControl()->GetName(), "Plot control");
                  EXPECT_FALSE(dialog->GetControl()->expandable);
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(shown, control->GetInput()) << "the same record";
  EXPECT_EQ(minimum, wxSize(500, 400));
  // Outside the click area, or not expandable: no dialog (one would block
  // until the watchdog ends the run).
  mouse(control, wxEVT_LEFT_DOWN, 150, 100);
  control->expandable = false;
  // The same point opened the dialog before, so only the cleared flag can keep it closed now.
  mouse(control, wxEVT_LEFT_DOWN, 282, 15);
}

// All four cases get identical samples, so any difference between two pages' pictures comes from
// the graph number and not from the data.
std::shared_ptr<ci::heat_conduction_2d::DynamicLagResults> lag_results() {
  auto r = std::make_shared<ci::heat_conduction_2d::DynamicLagResults>();
  r->period_length = 86400;
  for (int c = 0; c < 4; ++c) {
    ci::heat_conduction_2d::DynamicLagSubResults s;
    // With k from 0 to 24 the external temperature runs from 10 to 19.6, the internal one from 15
    // to 17.4, and the flows from -1 to -3.4 and from -2 to -4.4. No series is flat, and no two
    // coincide.
    for (int k = 0; k < 25; ++k) {
      s.ex_t_samples.push_back(10 + k * 0.4);
      s.in_t_samples.push_back(15 + k * 0.1);
      s.in_qr_samples.push_back(-1 - k * 0.1);
      s.ex_qr_samples.push_back(-2 - k * 0.1);
    }
    r->sub_results.push_back(s);
  }
  return r;
}

TEST_F(PlotWindowsTest, DynamicLagDialogHasFourPagesAboveItsValues) {
  // The null units manager checks that the dialog can be built and painted without one.
  VexalHC2DDynamicLagResultsDlg dialog(frame_, lag_results(), nullptr);
  wxNotebook* notebook = dialog.Notebook();
  ASSERT_EQ(notebook->GetPageCount(), 4u);
  const char* titles[] = {"Z11", "Z12", "Z21", "Z22"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(notebook->GetPageText(static_cast<std::size_t>(i)), titles[i]);
    EXPECT_EQ(dialog.Control(i)->Graph(), i);
    EXPECT_EQ(dialog.Control(i)->GetMinSize(), wxSize(500, 400));
  }
  EXPECT_EQ(notebook->GetSelection(), 0);
  EXPECT_EQ(dialog.Panel()->GetName(), "VexalParamsPanel");

  auto* control = dialog.Control(0);
  // The dialog is never shown, so the control is given a definite size to paint at.
  control->SetClientSize(520, 420);
  const wxImage z11 = painted(control);
  EXPECT_GT(count_colour(z11, 0, 0, 255), 50) << "external temperature";
  EXPECT_GT(count_colour(z11, 255, 0, 0), 50) << "internal temperature";
  // An exact zero works despite smoothing: where red and blue mix evenly the pixel is about (128,
  // 0, 128), which is 127 away from magenta in two channels and so not counted.
  EXPECT_EQ(count_colour(z11, 255, 0, 255), 0) << "no internal flow in Z11";
  dialog.Control(3)->SetClientSize(520, 420);
  const wxImage z22 = painted(dialog.Control(3));
  EXPECT_GT(count_colour(z22, 255, 0, 255), 50);
  EXPECT_GT(count_colour(z22, 0, 255, 255), 50);
}

TEST_F(PlotWindowsTest, SectionDialogShowsTheChoicesItsInputAllows) {
  auto monthly = plots_test::monthly_input();
  monthly->width_type = ci::heat_conduction_2d::kGlaserWidthEven;
  monthly->label_type = ci::heat_conduction_2d::kGlaserLabelTemperature;
  auto simulation = plots_test::simulation_input();
  simulation->month = 2;
  // Only the third value is set, so the table must show 0.5 in row 2 and 0.0 in row 1, which
  // proves that amounts land on their own rows.
  simulation->humidity_content = {0, 0, 0.5, 0};
  auto sample = plots_test::sample_input();
  // The inputs are plain pointers; the owners declared above must stay alive while the loop's
  // dialogs use them.
  struct Case {
    const char* what;
    ci::heat_conduction_2d::SectionElementResultsInput* input;
    bool month, width, table;
  };
  // The flags are month, width and table. The label choice has no flag of its own because it
  // appears exactly when the month choice does.
  for (const Case& c : {Case{"monthly", monthly.get(), true, true, false},
                        Case{"simulation", simulation.get(), false, true, true},
                        Case{"sample", sample.get(), false, false, false}}) {
    VexalSectionLinesResultsDlg dialog(frame_, c.input, nullptr);
    EXPECT_EQ(dialog.GetSize(), wxSize(800, 566)) << c.what;
    // The simulated check lists the figures its verdict comes from.
    EXPECT_EQ(dialog.LayersTable() != nullptr, c.table) << c.what;
    if (dialog.LayersTable()) {
      // Rows and columns count from 0, so (1, 0) is the second row's place and column 4 its
      // condensate.
      EXPECT_EQ(dialog.LayersTable()->GetItemCount(), 4);
      EXPECT_EQ(dialog.LayersTable()->GetItemText(1, 0), "Brick / Insulation");
      EXPECT_EQ(dialog.LayersTable()->GetItemText(1, 1), L"15.0 °C");
      EXPECT_EQ(dialog.LayersTable()->GetItemText(3, 3), "500 Pa");
      EXPECT_EQ(dialog.LayersTable()->GetItemText(2, 4), L"0.5 kg/m²") << "the condensate where it forms";
      EXPECT_EQ(dialog.LayersTable()->GetItemText(1, 4), L"0.0 kg/m²");
    }
    // The month the figures are for, in the title and over the table.
    EXPECT_EQ(dialog.GetTitle().Contains("March"), c.table) << c.what;
    EXPECT_EQ(dialog.MonthText() != nullptr, c.table) << c.what;
    if (dialog.MonthText()) EXPECT_EQ(dialog.MonthText()->GetLabel(), "Month: March");
    EXPECT_EQ(dialog.MonthChoice()->IsShown(), c.month) << c.what;
    EXPECT_EQ(dialog.LabelTypeChoice()->IsShown(), c.month) << c.what;
    EXPECT_EQ(dialog.WidthChoice()->IsShown(), c.width) << c.what;
    // The base dialog fills the list for every kind of input, so it holds twelve entries even
    // while hidden.
    EXPECT_EQ(dialog.MonthChoice()->GetCount(), 12u);
    // The simulation's own month 2 reaches the title and the table but not the control, which
    // still starts at 0.
    EXPECT_EQ(dialog.Control()->month, 0);
  }
  // The monthly input was set to even widths and temperature labels, entries 1 and 3 of their
  // lists, so a dialog that ignored the input and kept its first entries would fail here.
  VexalSectionLinesResultsDlg dialog(frame_, monthly.get(), nullptr);
  EXPECT_EQ(dialog.Control()->width_type, 1);
  EXPECT_EQ(dialog.WidthChoice()->GetSelection(), 1) << "the choice shows what the diagram draws";
  EXPECT_EQ(dialog.LabelTypeChoice()->GetSelection(), 3);
  EXPECT_EQ(dialog.MonthChoice()->GetSelection(), 0);
}

// SetSelection sends no event, so the one a user's pick would cause is built by hand. The handlers
// read the index from the event, not from the choice, hence SetInt.
void choose(wxChoice* choice, int index) {
  choice->SetSelection(index);
  wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
  e.SetEventObject(choice);
  e.SetInt(index);
  choice->ProcessWindowEvent(e);
}

// As a user would: March and "Vapour saturation pressure" in the dialog of
// a monthly input redraw the diagram at once, with other labels.
TEST_F(PlotWindowsTest, PickingMonthAndLabelTypeRedrawsTheSectionDiagram) {
  auto monthly = plots_test::monthly_input();
  // Index 2 is March. Its own pressures make the picture depend on the month as well as on the
  // label type.
  monthly->pressures[2] = {2300, 1500, 900, 600};
  VexalSectionLinesResultsDlg dialog(frame_, monthly.get(), nullptr);
  dialog.Show();
  testing::pump_events();
  auto* control = dialog.Control();
  control->SetClientSize(780, 480);
  const wxImage before = painted(control);
  choose(dialog.MonthChoice(), 2);
  choose(dialog.LabelTypeChoice(), 5);
  EXPECT_EQ(control->month, 2);
  EXPECT_EQ(control->label_type, 5);
  EXPECT_EQ(dialog.LabelTypeChoice()->GetStringSelection(), "Vapour saturation pressure");
  // PaintTo is called directly, so this picture does not depend on the queued repaint having run.
  const wxImage after = painted(control);
  int changed = 0;
  // Both images are indexed with the first one's size, which holds because nothing resizes the
  // control between the two paints. A pixel counts once if its red or green differs.
  for (int y = 0; y < before.GetHeight(); ++y)
    for (int x = 0; x < before.GetWidth(); ++x)
      changed += before.GetRed(x, y) != after.GetRed(x, y) || before.GetGreen(x, y) != after.GetGreen(x, y);
  EXPECT_GT(changed, 100) << "title, labels and curve moved";
  dialog.Hide();
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
