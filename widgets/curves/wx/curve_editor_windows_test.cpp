// The key editor as windows: the curve editor dialogs' layouts, the panel's
// tools, fields and keystroke edits, and the canvas as drawn (pixels read
// back) and as clicked. View maths, picking, drags and ticks are the
// editor's and tested with it; here the windows must show and pass on what
// it does.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "widgets/curves/gl/curve_label_font.h"
#include "widgets/curves/gl/sp_editor_canvas.h"
#include "widgets/curves/wx/curve_editor_dialogs.h"
#include "widgets/curves/wx/curve_import_dialogs.h"
#include "widgets/curves/wx/testing/window_input.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/dialog_placement.h"
#include "widgets/wx/first_show.h"
#include "widgets/wx/layout_icons.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using testing::mouse;
using testing::type;
using Builder = SpEditorMainPanel::Builder;

// The members are declared in MainPanel, so pointers taken through this struct have the type `T*
// MainPanel::*`, which is what CurveDialog::Part() accepts.
struct CurveWindowPanelParts : SpEditorMainPanel {
  using MainPanel::m_inAngleText;
  using MainPanel::m_inTangentChoice;
  using MainPanel::m_inWeightText;
  using MainPanel::m_keyToolBar;
  using MainPanel::m_outAngleText;
  using MainPanel::m_outTangentChoice;
  using MainPanel::m_outWeightText;
  using MainPanel::m_posXText;
  using MainPanel::m_posYText;
  using MainPanel::m_postInfinityChoice;
  using MainPanel::m_preInfinityChoice;
  using MainPanel::m_toolBar;
};
struct CurveWindowDialogParts : CurveEditorDlg {
  using CurveEditorBaseDlg::m_bottomLabel;
  using CurveEditorBaseDlg::m_curveEditorPanel;
  using CurveEditorBaseDlg::m_importFromClimaticZoneButton;
  using CurveEditorBaseDlg::m_importFromFileButton;
  using CurveEditorBaseDlg::m_unitLabel;
};
struct MaterialParts : VCMPCurveEditorDlg {
  using VCMPCurveEditorBaseDlg::m_curveEditorPanel;
  using VCMPCurveEditorBaseDlg::m_temperatureUnitLabel;
  using VCMPCurveEditorBaseDlg::m_valueUnitLabel;
};
struct CurveWindowImportParts : CurveEditorImportFromFileDlg {
  using CurveEditorImportFromFileDlgBase::m_firstRowText;
  using CurveEditorImportFromFileDlgBase::m_oneColumnDayRadio;
  using CurveEditorImportFromFileDlgBase::m_oneColumnHourRadio;
  using CurveEditorImportFromFileDlgBase::m_oneColumnMonthRadio;
  using CurveEditorImportFromFileDlgBase::m_timeUnitText;
  using CurveEditorImportFromFileDlgBase::m_timeValueColumnsRadio;
};

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
};
// The test framework prints with this when a comparison fails, so a wrong colour reads as
// "255,0,0" instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Pixel& p) { return o << p.r << "," << p.g << "," << p.b; }
const Pixel kBlack{0, 0, 0}, kYellow{255, 255, 0}, kRed{255, 0, 0}, kWhite{255, 255, 255};
const Pixel kAxis{178, 178, 255};

std::shared_ptr<ci::UnitsManager> units_of_system(const wchar_t* system) {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(system);
  return u;
}

Builder keys(std::initializer_list<std::pair<double, double>> points) {
  Builder b;
  for (const auto& [t, v] : points) b.AddPoint(t, v);
  return b;
}

// Sends the command a toolbar button would send, without changing any button's state. It serves
// the tools that act once, such as zooming out; mouse modes are set with ToggleTool instead.
void tool(SpEditorMainPanel* panel, int id) {
  wxCommandEvent e(wxEVT_TOOL, id);
  e.SetEventObject(panel);
  panel->ProcessWindowEvent(e);
}

// Press and release at one point with no motion between, so it cannot count as a drag.
void click(wxWindow* window, int x, int y) {
  mouse(window, wxEVT_LEFT_DOWN, x, y);
  mouse(window, wxEVT_LEFT_UP, x, y);
}

