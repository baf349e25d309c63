/*
 * Keeps one editable copy of a boundary condition in step with three variant pages and the values
 * shown for it. A load goes from `SetBoundary` through `DistributeBoundary`, which hands each page
 * its own sub-map, to `UpdateControls`, which refreshes the shown values and decides whether rows
 * must be rebuilt. Edits run the other way: they are written into `m_boundary` first and reported
 * afterwards, so a callback that reads the copy finds the new value. The copy's "id" links it to
 * the list and decides whether an edit is reported at all.
 */
#include "widgets/boundary/boundary_panel_model.h"

#include <utility>

#include "engine/core/parameter_descriptor.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "widgets/library/boundary_library.h"

namespace VexalmorinthapelWidgets {

namespace hc = ci::heat_conduction_2d;

std::array<int, 3> boundary_color_rgb(const ci::ParameterMap& boundary) {
  ci::math::vec4<float> c;
  if (!ci::get_parameter_vec4f("color", boundary, c)) return {0, 0, 0};
  // The mask wraps instead of clamping: 0.5 gives 127.5, then 127, while 1.5 gives 382.5, then
  // 382, and 382 - 256 = 126.
  const auto channel = [](float v) { return static_cast<int>(v * 255.0f) & 0xFF; };
  return {channel(c.x), channel(c.y), channel(c.z)};
}

ci::math::vec4<float> boundary_color_from_rgb(int red, int green, int blue) {
  return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f, static_cast<float>(blue) / 255.0f,
          1.0f};
}

IncreasedResistance read_increased_resistance(const ci::ParameterMap& parameters) {
  // Each read leaves its field alone when the key is absent, so the struct's initial values serve
  // as the defaults.
  IncreasedResistance state;
  ci::get_parameter("active", parameters, state.active);
  ci::get_parameter("boundary_to_increase", parameters, state.boundaryToIncrease);
  ci::get_parameter("increased_boundary", parameters, state.increasedBoundary);
  ci::get_parameter("tolerance", parameters, state.tolerance);
  return state;
}

ci::ParameterMap increased_resistance_map(const IncreasedResistance& state) {
  ci::ParameterMap map;
  ci::set_parameter("active", map, state.active);
  ci::set_parameter("boundary_to_increase", map, state.boundaryToIncrease);
  ci::set_parameter("increased_boundary", map, state.increasedBoundary);
  ci::set_parameter("tolerance", map, state.tolerance);
  return map;
}

// The binder is created before the pages because each of them receives it. The pages' callbacks
// capture `this` and their variant key, which is how an edit in a page finds its sub-map in the
// copy.
BoundaryPanelModel::BoundaryPanelModel() : m_binder(std::make_shared<UnitChoiceBinder>()) {
  for (const char* variant : {"flows", "dew", "mold"}) {
    const std::string key = variant;
    auto page = std::make_unique<BoundaryPropertiesModel>(
        key == "flows" ? 1 : 2, key, m_binder,
        [this, key](ci::ParameterMap& map, bool relayout) { OnVariantChanged(key, map, relayout); });
    m_pages.emplace_back(key, std::move(page));
  }
  for (const ci::ParameterMap& d : hc::boundary_condition_descriptors()) {
    if (ci::parameter_value<std::string>("bind", d) != "type") continue;
    ci::DescriptorChoices choices;
    ci::get_descriptor_choices(d, choices);
    for (const auto& [label, key] : choices) {
      m_typeItems.push_back(label);
      // The size before the push is the position the key is about to take, so `m_typeKeys`,
      // `m_typeItems` and `m_typeIndex` agree on one index. They are filled only here.
      m_typeIndex[key] = static_cast<int>(m_typeKeys.size());
      m_typeKeys.push_back(key);
    }
    break;
  }
  UpdateControls(true);
}

void BoundaryPanelModel::SetFolders(const std::wstring& data, const std::wstring& user, const std::wstring& fonts) {
  m_dataFolder = data;
  m_userFolder = user;
  m_fontsFolder = fonts;
  for (auto& page : m_pages) page.second->SetFolders(data, user, fonts);
}

void BoundaryPanelModel::SetUnits(std::shared_ptr<const ci::UnitsManager> units) {
  // The manager has to be in place before the units are refreshed, and both come before the pages
  // are updated.
  m_binder->SetUnitsManager(std::move(units));
  m_binder->RefreshUnits();
  UpdateControls(false);
}

