// The logic of one variant page of the boundary panel ("flows", "dew" or
// "mold"), without a window: it holds a copy of the variant map, what every
// control shows (choices, info texts, value fields, hidden flags), the rows
// to place, and writes every edit and every ">>" dialog result into the map,
// then tells its owner through the change callback. The window mirrors it.
// The unit binder is shared with the owner; the model owns its fields.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/climatic_data.h"
#include "widgets/boundary/boundary_dialogs.h"
#include "widgets/boundary/boundary_property_rows.h"
#include "widgets/params/unit_choice_binder.h"

namespace VexalmorinthapelWidgets {

// The six choices of a page.
enum class PropertyChoice { Base, AirTemperatureType, TemperatureType, ResistanceType, HumidityType, FlowRateType };
inline constexpr int kPropertyChoiceCount = 6;

// The typed fields of a page and the keys they are stored under.
enum class PropertyField {
  AirTemperature, AirTemperatureFactor, Temperature, TemperatureFactor, SurfaceResistance, Humidity, PhiSat,
  FlowRate, AnalysisGroup,
};
inline constexpr int kPropertyFieldCount = 9;

// The ">>" buttons.
enum class PropertyButton { AirTemperature, Temperature, Resistance, Humidity, FlowRate };

// Items shown by a choice, with the stored value of each, and its selection.
struct ChoiceState {
  std::vector<std::wstring> items;
  std::vector<std::wstring> values;  // stored value of each item, widened
  int selection = -1;
};

// One "Use settings:" entry: a boundary index and the variant taken over
// ({-1, "none"} for "Dedicated").
struct BaseEntry {
  int boundary = -1;
  std::string variant = "none";
  bool operator==(const BaseEntry& o) const { return boundary == o.boundary && variant == o.variant; }
};

// "[town, ]city (alt unit), country" for the climatic keys under `prefix`;
// empty for indices outside the tables. Altitude 0 is the city's own.
std::wstring climatic_info_text(const ci::ParameterMap& map, const std::string& prefix,
                                const std::vector<ci::heat_conduction_2d::ClimaticCountry>& data,
                                const ci::UnitsManager* units);

// A boundary name as the base choice shows it: 31 characters or more become
// the first 28 and "...".
std::wstring short_boundary_name(const std::wstring& name);

class BoundaryPropertiesModel {
 public:
  using ChangeCallback = std::function<void(ci::ParameterMap& variant, bool relayout)>;
  using BoundaryListProvider = std::function<void(std::vector<ci::ParameterMap>&)>;
  using CouplingProvider = std::function<ci::ParameterMap()>;
  // The environment of a condition by its index: 0 external, 1 internal,
  // -1 not known.
  using EnvironmentProvider = std::function<int(int)>;

  // Fills the five type choices from the boundary descriptors as they stand
  // (a choice with fewer than two items is hidden) and binds the six unit
  // fields to `binder` with "%.3f".
  BoundaryPropertiesModel(int kindFlags, std::string variant, std::shared_ptr<UnitChoiceBinder> binder,
                          ChangeCallback onChange);
  BoundaryPropertiesModel(const BoundaryPropertiesModel&) = delete;  // the binder points at its fields
  BoundaryPropertiesModel& operator=(const BoundaryPropertiesModel&) = delete;

  int KindFlags() const { return m_kindFlags; }
  const std::string& Variant() const { return m_variant; }

  void SetFolders(std::wstring data, std::wstring second, std::wstring fonts);
  void SetClimaticData(std::vector<ci::heat_conduction_2d::ClimaticCountry> data) { m_climaticData = std::move(data); }
  void SetBoundaryListProvider(BoundaryListProvider p) { m_boundaryList = std::move(p); }
  void SetCouplingParametersProvider(CouplingProvider p) { m_coupling = std::move(p); }
  void SetEnvironmentProvider(EnvironmentProvider p) { m_environment = std::move(p); }
  void SetBoundaryNames(std::vector<std::wstring> names) { m_names = std::move(names); }
  void SetParameterMap(const ci::ParameterMap& map, int ownIndex);