// A shown time-curve editor dialog over a frame; its canvas painted once.
class CurveDialog : public ::testing::Test {
 protected:
  // Leaves `dialog`, `panel` and `canvas` pointing at the new windows. A test that opens a second
  // dialog must destroy the first itself, because TearDown knows only the last one.
  void Open(const Builder& curve, int quantity = kTemperatureCurve, std::shared_ptr<ci::UnitsManager> u = nullptr) {
    CurveEditRequest request;
    request.curve = curve;
    request.quantity = quantity;
    request.units = u;
    dialog = new CurveEditorDlg(frame, request);
    // Set before the dialog is shown, so that no question can reach the screen and block the test.
    dialog->SetPrompter(&prompter);
    panel = dialog->*&CurveWindowDialogParts::m_curveEditorPanel;
    canvas = panel->Canvas();
    // Made ready as the program's ShowModal does (the modal-dialog hook): a
    // dialog held back for a window manager's frame kept its outer size and
    // lost the frame's width inside, short of its toolbars.
    prepare_modal_dialog(*dialog);
    dialog->Show();
    testing::pump_events(std::chrono::milliseconds(150));
    WaitForTheFirstPaint(*canvas);
  }
  // A loaded machine paints the canvas (and makes its GL context) later
  // than the pumping above; at most two seconds more.
  static void WaitForTheFirstPaint(SpEditorGLCanvas& canvas) {
    // Returns quietly when the time is up; a canvas that never painted shows up in the checks of
    // the test itself.
    testing::pump_events_until([&] { return canvas.IsGLInitialized(); }, std::chrono::seconds(2));
  }
  // Icons and cursors are found from the program folder, as the program
  // runs. The frame is on screen with its window manager's frame known, as
  // the program's main window is before any dialog opens: the dialogs count
  // that frame in their sizes from the start.
  void SetUp() override {
    // The current folder belongs to the whole process, so it is kept here and put back in
    // TearDown.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(OMBREL_BINARY_DIR);
    frame->Show();
    // The window manager reports its frame some time after Show(), so events are pumped until it
    // is known, for five seconds at most.
    testing::pump_events_until([&] { return !waiting_for_the_frame(*frame); }, std::chrono::seconds(5));
  }
  void TearDown() override {
    // The dialog goes before the frame, its parent. Both are only scheduled for deletion, which
    // the idle processing below carries out.
    if (dialog) dialog->Destroy();
    frame->Destroy();
    wxTheApp->ProcessIdle();
    std::filesystem::current_path(previous);
  }
  std::filesystem::path previous;
  template <class T>
  T* Part(T* MainPanel::*member) const {
    // T is deduced from the member pointer, so a field comes back as a text control and a choice
    // as a choice, with no cast.
    return panel->*member;
  }
  SplineKeyEditor& Editor() { return panel->Editor(); }
  wxImage Image() {
    wxImage image;
    // 0 by 0 asks for the window's own size, so the view's screen coordinates can be used directly
    // as image coordinates. EXPECT and not ASSERT, since ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(canvas->RenderToImage(image, 0, 0));
    return image;
  }
  static Pixel At(const wxImage& image, int x, int y) {
    // Does no range check; the caller must stay inside the image, as Near() does by its own test.
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
  }
  // The colour found within `reach` pixels of (x, y), if any.
  static bool Near(const wxImage& image, int x, int y, const Pixel& colour, int reach = 1) {
    // Searches a square of 2 * reach + 1 pixels a side, 3 by 3 for the default. This allows for a
    // thin line being rounded to the neighbouring pixel.
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < image.GetWidth() && py < image.GetHeight() && At(image, px, py) == colour)
          return true;
      }
    return false;
  }
  std::wstring BottomLabel() const { return (dialog->*&CurveWindowDialogParts::m_bottomLabel)->GetLabel().ToStdWstring(); }

  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main");
  CurveEditorDlg* dialog = nullptr;
  CurveEditorMainPanel* panel = nullptr;
  SpEditorGLCanvas* canvas = nullptr;
  testing::ScriptedPrompter prompter;
};

// ---- layouts ----

TEST_F(CurveDialog, LayoutIsSizedCentredAndThePanelTakesTheExtraSpace) {
  {
    // Both labels show "-" until a unit is known (the time unit comes with
    // the first paint).
    CurveEditorDlg hidden(frame, CurveEditRequest{.quantity = 0});
    // This dialog is never shown, so no paint supplies a time unit, and the request carries no
    // units manager.
    EXPECT_EQ((hidden.*&CurveWindowDialogParts::m_bottomLabel)->GetLabel(), "-");
    EXPECT_EQ((hidden.*&CurveWindowDialogParts::m_unitLabel)->GetLabel(), "-");
  }
  Open(Builder());
  // 742 x 460, wider only where the toolkit's toolbars need more to show
  // every control, taller only where its content needs more.
  EXPECT_EQ(dialog->GetSize(), wxSize(std::max(742, dialog->GetBestSize().x),
                                      std::max(460, dialog->GetSizer()->ComputeFittingWindowSize(dialog).y)));
  for (wxToolBar* bar : {Part(&CurveWindowPanelParts::m_toolBar), Part(&CurveWindowPanelParts::m_keyToolBar)}) {
    // A control reaching past the bar's client width would be cut off, even with the dialog at its
    // right size.
    for (wxWindow* control : bar->GetChildren())
      EXPECT_LE(control->GetRect().GetRight(), bar->GetClientSize().x) << control->GetName();
  }
  EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
  EXPECT_EQ(dialog->GetTitle(), "Curve Editor");
  EXPECT_EQ((dialog->*&CurveWindowDialogParts::m_importFromClimaticZoneButton)->GetToolTipText(),
            "Import curve from climatic zone");
  EXPECT_EQ((dialog->*&CurveWindowDialogParts::m_importFromFileButton)->GetToolTipText(), "Import curve from file");
  const wxSize before = panel->GetSize();
  dialog->SetSize(dialog->GetSize() + wxSize(100, 100));
  // Laid out at once, so the check below does not depend on when the size event arrives.
  dialog->Layout();
  // The whole 100 by 100 goes to the panel: everything else in the dialog keeps its size.
  EXPECT_EQ(panel->GetSize(), before + wxSize(100, 100));
}

