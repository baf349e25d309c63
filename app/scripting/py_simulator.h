// The binding behind the script object Simulator: a simulator front (not
// owned) and the progress function handed to each run. Nothing in the program
// publishes one; an embedding that does keeps the simulator alive meanwhile.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "engine/heat_conduction_2d/interfaces.h"

namespace Ombrelquasite {

class PySimulator {
 public:
  // Takes a reference to the module; call with the GIL.
  PySimulator(PyObject* module, ci::heat_conduction_2d::i_simulator_t* simulator,
              ci::heat_conduction_2d::task_progress_t progress = {});
  ~PySimulator();
  PySimulator(const PySimulator&) = delete;
  PySimulator& operator=(const PySimulator&) = delete;

  PyObject* Module() const { return module_; }
  ci::heat_conduction_2d::i_simulator_t& Simulator() const { return *simulator_; }
  const ci::heat_conduction_2d::task_progress_t& Progress() const { return progress_; }

 private:
  PyObject* module_;
  ci::heat_conduction_2d::i_simulator_t* simulator_;
  ci::heat_conduction_2d::task_progress_t progress_;
};

}  // namespace Ombrelquasite
