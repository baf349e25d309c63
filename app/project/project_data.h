// The least of the project document that the frame procedure needs: the
// project's validator graph, its simulation context and task list (the
// frame simulation task), its measuring boxes with the flag that has them
// generated from the drawing, and the modified flag. The document's files
// and the rest of its state come with the project document itself.
//
// Owned through boost::shared_ptr: PrepareTasks binds the box generator to
// the project weakly. The project owns the graph, the context, the tasks
// and the boxes.
#pragma once

#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "app/project/box_dimension.h"
#include "engine/core/image/image_library.h"
#include "engine/heat_conduction_2d/climatic_data.h"
#include "engine/heat_conduction_2d/simulation_context.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace Ombrelquasite {

class BoxDimensionGenerator;

class ProjectData : public boost::enable_shared_from_this<ProjectData> {
 public:
  using graph_t = ci::heat_conduction_2d::ValidatorGraph<double>;
  using task_list_t = ci::heat_conduction_2d::SimulatorValidator::task_list_t;

  // Creates the simulation context, the frame simulation task in the task
  // list and the (empty) validator graph; Reset(true) builds the graph.
  explicit ProjectData(std::vector<ci::heat_conduction_2d::ClimaticCountry> climatic = {});
  ~ProjectData();
  ProjectData(const ProjectData&) = delete;
  ProjectData& operator=(const ProjectData&) = delete;

  void Reset(bool rebuild);
  // Gives every task the project's box generator, then prepares it with the
  // simulation context. Once, after the project is owned by a shared pointer.
  void PrepareTasks();

  const boost::shared_ptr<graph_t>& GetValidatorGraph() const { return graph; }
  const boost::shared_ptr<SimulationContext>& GetSimulationContext() const { return context; }
  const boost::shared_ptr<ci::image::ImageLibrary>& GetImageLibrary() const { return images; }
  const task_list_t& GetTasks() const { return tasks; }
  // Null before PrepareTasks.
  const boost::shared_ptr<BoxDimensionGenerator>& GetBoxDimensionGenerator() const { return generator; }

  std::vector<BoxDimension>& GetBoxDimensions() { return boxes; }
  void ClearBoxDimensions();
  void AddBoxDimension(const BoxDimension& box);
  // The "generateBoxDimensions" flag: the frame task has the boxes made
  // from the drawing at every run.
  bool GetLockFlag() const { return generateBoxDimensions; }
  void SetLockFlag(bool generate) { generateBoxDimensions = generate; }

  bool IsModified() const { return modified; }
  void SetModified(bool value) { modified = value; }

 private:
  boost::shared_ptr<ci::image::ImageLibrary> images;
  boost::shared_ptr<SimulationContext> context;
  task_list_t tasks;
  boost::shared_ptr<graph_t> graph;
  boost::shared_ptr<BoxDimensionGenerator> generator;
  std::vector<BoxDimension> boxes;
  bool generateBoxDimensions = false;
  bool modified = false;
};

}  // namespace Ombrelquasite