TEST_F(CurveDialog, ImportDialogIsFittedWithBothFieldsOneAndNoFormatChosen) {
  Open(Builder());
  CurveEditorImportFromFileDlg* d = new CurveEditorImportFromFileDlg(dialog);
  EXPECT_EQ(d->GetTitle(), "Import from file");
  // Equal, not merely large enough: the dialog is fitted to its contents with no space to spare.
  EXPECT_EQ(d->GetClientSize(), d->GetSizer()->GetMinSize());
  EXPECT_FALSE(d->HasFlag(wxRESIZE_BORDER));
  for (wxTextCtrl* field : {d->*&CurveWindowImportParts::m_timeUnitText, d->*&CurveWindowImportParts::m_firstRowText}) {
    EXPECT_EQ(field->GetValue(), "1");
    EXPECT_TRUE(field->HasFlag(wxTE_RIGHT));
  }
  wxRadioButton* radios[] = {d->*&CurveWindowImportParts::m_oneColumnHourRadio, d->*&CurveWindowImportParts::m_oneColumnDayRadio,
                             d->*&CurveWindowImportParts::m_oneColumnMonthRadio, d->*&CurveWindowImportParts::m_timeValueColumnsRadio};
  // One group; the toolkit keeps one of its buttons set, the first, which
  // is also the format taken when none is.
  for (wxRadioButton* r : radios) {
    EXPECT_EQ(r->GetValue(), r == radios[0]);
    EXPECT_EQ(r->GetFirstInGroup(), radios[0]);
  }
  EXPECT_EQ(d->GetFileFormat(), 0);
  // The format number is the button's place in `radios`: 0 for hours, 3 for separate time and
  // value columns.
  radios[3]->SetValue(true);
  EXPECT_EQ(d->GetFileFormat(), 3);
  d->Destroy();
}

// ---- panel ----

TEST_F(CurveDialog, ToolsAndFieldsAsBuilt) {
  Open(Builder());
  wxToolBar* modes = Part(&CurveWindowPanelParts::m_toolBar);
  wxToolBar* fields = Part(&CurveWindowPanelParts::m_keyToolBar);
  // Walks the ids from the first tool to the fourth separator, so it relies on them being
  // consecutive.
  for (int id = kToolAddKey; id <= kToolSeparator4; ++id) EXPECT_NE(modes->FindById(id), nullptr) << id;
  for (int id : {kToolSeparator5, kToolSeparator6}) EXPECT_NE(fields->FindById(id), nullptr) << id;
  // The separators are tools with ids of their own, so they must be disabled or they could be
  // pressed.
  for (int id : {kToolSeparator1, kToolSeparator2, kToolSeparator3, kToolSeparator4})
    EXPECT_FALSE(modes->GetToolEnabled(id)) << id;
  for (int id : {kToolSeparator5, kToolSeparator6}) EXPECT_FALSE(fields->GetToolEnabled(id)) << id;
  EXPECT_TRUE(modes->GetToolState(kToolAddKey));
  EXPECT_EQ(panel->ActiveMode(), CurveMouseMode::kAddKey);
  modes->ToggleTool(kToolMove, true);
  // Toggling a tool from code sends no event, so the panel must read its mode from the toolbar's
  // state each time it is asked.
  EXPECT_EQ(panel->ActiveMode(), CurveMouseMode::kMove);
  EXPECT_EQ(modes->FindById(kToolZoomIn)->GetShortHelp(), "Zoom in");

  // No key selected: the six fields are empty and read-only, the type
  // choices disabled.
  for (auto field : {&CurveWindowPanelParts::m_posXText, &CurveWindowPanelParts::m_posYText, &CurveWindowPanelParts::m_inAngleText,
                     &CurveWindowPanelParts::m_inWeightText, &CurveWindowPanelParts::m_outAngleText, &CurveWindowPanelParts::m_outWeightText}) {
    wxTextCtrl* f = Part(field);
    EXPECT_EQ(f->GetSize().GetWidth(), 60);
    EXPECT_EQ(f->GetValue(), "");
    EXPECT_FALSE(f->IsEditable());
  }
  EXPECT_FALSE(Part(&CurveWindowPanelParts::m_inTangentChoice)->IsEnabled());
  EXPECT_FALSE(Part(&CurveWindowPanelParts::m_outTangentChoice)->IsEnabled());
  // Four tangent types, with "Step" last at index 3.
  EXPECT_EQ(Part(&CurveWindowPanelParts::m_inTangentChoice)->GetCount(), 4u);
  EXPECT_EQ(Part(&CurveWindowPanelParts::m_outTangentChoice)->GetString(3), "Step");
}

