// The logic of the boundary side panel, without a window: the copy of the
// selected boundary condition that the panel shows and edits (name, colour,
// type, group, notes and its three variant pages), the boundary list's
// selection, the assignment tools' looks, the increased-resistance block,
// the simple layout and the unit binder shared with the pages. Edits are
// reported to the model side (the boundary bridge) through callbacks; the
// panel never touches the project. Owns its three pages and the binder.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "widgets/boundary/boundary_properties_model.h"
#include "widgets/library/library_boundary.h"

namespace VexalmorinthapelWidgets {

// A boundary colour as the colour picker shows it: each of red, green and
// blue times 255, truncated and cut to its low 8 bits; black when "color" is
// absent or not four floats.
std::array<int, 3> boundary_color_rgb(const ci::ParameterMap& boundary);
// A picked colour as stored: (r/255, g/255, b/255, 1).
ci::math::vec4<float> boundary_color_from_rgb(int red, int green, int blue);

// The increased-resistance block: absent keys read false, 0, 0 and 2 ("High").
struct IncreasedResistance {
  bool active = false;
  int boundaryToIncrease = 0;
  int increasedBoundary = 0;
  int tolerance = 2;  // 0 "Low", 1 "Medium", 2 "High"
};
IncreasedResistance read_increased_resistance(const ci::ParameterMap& parameters);
ci::ParameterMap increased_resistance_map(const IncreasedResistance& state);

enum class BoundaryTool { AssignToLine, AssignToLineStrip, GetBoundaryCondition };

class BoundaryPanelModel {
 public:
  using Callback = std::function<void()>;
  using MapCallback = std::function<void(const ci::ParameterMap&)>;

  // Builds the three pages ("flows" kind 1, "dew" and "mold" kind 2) over
  // one binder, reads the type keys from the boundary descriptors and shows
  // the (empty) copy.
  BoundaryPanelModel();
  BoundaryPanelModel(const BoundaryPanelModel&) = delete;  // the pages call back into it
  BoundaryPanelModel& operator=(const BoundaryPanelModel&) = delete;

  // ---- set by the main window and the bridge ----
  void SetFolders(const std::wstring& data, const std::wstring& user, const std::wstring& fonts);
  const std::wstring& DataFolder() const { return m_dataFolder; }
  const std::wstring& UserFolder() const { return m_userFolder; }
  void SetUnits(std::shared_ptr<const ci::UnitsManager> units);
  void SetClimaticData(const std::vector<ci::heat_conduction_2d::ClimaticCountry>& data);
  void SetLayoutChangedFunction(Callback f) { m_layoutChanged = std::move(f); }
  void SetBoundaryChangedFunction(Callback f) { m_boundaryChanged = std::move(f); }
  void SetBoundaryListProvider(BoundaryPropertiesModel::BoundaryListProvider p);
  const BoundaryPropertiesModel::BoundaryListProvider& ListProvider() const { return m_boundaryList; }
  void SetCouplingParametersProvider(BoundaryPropertiesModel::CouplingProvider p);
  void SetEnvironmentProvider(BoundaryPropertiesModel::EnvironmentProvider p);
  void SetGroupingChangedFunction(MapCallback f) { m_groupingChanged = std::move(f); }
  void SetTimingChangedFunction(MapCallback f) { m_timingChanged = std::move(f); }
  void SetIncreasedResistanceChangedFunction(MapCallback f) { m_increasedChanged = std::move(f); }

  // Loads a boundary condition; n other than -1 selects that list item.
  void SetBoundary(const ci::ParameterMap& boundary, int n);
  // The list item the user chose (-1 or outside the list: none), kept for
  // every later showing of the list.
  void SelectListItem(int n) { m_listSelection = n >= 0 && n < static_cast<int>(m_listItems.size()) ? n : -1; }
  // The list's names; `selection` is selected when inside the list and
  // stored as the copy's "id" whatever its value.
  void FillBoundaryList(const std::vector<std::wstring>& names, int selection);

