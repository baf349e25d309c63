// The climate and boundary dialogs' layouts on a display: titles, sizes and
// placement, every sizer item where the form puts it (labels, styles,
// proportions, cells, spans, flags, borders), controls with identifiers of
// their own, and the handlers each layout connects.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "widgets/climate/testing/climate_test_support.h"
#include "widgets/climate/wx/boundary_group_generation_dlg.h"
#include "widgets/climate/wx/climatic_zone_dlg.h"
#include "widgets/climate/wx/heating_dlg.h"
#include "widgets/climate/wx/per_month_dlg.h"
#include "widgets/climate/wx/surrounding_environment_dlg.h"
#include "widgets/climate/wx/temperature_import_dlg.h"
#include "widgets/climate/wx/town_dlg.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/sizer_rows.h"

namespace VexalmorinthapelWidgets {
namespace {

using testing::CellRow;
using testing::cell_rows;
using testing::SizerRow;
using testing::sizer_rows;
using Rows = std::vector<SizerRow>;
using Cells = std::vector<CellRow>;

// Every window below `root`, depth first (static boxes hold their controls).
void collect(wxWindow* root, std::vector<wxWindow*>& out) {
  // GetChildren gives direct children only. Recursion stops at anything that is not a static box,
  // so the inner windows a composite control such as wxGrid creates for itself stay out of the
  // list.
  for (wxWindow* w : root->GetChildren()) {
    out.push_back(w);
    if (dynamic_cast<wxStaticBox*>(w)) collect(w, out);
  }
}

// No two controls of a dialog share an identifier.
void expect_unique_ids(wxWindow* dialog) {
  // Static boxes are walked for their children but left out of the comparison themselves, so a box
  // may share an identifier with another window without failing here.
  std::vector<wxWindow*> windows;
  collect(dialog, windows);
  std::set<int> ids;
  for (wxWindow* w : windows) {
    if (dynamic_cast<wxStaticBox*>(w)) continue;
    // insert().second is false when the identifier is already in the set. The failure then names
    // the later of the two windows, and the loop goes on to report further duplicates.
    EXPECT_TRUE(ids.insert(w->GetId()).second) << w->GetName() << " " << w->GetLabel();
  }
}

std::string u8(const wxString& s) { return std::string(s.utf8_str()); }

// A dialog is centred on its parent (or the screen) when the centres agree
// within a pixel.
bool centred_on(const wxRect& dialog, const wxRect& over) {
  // Halving is integer division, so an odd size loses half a pixel: a width of 281 gives 140. The
  // one-pixel tolerance below absorbs this.
  const wxPoint a = dialog.GetPosition() + wxSize(dialog.width / 2, dialog.height / 2);
  const wxPoint b = over.GetPosition() + wxSize(over.width / 2, over.height / 2);
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

// The per-month layout's controls, reached through member pointers of a
// class that makes them public.
class PerMonthOpen : public PerMonthDlg {
 public:
  using PerMonthDlgBase::m_grid;
  using PerMonthDlgBase::m_importButton;
};
// The using-declaration names the base's own member, so &PerMonthOpen::m_grid has the type
// "wxGrid* PerMonthDlgBase::*" and applies to any dialog of that base without a cast. Access is
// checked against PerMonthOpen, where the name is public; written as PerMonthDlgBase::m_grid it
// would be refused if the member is protected there. No PerMonthOpen object is ever built in these
// tests.
wxGrid* grid_of(PerMonthDlgBase& d) { return d.*(&PerMonthOpen::m_grid); }
// Gives null for the layouts that have no import button, so callers compare the pointer before
// they use it.
wxButton* import_button_of(PerMonthDlgBase& d) { return d.*(&PerMonthOpen::m_importButton); }

// This class and the three after it are built directly by the tests: they inherit the dialog's
// constructors and republish the controls a test reads. The dialog's behaviour is not overridden,
// so what is measured is the real layout.
class ZoneOpen : public ClimaticZoneDlg {
 public:
  using ClimaticZoneDlg::ClimaticZoneDlg;
  using ClimaticZoneDlgBase::m_cityChoice;
  using ClimaticZoneDlgBase::m_countryChoice;
};

class ImportOpen : public TemperatureImportFromCZDlg {
 public:
  using TemperatureImportFromCZDlg::TemperatureImportFromCZDlg;
  using TemperatureImportFromCZDlgBase::m_climaticZoneText;
  using TemperatureImportFromCZDlgBase::m_explanationText;
};

class GroupOpen : public BoundaryGroupGenerationDlg {
 public:
  using BoundaryGroupGenerationDlg::BoundaryGroupGenerationDlg;
  using BoundaryGroupGenerationDlgBase::m_boundariesList;
  using BoundaryGroupGenerationDlgBase::m_warningLabel;
};

class SurroundingOpen : public SurroundingEnvironmentDlg {
 public:
  using SurroundingEnvironmentDlg::SurroundingEnvironmentDlg;
  using SurroundingEnvironmentDlgBase::m_grid;
};

class ClimateLayoutTest : public ::testing::Test {
 protected:
  // The frame is a top-level window and must live on the heap, because wxWidgets deletes it after
  // Destroy. Its explicit position and size give the centring checks a known parent to compare
  // with.
  void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 30), wxSize(900, 700)); }
  void TearDown() override {
    // Destroy on a frame only queues it for deletion; the idle pass that follows carries the
    // deletion out, so the next test does not start with this frame still open. Dialogs on a
    // test's stack are gone by now, since the test body returns before TearDown. Were one still a
    // child of the frame, deleting the frame would delete a stack object.
    frame_->Destroy();
    wxTheApp->ProcessIdle();
  }
  wxFrame* frame_ = nullptr;
};