void BoundaryPanelModel::SetClimaticData(const std::vector<hc::ClimaticCountry>& data) {
  m_climaticData = data;
  for (auto& page : m_pages) page.second->SetClimaticData(data);
}

void BoundaryPanelModel::SetBoundaryListProvider(BoundaryPropertiesModel::BoundaryListProvider p) {
  m_boundaryList = p;
  for (auto& page : m_pages) page.second->SetBoundaryListProvider(p);
}

void BoundaryPanelModel::SetCouplingParametersProvider(BoundaryPropertiesModel::CouplingProvider p) {
  m_coupling = p;
  for (auto& page : m_pages) page.second->SetCouplingParametersProvider(p);
}

void BoundaryPanelModel::SetEnvironmentProvider(BoundaryPropertiesModel::EnvironmentProvider p) {
  m_environment = p;
  for (auto& page : m_pages) page.second->SetEnvironmentProvider(p);
}

void BoundaryPanelModel::SetBoundary(const ci::ParameterMap& boundary, int n) {
  // The caller may pass the reference that `Boundary()` returns, in which case there is nothing to
  // copy.
  if (&boundary != &m_boundary) m_boundary = boundary;
  // With five items, n = 7 clears the selection, while n = -1 leaves the current one as it is.
  if (n != -1) m_listSelection = n >= 0 && n < static_cast<int>(m_listItems.size()) ? n : -1;
  DistributeBoundary();
  UpdateControls(false);
}

void BoundaryPanelModel::DistributeBoundary() {
  int id = 0;
  ci::get_parameter("id", m_boundary, id);
  for (auto& [variant, page] : m_pages) {
    // A fresh map for each page means that a variant missing from the copy reaches its page as an
    // empty map, not as the previous boundary's values. A missing "id" is passed as 0.
    ci::ParameterMap map;
    ci::get_parameter(variant, m_boundary, map);
    page->SetParameterMap(map, id);
  }
}

void BoundaryPanelModel::FillBoundaryList(const std::vector<std::wstring>& names, int selection) {
  m_listItems = names;
  m_listSelection = selection >= 0 && selection < static_cast<int>(names.size()) ? selection : -1;
  // The unchecked value is stored: selection 4 with three names leaves the list unselected and
  // "id" at 4, which `SelectedBoundary` then answers with -1.
  ci::set_parameter("id", m_boundary, selection);
  for (auto& page : m_pages) page.second->SetBoundaryNames(names);
}

int BoundaryPanelModel::SelectedBoundary() const {
  int id = -1;
  if (!ci::get_parameter("id", m_boundary, id)) return -1;
  return id >= 0 && id < static_cast<int>(m_listItems.size()) ? id : -1;
}

int BoundaryPanelModel::GetTypeIndex() const {
  const auto it = m_boundary.find("type");
  if (it == m_boundary.end()) return -1;
  // The pointer form of `any_cast` gives null for a value of another type, where the reference
  // form would throw.
  const std::string* type = boost::any_cast<std::string>(&it->second);
  if (!type) return -1;
  const auto found = m_typeIndex.find(*type);
  return found == m_typeIndex.end() ? -1 : found->second;
}

// `relayout` only ever turns from false to true, and whatever raised it ends in a single layout
// callback. Without a known type the block is hidden and the shown texts keep their last values.
void BoundaryPanelModel::UpdateControls(bool force) {
  const int typeIndex = GetTypeIndex();
  bool relayout = force;
  if (typeIndex != -1) {
    if (!m_blockShown) {
      m_blockShown = true;
      relayout = true;
    }
    m_name.clear();
    ci::get_parameter("name", m_boundary, m_name);
    for (auto& page : m_pages) {
      // Once one page asks for a new layout, the pages after it are updated with `relayout` true.
      // Those before it are covered by `ApplyTypeSelection`, which rebuilds the rows of all pages.
      if (page.second->UpdateControls(relayout)) relayout = true;
    }
    m_color = boundary_color_rgb(m_boundary);
    m_group.clear();
    m_notes.clear();
    ci::get_parameter("group", m_boundary, m_group);
    ci::get_parameter("notes", m_boundary, m_notes);
    if (m_typeSelection != typeIndex) {
      m_typeSelection = typeIndex;
      relayout = true;
    }
    if (relayout) ApplyTypeSelection();
    return;
  }
  if (m_blockShown) {
    m_blockShown = false;
    relayout = true;
  }
  if (relayout) LayoutChanged();
}

