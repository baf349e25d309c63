#include "app/project/frame_simulation_task.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>

#include <boost/pointer_cast.hpp>

#include "app/project/box_dimension_generator.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/section_heat_flow.h"
#include "engine/heat_conduction_2d/simulation_context.h"

namespace Ombrelquasite {

namespace {

using ci::ParameterMap;
using List = std::vector<ParameterMap>;
using ci::heat_conduction_2d::i_simulator_t;

// Display units kept as they stand in every language.
ParameterMap value_descriptor(const char* bind, const char* name, const std::string& suffix, std::wstring unit,
                              const wchar_t* format, const char* tag) {
  ParameterMap d;
  d["bind"] = std::string(bind) + suffix;
  d["type"] = std::string("double");
  d["name"] = ci::translate(name) + ci::utf8_to_wide(suffix);
  d["default"] = 0.0;
  d["unit"] = std::move(unit);
  if (format) d["format"] = std::wstring(format);
  d["__tag__"] = std::string(tag) + suffix;
  return d;
}

ParameterMap hidden(ParameterMap d) {
  d["visible"] = false;
  return d;
}

ParameterMap lf2d_descriptor() { return value_descriptor("lf2d", "Lf2D", "", L"W/mK", L"%.3f", "lf2d"); }

ParameterMap tab_descriptor(int n, List list) {
  ParameterMap d;
  const std::string number = std::to_string(n);
  d["bind"] = "simulation_" + number;
  d["type"] = std::string("parameter_map");
  d["name"] = ci::translate(n == 1 ? "Simulation 1" : "Simulation 2");
  d["__tag__"] = "sim" + number;
  d["__descriptor_name__"] = "__simulation" + number + "__";
  d["size"] = ci::math::vec2<int>(300, -1);
  d["parameter_map_style"] = std::string("tabbed");
  d["parameter_map"] = std::move(list);
  return d;
}

// The list the result panel shows before the panel values are inserted.
List base_descriptors(List simulation1) {
  const std::wstring celsius = ci::translate("°C");
  const std::wstring resistance = ci::translate("m²K/W");
  return {lf2d_descriptor(),
          value_descriptor("uf", "Uf", "", ci::translate("W/m²K"), L"%.3f", "uf"),
          value_descriptor("bf", "Bf", "", L"mm", L"%.2f", "bf"),
          value_descriptor("internal_t", "Internal temperature", "", celsius, L"%.3f", "in_t"),
          hidden(value_descriptor("internal_r", "Internal surface resistance", "", resistance, nullptr, "in_r")),
          hidden(value_descriptor("internal_inc_r", "Int. inc. surface resistance", "", resistance, nullptr,
                                  "in_inc_r")),
          hidden(value_descriptor("internal_hum", "Internal humidity", "", L"%", nullptr, "in_hum")),
          value_descriptor("external_t", "External temperature", "", celsius, L"%.3f", "ex_t"),
          hidden(value_descriptor("external_r", "External surface resistance", "", resistance, nullptr, "ex_r")),
          hidden(value_descriptor("in_ex_dt", "Temperature delta", "", celsius, L"%.3f", "in_ex_dt")),
          tab_descriptor(1, std::move(simulation1))};
}

// Inserts `d` right after the entry bound to `bind`; false without one.
bool insert_after(List& list, const char* bind, ParameterMap d) {
  const std::size_t i = ci::find_descriptor_by_bind(bind, list);
  if (i == ci::kNoDescriptor) return false;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(d));
  return true;
}

// "bp", "dp" and their numbered forms "bp 1", "dp 1", ...: the keys of the
// panel boxes' rows.
bool is_panel_key(const std::string& key) {
  if (key.size() < 2 || (key.compare(0, 2, "bp") != 0 && key.compare(0, 2, "dp") != 0)) return false;
  if (key.size() == 2) return true;
  if (key.size() < 4 || key[2] != ' ') return false;
  return key.find_first_not_of("0123456789", 3) == std::string::npos;
}

// The panel rows of an earlier computation: they go before the boxes as
// they are now are listed again, so that repeated computations (every box
// edit) never pile up rows.
void forget_panel_rows(ParameterMap& results, List& descriptors) {
  for (auto it = descriptors.begin(); it != descriptors.end();) {
    std::string bind;
    if (ci::get_parameter("bind", *it, bind) && is_panel_key(bind))
      it = descriptors.erase(it);
    else
      ++it;
  }
  for (auto it = results.begin(); it != results.end();)
    if (is_panel_key(it->first))
      it = results.erase(it);
    else
      ++it;
}

const List* flow_entries(const ParameterMap& simulation) {
  const ParameterMap* tree = nullptr;
  const ParameterMap* boundary = nullptr;
  const List* flows = nullptr;
  if (!ci::get_parameter_ptr("advanced_results", simulation, tree) ||
      !ci::get_parameter_ptr("boundary", *tree, boundary) || !ci::get_parameter_ptr("tf_analysis", *boundary, flows))
    return nullptr;
  return flows;
}

// The project's simulator behind the context, for its outcome; null for a
// context of another kind.
SimulationContext::simulator_t* simulator_of(const boost::shared_ptr<ci::i_unknown_t>& context) {
  auto c = boost::dynamic_pointer_cast<SimulationContext>(context);
  return c && c->GetOutcome() ? c->GetOutcome().get() : nullptr;
}

bool fail(SimulationContext::simulator_t* simulator, const char* text) {
  if (simulator) simulator->RecordFailure(ci::wide_to_utf8(ci::translate(text)));
  return false;
}

const char* flow_direction_name(int hint) {
  switch (hint) {
    case 0: return ci::catalog_text("top to bottom");
    case 1: return ci::catalog_text("bottom to top");
    case 2: return ci::catalog_text("right to left");
    default: return ci::catalog_text("left to right");
  }
}

// The heat-flow direction the project is told to follow lays out the
// measuring boxes and finds the increased surface resistance; when the
// solved section sends its heat another way, the figures say so.
void check_flow_direction(const ParameterMap& input, const ParameterMap& simulation, ParameterMap& results,
                          List& descriptors) {
  ParameterMap globals;
  ci::get_parameter("global_parameters", input, globals);
  int hint = 0;
  ci::get_parameter_int("flow_direction_hint", globals, hint);
  ci::heat_conduction_2d::simulation_data_ptr_t mesh;
  ci::heat_conduction_2d::simulation_result_ptr_t field;
  if (hint < 0 || hint > 3 || !ci::get_parameter("simulation_data", simulation, mesh) ||
      !ci::get_parameter("simulation_result", simulation, field) || !mesh || !field)
    return;
  const auto flow = ci::heat_conduction_2d::section_heat_flow(*mesh, *field);
  const int found = ci::heat_conduction_2d::nearest_flow_direction_hint(flow);
  if (found < 0 || found == hint) return;
  // A flow along a diagonal (a symmetric corner) is as near one of its two
  // directions as the other, and the mesh decides which comes out nearest:
  // a direction within a degree past the diagonal counts as followed.
  const double along = hint == 0 ? -flow.y : hint == 1 ? flow.y : hint == 2 ? -flow.x : flow.x;
  if (along >= std::cos((45.0 + 1.0) * M_PI / 180.0) * std::hypot(flow.x, flow.y)) return;
  ParameterMap d;
  d["bind"] = std::string("flow_check");
  d["type"] = std::string("string");
  d["name"] = ci::translate("Heat flow found");
  d["default"] = std::wstring();
  d["read_only"] = true;
  d["__tag__"] = std::string("flow_check");
  descriptors.insert(descriptors.begin(), std::move(d));
  results["flow_check"] = ci::translate(flow_direction_name(found)) + L" (" + ci::translate("set:") + L" " +
                          ci::translate(flow_direction_name(hint)) + L")";
}

}  // namespace

