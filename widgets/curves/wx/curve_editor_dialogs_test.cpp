// The curve editor dialogs at work: imports from the climatic tables and
// from a file (the layout dialog, the grid, the refusals), and, as a user
// would do it, a boundary's air temperature curve edited from its ">>"
// button: imported, a key added, dragged and typed, OK or Cancel.
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/climatic_data.h"
#include "widgets/boundary/boundary_properties_model.h"
#include "widgets/climate/testing/climate_test_support.h"
#include "widgets/climate/wx/climate_dialog_runner.h"
#include "widgets/climate/wx/climatic_zone_dlg.h"
#include "widgets/climate/wx/temperature_import_dlg.h"
#include "widgets/curves/gl/sp_editor_canvas.h"
#include "widgets/curves/wx/curve_editor_dialogs.h"
#include "widgets/curves/wx/curve_import_dialogs.h"
#include "widgets/curves/wx/testing/window_input.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/dialog_placement.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using testing::mouse;
using testing::type;
using Builder = SpEditorMainPanel::Builder;

// Never instantiated. The using-declarations make protected members nameable, and because each is
// declared in CurveEditorBaseDlg, `&DialogParts::m_x` is a pointer to a member of that base. It
// can therefore be applied with `->*` to a real CurveEditorDlg without a cast. The other "Parts"
// structs work the same way.
struct DialogParts : CurveEditorDlg {
  using CurveEditorBaseDlg::m_curveEditorPanel;
  using CurveEditorBaseDlg::m_importFromClimaticZoneButton;
  using CurveEditorBaseDlg::m_importFromFileButton;
};
struct CurvePanelParts : SpEditorMainPanel {
  using MainPanel::m_postInfinityChoice;
  using MainPanel::m_posYText;
  using MainPanel::m_preInfinityChoice;
  using MainPanel::m_toolBar;
};
struct ImportParts : CurveEditorImportFromFileDlg {
  using CurveEditorImportFromFileDlgBase::m_firstRowText;
  using CurveEditorImportFromFileDlgBase::m_oneColumnMonthRadio;
  using CurveEditorImportFromFileDlgBase::m_timeUnitText;
  using CurveEditorImportFromFileDlgBase::m_timeValueColumnsRadio;
};
struct TemperatureParts : TemperatureImportFromCZDlg {
  using TemperatureImportFromCZDlgBase::m_climaticZoneButton;
};

CurveEditorMainPanel* panel_of(CurveEditorDlg* d) { return d->*&DialogParts::m_curveEditorPanel; }

// Lets `work` act on a modal dialog of class T, then ends it with `button`.
template <class T>
testing::AnswerModal<T> answer(std::function<void(T*)> work, int button = wxID_OK) {
  // `work` and `button` are captured by value because the returned answer runs long after this
  // function's parameters are gone. The value returned by the lambda is the result the modal
  // dialog ends with.
  return testing::AnswerModal<T>([work, button](T* d) {
    work(d);
    return button;
  });
}

// The grid step: picks `column` (none for -1) and presses `button`.
testing::AnswerModal<CurveFileGridDlg> pick(int column, int button = wxID_OK,
                                            std::function<void(CurveFileGridDlg*)> look = {}) {
  return answer<CurveFileGridDlg>(
      [column, look](CurveFileGridDlg* g) {
        // `look` runs before the selection is touched, so it sees the grid as the import opened
        // it.
        if (look) look(g);
        // Cleared first, so that -1 really leaves no column selected and any other number leaves
        // exactly one.
        g->Grid()->ClearSelection();
        if (column >= 0) g->Grid()->SelectCol(column);
      },
      button);
}

// The layout step: format, time unit and first row, then OK.
testing::AnswerModal<CurveEditorImportFromFileDlg> layout(wxRadioButton* CurveEditorImportFromFileDlgBase::*format, const char* unit,
                                                          const char* firstRow) {
  return answer<CurveEditorImportFromFileDlg>([=](CurveEditorImportFromFileDlg* d) {
    (d->*format)->SetValue(true);
    (d->*&ImportParts::m_timeUnitText)->ChangeValue(unit);
    (d->*&ImportParts::m_firstRowText)->ChangeValue(firstRow);
    // The OK button itself is pressed, besides the wxID_OK that answer() returns, so that handlers
    // bound to the button run as they would for a user.
    testing::Click(d->FindWindow(wxID_OK));
  });
}