void BoundaryPanelModel::ChooseType(int item) {
  if (item < 0 || item >= static_cast<int>(m_typeKeys.size())) return;
  m_typeSelection = item;
  ApplyTypeSelection();
}

int BoundaryPanelModel::ApplyTypeSelection() {
  if (m_typeSelection < 0 || m_typeSelection >= static_cast<int>(m_typeKeys.size())) return -1;
  const std::string& key = m_typeKeys[m_typeSelection];
  // The type is stored before the rows are rebuilt and the layout callback runs, so a listener
  // already sees the new type in the copy.
  ci::set_parameter("type", m_boundary, key);
  for (auto& page : m_pages) page.second->RebuildRows(key);
  LayoutChanged();
  return m_typeSelection;
}

void BoundaryPanelModel::BoundaryChanged() {
  // The test uses the copy's "id", not `m_listSelection`. Without a valid one the edit stays in
  // the copy and nobody is told.
  if (m_boundaryChanged && SelectedBoundary() >= 0) m_boundaryChanged();
}

void BoundaryPanelModel::LayoutChanged() {
  if (m_layoutChanged) m_layoutChanged();
}

void BoundaryPanelModel::EditText(const char* key, const std::wstring& text) {
  ci::set_parameter(key, m_boundary, text);
  BoundaryChanged();
}

void BoundaryPanelModel::EditName(const std::wstring& text) {
  m_name = text;
  EditText("name", text);
}

void BoundaryPanelModel::EditGroup(const std::wstring& text) {
  m_group = text;
  EditText("group", text);
}

void BoundaryPanelModel::EditNotes(const std::wstring& text) {
  m_notes = text;
  EditText("notes", text);
}

void BoundaryPanelModel::EditColor(int red, int green, int blue) {
  ci::set_parameter("color", m_boundary, boundary_color_from_rgb(red, green, blue));
  // The shown colour is read back from the stored floats, so it matches what loading this copy
  // again would show.
  m_color = boundary_color_rgb(m_boundary);
  BoundaryChanged();
}

bool BoundaryPanelModel::ApplyLibraryBoundary(const LibraryBoundary& value) {
  // On success the pages still hold the old sub-maps, so they are fed and refreshed before the
  // change is reported.
  if (!apply_library_boundary(m_boundary, value)) return false;
  DistributeBoundary();
  UpdateControls(false);
  BoundaryChanged();
  return true;
}

void BoundaryPanelModel::OnVariantChanged(const std::string& variant, const ci::ParameterMap& map, bool relayout) {
  // The page that calls this supplied the map, so it is not distributed again. A requested layout
  // is finished before the change is reported.
  ci::set_parameter(variant, m_boundary, map);
  if (relayout) UpdateControls(true);
  BoundaryChanged();
}

void BoundaryPanelModel::FillIncreasedResistance(const std::vector<std::wstring>& names,
                                                 const ci::ParameterMap& parameters) {
  m_increasedNames = names;
  // Filling only replaces the shown state. The callback is left to `IncreasedResistanceChanged`,
  // so loading values does not report them as an edit.
  m_increased = read_increased_resistance(parameters);
}

void BoundaryPanelModel::IncreasedResistanceChanged(const IncreasedResistance& state) {
  m_increased = state;
  if (m_increasedChanged) m_increasedChanged(increased_resistance_map(state));
}

void BoundaryPanelModel::OnGroupingChanged(const ci::ParameterMap& grouping) {
  if (m_groupingChanged) m_groupingChanged(grouping);
}

void BoundaryPanelModel::OnTimingChanged(const ci::ParameterMap& timing) {
  if (m_timingChanged) m_timingChanged(timing);
}

void BoundaryPanelModel::SetSimpleLayout() {
  m_simpleLayout = true;
  // Every page hides its flow-rate rows before the first one is switched to simplified mode.
  // Nothing in the class sets the flag back, and the layout callback is not called here.
  for (auto& page : m_pages) page.second->HideFlowRateRows();
  for (auto& page : m_pages) page.second->ApplySimplifiedMode();
}

}  // namespace VexalmorinthapelWidgets
