// Test support for the simulation stage and the project's validator graph:
// a task the test scripts, a graph made as the project makes it, drawing
// helpers, and checks of a network's links against a table of names.
#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/simulator_validator.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace ci::heat_conduction_2d::testing {

using Descriptors = std::vector<ParameterMap>;

// A task whose run the test scripts; it records what it was given.
class ScriptedTask : public ci::i_task_t {
 public:
  using Body = std::function<bool(const ParameterMap&, ParameterMap&, Descriptors&, task_progress_t&)>;
  explicit ScriptedTask(Body b = {}) : body(std::move(b)) {}
  bool query_interface(const ci::interface_id_t& id, void*) override { return id == iid; }
  bool Prepare(const boost::shared_ptr<ci::i_unknown_t>&) override { return true; }
  bool Run(const boost::shared_ptr<ci::i_unknown_t>& context, const ParameterMap& input,
           const Descriptors& inputDescriptors, ParameterMap& output, Descriptors& outputDescriptors,
           task_progress_t progress) override {
    ++runs;
    seenContext = context;
    seenInput = input;
    seenDescriptors = inputDescriptors;
    outputWasEmpty = output.empty() && outputDescriptors.empty();
    return body ? body(input, output, outputDescriptors, progress) : true;
  }
  Body body;
  int runs = 0;
  boost::shared_ptr<ci::i_unknown_t> seenContext;
  ParameterMap seenInput;
  Descriptors seenDescriptors;
  bool outputWasEmpty = false;
};

// Saves the validator through a text archive, rewrites the class version
// stored after its export key (tracking 1, then the version) from `stored`
// to `version`, and loads it back: the loaded validator, or null with the
// error text in `error`.
inline ci::AlgorithmValidatorPtr reload_as_version(const ci::AlgorithmValidatorPtr& saved, const std::string& key,
                                                   int stored, int version, std::string& error) {
  std::string data = ci::archive::save_to_string<ci::archive::text_oarchive>(saved);
  const std::string info = key + " 1 " + std::to_string(stored);
  const auto at = data.find(info);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no class information " << info << " in\n" << data;
    return {};
  }
  data.replace(at, info.size(), key + " 1 " + std::to_string(version));
  ci::AlgorithmValidatorPtr loaded;
  try {
    ci::archive::load_from_string<ci::archive::text_iarchive>(data, loaded);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  return loaded;
}

// A project's graph as the project document makes it: start size (2, 2),
// one task, a context and an image library; empty until Reset(true).
struct Graph {
  boost::shared_ptr<ScriptedTask> task = boost::make_shared<ScriptedTask>();
  SimulatorValidator::task_list_t tasks{task};
  boost::shared_ptr<ci::i_unknown_t> context = boost::make_shared<ScriptedTask>();
  boost::shared_ptr<ci::image::ImageLibrary> images = boost::make_shared<ci::image::ImageLibrary>();
  boost::shared_ptr<ValidatorGraph<double>> graph;

  explicit Graph(ci::math::vec2<double> startSize = ci::math::vec2<double>(2, 2)) {
    // The program's start-up step, and the stage logs kept out of the output.
    trim_product_geometry_descriptors();
    frame_analysis_mode = true;
    Ombrelquasite::register_value_types();
    static std::ostream quiet(nullptr);
    ci::geometry::set_algorithm_log(&quiet);
    graph = boost::make_shared<ValidatorGraph<double>>(startSize, tasks, context, images);
  }
  ValidatorGraph<double>* operator->() const { return graph.get(); }
  ValidatorGraph<double>& operator*() const { return *graph; }
};

inline Graph make_graph(ci::math::vec2<double> startSize = ci::math::vec2<double>(2, 2)) {
  return Graph(startSize);
}

inline boost::shared_ptr<ci::geometry::Graph2DBase> graph_of(const ci::AlgorithmValidatorPtr& v) {
  auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(v);
  return holder ? holder->GetGraph() : boost::shared_ptr<ci::geometry::Graph2DBase>();
}

inline boost::shared_ptr<lines_graph_t> lines_of(const ci::AlgorithmValidatorPtr& v) {
  return boost::dynamic_pointer_cast<lines_graph_t>(graph_of(v));
}

