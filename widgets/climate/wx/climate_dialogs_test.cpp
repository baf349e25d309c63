// The climate and boundary dialogs as a user drives them: values shown in
// the display unit and returned on OK, nothing changed on Cancel or the
// close box, fields filled by the code raising no handler, and the nested
// runs (per-month -> import -> climatic zone -> towns) answered through the
// toolkit's modal test hook, each answer filling the controls by their own
// events and pressing a button.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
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
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

namespace hc = ci::heat_conduction_2d;
using testing::Click;

// The layouts' controls, public through these classes' using-declarations
// and reached on any dialog of the family through member pointers.
struct PerMonthParts : PerMonthDlg {
  using PerMonthDlgBase::m_cancelButton;
  using PerMonthDlgBase::m_copyAllButton;
  using PerMonthDlgBase::m_grid;
  using PerMonthDlgBase::m_importButton;
  using PerMonthDlgBase::m_okButton;
};
struct CzImportParts : TemperatureImportFromCZDlg {
  using TemperatureImportFromCZDlgBase::m_climaticZoneButton;
  using TemperatureImportFromCZDlgBase::m_climaticZoneText;
  using TemperatureImportFromCZDlgBase::m_deltaTFactorText;
  using TemperatureImportFromCZDlgBase::m_txChoice;
};
struct ZoneParts : ClimaticZoneDlg {
  using ClimaticZoneDlgBase::m_altitudeText;
  using ClimaticZoneDlgBase::m_cityChoice;
  using ClimaticZoneDlgBase::m_countryChoice;
  using ClimaticZoneDlgBase::m_townButton;
};
struct TownParts : TownDlg {
  using TownDlgBase::m_filterText;
  using TownDlgBase::m_townList;
};
struct HeatingParts : HeatingDlg {
  using HeatingDlgBase::m_monthsCheckList;
};
struct SurroundingParts : SurroundingEnvironmentDlg {
  using SurroundingEnvironmentDlgBase::m_grid;
};
struct GroupParts : BoundaryGroupGenerationDlg {
  using BoundaryGroupGenerationDlgBase::m_boundariesList;
  using BoundaryGroupGenerationDlgBase::m_groupNameText;
};

template <class Dialog, class Control, class Owner>
Control* part(Dialog* d, Control* Owner::*member) {
  return d->*member;
}

// What a user does to a control; each raises the control's own event.
void choose(wxChoice* choice, int item) {
  choice->SetSelection(item);
  wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
  e.SetEventObject(choice);
  e.SetInt(item);
  e.SetString(choice->GetString(item));
  choice->ProcessWindowEvent(e);
}
void type_into(wxTextCtrl* field, const wxString& text) { field->SetValue(text); }  // raises the text event
void press(wxWindow* dialog, int id) { Click(dialog->FindWindow(id)); }

// Types into a grid cell through its editor, left open.
void type_in_cell(wxGrid* grid, int row, const wxString& text) {
  grid->SetGridCursor(row, 0);
  grid->EnableCellEditControl();
  ASSERT_TRUE(grid->IsCellEditControlShown());
  wxGridCellEditor* editor = grid->GetCellEditor(row, 0);
  static_cast<wxTextCtrl*>(editor->GetControl())->SetValue(text);
  editor->DecRef();
}

std::vector<std::string> cells_of(wxGrid* grid) {
  std::vector<std::string> cells;
  for (int r = 0; r < grid->GetNumberRows(); ++r) cells.push_back(std::string(grid->GetCellValue(r, 0).utf8_str()));
  return cells;
}

// Answers a nested dialog of class T as a user would: the dialog gets its
// init event (showing it would send it), `fill` works its controls, then
// the button is pressed and its identifier returned as the modal result.
template <class T>
testing::AnswerModal<T> answer_dialog(std::function<void(T*)> fill, int button = wxID_OK) {
  return testing::AnswerModal<T>([fill, button](T* d) {
    d->InitDialog();
    if (fill) fill(d);
    press(d, button);
    return button;
  });
}

