/*
 * Runs the logic of the construction materials panel and the library window on plain Material
 * values, text fields and in-memory image libraries. Many tests walk a table of cases and stream
 * the case's label or input into the failure message, which tells a failing row from its
 * neighbours. Small helpers supply the shared setups: a material of a kind with its two flags, a
 * bound field with its unit label, and three image libraries with a picture in the first and the
 * last. The choice map and recompute gate tests drive one object through a sequence, so their
 * statements cannot be reordered freely.
 */
#include "widgets/materials/material_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/image/image_library.h"
#include "engine/core/number_format.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::heat_conduction_2d::Material;
namespace hc = ci::heat_conduction_2d;
using Rows = std::vector<std::string>;

// material_of_kind receives the type and the thickness alone, so nothing else of the old material
// can reach the result. The emissivity and both texture ids are set here to values a carry-over
// would reveal.
TEST(MaterialKinds, AKindChangeKeepsTheThicknessAndResetsTheRest) {
  Material before;
  before.thickness = 0.12;
  before.emissivity = 0.3;
  before.textureLibraryID = 0;
  before.textureID = 4;

  // The gas kind brings its own density, viscosity, conductivity and heat capacity; the emissivity
  // is the one a default Material has.
  const Material gas = material_of_kind(hc::kMaterialGas, before.thickness);
  EXPECT_EQ(gas.type, hc::kMaterialGas);
  EXPECT_EQ(gas.thickness, 0.12);
  EXPECT_EQ(gas.name, L"Air");
  EXPECT_EQ(gas.volumetricMass, 1.232);
  EXPECT_EQ(gas.dynamicViscosity, 1.761e-05);
  EXPECT_EQ(gas.gasConductivity, 0.02496);
  EXPECT_EQ(gas.specificThermalCapacity, 1008.0);
  EXPECT_EQ(gas.emissivity, Material().emissivity);
  EXPECT_EQ(gas.textureLibraryID, -1);
  EXPECT_EQ(gas.textureID, -1);
  EXPECT_FLOAT_EQ(gas.color.x, 0.4f);

  // A cavity gets no gas values: its heat capacity stays the default one, where the gas above had
  // 1008.
  const Material cavity = material_of_kind(hc::kMaterialCavity, 0.05);
  EXPECT_EQ(cavity.name, L"Cavity");
  EXPECT_EQ(cavity.specificThermalCapacity, Material().specificThermalCapacity);
  EXPECT_FLOAT_EQ(cavity.color.y, 0.4f);
}

// A new material (a name no used material has) in a colour already used
// gets the palette colour farthest from every used one; a used material's
// name, or a colour nobody uses, keeps the colour.
TEST(MaterialColours, NewMaterialGetsAnUnusedColour) {
  using C = ci::math::vec4<float>;
  auto named = [](const wchar_t* name, C colour) {
    Material m;
    m.name = name;
    m.color = colour;
    return m;
  };
  const C yellow{1, 1, 0, 1};
  std::vector<Material> used{named(L"Aluminium alloy", yellow)};
  Material polyamide = named(L"Polyamide", yellow);
  // Both conditions hold: no used material is called Polyamide, and yellow is taken.
  ASSERT_TRUE(give_new_material_its_own_colour(polyamide, used));
  EXPECT_NE(polyamide.color, yellow);
  // The recoloured polyamide joins the used list, so the third material has two colours to avoid,
  // yellow and the one just handed out.
  used.push_back(polyamide);
  Material third = named(L"EPDM", yellow);
  ASSERT_TRUE(give_new_material_its_own_colour(third, used));
  for (const Material& m : used) EXPECT_NE(third.color, m.color) << "every new one differs from all";

  // This name is in use, so it counts as the same material again and may share the yellow.
  Material again = named(L"Aluminium alloy", yellow);
  EXPECT_FALSE(give_new_material_its_own_colour(again, used)) << "the used material keeps its look";
  Material own = named(L"Wood", C{0.2f, 0.9f, 0.9f, 1});
  EXPECT_FALSE(give_new_material_its_own_colour(own, used)) << "a colour nobody uses stays";
  const C first = unused_material_colour({});
  EXPECT_EQ(first, (C{0.85f, 0.33f, 0.10f, 1.0f})) << "none in use: the palette's first";
  // The first palette colour is now at distance zero from a used one, so another entry has to win.
  EXPECT_NE(unused_material_colour({first}), first);
}

