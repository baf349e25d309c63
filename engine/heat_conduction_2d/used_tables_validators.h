// Two parameter-map validators that turn the model into read-only tables,
// each described by one "grid" descriptor per table whose "grid_cols" give
// the columns; a row map may hold keys no column shows and the reverse.
//
// UsedMaterialsAlgorithmValidator ("used_materials", one per construction
// branch of the validator graph, behind the areas stage; inputs "areas" and
// "global_parameters"): one row per distinct material of the filled areas.
// UsedBoundariesAlgorithmValidator ("used_boundaries", made by the boundary
// panel each time it shows its table, never stored in the graph): per
// boundary-condition variant, one row per boundary condition the section
// uses, with its monthly temperatures and humidities when they vary.
//
// Archive forms: class version 1 (0 reads alike): the base part under
// "parameterMapValidator"; the descriptor lists, the image library and the
// solvers are not stored (the constructors rebuild the lists).
#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/image/image_library.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/boundary_solver.h"

namespace ci::heat_conduction_2d {

using material_set_t = std::set<Material>;

// The library to draw texture colours from when a caller has none.
const ci::image::ImageLibrary& empty_image_library();

// Appends one row (Material::WriteParameterMap with the flow-direction code)
// per material not yet in `listed`: first those of the areas that are no
// hole of another area, in area order (those `skip` answers true for passed
// over), then those carried by arches, in arch order (none skipped). Every
// material appended is added to `listed`.
template <typename Graph, typename Skip>
void collect_used_materials_if(const Graph& graph, std::vector<ParameterMap>& rows, material_set_t& listed,
                               const ci::image::ImageLibrary& images, int flowDirectionCode, Skip skip) {
  auto add = [&](const Material& m) {
    if (!listed.insert(m).second) return;
    rows.emplace_back();
    m.WriteParameterMap(rows.back(), images, flowDirectionCode);
  };
  for (const auto* cycle : graph.cycles) {
    if (!cycle || cycle->parent) continue;
    const Material& m = *cycle;
    if (skip(m)) continue;
    add(m);
  }
  for (const auto* arch : graph.arches)
    if (arch && arch->material) add(*arch->material);
}

// The same, passing over the cavity materials of areas with skipCavities.
template <typename Graph>
void collect_used_materials(const Graph& graph, std::vector<ParameterMap>& rows, material_set_t& listed,
                            const ci::image::ImageLibrary& images, int flowDirectionCode, bool skipCavities) {
  collect_used_materials_if(graph, rows, listed, images, flowDirectionCode,
                            [skipCavities](const Material& m) { return skipCavities && m.type == kMaterialCavity; });
}

// "cavities_default_flow_direction" (0 horizontal, 1 upwards, 2 downwards)
// as the flow-direction code of Material::WriteParameterMap.
int cavity_flow_direction_code(int setting);

class UsedMaterialsAlgorithmValidator : public ci::ParameterMapAlgorithmValidator {
 public:
  UsedMaterialsAlgorithmValidator();
  explicit UsedMaterialsAlgorithmValidator(const std::string& name);
  ~UsedMaterialsAlgorithmValidator() override;

  // Validates the inputs (false at the first failure, map untouched), then
  // lists the materials of the "areas" graph under "materials", skipping
  // cavity areas. Throws Error (invalid links) without an areas input.
  bool Validate() override;
  int GetOwnStepCount() override { return 1; }

  // Not owned beyond the shared reference; null reads as an empty library.
  void SetImageLibrary(boost::shared_ptr<ci::image::ImageLibrary> library) { imageLibrary = std::move(library); }
  const boost::shared_ptr<ci::image::ImageLibrary>& GetImageLibrary() const { return imageLibrary; }
  // The materials listed by the last validation, in the set's order.
  const material_set_t& GetListedMaterials() const { return listedMaterials; }

 private:
  void BuildDescriptors();

  boost::shared_ptr<ci::image::ImageLibrary> imageLibrary;
  material_set_t listedMaterials;

  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("parameterMapValidator",
                                       boost::serialization::base_object<ci::ParameterMapAlgorithmValidator>(*this));
  }
};

class UsedBoundariesAlgorithmValidator : public ci::ParameterMapAlgorithmValidator {
 public:
  using solver_list_t = std::vector<boost::shared_ptr<BoundarySolver>>;

  UsedBoundariesAlgorithmValidator();
  // One table per solver, in the given order.
  UsedBoundariesAlgorithmValidator(const std::string& name, const solver_list_t& solvers);
  ~UsedBoundariesAlgorithmValidator() override;

  // Validates the inputs (false at the first failure), then stores under
  // each solver's variant name {"boundaries": rows}.
  bool Validate() override;
  int GetOwnStepCount() override { return 1; }

  // Whether any condition of the list varies by month in its temperature
  // (air or fixed temperature taken from a climatic zone, a house table or
  // monthly values) or in its humidity.
  static bool HasMonthlyTemperatures(const std::vector<ParameterMap>& conditions);
  static bool HasMonthlyHumidities(const std::vector<ParameterMap>& conditions);

 private:
  void BuildDescriptors();
  ParameterMap MakeRow(BoundarySolver& solver, const ParameterMap& condition, bool monthlyT, bool monthlyH) const;

  solver_list_t solvers;

  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar& boost::serialization::make_nvp("parameterMapValidator",
                                       boost::serialization::base_object<ci::ParameterMapAlgorithmValidator>(*this));
  }
};

namespace detail {
void touch_used_tables_exports();
inline const bool used_tables_exports_linked = (touch_used_tables_exports(), true);
}  // namespace detail

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::UsedMaterialsAlgorithmValidator, 1)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator, 1)
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::UsedMaterialsAlgorithmValidator, "used_materials_validator_t")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator, "used_boundaries_validator_t")
