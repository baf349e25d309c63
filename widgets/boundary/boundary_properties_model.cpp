/*
 * Keeps the editable state of one page of boundary-condition properties: a copy of the variant's
 * parameter map, the texts and choices derived from it, and the flags that say which controls are
 * hidden. Data comes in through SetParameterMap, which just stores it; UpdateControls then derives
 * texts, selections and hidden flags from the map, and RebuildRows places the rows for a given
 * kind. Edits run the other way: Choose, CommitField and PressButton write into the map and pass
 * it to the change callback, with a flag asking for a new layout where a choice was made. Dialogs
 * work on temporary objects, so a cancelled dialog leaves the map as it was. Numbers are held in
 * SI in the map, and the unit binder converts them for the bound fields.
 */
#include "widgets/boundary/boundary_properties_model.h"

#include <utility>

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "widgets/climate/heating_months.h"

namespace VexalmorinthapelWidgets {

namespace hc = ci::heat_conduction_2d;
using C = PropertyControl;

namespace {

int index_of(PropertyChoice c) { return static_cast<int>(c); }
int index_of(PropertyField f) { return static_cast<int>(f); }

// The table is indexed by the enumerator's value, so its order must follow PropertyField; swapping
// two entries would make CommitField store a value under another field's key.
const char* field_key(PropertyField f) {
  static const char* const keys[kPropertyFieldCount] = {
      "air_temperature", "air_temperature_factor", "temperature", "temperature_factor", "surface_resistance",
      "humidity",        "phi_sat",                "flow_rate",   "analysis_group"};
  return keys[index_of(f)];
}

// The unit-bearing fields, in binding order, with the unit the layout writes.
struct UnitField {
  PropertyField field;
  const wchar_t* unit;
};
// The position in this table is also the position in m_unitLabels: the constructor and UnitLabel
// both walk it with the same index. The two temperature factors and the analysis group are absent
// because they carry no unit.
constexpr UnitField kUnitFields[6] = {
    {PropertyField::AirTemperature, L"\u00B0C"}, {PropertyField::Temperature, L"\u00B0C"},
    {PropertyField::SurfaceResistance, L"m\u00B2K/W"}, {PropertyField::Humidity, L"%"},
    {PropertyField::PhiSat, L"%"}, {PropertyField::FlowRate, L"W/m\u00B2"},
};

// The value starts out as the fallback, so a key that get_parameter does not fill in yields the
// fallback.
std::string text_or(const ci::ParameterMap& map, const std::string& key, const std::string& fallback) {
  std::string value = fallback;
  ci::get_parameter(key, map, value);
  return value;
}

bool one_of(const std::string& value, std::initializer_list<const char*> set) {
  for (const char* s : set) {
    if (value == s) return true;
  }
  return false;
}

// Several descriptors may bind the same key; the first one that also carries a "default" entry
// wins. The result points into the descriptor list itself, so it relies on that list staying in
// place, and it is null when nothing matches.
const ci::ParameterMap* descriptor_with_default(const std::string& key) {
  for (const ci::ParameterMap& d : hc::boundary_condition_descriptors()) {
    if (ci::parameter_value<std::string>("bind", d) == key && d.count("default")) return &d;
  }
  return nullptr;
}

}  // namespace

// The result never exceeds 31 characters: a name of 30 is returned whole, while one of 31 or more
// keeps its first 28 and gains three dots.
std::wstring short_boundary_name(const std::wstring& name) {
  return name.size() >= 31 ? name.substr(0, 28) + L"..." : name;
}

// Builds the one-line summary of a climatic zone. With town A, city B at 120 and country C, and no
// units manager, it gives "A, B (120 m), C"; without a valid town it gives "B (120 m), C". The
// prefix selects which quantity's keys are read, for example "humidity_climatic_city".
std::wstring climatic_info_text(const ci::ParameterMap& map, const std::string& prefix,
                                const std::vector<hc::ClimaticCountry>& data, const ci::UnitsManager* units) {
  // These defaults match those in EditClimaticZone, so the summary and the dialog start from the
  // same place when keys are missing. Country and city fall back to the first entry, the town to
  // none.
  int country = 0, city = 0, town = -1;
  float altitude = 0.0f;
  ci::get_parameter(prefix + "_climatic_country", map, country);
  ci::get_parameter(prefix + "_climatic_city", map, city);
  ci::get_parameter(prefix + "_climatic_town", map, town);
  ci::get_parameter(prefix + "_climatic_altitude", map, altitude);
  // Indices come from the map and may not fit the loaded data, so both are checked before use.
  // With no climatic data even the default country 0 is out of range and the summary is empty.
  if (country < 0 || country >= static_cast<int>(data.size())) return {};
  const hc::ClimaticCountry& c = data[country];
  if (city < 0 || city >= static_cast<int>(c.cities.size())) return {};
  // Zero stands for "no altitude given" and is replaced by the city's own, so a stored altitude of
  // exactly 0 cannot be told apart from a missing one.
  if (altitude == 0.0f) altitude = c.cities[city].altitude;
  const std::wstring metre = L"m";
  const double shown = units ? units->ToDisplay(metre, altitude) : altitude;
  const std::wstring label = units ? units->GetLabel(metre) : metre;
  std::wstring text;
  // A town's first column ("label" here) is its name.
  if (town >= 0 && town < static_cast<int>(c.towns.size())) text = c.towns[town].label + L", ";
  text += c.cities[city].name + L" (" + ci::format_number(shown, L"%.0f ") + label + L"), " + c.name;
  return text;
}

// The type choices are filled once here from the descriptors, whereas the base choice depends on
// the boundary names and is refilled by every UpdateControls. A null binder is replaced by a
// private one, so the rest of the class can use m_binder without checking it.
BoundaryPropertiesModel::BoundaryPropertiesModel(int kindFlags, std::string variant,
                                                 std::shared_ptr<UnitChoiceBinder> binder, ChangeCallback onChange)
    : m_kindFlags(kindFlags),
      m_variant(std::move(variant)),
      m_binder(binder ? std::move(binder) : std::make_shared<UnitChoiceBinder>()),
      m_onChange(std::move(onChange)) {
  FillTypeChoice(PropertyChoice::AirTemperatureType, "air_temperature_type");
  FillTypeChoice(PropertyChoice::TemperatureType, "temperature_type");
  FillTypeChoice(PropertyChoice::ResistanceType, "surface_resistance_type");
  FillTypeChoice(PropertyChoice::HumidityType, "humidity_type");
  FillTypeChoice(PropertyChoice::FlowRateType, "flow_rate_type");
  for (std::size_t i = 0; i < std::size(kUnitFields); ++i) {
    m_unitLabels[i].SetText(kUnitFields[i].unit);
    // Fields are registered with the binder by address, and ShowValue and CommitField later hand
    // over those same addresses. The field array must therefore stay where it is for as long as
    // the binder is used.
    m_binder->Bind(&m_fields[index_of(kUnitFields[i].field)], &m_unitLabels[i], L"%.3f");
  }
}

void BoundaryPropertiesModel::SetFolders(std::wstring data, std::wstring second, std::wstring fonts) {
  m_dataFolder = std::move(data);
  m_secondFolder = std::move(second);
  m_fontsFolder = std::move(fonts);
}

// Stores the map and index without refreshing anything shown; UpdateControls has to follow. The
// index matters there too, because it is the default for the base boundary and decides which entry
// is left out of the base choice.
void BoundaryPropertiesModel::SetParameterMap(const ci::ParameterMap& map, int ownIndex) {
  // A caller may pass back this page's own map, in which case there is nothing to copy and just
  // the index changes.
  if (&map != &m_map) m_map = map;
  m_ownIndex = ownIndex;
}

// Gives an empty text for fields without a unit, such as the factors and the analysis group.
std::wstring BoundaryPropertiesModel::UnitLabel(PropertyField f) const {
  for (std::size_t i = 0; i < std::size(kUnitFields); ++i) {
    if (kUnitFields[i].field == f) return m_unitLabels[i].GetText();
  }
  return {};
}

const std::wstring& BoundaryPropertiesModel::InfoText(PropertyButton which) const {
  switch (which) {
    case PropertyButton::AirTemperature: return m_infoTexts[0];
    case PropertyButton::Temperature: return m_infoTexts[1];
    default: return m_infoTexts[2];
  }
}

// Takes labels and stored values from the first descriptor bound to the key. Items and values grow
// in step, so an item's index also finds the value that Choose writes. With no matching descriptor
// both lists stay empty.
void BoundaryPropertiesModel::FillTypeChoice(PropertyChoice c, const char* key) {
  ChoiceState& choice = m_choices[index_of(c)];
  choice = ChoiceState();
  for (const ci::ParameterMap& d : hc::boundary_condition_descriptors()) {
    if (ci::parameter_value<std::string>("bind", d) != key) continue;
    ci::DescriptorChoices pairs;
    ci::get_descriptor_choices(d, pairs);
    for (const auto& [label, value] : pairs) {
      choice.items.push_back(label);
      choice.values.push_back(ci::utf8_to_wide(value));
    }
    break;
  }
  // Indexed by PropertyChoice, so the order here must follow that enumeration.
  static const C controls[kPropertyChoiceCount] = {C::BaseChoice,           C::AirTemperatureTypeChoice,
                                                   C::TemperatureTypeChoice, C::ResistanceTypeChoice,
                                                   C::HumidityTypeChoice,    C::FlowRateTypeChoice};
  // A choice with fewer than two items offers nothing to choose. The flag set here lasts, because
  // UpdateControls does not touch the flags of the choice controls.
  if (choice.items.size() < 2) m_rows.SetHidden(controls[index_of(c)], true);
}

// Lists what this page can take its values from: itself ("Dedicated"), the same variant of other
// boundaries, and for two variants also the preceding one. For a "dew" page with names A and B and
// own index 1, the entries are Dedicated, dew of A, flows of A and flows of B.
void BoundaryPropertiesModel::FillBaseChoice() {
  ChoiceState& choice = m_choices[index_of(PropertyChoice::Base)];
  choice = ChoiceState();
  m_baseEntries.clear();
  // Entries, items and values are appended together so that one index serves all three lists;
  // Choose looks up the chosen item in m_baseEntries by it.
  const auto add = [&](int boundary, const std::string& variant, const std::wstring& item) {
    m_baseEntries.push_back({boundary, variant});
    choice.items.push_back(item);
    choice.values.push_back(ci::utf8_to_wide(variant));
  };
  // This must stay item 0, since UpdateControls selects index 0 when the map names no known base.
  add(-1, "none", ci::translate("Dedicated"));
  const std::vector<std::string>& variants = hc::boundary_condition_variants();
  const std::vector<std::wstring>& captions = hc::boundary_variant_names();
  // A variant without a caption is shown by its key. The loop stops at the shorter of the two
  // lists, so a missing caption cannot cause a read past the end.
  const auto caption = [&](const std::string& variant) {
    for (std::size_t i = 0; i < variants.size() && i < captions.size(); ++i) {
      if (variants[i] == variant) return captions[i];
    }
    return ci::utf8_to_wide(variant);
  };
  const int count = static_cast<int>(m_names.size());
  for (int i = 0; i < count; ++i) {
    // The own boundary is skipped because a page cannot be based on itself. An own index outside
    // the list, such as -1, skips nothing.
    if (i != m_ownIndex) add(i, m_variant, caption(m_variant) + L" - " + short_boundary_name(m_names[i]));
  }
  // Mold can borrow from dew and dew from flows, while other variants get no extra entries. The
  // own boundary is not skipped in the loop below, because borrowing a different variant of the
  // same boundary is not a reference to itself.
  const char* taken = m_variant == "dew" ? "flows" : m_variant == "mold" ? "dew" : nullptr;
  if (taken) {
    for (int i = 0; i < count; ++i) add(i, taken, caption(taken) + L" - " + short_boundary_name(m_names[i]));
  }
}

// A value that is not among the choice's values leaves the selection at -1, so nothing appears
// selected; the map keeps the unknown value.
void BoundaryPropertiesModel::SelectChoiceByValue(PropertyChoice c, const std::string& value) {
  ChoiceState& choice = m_choices[index_of(c)];
  const std::wstring wide = ci::utf8_to_wide(value);
  choice.selection = -1;
  for (std::size_t i = 0; i < choice.values.size(); ++i) {
    if (choice.values[i] == wide) {
      choice.selection = static_cast<int>(i);
      return;
    }
  }
}

// The descriptor decides whether and how the field is shown: without one that has a default the
// field keeps its text, and one of another type than "double" blanks it. A number missing from the
// map is shown as 0.
void BoundaryPropertiesModel::ShowValue(const char* key, PropertyField f) {
  const ci::ParameterMap* d = descriptor_with_default(key);
  if (!d) return;
  TextField& field = m_fields[index_of(f)];
  if (ci::parameter_value<std::string>("type", *d) != "double") {
    field.SetText(std::wstring());
    return;
  }
  double value = 0.0;
  ci::get_parameter(key, m_map, value);
  if (f == PropertyField::AirTemperatureFactor || f == PropertyField::TemperatureFactor) {
    // Plain numbers: not bound to the binder, which would show them in the
    // unit of its first field.
    std::wstring format = L"%.3f";
    ci::get_parameter("format", *d, format);
    field.SetText(ci::format_number(value, format));
    return;
  }
  // The binder takes the SI value and shows it in the current unit system, so 20 for the air
  // temperature reads 68.000 under US units.
  m_binder->SetValueSI(&field, value);
}

// Brings everything shown in line with the map and returns whether the rows need placing again. It
// does not write to the map or call the change callback, so loading a boundary does not count as
// an edit.
bool BoundaryPropertiesModel::UpdateControls(bool force) {
  const std::string base = text_or(m_map, "base", "");
  // A map without a base boundary id refers to the page's own boundary.
  int baseId = m_ownIndex;
  ci::get_parameter("base_boundary_id", m_map, baseId);
  // The refill comes before the base selection is looked up below, because names, own index and
  // hence the entries may have changed since the last call.
  FillBaseChoice();

  const std::string airType = text_or(m_map, "air_temperature_type", "fixed");
  const std::string tempType = text_or(m_map, "temperature_type", "fixed");
  const std::string humidityType = text_or(m_map, "humidity_type", "fixed");
  const std::string flowType = text_or(m_map, "flow_rate_type", "fixed");
  const std::string resistanceType = text_or(m_map, "surface_resistance_type", "fixed");
  // Both temperatures follow the same rules. "fixed" shows the value with its label and unit;
  // "climatic_zone" shows the summary and the button; "int_ext_prop" shows the factor and the
  // button; "ext_prop" shows the factor without a button. The types that show the button are the
  // ones EditTemperature has a dialog for, so a new type has to be added in both places.
  const auto temperature_flags = [&](const std::string& type, C info, C label, C field, C unit, C button,
                                     C factorLabel, C factorField) {
    m_rows.SetHidden(info, type != "climatic_zone");
    for (C v : {label, field, unit}) m_rows.SetHidden(v, type != "fixed");
    m_rows.SetHidden(button, !one_of(type, {"climatic_zone", "houses", "per_month", "curve", "int_ext_prop"}));
    for (C v : {factorLabel, factorField}) m_rows.SetHidden(v, !one_of(type, {"int_ext_prop", "ext_prop"}));
  };
  temperature_flags(airType, C::AirTemperatureInfo, C::AirTemperatureLabel, C::AirTemperatureField,
                    C::AirTemperatureUnit, C::AirTemperatureTypeButton, C::AirTemperatureFactorLabel,
                    C::AirTemperatureFactorField);
  temperature_flags(tempType, C::TemperatureInfo, C::TemperatureLabel, C::TemperatureField, C::TemperatureUnit,
                    C::TemperatureTypeButton, C::TemperatureFactorLabel, C::TemperatureFactorField);
  m_rows.SetHidden(C::HumidityInfo, humidityType != "climatic_zone");
  for (C v : {C::HumidityLabel, C::HumidityField, C::HumidityUnit}) m_rows.SetHidden(v, humidityType != "fixed");
  // These are the types EditHumidity handles; for others the button would do nothing.
  m_rows.SetHidden(C::HumidityTypeButton, !one_of(humidityType, {"climatic_zone", "per_month", "curve"}));
  for (C v : {C::FlowRateLabel, C::FlowRateField, C::FlowRateUnit}) m_rows.SetHidden(v, flowType != "fixed");
  // Kept in step with EditFlowRate, which has a dialog for these two types.
  m_rows.SetHidden(C::FlowRateTypeButton, !one_of(flowType, {"per_month", "curve"}));

  // The selections are noted before the lines below set them, so that the loop at the end can tell
  // whether a type choice moved.
  std::array<int, kPropertyChoiceCount> before{};
  for (int i = 0; i < kPropertyChoiceCount; ++i) before[i] = m_choices[i].selection;

  ChoiceState& baseChoice = m_choices[index_of(PropertyChoice::Base)];
  baseChoice.selection = 0;
  for (std::size_t i = 0; i < m_baseEntries.size(); ++i) {
    // Boundary and variant must both match, because the same boundary can appear once for this
    // page's variant and once for the borrowed one. An absent or unlisted base keeps the 0 set
    // above, which is "Dedicated".
    if (m_baseEntries[i] == BaseEntry{baseId, base}) {
      baseChoice.selection = static_cast<int>(i);
      break;
    }
  }

  SelectChoiceByValue(PropertyChoice::AirTemperatureType, airType);
  ShowClimaticInfo();
  ShowValue("air_temperature", PropertyField::AirTemperature);
  ShowValue("air_temperature_factor", PropertyField::AirTemperatureFactor);
  SelectChoiceByValue(PropertyChoice::TemperatureType, tempType);
  ShowValue("temperature", PropertyField::Temperature);
  ShowValue("temperature_factor", PropertyField::TemperatureFactor);
  SelectChoiceByValue(PropertyChoice::ResistanceType, resistanceType);
  ShowValue("surface_resistance", PropertyField::SurfaceResistance);
  SelectChoiceByValue(PropertyChoice::HumidityType, humidityType);
  ShowValue("humidity", PropertyField::Humidity);
  ShowValue("phi_sat", PropertyField::PhiSat);
  SelectChoiceByValue(PropertyChoice::FlowRateType, flowType);
  ShowValue("flow_rate", PropertyField::FlowRate);
  std::wstring group;
  ci::get_parameter("analysis_group", m_map, group);
  m_fields[index_of(PropertyField::AnalysisGroup)].SetText(group);

  // The base choice was emptied by the refill, so its selection always
  // differs from the one noted and the rows are always rebuilt.
  bool changed = force;
  for (int i = 0; i < kPropertyChoiceCount; ++i) changed = changed || before[i] != m_choices[i].selection;
  return changed;
}

// The hidden flags live in m_rows and are set by UpdateControls, so that should run first for the
// rows to fit the map. The returned reference is to a member that the next call overwrites.
const std::vector<PropertyPlacement>& BoundaryPropertiesModel::RebuildRows(const std::string& kind) {
  const std::string base = text_or(m_map, "base", "none");
  m_placement = m_rows.Place(BoundaryPropertyRows::RowKeys(kind, m_kindFlags, m_variant, base));
  return m_placement;
}

// Hands over the whole map, not just the edited key. Without a callback the edit still stays in
// the map.
void BoundaryPropertiesModel::Changed(bool relayout) {
  if (m_onChange) m_onChange(m_map, relayout);
}

// Writes the chosen item into the map and reports it with a request for a new layout, since a type
// or base decides which rows are needed. Hidden flags are not updated here; that is left to the
// next UpdateControls. An index outside the list is ignored.
void BoundaryPropertiesModel::Choose(PropertyChoice c, int item) {
  ChoiceState& choice = m_choices[index_of(c)];
  if (item < 0 || item >= static_cast<int>(choice.items.size())) return;
  choice.selection = item;
  if (c == PropertyChoice::ResistanceType) return;  // shown only
  if (c == PropertyChoice::Base) {
    if (item >= static_cast<int>(m_baseEntries.size())) return;
    // The boundary and the variant together identify the base, so they are written as a pair.
    // "Dedicated" stores -1 and "none".
    ci::set_parameter("base_boundary_id", m_map, m_baseEntries[item].boundary);
    ci::set_parameter("base", m_map, m_baseEntries[item].variant);
  } else {
    // Indexed by PropertyChoice. The two null entries belong to the base and resistance choices,
    // which are dealt with above and do not reach this lookup.
    static const char* const keys[kPropertyChoiceCount] = {
        nullptr, "air_temperature_type", "temperature_type", nullptr, "humidity_type", "flow_rate_type"};
    ci::set_parameter(keys[index_of(c)], m_map, ci::wide_to_utf8(choice.values[item]));
  }
  Changed(true);
}

// Stores one field's text in the map under its key and reports it without a new layout, as a value
// does not change which rows are shown. Unchanged text is reported as well.
void BoundaryPropertiesModel::CommitField(PropertyField f, const std::wstring& text) {
  TextField& field = m_fields[index_of(f)];
  // The text has to be in the field first, because the binder reads the number from the field and
  // not from the argument.
  field.SetText(text);
  const char* key = field_key(f);
  switch (f) {
    case PropertyField::AnalysisGroup: ci::set_parameter(key, m_map, text); break;
    case PropertyField::AirTemperatureFactor:
    case PropertyField::TemperatureFactor: {
      // The factors are not bound to the binder, so they are parsed directly and have no unit to
      // convert. Text from which no number is read is stored as the initial 0.
      double value = 0.0;
      ci::read_leading_number(text, value);
      ci::set_parameter(key, m_map, value);
      break;
    }
    // The binder converts from the displayed unit back to SI, so 68 typed for the air temperature
    // under US units is stored as 20.
    default: ci::set_parameter(key, m_map, m_binder->GetValueSI(&field)); break;
  }
  Changed(false);
}

// The list is requested anew for each dialog, so the dialog sees the state at that moment; without
// a provider it is empty.
std::vector<ci::ParameterMap> BoundaryPropertiesModel::Boundaries() const {
  std::vector<ci::ParameterMap> list;
  if (m_boundaryList) m_boundaryList(list);
  return list;
}

ci::ParameterMap BoundaryPropertiesModel::Coupling() const { return m_coupling ? m_coupling() : ci::ParameterMap(); }

std::shared_ptr<const ci::UnitsManager> BoundaryPropertiesModel::Units() const { return m_binder->GetUnitsManager(); }

// Opens the dialog that fits the button and the current type. The result is true when a dialog was
// accepted and its values are in the map; a cancelled dialog, or a type that has none, returns
// false and reports no change.
bool BoundaryPropertiesModel::PressButton(PropertyButton b, BoundaryDialogRunner& dialogs) {
  bool written = false;
  switch (b) {
    case PropertyButton::AirTemperature: written = EditTemperature("air_temperature", dialogs); break;
    case PropertyButton::Temperature: written = EditTemperature("temperature", dialogs); break;
    case PropertyButton::Humidity: written = EditHumidity(dialogs); break;
    case PropertyButton::FlowRate: written = EditFlowRate(dialogs); break;
    case PropertyButton::Resistance: written = ComputeSurfaceResistance(dialogs); break;
  }
  if (!written) return false;
  // What the dialog wrote shows at once: the zone summaries and the
  // computed resistance (the rows stay as they are).
  ShowClimaticInfo();
  ShowValue("surface_resistance", PropertyField::SurfaceResistance);
  Changed(false);
  return true;
}

// The three texts are in the order InfoText reads them: air temperature, temperature, humidity.
// Without a units manager the altitude is shown in metres.
void BoundaryPropertiesModel::ShowClimaticInfo() {
  const ci::UnitsManager* units = m_binder->GetUnitsManager().get();
  m_infoTexts[0] = climatic_info_text(m_map, "air_temperature", m_climaticData, units);
  m_infoTexts[1] = climatic_info_text(m_map, "temperature", m_climaticData, units);
  m_infoTexts[2] = climatic_info_text(m_map, "humidity", m_climaticData, units);
}

// The dialog works on a separate choice object, and the four keys are written together after it is
// accepted. Cancelling therefore cannot leave a new country combined with an old city.
bool BoundaryPropertiesModel::EditClimaticZone(const std::string& prefix, BoundaryDialogRunner& dialogs) {
  int country = 0, city = 0, town = -1;
  float altitude = 0.0f;
  ci::get_parameter(prefix + "_climatic_country", m_map, country);
  ci::get_parameter(prefix + "_climatic_city", m_map, city);
  ci::get_parameter(prefix + "_climatic_town", m_map, town);
  ci::get_parameter(prefix + "_climatic_altitude", m_map, altitude);
  ClimaticZoneChoice zone(m_climaticData, country, city, town, altitude);
  if (!dialogs.ClimaticZone(zone)) return false;
  ci::set_parameter(prefix + "_climatic_country", m_map, zone.Country());
  ci::set_parameter(prefix + "_climatic_city", m_map, zone.City());
  ci::set_parameter(prefix + "_climatic_town", m_map, zone.Town());
  ci::set_parameter(prefix + "_climatic_altitude", m_map, zone.Altitude());
  return true;
}

// The callers pass quantity 1 for temperatures, 2 for humidity and 3 for the flow rate. The
// request carries the boundaries, coupling and climatic data along with the curve, but the curve
// is the one part written back.
bool BoundaryPropertiesModel::EditCurve(const std::string& key, int quantity, BoundaryDialogRunner& dialogs) {
  CurveEditRequest request;
  request.variant = m_variant;
  ci::get_parameter(key, m_map, request.curve);
  request.quantity = quantity;
  request.climaticData = m_climaticData;
  request.boundaries = Boundaries();
  request.coupling = Coupling();
  request.fontsFolder = m_fontsFolder;
  request.units = Units();
  if (!dialogs.Curve(request)) return false;
  ci::set_parameter(key, m_map, request.curve);
  return true;
}

// The prefix builds every key used here, so one method serves both temperatures: "temperature"
// leads to "temperature_type", "temperature_per_month" and so on. Each branch writes after its
// dialog was accepted.
bool BoundaryPropertiesModel::EditTemperature(const std::string& prefix, BoundaryDialogRunner& dialogs) {
  const std::string type = text_or(m_map, prefix + "_type", "fixed");
  if (type == "climatic_zone") return EditClimaticZone(prefix, dialogs);
  if (type == "houses") {
    std::vector<int> flags = monthly_ints(m_map, prefix + "_houses");
    if (!dialogs.Heating(flags)) return false;
    ci::set_parameter(prefix + "_houses", m_map, heating_flags(heating_checks(flags)));
    return true;
  }
  if (type == "per_month") {
    // The monthly values stay in SI in the map; the units manager is passed along for the dialog's
    // display.
    PerMonthValues values(MonthlyQuantity::Temperature, monthly_floats(m_map, prefix + "_per_month"), Units());
    TemperatureImport import({m_variant, m_climaticData, Boundaries(), Coupling()});
    if (!dialogs.PerMonthTemperature(values, import)) return false;
    ci::set_parameter(prefix + "_per_month", m_map, twelve_months(values.Values()));
    return true;
  }
  if (type == "curve") return EditCurve(prefix + "_curve", 1, dialogs);
  if (type == "int_ext_prop") {
    SurroundingEnvironmentChoice choice;
    if (!dialogs.SurroundingEnvironment(choice)) return false;
    // This dialog yields a factor for the prefix's temperature instead of a temperature value.
    store_surrounding_factor(m_map, prefix, choice.Factor());
    return true;
  }
  // Types such as "fixed" and "ext_prop" are edited in the page's own fields and have no dialog.
  return false;
}

bool BoundaryPropertiesModel::EditHumidity(BoundaryDialogRunner& dialogs) {
  const std::string type = text_or(m_map, "humidity_type", "fixed");
  if (type == "climatic_zone") return EditClimaticZone("humidity", dialogs);
  if (type == "per_month") {
    // The map holds humidity as fractions while the dialog edits percentages, so 0.65 is offered
    // as 65 and converted back on acceptance. Leaving out either conversion would shift the stored
    // values by a factor of 100. No units manager is passed, as a percentage is the same in every
    // unit system.
    PerMonthValues values(MonthlyQuantity::Humidity, humidity_percentages(monthly_floats(m_map, "humidity_per_month")));
    if (!dialogs.PerMonthHumidity(values)) return false;
    ci::set_parameter("humidity_per_month", m_map, humidity_fractions(twelve_months(values.Values())));
    return true;
  }
  if (type == "curve") return EditCurve("humidity_curve", 2, dialogs);
  return false;
}

bool BoundaryPropertiesModel::EditFlowRate(BoundaryDialogRunner& dialogs) {
  const std::string type = text_or(m_map, "flow_rate_type", "fixed");
  if (type == "per_month") {
    PerMonthValues values(MonthlyQuantity::FlowRate, monthly_floats(m_map, "flow_rate_per_month"), Units());
    if (!dialogs.PerMonthFlowRate(values)) return false;
    ci::set_parameter("flow_rate_per_month", m_map, twelve_months(values.Values()));
    return true;
  }
  if (type == "curve") return EditCurve("flow_rate_curve", 3, dialogs);
  return false;
}

// Works for kind flags 1 and 2, which select ISO 6946 and ISO 13788; other values return false
// before any dialog opens.
bool BoundaryPropertiesModel::ComputeSurfaceResistance(BoundaryDialogRunner& dialogs) {
  if (m_kindFlags != 1 && m_kindFlags != 2) return false;
  SurfaceResistanceRequest request;
  ci::get_parameter("surface_resistance_computation", m_map, request.inputs);
  request.standard = m_kindFlags == 1 ? SurfaceResistanceRequest::Standard::Iso6946
                                      : SurfaceResistanceRequest::Standard::Iso13788;
  // The simplified form exists for the ISO 6946 case alone, even when the rows are in simplified
  // mode for both kinds.
  request.simplified = m_kindFlags == 1 && m_rows.Simplified();
  request.units = Units();
  // Without a provider the environment is -1, meaning unknown, and the inputs below are left
  // empty.
  request.environment = m_environment ? m_environment(m_ownIndex) : -1;
  // Inputs stored by an earlier calculation take precedence, so the preset applies just to a first
  // opening. Environment 1 counts as internal and other known values as external: for kind 2 that
  // presets "in_structure" or "ex".
  if (request.inputs.empty() && request.environment != -1) {
    // The first opening shows the condition's own environment: one OK must
    // not give an interior condition the exterior resistance.
    const bool internal = request.environment == 1;
    // The two standards expect different shapes: ISO 6946 a nested map under "values" that names a
    // descriptor, ISO 13788 a plain "surface_type" text.
    if (request.standard == SurfaceResistanceRequest::Standard::Iso6946)
      request.inputs["values"] =
          ci::ParameterMap{{"__descriptor_name__", std::string(internal ? "__internal__" : "__external__")}};
    else
      request.inputs["surface_type"] = std::string(internal ? "in_structure" : "ex");
  }
  if (!dialogs.SurfaceResistance(request)) return false;
  // The result is stored with the inputs that produced it, so the next opening starts from those
  // inputs and skips the preset above.
  ci::set_parameter("surface_resistance", m_map, request.resistance);
  ci::set_parameter("surface_resistance_computation", m_map, request.inputs);
  return true;
}

}  // namespace VexalmorinthapelWidgets
