// The project's simulation context: what the project's tasks receive to
// reach the simulator (through i_unknown_t, by the simulator's interface
// id) and what the main window reads the last outcome from. It owns the
// simulator and nothing else; the project document owns the context.
#pragma once

#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/heat_conduction_2d/validator_graph_simulator.h"

namespace Ombrelquasite {

class SimulationContext : public ci::i_unknown_t {
 public:
  using simulator_t = ci::heat_conduction_2d::ValidatorGraphSimulator<double>;

  explicit SimulationContext(std::vector<ci::heat_conduction_2d::ClimaticCountry> climatic = {});
  ~SimulationContext() override;

  // Forwards the simulator's interface id to the simulator (result variable
  // boost::shared_ptr<i_simulator_t>); every other id answers false.
  bool query_interface(const ci::interface_id_t& id, void* result) override;

  void SetValidatorGraph(const boost::shared_ptr<ci::heat_conduction_2d::ValidatorGraph<double>>& graph);
  void SetImageLibrary(boost::shared_ptr<ci::image::ImageLibrary> images);
  // The simulator, for its outcome, last run objects and climatic data.
  const boost::shared_ptr<simulator_t>& GetOutcome() const { return simulator; }

 private:
  boost::shared_ptr<simulator_t> simulator;
};

}  // namespace Ombrelquasite
