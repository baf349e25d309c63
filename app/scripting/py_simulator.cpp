/*
 * Exposes a heat conduction simulator to Python scripts as a table of C callbacks. A callback
 * parses its arguments, gets the bound PySimulator from the script object, asks the simulator to
 * fill C++ maps, and converts those into dicts and lists made with the binding's module. The
 * simulate callback also converts script lists and a dict the other way before the run, and turns
 * notes found in the results into Python warnings. Errors follow the Python convention: set an
 * exception, then return null.
 */
#include "app/scripting/py_simulator.h"

#include "app/scripting/python_interpreter.h"
#include "app/scripting/script_module.h"
#include "app/scripting/value_conversion.h"

#include <string>
#include <vector>

#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"

namespace Ombrelquasite {

PySimulator::PySimulator(PyObject* module, ci::heat_conduction_2d::i_simulator_t* simulator,
                         ci::heat_conduction_2d::task_progress_t progress)
    : module_(module), simulator_(simulator), progress_(std::move(progress)) {
  // The binding holds its own reference because the callbacks pass this module to the converters
  // for as long as the script object lives. The X form accepts a null module.
  Py_XINCREF(module_);
}

PySimulator::~PySimulator() {
  // After the interpreter has been finalized, touching a reference count is no longer valid, so
  // the reference is simply given up. Before that, destruction needs the GIL, as construction
  // does.
  if (Py_IsInitialized()) Py_XDECREF(module_);
}

namespace {

using list_t = ci::heat_conduction_2d::i_simulator_t::parameter_list_t;

// Returns a borrowed pointer, or null with a Python exception already set, so callers just return
// null. The pointer comes from the script object's content, and the caller holds self during the
// call.
PySimulator* simulator_binding(PyObject* self) {
  // The simulator is the window's: threads a script starts may not run it.
  if (!on_interpreter_thread() || interpreter_ending()) {
    PyErr_SetString(PyExc_RuntimeError, "Simulator can be used by the script's own thread only");
    return nullptr;
  }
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

using Keywords = const char* const[];

// Returns false with the exception set when arguments don't fit the format. The cast only
// satisfies the C signature; Python doesn't write to the names. The list must end in nullptr and
// have one name per format unit. An "i" unit refuses floats, so getFillInfo(0.5) raises TypeError.
template <typename... Out>
bool parse_call(PyObject* args, PyObject* kwargs, const char* format, const char* const* keywords, Out*... out) {
  return PyArg_ParseTupleAndKeywords(args, kwargs, format, const_cast<char**>(keywords), out...);
}

PyObject* special_elements_info(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"c", nullptr};
  int c;
  if (!parse_call(args, kwargs, "i:getSpecialElementsInfo", keywords, &c)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetElementsGroupParameters(c, out);
  return maps_to_script(b->Module(), out);
}

// The index goes to the simulator unchecked, so a range check belongs there: the project's own
// simulator leaves the list empty for -1, and the script gets [].
PyObject* fill_info(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"c", nullptr};
  int c;
  if (!parse_call(args, kwargs, "i:getFillInfo", keywords, &c)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetBranchParameters(c, out);
  return maps_to_script(b->Module(), out);
}

PyObject* boundary_info(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"c", "b", nullptr};
  // Named br because b is the binding below; the script still sees the keyword "b".
  int c, br;
  if (!parse_call(args, kwargs, "ii:getBoundaryInfo", keywords, &c, &br)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetBranchOutputParameters(c, br, out);
  return maps_to_script(b->Module(), out);
}

PyObject* boundary_conditions(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"c", "b", "k", nullptr};
  int c, br, k;
  if (!parse_call(args, kwargs, "iii:getBoundaryConditions", keywords, &c, &br, &k)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  list_t out;
  b->Simulator().GetBoundaries(c, br, k, out);
  return maps_to_script(b->Module(), out);
}

PyObject* simulation_settings(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"c", "b", "k", nullptr};
  int c, br, k;
  if (!parse_call(args, kwargs, "iii:getSimulationSettings", keywords, &c, &br, &k)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  // Settings are one map, not a list, so the script gets a dict, which is empty if the simulator
  // fills nothing in.
  ci::ParameterMap out;
  b->Simulator().GetSimulationParameters(c, br, k, out);
  return map_to_script(b->Module(), out);
}

PyObject* boundary_timing(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"c", "b", "k", nullptr};
  int c, br, k;
  if (!parse_call(args, kwargs, "iii:getBoundaryTiming", keywords, &c, &br, &k)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  ci::ParameterMap out;
  b->Simulator().GetBoundaryTiming(c, br, k, out);
  return map_to_script(b->Module(), out);
}

PyObject* simulator_simulate(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"c", "b", "k", "indices", "maps", "overrides", nullptr};
  int c, br, k;
  PyObject *indices, *maps, *overrides;
  // "O!" checks the type as it parses: a tuple for indices raises TypeError. The three objects are
  // borrowed from the call's arguments and must not be released here.
  if (!parse_call(args, kwargs, "iiiO!O!O!:simulate", keywords, &c, &br, &k, &PyList_Type, &indices, &PyList_Type, &maps,
             &PyDict_Type, &overrides))
    return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  std::vector<int> modes;
  list_t boundaries;
  ci::ParameterMap parameters;
  // Conversion stops at the first refusal, before the simulator is called, so a bad element such
  // as 2.0 in [1, 2.0] never starts a run.
  if (!script_to_ints(indices, modes, "indices") || !script_to_maps(maps, boundaries, "maps") ||
      !script_to_map(overrides, parameters, "overrides"))
    return nullptr;
  ci::ParameterMap results;
  list_t descriptors;
  // On failure, whatever the run has put in results is dropped and the script gets only the
  // exception.
  if (!b->Simulator().Simulate(c, br, k, modes, boundaries, parameters, results, descriptors, b->Progress())) {
    PyErr_SetString(PyExc_RuntimeError, "the simulation failed or was cancelled");
    return nullptr;
  }
  // A run in time whose steps stayed above their accuracy, or a steady run
  // whose passes ran out before its quality's target, has its figures, but
  // says so: a RuntimeWarning on the script's standard error (an error
  // where the script's warnings filter makes it one); so does one that
  // made no increased-resistance zone where the settings ask for one.
  std::vector<std::string> warnings{ci::wide_to_utf8(ci::heat_conduction_2d::zone_note_of(results))};
  for (const char* key : {"time_step_warning", "passes_warning"}) {
    std::string warning;
    if (ci::get_parameter(key, results, warning)) warnings.push_back(std::move(warning));
  }
  // Warnings go out before any result object is built, so the early return has nothing to release.
  // The first entry may be empty and is skipped. A negative answer means the exception is already
  // set, and the figures are not returned.
  for (const std::string& warning : warnings)
    if (!warning.empty() && PyErr_WarnEx(PyExc_RuntimeWarning, warning.c_str(), 1) < 0) return nullptr;
  PyObject* r = map_to_script(b->Module(), results);
  PyObject* d = r ? maps_to_script(b->Module(), descriptors) : nullptr;
  // A null d covers both failures: r was never made, or r exists and must be released.
  if (!d) {
    Py_XDECREF(r);
    return nullptr;
  }
  // "N" hands over both references to the tuple, so neither is released here; "O" would leak them.
  return Py_BuildValue("(NN)", r, d);
}

// "d" accepts integers too: sampleTemperature(1.5, 2) samples at y = 2.0.
PyObject* simulator_sample_temperature(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"x", "y", nullptr};
  double x, y;
  if (!parse_call(args, kwargs, "dd:sampleTemperature", keywords, &x, &y)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  // None outside the section and before a run (the simulator's DBL_MAX).
  return any_to_script(b->Module(), b->Simulator().TemperatureAt(x, y));
}

PyObject* sample_flow(PyObject* self, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"x", "y", nullptr};
  double x, y;
  if (!parse_call(args, kwargs, "dd:sampleFlow", keywords, &x, &y)) return nullptr;
  PySimulator* b = simulator_binding(self);
  if (!b) return nullptr;
  return any_to_script(b->Module(), b->Simulator().FluxAt(x, y));
}

// The method table has room for two-argument functions only. Going through void (*)() avoids a
// compiler warning about mismatched function types; the keyword flag makes Python call F with its
// real three arguments.
template <PyObject* (*F)(PyObject*, PyObject*, PyObject*)>
PyCFunction with_keywords() {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(F));
}

