// The construction material of a region of the section: its kind, cavity
// settings, appearance and physical properties, and above all its thermal
// conductivity at a temperature (constant or from temperature curves,
// isotropic or per axis, overridden by the kind for adiabatic materials and
// insulation panels).
//
// A material is a plain value. Segments share one through
// boost::shared_ptr<Material>; areas hold theirs by value. Queries write the
// curve cache, so one material is used by one thread at a time.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <boost/serialization/export.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/math/vec.h"
#include "engine/core/numeric/interpolation_curve.h"
#include "engine/core/parameter_map.h"

namespace ci::image {
class ImageLibrary;
}

namespace ci::heat_conduction_2d {

// Material kinds (`Material::type`).
enum : int {
  kMaterialStandard = 0,
  kMaterialStandardSegment = 1,
  kMaterialAdiabatic = 2,
  kMaterialFixedTemperature = 3,
  kMaterialInsulationPanel = 4,  // EN ISO 10077-2 insulation panel
  kMaterialCavity = 5,
  kMaterialGas = 6,
  kMaterialTransparent = 7,
  kMaterialScrew = 8,
  kMaterialRollingShutterBoxSegment = 9,
};

// Cavity kinds (`Material::cavity_type`).
enum : int {
  kCavity6946Unventilated = 0,
  kCavity6946SlightlyVentilated = 1,
  kCavity6946WellVentilated = 2,
  kCavity10077Unventilated = 3,
  kCavity10077SlightlyVentilated = 4,
  kCavity10077WellVentilated = 5,
  kCavityNone = 6,
  kCavity10077Unventilated2012 = 7,
  kCavity10077SlightlyVentilated8 = 8,
  kCavity10077Unventilated9 = 9,
  kCavity10077RsbSlightlyVentilated = 10,
};

// Heat-flow direction through a cavity (`Material::flow_direction`).
enum : int {
  kFlowNotSet = 0,
  kFlowHorizontal = 1,
  kFlowUpwards = 2,
  kFlowDownwards = 3,
};

// Texts of the kinds in the parameter-map form; null for a value without one.
const char* material_type_text(int type);
const char* cavity_type_text(int cavity_type);

class Material {
 public:
  using CurveBuilder = ci::numeric::InterpolationCurveBuilder<double>;
  using Curve = ci::numeric::InterpolationCurve<double>;

  static constexpr unsigned int kClassVersion = 8;

  int type = kMaterialStandard;
  int cavity_type = kCavity10077Unventilated;
  int cavity_heat_transmission = 1;
  int flow_direction = kFlowNotSet;
  std::wstring name = L"Material";
  ci::math::vec2<double> conductivity{0.5, 0.5};  // W/(m K), along x and along y
  bool isotropic = true;              // the x value (or x curve) serves both directions
  bool constant_conductivity = true;  // false: the curves give the conductivity
  double emissivity = 0.9;
  double vapourDiffusion = 5.0;
  double volumetricMass = 1.0;
  double dynamicViscosity = 0.0;
  double gasConductivity = 0.0;
  double specificThermalCapacity = 1000.0;
  ci::math::vec4<float> color{1.0f, 1.0f, 1.0f, 1.0f};
  int textureLibraryID = -1;
  int textureID = -1;
  double textureSize = 1.0;
  double thickness = 0.0;
  double layer_thickness = 0.001;
  std::wstring notes;
  CurveBuilder dy_conductivity_x;  // conductivity over temperature (degrees Celsius)
  CurveBuilder dy_conductivity_y;
  // The axis the x conductivity holds along, the y conductivity along its
  // quarter turn counter-clockwise: the drawing's x, but for a cavity of a
  // section turned off the drawing's axes, measured along that section's
  // own axes. Neither stored nor compared: every run measures its cavities
  // afresh.
  ci::math::vec2<double> conductivity_axis{1.0, 0.0};

  // The conductivity tensor in the drawing's axes: the heat flux of a
  // temperature gradient g is -Apply(g). Without a turned axis, xy is 0 and
  // Apply is exactly (xx g.x, yy g.y).
  struct ConductivityMatrix {
    double xx = 0.0, yy = 0.0, xy = 0.0;
    ci::math::vec2<double> Apply(const ci::math::vec2<double>& g) const {
      return {xx * g.x + xy * g.y, xy * g.x + yy * g.y};
    }
  };

