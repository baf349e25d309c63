// The boundary page's ">>" buttons through the window runner: the model
// hands a dialog its state, the real dialog is answered through the modal
// test hook, and what OK writes (or Cancel keeps) lands in the variant map.
#include "widgets/climate/wx/climate_dialog_runner.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <functional>
#include <string>
#include <vector>

#include "widgets/boundary/boundary_properties_model.h"
#include "widgets/climate/testing/climate_test_support.h"
#include "widgets/climate/wx/climatic_zone_dlg.h"
#include "widgets/climate/wx/heating_dlg.h"
#include "widgets/climate/wx/per_month_dlg.h"
#include "widgets/climate/wx/surrounding_environment_dlg.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;

// The using declaration makes a protected control nameable from the tests. The pointer formed from
// it has the type of a member of HeatingDlgBase, so it applies to a plain HeatingDlg without a
// cast, and no object of this struct is ever created.
struct RunHeatingParts : HeatingDlg {
  using HeatingDlgBase::m_monthsCheckList;
};
// The grid belongs to the common base, so this pointer also works on PerMonthHumidityDlg.
struct RunPerMonthParts : PerMonthDlg {
  using PerMonthDlgBase::m_grid;
};
struct RunZoneParts : ClimaticZoneDlg {
  using ClimaticZoneDlgBase::m_cityChoice;
};
struct RunSurroundingParts : SurroundingEnvironmentDlg {
  using SurroundingEnvironmentDlgBase::m_grid;
};

// Equal for the kinds of values these cases store.
template <class T>
bool same_as(const boost::any& a, const boost::any& b) {
  // The pointer form of any_cast gives null for another type instead of throwing, so values of
  // different types compare as unequal.
  const T* x = boost::any_cast<T>(&a);
  const T* y = boost::any_cast<T>(&b);
  return x && y && *x == *y;
}
// Equal sizes plus every key of `a` found in `b` mean the same set of keys. A value of a type
// other than the four tried below counts as different, even from itself, so a new case that stores
// another type needs it added here.
bool same_map(const ParameterMap& a, const ParameterMap& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    const auto other = b.find(key);
    if (other == b.end()) return false;
    if (!same_as<std::string>(value, other->second) && !same_as<std::vector<int>>(value, other->second) &&
        !same_as<std::vector<float>>(value, other->second) && !same_as<int>(value, other->second)) {
      return false;
    }
  }
  return true;
}

// The two dialogs this runner leaves to their own windows.
class RecordingRunner : public ClimateDialogRunner {
 public:
  using ClimateDialogRunner::ClimateDialogRunner;
  // Answers as a cancelled dialog would, so no curve editor opens during these tests.
  bool Curve(CurveEditRequest&) override { return false; }
  bool SurfaceResistance(SurfaceResistanceRequest&) override { return false; }
};

// Opens the dialog of class T, lets `edit` work it after its init event and
// presses `button`.
template <class T>
testing::AnswerModal<T> answer_run(std::function<void(T*)> edit, int button) {
  return testing::AnswerModal<T>([edit, button](T* d) {
    // The hook answers in place of the real ShowModal, which would otherwise have sent the init
    // event, so the controls have to be filled by hand before `edit` touches them.
    d->InitDialog();
    edit(d);
    // The click runs the dialog's own handlers, so that its state is up to date when the runner
    // reads it; the id returned next becomes the result of ShowModal.
    testing::Click(d->FindWindow(button));
    return button;
  });
}

class ClimateDialogRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "main"); }
  void TearDown() override {
    // Destroy only queues a top-level window for deletion; the idle pass carries it out, so the
    // frame does not live on into the next test.
    frame_->Destroy();
    wxTheApp->ProcessIdle();
  }
  wxFrame* frame_ = nullptr;
};

