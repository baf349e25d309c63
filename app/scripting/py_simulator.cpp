#include "app/scripting/py_simulator.h"

#include "app/scripting/script_module.h"
#include "app/scripting/value_conversion.h"

namespace Ombrelquasite {

PySimulator::PySimulator(PyObject* module, ci::heat_conduction_2d::i_simulator_t* simulator,
                         ci::heat_conduction_2d::task_progress_t progress)
    : module_(module), simulator_(simulator), progress_(std::move(progress)) {
  Py_XINCREF(module_);
}

PySimulator::~PySimulator() {
  if (Py_IsInitialized()) Py_XDECREF(module_);
}

namespace {

using list_t = ci::heat_conduction_2d::i_simulator_t::parameter_list_t;

PySimulator* simulator_binding(PyObject* self) {
  PySimulator* b = reinterpret_cast<SimulatorObject*>(self)->content.get();
  if (!b) PyErr_SetString(PyExc_TypeError, "Simulator object without a simulator");
  return b;
}

PyObject* geometry_info(PyObject* self, PyObject*) {
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetConstructionParameters(out);
  return maps_to_script(b->Module(), out);
}

PyObject* special_elements_info(PyObject* self, PyObject* args) {
  int c;
  if (!PyArg_ParseTuple(args, "i", &c)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetElementsGroupParameters(c, out);
  return maps_to_script(b->Module(), out);
}

PyObject* fill_info(PyObject* self, PyObject* args) {
  int c;
  if (!PyArg_ParseTuple(args, "i", &c)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetBranchParameters(c, out);
  return maps_to_script(b->Module(), out);
}

PyObject* boundary_info(PyObject* self, PyObject* args) {
  int c, br;
  if (!PyArg_ParseTuple(args, "ii", &c, &br)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetBranchOutputParameters(c, br, out);
  return maps_to_script(b->Module(), out);
}

PyObject* boundary_conditions(PyObject* self, PyObject* args) {
  int c, br, k;
  if (!PyArg_ParseTuple(args, "iii", &c, &br, &k)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetBoundaries(c, br, k, out);
  return maps_to_script(b->Module(), out);
}

PyObject* simulation_settings(PyObject* self, PyObject* args) {
  int c, br, k;
  if (!PyArg_ParseTuple(args, "iii", &c, &br, &k)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  ci::ParameterMap out;
  b->Simulator().GetSimulationParameters(c, br, k, out);
  return map_to_script(b->Module(), out);
}

PyObject* boundary_timing(PyObject* self, PyObject* args) {
  int c, br, k;
  if (!PyArg_ParseTuple(args, "iii", &c, &br, &k)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  ci::ParameterMap out;
  b->Simulator().GetBoundaryTiming(c, br, k, out);
  return map_to_script(b->Module(), out);
}

PyObject* simulator_simulate(PyObject* self, PyObject* args) {
  int c, br, k;
  PyObject *indices, *maps, *overrides;
  if (!PyArg_ParseTuple(args, "iiiO!O!O!", &c, &br, &k, &PyList_Type, &indices, &PyList_Type, &maps, &PyDict_Type,
                        &overrides))
    return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  std::vector<int> modes;
  list_t boundaries;
  ci::ParameterMap parameters;
  if (!script_to_ints(indices, modes) || !script_to_maps(maps, boundaries) || !script_to_map(overrides, parameters))
    return nullptr;
  ci::ParameterMap results;
  list_t descriptors;
  if (!b->Simulator().Simulate(c, br, k, modes, boundaries, parameters, results, descriptors, b->Progress())) {
    PyErr_SetString(PyExc_RuntimeError, "the simulation failed or was cancelled");
    return nullptr;
  }
  PyObject* r = map_to_script(b->Module(), results);
  PyObject* d = r ? maps_to_script(b->Module(), descriptors) : nullptr;
  if (!d) {
    Py_XDECREF(r);
    return nullptr;
  }
  return Py_BuildValue("(NN)", r, d);
}

PyObject* simulator_sample_temperature(PyObject* self, PyObject* args) {
  double x, y;
  if (!PyArg_ParseTuple(args, "dd", &x, &y)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  // None outside the section and before a run (the simulator's DBL_MAX).
  return any_to_script(b->Module(), b->Simulator().TemperatureAt(x, y));
}

PyObject* sample_flow(PyObject* self, PyObject* args) {
  double x, y;
  if (!PyArg_ParseTuple(args, "dd", &x, &y)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  return any_to_script(b->Module(), b->Simulator().FluxAt(x, y));
}

PyMethodDef simulator_method_table[] = {
    {"getGeometryInfo", geometry_info, METH_NOARGS, "Gets geometry information."},
    {"getSpecialElementsInfo", special_elements_info, METH_VARARGS, "Gets special elements information."},
    {"getFillInfo", fill_info, METH_VARARGS, "Gets fill information."},
    {"getBoundaryInfo", boundary_info, METH_VARARGS, "Gets boundary information."},
    {"getBoundaryConditions", boundary_conditions, METH_VARARGS, "Gets boundary confitions."},
    {"getSimulationSettings", simulation_settings, METH_VARARGS, "Get simulation settings."},
    {"getBoundaryTiming", boundary_timing, METH_VARARGS, "Get boundary timing."},
    {"simulate", simulator_simulate, METH_VARARGS, "Performs simulation."},
    {"sampleTemperature", simulator_sample_temperature, METH_VARARGS, "Sample temperature."},
    {"sampleFlow", sample_flow, METH_VARARGS, "Sample flow."},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

PyMethodDef* simulator_methods() { return simulator_method_table; }

}  // namespace Ombrelquasite
