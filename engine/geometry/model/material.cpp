#include "engine/geometry/model/material.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>

#include "engine/core/csv_record.h"
#include "engine/core/image/image_library.h"
#include "engine/core/number_parse.h"
#include "engine/core/text_codec.h"

namespace ci::heat_conduction_2d {

const char* material_type_text(int type) {
  static const char* const texts[] = {"standard", "standard_segment", "adiabatic",   "fixed_temperature",
                                      "10077_insulation", "cavity",   "gas",         "transparent",
                                      "13947_screw",      "10077_rsb_segment"};
  return type >= 0 && type <= 9 ? texts[type] : nullptr;
}

const char* cavity_type_text(int cavity_type) {
  static const char* const texts[] = {"6946_unventilated",
                                      "6946_slightly_ventilated",
                                      "6946_well_ventilated",
                                      "10077_unventilated",
                                      "10077_slightly_ventilated",
                                      "10077_well_ventilated",
                                      nullptr,
                                      "10077_unventilated",
                                      "10077_slightly_ventilated",
                                      "10077_unventilated",
                                      "10077_rsb_slightly_ventilated"};
  return cavity_type >= 0 && cavity_type <= 10 ? texts[cavity_type] : nullptr;
}

Material::Material() {
  // Both default curves: a constant 1.0 between 0 and 10 degrees (every
  // area's material starts so: one allocation per curve, not two).
  dy_conductivity_x.keys.reserve(2);
  dy_conductivity_y.keys.reserve(2);
  dy_conductivity_x.AddPoint(0.0, 1.0);
  dy_conductivity_x.AddPoint(10.0, 1.0);
  dy_conductivity_y.AddPoint(0.0, 1.0);
  dy_conductivity_y.AddPoint(10.0, 1.0);
  rebuild_ = true;
}

Material::~Material() = default;

void Material::RebuildCurves() const {
  if (!scratch_.curves) scratch_.curves = std::make_unique<Curves>();
  // Built from copies: building rewrites derived tangent types in the
  // builder, and a query must not change what the material compares as.
  CurveBuilder bx = dy_conductivity_x;
  CurveBuilder by = dy_conductivity_y;
  bx.Build(scratch_.curves->x);
  by.Build(scratch_.curves->y);
}

Material::Curve& Material::GetConductivityCurveX() const {
  if (rebuild_ || !scratch_.curves) RebuildCurves();
  return scratch_.curves->x;
}

Material::Curve& Material::GetConductivityCurveY() const {
  if (rebuild_ || !scratch_.curves) RebuildCurves();
  return scratch_.curves->y;
}

void Material::SetConductivityCurveX(const CurveBuilder& builder) {
  dy_conductivity_x = builder;
  rebuild_ = true;
}

void Material::SetConductivityCurveY(const CurveBuilder& builder) {
  dy_conductivity_y = builder;
  rebuild_ = true;
}

ci::math::vec2<double> Material::GetConductivity(double t) const {
  if (type == kMaterialAdiabatic) return {0.0, 0.0};
  if (type == kMaterialInsulationPanel) return {0.035, 0.035};
  if (constant_conductivity) {
    if (isotropic) return {conductivity.x, conductivity.x};
    return conductivity;
  }
  if (isotropic) {
    const double k = GetConductivityCurveX().Evaluate(t);
    return {k, k};
  }
  const double kx = GetConductivityCurveX().Evaluate(t);
  const double ky = GetConductivityCurveY().Evaluate(t);
  return {kx, ky};
}

Material::ConductivityMatrix Material::GetConductivityMatrix(double t) const {
  const ci::math::vec2<double> k = GetConductivity(t);
  const ci::math::vec2<double>& u = conductivity_axis;
  if (u.x == 1.0 && u.y == 0.0) return {k.x, k.y, 0.0};
  // R diag(kx, ky) R^T with R's columns u and its quarter turn.
  return {k.x * u.x * u.x + k.y * u.y * u.y, k.x * u.y * u.y + k.y * u.x * u.x, (k.x - k.y) * u.x * u.y};
}

ci::math::vec2<double> Material::GetConductivityTensor(const ci::math::vec2<double>& d, double t) const {
  const ci::math::vec2<double> k = GetConductivity(t);
  // Diagonal of A^T diag(kx, ky) A with A's columns (a, b) and (-b, a),
  // (a, b) the direction in the conductivity's own axes.
  const ci::math::vec2<double>& u = conductivity_axis;
  const double a = d.x * u.x + d.y * u.y, b = d.y * u.x - d.x * u.y;
  return {k.x * a * a + k.y * b * b, k.x * b * b + k.y * a * a};
}

namespace {

// -1: a orders first; 1: b orders first; 0: neither.
template <class T>
int order(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    // NaN orders after every number and equal to another NaN; passing the
    // decision on at an unordered pair would break transitivity, which the
    // sets keyed by materials rely on.
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  }
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

// Every compared field of a, against b, in the order that both equality and
// ordering follow. Stops at the first field that decides.
template <class Step>
bool walk_fields(const Material& a, const Material& b, Step step) {
  return step(a.type, b.type) && step(a.cavity_type, b.cavity_type) &&
         step(a.cavity_heat_transmission, b.cavity_heat_transmission) &&
         step(a.flow_direction, b.flow_direction) && step(a.name, b.name) &&
         step(a.conductivity.x, b.conductivity.x) && step(a.conductivity.y, b.conductivity.y) &&
         step(a.dy_conductivity_x, b.dy_conductivity_x) && step(a.dy_conductivity_y, b.dy_conductivity_y) &&
         step(a.isotropic, b.isotropic) && step(a.constant_conductivity, b.constant_conductivity) &&
         step(a.emissivity, b.emissivity) && step(a.vapourDiffusion, b.vapourDiffusion) &&
         step(a.volumetricMass, b.volumetricMass) && step(a.dynamicViscosity, b.dynamicViscosity) &&
         step(a.gasConductivity, b.gasConductivity) &&
         step(a.specificThermalCapacity, b.specificThermalCapacity) && step(a.color.x, b.color.x) &&
         step(a.color.y, b.color.y) && step(a.color.z, b.color.z) && step(a.color.w, b.color.w) &&
         step(a.textureLibraryID, b.textureLibraryID) && step(a.textureID, b.textureID) &&
         step(a.textureSize, b.textureSize) && step(a.thickness, b.thickness) &&
         step(a.layer_thickness, b.layer_thickness) && step(a.notes, b.notes);
}

}  // namespace

namespace {
// Builders are equal when keys, weighting and infinity rules all are.
struct FieldEqual {
  bool operator()(const Material::CurveBuilder& x, const Material::CurveBuilder& y) const {
    return x.IsSameCurve(y);
  }
  template <class T>
  bool operator()(const T& x, const T& y) const {
    return x == y;
  }
};
}  // namespace

bool operator==(const Material& a, const Material& b) { return walk_fields(a, b, FieldEqual{}); }

bool operator<(const Material& a, const Material& b) {
  int result = 0;
  walk_fields(a, b, [&result](const auto& x, const auto& y) {
    result = order(x, y);
    return result == 0;  // continue while undecided
  });
  return result < 0;
}

namespace {

// A text field of the export line: quoted, with quotes doubled, when it holds
// a separator, a quote or a line break, so the line still splits into its 19
// fields; plain texts stay as they are.
std::string csv_text(const std::wstring& text) {
  std::string utf8 = wide_to_utf8(text);
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// Shortest text that reads back as the same value, whatever the stream's
// precision: the export must not round what the library holds.
template <class T>
std::string csv_number(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

bool Material::WriteCsvLine(std::ostream& os) const {
  os << csv_text(name) << ',' << csv_number(conductivity.x) << ',' << csv_number(conductivity.y) << ','
     << (isotropic ? 1 : 0) << ',' << type << ',' << cavity_type << ',' << flow_direction << ','
     << csv_number(emissivity) << ',' << csv_number(vapourDiffusion) << ',' << csv_number(volumetricMass) << ','
     << csv_number(dynamicViscosity) << ',' << csv_number(gasConductivity) << ','
     << csv_number(specificThermalCapacity) << ',' << csv_number(color.x) << ',' << csv_number(color.y) << ','
     << csv_number(color.z) << ',' << csv_number(thickness) << ',' << csv_number(layer_thickness) << ','
     << csv_text(notes);
  return !os.fail();
}

bool Material::ReadCsvLine(std::istream& is) {
  std::vector<std::string> f;
  if (!ci::read_csv_record(is, f)) return false;
  const auto has = [&](std::size_t column) { return f.size() >= column; };
  const auto number = [&](std::size_t column) { return ci::leading_number(f[column - 1]); };
  const auto integer = [&](std::size_t column) { return ci::leading_integer(f[column - 1]); };
  name = utf8_to_wide(f[0]);
  // Only the values this line gives count for its acceptance.
  bool positive = false;
  const auto read = [&](std::size_t column, double& out, bool counts) {
    if (!has(column)) return;
    out = number(column);
    if (counts && out > 0) positive = true;
  };
  read(2, conductivity.x, true);
  read(3, conductivity.y, true);
  if (has(4)) isotropic = f[3] != "0";
  if (has(5)) type = integer(5);
  if (has(6)) cavity_type = integer(6);
  if (has(7)) flow_direction = integer(7);
  read(8, emissivity, true);
  read(9, vapourDiffusion, true);
  read(10, volumetricMass, false);
  read(11, dynamicViscosity, false);
  read(12, gasConductivity, false);
  read(13, specificThermalCapacity, false);
  if (has(14)) color.x = static_cast<float>(number(14));
  if (has(15)) color.y = static_cast<float>(number(15));
  if (has(16)) color.z = static_cast<float>(number(16));
  read(17, thickness, false);
  read(18, layer_thickness, false);
  if (has(19)) notes = utf8_to_wide(f[18]);
  // A material taken from a table always starts with the default 5 cm.
  thickness = 0.05;
  return !name.empty() && positive;
}

void Material::ReadParameterMap(const ci::ParameterMap& map) {
  get_parameter_wstring("name", map, name);
  get_parameter("conductivity_x", map, conductivity.x);
  get_parameter("conductivity_y", map, conductivity.y);
  get_parameter("emissivity", map, emissivity);
  get_parameter("vapour_diffusion", map, vapourDiffusion);
  get_parameter("specific_heat", map, specificThermalCapacity);
  get_parameter("volumetric_mass", map, volumetricMass);
}

void Material::WriteParameterMap(ci::ParameterMap& map, const ci::image::ImageLibrary& images,
                                 int default_flow_direction) const {
  map.clear();
  set_parameter("name", map, name);
  set_parameter("cavity_type", map, std::string());
  if (const char* text = material_type_text(type)) set_parameter("type", map, std::string(text));
  if (type == kMaterialCavity) {
    if (const char* text = cavity_type_text(cavity_type)) set_parameter("cavity_type", map, std::string(text));
    const int d = flow_direction == kFlowNotSet ? default_flow_direction : flow_direction;
    const char* direction = d == kFlowHorizontal ? "horizontal"
                            : d == kFlowUpwards  ? "upwards"
                            : d == kFlowDownwards ? "downwards"
                                                  : nullptr;
    if (direction) set_parameter("flow_direction", map, std::string(direction));
  }
  const ci::math::vec2<double> k = GetConductivity(10.0);
  set_parameter("conductivity_x", map, k.x);
  set_parameter("conductivity_y", map, k.y);
  set_parameter("emissivity", map, emissivity);
  set_parameter("vapour_diffusion", map, vapourDiffusion);
  set_parameter("specific_heat", map, specificThermalCapacity);
  set_parameter("volumetric_mass", map, volumetricMass);

  ci::math::vec4<float> shown = color;
  if (textureID != -1) {
    const ci::image::bmp_image& texture = images.GetImage(textureID).first;
    if (texture.format != ci::image::kPixelFormatNone) {
      // The texture's mean colour tints the material colour.
      const ci::image::bmp_image mean(texture, 1, 1);
      const std::uint8_t* px = mean.GetData();
      shown = {px[0] / 255.0f * color.x, px[1] / 255.0f * color.y, px[2] / 255.0f * color.z, color.w};
    }
  }
  set_parameter("color", map, shown);
}

namespace {
// Default-constructed during static initialisation, before any panel exists.
Material g_edited_material;
}  // namespace

Material& edited_material() { return g_edited_material; }

}  // namespace ci::heat_conduction_2d
