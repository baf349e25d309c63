// Test support: a project file merged into an open project as the window's
// File > Merge runs it (the merge stage over editors of the project's own
// graphs), and a project file loaded into a project as File > Open loads it.
#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/project/merger.h"
#include "app/project/project_data.h"
#include "app/project/project_file.h"
#include "engine/core/shared_bridge.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite::testing {

// Whether the file loaded into the project.
inline bool load_file(const std::wstring& path, const boost::shared_ptr<ProjectData>& project) {
  try {
    int type = 0;
    GetProjectFileType(path, type);
    project->Load(path, type, 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The merge of `file`, with the transformation `t` (a map holding
// "transformation"), into the first construction of `project`; whether it
// merged. `refusal`, where given, gets why the drawing was refused, and
// `merger` the merge's merger (what it found of the zones).
inline bool merge_into(const boost::shared_ptr<ProjectData>& project, const std::filesystem::path& file,
                       const ci::ParameterMap& t, std::string* refusal = nullptr,
                       boost::shared_ptr<Merger>* merger = nullptr) {
  using ci::heat_conduction_2d::areas_graph_t;
  using ci::heat_conduction_2d::lines_graph_t;
  using ci::heat_conduction_2d::testing::drawn_graph_of;
  const auto& g = *project->GetValidatorGraph();
  ci::geometry::testing::ManualClock clock;
  auto lines = ci::geometry::testing::make_lines_editor(
      ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionLinesValidator(0))), clock);
  auto areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(
      ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionChainNode(0))),
      ci::std_shared(drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0))), clock);
  const auto merge = boost::make_shared<MergeValidator>(file.wstring(), t, 0, 0, 0, 0, false,
                                                        std::vector<ci::math::vec2<double>>{}, load_file, nullptr,
                                                        project, nullptr, lines, areas);
  if (refusal) *refusal = merge->GetRefusal();
  if (merger) *merger = merge->GetMerger();
  return merge->IsReady() && merge->Validate();
}

}  // namespace Ombrelquasite::testing