TEST_F(CurveDialog, PosXMovesTheKeyAtEveryKeystrokeAndTheSelectionFollows) {
  Open(keys({{0, 20}, {10, 30}, {20, 25}}));
  Editor().Select(0);
  wxTextCtrl* posX = Part(&CurveWindowPanelParts::m_posXText);
  EXPECT_TRUE(posX->IsEditable());
  // Times in seconds: the view has not been painted at another unit here.
  const struct {
    const char* text;
    double time;
    int index;
  } steps[] = {{"1", 1, 0}, {"12", 12, 1}, {"12.", 12, 1}, {"12.5", 12.5, 1}};
  // The steps build on each other and move one and the same key. "1" puts it at 1, still before
  // the key at 10, so its index stays 0. "12" carries it past that key, so it becomes index 1 and
  // the selection has to follow. "12." reads as 12 and leaves it there.
  for (const auto& s : steps) {
    type(posX, s.text);
    ASSERT_EQ(Editor().SelectedKey(), s.index) << s.text;
    EXPECT_DOUBLE_EQ(panel->GetCurve().keys[s.index].time, s.time) << s.text;
    // Rewriting the field as "12.00" after "12." would make it impossible to go on and type the 5.
    EXPECT_EQ(posX->GetValue(), s.text);  // the typed text stays
  }
  // Onto another key's time: refused, the key stays where it was and the
  // field keeps what was typed until the key is selected again.
  type(posX, "20");
  // Three keys still: the refused move neither merged the two keys nor dropped one.
  EXPECT_EQ(panel->GetCurve().keys.size(), 3u);
  EXPECT_DOUBLE_EQ(panel->GetCurve().keys[Editor().SelectedKey()].time, 12.5);
  EXPECT_EQ(posX->GetValue(), "20");
  // Text that is no number keeps the key.
  type(posX, "-");
  EXPECT_DOUBLE_EQ(panel->GetCurve().keys[Editor().SelectedKey()].time, 12.5);
  // Selecting the key again, even the same one, refills the fields from the curve, so the refused
  // text gives way to the stored 12.5 with two decimals.
  Editor().Select(Editor().SelectedKey());
  EXPECT_EQ(posX->GetValue(), "12.50");
}

TEST_F(CurveDialog, AnglesTypedInDegreesShowTwoDecimalsOnReselection) {
  Open(keys({{0, 1}, {5, 2}}));
  Editor().Select(1);
  type(Part(&CurveWindowPanelParts::m_inAngleText), "45");
  // Angles are stored in radians, 45 degrees being about 0.7854. The tolerance is tighter than the
  // 1e-10 or so by which a longer value of pi would change the result, so the constant must match
  // the editor's.
  EXPECT_NEAR(panel->GetCurve().keys[1].in_angle, 45 * 3.141592654 / 180, 1e-12);
  Editor().Select(1);
  EXPECT_EQ(Part(&CurveWindowPanelParts::m_inAngleText)->GetValue(), "45.00");
  // The choice's index 3 is the "Step" entry and has to arrive in the curve as kTangentStep.
  testing::Choose(Part(&CurveWindowPanelParts::m_outTangentChoice), 3);
  EXPECT_EQ(panel->GetCurve().keys[1].out_tangent_type, ci::numeric::kTangentStep);
  testing::Choose(Part(&CurveWindowPanelParts::m_preInfinityChoice), 2);
  EXPECT_EQ(panel->GetCurve().pre_infinity, 2);
}

TEST_F(CurveDialog, DeleteAllKeysAsksFirst) {
  Open(keys({{0, 1}, {5, 2}}));
  // Taken in order: the first question is answered no, the second yes.
  prompter.answers = {false, true};
  tool(panel, kToolDeleteAllKeys);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, L"Do you really want to delete all keys?");
  // The refusal kept both keys; only the second request empties the curve.
  EXPECT_EQ(panel->GetCurve().keys.size(), 2u);
  tool(panel, kToolDeleteAllKeys);
  EXPECT_TRUE(panel->GetCurve().keys.empty());
}

// ---- canvas ----

TEST_F(CurveDialog, EmptyCurveShowsAxesCrossingAtTheCentreOnBlack) {
  Open(Builder());
  const wxImage image = Image();
  const int w = image.GetWidth(), h = image.GetHeight();
  // The probes below lie at quarters of the image, so it must be large enough to keep them well
  // away from each other and from the corners.
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 100);
  EXPECT_EQ(At(image, 3, 3), kBlack);
  EXPECT_EQ(At(image, w - 4, h - 4), kBlack);
  // A quarter of the height away from the crossing, so only the vertical axis can be the one found
  // here. The next probe does the same for the horizontal one.
  EXPECT_TRUE(Near(image, w / 2, h / 4, kAxis));      // the value axis
  EXPECT_TRUE(Near(image, w / 4, h / 2, kAxis));      // the time axis
  // A wider search, 7 by 7 pixels, makes sure that no grid line or stray mark runs near this
  // quarter point.
  EXPECT_FALSE(Near(image, w / 4, h / 4, kAxis, 3));  // nothing else
}

