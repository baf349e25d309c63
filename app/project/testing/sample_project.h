// Test support: a project file opened as File > Open opens it (a shipped
// sample by its name in data/samples, or any file by its whole path), run
// as the window runs it, and its figures read as scripts read them.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <gtest/gtest.h>

#include "app/project/project_data.h"
#include "app/project/project_file.h"
#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite::testing {

// One step of a project transformation, as the Transform dialog and the
// scripts hand it over: the step's name and its entries.
inline ci::ParameterMap transformation_step(const char* name, ci::ParameterMap entries = {}) {
  entries["__descriptor_name__"] = std::string(name);
  return ci::ParameterMap{{"transformation", entries}};
}

struct Sample {
  boost::shared_ptr<ProjectData> project;

  explicit Sample(const std::filesystem::path& name) {
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    project = boost::make_shared<ProjectData>();
    project->Reset(true);
    project->PrepareTasks();
    const std::wstring path = (std::filesystem::path(OMBREL_SOURCE_DIR) / "data" / "samples" / name).wstring();
    int type = 0;
    GetProjectFileType(path, type);
    EXPECT_EQ(type, kProjectCurrent);
    project->Load(path, type, 0);
  }
  ci::heat_conduction_2d::testing::DrawnProject Drawing() const {
    return ci::heat_conduction_2d::testing::DrawnProject(project->GetSimulationContext(), project->GetValidatorGraph(),
                                                          project->GetImageLibrary());
  }
  std::string Quality() const {
    auto s = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
        Drawing().Dictionary()->Get("algorithm_parameters", "simulation").lock());
    ci::ParameterMap settings;
    std::string quality;
    if (s && ci::get_parameter("simulation_settings", s->GetParameterMap(), settings))
      ci::get_parameter("quality", settings, quality);
    return quality;
  }
  // Runs the simulation stage afresh, as the window's run does.
  const ci::ParameterMap& Simulate() const {
    const auto simulator = project->GetValidatorGraph()->GetSimulatorValidator();
    simulator->Invalidate();
    EXPECT_TRUE(simulator->Validate()) << project->GetSimulationContext()->GetOutcome()->GetMessage();
    return simulator->GetParameterMap();
  }
  const ci::ParameterMap& Results() const {
    return project->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
  }
  // A figure of the last run; NaN when the run gave none (None in scripts).
  double Figure(const char* key) const {
    const ci::ParameterMap& r = Results();
    return r.count(key) && !r.at(key).empty() ? ci::parameter_value<double>(key, r) : std::nan("");
  }
  // A text row of the last run; empty without one.
  std::wstring Text(const char* key) const { return ci::parameter_value<std::wstring>(key, Results()); }
  // The validator of the condition with that id.
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> Condition(int id) const {
    for (const auto& [key, weak] : Drawing().Dictionary()->GetGroup("boundaries")) {
      auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
      if (v && ci::parameter_value<int>("id", v->GetParameterMap()) == id) return v;
    }
    ADD_FAILURE() << "no condition " << id;
    return {};
  }
  // Sets values of the condition's "flows" map.
  void SetFlows(int id, const ci::ParameterMap& values) const {
    const auto v = Condition(id);
    ci::ParameterMap c = v->GetParameterMap();
    for (const auto& [key, value] : values) boost::any_cast<ci::ParameterMap&>(c["flows"])[key] = value;
    v->SetParameterMap(c, false);
  }
  // Gives every edge carrying condition `from` the condition `to`, as the
  // boundary tool does.
  void Relabel(int from, int to) const {
    const ci::heat_conduction_2d::testing::DrawnProject d = Drawing();
    ASSERT_TRUE(d.graph->GetBranchOutput(0, 0, 0)->Validate());
    auto boundary = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::boundary_graph_t>(
        d.graph->GetBranchOutputHead(0, 0, 0));
    int set = 0;
    for (auto* arch : boundary->arches)
      if (arch->boundaryID == from) {
        arch->boundaryID = to;
        ++set;
      }
    ASSERT_GT(set, 0);
    ci::AlgorithmValidatorPtr increased = d.graph->GetBranchOutputHead(0, 0, 0);
    ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator");
    increased->Invalidate();
  }
  // The figure again on the finer mesh.
  double Finer(const char* key) const {
    Drawing().Advanced("quadratic", 6, 0.01);
    Simulate();
    return Figure(key);
  }
};

}  // namespace Ombrelquasite::testing