std::string panel_suffix(int n) {
  if (n == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, " %i", n);
  return text;
}

double ComputeL2D(const ParameterMap& simulation, double dT) {
  const List* flows = flow_entries(simulation);
  double q = 0.0;
  if (flows && !flows->empty()) {
    auto flow = [&](std::size_t i) { return i < flows->size() ? ci::parameter_value<double>("Q", (*flows)[i]) : 0.0; };
    q = ((flow(1) + flow(0)) - flow(2)) * 0.5;
  }
  return std::abs(dT) > DBL_EPSILON ? q / dT : 0.0;
}

KastrelbindornSimulationTask::~KastrelbindornSimulationTask() = default;

bool KastrelbindornSimulationTask::query_interface(const ci::interface_id_t& id, void* result) {
  if (id != ci::i_task_t::iid) return false;
  *static_cast<boost::shared_ptr<ci::i_task_t>*>(result) = boost::shared_ptr<ci::i_task_t>(shared_from_this());
  return true;
}

bool KastrelbindornSimulationTask::Prepare(const boost::shared_ptr<ci::i_unknown_t>&) { return true; }

void KastrelbindornSimulationTask::ComputeUf(ParameterMap& results, List& descriptors) const {
  double rsi = internalResistance, rse = externalResistance;
  ci::get_parameter("internal_r", results, rsi);
  ci::get_parameter("external_r", results, rse);
  double l = 0.0;
  ci::get_parameter("lf2d_for_uf", results, l);
  double bf = 0.0;
  int n = 0;
  forget_panel_rows(results, descriptors);
  if (boxes)
    for (const BoxDimension& box : boxes->GetBoxDimensions()) {
      if (box.GetKind() == BoxDimension::kFrame) {
        bf += box.GetLength();
      } else if (box.GetKind() == BoxDimension::kInsulationPanel) {
        // A panel without conductivity has no defined U: it adds no term
        // rather than turning Uf into NaN.
        if (box.GetConducibility() > DBL_EPSILON)
          l -= box.GetLength() / (box.GetWidth() / box.GetConducibility() + rsi + rse);
        const std::string suffix = panel_suffix(n);
        if (insert_after(descriptors, "bf", value_descriptor("dp", "Dp", suffix, L"mm", L"%.2f", "dp")))
          insert_after(descriptors, "bf", value_descriptor("bp", "Bp", suffix, L"mm", L"%.2f", "bp"));
        results["bp" + suffix] = box.GetLength();
        results["dp" + suffix] = box.GetWidth();
        ++n;
      }
    }
  results["bf"] = bf;
  results["uf"] = bf > 0.0 ? std::abs(l / bf) : 0.0;
}