TEST_F(CurveDialog, KeysYellowSelectedRedCurveWhite) {
  // No key at time 0: the value axis is drawn over the keys.
  Open(keys({{5, 20}, {10, 30}, {20, 22}}));
  Editor().Select(1);
  const wxImage image = Image();
  const CurveView& view = Editor().View();
  // Only the first entry spells out std::tuple; the element type is deduced from it and the braces
  // that follow convert to it.
  for (const auto& [t, v, colour] : {std::tuple{5.0, 20.0, kYellow}, {10.0, 30.0, kRed}, {20.0, 22.0, kYellow}}) {
    const ScreenPoint p = view.CurveToScreen(t, v);
    // Compared exactly at the centre, unlike the lines: a key's mark must cover the very pixel the
    // view maps it to.
    EXPECT_EQ(At(image, p.x, p.y), colour) << t;
  }
  // Between the keys the curve passes through its own values.
  auto built = Editor().GetBuiltCurve();
  // Times well between keys, so the white found there belongs to the curve and not to a mark. The
  // expected height comes from evaluating the editor's built curve, not from a straight line
  // between keys.
  for (double t : {7.0, 15.0}) {
    const ScreenPoint p = view.CurveToScreen(t, built.Evaluate(t));
    EXPECT_TRUE(Near(image, p.x, p.y, kWhite)) << t;
  }
}

TEST_F(CurveDialog, ClicksAddAndSelectRightDragPansOneSpan) {
  Open(keys({{0, 0}, {100, 10}}));
  const int w = Editor().View().Width(), h = Editor().View().Height();
  // A third of the width falls between the two keys, so the added key gets index 1.
  const int x = w / 3, y = h / 3;
  click(canvas, x, y);
  ASSERT_EQ(panel->GetCurve().keys.size(), 3u);
  EXPECT_EQ(Editor().SelectedKey(), 1);
  const double added = panel->GetCurve().keys[1].time;
  // The same pixel column lower down: the same time, that key is selected.
  click(canvas, x, y + 40);
  // In add mode a click at a key's own time selects that key: no second key at the same time, and
  // its time is untouched.
  EXPECT_EQ(panel->GetCurve().keys.size(), 3u);
  EXPECT_EQ(Editor().SelectedKey(), 1);
  EXPECT_EQ(panel->GetCurve().keys[1].time, added);
  // Drawn where the view puts it, red as the selected key.
  const ScreenPoint p = Editor().View().CurveToScreen(added, panel->GetCurve().keys[1].value);
  EXPECT_EQ(At(Image(), p.x, p.y), kRed);

  // Copied before the drag, since the view changes with it.
  const float t0 = Editor().View().TimeLow(), span = Editor().View().TimeHigh() - t0;
  mouse(canvas, wxEVT_RIGHT_DOWN, 10, 50);
  // Dragging right by the full width w shifts the view back by exactly one span, so the old left
  // edge ends up at the right one.
  mouse(canvas, wxEVT_MOTION, 10 + w, 50);
  mouse(canvas, wxEVT_RIGHT_UP, 10 + w, 50);
  // The view's limits are floats, so the tolerance grows with the span.
  EXPECT_NEAR(Editor().View().TimeLow(), t0 - span, span * 1e-5);
  // A capture left in place after the release would keep sending all mouse input to the canvas.
  EXPECT_FALSE(canvas->HasCapture());
}

TEST_F(CurveDialog, DeleteModeWheelAndTangentDragThroughTheCanvas) {
  // The last key gets a fixed in-tangent of weight 2 at angle 0. Its handle therefore ends two
  // seconds before the key at the same height, which is the point (28, 5) grabbed further down.
  Builder curve = keys({{10, 0}, {20, 10}, {30, 5}});
  curve.keys[2].in_tangent_type = ci::numeric::kTangentFixed;
  curve.keys[2].in_weight = 2;
  Open(curve);
  wxToolBar* modes = Part(&CurveWindowPanelParts::m_toolBar);
  const CurveView& view = Editor().View();

  modes->ToggleTool(kToolDeleteKey, true);
  const ScreenPoint first = view.CurveToScreen(10, 0);
  click(canvas, first.x, first.y);
  ASSERT_EQ(panel->GetCurve().keys.size(), 2u);
  // With the key at 10 gone the others move down one index, so the key at 30 is index 1 from here
  // on.
  EXPECT_EQ(panel->GetCurve().keys[0].time, 20);

  // The in-handle of the key at 30 points left along the time axis; pulling
  // its end upward turns it.
  modes->ToggleTool(kToolMoveTangent, true);
  // Worked out after the deletion. `view` refers to the editor's own view, so the point fits what
  // the canvas now shows.
  const ScreenPoint end = view.CurveToScreen(28, 5);
  mouse(canvas, wxEVT_LEFT_DOWN, end.x, end.y);
  mouse(canvas, wxEVT_MOTION, end.x, end.y + 30);
  mouse(canvas, wxEVT_LEFT_UP, end.x, end.y + 30);
  // Grabbing the handle's end selects the key it belongs to.
  EXPECT_EQ(Editor().SelectedKey(), 1);
  EXPECT_GT(std::abs(panel->GetCurve().keys[1].in_angle), 0.1);
  // At most a quarter turn either way, so an in-handle cannot swing over to the later side of its
  // key.
  EXPECT_LE(std::abs(panel->GetCurve().keys[1].in_angle), SplineKeyEditor::kPi / 2);

  // A copy, because `view` is a reference and already shows the new scale when the two are
  // compared.
  const float scale = view.scale_x;
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  // A rotation equal to the wheel's delta is one notch forward, which enlarges the time scale by
  // half.
  wheel.m_wheelRotation = 120;
  wheel.m_wheelDelta = 120;
  wheel.SetEventObject(canvas);
  canvas->ProcessWindowEvent(wheel);
  EXPECT_FLOAT_EQ(view.scale_x, scale * 1.5f);
}

