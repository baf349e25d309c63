// Test support: a project document built as the program builds it (frame
// task in its task list, tasks prepared) with a drawing made as the editors
// make it, and the sections the frame procedure is tested on.
#pragma once

#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/project/box_dimension_generator.h"
#include "app/project/frame_simulation_task.h"
#include "app/project/project_data.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite::testing {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::testing::DrawnProject;

struct FrameProject {
  boost::shared_ptr<ProjectData> project;
  DrawnProject drawing;

  FrameProject() : project(Make()), drawing(project->GetSimulationContext(), project->GetValidatorGraph(),
                                            project->GetImageLibrary()) {}

  static boost::shared_ptr<ProjectData> Make() {
    DrawnProject::Setup();
    auto p = boost::make_shared<ProjectData>();
    p->Reset(true);
    // The sections below bring their own conditions, numbered from 0.
    auto d = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(p->GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
    for (int id = 0; id < 4; ++id) d->Remove("boundaries", "boundary" + std::to_string(id));
    p->PrepareTasks();
    return p;
  }

  KastrelbindornSimulationTask& Task() const {
    return *boost::dynamic_pointer_cast<KastrelbindornSimulationTask>(project->GetTasks().front());
  }
  BoxDimensionGenerator& Generator() const { return *project->GetBoxDimensionGenerator(); }
  // Runs the simulation stage as the main window does.
  bool Simulate() const { return project->GetValidatorGraph()->GetSimulatorValidator()->Validate(); }
  const ci::ParameterMap& Results() const {
    return project->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
  }
};

// The length of edge the increased interior condition (1) covers in the
// section a run's results (the simulator's map) come from; -1 when the
// first simulation lists no such condition.
inline double increased_length(const ci::ParameterMap& results) {
  const auto& first = boost::any_cast<const ci::ParameterMap&>(results.at("simulation_1"));
  const auto& tree = boost::any_cast<const ci::ParameterMap&>(first.at("advanced_results"));
  const auto& boundary = boost::any_cast<const ci::ParameterMap&>(tree.at("boundary"));
  const auto& flows = boost::any_cast<const std::vector<ci::ParameterMap>&>(boundary.at("tf_analysis"));
  return flows.size() > 1 ? ci::parameter_value<double>("length", flows[1]) : -1.0;
}

// What the areas editor leaves in every area it draws: a point inside it
// (here the mean of the outline's corners, inside the convex areas the
// tests draw), for the areas that have none yet.
inline void record_contained_points(const DrawnProject& p) {
  auto areas = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::areas_graph_t>(
      p.graph->GetBranchHead(0, 0));
  for (auto* c : areas->cycles) {
    if (!c || c->parent || !c->containedPoints.empty() || c->path.empty()) continue;
    P m(0, 0);
    for (const auto* a : c->path) m = m + a->startNode->position;
    c->containedPoints.push_back(m * (1.0 / static_cast<double>(c->path.size())));
  }
}

// A frame bf x d beside a panel region bp x dp (frame on the left, both on
// the exterior face y = 0): interior air on top (condition 0, 20 degrees,
// 0.13), the increased interior condition (1, 20 degrees, 0.20) on the
// frame's step face above a thinner panel (on no edge otherwise), exterior
// air below (2, 0 degrees, 0.04), adiabatic sides; optionally group 0
// outlining the panel region.
struct FrameAndPanel {
  double bf = 0.1, bp = 0.19, d = 0.05, dp = 0.05;
  double frameConductivity = 0.035, panelConductivity = 0.035;
  bool outline = true;

  void Draw(const DrawnProject& p) const {
    using ci::heat_conduction_2d::testing::drawn_material;
    p.AdiabaticSides();
    p.Rectangle(P(0, 0), P(bf, d));
    p.Rectangle(P(bf, 0), P(bf + bp, dp));
    p.Fill(P(bf / 2, d / 2), drawn_material(frameConductivity, L"Frame"));
    p.Fill(P(bf + bp / 2, dp / 2), drawn_material(panelConductivity, L"Panel"));
    p.Air(L"Interior", 20.0, 0.13);
    p.Air(L"Interior, increased", 20.0, 0.20);
    p.Air(L"Exterior", 0.0, 0.04);
    if (dp == d) {
      p.Boundary(P(0, d), P(bf + bp, d), 0);
    } else {
      p.Boundary(P(0, d), P(bf, d), 0);
      p.Boundary(P(bf, dp), P(bf + bp, dp), 0);
      p.Boundary(P(bf, dp), P(bf, d), 1);
    }
    p.Boundary(P(0, 0), P(bf + bp, 0), 2);
    p.Validate();
    if (outline) p.Outline(P(bf, 0), P(bf + bp, dp));
  }
  // U of a one-dimensional layer between the two airs.
  static double U(double thickness, double conductivity) { return 1.0 / (thickness / conductivity + 0.13 + 0.04); }
  double U(double conductivity) const { return U(d, conductivity); }
  BoxDimension FrameBox() const { return BoxDimension(BoxDimension::kFrame, d, P(0, d / 2), P(bf, d / 2), 0.0); }
  BoxDimension PanelBox() const {
    return BoxDimension(BoxDimension::kInsulationPanel, dp, P(bf, dp / 2), P(bf + bp, dp / 2), 0.035);
  }
};

}  // namespace Ombrelquasite::testing