  Material();
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;
  virtual ~Material();

  // Conductivity (x, y) at temperature t in degrees Celsius, along the
  // conductivity axis and its quarter turn.
  ci::math::vec2<double> GetConductivity(double t) const;
  // The tensor of that conductivity in the drawing's axes.
  ConductivityMatrix GetConductivityMatrix(double t) const;
  // Diagonal of the conductivity tensor turned into the frame of direction d
  // (along d, across d); d is expected to be a unit vector.
  ci::math::vec2<double> GetConductivityTensor(const ci::math::vec2<double>& d, double t) const;

  // The evaluable curves, rebuilt from the builders while the rebuild flag
  // is raised. The flag is never lowered, so the curves always follow the
  // current builders even when those are edited directly. The reference
  // stays valid while the material lives (assignments included).
  Curve& GetConductivityCurveX() const;
  Curve& GetConductivityCurveY() const;
  void SetConductivityCurveX(const CurveBuilder& builder);
  void SetConductivityCurveY(const CurveBuilder& builder);

  // Lexicographic over the compared fields (the curves' cache excluded).
  friend bool operator==(const Material& a, const Material& b);
  friend bool operator!=(const Material& a, const Material& b) { return !(a == b); }
  friend bool operator<(const Material& a, const Material& b);

  // Parameter-map form: editable numbers and the name in; everything the
  // panels show out (the conductivity at 10 degrees, the texture-tinted
  // colour). WriteParameterMap replaces the map's whole content; it lets the
  // texture resampling's exceptions pass.
  void ReadParameterMap(const ci::ParameterMap& map);
  void WriteParameterMap(ci::ParameterMap& map, const ci::image::ImageLibrary& images,
                         int default_flow_direction) const;

  // One line of the materials library export, without a line end.
  bool WriteCsvLine(std::ostream& os) const;
  // One line of a materials table, in the columns WriteCsvLine writes (name,
  // conductivity x and y, isotropic, kind, cavity kind, flow direction,
  // emissivity, vapour diffusion, volumetric mass, dynamic viscosity, gas
  // conductivity, specific heat, red, green, blue, thickness, layer
  // thickness, notes); quoted fields may hold commas. A missing field leaves
  // its value as it was, further fields are ignored, and the thickness is
  // always set to 0.05. True when the line gave a name and a positive
  // conductivity, emissivity or vapour diffusion; false, with nothing
  // changed, at the end of the stream.
  bool ReadCsvLine(std::istream& is);

  // Archive form, class version 8; versions above 8 throw "Obsolete
  // software", a conductivity that is not a finite number throws
  // ci::archive::corrupt_file_error. Defined for the four portable archive
  // kinds.
  template <class Archive>
  void save(Archive& ar, const unsigned int version) const;
  template <class Archive>
  void load(Archive& ar, const unsigned int version);
  BOOST_SERIALIZATION_SPLIT_MEMBER()

  bool NeedsCurveRebuild() const { return rebuild_; }

 private:
  // The evaluable curves, made on the first query: most materials have a
  // constant conductivity and never ask, and the areas of a large drawing
  // hold hundreds of thousands of materials. They are scratch made again
  // from the builders: a copy starts without them, and an assigned material
  // keeps its own (references to them stay valid).
  struct Curves {
    Curve x, y;
  };
  struct CurveScratch {
    std::unique_ptr<Curves> curves;
    CurveScratch() = default;
    CurveScratch(const CurveScratch&) {}
    CurveScratch& operator=(const CurveScratch&) { return *this; }
  };
  void RebuildCurves() const;

  mutable CurveScratch scratch_;
  mutable bool rebuild_ = true;
};

// The material the materials panel is editing, shared with its editors.
Material& edited_material();

// The descriptor list of the parameter-map form (built on the first call)
// and its start-up trim to the entries this program offers.
std::vector<ci::ParameterMap>& build_material_descriptors();
void trim_material_descriptors();

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::Material, 8)
// Shared through pointers by segments and stored by value in areas: always
// tracked, whatever else a program links, so files do not change with it.
BOOST_CLASS_TRACKING(ci::heat_conduction_2d::Material, boost::serialization::track_always)
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::Material, "ci_heat_conduction_2d_material")