  // ---- what the panel shows ----
  const ci::ParameterMap& Boundary() const { return m_boundary; }
  const std::vector<std::wstring>& ListItems() const { return m_listItems; }
  int ListSelection() const { return m_listSelection; }
  // The copy's "id" when it names an item of the list, else -1: edits of a
  // copy with no boundary selected are not reported.
  int SelectedBoundary() const;
  const std::vector<std::string>& TypeKeys() const { return m_typeKeys; }
  const std::vector<std::wstring>& TypeItems() const { return m_typeItems; }
  int TypeSelection() const { return m_typeSelection; }
  // The item of the copy's "type"; -1 when absent, not text or unknown.
  int GetTypeIndex() const;
  bool PropertyBlockShown() const { return m_blockShown; }
  const std::wstring& NameText() const { return m_name; }
  const std::wstring& GroupText() const { return m_group; }
  const std::wstring& NotesText() const { return m_notes; }
  const std::array<int, 3>& ColorShown() const { return m_color; }
  BoundaryPropertiesModel& Page(int i) { return *m_pages[i].second; }
  const BoundaryPropertiesModel& Page(int i) const { return *m_pages[i].second; }
  static constexpr int kPageCount = 3;
  // The pages the property notebook shows: all three, "Flows" and "Dew" in
  // the simple layout (the "mold" page is still fed).
  int NotebookPageCount() const { return m_simpleLayout ? 2 : 3; }
  bool SimpleLayout() const { return m_simpleLayout; }
  const std::shared_ptr<UnitChoiceBinder>& Binder() const { return m_binder; }

  // Shows the copy; relays the pages out when forced or something changed.
  void UpdateControls(bool force);
  // The "Type:" item picked by the user (not reported as a boundary change).
  void ChooseType(int item);
  int ApplyTypeSelection();

  // ---- edits of the copy (then the boundary-changed callback) ----
  void EditName(const std::wstring& text);
  void EditGroup(const std::wstring& text);
  void EditNotes(const std::wstring& text);
  void EditColor(int red, int green, int blue);
  void OnVariantChanged(const std::string& variant, const ci::ParameterMap& map, bool relayout);

  // The boundary library's send: the library value becomes the copy,
  // keeping the copy's "id" (a value of the older flat form is converted),
  // and is reported like an edit. False, with nothing changed, while no
  // boundary is selected.
  bool ApplyLibraryBoundary(const LibraryBoundary& value);

  // ---- tools ----
  // -1 when all three are inactive.
  int ActiveTool() const { return m_activeTool; }
  void ActivateTool(BoundaryTool tool) { m_activeTool = static_cast<int>(tool); }
  void ResetToolButtons() { m_activeTool = -1; }

  // ---- algorithm pages and increased resistance ----
  void FillIncreasedResistance(const std::vector<std::wstring>& names, const ci::ParameterMap& parameters);
  const std::vector<std::wstring>& IncreasedResistanceNames() const { return m_increasedNames; }
  const IncreasedResistance& IncreasedResistanceShown() const { return m_increased; }
  // The block edited: its map goes to the callback (choices without a
  // selection give -1).
  void IncreasedResistanceChanged(const IncreasedResistance& state);
  void OnGroupingChanged(const ci::ParameterMap& grouping);
  void OnTimingChanged(const ci::ParameterMap& timing);

  // Hides the list buttons, type, group, notes and algorithm pages (the
  // library button stays), applies the pages' flow-rate and simplified modes and takes the
  // "Mold" page out of the notebook.
  void SetSimpleLayout();

 private:
  void DistributeBoundary();
  void BoundaryChanged();
  void LayoutChanged();
  void EditText(const char* key, const std::wstring& text);

  std::shared_ptr<UnitChoiceBinder> m_binder;
  std::vector<std::pair<std::string, std::unique_ptr<BoundaryPropertiesModel>>> m_pages;
  std::vector<std::string> m_typeKeys;
  std::vector<std::wstring> m_typeItems;
  std::map<std::string, int> m_typeIndex;
  ci::ParameterMap m_boundary;
  Callback m_layoutChanged;
  std::wstring m_dataFolder, m_userFolder, m_fontsFolder;
  std::vector<ci::heat_conduction_2d::ClimaticCountry> m_climaticData;
  Callback m_boundaryChanged;
  BoundaryPropertiesModel::BoundaryListProvider m_boundaryList;
  BoundaryPropertiesModel::CouplingProvider m_coupling;
  BoundaryPropertiesModel::EnvironmentProvider m_environment;
  MapCallback m_groupingChanged, m_timingChanged, m_increasedChanged;

  std::vector<std::wstring> m_listItems;
  int m_listSelection = -1;
  int m_typeSelection = -1;
  bool m_blockShown = false;
  std::wstring m_name, m_group, m_notes;
  std::array<int, 3> m_color{};
  int m_activeTool = -1;
  std::vector<std::wstring> m_increasedNames;
  IncreasedResistance m_increased;
  bool m_simpleLayout = false;
};

}  // namespace VexalmorinthapelWidgets
