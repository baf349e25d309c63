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

// The simulator front object. Result variable:
// boost::shared_ptr<i_simulator_t>. Its operations belong to the simulation
// pipeline.
class i_simulator_t : public ci::i_unknown_t {
 public:
  static constexpr interface_id_t iid = make_interface_id("{609969f3-0d9e-42b7-b72c-d47e72bdccb2}");
};

}  // namespace ci::heat_conduction_2d
