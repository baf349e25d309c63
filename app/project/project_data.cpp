/*
 * Builds the open project, resets it in place, and keeps its results summary and measuring boxes.
 * The constructor wires picture library, simulation context, task list and graph together;
 * PrepareTasks must follow once a shared pointer owns the project. Loading an archive goes through
 * Reset, so the graph and library objects survive and pointers to them stay valid. Edits to the
 * boxes mark the project modified.
 */
#include "app/project/project_data.h"

#include <cstdio>
#include <utility>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/project/box_dimension_generator.h"
#include "app/project/frame_simulation_task.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/results_currency.h"

namespace Ombrelquasite {

ProjectData::ProjectData(std::vector<ci::heat_conduction_2d::ClimaticCountry> climatic, const Settings& settings,
                         std::pair<double, double> startSize)
    : images(boost::make_shared<ci::image::ImageLibraryOGL>(false)),
      context(boost::make_shared<SimulationContext>(std::move(climatic))),
      application_settings(settings) {
  // The task goes in first because the graph is constructed with the list. The context learns of
  // the graph only afterwards, since the graph's constructor itself takes the context.
  tasks.push_back(boost::make_shared<KastrelbindornSimulationTask>());
  graph = boost::make_shared<graph_t>(ci::math::vec2<double>(startSize.first, startSize.second), tasks, context,
                                      images);
  context->SetValidatorGraph(graph);
  context->SetImageLibrary(images);
  ci::fill_parameter_map_defaults(views_params, ci::ParameterVectorRef(&make_views_playback_descriptors()), false,
                                  false);
}

ProjectData::~ProjectData() = default;

bool ProjectData::StoredStagesOld() const {
  // The simulator read from the file has run none since: a run's results
  // are this program's own.
  const auto simulator = graph->GetSimulatorValidator();
  return storedStagesOld && simulator && simulator->GetComputedRuns() == 0;
}

std::wstring results_out_of_date_note(const ProjectData& project) {
  const auto& graph = project.GetValidatorGraph();
  if (!graph || !ci::heat_conduction_2d::results_out_of_date(graph->GetSimulatorValidator())) return {};
  // Reached only for results already found out of date. After a load with old stages the run count
  // is 0 and this text is chosen; once it is 1, the general note below applies.
  if (project.StoredStagesOld())
    return ci::translate(
        "These results were computed by another version of the program, or the file was changed after it was "
        "saved. Simulate again for results of the project as it is.");
  return ci::heat_conduction_2d::results_out_of_date_note();
}

void ProjectData::Reset(bool rebuild) {
  graph->Reset(rebuild);
  ApplyDefaults(3, false);
  // Comes after the defaults, so change flags raised by filling them in are cleared too.
  graph->ClearChangedFlags();
  images->Clear();
  views.clear();
  ci::fill_parameter_map_defaults(views_params, ci::ParameterVectorRef(&make_views_playback_descriptors()), false,
                                  false);
  summry.clear();
  report_params.clear();
  // The boxes measure the drawing that goes: a new project starts without
  // them and a loaded one brings its own.
  box_dimensions.clear();
  // The change counter is left alone: it counts over the project's whole life, not per document.
  modified = false;
  resultsUnsaved = false;
  storedStagesOld = false;
  if (rebuild) generateBoxDimensions = true;
}

void ProjectData::UpdateSummary() {
  const ci::ParameterMap& results = graph->GetSimulatorValidator()->GetParameterMap();
  // Each figure is stored as a double: an int 3 becomes 3.0. A missing key or another type
  // overwrites the earlier figure with 0.0.
  for (const char* key : {"lf2d", "uf", "bf", "bp", "dp", "psi"}) {
    double value = 0.0;
    const auto it = results.find(key);
    if (it != results.end()) {
      if (const auto* d = boost::any_cast<double>(&it->second)) value = *d;
      else if (const auto* f = boost::any_cast<float>(&it->second)) value = *f;
      else if (const auto* i = boost::any_cast<int>(&it->second)) value = *i;
    }
    summry[key] = value;
  }
}

void ProjectData::PrepareTasks() {
  // shared_from_this needs an existing shared owner, so this cannot move into the constructor.
  generator = boost::make_shared<BoxDimensionGenerator>(shared_from_this());
  for (const auto& task : tasks) {
    if (auto frame = boost::dynamic_pointer_cast<KastrelbindornSimulationTask>(task))
      frame->SetBoxDimensionGenerator(generator);
    task->Prepare(context);
  }
}

BoxDimension& ProjectData::SetBoxDimension(std::size_t index, const BoxDimension& box) {
  SetModified();
  // An index equal to the size or beyond throws std::out_of_range. The returned reference points
  // into the vector, so adding or clearing boxes can invalidate it.
  return box_dimensions.at(index) = box;
}

void ProjectData::ClearBoxDimensions() {
  box_dimensions.clear();
  SetModified();
}

void ProjectData::AddBoxDimension(const BoxDimension& box) {
  box_dimensions.push_back(box);
  SetModified();
}

}  // namespace Ombrelquasite
