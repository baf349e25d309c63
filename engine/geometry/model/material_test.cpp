// Guards the material's conductivity rules, its equality and ordering (the
// key of the used-materials sets), its parameter-map form with the editors'
// descriptor list, and the library's comma-separated export line.
#include "engine/geometry/model/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/image/image_library.h"
#include "engine/core/parameter_descriptor.h"

namespace material_test {

using ci::heat_conduction_2d::Material;
using Builder = Material::CurveBuilder;
using vec2d = ci::math::vec2<double>;

// A straight line through (t0, k0) and (t1, k1).
Builder Line(double t0, double k0, double t1, double k1) {
  Builder b;
  Builder::key_t k;
  // Set once for both keys. With linear tangents on both sides the values between the keys are
  // plain interpolation, so expectations can be worked out by hand: Line(0, 0.1, 20, 0.3) gives
  // 0.2 at 10.
  k.in_tangent_type = k.out_tangent_type = ci::numeric::kTangentLinear;
  k.time = t0;
  k.value = k0;
  b.AddKey(k);
  k.time = t1;
  k.value = k1;
  b.AddKey(k);
  return b;
}

// ---- conductivity -----------------------------------------------------------------------

TEST(MaterialConductivity, KindOverridesAndConstantValues) {
  // One material is changed step by step, so each expectation rests on the fields set before it.
  Material m;
  for (double t : {-20.0, 10.0, 80.0}) EXPECT_EQ(m.GetConductivity(t), vec2d(0.5, 0.5));
  m.conductivity = {1.7, 0.2};
  EXPECT_EQ(m.GetConductivity(10), vec2d(1.7, 1.7)) << "isotropic: x serves both";
  m.isotropic = false;
  EXPECT_EQ(m.GetConductivity(10), vec2d(1.7, 0.2));
  // The panel's fixed 0.035 wins over the stored 1.7 and 0.2 and also over the cleared isotropic
  // flag.
  m.type = ci::heat_conduction_2d::kMaterialInsulationPanel;
  EXPECT_EQ(m.GetConductivity(10), vec2d(0.035, 0.035));
  m.type = ci::heat_conduction_2d::kMaterialAdiabatic;
  EXPECT_EQ(m.GetConductivity(10), vec2d(0.0, 0.0));
  // Getting 1.7 and 0.2 back also shows that the overrides above left the stored pair alone.
  m.type = ci::heat_conduction_2d::kMaterialCavity;  // other kinds follow the fields
  EXPECT_EQ(m.GetConductivity(10), vec2d(1.7, 0.2));
}

TEST(MaterialConductivity, CurvesAreEvaluatedAtTheTemperature) {
  Material m;
  m.constant_conductivity = false;
  // A fresh builder holds two keys of value 1, at 0 and 10 degrees, so the answer is 1.0 and not
  // the stored constant 0.5.
  EXPECT_EQ(m.GetConductivity(0), vec2d(1.0, 1.0)) << "default curves";
  EXPECT_EQ(m.GetConductivity(10), vec2d(1.0, 1.0));

  m.SetConductivityCurveX(Line(0, 0.1, 20, 0.3));
  m.SetConductivityCurveY(Line(0, 1.0, 20, 3.0));
  // Half way between the keys: 0.1 + 0.2 * 10 / 20 = 0.2. The y curve would give 2.0 here, so a
  // wrong pick in the next line could not go unnoticed.
  EXPECT_NEAR(m.GetConductivity(10).x, 0.2, 1e-12);
  EXPECT_NEAR(m.GetConductivity(10).y, 0.2, 1e-12) << "isotropic ignores the y curve";
  m.isotropic = false;
  const vec2d k = m.GetConductivity(5);
  // A quarter of the way: 0.1 + 0.2 * 5 / 20 = 0.15 along x and 1.0 + 2.0 * 5 / 20 = 1.5 along y.
  EXPECT_NEAR(k.x, 0.15, 1e-12);
  EXPECT_NEAR(k.y, 1.5, 1e-12);
  // The stored constant pair plays no part while the curves rule.
  m.conductivity = {9, 9};
  EXPECT_NEAR(m.GetConductivity(5).x, 0.15, 1e-12);
}

TEST(MaterialConductivity, CurveChangesTakeEffectWithoutRebuild) {
  Material m;
  m.constant_conductivity = false;
  // This query makes the evaluable curves, so the changes below have to get past curves that
  // already exist.
  EXPECT_NEAR(m.GetConductivity(10).x, 1.0, 1e-12);
  m.SetConductivityCurveX(Line(0, 0.0, 10, 0.4));
  EXPECT_NEAR(m.GetConductivity(10).x, 0.4, 1e-12);
  // Editing the builder in place is followed as well.
  m.dy_conductivity_x.keys[1].value = 0.8;
  // The builder was edited with no setter call to announce it. The new value arrives because the
  // rebuild flag is never lowered and each query starts from the builder again.
  EXPECT_NEAR(m.GetConductivity(10).x, 0.8, 1e-12);
  EXPECT_NEAR(m.GetConductivityCurveX().Evaluate(10), 0.8, 1e-12);
}

TEST(MaterialConductivity, QueriesDoNotChangeWhatTheMaterialComparesAs) {
  Material m;
  m.constant_conductivity = false;
  Builder b = Line(0, 0.1, 20, 0.3);
  // Automatic tangents leave slopes to be worked out during evaluation. Were they written back
  // into the builder's keys, the material would no longer equal the copy taken before the query.
  for (auto& k : b.keys) k.in_tangent_type = k.out_tangent_type = ci::numeric::kTangentAuto;
  m.SetConductivityCurveX(b);
  const Material before = m;
  m.GetConductivity(10);
  EXPECT_TRUE(m == before);
}

TEST(MaterialConductivity, CopiesOfANonConstantMaterialAnswerAlike) {
  Material m;
  m.constant_conductivity = false;
  m.isotropic = false;
  // The two lines differ and the material is not isotropic, so a copy that mixed up x and y would
  // give itself away.
  m.SetConductivityCurveX(Line(0, 0.1, 20, 0.3));
  m.SetConductivityCurveY(Line(0, 0.5, 20, 0.7));
  m.GetConductivity(3);  // the original's evaluation state must not leak into copies
  // Copying and assigning take different paths: a copy starts without evaluable curves, while an
  // assignment target keeps the ones it has.
  Material copy(m);
  Material assigned;
  assigned = m;
  // The temperatures lie before, between and after the keys at 0 and 20. Exact equality is fair,
  // since equal builders go through the same arithmetic.
  for (double t : {-5.0, 3.0, 12.5, 40.0}) {
    EXPECT_EQ(copy.GetConductivity(t), m.GetConductivity(t));
    EXPECT_EQ(assigned.GetConductivity(t), m.GetConductivity(t));
  }
  // The curves of an assigned material stay where they were and follow the
  // new builders.
  auto* curve = &assigned.GetConductivityCurveX();
  Material other;
  // A flat line, so the value read through the old pointer is 2.0 at whatever temperature.
  other.SetConductivityCurveX(Line(0, 2.0, 20, 2.0));
  assigned = other;
  // The accessor call does more than give the address: it rebuilds the curves from the builder
  // just assigned. The Evaluate below reads through the old pointer and depends on that.
  EXPECT_EQ(&assigned.GetConductivityCurveX(), curve);
  EXPECT_NEAR(curve->Evaluate(5), 2.0, 1e-12);
}

TEST(MaterialConductivity, TensorAlongDirections) {
  Material m;
  m.isotropic = false;
  m.conductivity = {2.0, 0.5};
  EXPECT_EQ(m.GetConductivityTensor({1, 0}, 10), vec2d(2.0, 0.5));
  // Along y the pair swaps: the first number is the conductivity along the given direction, the
  // second the one across it.
  EXPECT_EQ(m.GetConductivityTensor({0, 1}, 10), vec2d(0.5, 2.0));
  const double h = std::sqrt(0.5);
  const vec2d d = m.GetConductivityTensor({h, h}, 10);
  // On the diagonal each axis counts with h * h = 0.5, so both numbers are 2.0 * 0.5 + 0.5 * 0.5 =
  // 1.25, up to the rounding of the square root.
  EXPECT_NEAR(d.x, 1.25, 1e-15);
  EXPECT_NEAR(d.y, 1.25, 1e-15);
}

// ---- equality and order ---------------------------------------------------------------

TEST(MaterialOrder, DefaultsAreEqualAndUnordered) {
  Material a, b;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // Neither being less is what makes a std::set treat the two as one key.
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
}

// Each row changes one field; the changed one must be unequal and order
// after the default in the field's own sense.
TEST(MaterialOrder, EveryComparedFieldDecides) {
  struct Case {
    const char* field;
    void (*raise)(Material&);
  };
  // Each change raises its field above the default: the name ends in m instead of l, a texture
  // number goes from -1 to 0, a curve gains a third key. The two flags are missing because they
  // start as true and can only go down; constant_conductivity has its own check in the next test.
  const Case cases[] = {
      {"type", [](Material& m) { m.type = 1; }},
      {"cavity_type", [](Material& m) { m.cavity_type = 4; }},
      {"cavity_heat_transmission", [](Material& m) { m.cavity_heat_transmission = 2; }},
      {"flow_direction", [](Material& m) { m.flow_direction = 1; }},
      {"name", [](Material& m) { m.name = L"Materiam"; }},
      {"conductivity.x", [](Material& m) { m.conductivity.x = 0.6; }},
      {"conductivity.y", [](Material& m) { m.conductivity.y = 0.6; }},
      {"dy_conductivity_x", [](Material& m) { m.dy_conductivity_x.AddPoint(20, 1); }},
      {"dy_conductivity_y", [](Material& m) { m.dy_conductivity_y.AddPoint(20, 1); }},
      {"dy_conductivity_x.post_infinity", [](Material& m) { m.dy_conductivity_x.post_infinity = 1; }},
      {"emissivity", [](Material& m) { m.emissivity = 0.95; }},
      {"vapourDiffusion", [](Material& m) { m.vapourDiffusion = 6; }},
      {"volumetricMass", [](Material& m) { m.volumetricMass = 2; }},
      {"dynamicViscosity", [](Material& m) { m.dynamicViscosity = 1; }},
      {"gasConductivity", [](Material& m) { m.gasConductivity = 1; }},
      {"specificThermalCapacity", [](Material& m) { m.specificThermalCapacity = 1001; }},
      {"color.z", [](Material& m) { m.color.z = 2.0f; }},
      {"color.w", [](Material& m) { m.color.w = 2.0f; }},
      {"textureLibraryID", [](Material& m) { m.textureLibraryID = 0; }},
      {"textureID", [](Material& m) { m.textureID = 0; }},
      {"textureSize", [](Material& m) { m.textureSize = 2; }},
      {"thickness", [](Material& m) { m.thickness = 0.1; }},
      {"layer_thickness", [](Material& m) { m.layer_thickness = 0.01; }},
      {"notes", [](Material& m) { m.notes = L"a"; }},
  };
  // A fresh pair for each row, so that no earlier change can decide a later one.
  for (const Case& c : cases) {
    Material base, changed;
    c.raise(changed);
    EXPECT_FALSE(base == changed) << c.field;
    EXPECT_TRUE(base != changed) << c.field;
    EXPECT_TRUE(base < changed) << c.field;
    EXPECT_FALSE(changed < base) << c.field;
  }
}

TEST(MaterialOrder, EarlierFieldsDecideBeforeLaterOnes) {
  // type comes before name, cavity_heat_transmission before flow_direction,
  // the curves before isotropic, and layer_thickness before notes.
  Material a, b;
  a.type = 1;
  b.name = L"A";
  EXPECT_TRUE(b < a);
  Material c, d;
  // Decided the other way round, 0 against 3 in flow_direction would put c first; the expected d <
  // c holds only if 1 against 2 in cavity_heat_transmission comes first.
  c.cavity_heat_transmission = 2;
  d.flow_direction = 3;
  EXPECT_TRUE(d < c);
  Material e, f;
  e.dy_conductivity_x.AddPoint(20, 1);
  f.isotropic = false;  // false < true, but the builder decides first
  EXPECT_TRUE(f < e);
  Material p, q;
  q.constant_conductivity = false;  // the flags compare as numbers: false first
  EXPECT_FALSE(p == q);
  EXPECT_TRUE(q < p);
  Material g, h;
  // Looking at the notes first would put g, whose notes are empty, before h. The layer thickness,
  // 0.002 against 0.001, has to settle it before that.
  g.layer_thickness = 0.002;
  h.notes = L"zzz";
  EXPECT_TRUE(h < g);
}

TEST(MaterialOrder, NaNIsNeverEqualAndPassesTheDecisionOn) {
  Material a, b;
  a.emissivity = b.emissivity = std::nan("");
  // NaN is unequal even to itself, so two materials filled alike still compare as different.
  EXPECT_FALSE(a == b);
  b.thickness = 1;
  // With NaN on both sides neither emissivity is less, and the thickness decides: 0 against 1.
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
}

// A NaN field that passed the decision on made the order intransitive
// (a < b < c < a), which is undefined behaviour in the used-materials sets.
TEST(MaterialOrder, NaNOrdersLastAndEqualToNaN) {
  const double nan = std::nan("");
  Material a, b, c;
  a.emissivity = 0;
  a.thickness = 2;
  b.emissivity = nan;
  b.thickness = 1;
  c.emissivity = 1;
  c.thickness = 0;
  // The thicknesses are chosen to run against this. If NaN tied with every number, they would give
  // c < b (0 < 1) and b < a (1 < 2), which closes a circle with a < c.
  EXPECT_TRUE(a < c);
  EXPECT_TRUE(c < b);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(b < c);

  Material d = b;
  // The order treats the copy as the same key although operator== calls it unequal because of the
  // NaN.
  EXPECT_FALSE(b < d);
  EXPECT_FALSE(d < b);
  std::set<Material> set{a, b, c, d};
  // Four go in and three stay, because d counts as a duplicate of b.
  EXPECT_EQ(set.size(), 3u);
}

// ---- parameter-map form ------------------------------------------------------------------

std::string Text(const ci::ParameterMap& map, const char* key) {
  const std::string* s = nullptr;
  // The fallback text differs from "", so a missing key cannot pass for one that holds an empty
  // text, a difference the tests below rely on.
  return ci::get_parameter_ptr(key, map, s) ? *s : std::string("<absent or not narrow>");
}

TEST(MaterialParameterMap, DefaultMaterialForm) {
  Material m;
  ci::ParameterMap map;
  // This key has to be gone afterwards; the count of ten below would otherwise be eleven.
  map["stale"] = 1;
  m.WriteParameterMap(map, ci::image::ImageLibrary(), 2);
  EXPECT_EQ(map.size(), 10u);
  EXPECT_EQ(boost::any_cast<std::wstring>(map.at("name")), L"Material");
  // The key is there but empty, although the field holds kCavity10077Unventilated: only a material
  // of the cavity kind shows its cavity type.
  EXPECT_EQ(Text(map, "cavity_type"), "");
  EXPECT_EQ(Text(map, "type"), "standard");
  // The default direction 2 passed above is not used either, since the material is no cavity.
  EXPECT_FALSE(ci::has_parameter("flow_direction", map));
  EXPECT_EQ(boost::any_cast<double>(map.at("conductivity_x")), 0.5);
  EXPECT_EQ(boost::any_cast<double>(map.at("conductivity_y")), 0.5);
  EXPECT_EQ(boost::any_cast<double>(map.at("emissivity")), 0.9);
  EXPECT_EQ(boost::any_cast<double>(map.at("vapour_diffusion")), 5.0);
  EXPECT_EQ(boost::any_cast<double>(map.at("specific_heat")), 1000.0);
  EXPECT_EQ(boost::any_cast<double>(map.at("volumetric_mass")), 1.0);
  EXPECT_EQ(boost::any_cast<ci::math::vec4<float>>(map.at("color")), ci::math::vec4<float>(1, 1, 1, 1));
}

TEST(MaterialParameterMap, KindsAndCavitiesWrittenWithTheirTexts) {
  const ci::image::ImageLibrary images;
  ci::ParameterMap map;
  Material m;
  const char* kinds[] = {"standard", "standard_segment", "adiabatic", "fixed_temperature", "10077_insulation",
                         "cavity",   "gas",              "transparent", "13947_screw",     "10077_rsb_segment"};
  // The array index is the kind number. The map is reused throughout, so an entry left over from
  // the round before would show.
  for (int t = 0; t < 10; ++t) {
    m.type = t;
    m.WriteParameterMap(map, images, 0);
    EXPECT_EQ(Text(map, "type"), kinds[t]);
  }
  // One past the last kind. The key is left out here, whereas an unknown cavity type further down
  // gives an empty text.
  m.type = 10;
  m.WriteParameterMap(map, images, 0);
  EXPECT_FALSE(ci::has_parameter("type", map));

  m.type = ci::heat_conduction_2d::kMaterialCavity;
  const char* cavities[] = {"6946_unventilated",         "6946_slightly_ventilated", "6946_well_ventilated",
                            "10077_unventilated",        "10077_slightly_ventilated", "10077_well_ventilated",
                            "",                          "10077_unventilated",        "10077_slightly_ventilated",
                            "10077_unventilated",        "10077_rsb_slightly_ventilated"};
  // Several numbers share a text: 3, 7 and 9 give "10077_unventilated", 4 and 8
  // "10077_slightly_ventilated". The text therefore cannot be turned back into one number.
  for (int c = 0; c <= 10; ++c) {
    m.cavity_type = c;
    m.WriteParameterMap(map, images, 0);
    EXPECT_EQ(Text(map, "cavity_type"), cavities[c]) << c;
  }
  m.cavity_type = 11;
  m.WriteParameterMap(map, images, 0);
  EXPECT_EQ(Text(map, "cavity_type"), "");

  // Flow direction: the material's own, else the default; cavities only.
  m.flow_direction = 0;
  m.WriteParameterMap(map, images, 2);
  EXPECT_EQ(Text(map, "flow_direction"), "upwards");
  // Neither the material nor the caller names a direction, so the key is left out and not written
  // as "none".
  m.WriteParameterMap(map, images, 0);
  EXPECT_FALSE(ci::has_parameter("flow_direction", map));
  m.flow_direction = 3;
  // The material's own 3 wins over the default 1.
  m.WriteParameterMap(map, images, 1);
  EXPECT_EQ(Text(map, "flow_direction"), "downwards");
  m.flow_direction = 1;
  m.WriteParameterMap(map, images, 0);
  EXPECT_EQ(Text(map, "flow_direction"), "horizontal");
  m.type = ci::heat_conduction_2d::kMaterialStandard;
  m.WriteParameterMap(map, images, 2);
  EXPECT_FALSE(ci::has_parameter("flow_direction", map));
  EXPECT_EQ(Text(map, "cavity_type"), "");
}

TEST(MaterialParameterMap, ConductivityShownIsTheOneAtTenDegrees) {
  const ci::image::ImageLibrary images;
  ci::ParameterMap map;
  Material m;
  m.type = ci::heat_conduction_2d::kMaterialInsulationPanel;
  m.WriteParameterMap(map, images, 0);
  // The value in force is shown, not the stored 0.5, so the panel agrees with GetConductivity.
  EXPECT_EQ(boost::any_cast<double>(map.at("conductivity_x")), 0.035);
  m.type = ci::heat_conduction_2d::kMaterialAdiabatic;
  m.WriteParameterMap(map, images, 0);
  EXPECT_EQ(boost::any_cast<double>(map.at("conductivity_y")), 0.0);
  // Back to the standard kind, since the adiabatic override would hide the curve.
  m.type = 0;
  m.constant_conductivity = false;
  m.SetConductivityCurveX(Line(0, 0.1, 20, 0.3));
  m.WriteParameterMap(map, images, 0);
  EXPECT_NEAR(boost::any_cast<double>(map.at("conductivity_x")), 0.2, 1e-12);
}

TEST(MaterialParameterMap, TextureTintsTheColour) {
  ci::image::ImageLibrary images;
  ci::image::bmp_image red;
  // Four pure red pixels of three bytes each, so the averaged colour is exact and can be compared
  // without a tolerance.
  const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
  red.set(ci::image::kPixelFormatRGB, 1, 2, 2, px.data());
  // The returned slot number is what Material::textureID refers to, hence the 0 set below.
  ASSERT_EQ(images.Add(red, {1, 2, "red.bmp"}, false), 0);

  Material m;
  m.color = {1, 1, 1, 0.5f};
  m.textureID = 0;
  ci::ParameterMap map;
  m.WriteParameterMap(map, images, 0);
  // Green and blue drop to 0 through the picture, while the alpha of 0.5 stays the material's own.
  EXPECT_EQ(boost::any_cast<ci::math::vec4<float>>(map.at("color")), ci::math::vec4<float>(1, 0, 0, 0.5f));

  for (int slot : {-1, 1, 7}) {  // no texture, or a slot that holds no picture
    m.textureID = slot;
    m.WriteParameterMap(map, images, 0);
    EXPECT_EQ(boost::any_cast<ci::math::vec4<float>>(map.at("color")), m.color) << slot;
  }
  images.Add(red, {3, 4, "other.bmp"}, true);
  // The slot loses its picture while the material still names it; the plain colour has to be shown
  // then, without an exception.
  images.Remove(1);
  m.textureID = 1;
  m.WriteParameterMap(map, images, 0);
  EXPECT_EQ(boost::any_cast<ci::math::vec4<float>>(map.at("color")), m.color) << "freed slot";
}

TEST(MaterialParameterMap, UnsupportedTextureFailsAfterTheOtherKeys) {
  ci::image::ImageLibrary images;
  ci::image::bmp_image bad;
  // Written straight into the fields, so the picture reaches the library without going through
  // set().
  bad.format = 3;  // corrupt: no reader makes this, but a file could carry it
  bad.type = 1;
  images.Add(bad, {}, true);
  Material m;
  m.textureID = 0;
  ci::ParameterMap map;
  try {
    m.WriteParameterMap(map, images, 0);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "bmp_image::bmp_image - unsupported format");
  }
  // The colour is worked out after the other entries. A caller that catches the exception is left
  // with a map that is filled except for "color".
  EXPECT_TRUE(ci::has_parameter("volumetric_mass", map));
  EXPECT_FALSE(ci::has_parameter("color", map));
}

