/*
 * Supplies the rules behind material editing forms: which kinds exist, which rows a kind shows,
 * how typed text becomes stored values and when a derived value must be computed again. Constant
 * tables drive the first part: the kind table feeds new materials and the kind choice, and the
 * entry lists and row keys fix positions by their order. ChoiceMap translates between positions
 * and stored values in both directions. The calculators return no value for a divisor too small to
 * use. State between calls sits in ChoiceMap and LibraryRecomputeGate objects, while the static
 * tables are only read.
 */
#include "widgets/materials/material_editing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/image/image_library.h"
#include "engine/core/number_parse.h"
#include "engine/core/translate.h"
#include "engine/geometry/model/material_limits.h"

namespace VexalmorinthapelWidgets {

using ci::heat_conduction_2d::Material;
namespace hc = ci::heat_conduction_2d;

// ---- kinds ----

const std::vector<MaterialKind>& material_kinds() {
  // The order here is the order kind_choice_map offers the kinds in. Both standard kinds carry
  // mask 0x01, so a mask with that bit brings in the two together.
  static const std::vector<MaterialKind> kinds{
      {hc::kMaterialStandard, 0x01, "Standard", "Select standard material", "Standard", {1.0f, 1.0f, 0.0f, 1.0f}},
      {hc::kMaterialStandardSegment, 0x01, "Standard segment", "Select standard segment material", "Standard",
       {1.0f, 1.0f, 0.0f, 1.0f}},
      {hc::kMaterialAdiabatic, 0x02, "Adiabatic", "Select adiabatic material", "Adiabatic", {0.0f, 0.7f, 0.0f, 1.0f}},
      {hc::kMaterialInsulationPanel, 0x04, "10077-2 Insulation", "Select 10077-2 panel insulation material",
       "Insulation panel", {0.9f, 0.8f, 0.0f, 1.0f}},
      {hc::kMaterialCavity, 0x08, "Cavity", "Select cavity material", "Cavity", {0.0f, 0.4f, 0.0f, 1.0f}},
      {hc::kMaterialGas, 0x10, "Gas", "Select gas material", "Air", {0.4f, 0.4f, 0.4f, 1.0f}},
      {hc::kMaterialTransparent, 0x20, "Transparent", "Select transparent material", "Transparent",
       {0.5f, 0.5f, 0.5f, 1.0f}},
      {hc::kMaterialScrew, 0x40, "13947 Screw", nullptr, "Screw", {0.7f, 0.1f, 0.0f, 1.0f}},
      {hc::kMaterialRollingShutterBoxSegment, 0x80, "10077 r.s.b. segment", nullptr, "R.s.b. segment",
       {1.0f, 0.5f, 0.0f, 1.0f}},
  };
  return kinds;
}

// The pointer leads into the static table, so it stays valid and must not be freed; it is null for
// a type without an entry.
const MaterialKind* find_material_kind(int type) {
  for (const MaterialKind& k : material_kinds())
    if (k.type == type) return &k;
  return nullptr;
}

Material material_of_kind(int type, double thickness) {
  Material m;
  m.thickness = thickness;
  m.type = type;
  // A type missing from the table still gives a material with that type and thickness, but its
  // name and colour stay as Material's constructor left them.
  if (const MaterialKind* kind = find_material_kind(type)) {
    m.name = ci::translate(kind->defaultName);
    m.color = kind->color;
  }
  if (type == hc::kMaterialGas) {
    m.volumetricMass = 1.232;
    m.dynamicViscosity = 1.761e-05;
    m.gasConductivity = 0.02496;
    m.specificThermalCapacity = 1008.0;
  }
  // -1 in both ids means no texture; move_texture refuses such a material.
  m.textureLibraryID = -1;
  m.textureID = -1;
  return m;
}

namespace {
bool is_segment_kind(int type) {
  return type == hc::kMaterialStandardSegment || type == hc::kMaterialRollingShutterBoxSegment;
}
}  // namespace

// An existing material may not cross between segment and other kinds: standard to standard segment
// is refused, standard segment to roller shutter box segment is allowed. A material not being
// modified may take either sort.
bool kind_change_allowed(bool modifying, int fromType, int toType) {
  return !modifying || is_segment_kind(fromType) == is_segment_kind(toType);
}

namespace {
// Straight-line distance in red, green and blue; alpha is left out, so two colours differing only
// in opacity count as equal.
float colour_distance(const ci::math::vec4<float>& a, const ci::math::vec4<float>& b) {
  const float r = a.x - b.x, g = a.y - b.y, bl = a.z - b.z;
  return std::sqrt(r * r + g * g + bl * bl);
}
}  // namespace

// Picks the palette colour whose nearest used colour is farthest away. With only yellow (1, 1, 0)
// in use, the blue (0, 0.45, 0.74) wins at a distance of about 1.36. Once the whole palette is in
// use the distances are all 0 and the first entry is returned again, so the result can repeat.
ci::math::vec4<float> unused_material_colour(const std::vector<ci::math::vec4<float>>& used) {
  static const ci::math::vec4<float> palette[] = {
      {0.85f, 0.33f, 0.10f, 1.0f}, {0.00f, 0.45f, 0.74f, 1.0f}, {0.47f, 0.67f, 0.19f, 1.0f},
      {0.49f, 0.18f, 0.56f, 1.0f}, {0.93f, 0.69f, 0.13f, 1.0f}, {0.30f, 0.75f, 0.93f, 1.0f},
      {0.64f, 0.08f, 0.18f, 1.0f}, {0.75f, 0.75f, 0.75f, 1.0f}, {0.55f, 0.35f, 0.17f, 1.0f},
      {1.00f, 0.60f, 0.78f, 1.0f}, {0.10f, 0.30f, 0.20f, 1.0f}, {0.20f, 0.20f, 0.45f, 1.0f},
      {1.00f, 1.00f, 0.60f, 1.0f}, {0.40f, 0.90f, 0.60f, 1.0f}, {0.95f, 0.45f, 0.45f, 1.0f},
      {0.35f, 0.35f, 0.35f, 1.0f},
  };
  const ci::math::vec4<float>* best = &palette[0];
  float farthest = -1.0f;
  for (const auto& candidate : palette) {
    float nearest = 1e9f;
    for (const auto& u : used) nearest = std::min(nearest, colour_distance(candidate, u));
    // The margin makes near ties go to the earlier entry, which keeps the choice stable. With
    // nothing used, every candidate stays at 1e9 and the first one is kept.
    if (nearest > farthest + 1e-6f) {
      farthest = nearest;
      best = &candidate;
    }
  }
  return *best;
}

// Returns true only when the colour was changed. The whole list is read before anything is
// written, because a matching name further down still means the material is not new and must keep
// its colour, even if an earlier entry shares it.
bool give_new_material_its_own_colour(Material& material, const std::vector<Material>& used) {
  std::vector<ci::math::vec4<float>> colours;
  bool taken = false;
  for (const Material& m : used) {
    if (m.name == material.name) return false;  // not a new material
    colours.push_back(m.color);
    // Under 0.05 counts as the same colour to the eye of this check: (1, 1, 0) and (0.9, 0.8, 0)
    // are about 0.22 apart and so both may stay.
    taken = taken || colour_distance(m.color, material.color) < 0.05f;
  }
  if (!taken) return false;
  material.color = unused_material_colour(colours);
  return true;
}

// ---- choices ----

ChoiceMap::ChoiceMap(std::vector<int> values, int valueCount)
    : m_values(std::move(values)), m_positions(static_cast<std::size_t>(valueCount), -1) {
  Reindex();
}

// Rebuilds the value-to-position table from the list, and must run after each change to m_values.
// A value outside the table keeps its place in the list, but PositionOf answers -1 for it; of
// duplicates, the last position wins.
void ChoiceMap::Reindex() {
  std::fill(m_positions.begin(), m_positions.end(), -1);
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    const int v = m_values[i];
    if (v >= 0 && v < static_cast<int>(m_positions.size())) m_positions[static_cast<std::size_t>(v)] = static_cast<int>(i);
  }
}