// The sizer of the first control of a grid-bag sizer's window.
wxGridBagSizer* grid_of(wxWindow* control) {
  // GetContainingSizer is the sizer that directly holds the control, not the dialog's main one.
  // The cast gives null if that is no grid-bag sizer, which callers assert before reading cells.
  return dynamic_cast<wxGridBagSizer*>(control->GetContainingSizer());
}

TEST_F(ClimateLayoutTest, PerMonthDialogsDifferOnlyWhereTheirFormsDo) {
  // Twelve rows January-December, one column 150 wide, row labels 80 wide,
  // column labels 30 high, editable; fitted to the sizer and not centred
  // (the default position of a dialog is its parent's corner, not the
  // middle of the frame).
  const long centre = wxALIGN_CENTER, all = wxALL, expand = wxEXPAND;
  // A row holds the item's kind with its label, then proportion, flags and border. A control
  // without a label keeps the blank after its kind, as in "grid ", and a spacer shows width x
  // height. The quantity selects both the dialog class to build and whether an import button is
  // expected.
  struct Case {
    MonthlyQuantity quantity;
    const char* title;
    Rows rows;
  } const cases[] = {
      {MonthlyQuantity::Temperature, "Temperatures",
       {{"grid ", 0, int(all | centre), 5},
        {"spacer 0x10", 0, int(expand), 5},
        {"button Copy All", 0, wxALIGN_CENTER_HORIZONTAL, 5},
        {"button Import from climatic zone", 0, int(centre), 5},
        {"spacer 0x20", 0, int(expand), 5},
        {"buttons", 0, int(centre), 5},
        {"spacer 0x10", 0, int(expand), 5}}},
      {MonthlyQuantity::Humidity, "Humidity",
       {{"grid ", 0, int(all), 5},
        {"spacer 0x10", 0, int(expand), 5},
        {"button Copy All", 0, int(all | centre), 5},
        {"spacer 0x10", 0, int(expand), 5},
        {"buttons", 1, int(centre), 5},
        {"spacer 0x10", 0, int(expand), 5}}},
      {MonthlyQuantity::FlowRate, "Flow rate",
       {{"grid ", 0, int(all), 5},
        {"spacer 0x10", 0, int(expand), 5},
        {"button Copy All", 0, int(all | centre), 5},
        {"spacer 0x10", 0, int(expand), 5},
        {"buttons", 1, int(centre), 5},
        {"spacer 0x10", 0, int(expand), 5}}},
  };
  const std::vector<float> values(12, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The base pointer lets one set of checks serve the three classes. InitDialog is not called,
    // so everything below is the state the constructors leave.
    PerMonthDlg* dialog = nullptr;
    if (c.quantity == MonthlyQuantity::Temperature) {
      dialog = new PerMonthTemperatureDlg(frame_, values, {}, nullptr);
    } else if (c.quantity == MonthlyQuantity::Humidity) {
      dialog = new PerMonthHumidityDlg(frame_, values);
    } else {
      dialog = new PerMonthFlowRateDlg(frame_, values, nullptr);
    }
    EXPECT_EQ(u8(dialog->GetTitle()), c.title);
    EXPECT_EQ(dialog->GetName(), "dialog");
    // Masking with the default style asks that all of its bits are present, while further style
    // bits do not fail the check.
    EXPECT_EQ(dialog->GetWindowStyleFlag() & wxDEFAULT_DIALOG_STYLE, long(wxDEFAULT_DIALOG_STYLE));
    EXPECT_EQ(sizer_rows(dialog->GetSizer()), c.rows);
    // ComputeFittingWindowSize is the size Fit would give the dialog now, so equality shows that
    // no later step changed the size or the contents.
    EXPECT_EQ(dialog->GetSize(), dialog->GetSizer()->ComputeFittingWindowSize(dialog)) << "fitted";
    EXPECT_FALSE(centred_on(dialog->GetScreenRect(), frame_->GetScreenRect())) << "not centred";
    // Pins both directions: the pointer is set for Temperature and null for Humidity and Flow
    // rate.
    EXPECT_EQ(import_button_of(*dialog) != nullptr, c.quantity == MonthlyQuantity::Temperature);

    wxGrid* grid = grid_of(*dialog);
    EXPECT_EQ(grid->GetName(), "grid");
    EXPECT_EQ(grid->GetNumberRows(), 12);
    EXPECT_EQ(grid->GetNumberCols(), 1);
    EXPECT_EQ(grid->GetColSize(0), 150);
    EXPECT_EQ(grid->GetRowLabelSize(), 80);
    EXPECT_EQ(grid->GetColLabelSize(), 30);
    EXPECT_TRUE(grid->IsEditable());
    EXPECT_EQ(u8(grid->GetRowLabelValue(0)), "January");
    EXPECT_EQ(u8(grid->GetRowLabelValue(11)), "December");
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectCells);
    expect_unique_ids(dialog);
    // A heap dialog is released through Destroy, not delete. The loop uses EXPECT checks alone; an
    // ASSERT would return from the test at once and skip this call.
    dialog->Destroy();
  }
}