TEST_F(CurveDialog, AnImageAtAnotherSizeKeepsTheMouseOnTheWindow) {
  Open(keys({{0, 0}, {10, 1}}));
  const int w = Editor().View().Width(), h = Editor().View().Height();
  wxImage image;
  ASSERT_TRUE(canvas->RenderToImage(image, 2 * w, 2 * h));
  EXPECT_EQ(image.GetWidth(), 2 * w);
  // Drawing the larger image must not leave its size in the editor's view. Clicks are turned into
  // times and values through that view, and would otherwise land at the wrong place.
  EXPECT_EQ(Editor().View().Width(), w);
  EXPECT_EQ(Editor().View().Height(), h);
}

TEST_F(CurveDialog, EnteringShowsTheModesCursor) {
  Open(Builder());
  wxToolBar* modes = Part(&CurveWindowPanelParts::m_toolBar);
  for (CurveMouseMode mode : {CurveMouseMode::kAddKey, CurveMouseMode::kDeleteKey, CurveMouseMode::kMove,
                              CurveMouseMode::kMoveTangent}) {
    // The mouse modes share their numbers with the tool ids, hence the cast.
    modes->ToggleTool(static_cast<int>(mode), true);
    mouse(canvas, wxEVT_ENTER_WINDOW, 5, 5);
    // IsSameAs compares the shared data, not the picture, so the canvas must use the panel's own
    // cursor and not a second one loaded from the same file. Two empty cursors would pass as well,
    // which is why the files are checked separately below.
    EXPECT_TRUE(canvas->GetCursor().IsSameAs(panel->ModeCursor(mode))) << static_cast<int>(mode);
  }
  // The four cursor files are built with the program and read by the toolkit.
  for (const char* file : {"Cursors/SpEditorAddKey.cur", "Cursors/SpEditorDeleteKey.cur", "Cursors/SpEditorMove.cur",
                           "Cursors/SpEditorMoveTangent.cur"})
    EXPECT_TRUE(LoadCursorFile(file).IsOk()) << file;
}

// Collects the toolkit's error log.
class LogRecorder : public wxLog {
 public:
  std::vector<wxString> errors;

 protected:
  // Overrides the first step of the log's handling and passes nothing on, so no message reaches
  // the screen during the test. Levels other than error are dropped.
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
    if (level == wxLOG_Error) errors.push_back(msg);
  }
};

TEST_F(CurveDialog, OpenGLErrorsGoToTheLog) {
  Open(Builder());
  Image();  // the first paint done
  ASSERT_TRUE(canvas->MakeCurrent());
  glEnable(0x7FFF);  // not a capability: GL_INVALID_ENUM is pending
  LogRecorder* recorder = new LogRecorder;
  // Returns the former target without deleting it, so the test has to put it back and delete the
  // recorder itself.
  wxLog* previous = wxLog::SetActiveTarget(recorder);
  Image();
  wxLog::FlushActive();
  // Copied out, since the recorder is deleted before the comparison.
  const std::vector<wxString> errors = recorder->errors;
  // Restored before the delete, so the log never points at a destroyed target.
  wxLog::SetActiveTarget(previous);
  delete recorder;
  // 1280 is 0x0500, the value of GL_INVALID_ENUM. The list must hold exactly this one entry, so
  // the error is reported once.
  EXPECT_EQ(errors, std::vector<wxString>{"OpenGL error 1280"});
}

// ---- time units ----