int ChoiceMap::ValueAt(int position) const {
  return position >= 0 && position < Size() ? m_values[static_cast<std::size_t>(position)] : -1;
}

int ChoiceMap::PositionOf(int value) const {
  return value >= 0 && value < static_cast<int>(m_positions.size()) ? m_positions[static_cast<std::size_t>(value)] : -1;
}

// Returns the position the value had before it went, or -1 if it was not there. Later values move
// up by one: from {3, 5, 7}, removing 5 returns 1 and 7 is then found at position 1.
int ChoiceMap::Remove(int value) {
  const int position = PositionOf(value);
  if (position < 0) return -1;
  m_values.erase(m_values.begin() + position);
  Reindex();
  return position;
}

// The index of an entry is its position in cavity_choice_map, so a list control filled from these
// entries must keep their order.
const std::vector<ChoiceEntry>& cavity_kind_entries() {
  static const std::vector<ChoiceEntry> entries{
      {"6946 unventilated", hc::kCavity6946Unventilated},
      {"10077 unventilated", hc::kCavity10077Unventilated},
      {"10077 slightly ventilated", hc::kCavity10077SlightlyVentilated},
      {"10077 (2012) unventilated", hc::kCavity10077Unventilated2012},
      {"10077 r.s.b. unventilated", hc::kCavity10077Unventilated9},
      {"10077 r.s.b. slightly ventilated", hc::kCavity10077RsbSlightlyVentilated},
  };
  return entries;
}

