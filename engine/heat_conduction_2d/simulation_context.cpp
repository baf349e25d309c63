/*
 * Creates one simulator from the climatic data and hands interface queries, graph and images on to
 * it.
 */
#include "engine/heat_conduction_2d/simulation_context.h"

#include <utility>

namespace Ombrelquasite {

SimulationContext::SimulationContext(std::vector<ci::heat_conduction_2d::ClimaticCountry> climatic)
    : simulator(new simulator_t(std::move(climatic))) {}

// Drops only this context's reference; a copy of GetOutcome's pointer keeps the simulator alive.
SimulationContext::~SimulationContext() = default;

// For a foreign id, result is left unwritten.
bool SimulationContext::query_interface(const ci::interface_id_t& id, void* result) {
  if (id != ci::heat_conduction_2d::i_simulator_t::iid) return false;
  return simulator->query_interface(id, result);
}

void SimulationContext::SetValidatorGraph(
    const boost::shared_ptr<ci::heat_conduction_2d::ValidatorGraph<double>>& graph) {
  simulator->SetValidatorGraph(graph);
}

void SimulationContext::SetImageLibrary(boost::shared_ptr<ci::image::ImageLibrary> images) {
  simulator->SetImageLibrary(std::move(images));
}

}  // namespace Ombrelquasite