TEST_F(CurveDialog, TimeUnitLabelFollowsZoomAndPosXTypesInIt) {
  Open(keys({{0, 0}, {60, 1}}));
  std::vector<std::wstring> seen;
  // Painting comes first in each round because the paint is what picks the unit for the current
  // zoom. Only changes are recorded, so a unit that flickered back would appear as an extra entry.
  for (int i = 0; i < 60; ++i) {
    Image();
    if (seen.empty() || seen.back() != BottomLabel()) seen.push_back(BottomLabel());
    tool(panel, kToolZoomOut);
  }
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"s", L"min", L"h", L"d"}));

  // Back in hours: 2 in "Pos X" is 7200 s.
  Editor().View().scale_x = 0.8f / 36000;
  // The new scale reaches the label only with a paint.
  Image();
  ASSERT_EQ(BottomLabel(), L"h");
  Editor().Select(1);
  // 60 / 3600 is 0.0167 hours, shown with two decimals.
  EXPECT_EQ(Part(&CurveWindowPanelParts::m_posXText)->GetValue(), "0.02");  // 60 s
  type(Part(&CurveWindowPanelParts::m_posXText), "2");
  // The typed 2 is multiplied by 3600; the rounded 0.02 shown before plays no part.
  EXPECT_DOUBLE_EQ(panel->GetCurve().keys[1].time, 7200);
}

TEST_F(CurveDialog, PanelReadoutsGoToTheLabelBelowTheEditor) {
  Open(Builder());
  // The panel has no label of its own for this: what is given to its texts must come out in the
  // dialog's bottom label.
  panel->Texts().ShowReadout(L"12.00 h, 3.50");
  EXPECT_EQ(BottomLabel(), L"12.00 h, 3.50");
  panel->SetCanvasText(L"air temperature");
  EXPECT_EQ(panel->Texts().CanvasText(), L"air temperature");
}

// ---- units by curve kind ----

TEST_F(CurveDialog, UnitLabelByKindAndNoClimaticImportForFlowRates) {
  // Kind 7 has no unit of its own, so its label stays "-", yet the climatic import is offered.
  // Only the flow rate turns that button off.
  const struct {
    int kind;
    const wchar_t* unit;
    bool climatic;
  } kinds[] = {{kTemperatureCurve, L"\u00B0C", true},
               {kHumidityCurve, L"%", true},
               {kFlowRateCurve, L"W/m\u00B2", false},
               {7, L"-", true}};
  for (const auto& k : kinds) {
    Open(Builder(), k.kind, units_of_system(L"SI"));
    EXPECT_EQ((dialog->*&CurveWindowDialogParts::m_unitLabel)->GetLabel(), k.unit) << k.kind;
    EXPECT_EQ((dialog->*&CurveWindowDialogParts::m_importFromClimaticZoneButton)->IsEnabled(), k.climatic) << k.kind;
    dialog->Destroy();
    // Cleared so that TearDown does not destroy the last dialog a second time.
    dialog = nullptr;
  }
}

// ---- conductivity editor ----

class MaterialDialog : public CurveDialog {
 protected:
  // Keeps the dialog in `material`, apart from the base fixture's `dialog`, which stays null here.
  // "/nowhere" is the folder the canvas looks in for its label font.
  VCMPCurveEditorDlg* OpenMaterial(const Builder& curve, int kind, std::shared_ptr<ci::UnitsManager> u) {
    material = new VCMPCurveEditorDlg(frame, curve, kind, L"/nowhere", u);
    prepare_modal_dialog(*material);
    material->Show();
    testing::pump_events(std::chrono::milliseconds(100));
    WaitForTheFirstPaint(*(material->*&MaterialParts::m_curveEditorPanel)->Canvas());
    return material;
  }
  void TearDown() override {
    if (material) material->Destroy();
    // The base part comes last, because it destroys the frame that is the parent of this dialog.
    CurveDialog::TearDown();
  }
  VCMPCurveEditorDlg* material = nullptr;
};

TEST_F(MaterialDialog, TypeOneConvertsBothAxesOtherTypesNothing) {
  const Builder curve = keys({{10, 0.5}, {30, 0.6}});
  VCMPCurveEditorDlg* d = OpenMaterial(curve, 1, units_of_system(L"US"));
  EXPECT_EQ(d->GetSize(), wxSize(std::max(804, d->GetBestSize().x),
                                 std::max(469, d->GetSizer()->ComputeFittingWindowSize(d).y)));
  auto* panel = d->*&MaterialParts::m_curveEditorPanel;
  EXPECT_NE((d->*&MaterialParts::m_temperatureUnitLabel)->GetLabel(), "-");
  EXPECT_NE((d->*&MaterialParts::m_valueUnitLabel)->GetLabel(), "-");
  panel->Editor().Select(0);
  // 10 * 9 / 5 + 32 = 50. The time axis of this editor carries temperatures.
  EXPECT_EQ((panel->*&CurveWindowPanelParts::m_posXText)->GetValue(), "50.00");  // 10 °C in °F
  // The second OpenMaterial overwrites the pointer, so the first dialog has to be destroyed here.
  material->Destroy();

  d = OpenMaterial(curve, 2, units_of_system(L"US"));
  panel = d->*&MaterialParts::m_curveEditorPanel;
  EXPECT_EQ((d->*&MaterialParts::m_temperatureUnitLabel)->GetLabel(), "-");
  EXPECT_EQ((d->*&MaterialParts::m_valueUnitLabel)->GetLabel(), "-");
  panel->Editor().Select(0);
  // The same US units manager as above, but type 2 has no conversion: the 10 stays 10, and the 0.7
  // typed below is stored as it is.
  EXPECT_EQ((panel->*&CurveWindowPanelParts::m_posXText)->GetValue(), "10.00");
  type(panel->*&CurveWindowPanelParts::m_posYText, "0.7");
  EXPECT_DOUBLE_EQ(panel->GetCurve().keys[0].value, 0.7);
}