// The labels are read without InitDialog, so the unit text has to be in place once the constructor
// returns.
TEST_F(ClimateLayoutTest, PerMonthColumnLabelsCarryTheDisplayUnit) {
  auto us = std::make_shared<ci::UnitsManager>();
  us->SetSystem(L"US");
  auto si = std::make_shared<ci::UnitsManager>();
  si->SetSystem(L"SI");
  const std::vector<float> values(12, 0.0f);
  PerMonthTemperatureDlg temperature(frame_, values, {}, us);
  PerMonthFlowRateDlg flow(frame_, values, si);
  PerMonthFlowRateDlg noUnits(frame_, values, nullptr);
  PerMonthHumidityDlg humidity(frame_, values);
  EXPECT_EQ(u8(grid_of(temperature)->GetColLabelValue(0)),
            "Temperature [\u00B0F]");
  EXPECT_EQ(u8(grid_of(flow)->GetColLabelValue(0)),
            "Flow rate [W/m\u00B2]");
  EXPECT_EQ(u8(grid_of(noUnits)->GetColLabelValue(0)),
            "Flow rate [W/m\u00B2]") << "no units manager: the key itself";
  EXPECT_EQ(u8(grid_of(humidity)->GetColLabelValue(0)),
            "Humidity (%)");
}