// The test framework builds a new fixture object for each test, so the frame, the file and the
// prompter are not shared between tests. Dialogs are locals of the test bodies and are gone before
// TearDown destroys their parent frame.
class CurveDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests run in parallel processes: each its own file.
    file = std::filesystem::path(::testing::TempDir()) /
           ("curve_dialogs_test_" + std::to_string(::getpid()) + ".csv");
    std::ofstream out(file);
    // Five lines with one case each: a quoted header, a plain row, an empty line, a quoted value
    // with blanks inside its quotes, and a row without a blank after the comma. The stream's
    // destructor closes the file before a test reads it.
    out << "\"time\", \"value\"\n0, 10\n\n1, \" 12.5 \"\n2,11\n";
  }
  void TearDown() override {
    std::filesystem::remove(file);
    frame->Destroy();
    // Destroying a top-level window only schedules its deletion; the idle processing carries it
    // out before the next test begins.
    wxTheApp->ProcessIdle();
  }
  // The climatic tables are put in for each quantity, and the request is returned by value, so a
  // test may alter its own tables before building a dialog.
  CurveEditRequest Request(int quantity, const Builder& curve = Builder()) {
    CurveEditRequest r;
    r.curve = curve;
    r.quantity = quantity;
    r.climaticData = climate_test::countries();
    return r;
  }

  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main");
  std::filesystem::path file;
  testing::ScriptedPrompter prompter;
};

TEST_F(CurveDialogs, TwelveMonthlyTemperaturesGiveAYearlyCycle) {
  CurveEditorDlg dialog(frame, Request(kTemperatureCurve));
  // The answers are listed in the order the dialogs open. The second opens inside the first: the
  // click in the first lambda brings up the zone dialog, which has to close before the temperature
  // dialog can end.
  wxTEST_DIALOG(testing::Click(dialog.*&DialogParts::m_importFromClimaticZoneButton),
                answer<TemperatureImportFromCZDlg>([](TemperatureImportFromCZDlg* d) {
                  testing::Click(d->*&TemperatureParts::m_climaticZoneButton);
                }),
                answer<ClimaticZoneDlg>([](ClimaticZoneDlg*) {}));  // city A, 1..12 °C
  const Builder& curve = dialog.GetCurve();
  // Twelve months and a closing key one year after the start, 365 * 86400 = 31536000 s. It repeats
  // January's value, so the cycle joins without a jump.
  ASSERT_EQ(curve.keys.size(), 13u);
  for (int m = 0; m < 12; ++m) EXPECT_FLOAT_EQ(curve.keys[m].value, 1.0 + m);
  EXPECT_EQ(curve.keys[12].time, 31536000);
  EXPECT_EQ(curve.keys[12].value, curve.keys[0].value);
  for (auto choice : {&CurvePanelParts::m_preInfinityChoice, &CurvePanelParts::m_postInfinityChoice})
    EXPECT_EQ((panel_of(&dialog)->*choice)->GetStringSelection(), "Cycle");

  // Cancelled at the zone: nothing changes.
  wxTEST_DIALOG(testing::Click(dialog.*&DialogParts::m_importFromClimaticZoneButton),
                answer<TemperatureImportFromCZDlg>([](TemperatureImportFromCZDlg*) {}, wxID_CANCEL));
  // Still the 13 keys of the first import: the cancelled one neither cleared nor added to them.
  EXPECT_EQ(dialog.GetCurve().keys.size(), 13u);
}

TEST_F(CurveDialogs, HumidityIsCappedAtSaturation) {
  CurveEditRequest request = Request(kHumidityCurve);
  // A reference into the request's own tables, so the changes below must come before the dialog is
  // built from it.
  auto& city = request.climaticData[0].cities[0];
  city.vapour_pressures.fill(300.0f);
  city.vapour_pressures[0] = 1e5f;  // far above saturation at 1 °C
  CurveEditorDlg dialog(frame, request);
  // Only the zone dialog is expected: for humidity the climatic button leads straight to it, with
  // no temperature dialog between.
  wxTEST_DIALOG(testing::Click(dialog.*&DialogParts::m_importFromClimaticZoneButton),
                answer<ClimaticZoneDlg>([](ClimaticZoneDlg*) {}));
  const Builder& curve = dialog.GetCurve();
  ASSERT_EQ(curve.keys.size(), 13u);
  // Humidity is stored as a fraction, so saturation is 1.0 and not 100. January is cut to exactly
  // that, while the second month, with 300 at 2 °C, stays strictly between the limits.
  EXPECT_EQ(curve.keys[0].value, 1.0);
  EXPECT_GT(curve.keys[1].value, 0.0);
  EXPECT_LT(curve.keys[1].value, 1.0);
  EXPECT_EQ(curve.pre_infinity, 2);
}