TEST_F(ClimateDialogRunnerTest, OkWritesTheVariantCancelKeepsIt) {
  // Heating flags, monthly humidity (a fraction stored, a percentage shown),
  // the climatic zone's four keys and the surrounding factor as the float
  // nearest 0.45 widened to double.
  const std::vector<int> flags = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // Each row is played twice, with Cancel and with OK. `press` makes the same edit both times, and
  // `written` is checked only after OK.
  struct Case {
    const char* what;
    PropertyButton button;
    ParameterMap map;
    std::function<void(RecordingRunner&, BoundaryPropertiesModel&, int)> press;  // with the button pressed
    std::function<void(const ParameterMap&)> written;
  } const cases[] = {
      {"heating", PropertyButton::AirTemperature,
       {{"air_temperature_type", std::string("houses")}, {"air_temperature_houses", flags}},
       [](RecordingRunner& r, BoundaryPropertiesModel& m, int button) {
         wxTEST_DIALOG(m.PressButton(PropertyButton::AirTemperature, r), answer_run<HeatingDlg>([](HeatingDlg* d) {
                         (d->*&RunHeatingParts::m_monthsCheckList)->Check(4, true);
                       }, button));
       },
       [](const ParameterMap& map) {
         // Item 4 was checked by the edit and comes back as 1. The 2 stored for the second month
         // comes back as 0, so only a flag of 1 survives the dialog as on.
         EXPECT_EQ(ci::parameter_value<std::vector<int>>("air_temperature_houses", map),
                   (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
       }},
      {"monthly humidity", PropertyButton::Humidity,
       {{"humidity_type", std::string("per_month")}, {"humidity_per_month", std::vector<float>(12, 0.65f)}},
       [](RecordingRunner& r, BoundaryPropertiesModel& m, int button) {
         wxTEST_DIALOG(m.PressButton(PropertyButton::Humidity, r), answer_run<PerMonthHumidityDlg>([](auto* d) {
                         wxGrid* grid = d->*&RunPerMonthParts::m_grid;
                         // The stored fraction 0.65 must be shown as the percentage 65; the 50
                         // typed next has to return as 0.5.
                         EXPECT_EQ(grid->GetCellValue(0, 0), "65");
                         grid->SetCellValue(0, 0, "50");
                       }, button));
       },
       [](const ParameterMap& map) {
         const auto stored = ci::parameter_value<std::vector<float>>("humidity_per_month", map);
         ASSERT_EQ(stored.size(), 12u);
         EXPECT_EQ(stored[0], 0.5f);
         // A month nobody edited must come back as exactly the same float after the trip to a
         // percentage and back.
         EXPECT_EQ(stored[1], 0.65f);
       }},
      {"climatic zone", PropertyButton::Temperature,
       {{"temperature_type", std::string("climatic_zone")}},
       [](RecordingRunner& r, BoundaryPropertiesModel& m, int button) {
         wxTEST_DIALOG(m.PressButton(PropertyButton::Temperature, r), answer_run<ClimaticZoneDlg>([](auto* d) {
                         wxChoice* city = d->*&RunZoneParts::m_cityChoice;
                         city->SetSelection(1);
                         // SetSelection sends no event in wxWidgets, so the choice event is built
                         // and delivered by hand; without it the dialog would not learn of city 1.
                         wxCommandEvent e(wxEVT_CHOICE, city->GetId());
                         e.SetEventObject(city);
                         e.SetInt(1);
                         city->ProcessWindowEvent(e);
                       }, button));
       },
       [](const ParameterMap& map) {
         // The map held no location, so country 0 and town -1 are the dialog's starting values,
         // while 122 m is the altitude of city B, taken over with the choice.
         EXPECT_EQ(ci::parameter_value<int>("temperature_climatic_country", map), 0);
         EXPECT_EQ(ci::parameter_value<int>("temperature_climatic_city", map), 1);
         EXPECT_EQ(ci::parameter_value<int>("temperature_climatic_town", map), -1);
         EXPECT_EQ(ci::parameter_value<float>("temperature_climatic_altitude", map), 122.0f);
       }},
  };
  for (const Case& c : cases) {
    for (int button : {wxID_CANCEL, wxID_OK}) {
      SCOPED_TRACE(std::string(c.what) + (button == wxID_OK ? ", OK" : ", Cancel"));
      // Model and runner are new for each button, so nothing left by the Cancel pass can reach the
      // OK pass.
      BoundaryPropertiesModel model(1, "flows", nullptr, nullptr);
      model.SetClimaticData(climate_test::countries());
      model.SetParameterMap(c.map, 0);
      RecordingRunner runner(frame_);
      // The expectation is set up inside `press`, so a button that opens no dialog fails the test
      // as well.
      c.press(runner, model, button);
      if (button == wxID_OK) {
        c.written(model.ParameterMap());
      } else {
        // The dialog was edited before Cancel, so this shows that neither the edit nor the mere
        // opening changed a value or added a key.
        EXPECT_TRUE(same_map(model.ParameterMap(), c.map));
      }
    }
  }
}

TEST_F(ClimateDialogRunnerTest, SurroundingFactorIsStoredAsTheFloatWidened) {
  BoundaryPropertiesModel model(1, "flows", nullptr, nullptr);
  model.SetParameterMap({{"air_temperature_type", std::string("int_ext_prop")}}, 0);
  RecordingRunner runner(frame_);
  wxTEST_DIALOG(model.PressButton(PropertyButton::AirTemperature, runner),
                testing::AnswerModal<SurroundingEnvironmentDlg>([](SurroundingEnvironmentDlg* d) {
                  (d->*&RunSurroundingParts::m_grid)->SetGridCursor(9, 0);
                  // No button is pressed here: moving the grid cursor to row 9 is what picks the
                  // row, and the return code the dialog set in response is passed on as the modal
                  // result.
                  return d->GetReturnCode();
                }));
  // 0.45f widens to about 0.449999988, which is not the double 0.45, so the comparison is exact
  // only against the widened float.
  EXPECT_EQ(ci::parameter_value<double>("air_temperature_factor", model.ParameterMap()), double(0.45f));
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
