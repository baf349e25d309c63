// For end-to-end tests: what a project file written by the program holds of
// its drawing, read back with the project-file code.
#pragma once

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include <boost/make_shared.hpp>

#include "app/project/project_data.h"
#include "engine/geometry/graph_of.h"
#include "engine/geometry/graph_types.h"

namespace Ombrelquasite::testing {

// The low corner of the first construction's lines in the project file;
// none when the file cannot be read.
inline std::optional<ci::math::vec2<double>> lines_bounds_low(const std::filesystem::path& file) {
  auto project = boost::make_shared<ProjectData>();
  project->Reset(true);
  try {
    project->Load(file.wstring(), 2, 0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const auto lines = ci::geometry::graph_of<ci::heat_conduction_2d::lines_graph_t>(
      project->GetValidatorGraph()->GetConstructionLinesValidator(0));
  if (!lines) return std::nullopt;
  std::optional<ci::math::vec2<double>> low;
  for (const auto* n : lines->nodes)
    if (n) low = low ? ci::math::vec2<double>(std::min(low->x, n->position.x), std::min(low->y, n->position.y))
                     : n->position;
  return low;
}

}  // namespace Ombrelquasite::testing