// ---- labels ----

// Records what the canvases ask of their label font.
struct FontLog {
  struct Drawn {
    std::wstring text;
    int x, y;
  };
  std::vector<std::wstring> loaded;
  std::vector<Drawn> drawn;
  // What Load() reports back; set to false to play a font file that cannot be read.
  bool loads = true;
};
class RecordingFont : public CurveLabelFont {
 public:
  // Holds only a reference. The log is a member of the fixture, so it outlives the dialogs and
  // their fonts, which go in TearDown.
  explicit RecordingFont(FontLog& log) : log_(log) {}
  bool Load(const std::wstring& file) override {
    log_.loaded.push_back(file);
    return log_.loads;
  }
  void Draw(const std::wstring& text, int x, int y, int) override { log_.drawn.push_back({text, x, y}); }
  // Six pixels a character, whatever the text, so label widths do not depend on a real font.
  int Width(const std::wstring& text) const override { return 6 * static_cast<int>(text.size()); }

 private:
  FontLog& log_;
};

class Labels : public MaterialDialog {
 protected:
  void SetUp() override {
    MaterialDialog::SetUp();
    // Installed before any test opens a dialog, so each canvas takes its font from here. The
    // lambda captures this fixture, so it must not stay installed beyond the test.
    SetCurveLabelFontMaker([this] { return std::make_unique<RecordingFont>(log); });
  }
  void TearDown() override {
    // An empty maker takes the recording one out before the fixture it points to is gone.
    SetCurveLabelFontMaker({});
    MaterialDialog::TearDown();
  }
  FontLog log;
};

TEST_F(Labels, SelectedKeysLabelFirstInStoredUnits) {
  VCMPCurveEditorDlg* d = OpenMaterial(keys({{10, 0.5}, {30, 0.6}}), 1, units_of_system(L"US"));
  auto* panel = d->*&MaterialParts::m_curveEditorPanel;
  panel->Editor().Select(0);
  // Drops what the earlier paints drew but keeps `loaded`, so the check on it below covers those
  // paints too.
  log.drawn.clear();
  wxImage image;
  ASSERT_TRUE(panel->Canvas()->RenderToImage(image, 0, 0));
  EXPECT_EQ(log.loaded, std::vector<std::wstring>{L"/nowhere/font1.ogf"});  // once, at the first paint
  ASSERT_FALSE(log.drawn.empty());
  // The first entry drawn belongs to the selected key.
  EXPECT_EQ(log.drawn.front().text, L"10.00");  // °C as stored, not the °F shown in "Pos X"
  EXPECT_EQ(log.drawn.front().y, 0);  // the top edge
  // Labels at x = 0 stand on the left edge and belong to the value axis.
  const auto value = std::find_if(log.drawn.begin(), log.drawn.end(), [](const auto& l) { return l.x == 0; });
  ASSERT_NE(value, log.drawn.end());
  // The selected key's value, also as stored and not converted to the US unit.
  EXPECT_EQ(value->text, L"0.50");
}

TEST_F(Labels, CalendarLabelsAlternateRowsAndAFontThatFailsDrawsNone) {
  // Twenty days, long enough for day ticks.
  Open(keys({{0, 0}, {20 * 86400, 1}}));
  log.drawn.clear();
  wxImage image;
  ASSERT_TRUE(canvas->RenderToImage(image, 0, 0));
  // Time labels have two places: the top edge at 0, and a row starting 16 pixels above the bottom
  // of the image.
  const int bottom = image.GetHeight() - 16;
  std::vector<int> rows;
  for (const auto& l : log.drawn)
    if (l.x > 0) rows.push_back(l.y);
  ASSERT_GT(rows.size(), 10u);  // day ticks
  for (std::size_t j = 1; j < rows.size(); ++j) {
    EXPECT_TRUE(rows[j] == 0 || rows[j] == bottom) << rows[j];
    // Neighbouring labels must take different rows, which keeps long dates from running into each
    // other.
    EXPECT_NE(rows[j], rows[j - 1]) << j;
  }

  // Assigned in place, so the reference held by a font already made stays valid.
  log = FontLog();
  log.loads = false;
  // A new folder makes the next paint load the font again, this time with a failure.
  canvas->SetFontFolder(L"/elsewhere");
  // A font that fails to load does not fail the picture: the rest is still drawn.
  ASSERT_TRUE(canvas->RenderToImage(image, 0, 0));
  EXPECT_EQ(log.loaded, std::vector<std::wstring>{L"/elsewhere/font1.ogf"});
  EXPECT_TRUE(log.drawn.empty());
  EXPECT_EQ(At(image, 3, image.GetHeight() / 3), kBlack);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