TEST_F(ClimateLayoutTest, HeatingIsFittedAndCentred) {
  HeatingDlg dialog(frame_, std::vector<int>(12, 0));
  EXPECT_EQ(u8(dialog.GetTitle()), "Heating");
  const long centre = wxALIGN_CENTER;
  // The third row copies its text from the dialog itself, so this comparison fixes the note's
  // place, flags and border but cannot catch a wrong wording. The wording has its own check below.
  const Rows rows = {
      {"staticText Please check the months with heating on:", 0, int(wxALL | centre), 5},
      {"listBox ", 0, int(wxALL | wxEXPAND), 5},
      {"staticText " + u8(dialog.GetSizer()->GetItem(2)->GetWindow()->GetLabel()), 0, int(wxALL), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"buttons", 0, int(centre), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
  };
  EXPECT_EQ(sizer_rows(dialog.GetSizer()), rows);
  // The note, line by line as the form gives it.
  EXPECT_EQ(u8(dialog.GetSizer()->GetItem(2)->GetWindow()->GetLabel()),
            "The following temperatures will be used:\n- 20 \u00B0C when heating is on;\n- 18 \u00B0C when "
            "heating is off and\nexternal temperature is less than 18 \u00B0C;\n- external temperature when "
            "heating is off\nand external temperature is more than or equal\nto 18 \u00B0C (see NA.1.2 of UNI EN "
            "ISO 13788).");
  // The row text says just "listBox"; the cast is what proves that the list has check boxes.
  auto* list = dynamic_cast<wxCheckListBox*>(dialog.GetSizer()->GetItem(1)->GetWindow());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 12u);
  EXPECT_EQ(u8(list->GetString(0)), "January");
  EXPECT_EQ(u8(list->GetString(11)), "December");
  EXPECT_EQ(dialog.GetSize(), dialog.GetSizer()->ComputeFittingWindowSize(&dialog));
  // Either centre is accepted. The client area leaves out space reserved by the desktop, such as a
  // task bar, so its centre can differ from that of the whole display.
  EXPECT_TRUE(centred_on(dialog.GetScreenRect(), wxDisplay(&dialog).GetClientArea()) ||
              centred_on(dialog.GetScreenRect(), frame_->GetScreenRect()));
  expect_unique_ids(&dialog);
}

