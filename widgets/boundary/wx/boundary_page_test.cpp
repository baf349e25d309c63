// The Boundary page as a user works it, with a stand-in for the boundary
// bridge behind the panel's interface and the real dialogs answered in the
// test: pick the second boundary, rename it, recolour it, edit monthly air
// temperatures, place it in a climatic zone and make it proportional to a
// surrounding environment. The bridge must see every change once, in
// order, each time with the whole boundary.
#include "widgets/boundary/wx/boundary_panel.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "widgets/boundary/wx/boundary_properties_panel.h"
#include "widgets/climate/testing/climate_test_support.h"
#include "widgets/climate/wx/climatic_zone_dlg.h"
#include "widgets/climate/wx/per_month_dlg.h"
#include "widgets/climate/wx/surrounding_environment_dlg.h"
#include "widgets/climate/wx/town_dlg.h"
#include "widgets/params/testing/described_parameters.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using testing::AnswerModal;
using testing::Choose;
using testing::Click;

// Makes controls of the base class reachable. The test creates the panel as this type, so it can
// use them directly.
struct PagePanelParts : VexalBoundaryPanel {
  using VexalBoundaryPanel::VexalBoundaryPanel;
  using VexalBoundaryPanelBase::m_boundaryList;
  using VexalBoundaryPanelBase::m_colorPicker;
  using VexalBoundaryPanelBase::m_nameText;
};
// No object of this type is created: the page opens its own dialogs. The using-declaration makes
// the member nameable, and a pointer to it belongs to the base class, so
// `d->*&PagePerMonthParts::m_grid` works on the real dialog without a cast. The three structs
// below serve the same way.
struct PagePerMonthParts : PerMonthDlg {
  using PerMonthDlgBase::m_grid;
};
struct PageZoneParts : ClimaticZoneDlg {
  using ClimaticZoneDlgBase::m_cityChoice;
  using ClimaticZoneDlgBase::m_townButton;
};
struct PageTownParts : TownDlg {
  using TownDlgBase::m_filterText;
};
struct PageSurroundingParts : SurroundingEnvironmentDlg {
  using SurroundingEnvironmentDlgBase::m_grid;
};

// The id must equal the boundary's position in FakeBridge::boundaries, which uses it as an index.
// The colour starts black, so a green part of 0 means the boundary has not been recoloured yet.
ParameterMap boundary(int id, const wchar_t* name, ParameterMap flows) {
  return {{"id", id},
          {"name", std::wstring(name)},
          {"type", std::string("environment_air")},
          {"color", ci::math::vec4<float>(0.0f, 0.0f, 0.0f, 1.0f)},
          {"flows", std::move(flows)},
          {"dew", ParameterMap{}},
          {"mold", ParameterMap{}}};
}

// Loads the boundary the list selects, keeps what the panel reports.
struct FakeBridge {
  VexalBoundaryPanel& panel;
  std::vector<ParameterMap> boundaries;
  std::vector<ParameterMap> seen;

  // Loading comes last, when the data, the providers and the change callback are in place. The
  // callbacks capture `this`, so the bridge must outlive the panel.
  FakeBridge(VexalBoundaryPanel& p, std::vector<ParameterMap> all) : panel(p), boundaries(std::move(all)) {
    panel.SetClimaticData(climate_test::countries());
    panel.SetBoundaryChangedFunction([this] {
      seen.push_back(panel.GetBoundary());
      // Writes the change back under its id, so that a later Load or a call of the list provider
      // sees the edited boundary.
      boundaries[static_cast<std::size_t>(ci::parameter_value<int>("id", panel.GetBoundary()))] = panel.GetBoundary();
    });
    panel.SetBoundaryListProvider([this](std::vector<ParameterMap>& out) { out = boundaries; });
    panel.SetCouplingParametersProvider([] { return ParameterMap(); });
    // A list box event is a command event and travels up to the panel, provided the handlers on
    // its way skip it, as OnBoundaryListSelected does.
    panel.Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { Load(e.GetInt()); });
    Load(0);
  }
  void Load(int n) {
    // The list is filled after the boundary is set, with names read from the stored boundaries, so
    // a renamed one is listed under its new name.
    panel.SetBoundary(boundaries[static_cast<std::size_t>(n)], -1);
    std::vector<std::wstring> names;
    for (const ParameterMap& b : boundaries) names.push_back(ci::parameter_value<std::wstring>("name", b));
    panel.FillBoundaryList(names, n);
  }
};