  const ci::ParameterMap& ParameterMap() const { return m_map; }
  int OwnIndex() const { return m_ownIndex; }

  // Shows the map in the controls; true when the rows are to be rebuilt,
  // which is on every call (the base choice is refilled each time).
  bool UpdateControls(bool force);

  // ---- what the controls show ----
  const ChoiceState& Choice(PropertyChoice c) const { return m_choices[static_cast<int>(c)]; }
  const std::vector<BaseEntry>& BaseEntries() const { return m_baseEntries; }
  std::wstring FieldText(PropertyField f) const { return m_fields[static_cast<int>(f)].GetText(); }
  std::wstring UnitLabel(PropertyField f) const;
  const std::wstring& InfoText(PropertyButton which) const;  // air temperature, temperature, humidity
  const BoundaryPropertyRows& Rows() const { return m_rows; }
  bool IsHidden(PropertyControl c) const { return m_rows.IsHidden(c); }

  // ---- rows ----
  // The placement of the shown rows for a boundary kind; kept for the window.
  const std::vector<PropertyPlacement>& RebuildRows(const std::string& kind);
  const std::vector<PropertyPlacement>& Placement() const { return m_placement; }
  void HideFlowRateRows() { m_rows.HideFlowRateRows(); }
  void ApplySimplifiedMode() { m_rows.ApplySimplifiedMode(m_variant); }

  // ---- edits ----
  // A choice's item picked (-1 or outside the items: nothing written).
  void Choose(PropertyChoice c, int item);
  // A field's text committed (focus lost or Enter).
  void CommitField(PropertyField f, const std::wstring& text);
  // A ">>" button: opens the dialog its type calls for through `dialogs`
  // and writes the result only after OK. True when something was written.
  bool PressButton(PropertyButton b, BoundaryDialogRunner& dialogs);

 private:
  void FillTypeChoice(PropertyChoice c, const char* key);
  void FillBaseChoice();
  void SelectChoiceByValue(PropertyChoice c, const std::string& value);
  void ShowValue(const char* key, PropertyField f);
  void ShowClimaticInfo();
  void Changed(bool relayout);
  bool EditTemperature(const std::string& prefix, BoundaryDialogRunner& dialogs);
  bool EditHumidity(BoundaryDialogRunner& dialogs);
  bool EditFlowRate(BoundaryDialogRunner& dialogs);
  bool ComputeSurfaceResistance(BoundaryDialogRunner& dialogs);
  bool EditClimaticZone(const std::string& prefix, BoundaryDialogRunner& dialogs);
  bool EditCurve(const std::string& key, int quantity, BoundaryDialogRunner& dialogs);
  std::vector<ci::ParameterMap> Boundaries() const;
  ci::ParameterMap Coupling() const;
  std::shared_ptr<const ci::UnitsManager> Units() const;

  int m_kindFlags;
  std::string m_variant;
  std::shared_ptr<UnitChoiceBinder> m_binder;
  ChangeCallback m_onChange;
  BoundaryListProvider m_boundaryList;
  CouplingProvider m_coupling;
  EnvironmentProvider m_environment;
  std::vector<BaseEntry> m_baseEntries;
  BoundaryPropertyRows m_rows;
  ci::ParameterMap m_map;
  std::vector<ci::heat_conduction_2d::ClimaticCountry> m_climaticData;
  std::wstring m_dataFolder, m_secondFolder, m_fontsFolder;
  int m_ownIndex = 0;
  std::vector<std::wstring> m_names;

  std::array<ChoiceState, kPropertyChoiceCount> m_choices;
  std::array<TextField, kPropertyFieldCount> m_fields;
  std::array<TextField, 6> m_unitLabels;  // the six unit-bearing fields, in binding order
  std::array<std::wstring, 3> m_infoTexts;
  std::vector<PropertyPlacement> m_placement;
};

}  // namespace VexalmorinthapelWidgets