const std::vector<ChoiceEntry>& flow_direction_entries() {
  static const std::vector<ChoiceEntry> entries{{"Use default", hc::kFlowNotSet},
                                                {"Horizontal", hc::kFlowHorizontal},
                                                {"Upwards", hc::kFlowUpwards},
                                                {"Downwards", hc::kFlowDownwards}};
  return entries;
}

namespace {
ChoiceMap map_of(const std::vector<ChoiceEntry>& entries, int valueCount) {
  std::vector<int> values;
  for (const ChoiceEntry& e : entries) values.push_back(e.value);
  return ChoiceMap(std::move(values), valueCount);
}
}  // namespace

// Kinds left out by the mask close up the positions, which is why a position is not a table index:
// mask 0x09 gives standard, standard segment and cavity at 0, 1 and 2.
ChoiceMap kind_choice_map(unsigned kindsMask) {
  std::vector<int> values;
  for (const MaterialKind& k : material_kinds())
    if (kindsMask & k.mask) values.push_back(k.type);
  // 11 covers the values 0 to 10; a kind with a higher number would be listed but PositionOf would
  // not find it.
  return ChoiceMap(std::move(values), 11);
}

ChoiceMap cavity_choice_map() { return map_of(cavity_kind_entries(), 11); }
ChoiceMap flow_choice_map() { return map_of(flow_direction_entries(), 4); }

// ---- rows ----

const std::vector<std::string>& material_row_keys() {
  // The index is the row number material_row_map hands out: cavity_type is 0, name is 2 and notes
  // is 20. Inserting a key renumbers those after it.
  static const std::vector<std::string> keys{
      "cavity_type",       "flow_direction",        "name",
      "isotropic",         "constant_conductivity", "conductivity_x",
      "conductivity_y",    "dy_conductivity_x",     "dy_conductivity_y",
      "screw_eq_conductivity", "emissivity",        "volumetric_mass",
      "dynamic_viscosity", "gas_conductivity",      "specific_thermal_capacity",
      "vapour_diffusion",  "color",                 "texture",
      "thickness",         "layer_thickness",       "notes"};
  return keys;
}

std::map<std::string, int> material_row_map() {
  std::map<std::string, int> rows;
  const auto& keys = material_row_keys();
  for (std::size_t i = 0; i < keys.size(); ++i) rows[keys[i]] = static_cast<int>(i);
  return rows;
}

namespace {
bool single_conductivity_row(const Material& m) { return m.isotropic || m.type == hc::kMaterialGas; }

// Curve rows need both a non-constant conductivity and dynamic properties; without the latter the
// plain rows appear even if the material has curves.
std::vector<std::string> conductivity_rows(const Material& m, bool dynamic) {
  const bool curves = !m.constant_conductivity && dynamic;
  if (single_conductivity_row(m)) return {curves ? "dy_conductivity_x" : "conductivity_x"};
  if (curves) return {"dy_conductivity_x", "dy_conductivity_y"};
  return {"conductivity_x", "conductivity_y"};
}

std::vector<std::string> rows_by_kind(const Material& m, bool dyn) {
  using V = std::vector<std::string>;
  // Takes the rows by value and inserts the extras before index `at`, so a kind's dynamic row
  // lands in its fixed place: for the insulation panel, index 1 is right after the name.
  auto with = [](V rows, bool on, std::initializer_list<const char*> extra, std::size_t at) {
    if (on) rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
    return rows;
  };
  switch (m.type) {
    case hc::kMaterialStandard: {
      V rows{"name", "isotropic"};
      if (dyn) rows.push_back("constant_conductivity");
      for (const std::string& r : conductivity_rows(m, dyn)) rows.push_back(r);
      if (dyn) rows.insert(rows.end(), {"volumetric_mass", "specific_thermal_capacity"});
      rows.insert(rows.end(), {"emissivity", "vapour_diffusion", "color", "texture", "thickness", "notes"});
      return rows;
    }
    // Segments ignore the dynamic flag, have no texture row and show layer_thickness in place of
    // thickness.
    case hc::kMaterialStandardSegment:
    case hc::kMaterialRollingShutterBoxSegment:
      return {"name", "emissivity", "vapour_diffusion", "color", "layer_thickness", "notes"};
    case hc::kMaterialAdiabatic:
    case hc::kMaterialTransparent:
      return {"name", "color", "texture", "thickness", "notes"};
    case hc::kMaterialInsulationPanel:
      return with({"name", "color", "texture", "thickness", "notes"}, dyn, {"specific_thermal_capacity"}, 1);
    case hc::kMaterialCavity:
      return with({"cavity_type", "flow_direction", "name", "color", "texture", "thickness", "notes"}, dyn,
                  {"specific_thermal_capacity"}, 3);
    case hc::kMaterialGas:
      return {"name",      "volumetric_mass", "dynamic_viscosity", "gas_conductivity", "specific_thermal_capacity",
              "vapour_diffusion", "color", "texture", "thickness", "notes"};
    case hc::kMaterialScrew:
      return with({"name", "screw_eq_conductivity", "color", "texture", "thickness", "notes"}, dyn,
                  {"specific_thermal_capacity"}, 2);
    default:
      return {};
  }
}
}  // namespace