std::shared_ptr<ci::UnitsManager> units(const wchar_t* system) {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(system);
  return u;
}

ci::ParameterMap fixed_air(int id, const std::wstring& name, double t) {
  ci::ParameterMap flows;
  flows["air_temperature_type"] = std::string("fixed");
  flows["air_temperature"] = t;
  ci::ParameterMap b;
  b["id"] = id;
  b["name"] = name;
  b["type"] = std::string("environment_air");
  b["flows"] = flows;
  return b;
}

// The made-up tables with a second country that has cities and towns:
// "Beta", cities Uno (zone 0, 100 m) and Due (zone 0, 134 m, January 4 °C
// rising by 1 K a month); towns Colle Alto (312 m) and Piano Basso (20 m).
std::vector<hc::ClimaticCountry> tables() {
  auto data = climate_test::countries();
  hc::ClimaticCountry beta;
  beta.name = L"Beta \u00C9";
  beta.cities = {climate_test::city(L"Uno", 0, 100.0f, 0.0f), climate_test::city(L"Due", 0, 134.0f, 4.0f)};
  beta.towns = {climate_test::town(L"Piano", L"Basso", 20.0f), climate_test::town(L"Colle", L"Alto", 312.0f)};
  data.insert(data.begin() + 1, beta);
  return data;
}

TemperatureImportContext import_context() {
  TemperatureImportContext c;
  c.variant = "flows";
  c.climaticData = tables();
  c.boundaries = {fixed_air(0, L"Interno \u00B0", 20.0), fixed_air(1, L"Esterno", 0.0)};
  return c;
}

class ClimateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 30), wxSize(900, 700)); }
  void TearDown() override {
    frame_->Destroy();
    wxTheApp->ProcessIdle();
  }
  wxFrame* frame_ = nullptr;
};

// ---- per-month values ------------------------------------------------------

TEST_F(ClimateDialogTest, TemperaturesShowInTheDisplayUnitAndComeBackStored) {
  // US: a stored 20 shows 68.00; 50 typed into a cell whose editor is still
  // open when OK is pressed stores 10; "12.5xyz" reads 12.5 °F.
  std::vector<float> values(12, 20.0f);
  values[1] = -40.0f;
  PerMonthTemperatureDlg dialog(frame_, values, import_context(), units(L"US"));
  wxGrid* grid = part(&dialog, &PerMonthParts::m_grid);
  dialog.InitDialog();
  EXPECT_EQ(cells_of(grid)[0], "68.00");
  EXPECT_EQ(cells_of(grid)[1], "-40.00");
  grid->SetCellValue(2, 0, "12.5xyz");
  type_in_cell(grid, 4, "50");
  press(&dialog, wxID_OK);
  EXPECT_FALSE(grid->IsCellEditControlEnabled());
  EXPECT_EQ(dialog.Values()[4], 10.0f);
  EXPECT_EQ(dialog.Values()[0], 20.0f);
  EXPECT_EQ(dialog.Values()[1], -40.0f);
  EXPECT_EQ(dialog.Values()[2], static_cast<float>((12.5 - 32.0) / 1.8));
  EXPECT_EQ(grid->GetCellValue(4, 0), "50");
}

TEST_F(ClimateDialogTest, ListsOfAnyLengthGiveTwelveRowsAndTwelveResults) {
  // Humidity in whole percent: 65.4 shows "65" and comes back as 65; a list
  // of 5 shows zeros below, one of 14 loses its tail.
  for (std::size_t n : {std::size_t(5), std::size_t(14)}) {
    SCOPED_TRACE(n);
    PerMonthHumidityDlg dialog(frame_, std::vector<float>(n, 65.4f));
    wxGrid* grid = part(&dialog, &PerMonthParts::m_grid);
    dialog.InitDialog();
    const auto cells = cells_of(grid);
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_EQ(cells[0], "65");
    EXPECT_EQ(cells[11], n == 5 ? "0" : "65");
    press(&dialog, wxID_OK);
    ASSERT_EQ(dialog.Values().size(), 12u);
    EXPECT_EQ(dialog.Values()[0], 65.0f);
    EXPECT_EQ(dialog.Values()[11], n == 5 ? 0.0f : 65.0f);
  }
}