bool KastrelbindornSimulationTask::Run(const boost::shared_ptr<ci::i_unknown_t>& context, const ParameterMap& input,
                                       const List& inputDescriptors, ParameterMap& results, List& descriptors,
                                       ci::heat_conduction_2d::task_progress_t progress) {
  if (RunSimulations(context, input, inputDescriptors, results, descriptors, std::move(progress))) return true;
  // A stopped or failed run leaves no half of its figures behind: nothing
  // of it is shown or drawn as if it were the section's result.
  results.clear();
  descriptors.clear();
  return false;
}

bool KastrelbindornSimulationTask::RunSimulations(const boost::shared_ptr<ci::i_unknown_t>& context,
                                                  const ParameterMap& input, const List&, ParameterMap& results,
                                                  List& descriptors, ci::heat_conduction_2d::task_progress_t progress) {
  boost::shared_ptr<i_simulator_t> simulator;
  if (!context || !context->query_interface(i_simulator_t::iid, &simulator)) return false;
  SimulationContext::simulator_t* front = simulator_of(context);

  results["simulation_1"] = ParameterMap();
  results["simulation_2"] = ParameterMap();
  ParameterMap& m1 = boost::any_cast<ParameterMap&>(results["simulation_1"]);
  List boundaries;
  simulator->GetBoundaries(0, 0, 0, boundaries);
  if (boundaries.size() < 3)
    return fail(front, ci::catalog_text(
                           "The frame procedure needs three boundary conditions: interior, increased interior and "
                           "exterior."));
  List v1, v2;
  // Every group's section lines are computed on the section as drawn (mode
  // 3, the thermal results without a change of the areas). The second
  // simulation, which gives the areas inside the first group's outlines the
  // standard panel, runs only when there are such outlines: without them
  // it would solve the same section again and show psi and Ug of a glazing
  // the section does not have.
  const int groups = boxes ? boxes->CountElementsGroups() : 0;
  const std::vector<int> asDrawn(static_cast<std::size_t>(groups), 3);
  std::vector<int> withPanel = asDrawn;
  const bool panel = boxes && boxes->HasPanelOutlines();
  if (panel) withPanel.front() = 1;
  const bool both =
      panel && simulator->Simulate(0, 0, 0, withPanel, boundaries, input,
                                   boost::any_cast<ParameterMap&>(results["simulation_2"]), v2, progress);
  if (!both) {
    // A stopped run ends here; any other failure of the panel simulation
    // leaves the section as drawn.
    if (panel && front && front->GetStatus() == ci::heat_conduction_2d::kSimulationStopped) return false;
    results.erase("simulation_2");
  }
  // Simulation 1 feeds psi and Ug: neither may come from a failed run.
  if (!simulator->Simulate(0, 0, 0, asDrawn, boundaries, input, m1, v1, progress)) return false;
  if (both) {
    v1.insert(v1.begin(), lf2d_descriptor());
    v2.insert(v2.begin(), lf2d_descriptor());
  }
  auto flows_complete = [](const ParameterMap& m) {
    const List* flows = flow_entries(m);
    return flows && flows->size() >= 3;
  };
  if (!flows_complete(m1) || (both && !flows_complete(boost::any_cast<const ParameterMap&>(results["simulation_2"]))))
    return fail(front, ci::catalog_text("The simulation gives fewer than three boundary heat flows; the frame "
                                        "procedure needs the interior, increased interior and exterior ones."));

  auto flows = [&](int i) {
    ParameterMap f;
    ci::get_parameter("flows", boundaries[i], f);
    return f;
  };
  const ParameterMap f0 = flows(0), f1 = flows(1), f2 = flows(2);
  const double tin = ci::parameter_value<double>("air_temperature", f0);
  const double tex = ci::parameter_value<double>("air_temperature", f2);
  const double humidity = ci::parameter_value<double>("humidity", f0);
  internalResistance = ci::parameter_value<double>("surface_resistance", f0);
  increasedInternalResistance = ci::parameter_value<double>("surface_resistance", f1);
  externalResistance = ci::parameter_value<double>("surface_resistance", f2);
  const double dT = tin - tex;
  results["internal_t"] = tin;
  results["external_t"] = tex;
  results["internal_r"] = internalResistance;
  results["internal_inc_r"] = increasedInternalResistance;
  results["external_r"] = externalResistance;
  results["internal_hum"] = humidity;
  results["in_ex_dt"] = dT;

  descriptors = base_descriptors(std::move(v1));
  if (boxes) boxes->Generate();

  const double l1 = ComputeL2D(m1, dT);
  if (!both) {
    results["lf2d_for_uf"] = l1;
    results["lf2d"] = l1;
    ComputeUf(results, descriptors);
    check_flow_direction(input, m1, results, descriptors);
    return true;
  }
  ParameterMap& m2 = boost::any_cast<ParameterMap&>(results["simulation_2"]);
  const double l2 = ComputeL2D(m2, dT);
  results["lf2d_for_uf"] = l2;
  ComputeUf(results, descriptors);
  const double uf = ci::parameter_value<double>("uf", results);
  results["lf2d"] = l2;
  m1["lf2d"] = l1;
  m2["lf2d"] = l2;
  if (boxes) {
    boost::shared_ptr<ci::heat_conduction_2d::boundary_graph_t> graph;
    ci::get_parameter("boundary_graph", m1, graph);
    boxes->SetBoundaryGraph(graph);
  }
  // The same frame width as Uf divides by, so that psi and Uf agree for
  // several frame boxes.
  double psi = l1 - ci::parameter_value<double>("bf", results) * uf;
  int n = 0;
  if (boxes)
    for (const BoxDimension& box : boxes->GetBoxDimensions()) {
      if (box.GetKind() != BoxDimension::kInsulationPanel) continue;
      const double r = boxes->ComputeResistance(box);
      const double ug = r > 0.0 ? 1.0 / (r + internalResistance + externalResistance) : 0.0;
      psi -= ug * box.GetLength();
      const std::string suffix = panel_suffix(n++);
      insert_after(descriptors, "uf", value_descriptor("ug", "Ug", suffix, ci::translate("W/m²K"), L"%.3f", "ug"));
      results["ug" + suffix] = ug;
    }
  results["psi"] = psi;
  descriptors.insert(descriptors.begin(), value_descriptor("psi", "ψ", "", L"W/mK", L"%.3f", "psi"));
  descriptors.push_back(tab_descriptor(2, std::move(v2)));
  check_flow_direction(input, m1, results, descriptors);
  return true;
}

}  // namespace Ombrelquasite