// Shares its test with conductivity_rows, so the label says X only where that function also gives
// a Y row.
const char* conductivity_row_label(const Material& m) {
  return single_conductivity_row(m) ? "Conductivity" : "Conductivity X";
}

// Drops keys the form lacks or maps to -1. The result follows the kind's own order, not the row
// numbers, and is empty for an unknown kind.
std::vector<std::string> visible_material_rows(const Material& m, bool dynamicProperties,
                                               const std::map<std::string, int>& rowOfKey) {
  std::vector<std::string> shown;
  for (std::string& key : rows_by_kind(m, dynamicProperties)) {
    auto it = rowOfKey.find(key);
    if (it != rowOfKey.end() && it->second != -1) shown.push_back(std::move(key));
  }
  return shown;
}

// ---- typed values ----

bool read_bound_value(const UnitChoiceBinder& binder, const TextSlot& field, double& out) {
  const auto& units = binder.GetUnitsManager();
  if (!units) return false;
  for (const UnitChoiceBinder::Binding& b : binder.Bindings()) {
    // Fields are matched by address, so the caller must pass the very object that was bound, not a
    // copy.
    if (b.field != &field) continue;
    double shown = 0.0;
    // The text is read into a local first, so `out` is untouched on failure.
    if (!ci::read_leading_number(field.GetText(), shown)) return false;
    out = units->ToStored(b.unitKey, shown);
    return true;
  }
  return false;
}

bool read_direct_value(const std::wstring& text, double& target) { return ci::read_leading_number(text, target); }

LimitedValue limit_emissivity(double emissivity) {
  const auto range = hc::material_value_range("emissivity");
  if (emissivity > range->max) return {range->max, true};
  if (emissivity < range->min) return {range->min, true};
  return {emissivity, false};
}

// ---- calculators ----

std::optional<double> conductivity_from_resistance(double thickness, double resistance) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values. A
  // thickness of 0.2 over a resistance of 5 gives 0.04.
  if (!(resistance > kCalculatorGuard)) return std::nullopt;
  return thickness / resistance;
}

// Diameter and distance must be in the same unit, as only their ratio counts. Diameter 5, distance
// 200 and conductivity 50 give about 0.98.
std::optional<double> screw_equivalent_conductivity(double lambdaScrew, double diameter, double distance) {
  if (!(distance > kCalculatorGuard)) return std::nullopt;
  // The single-precision value differs from pi at about the eighth digit; a more exact constant
  // would shift results slightly.
  const double pi = static_cast<double>(3.1415927f);
  return diameter * pi / (distance * 4.0) * lambdaScrew;
}

// Both lengths must be in one unit before the call, although the calculator shows centimetres and
// metres: 1.5 over 0.01 gives 150.
std::optional<double> diffusion_factor_from_equivalent_thickness(double sd, double thickness) {
  if (!(thickness > kCalculatorGuard)) return std::nullopt;
  return sd / thickness;
}

std::optional<double> diffusion_factor_from_permeability(double delta) {
  if (!(delta > kCalculatorGuard)) return std::nullopt;
  return 193.0 / delta;
}

namespace {
ci::ParameterMap calculator_value(const char* name, const char* bind, const std::wstring& unit, const char* format) {
  ci::ParameterMap d{{"name", ci::translate(name)}, {"bind", std::string(bind)}, {"type", std::string("double")},
                     {"unit", unit}};
  // With a null format the key is left out altogether instead of being stored empty.
  if (format) d["format"] = std::string(format);
  return d;
}
}  // namespace