TEST(MaterialParameterMap, ReadTakesTheEditableNumbersAndTheName) {
  Material m;
  // A kind other than the default, so that reading "type" back by mistake would be seen.
  m.type = ci::heat_conduction_2d::kMaterialGas;
  ci::ParameterMap map;
  // Given here as narrow UTF-8 text, although WriteParameterMap puts the name out as wide text.
  map["name"] = std::string("Ziegel \xc3\xa4");
  map["conductivity_x"] = 0.2;
  map["conductivity_y"] = 0.4f;  // any arithmetic kind reads
  map["emissivity"] = std::string("0.3");  // text is never parsed: kept
  map["vapour_diffusion"] = 7;
  map["specific_heat"] = 840.0;
  map["volumetric_mass"] = 1800.0;
  map["type"] = std::string("adiabatic");  // not read back
  map["color"] = ci::math::vec4<float>(0, 0, 0, 0);
  m.ReadParameterMap(map);
  EXPECT_EQ(m.name, L"Ziegel \u00e4");
  EXPECT_EQ(m.conductivity.x, 0.2);
  // 0.4f widened to double is not the double 0.4, so the expectation has to go through float as
  // well.
  EXPECT_EQ(m.conductivity.y, double(0.4f));
  // The y value was stored as about 0.4, but it plays no part until isotropic is cleared.
  EXPECT_EQ(m.GetConductivity(10), vec2d(0.2, 0.2)) << "still isotropic";
  EXPECT_EQ(m.emissivity, 0.9);
  EXPECT_EQ(m.vapourDiffusion, 7.0);
  EXPECT_EQ(m.specificThermalCapacity, 840.0);
  EXPECT_EQ(m.volumetricMass, 1800.0);
  EXPECT_EQ(m.type, ci::heat_conduction_2d::kMaterialGas);
  EXPECT_EQ(m.color, ci::math::vec4<float>(1, 1, 1, 1));

  Material untouched;
  // An empty map leaves each field as it was, so a map may carry just the values to be changed.
  untouched.ReadParameterMap({});
  EXPECT_TRUE(untouched == Material());
}