TEST_F(CurveDialogs, FileImportShowsTheCellsAndReadsThePickedColumns) {
  CurveEditorDlg dialog(frame, Request(kTemperatureCurve));
  // Set before the click, since the import asks for its file through the prompter.
  dialog.SetPrompter(&prompter);
  prompter.fileAnswers = {{file.wstring()}};
  std::vector<std::wstring> prompts;
  // Used for both grid steps, so each of these checks runs twice and `prompts` gets one entry per
  // step.
  const auto look = [&](CurveFileGridDlg* g) {
    EXPECT_EQ(g->GetTitle(), "File to import");
    EXPECT_EQ(g->GetSize(), wxSize(500, 500));
    EXPECT_EQ(g->Grid()->GetNumberRows(), 4);  // the empty line is no row
    EXPECT_EQ(g->Grid()->GetNumberCols(), 2);
    EXPECT_EQ(g->Grid()->GetCellValue(0, 1), "value");
    // Row 2 is the line with the quoted \" 12.5 \": the quotes and the blanks within them are
    // gone. The header counts as row 0.
    EXPECT_EQ(g->Grid()->GetCellValue(2, 1), "12.5");
    prompts.push_back(g->Prompt()->GetLabel().ToStdWstring());
  };
  // The first row is counted from one, so "2" skips the header. The time unit is in seconds: with
  // 3600 the times 0, 1, 2 become 0, 3600, 7200. The first grid step picks the time column, the
  // second the value column.
  wxTEST_DIALOG(testing::Click(dialog.*&DialogParts::m_importFromFileButton),
                layout(&ImportParts::m_timeValueColumnsRadio, "3600", "2"), pick(0, wxID_OK, look),
                pick(1, wxID_OK, look));
  ASSERT_EQ(prompter.fileRequests.size(), 1u);
  EXPECT_EQ(prompter.fileRequests[0].text, L"Select a file");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].substr(0, 7), L"STEP 1:");
  const Builder& curve = dialog.GetCurve();
  ASSERT_EQ(curve.keys.size(), 3u);
  const double times[] = {0, 3600, 7200}, values[] = {10, 12.5, 11};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(curve.keys[i].time, times[i]);
    EXPECT_EQ(curve.keys[i].value, values[i]);
  }
}