// The rule works in both directions and concerns crossings only: segment to segment and area to
// area pass. The last case repeats the first pair with modifying off, which lifts the ban.
TEST(MaterialKinds, SegmentAndAreaKindsDoNotMixWhileModifying) {
  struct Case {
    bool modifying;
    int from, to;
    bool allowed;
  } cases[] = {
      {true, hc::kMaterialStandard, hc::kMaterialStandardSegment, false},
      {true, hc::kMaterialRollingShutterBoxSegment, hc::kMaterialGas, false},
      {true, hc::kMaterialStandardSegment, hc::kMaterialRollingShutterBoxSegment, true},
      {true, hc::kMaterialStandard, hc::kMaterialCavity, true},
      {false, hc::kMaterialStandard, hc::kMaterialStandardSegment, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kind_change_allowed(c.modifying, c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(MaterialChoices, MasksAndRemovalsKeepBothMapsInStep) {
  // Eight set bits give nine kinds because one bit stands for two of them. Value 3 is absent, so
  // positions and values part from there on: position 3 holds value 4.
  const ChoiceMap all = kind_choice_map(0xFF);
  EXPECT_EQ(all.Values(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(all.PositionOf(hc::kMaterialFixedTemperature), -1);

  // The standard bit offers both standard kinds.
  EXPECT_EQ(kind_choice_map(0x01 | 0x10).Values(), (std::vector<int>{0, 1, 6}));

  // Each removal moves the later items up and must renumber them. Once the first item and 7, 9 and
  // 10 are gone, 3 and 4 have to sit at positions 0 and 1, or a selection would return the wrong
  // value.
  ChoiceMap cavities = cavity_choice_map();
  EXPECT_EQ(cavities.Remove(hc::kCavity6946Unventilated), 0);
  for (int v : {7, 9, 10}) cavities.Remove(v);
  EXPECT_EQ(cavities.Values(), (std::vector<int>{3, 4}));
  EXPECT_EQ(cavities.PositionOf(3), 0);
  EXPECT_EQ(cavities.PositionOf(4), 1);
  for (int v : {0, 7, 9, 10, 6}) EXPECT_EQ(cavities.PositionOf(v), -1) << v;
  // With two items left, position 2 is the first one past the end.
  EXPECT_EQ(cavities.ValueAt(2), -1);
  // Removing a value twice is harmless: the second call finds no item and reports -1.
  EXPECT_EQ(cavities.Remove(7), -1);

  const ChoiceMap flows = flow_choice_map();
  EXPECT_EQ(flows.Values(), (std::vector<int>{0, 1, 2, 3}));
  // Value 4 is the first outside the four flow directions and gets the same -1 as a value without
  // an item.
  EXPECT_EQ(flows.PositionOf(4), -1);
}

// The panel's configuration for this program: flow direction and vapour
// diffusion rows removed.
std::map<std::string, int> configured_rows() {
  // The two keys stay in the map with row -1 instead of being erased, since -1 is the mark
  // visible_material_rows reads as configured away.
  auto rows = material_row_map();
  rows["flow_direction"] = -1;
  rows["vapour_diffusion"] = -1;
  return rows;
}

// Starts from the kind's defaults, then overrides the two flags that choose the conductivity rows.
// The thickness is zero, which does not hide the thickness rows expected below.
Material of_type(int type, bool isotropic = true, bool constant = true) {
  Material m = material_of_kind(type, 0.0);
  m.isotropic = isotropic;
  m.constant_conductivity = constant;
  return m;
}

// The dynamic flag governs the density and heat capacity rows and the conductivity curves: the
// anisotropic standard material with curves shows the dy_ rows with it, and plain conductivity_x
// and conductivity_y without it, where the constant_conductivity row goes too. Clearing isotropic
// adds the y row for the standard kind. A segment shows layer_thickness in place of thickness and
// has no texture row.
TEST(MaterialRows, RowsByKindAndFlags) {
  struct Case {
    const char* what;
    Material material;
    bool dynamic;
    bool configured;
    Rows rows;
  } cases[] = {
      {"cavity, configured, dynamic", of_type(hc::kMaterialCavity), true, true,
       {"cavity_type", "name", "specific_thermal_capacity", "color", "texture", "thickness", "notes"}},
      {"cavity, all rows, static", of_type(hc::kMaterialCavity), false, false,
       {"cavity_type", "flow_direction", "name", "color", "texture", "thickness", "notes"}},
      {"standard, anisotropic, curves", of_type(hc::kMaterialStandard, false, false), true, true,
       {"name", "isotropic", "constant_conductivity", "dy_conductivity_x", "dy_conductivity_y", "volumetric_mass",
        "specific_thermal_capacity", "emissivity", "color", "texture", "thickness", "notes"}},
      {"standard, isotropic, curves", of_type(hc::kMaterialStandard, true, false), true, true,
       {"name", "isotropic", "constant_conductivity", "dy_conductivity_x", "volumetric_mass",
        "specific_thermal_capacity", "emissivity", "color", "texture", "thickness", "notes"}},
      {"standard, anisotropic, no dynamic properties", of_type(hc::kMaterialStandard, false, false), false, false,
       {"name", "isotropic", "conductivity_x", "conductivity_y", "emissivity", "vapour_diffusion", "color", "texture",
        "thickness", "notes"}},
      {"segment", of_type(hc::kMaterialStandardSegment), true, false,
       {"name", "emissivity", "vapour_diffusion", "color", "layer_thickness", "notes"}},
      {"gas, anisotropic flag ignored", of_type(hc::kMaterialGas, false), true, true,
       {"name", "volumetric_mass", "dynamic_viscosity", "gas_conductivity", "specific_thermal_capacity", "color",
        "texture", "thickness", "notes"}},
      {"screw", of_type(hc::kMaterialScrew), true, true,
       {"name", "screw_eq_conductivity", "specific_thermal_capacity", "color", "texture", "thickness", "notes"}},
      {"insulation panel, static", of_type(hc::kMaterialInsulationPanel), false, true,
       {"name", "color", "texture", "thickness", "notes"}},
      {"fixed temperature", of_type(hc::kMaterialFixedTemperature), true, true, {}},
  };
  for (const Case& c : cases) {
    // The first two cavity cases show the effect of the map: flow_direction stands between
    // cavity_type and name only when the unconfigured map is used.
    const auto rowMap = c.configured ? configured_rows() : material_row_map();
    EXPECT_EQ(visible_material_rows(c.material, c.dynamic, rowMap), c.rows) << c.what;
  }
}

// The label has to agree with the rows shown: a gas ignores the anisotropic flag, so it keeps the
// plain "Conductivity".
TEST(MaterialRows, ConductivityLabelFollowsTheRowCount) {
  EXPECT_STREQ(conductivity_row_label(of_type(hc::kMaterialStandard, false)), "Conductivity X");
  EXPECT_STREQ(conductivity_row_label(of_type(hc::kMaterialStandard, true)), "Conductivity");
  EXPECT_STREQ(conductivity_row_label(of_type(hc::kMaterialGas, false)), "Conductivity");
  const auto& keys = material_row_keys();
  // A key's index is its grid row, so a key inserted in the middle shifts the rows behind it. The
  // size, one inner index and the last index are pinned to catch that.
  ASSERT_EQ(keys.size(), 21u);
  EXPECT_EQ(keys[5], "conductivity_x");
  EXPECT_EQ(keys[20], "notes");
}

// A text field and its unit label tied to a binder, with three decimals as the format. The binder
// is declared last, so it is destroyed before the field and label whose addresses it was given.
struct BoundField {
  TextField field;
  TextField label{L"mm"};
  UnitChoiceBinder binder;
  // A null system leaves the binder without a units manager, the state in which read_bound_value
  // must refuse.
  BoundField(const wchar_t* system) {
    binder.Bind(&field, &label, L"%.3f");
    if (system) {
      auto units = std::make_shared<ci::UnitsManager>();
      units->SetSystem(system);
      binder.SetUnitsManager(units);
    }
  }
};

// Typed text is in the displayed unit and the stored value in metres: 250 mm becomes 0.25 and is
// written back as "250.000". Under the US system the same field counts in inches, so 1 becomes 1 /
// 39.37008, about 0.0254 m, and returns as "1.000".
TEST(MaterialFields, LayerThicknessInDisplayUnits) {
  BoundField si(L"SI");
  si.field.SetText(L"250");
  double stored = -1.0;
  ASSERT_TRUE(read_bound_value(si.binder, si.field, stored));
  EXPECT_DOUBLE_EQ(stored, 0.25);
  si.binder.SetValueSI(&si.field, stored);
  EXPECT_EQ(si.field.GetText(), L"250.000");

  BoundField us(L"US");
  us.field.SetText(L"1");
  ASSERT_TRUE(read_bound_value(us.binder, us.field, stored));
  EXPECT_DOUBLE_EQ(stored, 1.0 / 39.37008);
  us.binder.SetValueSI(&us.field, stored);
  EXPECT_EQ(us.field.GetText(), L"1.000");
}

// The first three cases fail on the text, where 1e999 is too large for a double. The last two hold
// a readable 12, so their refusal comes from the binder's state.
TEST(MaterialFields, UnreadableBoundTextKeepsTheStoredValue) {
  BoundField si(L"SI");
  TextField stranger;
  BoundField none(nullptr);
  struct Case {
    const char* what;
    const UnitChoiceBinder& binder;
    TextField& field;
    const wchar_t* text;
  } cases[] = {
      {"letters", si.binder, si.field, L"abc"},
      {"empty", si.binder, si.field, L""},
      {"overflow", si.binder, si.field, L"1e999"},
      {"field never bound", si.binder, stranger, L"12"},
      {"no units manager", none.binder, none.field, L"12"},
  };
  // Three cases share one field, so the text is set right before the read. The 0.7 shows whether a
  // refused read wrote to its output.
  for (Case& c : cases) {
    c.field.SetText(c.text);
    double stored = 0.7;
    EXPECT_FALSE(read_bound_value(c.binder, c.field, stored)) << c.what;
    EXPECT_EQ(stored, 0.7) << c.what;
  }
  // A number at the front is enough: 12.5 mm is stored as 0.0125 m.
  si.field.SetText(L"12.5 mm");
  double stored = 0.0;
  EXPECT_TRUE(read_bound_value(si.binder, si.field, stored));
  EXPECT_DOUBLE_EQ(stored, 0.0125);
}

// Both limits belong to the range, so 0 and 1 raise no message, while 1.5 and -0.2 are pulled to
// the nearer limit. The text "0.5abc" counts as 0.5 because the number at the front is read.
TEST(MaterialFields, EmissivityIsLimitedToZeroOne) {
  struct Case {
    const wchar_t* text;
    double stored;
    bool message;
  } cases[] = {{L"1.5", 1.0, true}, {L"-0.2", 0.0, true}, {L"0.5abc", 0.5, false}, {L"1", 1.0, false},
               {L"0", 0.0, false}};
  for (const Case& c : cases) {
    double e = 0.9;
    ASSERT_TRUE(read_direct_value(c.text, e));
    const LimitedValue limited = limit_emissivity(e);
    EXPECT_EQ(limited.value, c.stored) << c.text;
    EXPECT_EQ(limited.outOfRange, c.message) << c.text;
  }
  double e = 0.9;
  // Without a number the target keeps its 0.9, so there is nothing new to limit.
  EXPECT_FALSE(read_direct_value(L"abc", e));
  EXPECT_EQ(e, 0.9);
}

// The results can be checked by hand: 0.05 / 2 = 0.025, 1 / 0.02 = 50 and 193 / 193 = 1.
TEST(MaterialCalculators, AnalyticResults) {
  const auto lambda = conductivity_from_resistance(0.05, 2.0);
  ASSERT_TRUE(lambda);
  EXPECT_DOUBLE_EQ(*lambda, 0.025);
  EXPECT_EQ(ci::format_number(*lambda, L"%.5f"), L"0.02500");

  const auto screw = screw_equivalent_conductivity(50.0, 0.004, 0.2);
  ASSERT_TRUE(screw);
  EXPECT_NEAR(*screw, 0.785398, 1e-6);
  // The long constant is pi rounded to single precision. Pi in double precision differs by about
  // three parts in a hundred million, too much for this comparison.
  EXPECT_DOUBLE_EQ(*screw, 50.0 * 0.004 * 3.1415927410125732 / (0.2 * 4.0));
  EXPECT_EQ(ci::format_number(*screw, L"%.3f"), L"0.785");

  const auto mu = diffusion_factor_from_equivalent_thickness(1.0, 0.02);
  ASSERT_TRUE(mu);
  EXPECT_EQ(ci::format_number(*mu, L"%.3f"), L"50.000");

  const auto air = diffusion_factor_from_permeability(193.0);
  ASSERT_TRUE(air);
  EXPECT_DOUBLE_EQ(*air, 1.0);
}

// The guard value itself is refused, not just what lies below it. NaN compares false with
// everything, so a test of the form d <= guard alone would let it through.
TEST(MaterialCalculators, DivisorsAtOrBelowTheGuardAreRefused) {
  for (double d : {0.0, -1.0, kCalculatorGuard, std::nan("")}) {
    EXPECT_FALSE(conductivity_from_resistance(0.05, d)) << d;
    EXPECT_FALSE(screw_equivalent_conductivity(50.0, 0.004, d)) << d;
    EXPECT_FALSE(diffusion_factor_from_equivalent_thickness(1.0, d)) << d;
    EXPECT_FALSE(diffusion_factor_from_permeability(d)) << d;
  }
  // Twice the guard is accepted; the quotient is huge, about 1.1e14, but finite.
  EXPECT_TRUE(conductivity_from_resistance(0.05, 2.0 * kCalculatorGuard));
}

TEST(MaterialCalculators, DescriptorsNameTheirBindsAndUnits) {
  // Reduces a descriptor list to its (bind, unit) pairs in list order, so the comparisons below
  // also pin the order of the fields.
  auto units_of = [](const std::vector<ci::ParameterMap>& list) {
    std::vector<std::pair<std::string, std::wstring>> out;
    for (const auto& d : list)
      out.emplace_back(ci::parameter_value<std::string>("bind", d), ci::parameter_value<std::wstring>("unit", d));
    return out;
  };
  using U = std::vector<std::pair<std::string, std::wstring>>;
  // The thickness is shown in cm while conductivity_from_resistance takes metres, so 5 cm has to
  // arrive there as 0.05.
  EXPECT_EQ(units_of(resistance_calculator_descriptors()), (U{{"s", L"cm"}, {"r", L"m²K/W"}}));
  // The screw's conductivity is a conductivity, also outside SI.
  EXPECT_EQ(units_of(screw_calculator_descriptors()), (U{{"ls", L"mm"}, {"ds", L"mm"}, {"lambda", L"W/mK"}}));
  EXPECT_EQ(units_of(equivalent_thickness_calculator_descriptors()), (U{{"s", L"cm"}, {"sd", L"m"}}));
  EXPECT_EQ(units_of(permeability_calculator_descriptors()), (U{{"delta", L"E-12 kg/msPa"}}));
  for (const auto& d : screw_calculator_descriptors())
    EXPECT_EQ(ci::parameter_value<std::string>("type", d), "double");
}

TEST(MaterialTexture, SizeSteps) {
  double size = 0.02;
  // An empty result means no step, and value_or then keeps the current size. 0.02 is above 0.01
  // and is halved; 0.01 is not above it, so the next step down is refused.
  size = texture_size_down(size).value_or(size);
  EXPECT_DOUBLE_EQ(size, 0.01);
  EXPECT_FALSE(texture_size_down(size));
  EXPECT_DOUBLE_EQ(texture_size_up(size).value(), 0.02);
  EXPECT_DOUBLE_EQ(texture_size_up(1e6).value(), 2e6);
}

// Worked through: (25 / 100 + 1) x 1.15 = 1.4375. A correction without a number counts as 0, which
// leaves the factor at 1; a base without a number makes the whole product 0.
TEST(MaterialLibraryWindow, DesignConductivityFromTheShownTexts) {
  EXPECT_DOUBLE_EQ(design_conductivity(L"1.150", L"25.000"), 1.4375);
  EXPECT_DOUBLE_EQ(design_conductivity(L"0.035", L"0.000"), 0.035);
  EXPECT_DOUBLE_EQ(design_conductivity(L"0.035", L"Unavailable"), 0.035);
  EXPECT_DOUBLE_EQ(design_conductivity(L"", L"10"), 0.0);
}

// A density above the range also goes to the lowest one: 2500 becomes 1000, not 2000. Both ends of
// the range are accepted as they are.
TEST(MaterialLibraryWindow, DensityBelowOrAboveTheRangeFallsToTheLowest) {
  struct Case {
    double density;
    double sent;
    bool message;
  } cases[] = {{500.0, 1000.0, true}, {2500.0, 1000.0, true}, {1000.0, 1000.0, false}, {2000.0, 2000.0, false},
               {1500.0, 1500.0, false}};
  for (const Case& c : cases) {
    const LimitedValue v = limit_density(c.density, 1000.0, 2000.0);
    EXPECT_EQ(v.value, c.sent) << c.density;
    EXPECT_EQ(v.outOfRange, c.message) << c.density;
  }
}

TEST(MaterialLibraryWindow, UnchangedInputsComputeOnceUnlessForced) {
  // One gate runs through the whole test, and each expectation depends on what the earlier calls
  // recorded.
  LibraryRecomputeGate gate;
  LibraryInputs clay{1, 1050.0, 0.0, true, true};
  EXPECT_TRUE(gate.ShouldCompute(clay, false));
  // The page is reported separately after a computation, because the gate compares it as well as
  // the inputs.
  gate.SetLastPage(1);
  EXPECT_FALSE(gate.ShouldCompute(clay, false));  // Enter twice
  EXPECT_TRUE(gate.ShouldCompute(clay, true));    // "Dry" or a choice: always

  LibraryInputs p50 = clay;
  p50.p90 = false;
  EXPECT_TRUE(gate.ShouldCompute(p50, false));

  // The other page keeps its own inputs, and coming back computes again.
  LibraryInputs concrete{2, 1050.0, 0.0, true, true};
  EXPECT_TRUE(gate.ShouldCompute(concrete, false));
  gate.SetLastPage(2);
  concrete.p90 = false;  // not an input of that page
  EXPECT_FALSE(gate.ShouldCompute(concrete, false));
  // These are still the last inputs of page 1, but page 2 was computed in between, so the change
  // of page alone asks for a new computation.
  EXPECT_TRUE(gate.ShouldCompute(p50, false));

  // A clamped density counts as the last one.
  gate.SetLastPage(1);
  LibraryInputs low = p50;
  low.density = 10.0;
  EXPECT_TRUE(gate.ShouldCompute(low, false));
  // The density 10 was recorded, then clamped to 1000. Without this correction the clamped 1000
  // would look like a new input and compute once more.
  gate.SetLastDensity(1, 1000.0);
  low.density = 1000.0;
  EXPECT_FALSE(gate.ShouldCompute(low, false));
}

// A 2 x 2 RGB picture of one grey: four pixels of three bytes make the 12. Equal greys give
// identical pictures, which the reuse test relies on.
ci::image::bmp_image picture(std::uint8_t grey) {
  ci::image::bmp_image image;
  const std::uint8_t pixels[12] = {grey, grey, grey, grey, grey, grey, grey, grey, grey, grey, grey, grey};
  image.set(ci::image::kPixelFormatRGB, 1, 2, 2, pixels);
  return image;
}

// The initialisers run in declaration order, so the list must come before the two slot numbers
// that are obtained by adding to it.
struct EditedLibraries {
  ImageLibraryList list{std::make_shared<ci::image::ImageLibrary>(), std::make_shared<ci::image::ImageLibrary>(),
                        std::make_shared<ci::image::ImageLibrary>()};
  int user_brick = list[2]->Add(picture(90), ci::image::ImageID{1, 2, "brick.bmp"}, true);
  int project_wood = list[0]->Add(picture(30), ci::image::ImageID{3, 4, "wood.bmp"}, true);
  int used_slots(int library) const {
    const auto& used = list[static_cast<std::size_t>(library)]->GetUsedSlots();
    return static_cast<int>(std::count(used.begin(), used.end(), true));
  }
};

TEST(MaterialTextures, AUserPictureIsCopiedIntoTheProjectOnce) {
  EditedLibraries libs;
  Material m;
  m.textureLibraryID = 2;
  m.textureID = libs.user_brick;
  // Copied before the move, so this material still points at the user library and its own move
  // meets the picture already there.
  Material twice = m;

  ASSERT_TRUE(move_texture(m, libs.list, 0));
  EXPECT_EQ(m.textureLibraryID, 0);
  EXPECT_EQ(libs.list[0]->GetImage(m.textureID).second.name, "brick.bmp");
  ASSERT_TRUE(move_texture(twice, libs.list, 0));
  EXPECT_EQ(twice.textureID, m.textureID);
  // The two slots are the wood picture and a single brick. The user library keeps its own brick,
  // since a move copies the picture.
  EXPECT_EQ(libs.used_slots(0), 2);
  EXPECT_EQ(libs.used_slots(2), 1);
}

TEST(MaterialTextures, NothingMovesWithoutAPicture) {
  EditedLibraries libs;
  libs.list[1]->Add(picture(1), ci::image::ImageID{5, 6, "x.bmp"}, true);
  // Adding and then removing leaves slot 0 as an index without a picture, for the "freed slot"
  // case.
  libs.list[1]->Remove(0);
  struct Case {
    const char* what;
    int library, image, target;
  } cases[] = {
      {"no texture", -1, -1, 0},  {"library only", 2, -1, 0},  {"image out of range", 2, 7, 0},
      {"freed slot", 1, 0, 0},    {"library out of list", 3, 0, 0}, {"target out of list", 2, 0, 3},
  };
  // A refused move must leave both ids as they were; a half-changed pair would point at another
  // picture.
  for (const Case& c : cases) {
    Material m;
    m.textureLibraryID = c.library;
    m.textureID = c.image;
    EXPECT_FALSE(move_texture(m, libs.list, c.target)) << c.what;
    EXPECT_EQ(m.textureLibraryID, c.library) << c.what;
    EXPECT_EQ(m.textureID, c.image) << c.what;
  }
  // Only the wood picture is there, so the refused moves added nothing to the target.
  EXPECT_EQ(libs.used_slots(0), 1);
}

// An image number means something only within its library, so a match on one id is not enough. A
// cleared material has both ids at -1.
TEST(MaterialTextures, ClearingAReferenceMatchesBothIds) {
  Material m;
  m.textureLibraryID = 0;
  m.textureID = 3;
  EXPECT_FALSE(clear_texture_reference(m, 1, 3));
  EXPECT_FALSE(clear_texture_reference(m, 0, 2));
  EXPECT_TRUE(clear_texture_reference(m, 0, 3));
  EXPECT_EQ(m.textureLibraryID, -1);
  EXPECT_EQ(m.textureID, -1);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