// ---- descriptor list --------------------------------------------------------------------

std::string Bind(const ci::ParameterMap& d) { return ci::parameter_value<std::string>("bind", d); }

TEST(MaterialDescriptors, FullListThenTrimmedAtStartUp) {
  // The list is shared by the whole process and the trim below is permanent. This test therefore
  // needs to be the first one to trim it, and it can run once per process.
  std::vector<ci::ParameterMap>& list = ci::heat_conduction_2d::build_material_descriptors();
  ASSERT_EQ(list.size(), 9u);
  const char* binds[] = {"name",           "type",     "cavity_type",      "flow_direction", "conductivity_x",
                         "conductivity_y", "emissivity", "vapour_diffusion", "color"};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(Bind(list[i]), binds[i]);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", list[4]), L"\u03bbx");
  EXPECT_EQ(boost::any_cast<std::wstring>(list[4].at("unit")), L"W/mK");
  EXPECT_EQ(boost::any_cast<std::wstring>(list[6].at("format")), L"%.3f");
  // Emissivity is built with a null unit, which must leave the key out and not store an empty
  // text.
  EXPECT_FALSE(ci::has_parameter("unit", list[6]));
  EXPECT_EQ(boost::any_cast<double>(list[6].at("default")), 0.0);
  EXPECT_EQ(boost::any_cast<std::wstring>(list[0].at("default")), L"");
  EXPECT_EQ(boost::any_cast<std::string>(list[2].at("default")), "10077_unventilated");
  EXPECT_EQ(boost::any_cast<ci::math::vec4<float>>(list[8].at("default")), ci::math::vec4<float>(0, 0, 0, 0));

  const auto& types = boost::any_cast<const ci::DescriptorChoices&>(list[1].at("choices"));
  ASSERT_EQ(types.size(), 10u);
  // Ties the choices to the texts WriteParameterMap puts out, so that a shown kind is found among
  // the editor's choices.
  for (int t = 0; t < 10; ++t) EXPECT_EQ(types[t].second, ci::heat_conduction_2d::material_type_text(t));
  EXPECT_EQ(types[9].first, L"10077 r.s.b. segment");
  const auto& flows = boost::any_cast<const ci::DescriptorChoices&>(list[3].at("choices"));
  ASSERT_EQ(flows.size(), 4u);
  EXPECT_EQ(flows[0], std::make_pair(std::wstring(), std::string("none")));
  const auto& cavities = boost::any_cast<const ci::DescriptorChoices&>(list[2].at("choices"));
  ASSERT_EQ(cavities.size(), 7u);
  EXPECT_EQ(cavities[6], std::make_pair(std::wstring(L"10077 r.s.b. slightly ventilated"),
                                        std::string("10077_rsb_slightly_ventilated")));

  ci::heat_conduction_2d::trim_material_descriptors();
  std::vector<ci::ParameterMap>& trimmed = ci::heat_conduction_2d::build_material_descriptors();
  // The trim works on the same vector, so a reference taken earlier sees the seven entries too.
  EXPECT_EQ(&trimmed, &list);
  ASSERT_EQ(trimmed.size(), 7u);
  const char* kept[] = {"name", "type", "cavity_type", "conductivity_x", "conductivity_y", "emissivity", "color"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(Bind(trimmed[i]), kept[i]);

  // Filling a map from the trimmed list gives the editors' defaults.
  ci::ParameterMap filled;
  // Each remaining entry brings one default, so the trimmed keys do not appear in a map filled
  // this way.
  ci::fill_parameter_map_defaults(filled, ci::ParameterVectorRef(&trimmed), false, false);
  EXPECT_EQ(filled.size(), 7u);
}

// ---- export line ---------------------------------------------------------------------------

TEST(MaterialCsv, DefaultLineAndFields) {
  std::ostringstream os;
  EXPECT_TRUE(Material().WriteCsvLine(os));
  // Nineteen fields: 1 is the isotropic flag, the 0, 3, 0 after it are kind, cavity type and flow
  // direction, and the closing comma stands before the empty notes.
  EXPECT_EQ(os.str(), "Material,0.5,0.5,1,0,3,0,0.9,5,1,0,0,1000,1,1,1,0,0.001,");

  Material m;
  m.name = L"Holz \u00f6";
  m.notes = L"n\u00e4";
  m.conductivity = {0.13, 0.25};
  m.isotropic = false;
  m.type = 5;
  m.cavity_type = 7;
  m.flow_direction = 2;
  // The alpha of 0.1 does not appear in the line, which carries red, green and blue only.
  m.color = {0.25f, 0.5f, 0.75f, 0.1f};
  m.cavity_heat_transmission = 3;  // not in the line
  m.textureID = 4;                 // not in the line
  std::ostringstream line;
  line.precision(3);  // the stream's precision must not round the numbers
  // Seventeen significant digits, so rounding to the stream's three, or to its usual six, would
  // change the text.
  m.specificThermalCapacity = 1234.5678901234567;
  m.WriteCsvLine(line);
  EXPECT_EQ(line.str(),
            "Holz \xc3\xb6,0.13,0.25,0,5,7,2,0.9,5,1,0,0,1234.5678901234567,0.25,0.5,0.75,0,0.001,n\xc3\xa4");
}

TEST(MaterialCsv, TextsWithSeparatorsAreQuotedAndFailuresReported) {
  Material m;
  m.name = L"Brick, \"solid\"";
  m.notes = L"line1\nline2";
  std::ostringstream os;
  EXPECT_TRUE(m.WriteCsvLine(os));
  // Quotes inside a text are doubled, and the line break stays within the quoted notes, so one
  // material may take up more than one line of text.
  EXPECT_EQ(os.str(), "\"Brick, \"\"solid\"\"\",0.5,0.5,1,0,3,0,0.9,5,1,0,0,1000,1,1,1,0,0.001,\"line1\nline2\"");

  std::ostringstream failed;
  // The stream is broken before the call, and the return value has to say so.
  failed.setstate(std::ios::badbit);
  EXPECT_FALSE(Material().WriteCsvLine(failed));
}

TEST(MaterialCsv, RowReaderTakesColumnsByPosition) {
  // The thickness is always 0.05 whatever column 17 says; all 19 columns land
  // in their fields.
  Material m;
  // Column 17 holds 0.2 so that taking it over would differ from the fixed 0.05 expected below.
  std::istringstream in("Brick,0.7,0.7,1,0,3,0,0.9,10,1800,0,0,1000,1,0,0,0.2,0.001,Old wall\n");
  ASSERT_TRUE(m.ReadCsvLine(in));
  EXPECT_EQ(m.name, L"Brick");
  EXPECT_EQ(m.conductivity, (ci::math::vec2<double>{0.7, 0.7}));
  EXPECT_TRUE(m.isotropic);
  EXPECT_EQ(m.type, 0);
  EXPECT_EQ(m.cavity_type, 3);
  EXPECT_EQ(m.flow_direction, 0);
  EXPECT_EQ(m.emissivity, 0.9);
  EXPECT_EQ(m.vapourDiffusion, 10.0);
  EXPECT_EQ(m.volumetricMass, 1800.0);
  EXPECT_EQ(m.specificThermalCapacity, 1000.0);
  EXPECT_EQ(m.color.x, 1.0f);
  EXPECT_EQ(m.color.y, 0.0f);
  EXPECT_EQ(m.thickness, 0.05);
  EXPECT_EQ(m.layer_thickness, 0.001);
  EXPECT_EQ(m.notes, L"Old wall");
}

TEST(MaterialCsv, RowsWithoutANameOrAPositiveValueAreRejected) {
  // Only values the line itself gives count; missing fields keep their values.
  const struct {
    const char* line;
    bool accepted;
  } cases[] = {
      {"name,conductivity,emissivity", false}, {"Zero,0,0,1,0,3,0,0,0", false}, {"", false},
      {",0.5,0.5", false},                     {" \"Cork\" , \" 0.04 \"", true}, {"Glass,0,0,1,0,3,0,0.84", true},
      {"Foil,0,0,1,0,3,0,0,50000", true},      {"Only a name", false},
  };
  // A title row fails because its words give no positive number. "Glass" passes on its emissivity
  // of 0.84 alone and "Foil" on its vapour diffusion of 50000. "Only a name" fails although the
  // material starts with positive values, since those do not come from the line.
  for (const auto& c : cases) {
    Material m;
    std::istringstream in(c.line);
    EXPECT_EQ(m.ReadCsvLine(in), c.accepted) << c.line;
  }
  Material m;
  // Blanks both outside and inside the quotes have to be dropped, from the text as well as from
  // the number.
  std::istringstream in(" \"Cork\" , \" 0.04 \"");
  m.ReadCsvLine(in);
  EXPECT_EQ(m.name, L"Cork");
  EXPECT_EQ(m.conductivity, (ci::math::vec2<double>{0.04, 0.5})) << "y keeps its value";
  EXPECT_EQ(m.emissivity, 0.9);
  std::istringstream end("");
  EXPECT_FALSE(m.ReadCsvLine(end));
  // The read at the end of the stream changed nothing, so the name from the line before is still
  // there.
  EXPECT_EQ(m.name, L"Cork");
}

TEST(MaterialCsv, WrittenRowsReadBackWithCommasQuotesAndNonAsciiText) {
  Material m;
  // Comma, quotes and a non-ASCII letter in one text, so that quoting and UTF-8 conversion are
  // tried together.
  m.name = L"Brick, \"solid\" \u00b0";
  m.notes = L"UNI 10351, 1800 kg/m\u00b3";
  m.conductivity = {0.72, 0.81};
  m.isotropic = false;
  m.type = 5;
  m.cavity_type = 7;
  m.flow_direction = 2;
  // The alpha has to keep its default of 1, because the line does not carry it and the comparison
  // below includes it.
  m.color = {0.25f, 0.5f, 0.75f, 1.0f};
  m.layer_thickness = 0.002;
  std::stringstream io;
  ASSERT_TRUE(m.WriteCsvLine(io));
  // WriteCsvLine leaves the line end to its caller.
  io << '\n';
  Material back;
  ASSERT_TRUE(back.ReadCsvLine(io));
  // The reader sets the thickness to 0.05 whatever was written, so the original is brought to the
  // same value before the two are compared.
  m.thickness = 0.05;
  EXPECT_TRUE(back == m) << io.str();
  EXPECT_EQ(back.notes, m.notes);
}

TEST(MaterialSingleton, EditedMaterialStartsAsDefault) {
  // The material is shared by the whole process, so this holds only as long as no test that runs
  // earlier has edited it.
  EXPECT_TRUE(ci::heat_conduction_2d::edited_material() == Material());
}

}  // namespace material_test