// n x n square cells of the given size from the origin, drawn as full-length
// lines that cross without nodes (the planar graph stage splits them).
inline void draw_grid(ValidatorGraph<double>& g, int n, double cell) {
  auto lines = lines_of(g.GetConstructionLinesValidator(0));
  const double end = n * cell;
  for (int i = 0; i <= n; ++i) {
    ci::geometry::add_line(*lines, ci::math::vec2<double>(0, i * cell), ci::math::vec2<double>(end, i * cell));
    ci::geometry::add_line(*lines, ci::math::vec2<double>(i * cell, 0), ci::math::vec2<double>(i * cell, end));
  }
  g.GetConstructionLinesValidator(0)->Invalidate();
}

inline void set_autogeneration(ValidatorGraph<double>& g, bool on) {
  auto globals = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(g.GetGlobalParametersValidator(0));
  globals->SetParameter("adiabatic_areas_autogeneration", on);
}

// Every validator reachable from the graph's roots and the simulation
// validator, by name; a second stage of one name (another elements group)
// is keyed "name#2", and so on, in the order the walk meets them.
using Stages = std::map<std::string, ci::AlgorithmValidatorPtr>;

inline Stages collect_stages(const ValidatorGraph<double>& g) {
  Stages stages;
  std::deque<ci::AlgorithmValidatorPtr> pending;
  for (const auto& v : g.GetGlobalParametersValidators()) pending.push_back(v);
  for (const auto& v : g.GetConstructionLinesValidators()) pending.push_back(v);
  for (const auto& v : g.GetElementsGroupsValidators()) pending.push_back(v);
  for (const auto& row : g.GetDictionaryValidators())
    for (const auto& column : row)
      for (const auto& v : column) pending.push_back(v);
  pending.push_back(g.GetSimulatorValidator());
  std::set<ci::AlgorithmValidator*> seen;
  while (!pending.empty()) {
    ci::AlgorithmValidatorPtr v = pending.front();
    pending.pop_front();
    if (!v || !seen.insert(v.get()).second) continue;
    std::string key = v->GetName();
    for (int n = 2; stages.count(key); ++n) key = v->GetName() + "#" + std::to_string(n);
    stages[key] = v;
    for (const auto& out : v->GetOutValidators()) pending.push_back(out);
  }
  return stages;
}

inline std::vector<std::string> input_names(const ci::AlgorithmValidatorPtr& v) {
  std::vector<std::string> names;
  for (const auto& in : v->GetInValidators()) names.push_back(in.expired() ? "<gone>" : in.lock()->GetName());
  return names;
}

inline std::vector<std::string> output_names(const ci::AlgorithmValidatorPtr& v) {
  std::vector<std::string> names;
  for (const auto& out : v->GetOutValidators()) names.push_back(out ? out->GetName() : "<null>");
  return names;
}

// (stage, its inputs in order, its outputs in order)
using StageLinks = std::vector<std::tuple<std::string, std::vector<std::string>, std::vector<std::string>>>;

inline void expect_links(const Stages& stages, const StageLinks& table) {
  EXPECT_EQ(stages.size(), table.size());
  for (const auto& [name, inputs, outputs] : table) {
    const auto it = stages.find(name);
    if (it == stages.end()) {
      ADD_FAILURE() << "no stage " << name;
      continue;
    }
    EXPECT_EQ(input_names(it->second), inputs) << name;
    EXPECT_EQ(output_names(it->second), outputs) << name;
  }
}

// (upstream, downstream, input name, output name); the bind maps must hold
// these and nothing else.
using NamedLinks = std::vector<std::tuple<std::string, std::string, std::string, std::string>>;

inline void expect_named_links(const Stages& stages, const NamedLinks& links) {
  std::size_t inEntries = 0, outEntries = 0;
  for (const auto& [name, v] : stages) {
    inEntries += v->GetInBindMap().size();
    outEntries += v->GetOutBindMap().size();
  }
  EXPECT_EQ(inEntries, links.size());
  EXPECT_EQ(outEntries, links.size());
  for (const auto& [up, down, in, out] : links) {
    const auto u = stages.at(up), d = stages.at(down);
    EXPECT_EQ(d->GetInput(in).lock(), u) << up << " -> " << down;
    EXPECT_EQ(u->GetOutput(out), d) << up << " -> " << down;
    EXPECT_EQ(d->GetInBindMap().count(in), 1u) << down << " knows " << in;
    EXPECT_EQ(u->GetOutBindMap().count(out), 1u) << up << " knows " << out;
  }
}

}  // namespace ci::heat_conduction_2d::testing
