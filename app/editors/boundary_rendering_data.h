// Drawable arrays of a boundary graph: the cyclic arrays plus one quad record
// per arch on the outside of the body (it borders exactly one ordinary
// region), coloured by the boundary condition assigned to it, white when it
// has none or the condition is not found. An outside arch with a segment
// material is drawn only as a boundary record. Held by value by the boundary
// editor and by the result views; the graph and the boundary-condition
// dictionary are shared with the project.
#pragma once

#include "app/editors/cyclic_rendering_data.h"
#include "engine/core/parameter_map.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/boundary_run.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace ci::geometry {

// The colour of a boundary id: the "color" (read only as a float vec4) of the
// first entry of the dictionary's "boundaries" group, in key order, whose
// "id" equals it; white when none does, for id -1 or without a dictionary.
inline ci::math::vec4<float> boundary_colour(const ci::DictionaryAlgorithmValidator* boundaries, int id) {
  ci::math::vec4<float> colour(1.0f, 1.0f, 1.0f, 1.0f);
  if (id == -1 || !boundaries) return colour;
  for (const auto& [name, weak] : boundaries->GetGroup("boundaries")) {
    const auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
    if (!v || ci::parameter_value<int>("id", v->GetParameterMap()) != id) continue;
    ci::get_parameter_vec4f("color", v->GetParameterMap(), colour);
    break;
  }
  return colour;
}

// The colour of a boundary id among conditions a run made itself (the
// rows of its boundary list, by "id"); white when none is that id.
inline ci::math::vec4<float> run_condition_colour(const std::vector<ci::ParameterMap>& conditions, int id) {
  ci::math::vec4<float> colour(1.0f, 1.0f, 1.0f, 1.0f);
  for (const ci::ParameterMap& c : conditions) {
    int own = -1;
    if (ci::get_parameter_int("id", c, own) && own == id) {
      ci::get_parameter_vec4f("color", c, colour);
      break;
    }
  }
  return colour;
}

template <typename Graph>
class BoundaryRenderingDataManager : public CyclicRenderingDataManager<Graph> {
 public:
  using Base = CyclicRenderingDataManager<Graph>;
  using typename Base::Arch;
  using typename Base::RecordSet;

  BoundaryRenderingDataManager() = default;
  BoundaryRenderingDataManager(std::shared_ptr<Graph> graph_, boost::shared_ptr<ci::DictionaryAlgorithmValidator> b)
      : Base(std::move(graph_)), boundaries(std::move(b)) {}
  BoundaryRenderingDataManager(const BoundaryRenderingDataManager&) = default;
  BoundaryRenderingDataManager& operator=(const BoundaryRenderingDataManager&) = default;

  void Clear() override {
    Base::Clear();
    boundarySet.Clear();
  }

  // A material arch inside the body gets its material record; an arch on
  // the outside gets a boundary record in its condition's colour.
  bool RefreshItem(Arch* arch) override {
    if (!HasSegmentRecord(arch)) {
      this->RemoveSegmentRecord(arch, boundarySet);
      return false;
    }
    const bool onBoundary = this->graph && ci::geometry::is_assignable_face(*this->graph, arch);
    if (arch_has_material(arch) && !onBoundary) Base::RefreshItem(arch);
    if (onBoundary) this->BuildArrays(arch, Colour(arch->boundaryID), boundarySet);
    return true;
  }
  bool HasSegmentRecord(const Arch* arch) const override {
    return arch_has_material(arch) || (this->graph && ci::geometry::is_assignable_face(*this->graph, arch));
  }

  const std::vector<SegmentRenderRecord>& GetBoundaryRecords() {
    this->Update();
    return boundarySet.records;
  }
  const std::vector<Arch*>& GetBoundaryArches() {
    this->Update();
    return boundarySet.arches;
  }

  boost::shared_ptr<ci::DictionaryAlgorithmValidator> boundaries;
  // The conditions of a run's own list (a solved section's), whose colour
  // serves an id the dictionary does not hold: the zone's condition a run
  // made itself.
  std::vector<ci::ParameterMap> runConditions;
  RecordSet boundarySet;  // arches drawn in their boundary condition's colour

 private:
  ci::math::vec4<float> Colour(int id) const {
    const auto* dictionary = boundaries.get();
    if (id >= 0 && dictionary && !runConditions.empty()) {
      bool listed = false;
      for (const auto& [name, weak] : dictionary->GetGroup("boundaries")) {
        const auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
        listed = listed || (v && ci::parameter_value<int>("id", v->GetParameterMap()) == id);
      }
      if (!listed) return run_condition_colour(runConditions, id);
    }
    return boundary_colour(dictionary, id);
  }
};

}  // namespace ci::geometry