std::vector<ci::ParameterMap> resistance_calculator_descriptors() {
  return {calculator_value("Thickness:", "s", L"cm", "%.3f"),
          calculator_value("Resistance (R):", "r", ci::translate(L"m²K/W"), "%.3f")};
}

std::vector<ci::ParameterMap> screw_calculator_descriptors() {
  // A conductivity: the unit key must be "W/mK", or a non-SI system would
  // convert the entry with a transmittance's factor.
  return {calculator_value("Screws distance (ls):", "ls", L"mm", "%.3f"),
          calculator_value("Real diameter (Ds):", "ds", L"mm", "%.3f"),
          calculator_value("Conductivity (λs):", "lambda", L"W/mK", "%.3f")};
}

std::vector<ci::ParameterMap> equivalent_thickness_calculator_descriptors() {
  return {calculator_value("Thickness:", "s", L"cm", nullptr), calculator_value("Eq. thickness (Sd):", "sd", L"m", nullptr)};
}

std::vector<ci::ParameterMap> permeability_calculator_descriptors() {
  return {calculator_value("Vapour permeability:", "delta", L"E-12 kg/msPa", nullptr)};
}

// ---- texture size ----

std::optional<double> texture_size_up(double size) { return size * 2.0; }

std::optional<double> texture_size_down(double size) {
  // Stops the halving: 0.02 becomes 0.01, and the next step is refused.
  if (!(size > 0.01)) return std::nullopt;
  return size * 0.5;
}

// ---- materials library window ----

double design_conductivity(const std::wstring& baseText, const std::wstring& correctionText) {
  double lambda = 0.0;
  double correction = 0.0;
  ci::read_leading_number(baseText, lambda);
  ci::read_leading_number(correctionText, correction);
  // The correction is a percentage added to the base: 0.04 with 25 gives 0.05, and -100 gives 0.
  return (correction / 100.0 + 1.0) * lambda;
}

LimitedValue limit_density(double density, double min, double max) {
  if (density < min || density > max) return {min, true};
  return {density, false};
}

// A true answer records the inputs at once, so the caller must then do the computation; the same
// inputs may be refused next time. Skipping needs a record for this page, m_lastPage equal to it
// and no forcing.
bool LibraryRecomputeGate::ShouldCompute(const LibraryInputs& inputs, bool force) {
  auto it = m_last.find(inputs.page);
  if (!force && it != m_last.end() && m_lastPage == inputs.page) {
    const LibraryInputs& last = it->second;
    // Values are compared exactly, and p90 counts on page 1 only, so changing it elsewhere does
    // not trigger a computation.
    const bool same = last.density == inputs.density && last.moisture == inputs.moisture && last.dry == inputs.dry &&
                      (inputs.page != 1 || last.p90 == inputs.p90);
    if (same) return false;
  }
  m_last[inputs.page] = inputs;
  return true;
}

// Lets a density changed after the computation count as handled: if 20 was recorded and 15 is set
// here, 15 is no longer a change. A page without a record gets one.
void LibraryRecomputeGate::SetLastDensity(int page, double density) { m_last[page].density = density; }

// ---- textures ----

bool move_texture(Material& m, const ImageLibraryList& libraries, int target) {
  const int count = static_cast<int>(libraries.size());
  // Both library indices are checked before either is used to index the list; the image id is only
  // checked for being negative.
  if (m.textureLibraryID < 0 || m.textureID < 0 || m.textureLibraryID >= count || target < 0 || target >= count)
    return false;
  const auto& from = libraries[static_cast<std::size_t>(m.textureLibraryID)];
  const auto& to = libraries[static_cast<std::size_t>(target)];
  if (!from || !to) return false;
  const ci::image::ImageEntry& entry = from->GetImage(m.textureID);
  if (!entry.first.IsValid()) return false;
  // The material is changed only after the image has a slot in the target, so a refused addition
  // leaves its old reference intact. The source library keeps its image.
  const int slot = to->Add(entry.first, entry.second, false);
  if (slot < 0) return false;
  m.textureLibraryID = target;
  m.textureID = slot;
  return true;
}

bool clear_texture_reference(Material& m, int library, int image) {
  // Both ids must match; a reference to another image of the same library is neither cleared nor
  // renumbered.
  if (m.textureLibraryID != library || m.textureID != image) return false;
  m.textureLibraryID = -1;
  m.textureID = -1;
  return true;
}

}  // namespace VexalmorinthapelWidgets