TEST_F(ClimateDialogTest, CopyAllCopiesTheCursorRowsRawText) {
  PerMonthFlowRateDlg dialog(frame_, std::vector<float>(12, 1.0f), units(L"SI"));
  wxGrid* grid = part(&dialog, &PerMonthParts::m_grid);
  dialog.InitDialog();
  // No cursor yet: nothing is copied.
  ASSERT_LT(grid->GetGridCursorRow(), 0);
  grid->SetCellValue(0, 0, "first");
  Click(part(&dialog, &PerMonthParts::m_copyAllButton));
  EXPECT_EQ(cells_of(grid)[1], "1.0000");

  grid->SetGridCursor(3, 0);
  grid->SetCellValue(3, 0, "abc");
  Click(part(&dialog, &PerMonthParts::m_copyAllButton));
  EXPECT_EQ(cells_of(grid), std::vector<std::string>(12, "abc"));
  press(&dialog, wxID_OK);
  EXPECT_EQ(dialog.Values(), std::vector<float>(12, 0.0f)) << "text without a number reads 0";
}

TEST_F(ClimateDialogTest, CancelKeepsTheValuesItCameWith) {
  const std::vector<float> before(12, 7.0f);
  PerMonthTemperatureDlg dialog(frame_, before, import_context(), units(L"US"));
  wxGrid* grid = part(&dialog, &PerMonthParts::m_grid);
  int result = 0;
  wxTEST_DIALOG(result = dialog.ShowModal(), answer_dialog<PerMonthTemperatureDlg>([grid](PerMonthTemperatureDlg*) {
                  grid->SetCellValue(0, 0, "100");
                }, wxID_CANCEL));
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(dialog.Values(), before);

  // The close box, in a real modal run: Cancel, values as they came.
  PerMonthHumidityDlg closed(frame_, before);
  wxTheApp->CallAfter([&closed] {
    part(&closed, &PerMonthParts::m_grid)->SetCellValue(0, 0, "90");
    closed.Close();
  });
  EXPECT_EQ(closed.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(closed.Values(), before);
}

// ---- heating ---------------------------------------------------------------

TEST_F(ClimateDialogTest, HeatingShowsOnlyOnesCheckedAndGivesZerosAndOnes) {
  const std::vector<int> flags = {1, 2, 0, -1, 1, 0, 0, 0, 0, 0, 1, 1};
  HeatingDlg dialog(frame_, flags);
  wxCheckListBox* list = part(&dialog, &HeatingParts::m_monthsCheckList);
  dialog.InitDialog();
  EXPECT_TRUE(list->IsChecked(0));
  EXPECT_FALSE(list->IsChecked(1)) << "a flag 2 shows unchecked";
  EXPECT_FALSE(list->IsChecked(3));
  list->Check(2, true);
  press(&dialog, wxID_OK);
  EXPECT_EQ(dialog.Months(), (std::vector<int>{1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1}));

  HeatingDlg cancelled(frame_, flags);
  wxTEST_DIALOG(cancelled.ShowModal(), answer_dialog<HeatingDlg>([](HeatingDlg* d) {
                  part(d, &HeatingParts::m_monthsCheckList)->Check(5, true);
                }, wxID_CANCEL));
  EXPECT_EQ(cancelled.Months(), flags) << "the dialog's copy, untouched";
}

// ---- climatic zone and towns ----------------------------------------------

// Counts the altitude handler, so that a test sees which changes reach it.
class CountingZone : public ClimaticZoneDlg {
 public:
  using ClimaticZoneDlg::ClimaticZoneDlg;
  int altitudeEvents = 0;

 protected:
  void OnAltitudeText(wxCommandEvent& e) override {
    ++altitudeEvents;
    ClimaticZoneDlg::OnAltitudeText(e);
  }
};

TEST_F(ClimateDialogTest, ZoneFieldsFilledByCodeFireNoHandlerTypedAltitudeIsKept) {
  CountingZone dialog(frame_, tables(), 0, 0, 2, 0.0f);
  dialog.InitDialog();
  auto* altitude = part(&dialog, &ZoneParts::m_altitudeText);
  auto* city = part(&dialog, &ZoneParts::m_cityChoice);
  EXPECT_EQ(altitude->GetValue(), "39");
  EXPECT_EQ(city->GetString(1), "B (122 m slm)");
  choose(city, 1);
  EXPECT_EQ(altitude->GetValue(), "122");
  EXPECT_EQ(dialog.altitudeEvents, 0) << "filled by the code";

  type_into(altitude, "12.5");
  EXPECT_EQ(dialog.altitudeEvents, 1);
  EXPECT_EQ(dialog.Choice().Altitude(), 12.5f);
  EXPECT_EQ(altitude->GetValue(), "12.5") << "not reformatted";
  type_into(altitude, "12.5 m");
  EXPECT_EQ(dialog.Choice().Altitude(), 12.5f) << "not a number: kept";

  // A country change: its first city and that city's altitude; the town stays.
  choose(part(&dialog, &ZoneParts::m_countryChoice), 1);
  EXPECT_EQ(dialog.Choice().Country(), 1);
  EXPECT_EQ(dialog.Choice().City(), 0);
  EXPECT_EQ(city->GetSelection(), 0);
  EXPECT_EQ(city->GetString(0), "Uno (100 m slm)");
  EXPECT_EQ(dialog.Choice().Altitude(), 100.0f);
  EXPECT_EQ(altitude->GetValue(), "100");
  EXPECT_EQ(dialog.Choice().Town(), 2);

  // A country without cities: no city, the altitude as it was.
  choose(part(&dialog, &ZoneParts::m_countryChoice), 2);
  EXPECT_EQ(city->GetCount(), 0u);
  EXPECT_EQ(dialog.Choice().City(), -1);
  EXPECT_EQ(dialog.Choice().Altitude(), 100.0f);
  EXPECT_EQ(dialog.altitudeEvents, 2);
}

TEST_F(ClimateDialogTest, EmptyClimaticDataLeavesEverythingInert) {
  ClimaticZoneDlg dialog(frame_, {}, 0, 0, -1, 0.0f);
  dialog.InitDialog();
  EXPECT_EQ(part(&dialog, &ZoneParts::m_countryChoice)->GetCount(), 0u);
  EXPECT_EQ(part(&dialog, &ZoneParts::m_cityChoice)->GetCount(), 0u);
  // ">>" opens no town dialog (an unexpected one would fail the hook).
  wxTEST_DIALOG(Click(part(&dialog, &ZoneParts::m_townButton)), wxExpectAny(wxID_OK).Optional());
  press(&dialog, wxID_OK);
  EXPECT_EQ(dialog.Choice().Country(), -1);
  EXPECT_EQ(dialog.Choice().City(), -1);
}

TEST_F(ClimateDialogTest, TownFilterMatchesTheAltitudeAndAnswersFullTableIndices) {
  TownDlg dialog(frame_, climate_test::countries()[0].towns);
  dialog.InitDialog();
  auto* list = part(&dialog, &TownParts::m_townList);
  ASSERT_EQ(list->GetCount(), 3u);
  EXPECT_EQ(list->GetString(0), "N, D, 312 m slm");
  EXPECT_EQ(list->GetSelection(), 0);
  struct Case {
    const char* filter;
    std::vector<std::string> shown;
    int town;
    float altitude;
  } const cases[] = {
      {"312", {"N, D, 312 m slm"}, 0, 312.4f},
      {"UPPER", {"Bergdorf, Upper Valley, 1210 m slm"}, 1, 1210.0f},
      {"a", {"Bergdorf, Upper Valley, 1210 m slm", "Valle, Bassa, 5 m slm"}, 1, 1210.0f},
      {"nowhere", {}, -1, 0.0f},
      {"", {"N, D, 312 m slm", "Bergdorf, Upper Valley, 1210 m slm", "Valle, Bassa, 5 m slm"}, 0, 312.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    type_into(part(&dialog, &TownParts::m_filterText), c.filter);
    std::vector<std::string> shown;
    for (unsigned i = 0; i < list->GetCount(); ++i) shown.push_back(std::string(list->GetString(i).utf8_str()));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(dialog.GetTownIndex(), c.town);
    EXPECT_EQ(dialog.GetAltitude(), c.altitude);
  }
  // The user's own pick counts.
  type_into(part(&dialog, &TownParts::m_filterText), "a");
  list->SetSelection(1);
  EXPECT_EQ(dialog.GetTownIndex(), 2);
  EXPECT_EQ(dialog.GetAltitude(), 5.0f);
}

TEST_F(ClimateDialogTest, ChosenTownSetsAltitudeAndTownNeverTheCity) {
  ClimaticZoneDlg dialog(frame_, tables(), 1, 1, -1, 0.0f);
  dialog.InitDialog();
  wxTEST_DIALOG(Click(part(&dialog, &ZoneParts::m_townButton)),
                answer_dialog<TownDlg>([](TownDlg* t) { type_into(part(t, &TownParts::m_filterText), "Colle"); }));
  EXPECT_EQ(dialog.Choice().Town(), 1);
  EXPECT_EQ(dialog.Choice().Altitude(), 312.0f);
  EXPECT_EQ(dialog.Choice().City(), 1);
  EXPECT_EQ(part(&dialog, &ZoneParts::m_altitudeText)->GetValue(), "312");

  // Cancelled: nothing changes. Confirmed without a line: town -1, altitude 0.
  wxTEST_DIALOG(Click(part(&dialog, &ZoneParts::m_townButton)),
                answer_dialog<TownDlg>([](TownDlg* t) { type_into(part(t, &TownParts::m_filterText), "Piano"); }, wxID_CANCEL));
  EXPECT_EQ(dialog.Choice().Town(), 1);
  wxTEST_DIALOG(Click(part(&dialog, &ZoneParts::m_townButton)),
                answer_dialog<TownDlg>([](TownDlg* t) { type_into(part(t, &TownParts::m_filterText), "zzz"); }));
  EXPECT_EQ(dialog.Choice().Town(), -1);
  EXPECT_EQ(dialog.Choice().Altitude(), 0.0f);
  EXPECT_EQ(dialog.Choice().City(), 1);
}

// ---- surrounding environment ----------------------------------------------

TEST_F(ClimateDialogTest, AnyCellOfARowEndsWithItsFactor) {
  // Filling the table ends nothing; then the name or the number of "Ground"
  // ends the dialog with OK and 0.45 in single precision, also when the
  // clicked cell is the current one (the grid raises no selection then).
  struct Case {
    const char* what;
    std::function<void(wxGrid*)> pick;
  } const cases[] = {
      {"name cell selected", [](wxGrid* g) { g->SetGridCursor(9, 0); }},
      {"number cell selected", [](wxGrid* g) { g->SetGridCursor(9, 1); }},
      {"click on the current cell",
       [](wxGrid* g) {
         g->SetGridCursor(9, 1);
         wxGridEvent click(g->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, g, 9, 1);
         g->ProcessWindowEvent(click);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SurroundingEnvironmentDlg dialog(frame_);
    EXPECT_TRUE(dialog.Ready());
    EXPECT_EQ(dialog.GetReturnCode(), 0) << "the selections raised while filling end nothing";
    EXPECT_EQ(dialog.Factor(), 1.0f);
    int result = 0;
    wxTEST_DIALOG(result = dialog.ShowModal(), testing::AnswerModal<SurroundingEnvironmentDlg>([&c](auto* d) {
                    d->SetReturnCode(0);
                    c.pick(part(d, &SurroundingParts::m_grid));
                    return d->GetReturnCode();
                  }));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.Factor(), 0.45f);
  }
}

TEST_F(ClimateDialogTest, SurroundingRunsModallyAndTheCloseBoxCancels) {
  // Real modal runs: a row chosen inside the loop ends it with OK; the close
  // box ends it with Cancel and the factor 1.
  SurroundingEnvironmentDlg chosen(frame_);
  wxTheApp->CallAfter([&chosen] { part(&chosen, &SurroundingParts::m_grid)->SetGridCursor(8, 1); });
  EXPECT_EQ(chosen.ShowModal(), wxID_OK);
  EXPECT_EQ(chosen.Factor(), 0.7f);

  SurroundingEnvironmentDlg closed(frame_);
  wxTheApp->CallAfter([&closed] { closed.Close(); });
  EXPECT_EQ(closed.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(closed.Factor(), 1.0f);
}

// ---- boundary group --------------------------------------------------------

TEST_F(ClimateDialogTest, GroupSelectionIsAscendingAndAppliedOnOK) {
  std::vector<ci::ParameterMap> boundaries;
  for (int i = 0; i < 4; ++i) boundaries.push_back(fixed_air(i, L"B\u00F6 " + std::to_wstring(i), 0.0));
  ci::ParameterMap grouping;
  const auto pick = [](std::vector<int> rows, const wxString& name) {
    return answer_dialog<BoundaryGroupGenerationDlg>([rows, name](BoundaryGroupGenerationDlg* d) {
      auto* list = part(d, &GroupParts::m_boundariesList);
      for (int r : rows) list->SetSelection(r);
      type_into(part(d, &GroupParts::m_groupNameText), name);
    });
  };
  bool applied = false;
  wxTEST_DIALOG(applied = generate_boundary_group(boundaries, grouping, boundary_group_dialog(frame_)),
                pick({3, 1}, L"Pareti \u00E8"));
  EXPECT_TRUE(applied);
  // The wide group name reaches the selected boundaries intact.
  std::string groupBy;
  ci::get_parameter("group_by", grouping, groupBy);
  EXPECT_EQ(groupBy, "group");
  for (int i = 0; i < 4; ++i) {
    std::wstring group;
    ci::get_parameter("group", boundaries[i], group);
    EXPECT_EQ(group, (i == 1 || i == 3) ? L"Pareti \u00E8" : L"") << i;
  }

  BoundaryGroupGenerationDlg dialog(frame_, {L"a", L"b", L"c", L"d"});
  wxTEST_DIALOG(dialog.ShowModal(), pick({3, 1}, "x"));
  EXPECT_EQ(dialog.Request().selection, (std::vector<int>{1, 3}));

  BoundaryGroupGenerationDlg cancelled(frame_, {L"a", L"b"});
  wxTEST_DIALOG(cancelled.ShowModal(), answer_dialog<BoundaryGroupGenerationDlg>(
                                           [](auto* d) { part(d, &GroupParts::m_boundariesList)->SetSelection(0); },
                                           wxID_CANCEL));
  EXPECT_TRUE(cancelled.Request().selection.empty());
  EXPECT_TRUE(cancelled.Request().groupName.empty());
}

// ---- import from climatic zone --------------------------------------------

TEST_F(ClimateDialogTest, ImportZoneTextFactorAndSolverErrors) {
  testing::ScriptedPrompter prompter;
  TemperatureImportFromCZDlg dialog(frame_, TemperatureImport(import_context()));
  dialog.SetPrompter(&prompter);
  const std::vector<float> before{1, 2, 3};
  std::vector<float> values = before;
  EXPECT_FALSE(dialog.ComputeTemperatures(values)) << "no location yet";
  EXPECT_EQ(values, before);

  // The zone dialog opens on the first country and city; a typed 250 makes
  // "A (250 m slm)". A cancelled second run changes nothing.
  wxTEST_DIALOG(Click(part(&dialog, &CzImportParts::m_climaticZoneButton)),
                answer_dialog<ClimaticZoneDlg>([](ClimaticZoneDlg* z) {
                  EXPECT_EQ(z->Choice().Country(), 0);
                  EXPECT_EQ(part(z, &ZoneParts::m_altitudeText)->GetValue(), "39");
                  type_into(part(z, &ZoneParts::m_altitudeText), "250");
                }));
  EXPECT_EQ(part(&dialog, &CzImportParts::m_climaticZoneText)->GetValue(), "A (250 m slm)");
  wxTEST_DIALOG(Click(part(&dialog, &CzImportParts::m_climaticZoneButton)),
                answer_dialog<ClimaticZoneDlg>([](ClimaticZoneDlg* z) {
                  EXPECT_EQ(z->Choice().Altitude(), 250.0f) << "reopened on the chosen location";
                  choose(part(z, &ZoneParts::m_countryChoice), 1);
                }, wxID_CANCEL));
  EXPECT_EQ(dialog.Import().Country(), 0);
  EXPECT_EQ(dialog.Import().Altitude(), 250.0f);

  // A factor that is no number keeps 1: city A's own values, corrected for
  // 211 m above it in zone 0.
  type_into(part(&dialog, &CzImportParts::m_deltaTFactorText), "abc");
  ASSERT_TRUE(dialog.ComputeTemperatures(values));
  ASSERT_EQ(values.size(), 12u);
  EXPECT_FLOAT_EQ(values[0], static_cast<float>(1.0 + (39.0 - 250.0) / 178.0));
  EXPECT_TRUE(prompter.shown.empty());

  // Boundaries that depend on each other: the solver's text under "Error".
  TemperatureImportContext cyclic = import_context();
  for (int i = 0; i < 2; ++i) {
    ci::ParameterMap flows;
    flows["base"] = std::string("flows");
    flows["base_boundary_id"] = 1 - i;
    cyclic.boundaries[i]["flows"] = flows;
  }
  TemperatureImportFromCZDlg failing(frame_, TemperatureImport(cyclic));
  failing.SetPrompter(&prompter);
  wxTEST_DIALOG(Click(part(&failing, &CzImportParts::m_climaticZoneButton)), answer_dialog<ClimaticZoneDlg>({}));
  values = before;
  EXPECT_FALSE(failing.ComputeTemperatures(values));
  EXPECT_EQ(values, before);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].caption, L"Error");
  EXPECT_NE(prompter.shown[0].text.find(L"cyclic"), std::wstring::npos);
}

// ---- the whole flow, as a user would, in US units --------------------------

TEST_F(ClimateDialogTest, ImportedTemperaturesEndToEndInUsUnits) {
  // "Temperatures" -> "Import from climatic zone" -> ">>" -> second country,
  // city Due -> ">>" -> town filter "312" -> OK, OK -> Tx "Interno °", factor
  // 0.5 -> OK. Due lies at 134 m in zone 0, the town at 312 m: Te is the
  // city's value minus 1 K; with Tx 20 °C, T = 20 - (20 - Te) / 2.
  std::vector<float> hand(12);
  for (int m = 0; m < 12; ++m) hand[m] = static_cast<float>(20.0 - (20.0 - (4.0 + m - 1.0)) * 0.5);
  EXPECT_EQ(hand[0], 11.5f);

  PerMonthTemperatureDlg dialog(frame_, std::vector<float>(12, 0.0f), import_context(), units(L"US"));
  wxGrid* grid = part(&dialog, &PerMonthParts::m_grid);
  std::vector<std::string> shownAfterImport;
  int result = 0;
  const auto temperatures = answer_dialog<PerMonthTemperatureDlg>([&](PerMonthTemperatureDlg* d) {
    grid->SetCellValue(5, 0, "999");  // edited before the import: overwritten
    Click(part(d, &PerMonthParts::m_importButton));
    shownAfterImport = cells_of(grid);
    grid->SetCellValue(2, 0, "50");  // March, 10 °C
  });
  const auto import = answer_dialog<TemperatureImportFromCZDlg>([](TemperatureImportFromCZDlg* i) {
    EXPECT_EQ(part(i, &CzImportParts::m_deltaTFactorText)->GetValue(), "1");
    Click(part(i, &CzImportParts::m_climaticZoneButton));
    EXPECT_EQ(part(i, &CzImportParts::m_climaticZoneText)->GetValue(), "Due (312 m slm)");
    choose(part(i, &CzImportParts::m_txChoice), 0);
    type_into(part(i, &CzImportParts::m_deltaTFactorText), "0.5");
  });
  const auto zone = answer_dialog<ClimaticZoneDlg>([](ClimaticZoneDlg* z) {
    choose(part(z, &ZoneParts::m_countryChoice), 1);
    choose(part(z, &ZoneParts::m_cityChoice), 1);
    Click(part(z, &ZoneParts::m_townButton));
    EXPECT_EQ(part(z, &ZoneParts::m_altitudeText)->GetValue(), "312");
  });
  const auto town = answer_dialog<TownDlg>([](TownDlg* t) { type_into(part(t, &TownParts::m_filterText), "312"); });
  wxTEST_DIALOG(result = dialog.ShowModal(), temperatures, import, zone, town);

  EXPECT_EQ(result, wxID_OK);
  ASSERT_EQ(shownAfterImport.size(), 12u);
  for (int m = 0; m < 12; ++m) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f", hand[m] * 1.8f + 32.0f);
    EXPECT_EQ(shownAfterImport[m], expected) << m;
  }
  EXPECT_EQ(shownAfterImport[0], "52.70");
  hand[2] = 10.0f;
  ASSERT_EQ(dialog.Values().size(), 12u);
  for (int m = 0; m < 12; ++m) EXPECT_FLOAT_EQ(dialog.Values()[m], hand[m]) << m;
}

TEST_F(ClimateDialogTest, CancelAtAnyLevelChangesNothingBeforeIt) {
  // Town cancelled: the zone keeps its altitude; zone cancelled: the import
  // has no location; import cancelled: the grid keeps its cells; the
  // per-month dialog cancelled: its values stay.
  const std::vector<float> before(12, 5.0f);
  PerMonthTemperatureDlg dialog(frame_, before, import_context(), units(L"US"));
  wxGrid* grid = part(&dialog, &PerMonthParts::m_grid);
  std::vector<std::string> afterImport;
  const auto temperatures = answer_dialog<PerMonthTemperatureDlg>(
      [&](PerMonthTemperatureDlg* d) {
        Click(part(d, &PerMonthParts::m_importButton));
        afterImport = cells_of(grid);
      },
      wxID_CANCEL);
  const auto import = answer_dialog<TemperatureImportFromCZDlg>(
      [](TemperatureImportFromCZDlg* i) {
        Click(part(i, &CzImportParts::m_climaticZoneButton));
        EXPECT_EQ(part(i, &CzImportParts::m_climaticZoneText)->GetValue(), "");
        EXPECT_EQ(i->Import().Country(), -1);
      },
      wxID_CANCEL);
  const auto zone = answer_dialog<ClimaticZoneDlg>(
      [](ClimaticZoneDlg* z) {
        Click(part(z, &ZoneParts::m_townButton));
        EXPECT_EQ(part(z, &ZoneParts::m_altitudeText)->GetValue(), "39");
        EXPECT_EQ(z->Choice().Town(), -1);
      },
      wxID_CANCEL);
  const auto town = answer_dialog<TownDlg>({}, wxID_CANCEL);
  wxTEST_DIALOG(dialog.ShowModal(), temperatures, import, zone, town);
  EXPECT_EQ(afterImport, std::vector<std::string>(12, "41.00"));
  EXPECT_EQ(dialog.Values(), before);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