// The item of a choice whose stored value is `value`.
int item_of(wxChoice* choice, const wchar_t* value) {
  // Compares the stored strings and not the labels, so the test depends neither on the translation
  // nor on the order of the items. Gives -1 if no item matches.
  for (unsigned i = 0; i < choice->GetCount(); ++i) {
    const auto* data = dynamic_cast<wxStringClientData*>(choice->GetClientObject(i));
    if (data && data->GetData() == value) return static_cast<int>(i);
  }
  return -1;
}

template <class T>
AnswerModal<T> answer_page(std::function<void(T*)> fill) {
  return AnswerModal<T>([fill](T* d) {
    // The wx test hook answers a modal dialog before it is shown, so the initialisation that
    // showing would bring is asked for here.
    d->InitDialog();
    fill(d);
    // Presses the real button, so the dialog's own OK handling runs before the code is returned.
    Click(d->FindWindow(wxID_OK));
    return wxID_OK;
  });
}

// Refers into `b`, which must outlive the result. A boundary without "flows", or with something
// else under that key, throws and fails the test.
const ParameterMap& flows_of(const ParameterMap& b) { return boost::any_cast<const ParameterMap&>(b.at("flows")); }

TEST(BoundaryPage, AUserEditsTheSecondBoundary) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "boundaries", wxDefaultPosition, wxSize(420, 900));
  auto* panel = new PagePanelParts(frame);
  FakeBridge bridge(*panel,
                    {boundary(0, L"Inside", {}),
                     boundary(1, L"Outside",
                              {{"air_temperature_type", std::string("per_month")},
                               {"air_temperature_per_month", std::vector<float>(12, 5.0f)}})});
  panel->SetUnits(testing::si());
  BoundaryPropertiesPanel* flows = panel->Page(0);

  // The second boundary, picked in the list.
  panel->m_boundaryList->SetSelection(1);
  // SetSelection sends no event, so one is made by hand. Both are needed: the panel reads the
  // selection from the control, the bridge reads the row from the event.
  wxCommandEvent picked(wxEVT_LISTBOX, panel->m_boundaryList->GetId());
  picked.SetEventObject(panel->m_boundaryList);
  picked.SetInt(1);
  panel->m_boundaryList->ProcessWindowEvent(picked);
  ASSERT_EQ(ci::parameter_value<std::wstring>("name", panel->GetBoundary()), L"Outside");

  // A new name, Enter; a new colour.
  panel->m_nameText->ChangeValue("Garden");
  // ChangeValue sends no event either; it is Enter that commits the name.
  wxCommandEvent enter(wxEVT_TEXT_ENTER, panel->m_nameText->GetId());
  enter.SetEventObject(panel->m_nameText);
  panel->m_nameText->ProcessWindowEvent(enter);
  panel->m_colorPicker->SetColour(wxColour(0, 128, 255));
  // The panel takes the colour from the event, so the event has to carry it as well as the picker.
  wxColourPickerEvent colour(panel->m_colorPicker, panel->m_colorPicker->GetId(), wxColour(0, 128, 255));
  panel->m_colorPicker->ProcessWindowEvent(colour);

  // Three months of the monthly air temperature.
  wxTEST_DIALOG(Click(flows->Control(PropertyControl::AirTemperatureTypeButton)),
                answer_page<PerMonthTemperatureDlg>([](PerMonthTemperatureDlg* d) {
                  wxGrid* grid = d->*&PagePerMonthParts::m_grid;
                  // Rows are months and the value sits in column 0. The other nine months keep
                  // their 5.
                  for (int month = 0; month < 3; ++month) grid->SetCellValue(month, 0, "-1");
                }));

  // A climatic zone: city B, then the town found by its altitude.
  wxChoice* airType = flows->ChoiceControl(PropertyChoice::AirTemperatureType);
  // Choosing the type is a change of its own, reported before the dialog opens; the dialog's OK
  // then makes the next one.
  Choose(airType, item_of(airType, L"climatic_zone"));
  wxTEST_DIALOG(Click(flows->Control(PropertyControl::AirTemperatureTypeButton)),
                answer_page<ClimaticZoneDlg>([](ClimaticZoneDlg* z) {
                  Choose(z->*&PageZoneParts::m_cityChoice, 1);
                  // Opens the town dialog while the zone dialog is still being answered, which is
                  // why its answer follows as the next expected one.
                  Click(z->*&PageZoneParts::m_townButton);
                }),
                answer_page<TownDlg>([](TownDlg* t) { (t->*&PageTownParts::m_filterText)->SetValue("312"); }));
  EXPECT_EQ(static_cast<wxTextCtrl*>(flows->Control(PropertyControl::AirTemperatureInfo))->GetValue(),
            wxString(L"N, B (312 m), Alpha"));

  // Proportional to a surrounding environment: "Ground".
  Choose(airType, item_of(airType, L"int_ext_prop"));
  wxTEST_DIALOG(Click(flows->Control(PropertyControl::AirTemperatureTypeButton)),
                AnswerModal<SurroundingEnvironmentDlg>([](SurroundingEnvironmentDlg* d) {
                  (d->*&PageSurroundingParts::m_grid)->SetGridCursor(9, 0);
                  return d->GetReturnCode();
                }));

  // What the bridge saw: seven changes, in order, each the whole boundary.
  ASSERT_EQ(bridge.seen.size(), 7u);
  for (const ParameterMap& b : bridge.seen) {
    EXPECT_EQ(ci::parameter_value<int>("id", b), 1);
    // Holds from the first report on, because the rename is the first edit.
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", b), L"Garden");
    EXPECT_EQ(ci::parameter_value<std::string>("type", b), "environment_air");
    EXPECT_TRUE(b.count("dew") && b.count("mold"));
  }
  EXPECT_EQ(ci::parameter_value<ci::math::vec4<float>>("color", bridge.seen[0]).y, 0.0f) << "the name came first";
  // Colours are stored as fractions: 128 of 255 is about 0.502.
  EXPECT_NEAR(ci::parameter_value<ci::math::vec4<float>>("color", bridge.seen[1]).y, 128.0f / 255.0f, 1e-6);
  const auto months = ci::parameter_value<std::vector<float>>("air_temperature_per_month", flows_of(bridge.seen[2]));
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months, (std::vector<float>{-1, -1, -1, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(ci::parameter_value<std::string>("air_temperature_type", flows_of(bridge.seen[3])), "climatic_zone");
  // Both are indices: the second city and its first town.
  EXPECT_EQ(ci::parameter_value<int>("air_temperature_climatic_city", flows_of(bridge.seen[4])), 1);
  EXPECT_EQ(ci::parameter_value<int>("air_temperature_climatic_town", flows_of(bridge.seen[4])), 0);
  EXPECT_EQ(ci::parameter_value<std::string>("air_temperature_type", flows_of(bridge.seen[5])), "int_ext_prop");
  // The expected value is widened from float on purpose: 0.45f is about 0.44999999 as a double, so
  // an exact comparison with 0.45 would fail.
  EXPECT_EQ(ci::parameter_value<double>("air_temperature_factor", flows_of(bridge.seen[6])), double(0.45f));
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", bridge.boundaries[0]), L"Inside") << "the first is untouched";
  // Deleted by hand while the bridge still exists, since the panel's callbacks point into it.
  delete frame;
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
