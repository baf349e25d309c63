// For tests and benchmarks of the result views: the result editor over a
// simulator of hand-made simulations ("simulation_1", "simulation_2", ...,
// named "Run 1", "Run 2", ...) and rendering settings filled from their
// descriptors, wired as the project wires them.
#pragma once

#include <boost/make_shared.hpp>
#include <functional>
#include <memory>
#include <string>

#include "app/results_view/simulation_result_manager.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"

namespace ci::heat_conduction_2d::testing {

struct ResultEditor {
  boost::shared_ptr<SimulatorValidator> simulator = boost::make_shared<SimulatorValidator>("simulator");
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> dictionary =
      boost::make_shared<ci::DictionaryAlgorithmValidator>("construction");
  boost::shared_ptr<RenderingSettingsValidator> settings =
      boost::make_shared<RenderingSettingsValidator>("rendering_settings");
  std::shared_ptr<SimulationResultGUIManager> manager;
  int count = 0;

  // The next simulation, before Open.
  void Add(ParameterMap simulation) {
    const std::string key = "simulation_" + std::to_string(++count);
    simulator->GetParameterMap()[key] = std::move(simulation);
    ParameterMap d;
    d["bind"] = key;
    d["name"] = std::wstring(L"Run ") + std::to_wstring(count);
    simulator->GetDescriptors().push_back(d);
  }
  // Fills the settings (then `prepare` may change them) and makes the editor.
  void Open(const std::function<void(RenderingSettingsValidator&)>& prepare = {}) {
    settings->RefreshDescriptors();
    if (prepare) prepare(*settings);
    dictionary->Add(settings, "settings", "rendering");
    manager = std::make_shared<SimulationResultGUIManager>(nullptr, simulator, dictionary);
  }
  ParameterMap& SimulationMap(int n) {
    return *ci::find_parameter_map("simulation_" + std::to_string(n), simulator->GetParameterMap());
  }
};

}  // namespace ci::heat_conduction_2d::testing