// Each case goes through the layout and grid steps, so a wrong start row is refused only after the
// grid has been answered. The curve the dialog was opened with must survive in each case.
TEST_F(CurveDialogs, FileImportRefusalsKeepTheCurve) {
  const Builder kept = [] {
    Builder b;
    b.AddPoint(5, 1);
    return b;
  }();
  const struct {
    const char* what;
    // Counted from one. The file gives four rows, so "0" lies before the first and "9" past the
    // last.
    const char* firstRow;
    // -1 leaves the grid without a selection, see pick().
    int column;
    int gridButton;
    const wchar_t* message;  // null: silent
  } cases[] = {
      {"no column", "2", -1, wxID_OK, L"You have to choose one column of the grid. Operation aborted."},
      {"start row 0", "0", 0, wxID_OK, L"Incorrect start row. Operation aborted."},
      {"start row past the end", "9", 0, wxID_OK, L"Incorrect start row. Operation aborted."},
      {"grid cancelled", "2", 0, wxID_CANCEL, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new prompter for each case, so that `shown` holds only this case's messages.
    testing::ScriptedPrompter p;
    p.fileAnswers = {{file.wstring()}};
    CurveEditorDlg dialog(frame, Request(kTemperatureCurve, kept));
    dialog.SetPrompter(&p);
    wxTEST_DIALOG(testing::Click(dialog.*&DialogParts::m_importFromFileButton),
                  layout(&ImportParts::m_oneColumnMonthRadio, "1", c.firstRow), pick(c.column, c.gridButton));
    if (c.message) {
      ASSERT_EQ(p.shown.size(), 1u);
      EXPECT_EQ(p.shown[0].text, c.message);
      EXPECT_EQ(p.shown[0].caption, L"Error");
    } else {
      EXPECT_TRUE(p.shown.empty());
    }
    ASSERT_EQ(dialog.GetCurve().keys.size(), 1u);
    // Time 5 is the key of `kept`; the count alone would not tell it from an imported one.
    EXPECT_EQ(dialog.GetCurve().keys[0].time, 5);
  }
  // No file chosen: nothing asked further, nothing changed.
  CurveEditorDlg dialog(frame, Request(kTemperatureCurve, kept));
  // The fixture's prompter has no file answer set here, which stands for a file choice given up.
  // Only the layout step is expected, since it comes before the file choice and the grid after it.
  dialog.SetPrompter(&prompter);
  wxTEST_DIALOG(testing::Click(dialog.*&DialogParts::m_importFromFileButton),
                layout(&ImportParts::m_oneColumnMonthRadio, "1", "1"));
  EXPECT_EQ(dialog.GetCurve().keys.size(), 1u);
}

// ---- end to end ----

class Runner : public ClimateDialogRunner {
 public:
  using ClimateDialogRunner::ClimateDialogRunner;
  // The test presses only the air temperature button, so this just answers false and opens
  // nothing.
  bool SurfaceResistance(SurfaceResistanceRequest&) override { return false; }
};

TEST_F(CurveDialogs, BoundaryAirTemperatureCurveEditedAsAUserWould) {
  Builder original;
  original.AddPoint(100, 3);
  // Both passes do the same edits and differ only in the closing button. Cancel thus proves that
  // an import and edits stay inside the dialog until OK.
  for (int button : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
    // Built anew in each pass, so the OK pass starts from the one-key curve again.
    BoundaryPropertiesModel model(1, "flows", nullptr, nullptr);
    model.SetParameterMap({{"air_temperature_type", std::string("curve")}, {"air_temperature_curve", original}}, 0);
    testing::ScriptedPrompter p;
    p.fileAnswers = {{file.wstring()}};
    Runner runner(frame, &p);
    // Filled in by the dialog's lambda and read after the dialog has closed, hence declared
    // outside it.
    double added = 0;
    // The curve dialog opens first and the three import steps open from within its lambda, so they
    // follow it in the list.
    wxTEST_DIALOG(
        model.PressButton(PropertyButton::AirTemperature, runner),
        answer<CurveEditorDlg>(
            [&](CurveEditorDlg* d) {
              // Made ready as ShowModal makes it (the program's modal hook):
              // held back for a window manager's frame, it was not laid out
              // yet when the clicks came.
              prepare_modal_dialog(*d);
              d->Show();
              testing::pump_events(std::chrono::milliseconds(100));
              testing::Click(d->*&DialogParts::m_importFromFileButton);
              CurveEditorMainPanel* panel = panel_of(d);
              SplineKeyEditor& editor = panel->Editor();
              // A failed ASSERT leaves only this lambda, not the test. The dialog is still ended
              // with `button`, and the checks on the stored curve still run.
              ASSERT_EQ(panel->GetCurve().keys.size(), 3u);
              SpEditorGLCanvas* canvas = panel->Canvas();
              const int w = editor.View().Width(), h = editor.View().Height();
              ASSERT_GT(w, 100);
              // "Add key" is the mode at start.
              mouse(canvas, wxEVT_LEFT_DOWN, w * 3 / 10, h / 2);
              mouse(canvas, wxEVT_LEFT_UP, w * 3 / 10, h / 2);
              ASSERT_EQ(panel->GetCurve().keys.size(), 4u);
              const int k = editor.SelectedKey();
              // A click at three tenths of the width falls between the first two keys, so the new
              // key takes index 1 and the later ones move up.
              ASSERT_EQ(k, 1);
              // The key's place is asked of the view rather than reusing the clicked pixel, so the
              // press below lands on the key as it is drawn.
              const ScreenPoint at = editor.View().CurveToScreen(panel->GetCurve().keys[k].time,
                                                                 panel->GetCurve().keys[k].value);
              (panel->*&CurvePanelParts::m_toolBar)->ToggleTool(kToolMove, true);
              mouse(canvas, wxEVT_LEFT_DOWN, at.x, at.y);
              mouse(canvas, wxEVT_MOTION, at.x + 20, at.y - 10);
              mouse(canvas, wxEVT_LEFT_UP, at.x + 20, at.y - 10);
              // The short drag must not carry the key past a neighbour; otherwise index 1 would be
              // another key below.
              ASSERT_EQ(editor.SelectedKey(), 1);
              // The time depends on the canvas width in pixels, so it is read here instead of
              // being written down as a constant. The value needs no such care, as the typed 21.5
              // replaces whatever the drag left.
              added = panel->GetCurve().keys[1].time;
              type(panel->*&CurvePanelParts::m_posYText, "21.5");
            },
            button),
        layout(&ImportParts::m_timeValueColumnsRadio, "3600", "2"), pick(0), pick(1));
    Builder stored;
    ci::get_parameter("air_temperature_curve", model.ParameterMap(), stored);
    if (button == wxID_CANCEL) {
      // After Cancel the model still holds the original single key at 100.
      ASSERT_EQ(stored.keys.size(), 1u);
      EXPECT_EQ(stored.keys[0].time, 100);
      continue;
    }
    ASSERT_EQ(stored.keys.size(), 4u);
    // Expected order by time: the added key sits between the file's first two keys, and the
    // imported ones keep their values.
    const double times[] = {0, added, 3600, 7200}, values[] = {10, 21.5, 12.5, 11};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(stored.keys[i].time, times[i]) << i;
      EXPECT_EQ(stored.keys[i].value, values[i]) << i;
    }
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 3600);
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