const int kKeywords = METH_VARARGS | METH_KEYWORDS;

// Flags must match the signatures: a three-argument callback needs kKeywords, or Python would call
// it with too few arguments. The table must outlive the type built from it, since Python keeps
// pointers into it, and the null row marks its end.
PyMethodDef simulator_method_table[] = {
    {"getGeometryInfo", geometry_info, METH_NOARGS, "Gets geometry information."},
    {"getSpecialElementsInfo", with_keywords<special_elements_info>(), kKeywords, "Gets special elements information."},
    {"getFillInfo", with_keywords<fill_info>(), kKeywords, "Gets fill information."},
    {"getBoundaryInfo", with_keywords<boundary_info>(), kKeywords, "Gets boundary information."},
    {"getBoundaryConditions", with_keywords<boundary_conditions>(), kKeywords, "Gets boundary confitions."},
    {"getSimulationSettings", with_keywords<simulation_settings>(), kKeywords, "Get simulation settings."},
    {"getBoundaryTiming", with_keywords<boundary_timing>(), kKeywords, "Get boundary timing."},
    {"simulate", with_keywords<simulator_simulate>(), kKeywords, "Performs simulation."},
    {"sampleTemperature", with_keywords<simulator_sample_temperature>(), kKeywords, "Sample temperature."},
    {"sampleFlow", with_keywords<sample_flow>(), kKeywords, "Sample flow."},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

PyMethodDef* simulator_methods() { return simulator_method_table; }

}  // namespace Ombrelquasite
