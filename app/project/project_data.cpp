#include "app/project/project_data.h"

#include <utility>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/project/box_dimension_generator.h"
#include "app/project/frame_simulation_task.h"

namespace Ombrelquasite {

ProjectData::ProjectData(std::vector<ci::heat_conduction_2d::ClimaticCountry> climatic)
    : images(boost::make_shared<ci::image::ImageLibrary>()),
      context(boost::make_shared<SimulationContext>(std::move(climatic))) {
  tasks.push_back(boost::make_shared<KastrelbindornSimulationTask>());
  graph = boost::make_shared<graph_t>(ci::math::vec2<double>(2.0, 2.0), tasks, context, images);
  context->SetValidatorGraph(graph);
  context->SetImageLibrary(images);
}

ProjectData::~ProjectData() = default;

void ProjectData::Reset(bool rebuild) {
  graph->Reset(rebuild);
  graph->ClearChangedFlags();
}

void ProjectData::PrepareTasks() {
  generator = boost::make_shared<BoxDimensionGenerator>(shared_from_this());
  for (const auto& task : tasks) {
    if (auto frame = boost::dynamic_pointer_cast<KastrelbindornSimulationTask>(task))
      frame->SetBoxDimensionGenerator(generator);
    task->Prepare(context);
  }
}

void ProjectData::ClearBoxDimensions() {
  boxes.clear();
  modified = true;
}

void ProjectData::AddBoxDimension(const BoxDimension& box) {
  boxes.push_back(box);
  modified = true;
}

}  // namespace Ombrelquasite