TEST_F(ClimateLayoutTest, ClimaticZoneGrowsToTheLongestCityAfterInit) {
  auto data = climate_test::countries();
  // The long name goes to city 1 while city 0 is the chosen one, so the growth checked at the end
  // must come from the full list of items, not from the selected text.
  data[0].cities[1].name = L"A city whose name is far longer than the sizing item of the layout";
  ZoneOpen dialog(frame_, data, 0, 0, -1, 0.0f);
  EXPECT_EQ(u8(dialog.GetTitle()), "Climatic Zone");
  // Before the items arrive, the layout's long entry sizes the city choice.
  ASSERT_EQ(dialog.m_cityChoice->GetCount(), 1u);
  EXPECT_EQ(u8(dialog.m_cityChoice->GetString(0)), "Dizarov very long string");
  EXPECT_EQ(dialog.m_cityChoice->GetSelection(), 0);
  // Taken before InitDialog, while the sizing entry is still the only item, as the reference for
  // the growth check.
  const wxSize before = dialog.GetSize();

  const long cv = wxALIGN_CENTER_VERTICAL;
  // A cell row is the item's text, then row, column, row span, column span, flags and border. Both
  // choices start at column 1 and span three columns, the same three that the altitude row fills
  // with its field, the "m" and the ">>" button. The field is read before InitDialog and still
  // shows "100", although the constructor was given altitude 0.
  const Cells cells = {
      {"staticText Country:", 0, 0, 1, 1, int(cv | wxALL), 5},
      {"choice ", 0, 1, 1, 3, int(wxEXPAND | cv | wxALL), 5},
      {"staticText Nearest City:", 1, 0, 1, 1, int(cv | wxALL), 5},
      {"choice ", 1, 1, 1, 3, int(wxEXPAND | wxALL), 5},
      {"staticText Local Altitude:", 2, 0, 1, 1, int(cv | wxALL), 5},
      {"text 100", 2, 1, 1, 1, int(wxALL), 5},
      {"staticText m", 2, 2, 1, 1, int(cv | wxALL), 5},
      {"button >>", 2, 3, 1, 1, int(wxALL), 5},
  };
  wxGridBagSizer* grid = grid_of(dialog.m_countryChoice);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(cell_rows(grid), cells);
  EXPECT_EQ(grid->GetFlexibleDirection(), wxBOTH);
  EXPECT_EQ(grid->GetNonFlexibleGrowMode(), wxFLEX_GROWMODE_SPECIFIED);
  const Rows main = {
      {"sizer", 0, int(wxEXPAND), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"buttons", 1, int(wxALIGN_CENTER_HORIZONTAL), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
  };
  EXPECT_EQ(sizer_rows(dialog.GetSizer()), main);
  // The index is written size_t(0) because a plain 0 is also a null pointer constant and would be
  // ambiguous between GetItem's overloads for a window, a sizer and an index.
  auto* box = dynamic_cast<wxStaticBoxSizer*>(dialog.GetSizer()->GetItem(size_t(0))->GetSizer());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(u8(box->GetStaticBox()->GetLabel()), "");
  EXPECT_EQ(sizer_rows(box), (Rows{{"sizer", 0, int(wxEXPAND), 5}, {"spacer 0x10", 0, int(wxEXPAND), 5}}));
  expect_unique_ids(&dialog);

  // Sends by hand the init event that showing the dialog would send. The real items replace the
  // sizing entry here, so the layout's own state has to be checked before this line.
  dialog.InitDialog();
  EXPECT_EQ(dialog.m_countryChoice->GetCount(), 3u);
  EXPECT_GT(dialog.GetSize().x, before.x) << "grown to the long city";
  // The dialog was fitted again after the items arrived; otherwise its size would still be the one
  // computed for the sizing entry.
  EXPECT_EQ(dialog.GetSize(), dialog.GetSizer()->ComputeFittingWindowSize(&dialog));
  EXPECT_FALSE(centred_on(dialog.GetScreenRect(), frame_->GetScreenRect())) << "not centred";
}

TEST_F(ClimateLayoutTest, TownsKeepsItsSizeCentredOnItsParent) {
  TownDlg dialog(frame_, climate_test::countries()[0].towns);
  EXPECT_EQ(u8(dialog.GetTitle()), "Towns");
  // A fixed size, not one fitted to the contents. With the frame at its requested place, its
  // centre is (40 + 450, 30 + 350) = (490, 380), so a centred 400 x 300 dialog starts at (290,
  // 230).
  EXPECT_EQ(dialog.GetSize(), wxSize(400, 300));
  EXPECT_TRUE(centred_on(dialog.GetScreenRect(), frame_->GetScreenRect()));
  // The second sizer, the one with the town list, has proportion 1 and so takes all the spare
  // height; the filter and the buttons keep theirs.
  const Rows main = {
      {"sizer", 0, int(wxEXPAND), 5},
      {"sizer", 1, int(wxEXPAND), 5},
      {"spacer 0x5", 0, int(wxEXPAND), 5},
      {"buttons", 0, int(wxALIGN_CENTER_HORIZONTAL), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
  };
  EXPECT_EQ(sizer_rows(dialog.GetSizer()), main);
  auto* filter = dynamic_cast<wxStaticBoxSizer*>(dialog.GetSizer()->GetItem(size_t(0))->GetSizer());
  auto* towns = dynamic_cast<wxStaticBoxSizer*>(dialog.GetSizer()->GetItem(size_t(1))->GetSizer());
  // Both casts are checked before the boxes are used, as either is null if the item holds another
  // kind of sizer.
  ASSERT_TRUE(filter && towns);
  EXPECT_EQ(u8(filter->GetStaticBox()->GetLabel()), "Filter");
  EXPECT_EQ(u8(towns->GetStaticBox()->GetLabel()), "Town");
  EXPECT_EQ(sizer_rows(filter), (Rows{{"text ", 0, int(wxEXPAND | wxALL), 5}}));
  EXPECT_EQ(sizer_rows(towns), (Rows{{"listBox ", 1, int(wxEXPAND | wxALL), 5}}));
  EXPECT_TRUE(towns->GetItem(size_t(0))->GetWindow()->HasFlag(wxLB_SINGLE));
  expect_unique_ids(&dialog);
}

TEST_F(ClimateLayoutTest, TemperatureImportListsEveryBoundaryNoneSelected) {
  TemperatureImportContext context;
  context.variant = "flows";
  context.climaticData = climate_test::countries();
  // The third name is empty and must still produce an entry, so that positions in the choice match
  // positions in the boundary list. The maps carry a name and nothing else, which is enough to
  // build the dialog.
  for (const wchar_t* name : {L"Interno \u00B0C", L"\u0394 Esterno \u00E8", L""}) {
    ci::ParameterMap b;
    b["name"] = std::wstring(name);
    context.boundaries.push_back(b);
  }
  ImportOpen dialog(frame_, TemperatureImport(context));
  EXPECT_EQ(u8(dialog.GetTitle()), "Import from climatic zone");
  const long cv = wxALIGN_CENTER_VERTICAL;
  const Cells cells = {
      {"staticText Climatic zone:", 0, 0, 1, 1, int(cv | wxLEFT), 5},
      {"text ", 0, 1, 1, 1, int(wxEXPAND | cv | wxALL), 5},
      {"button >>", 0, 2, 1, 1, int(wxTOP | wxBOTTOM | wxRIGHT), 5},
      {"staticText Tx:", 1, 0, 1, 1, int(cv | wxLEFT), 5},
      {"choice ", 1, 1, 1, 2, int(wxEXPAND | wxALL), 5},
      {"staticText \u0394T factor:", 2, 0, 1, 1, int(cv | wxLEFT), 5},
      {"text 1", 2, 1, 1, 2, int(wxEXPAND | cv | wxALL), 5},
  };
  wxGridBagSizer* grid = grid_of(dialog.m_climaticZoneText);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(cell_rows(grid), cells);
  // The user cannot type a zone here; the text is filled by the code after the ">>" dialog is
  // confirmed.
  EXPECT_TRUE(dialog.m_climaticZoneText->HasFlag(wxTE_READONLY));
  EXPECT_EQ(dialog.m_climaticZoneText->GetSize().x, 150);

  // Index 4 counts the cells listed above from zero: zone label, zone text, button, "Tx:" label,
  // then this choice. A reordered layout makes the cast or the count fail.
  auto* tx = dynamic_cast<wxChoice*>(grid->GetItem(size_t(4))->GetWindow());
  ASSERT_NE(tx, nullptr);
  ASSERT_EQ(tx->GetCount(), 3u);
  EXPECT_EQ(tx->GetString(0).ToStdWstring(), L"Interno \u00B0C");
  EXPECT_EQ(tx->GetString(1).ToStdWstring(), L"\u0394 Esterno \u00E8") << "wide names stay intact";
  EXPECT_EQ(tx->GetSelection(), wxNOT_FOUND);

  // By the formula shown, the initial factor 1 gives T = Te whatever Tx is: 20 - (20 - 4) * 1 = 4.
  // A factor of 0.5 gives 20 - 16 * 0.5 = 12, halfway between the two.
  const std::string explanation = u8(dialog.m_explanationText->GetLabel());
  EXPECT_EQ(explanation,
            "If you set \"Tx\" field,\nmonthly temperatures will be computed\nas follows:\nT = Tx - (Tx - Te) * "
            "\u0394Tf\nTx: air temperature of boundary\ncondition specified in \"Tx\" field\nTe: climatic zone "
            "temperature\n\u0394Tf: \u0394T factor");
  // Two rows stand on each source line; the order is left to right, then down. The explanation can
  // be reused as a row's text because its wording has just been checked on its own.
  const Rows main = {
      {"spacer 0x10", 0, int(wxEXPAND), 5},       {"sizer", 1, int(wxEXPAND), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},       {"staticText " + explanation, 0, int(wxALIGN_CENTER | wxALL), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},       {"buttons", 0, int(wxALIGN_CENTER), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
  };
  EXPECT_EQ(sizer_rows(dialog.GetSizer()), main);
  EXPECT_EQ(dialog.GetSize(), dialog.GetSizer()->ComputeFittingWindowSize(&dialog));
  expect_unique_ids(&dialog);
}

// No InitDialog here either: the table's texts, labels and column widths are in place when the
// constructor returns.
TEST_F(ClimateLayoutTest, SurroundingEnvironmentTableIsReadOnly) {
  SurroundingOpen dialog(frame_);
  EXPECT_EQ(u8(dialog.GetTitle()), "TS 11300 Table");
  wxGrid* grid = dialog.m_grid;
  ASSERT_EQ(grid->GetNumberRows(), 11);
  ASSERT_EQ(grid->GetNumberCols(), 2);
  EXPECT_FALSE(grid->IsEditable());
  EXPECT_EQ(grid->GetRowLabelSize(), 0);
  EXPECT_EQ(grid->GetColLabelSize(), 30);
  EXPECT_EQ(u8(grid->GetColLabelValue(0)), "Surrounding environment");
  EXPECT_EQ(u8(grid->GetColLabelValue(1)), "Ft,k");
  // Rows count from zero, so row 9 is the tenth of the eleven. The dialog's factor comes from the
  // row picked, so moving a row changes what a given position returns.
  EXPECT_EQ(u8(grid->GetCellValue(9, 0)), "Ground");
  EXPECT_EQ(u8(grid->GetCellValue(9, 1)), "0.45");
  EXPECT_GT(grid->GetColSize(0), grid->GetColSize(1)) << "sized to its longest text";
  // The grid is the sole item: there is no button row, and the dialog ends by picking a row or by
  // its close box.
  EXPECT_EQ(sizer_rows(dialog.GetSizer()), (Rows{{"grid ", 0, int(wxALL), 5}}));
  EXPECT_TRUE(dialog.Ready());
}

TEST_F(ClimateLayoutTest, BoundaryGroupKeepsItsSizeWithTheCorrectedWarning) {
  GroupOpen dialog(frame_, {L"Interno", L"Esterno"});
  EXPECT_EQ(u8(dialog.GetTitle()), "Boundary Group");
  EXPECT_EQ(dialog.GetSize(), wxSize(281, 321));
  EXPECT_TRUE(dialog.m_boundariesList->HasFlag(wxLB_MULTIPLE));
  EXPECT_EQ(dialog.m_boundariesList->GetCount(), 2u);
  wxArrayInt selected;
  // GetSelections returns the number of selected lines, so 0 means that the list opens with
  // nothing chosen.
  EXPECT_EQ(dialog.m_boundariesList->GetSelections(selected), 0);
  const std::string warning = "WARNING: creating groups will set grouping mode to \"group\"";
  // Wrapping at 250 pixels may break the line; the words stay.
  std::string shown = u8(dialog.m_warningLabel->GetLabel());
  // Wrapping puts a line break where a blank stood, so turning each break back into a blank
  // restores the sentence. Where it breaks depends on the font, which is why the position is not
  // checked.
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  EXPECT_EQ(shown, warning);
  EXPECT_TRUE(dialog.m_warningLabel->HasFlag(wxALIGN_CENTRE));
  const long centre = wxALIGN_CENTER;
  // The warning row uses the label as shown, line breaks included, because the sizer row reports
  // the wrapped text; the plain sentence would not match once it has been broken.
  const Rows rows = {
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"staticText Please select a set of boundaries:", 0, int(wxALL | centre), 5},
      {"listBox ", 1, int(wxEXPAND | wxALL), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"staticText Please insert the name of the group:", 0, int(wxALL | centre), 5},
      {"text ", 0, int(wxEXPAND | wxALL), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"staticText " + u8(dialog.m_warningLabel->GetLabel()), 0, int(wxALL | centre), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
      {"buttons", 0, int(centre), 5},
      {"spacer 0x10", 0, int(wxEXPAND), 5},
  };
  EXPECT_EQ(sizer_rows(dialog.GetSizer()), rows);
  expect_unique_ids(&dialog);
}

TEST_F(ClimateLayoutTest, EveryLayoutConnectsItsHandlersAndRemovesThemAgain) {
  // The destructors remove the same connections; a second removal finds
  // none of them.
  EXPECT_EQ(PerMonthDlgBase::Connections(true).size(), 4u);
  // With false the per-month layout has one connection fewer, 3 against 4. A handler added to or
  // dropped from a layout has to be followed in these counts.
  EXPECT_EQ(PerMonthDlgBase::Connections(false).size(), 3u);
  EXPECT_EQ(HeatingDlgBase::Connections().size(), 2u);
  EXPECT_EQ(ClimaticZoneDlgBase::Connections().size(), 5u);
  EXPECT_EQ(TownDlgBase::Connections().size(), 2u);
  EXPECT_EQ(TemperatureImportFromCZDlgBase::Connections().size(), 1u);
  EXPECT_EQ(SurroundingEnvironmentDlgBase::Connections().size(), 1u);
  EXPECT_EQ(BoundaryGroupGenerationDlgBase::Connections().size(), 1u);
  // An empty list of months is enough here, since the checks concern the connections and not the
  // values.
  HeatingDlg heating(frame_, {});
  // The first removal finds the connections made by the constructor and reports true; the second
  // finds nothing left and reports false.
  EXPECT_TRUE(HeatingDlgBase::Connections().Disconnect(heating));
  EXPECT_FALSE(HeatingDlgBase::Connections().Disconnect(heating));
  // Restores what the first removal took away, so that the dialog's destructor finds the
  // connections it removes when the test ends.
  HeatingDlgBase::Connections().Connect(heating);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
