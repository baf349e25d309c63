// Test support: the wall the script tests solve, drawn as a user draws it.
#pragma once

#include <filesystem>

#include <boost/make_shared.hpp>

#include "app/project/project_data.h"
#include "app/project/testing/frame_project.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite::testing {

// A 1 m high wall of 0.2 m brick (inside, x from 0) and 0.1 m insulation,
// filled with placeholder conductivities, between 0.05 m adiabatic strips
// that end it at the bottom and the top; no condition assigned.
inline void draw_wall(const ci::heat_conduction_2d::testing::DrawnProject& p) {
  using ci::heat_conduction_2d::testing::drawn_material;
  p.Rectangle(P(0, 0), P(0.2, 1));
  p.Rectangle(P(0.2, 0), P(0.3, 1));
  p.Fill(P(0.1, 0.5), drawn_material(1.0, L"Brick"));
  p.Fill(P(0.25, 0.5), drawn_material(1.0, L"Insulation"));
  p.Rectangle(P(0, -0.05), P(0.3, 0));
  p.Rectangle(P(0, 1), P(0.3, 1.05));
  for (double y : {-0.025, 1.025})
    p.Fill(P(0.15, y), drawn_material(0.0, L"Adiabatic", ci::heat_conduction_2d::kMaterialAdiabatic));
  record_contained_points(p);  // as the areas editor leaves them
}

// The wall above, saved as a project file (false when it was not written);
// coupled: with the couple of boundary 0 (internal) and 1 (external) the
// Boundary page's couple dialog adds.
inline bool save_wall(const std::filesystem::path& file, bool coupled = false) {
  using ci::heat_conduction_2d::testing::DrawnProject;
  DrawnProject::Setup();
  auto project = boost::make_shared<ProjectData>();
  project->Reset(true);
  const DrawnProject drawn(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
  draw_wall(drawn);
  if (coupled) {
    auto coupling = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
        drawn.Dictionary()->Get("algorithm_parameters", "boundary_coupling").lock());
    if (!coupling) return false;
    coupling->SetParameter("couples", std::vector<ci::ParameterMap>{{{"internal_id", 0}, {"external_id", 1}}});
  }
  return project->Save(file.wstring(), 0);
}

}  // namespace Ombrelquasite::testing
