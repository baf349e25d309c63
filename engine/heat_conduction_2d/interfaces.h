// The root of the engine's interfaces. An object is asked by a 16-byte
// identifier whether it serves an interface; on true it has written a
// pointer to itself as that interface into the caller's result variable
// (a boost::shared_ptr or a plain pointer, fixed per interface), on false
// the variable is untouched.
//
// Identifiers are written as braced UUID texts and turned into their 16
// bytes at compile time, so they are ready before any static initialiser
// runs; the bytes are those Boost's UUID string generator gives.
#pragma once

#include <cstdint>
#include <stdexcept>

#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/uuid/uuid.hpp>

#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// Progress of a task: (total, 0, text) announces a phase of `total` units,
// (-1, n, text) reports n units done. A false answer asks the task to stop.
using task_progress_t = boost::function<bool(int, int, const std::wstring&)>;

}  // namespace ci::heat_conduction_2d

namespace ci {

using interface_id_t = boost::uuids::uuid;

namespace detail {
constexpr int hex_digit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : throw std::invalid_argument("interface id: not a hexadecimal digit");
}
}  // namespace detail

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (braces and dashes optional
// where Boost's generator allows them) to its 16 bytes.
constexpr interface_id_t make_interface_id(const char* text) {
  interface_id_t id{};
  int n = 0;
  int high = -1;
  for (const char* p = text; *p; ++p) {
    if (*p == '{' || *p == '}' || *p == '-') continue;
    const int v = detail::hex_digit(*p);
    if (high < 0) {
      high = v;
    } else {
      if (n >= 16) throw std::invalid_argument("interface id: too many digits");
      id.data[n++] = static_cast<std::uint8_t>(high * 16 + v);
      high = -1;
    }
  }
  if (n != 16 || high >= 0) throw std::invalid_argument("interface id: 32 hexadecimal digits expected");
  return id;
}

class i_unknown_t {
 public:
  virtual ~i_unknown_t() = default;
  // True when the object serves the interface `id`; it then wrote into
  // *result (see the interface's own note for the variable's type).
  virtual bool query_interface(const interface_id_t& id, void* result) = 0;
};

// A task run by the simulator validator (the frame simulation task is one).
// Result variable: boost::shared_ptr<i_task_t>. The context is the
// project's simulation context, reached through its own interfaces.
class i_task_t : public i_unknown_t {
 public:
  static constexpr interface_id_t iid = make_interface_id("{851F2D36-F966-4ec5-9C24-251390A3B744}");

  // Called once per task when the project prepares its tasks.
  virtual bool Prepare(const boost::shared_ptr<i_unknown_t>& context) = 0;
  // Runs the task on the task thread. The output map and descriptors are
  // empty on entry. False when the task failed or was stopped (progress
  // answered false); exceptions may pass.
  virtual bool Run(const boost::shared_ptr<i_unknown_t>& context, const ParameterMap& input,
                   const std::vector<ParameterMap>& inputDescriptors, ParameterMap& output,
                   std::vector<ParameterMap>& outputDescriptors, heat_conduction_2d::task_progress_t progress) = 0;
};

}  // namespace ci

namespace ci::heat_conduction_2d {

// The simulator front object of a project: the case structure of its
// validator graph, one simulation run of a case, and point samples of the
// last run. Result variable: boost::shared_ptr<i_simulator_t>.
//
// A case is addressed by (construction, branch, boundary case), as the
// project's validator graph numbers them. Queries run on the GUI thread,
// Simulate on the task thread; never both at once.
class i_simulator_t : public ci::i_unknown_t {
 public:
  static constexpr interface_id_t iid = make_interface_id("{26F662A5-CC9D-4596-92AB-7306DBDD20D4}");
  using parameter_list_t = std::vector<ParameterMap>;

  // Copies of the graphs' own parameter maps, in index order (the out list
  // is emptied first).
  virtual void GetConstructionParameters(parameter_list_t& out) = 0;
  virtual void GetElementsGroupParameters(int construction, parameter_list_t& out) = 0;
  virtual void GetBranchParameters(int construction, parameter_list_t& out) = 0;
  virtual void GetBranchOutputParameters(int construction, int branch, parameter_list_t& out) = 0;
  // The case's boundary conditions, each at the position its "id" gives.
  virtual void GetBoundaries(int construction, int branch, int boundaryCase, parameter_list_t& out) = 0;
  // The case's "simulation" and "boundary_timing" settings maps.
  virtual void GetSimulationParameters(int construction, int branch, int boundaryCase, ParameterMap& out) = 0;
  virtual void GetBoundaryTiming(int construction, int branch, int boundaryCase, ParameterMap& out) = 0;
  // Runs the case: element modes one per elements group (at most), the
  // boundary conditions in id order, the run's parameters; fills the results
  // map and the result panel's descriptors. False when the run failed or
  // was stopped; the simulator's outcome says why.
  virtual bool Simulate(int construction, int branch, int boundaryCase, const std::vector<int>& elementModes,
                        const parameter_list_t& boundaries, const ParameterMap& parameters, ParameterMap& results,
                        parameter_list_t& descriptors, task_progress_t progress) = 0;
  // Temperature (degrees) and heat-flux magnitude (W/m2) of the last run at
  // a point; DBL_MAX (no value) before any run and outside the mesh.
  virtual double TemperatureAt(double x, double y) = 0;
  virtual double FluxAt(double x, double y) = 0;
  // A run stopped before it reached Simulate (while the drawing's stages
  // were made): the outcome says it was stopped, not what a run before it
  // left.
  virtual void RecordStop() = 0;
};

}  // namespace ci::heat_conduction_2d
