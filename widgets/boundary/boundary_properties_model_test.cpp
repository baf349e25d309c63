// Covers one boundary variant page without a window: the hidden flags its
// types set, the "Use settings:" entries, what edits write, what every ">>"
// dialog is given and writes back after OK, and the climatic info text.
#include "widgets/boundary/boundary_properties_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "widgets/boundary/surface_resistance_standards.h"
#include "widgets/boundary/testing/scripted_dialogs.h"
#include "widgets/climate/testing/climate_test_support.h"

namespace {

using namespace VexalmorinthapelWidgets;
using boundary_test::ScriptedDialogs;
using ci::ParameterMap;
using C = PropertyControl;

std::shared_ptr<ci::UnitsManager> units(const wchar_t* system) {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(system);
  return u;
}

// A page with a units manager that records every change it reports.
struct Page {
  std::shared_ptr<UnitChoiceBinder> binder = std::make_shared<UnitChoiceBinder>();
  std::vector<std::pair<ParameterMap, bool>> changes;
  BoundaryPropertiesModel model;
  Page(int flags, const char* variant, const wchar_t* system = L"SI")
      : model(flags, variant, binder, [this](ParameterMap& map, bool relayout) { changes.emplace_back(map, relayout); }) {
    binder->SetUnitsManager(units(system));
    model.SetClimaticData(climate_test::countries());
  }
  Page& With(ParameterMap map, int own = 0) {
    model.SetParameterMap(map, own);
    model.UpdateControls(false);
    return *this;
  }
};

// Guards the hidden flags of UpdateControls by type: the info text only for
// "climatic_zone", the value row only for "fixed", ">>" only for the types
// with a dialog, the factor only for the proportional types; the same rules
// for both temperature prefixes.
TEST(BoundaryPropertiesModel, TypesShowTheirRowsAndButtons) {
  struct Temperature {
    const char* type;
    bool info, value, button, factor;  // shown
  } const temperatures[] = {
      {"fixed", false, true, false, false},         {"climatic_zone", true, false, true, false},
      {"houses", false, false, true, false},        {"per_month", false, false, true, false},
      {"curve", false, false, true, false},         {"int_ext_prop", false, false, true, true},
      {"ext_prop", false, false, false, true},      {"unknown", false, false, false, false},
  };
  for (const Temperature& t : temperatures) {
    Page page(1, "flows");
    page.With({{"air_temperature_type", std::string(t.type)}, {"temperature_type", std::string(t.type)}});
    const auto& m = page.model;
    for (auto [info, value, unit, button, factor] :
         {std::tuple{C::AirTemperatureInfo, C::AirTemperatureField, C::AirTemperatureUnit, C::AirTemperatureTypeButton,
                     C::AirTemperatureFactorField},
          std::tuple{C::TemperatureInfo, C::TemperatureField, C::TemperatureUnit, C::TemperatureTypeButton,
                     C::TemperatureFactorField}}) {
      EXPECT_EQ(!m.IsHidden(info), t.info) << t.type;
      EXPECT_EQ(!m.IsHidden(value), t.value) << t.type;
      EXPECT_EQ(!m.IsHidden(unit), t.value) << t.type;
      EXPECT_EQ(!m.IsHidden(button), t.button) << t.type;
      EXPECT_EQ(!m.IsHidden(factor), t.factor) << t.type;
    }
  }
  struct Other {
    const char* humidity;
    bool info, value, button;
    const char* flow;
    bool flowValue, flowButton;
  } const others[] = {
      {"fixed", false, true, false, "fixed", true, false},
      {"climatic_zone", true, false, true, "per_month", false, true},
      {"per_month", false, false, true, "curve", false, true},
      {"curve", false, false, true, "other", false, false},
      {"storages", false, false, false, "fixed", true, false},
  };
  for (const Other& o : others) {
    Page page(2, "dew");
    page.With({{"humidity_type", std::string(o.humidity)}, {"flow_rate_type", std::string(o.flow)}});
    const auto& m = page.model;
    EXPECT_EQ(!m.IsHidden(C::HumidityInfo), o.info) << o.humidity;
    EXPECT_EQ(!m.IsHidden(C::HumidityField), o.value) << o.humidity;
    EXPECT_EQ(!m.IsHidden(C::HumidityTypeButton), o.button) << o.humidity;
    EXPECT_EQ(!m.IsHidden(C::FlowRateField), o.flowValue) << o.flow;
    EXPECT_EQ(!m.IsHidden(C::FlowRateTypeButton), o.flowButton) << o.flow;
  }
}

// The type choices come from the descriptors as they stand: the temperature
// and humidity kinds offer their choices and select the stored one; the
// resistance and flow-rate kinds offer none, so their choices are hidden.
TEST(BoundaryPropertiesModel, TypeChoicesFollowTheDescriptors) {
  Page page(1, "flows");
  page.With({{"temperature_type", std::string("per_month")}, {"humidity_type", std::string("nonsense")}});
  const ChoiceState& temperature = page.model.Choice(PropertyChoice::TemperatureType);
  ASSERT_EQ(temperature.values.size(), 6u);
  EXPECT_EQ(temperature.values[3], L"per_month");
  EXPECT_EQ(temperature.selection, 3);
  EXPECT_EQ(page.model.Choice(PropertyChoice::HumidityType).selection, -1);
  EXPECT_EQ(page.model.Choice(PropertyChoice::AirTemperatureType).selection, 0) << "absent reads as fixed";
  EXPECT_FALSE(page.model.IsHidden(C::TemperatureTypeChoice));
  EXPECT_TRUE(page.model.IsHidden(C::ResistanceTypeChoice));
  EXPECT_TRUE(page.model.IsHidden(C::FlowRateTypeChoice));
}

// Covers the "Use settings:" entries: "Dedicated" first; the page's own
// variant for every other boundary; on "dew" the "flows" of every boundary
// (its own included), on "mold" the "dew" ones; names of 31 characters and
// more shortened to 28 and "..."; a base that matches no entry selects
// "Dedicated"; UpdateControls answers true on every call.
TEST(BoundaryPropertiesModel, BaseChoiceEntries) {
  const std::wstring thirty(30, L'x'), thirtyOne = L"abcdefghijklmnopqrstuvwxyz01234";
  const std::wstring shortened = L"abcdefghijklmnopqrstuvwxyz01...";
  Page dew(2, "dew");
  dew.model.SetBoundaryNames({L"A", thirty, L"Own", thirtyOne});
  dew.With({{"base", std::string("flows")}, {"base_boundary_id", 2}}, 2);
  const ChoiceState& choice = dew.model.Choice(PropertyChoice::Base);
  EXPECT_EQ(choice.items,
            (std::vector<std::wstring>{L"Dedicated", L"Dew - A", L"Dew - " + thirty, L"Dew - " + shortened,
                                       L"Flows - A", L"Flows - " + thirty, L"Flows - Own", L"Flows - " + shortened}));
  EXPECT_EQ(choice.selection, 6);
  EXPECT_EQ(dew.model.BaseEntries()[6], (BaseEntry{2, "flows"}));

  struct Case {
    ParameterMap map;
    int selection;
  } const cases[] = {
      {{}, 0},
      {{{"base", std::string("none")}, {"base_boundary_id", -1}}, 0},
      {{{"base", std::string("dew")}, {"base_boundary_id", 3}}, 3},
      {{{"base", std::string("dew")}}, 0},  // the id defaults to the own index, which is no entry
      {{{"base", std::string("mold")}, {"base_boundary_id", 0}}, 0},
  };
  for (const Case& c : cases) {
    dew.model.SetParameterMap(c.map, 2);
    EXPECT_TRUE(dew.model.UpdateControls(false));
    EXPECT_EQ(dew.model.Choice(PropertyChoice::Base).selection, c.selection);
  }
  EXPECT_TRUE(dew.model.UpdateControls(false)) << "unchanged map, no force";

  Page mold(2, "mold");
  mold.model.SetBoundaryNames({L"A", L"B"});
  mold.With({}, 1);
  EXPECT_EQ(mold.model.Choice(PropertyChoice::Base).items,
            (std::vector<std::wstring>{L"Dedicated", L"Mold - A", L"Dew - A", L"Dew - B"}));
  Page flows(1, "flows");
  flows.model.SetBoundaryNames({L"A", L"B"});
  flows.With({}, 0);
  EXPECT_EQ(flows.model.Choice(PropertyChoice::Base).items, (std::vector<std::wstring>{L"Dedicated", L"Flows - B"}));
}

// Covers the edits: a base or type picked is written and reported with
// relayout; the resistance type and an item outside the choice write
// nothing; fields are read through the binder in the display unit (US: 50 F
// stores 10 °C, 65 % stores 0.65), factors as plain leading numbers, the
// analysis group as wide text, all reported without relayout.
TEST(BoundaryPropertiesModel, EditsWriteTheMapAndReport) {
  Page page(1, "flows", L"US");
  page.model.SetBoundaryNames({L"A", L"B"});
  page.With({{"air_temperature", 20.0}, {"humidity", 0.65}, {"air_temperature_factor", 0.45}});
  EXPECT_EQ(page.model.FieldText(PropertyField::AirTemperature), L"68.000");
  EXPECT_EQ(page.model.UnitLabel(PropertyField::AirTemperature), L"\u00B0C") << "refreshed by the owner, not here";
  EXPECT_EQ(page.model.FieldText(PropertyField::Humidity), L"65.000");
  EXPECT_EQ(page.model.FieldText(PropertyField::AirTemperatureFactor), L"0.450");
  EXPECT_EQ(page.model.FieldText(PropertyField::SurfaceResistance), L"0.000") << "absent reads 0";

  page.model.Choose(PropertyChoice::Base, 1);
  page.model.Choose(PropertyChoice::TemperatureType, 4);
  page.model.Choose(PropertyChoice::ResistanceType, 0);
  page.model.Choose(PropertyChoice::AirTemperatureType, -1);
  page.model.Choose(PropertyChoice::AirTemperatureType, 6);
  ASSERT_EQ(page.changes.size(), 2u);
  EXPECT_TRUE(page.changes[0].second);
  const ParameterMap& map = page.model.ParameterMap();
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", map), 1);
  EXPECT_EQ(ci::parameter_value<std::string>("base", map), "flows");
  EXPECT_EQ(ci::parameter_value<std::string>("temperature_type", map), "int_ext_prop");
  EXPECT_FALSE(map.count("air_temperature_type"));

  struct Case {
    PropertyField field;
    const wchar_t* text;
    const char* key;
    double stored;
  } const cases[] = {
      {PropertyField::AirTemperature, L"50", "air_temperature", 10.0},
      {PropertyField::Humidity, L"65", "humidity", 0.65},
      {PropertyField::PhiSat, L"abc", "phi_sat", 0.0},
      {PropertyField::TemperatureFactor, L"0.3 of it", "temperature_factor", 0.3},
      {PropertyField::AirTemperatureFactor, L"1e999", "air_temperature_factor", 0.0},
  };
  for (const Case& c : cases) {
    page.model.CommitField(c.field, c.text);
    EXPECT_DOUBLE_EQ(ci::parameter_value<double>(c.key, page.model.ParameterMap()), c.stored) << c.text;
    EXPECT_FALSE(page.changes.back().second);
  }
  page.model.CommitField(PropertyField::AnalysisGroup, L"Gruppo \u00E8");
  EXPECT_EQ(ci::parameter_value<std::wstring>("analysis_group", page.model.ParameterMap()), L"Gruppo \u00E8");
  EXPECT_EQ(page.changes.size(), 8u);
}

// An empty change callback or provider is skipped instead of throwing
// inside an event handler: the map is still written.
TEST(BoundaryPropertiesModel, EmptyCallbacksAreSkipped) {
  BoundaryPropertiesModel model(1, "flows", nullptr, nullptr);
  model.SetParameterMap({{"temperature_type", std::string("per_month")}}, 0);
  model.CommitField(PropertyField::AnalysisGroup, L"g");
  model.Choose(PropertyChoice::AirTemperatureType, 1);
  ScriptedDialogs dialogs;
  EXPECT_TRUE(model.PressButton(PropertyButton::Temperature, dialogs));
  EXPECT_TRUE(dialogs.referencesSeen.empty());
  EXPECT_EQ(ci::parameter_value<std::string>("air_temperature_type", model.ParameterMap()), "climatic_zone");
}

// The ">>" dispatch as a table: which dialog each type opens, what it is
// given (stored lists normalised to twelve, humidities as percentages, the
// curve quantity, the providers' boundaries and coupling), and what OK
// writes. Types without a dialog open nothing and write nothing.
TEST(BoundaryPropertiesModel, ButtonsOpenTheDialogOfTheirType) {
  using Check = std::function<void(const ParameterMap&, const ScriptedDialogs&)>;
  struct Case {
    int flags;
    const char* variant;
    PropertyButton button;
    ParameterMap map;
    const char* dialog;  // nullptr: none
    Check check;
  };
  const Case cases[] = {
      {1, "flows", PropertyButton::AirTemperature,
       {{"air_temperature_type", std::string("climatic_zone")}, {"air_temperature_climatic_country", 7}},
       "climatic_zone",
       [](const ParameterMap& m, const ScriptedDialogs& d) {
         EXPECT_EQ(d.zoneSeen.Country(), 2) << "stored index passed on, normalised by the dialog";
         EXPECT_EQ(ci::parameter_value<int>("air_temperature_climatic_country", m), 0);
         EXPECT_EQ(ci::parameter_value<int>("air_temperature_climatic_city", m), 1);
         EXPECT_EQ(ci::parameter_value<int>("air_temperature_climatic_town", m), 2);
         EXPECT_EQ(m.at("air_temperature_climatic_altitude").type(), typeid(float));
         EXPECT_EQ(ci::parameter_value<float>("air_temperature_climatic_altitude", m), 250.0f);
       }},
      {1, "flows", PropertyButton::Temperature,
       {{"temperature_type", std::string("houses")}, {"temperature_houses", std::vector<int>{1, 0, 1}}}, "heating",
       [](const ParameterMap& m, const ScriptedDialogs& d) {
         EXPECT_EQ(d.heatingSeen, (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
         EXPECT_EQ(ci::parameter_value<std::vector<int>>("temperature_houses", m), d.heating);
       }},
      {2, "dew", PropertyButton::Temperature,
       {{"temperature_type", std::string("per_month")}, {"temperature_per_month", std::vector<float>(14, 3.0f)}},
       "per_month_temperature",
       [](const ParameterMap& m, const ScriptedDialogs& d) {
         EXPECT_EQ(d.valuesSeen, std::vector<float>(12, 3.0f));
         EXPECT_EQ(d.referencesSeen, (std::vector<std::wstring>{L"In", L"Out"}));
         EXPECT_EQ(ci::parameter_value<std::vector<float>>("temperature_per_month", m), std::vector<float>(12, 50.0f));
       }},
      {1, "flows", PropertyButton::AirTemperature, {{"air_temperature_type", std::string("curve")}}, "curve",
       [](const ParameterMap& m, const ScriptedDialogs& d) {
         EXPECT_EQ(d.curveSeen.quantity, 1);
         EXPECT_EQ(d.curveSeen.variant, "flows");
         EXPECT_EQ(d.curveSeen.boundaries.size(), 2u);
         EXPECT_EQ(ci::parameter_value<int>("int_ext_couple", d.curveSeen.coupling), 4);
         EXPECT_EQ(d.curveSeen.fontsFolder, L"fonts");
         ci::numeric::InterpolationCurveBuilder<double> curve;
         ASSERT_TRUE(ci::get_parameter("air_temperature_curve", m, curve));
         ASSERT_EQ(curve.keys.size(), 1u);
         EXPECT_EQ(curve.keys[0].value, 7.0);
       }},
      {1, "flows", PropertyButton::Temperature, {{"temperature_type", std::string("int_ext_prop")}},
       "surrounding_environment",
       [](const ParameterMap& m, const ScriptedDialogs&) {
         EXPECT_EQ(m.at("temperature_factor").type(), typeid(double));
         EXPECT_EQ(ci::parameter_value<double>("temperature_factor", m), static_cast<double>(0.45f));
         EXPECT_FALSE(m.count("air_temperature_factor"));
       }},
      {1, "flows", PropertyButton::Temperature, {{"temperature_type", std::string("ext_prop")}}, nullptr, nullptr},
      {1, "flows", PropertyButton::AirTemperature, {}, nullptr, nullptr},
      {2, "mold", PropertyButton::Humidity,
       {{"humidity_type", std::string("per_month")}, {"humidity_per_month", std::vector<float>{0.65f}}},
       "per_month_humidity",
       [](const ParameterMap& m, const ScriptedDialogs& d) {
         EXPECT_EQ(d.valuesSeen[0], 65.0f);
         EXPECT_EQ(ci::parameter_value<std::vector<float>>("humidity_per_month", m), std::vector<float>(12, 0.5f));
       }},
      {2, "dew", PropertyButton::Humidity, {{"humidity_type", std::string("climatic_zone")}}, "climatic_zone",
       [](const ParameterMap& m, const ScriptedDialogs&) {
         EXPECT_EQ(ci::parameter_value<int>("humidity_climatic_town", m), 2);
         EXPECT_FALSE(m.count("temperature_climatic_town"));
       }},
      {2, "dew", PropertyButton::Humidity, {{"humidity_type", std::string("curve")}}, "curve",
       [](const ParameterMap& m, const ScriptedDialogs& d) {
         EXPECT_EQ(d.curveSeen.quantity, 2);
         EXPECT_TRUE(m.count("humidity_curve"));
       }},
      {2, "dew", PropertyButton::Humidity, {{"humidity_type", std::string("storages")}}, nullptr, nullptr},
      {1, "flows", PropertyButton::FlowRate, {{"flow_rate_type", std::string("per_month")}}, "per_month_flow_rate",
       [](const ParameterMap& m, const ScriptedDialogs& d) {
         EXPECT_EQ(d.valuesSeen, std::vector<float>(12, 0.0f));
         EXPECT_EQ(ci::parameter_value<std::vector<float>>("flow_rate_per_month", m), std::vector<float>(12, 50.0f));
       }},
      {1, "flows", PropertyButton::FlowRate, {{"flow_rate_type", std::string("curve")}}, "curve",
       [](const ParameterMap&, const ScriptedDialogs& d) { EXPECT_EQ(d.curveSeen.quantity, 3); }},
      {1, "flows", PropertyButton::Resistance, {{"surface_resistance_computation", ParameterMap{{"angle", 30.0}}}},
       "iso6946",
       [](const ParameterMap& m, const ScriptedDialogs& d) {
         EXPECT_FALSE(d.resistanceSeen.simplified);
         EXPECT_EQ(ci::parameter_value<double>("angle", d.resistanceSeen.inputs), 30.0);
         EXPECT_EQ(ci::parameter_value<double>("surface_resistance", m), 0.13);
         const ParameterMap* inputs = ci::find_parameter_map("surface_resistance_computation", m);
         ASSERT_NE(inputs, nullptr);
         EXPECT_TRUE(ci::parameter_bool("used", *inputs));
       }},
      {2, "mold", PropertyButton::Resistance, {}, "iso13788",
       [](const ParameterMap& m, const ScriptedDialogs&) { EXPECT_TRUE(m.count("surface_resistance_computation")); }},
      {3, "other", PropertyButton::Resistance, {}, nullptr, nullptr},
  };
  for (bool ok : {true, false}) {
    for (const Case& c : cases) {
      Page page(c.flags, c.variant);
      page.model.SetFolders(L"data", L"user", L"fonts");
      page.model.SetBoundaryListProvider([](std::vector<ParameterMap>& list) {
        list = {{{"name", std::wstring(L"In")}}, {{"name", std::wstring(L"Out")}}};
      });
      page.model.SetCouplingParametersProvider([] { return ParameterMap{{"int_ext_couple", 4}}; });
      page.With(c.map);
      ScriptedDialogs dialogs;
      dialogs.ok = ok;
      const bool written = page.model.PressButton(c.button, dialogs);
      const std::string what = std::string(c.variant) + " " + (c.dialog ? c.dialog : "none") + (ok ? " OK" : " Cancel");
      EXPECT_EQ(dialogs.opened, c.dialog ? std::vector<std::string>{c.dialog} : std::vector<std::string>{}) << what;
      EXPECT_EQ(written, ok && c.dialog) << what;
      EXPECT_EQ(page.changes.size(), written ? 1u : 0u) << what;
      if (written) {
        EXPECT_FALSE(page.changes[0].second) << what;
        c.check(page.model.ParameterMap(), dialogs);
      } else {
        EXPECT_EQ(page.model.ParameterMap().size(), c.map.size()) << what;
      }
    }
  }
}

// What a dialog wrote shows at once, before any relayout: the zone summary
// and the computed resistance; the rows are not rebuilt.
TEST(BoundaryPropertiesModel, DialogResultsShowAtOnce) {
  Page page(1, "flows");
  page.With({{"air_temperature_type", std::string("climatic_zone")}});
  ScriptedDialogs dialogs;  // zone: city 1, town 2 at 250 m; resistance 0.13
  ASSERT_TRUE(page.model.PressButton(PropertyButton::AirTemperature, dialogs));
  EXPECT_EQ(page.model.InfoText(PropertyButton::AirTemperature), L"Valle, B (250 m), Alpha");
  ASSERT_TRUE(page.model.PressButton(PropertyButton::Resistance, dialogs));
  EXPECT_EQ(page.model.FieldText(PropertyField::SurfaceResistance), L"0.130");
  ASSERT_EQ(page.changes.size(), 2u);
  EXPECT_FALSE(page.changes[0].second);
  EXPECT_FALSE(page.changes[1].second);
}

// The surface-resistance dialog opens on the environment of the condition:
// a first opening of an internal condition shows the internal environment
// (one OK gives Rsi 0.13, not Rse 0.04), of an external one the external;
// inputs chosen before stay; an unknown environment leaves the dialog's own.
TEST(BoundaryPropertiesModel, ResistanceDialogOpensOnTheConditionsEnvironment) {
  struct Case {
    const char* what;
    int flags;
    const char* variant;
    int environment;
    ParameterMap stored;
    std::function<void(const ParameterMap&)> check;
  };
  auto alternative = [](const ParameterMap& inputs) {
    return ci::parameter_value<std::string>("__descriptor_name__", ci::parameter_value<ParameterMap>("values", inputs));
  };
  const Case cases[] = {
      {"internal, EN ISO 6946", 1, "flows", 1, {},
       [&](const ParameterMap& in) {
         EXPECT_EQ(alternative(in), "__internal__");
         EXPECT_NEAR(ISO6946SurfaceResistance(in), 0.13, 5e-3);
       }},
      {"external, EN ISO 6946", 1, "flows", 0, {},
       [&](const ParameterMap& in) {
         EXPECT_EQ(alternative(in), "__external__");
         EXPECT_NEAR(ISO6946SurfaceResistance(in), 0.04, 5e-3);
       }},
      {"internal, EN ISO 13788", 2, "dew", 1, {},
       [](const ParameterMap& in) { EXPECT_EQ(ci::parameter_value<std::string>("surface_type", in), "in_structure"); }},
      {"chosen before", 1, "flows", 1, {{"surface_resistance_computation", ParameterMap{{"angle", 30.0}}}},
       [](const ParameterMap& in) { EXPECT_EQ(in.count("values"), 0u); }},
      {"not known", 1, "flows", -1, {}, [](const ParameterMap& in) { EXPECT_TRUE(in.empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(c.flags, c.variant);
    int asked = -2;
    page.model.SetEnvironmentProvider([&](int id) {
      asked = id;
      return c.environment;
    });
    page.With(c.stored, 1);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(page.model.PressButton(PropertyButton::Resistance, dialogs));
    EXPECT_EQ(asked, 1) << "asked about the condition shown";
    EXPECT_EQ(dialogs.resistanceSeen.environment, c.environment);
    c.check(dialogs.resistanceSeen.inputs);
  }
}

// The simplified flag reaches the EN ISO 6946 dialog of the "flows" page.
TEST(BoundaryPropertiesModel, SimplifiedModeReachesTheResistanceDialog) {
  Page page(1, "flows");
  page.model.ApplySimplifiedMode();
  ScriptedDialogs dialogs;
  ASSERT_TRUE(page.model.PressButton(PropertyButton::Resistance, dialogs));
  EXPECT_TRUE(dialogs.resistanceSeen.simplified);
}

// Covers the climatic info text "[town, ]city (alt m), country": altitude 0
// is the city's own, a town index outside the table shows no town, indices
// outside the tables give an empty text; the altitude is shown in the
// display unit of metres.
TEST(BoundaryPropertiesModel, ClimaticInfoText) {
  const auto data = climate_test::countries();
  const auto si = units(L"SI");
  const auto usUnits = units(L"US");
  struct Case {
    ParameterMap map;
    const ci::UnitsManager* units;
    const wchar_t* text;
  } const cases[] = {
      {{}, si.get(), L"A (39 m), Alpha"},
      {{{"p_climatic_city", 1}, {"p_climatic_town", 0}}, si.get(), L"N, B (122 m), Alpha"},
      {{{"p_climatic_town", 3}, {"p_climatic_altitude", 500.0f}}, si.get(), L"A (500 m), Alpha"},
      {{{"p_climatic_altitude", 100.0f}}, usUnits.get(), L"A (328 ft), Alpha"},
      {{{"p_climatic_altitude", 100.0f}}, nullptr, L"A (100 m), Alpha"},
      {{{"p_climatic_country", 1}}, si.get(), L""},
      {{{"p_climatic_country", 3}}, si.get(), L""},
      {{{"p_climatic_city", -1}}, si.get(), L""},
      {{{"p_climatic_city", 2}}, si.get(), L""},
  };
  for (const Case& c : cases) EXPECT_EQ(climatic_info_text(c.map, "p", data, c.units), c.text) << c.text;

  Page page(1, "flows");
  page.With({{"air_temperature_type", std::string("climatic_zone")}, {"humidity_climatic_city", 1}});
  EXPECT_EQ(page.model.InfoText(PropertyButton::AirTemperature), L"A (39 m), Alpha");
  EXPECT_EQ(page.model.InfoText(PropertyButton::Humidity), L"B (122 m), Alpha");
  // After the simplified mode the info text shows again for a climatic zone.
  page.model.ApplySimplifiedMode();
  page.model.UpdateControls(false);
  EXPECT_FALSE(page.model.IsHidden(C::AirTemperatureInfo));
  EXPECT_TRUE(page.model.IsHidden(C::AirTemperatureTypeChoice));
  bool infoPlaced = false;
  for (const auto& p : page.model.RebuildRows("environment_air")) infoPlaced |= p.control == C::AirTemperatureInfo;
  EXPECT_TRUE(infoPlaced);
}

}  // namespace
