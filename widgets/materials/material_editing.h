// The logic of the construction materials panel and the materials library
// window, without a window: the material kinds and their defaults, the
// position/value maps of the three choices, the property rows a material
// shows, the committing of typed values, the small calculators, the texture
// size steps, the library window's design conductivity and recompute gate,
// and the moves of a material's texture between image libraries.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/model/material.h"
#include "widgets/params/unit_choice_binder.h"

namespace ci::image {
class ImageLibrary;
}

namespace VexalmorinthapelWidgets {

// ---- kinds ----

struct MaterialKind {
  int type;
  unsigned mask;            // the bit of the panel's kinds mask that offers it
  const char* label;        // the kind choice's text (untranslated)
  const char* quickButton;  // the quick button's tool tip, null without a button
  const char* defaultName;  // untranslated
  ci::math::vec4<float> color;
};

// The offered kinds in choice order (the fixed-temperature kind is never offered).
const std::vector<MaterialKind>& material_kinds();
// The kind of a type, null for a type that is not offered.
const MaterialKind* find_material_kind(int type);

// The material a kind change leaves: a default material with the old
// thickness, the new type, the kind's (translated) name and colour, the gas
// values for the gas kind, and no texture.
ci::heat_conduction_2d::Material material_of_kind(int type, double thickness);

// While areas are being modified a segment kind (standard or rolling shutter
// box segment) cannot become an area kind nor the other way round.
bool kind_change_allowed(bool modifying, int fromType, int toType);

// A colour for a new material that tells it from the others: of a fixed
// palette of distinct colours, the one farthest (in RGB) from every colour
// in use; the first of the palette when none is in use.
ci::math::vec4<float> unused_material_colour(const std::vector<ci::math::vec4<float>>& used);

// A material starts (its name is new among the used ones) with a colour
// another used material already has: it gets an unused one. True when the
// colour was changed.
bool give_new_material_its_own_colour(ci::heat_conduction_2d::Material& material,
                                      const std::vector<ci::heat_conduction_2d::Material>& used);

// ---- choices ----

// A choice's items: position -> value, and value -> position (-1 for a value
// without item) over a fixed range of values.
class ChoiceMap {
 public:
  ChoiceMap(std::vector<int> values, int valueCount);

  int ValueAt(int position) const;  // -1 out of range
  int PositionOf(int value) const;  // -1 without item
  int Size() const { return static_cast<int>(m_values.size()); }
  const std::vector<int>& Values() const { return m_values; }
  // Removes the value's item; later items move up one position. Returns the
  // removed position, -1 when the value had no item.
  int Remove(int value);

 private:
  void Reindex();
  std::vector<int> m_values;
  std::vector<int> m_positions;
};

struct ChoiceEntry {
  const char* label;  // untranslated
  int value;
};
const std::vector<ChoiceEntry>& cavity_kind_entries();
const std::vector<ChoiceEntry>& flow_direction_entries();

ChoiceMap kind_choice_map(unsigned kindsMask);  // values: material types, 11 of them
ChoiceMap cavity_choice_map();                  // values: cavity kinds, 11 of them
ChoiceMap flow_choice_map();                    // values: flow directions, 4 of them

// ---- rows ----

// The property rows' keys in grid order (row i has key i).
const std::vector<std::string>& material_row_keys();
std::map<std::string, int> material_row_map();

// The label of the first conductivity row, untranslated without its colon:
// "Conductivity" for one row, "Conductivity X" for two.
const char* conductivity_row_label(const ci::heat_conduction_2d::Material& m);
// The keys a material shows, in display order; keys whose row is -1 in
// `rowOfKey` (configured away) are left out.
std::vector<std::string> visible_material_rows(const ci::heat_conduction_2d::Material& m, bool dynamicProperties,
                                               const std::map<std::string, int>& rowOfKey);

// ---- typed values ----

// A bound field's value in SI units. False, with `out` untouched, when the
// binder has no units manager, the field was never bound, or its text does
// not start with a number: the material keeps what it held.
bool read_bound_value(const UnitChoiceBinder& binder, const TextSlot& field, double& out);
// A direct field's number into `target`; false (target untouched) without one.
bool read_direct_value(const std::wstring& text, double& target);

// The emissivity limited to [0, 1]; `outOfRange` says the message is due.
struct LimitedValue {
  double value;
  bool outOfRange;
};
LimitedValue limit_emissivity(double emissivity);

// ---- calculators ----

// Divisors at or below this are refused.
inline constexpr double kCalculatorGuard = 2.220446049250313e-16;

// lambda = s / r (thickness m, resistance m2K/W).
std::optional<double> conductivity_from_resistance(double thickness, double resistance);
// lambda_eq = ds * pi / (ls * 4) * lambda_s, pi in single precision.
std::optional<double> screw_equivalent_conductivity(double lambdaScrew, double diameter, double distance);
// mu = sd / s.
std::optional<double> diffusion_factor_from_equivalent_thickness(double sd, double thickness);
// mu = 193 / delta, delta in E-12 kg/msPa (193: still air).
std::optional<double> diffusion_factor_from_permeability(double delta);

// The calculators' parameter descriptors ("name", "bind", "type", "unit",
// "format"), names translated.
std::vector<ci::ParameterMap> resistance_calculator_descriptors();
std::vector<ci::ParameterMap> screw_calculator_descriptors();
std::vector<ci::ParameterMap> equivalent_thickness_calculator_descriptors();
std::vector<ci::ParameterMap> permeability_calculator_descriptors();

// ---- texture size ----

std::optional<double> texture_size_up(double size);    // doubled
std::optional<double> texture_size_down(double size);  // halved while above 0.01

// ---- materials library window ----

// (c / 100 + 1) x lambda from the two texts as shown, each 0 without a number.
double design_conductivity(const std::wstring& baseText, const std::wstring& correctionText);

// A density clamped to the lowest listed one when outside [min, max].
LimitedValue limit_density(double density, double min, double max);

// Whether the library window computes again: always when forced, otherwise
// only when the page or its inputs differ from the last computation of that
// page. Each page keeps its own last inputs.
struct LibraryInputs {
  int page = -1;  // 1 "UNI 1745", 2 "UNI 10351"
  double density = 0.0;
  double moisture = 0.0;
  bool dry = true;
  bool p90 = true;  // the "UNI 1745" page only
};
class LibraryRecomputeGate {
 public:
  // Records the inputs when the answer is yes.
  bool ShouldCompute(const LibraryInputs& inputs, bool force);
  // After a density was clamped: the page's last density becomes it.
  void SetLastDensity(int page, double density);
  void SetLastPage(int page) { m_lastPage = page; }

 private:
  std::map<int, LibraryInputs> m_last;
  int m_lastPage = -1;
};

// ---- textures ----

using ImageLibraryList = std::vector<std::shared_ptr<ci::image::ImageLibrary>>;

// Copies the material's texture picture into library `target` (an identical
// picture already there is reused) and points the material at the copy.
// Nothing when the material has no texture, a library index is outside the
// list, or the picture's slot holds no picture. True when it moved.
bool move_texture(ci::heat_conduction_2d::Material& m, const ImageLibraryList& libraries, int target);
// Clears the texture of a material that shows the given picture.
bool clear_texture_reference(ci::heat_conduction_2d::Material& m, int library, int image);

}  // namespace VexalmorinthapelWidgets
