// Covers the boundary panel's copy without a window: the type index and the
// property block, the colour conversion, what loading and the list give the
// pages, which edits reach the bridge, the increased-resistance map, the
// simple layout and the unit switch.
#include "widgets/boundary/boundary_panel_model.h"

#include <gtest/gtest.h>

namespace {

using namespace VexalmorinthapelWidgets;
using ci::ParameterMap;

ParameterMap air_boundary() {
  ParameterMap flows{{"air_temperature", 20.0}, {"humidity_type", std::string("per_month")}};
  return {{"id", 1},
          {"name", std::wstring(L"Esterno \u00B0")},
          {"type", std::string("environment_air")},
          {"color", ci::math::vec4<float>(1.0f, 0.5f, 0.0f, 1.0f)},
          {"group", std::wstring(L"g")},
          {"flows", flows},
          {"mold", ParameterMap{{"base", std::string("dew")}}}};
}

struct Panel {
  BoundaryPanelModel model;
  int boundaryChanged = 0, layoutChanged = 0;
  Panel() {
    model.SetBoundaryChangedFunction([this] { ++boundaryChanged; });
    model.SetLayoutChangedFunction([this] { ++layoutChanged; });
  }
};

// The type index: absent, non-text and unknown "type" give -1 and hide the
// property block (an empty copy too); a known one shows it and selects it.
TEST(BoundaryPanelModel, TypeIndexDecidesThePropertyBlock) {
  struct Case {
    ParameterMap boundary;
    int index;
  } const cases[] = {
      {{}, -1},
      {{{"type", std::string("no_such_type")}}, -1},
      {{{"type", std::wstring(L"environment_air")}}, -1},
      {{{"type", 1}}, -1},
      {{{"type", std::string("environment_air")}}, 0},
      {{{"type", std::string("fixed_temperature")}}, 1},
  };
  Panel panel;
  EXPECT_EQ(panel.model.TypeKeys(), (std::vector<std::string>{"environment_air", "fixed_temperature"}));
  for (const Case& c : cases) {
    panel.model.SetBoundary(c.boundary, -1);
    EXPECT_EQ(panel.model.GetTypeIndex(), c.index);
    EXPECT_EQ(panel.model.PropertyBlockShown(), c.index != -1);
    if (c.index != -1) {
      EXPECT_EQ(panel.model.TypeSelection(), c.index);
    }
  }
  EXPECT_EQ(panel.boundaryChanged, 0) << "loading is no edit";
}

// Colours: each channel is stored as c/255 and shown back truncated to 8
// bits, so all 256 values survive a round trip in single precision;
// (255, 128, 0) is stored as (1, 0.50196, 0, 1); an absent or mistyped
// colour shows black.
TEST(BoundaryPanelModel, ColoursRoundTripEveryChannelValue) {
  for (int v = 0; v < 256; ++v) {
    ParameterMap b{{"color", boundary_color_from_rgb(v, 255 - v, v)}};
    EXPECT_EQ(boundary_color_rgb(b), (std::array<int, 3>{v, 255 - v, v})) << v;
  }
  const ci::math::vec4<float> orange = boundary_color_from_rgb(255, 128, 0);
  EXPECT_EQ(orange.x, 1.0f);
  EXPECT_NEAR(orange.y, 0.50196f, 1e-5f);
  EXPECT_EQ(orange.z, 0.0f);
  EXPECT_EQ(orange.w, 1.0f);
  EXPECT_EQ(boundary_color_rgb({}), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(boundary_color_rgb({{"color", std::vector<float>{1, 1, 1, 1}}}), (std::array<int, 3>{0, 0, 0}));
}

// Loading hands each page its variant (an empty map when absent) and the
// copy's "id" as own index (0 when absent), and the fields show the copy.
TEST(BoundaryPanelModel, LoadingFeedsThePages) {
  Panel panel;
  panel.model.SetBoundary(air_boundary(), -1);
  EXPECT_EQ(panel.model.NameText(), L"Esterno \u00B0");
  EXPECT_EQ(panel.model.GroupText(), L"g");
  EXPECT_EQ(panel.model.NotesText(), L"");
  EXPECT_EQ(panel.model.ColorShown(), (std::array<int, 3>{255, 127, 0}));
  EXPECT_EQ(panel.model.Page(0).OwnIndex(), 1);
  EXPECT_EQ(ci::parameter_value<double>("air_temperature", panel.model.Page(0).ParameterMap()), 20.0);
  EXPECT_TRUE(panel.model.Page(1).ParameterMap().empty());
  EXPECT_EQ(ci::parameter_value<std::string>("base", panel.model.Page(2).ParameterMap()), "dew");
  EXPECT_FALSE(panel.model.Page(0).Placement().empty());
  EXPECT_GT(panel.layoutChanged, 0);

  panel.model.SetBoundary({{"type", std::string("fixed_temperature")}}, -1);
  EXPECT_EQ(panel.model.Page(2).OwnIndex(), 0);
  EXPECT_EQ(panel.model.NameText(), L"");
  EXPECT_EQ(panel.model.ColorShown(), (std::array<int, 3>{0, 0, 0}));
}

// Guards the list selection: a selection of -1 or past the end is stored as
// "id" but selects nothing, and edits of such a copy are kept in the copy
// without calling the bridge, which would write at that index; inside the
// list every edit (Enter and focus loss each count) is reported.
TEST(BoundaryPanelModel, EditsReachTheBridgeOnlyWithABoundarySelected) {
  for (int selection : {-1, 2, 5}) {
    Panel panel;
    panel.model.SetBoundary(air_boundary(), -1);
    panel.model.FillBoundaryList({L"A", L"B"}, selection);
    EXPECT_EQ(ci::parameter_value<int>("id", panel.model.Boundary()), selection);
    EXPECT_EQ(panel.model.ListSelection(), -1);
    EXPECT_EQ(panel.model.SelectedBoundary(), -1);
    panel.model.EditName(L"new");
    panel.model.Page(0).CommitField(PropertyField::AnalysisGroup, L"x");
    EXPECT_EQ(panel.boundaryChanged, 0) << selection;
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", panel.model.Boundary()), L"new");
  }

  Panel panel;
  panel.model.SetBoundary(air_boundary(), -1);
  panel.model.FillBoundaryList({L"A", L"B"}, 1);
  EXPECT_EQ(panel.model.ListSelection(), 1);
  EXPECT_EQ(panel.model.Page(0).Choice(PropertyChoice::Base).items.size(), 1u) << "names given to the pages later";
  panel.model.EditName(L"n");
  panel.model.EditName(L"n");
  panel.model.EditGroup(L"G");
  panel.model.EditNotes(L"note");
  panel.model.EditColor(255, 128, 0);
  EXPECT_EQ(panel.boundaryChanged, 5);
  const ParameterMap& b = panel.model.Boundary();
  EXPECT_EQ(b.at("name").type(), typeid(std::wstring));
  EXPECT_EQ(ci::parameter_value<std::wstring>("notes", b), L"note");
  EXPECT_EQ(panel.model.ColorShown(), (std::array<int, 3>{255, 128, 0}));

  // A page edit lands in the copy's variant map; a choice also relays out.
  panel.model.Page(1).CommitField(PropertyField::AnalysisGroup, L"dew group");
  const ParameterMap* dew = ci::find_parameter_map("dew", panel.model.Boundary());
  ASSERT_NE(dew, nullptr);
  EXPECT_EQ(ci::parameter_value<std::wstring>("analysis_group", *dew), L"dew group");
  const int layouts = panel.layoutChanged;
  panel.model.Page(0).Choose(PropertyChoice::HumidityType, 0);
  EXPECT_GT(panel.layoutChanged, layouts);
  EXPECT_EQ(panel.boundaryChanged, 7);

  // A type change is applied to the copy and the pages, not reported.
  panel.model.ChooseType(1);
  EXPECT_EQ(ci::parameter_value<std::string>("type", panel.model.Boundary()), "fixed_temperature");
  EXPECT_EQ(panel.boundaryChanged, 7);
  panel.model.ChooseType(9);
  EXPECT_EQ(panel.model.TypeSelection(), 1);
}

// Covers the increased-resistance block: absent keys read false, 0, 0 and
// 2; an edit hands the whole map to its callback, installed or not.
TEST(BoundaryPanelModel, IncreasedResistanceDefaultsAndMap) {
  Panel panel;
  panel.model.FillIncreasedResistance({L"A", L"B"}, {});
  const IncreasedResistance shown = panel.model.IncreasedResistanceShown();
  EXPECT_FALSE(shown.active);
  EXPECT_EQ(shown.boundaryToIncrease, 0);
  EXPECT_EQ(shown.increasedBoundary, 0);
  EXPECT_EQ(shown.tolerance, 2);
  panel.model.IncreasedResistanceChanged({true, 1, -1, 0});  // no callback installed: nothing happens

  ParameterMap received;
  panel.model.SetIncreasedResistanceChangedFunction([&](const ParameterMap& m) { received = m; });
  panel.model.IncreasedResistanceChanged({true, 1, -1, 0});
  EXPECT_TRUE(ci::parameter_bool("active", received));
  EXPECT_EQ(ci::parameter_value<int>("boundary_to_increase", received), 1);
  EXPECT_EQ(ci::parameter_value<int>("increased_boundary", received), -1);
  EXPECT_EQ(ci::parameter_value<int>("tolerance", received), 0);
  const IncreasedResistance back = read_increased_resistance(received);
  EXPECT_EQ(back.increasedBoundary, -1);
}

// The simple layout shows two notebook pages but keeps feeding the third,
// and applies both modes to every page.
TEST(BoundaryPanelModel, SimpleLayoutKeepsTheMoldPageFed) {
  Panel panel;
  panel.model.SetSimpleLayout();
  EXPECT_EQ(panel.model.NotebookPageCount(), 2);
  panel.model.SetBoundary(air_boundary(), -1);
  EXPECT_EQ(ci::parameter_value<std::string>("base", panel.model.Page(2).ParameterMap()), "dew");
  for (int i = 0; i < BoundaryPanelModel::kPageCount; ++i) {
    EXPECT_TRUE(panel.model.Page(i).Rows().Simplified()) << i;
    EXPECT_EQ(panel.model.Page(i).Rows().Row("flow_rate"), -1) << i;
  }
}

// Switching units twice: the labels follow the system, the fields are
// re-expressed and then shown again from the copy, so SI -> US -> SI ends
// exactly where it started.
TEST(BoundaryPanelModel, UnitSwitchRoundTrip) {
  Panel panel;
  panel.model.SetBoundary(air_boundary(), -1);
  auto units = std::make_shared<ci::UnitsManager>();
  units->SetSystem(L"SI");
  panel.model.SetUnits(units);
  const BoundaryPropertiesModel& flows = panel.model.Page(0);
  EXPECT_EQ(flows.FieldText(PropertyField::AirTemperature), L"20.000");
  units->SetSystem(L"US");
  panel.model.SetUnits(units);
  EXPECT_EQ(flows.FieldText(PropertyField::AirTemperature), L"68.000");
  EXPECT_EQ(flows.UnitLabel(PropertyField::AirTemperature), L"\u00B0F");
  EXPECT_EQ(flows.UnitLabel(PropertyField::SurfaceResistance), L"(h*ft\u00B2*F)/Btu");
  units->SetSystem(L"SI");
  panel.model.SetUnits(units);
  EXPECT_EQ(flows.FieldText(PropertyField::AirTemperature), L"20.000");
  EXPECT_EQ(flows.UnitLabel(PropertyField::AirTemperature), L"\u00B0C");
}

}  // namespace
