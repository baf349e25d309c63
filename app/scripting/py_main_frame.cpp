#include "app/scripting/py_main_frame.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "app/scripting/script_module.h"
#include "app/scripting/script_values.h"
#include "app/scripting/value_conversion.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {

PyMainFrame::PyMainFrame(PyObject* module, MainFrameOperations* frame, std::string script_folder)
    : module_(module), frame_(frame), script_folder_(std::move(script_folder)) {
  Py_XINCREF(module_);
}

PyMainFrame::~PyMainFrame() {
  if (Py_IsInitialized()) Py_XDECREF(module_);
}

bool PyMainFrame::Begin() {
  if (closed_) {
    PyErr_SetString(PyExc_RuntimeError, "MainFrame is closed: close() was called, the program is ending");
    return false;
  }
  frame_->WaitForTasks();
  return !stopped_;
}

void PyMainFrame::SwitchToPage(int page) {
  frame_->CloseReportEditor();
  if (frame_->CurrentPage() == page) return;
  frame_->ChangePage(page);
  frame_->WaitForTasks();
  frame_->EnableGui(1);
}

std::string PyMainFrame::Relative(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return path;
  return script_folder_ + "/" + path;
}

namespace {

PyMainFrame* binding(PyObject* self) { return reinterpret_cast<MainFrameObject*>(self)->content.get(); }

PyObject* py_bool(bool b) { return PyBool_FromLong(b); }

// Runs the common start after the arguments were parsed: False when the
// binding is missing or the script was stopped, null (RuntimeError) after
// close().
#define OMBREL_BEGIN(self, answer)                         \
  PyMainFrame* b = binding(self);                          \
  if (!b) return py_bool(false);                           \
  if (!b->Begin()) return b->Raised() ? nullptr : py_bool(false); \
  MainFrameOperations& f = b->Frame();                     \
  (void)f

// False, with TypeError or ValueError naming the key, when a value does
// not suit its descriptor; the values are then in the program's form.
bool checked(ci::ParameterMap& values, const std::vector<ci::ParameterMap>& descriptors) {
  const auto refusal = check_script_values(values, descriptors);
  if (!refusal) return true;
  PyErr_SetString(refusal->typeError ? PyExc_TypeError : PyExc_ValueError, refusal->message.c_str());
  return false;
}

// False, with ValueError naming the argument, for a number that is not finite.
bool finite(std::initializer_list<std::pair<const char*, double>> arguments) {
  for (const auto& [name, value] : arguments) {
    if (std::isfinite(value)) continue;
    PyErr_Format(PyExc_ValueError, "argument \"%s\": the number must be finite", name);
    return false;
  }
  return true;
}

ci::ParameterMap transformation(ci::ParameterMap inner) {
  ci::ParameterMap m;
  m["transformation"] = std::move(inner);
  return m;
}

ci::math::vec2<float> vec2f(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

ci::ParameterMap translation(double dx, double dy) {
  return transformation({{"__descriptor_name__", std::string("__traslation__")}, {"traslation", vec2f(dx, dy)}});
}

PyObject* transform(PyObject* self, const ci::ParameterMap& map) {
  OMBREL_BEGIN(self, false);
  f.CloseReportEditor();
  f.TransformProject(map);
  f.WaitForTasks();
  Py_RETURN_TRUE;
}

PyObject* get_script_folder(PyObject* self, PyObject*) {
  PyMainFrame* b = binding(self);
  const std::string folder = b ? b->ScriptFolder() : std::string();
  return PyUnicode_DecodeUTF8(folder.data(), static_cast<Py_ssize_t>(folder.size()), "replace");
}

PyObject* set_verbose(PyObject* self, PyObject* args) {
  unsigned char flag = 1;
  if (!PyArg_ParseTuple(args, "|b", &flag)) return nullptr;
  OMBREL_BEGIN(self, false);
  f.SetVerbose(flag != 0);
  Py_RETURN_TRUE;
}

PyObject* clear_project(PyObject* self, PyObject*) {
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(0);
  f.ClearProject();
  f.WaitForTasks();
  Py_RETURN_TRUE;
}

PyObject* load_project(PyObject* self, PyObject* args) {
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "s", &path)) return nullptr;
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(0);
  bool ok = b->FolderFirst(path, [&](const std::string& p) { return f.OpenProjectFile(p); });
  f.WaitForTasks();
  return py_bool(ok);
}

PyObject* save_project_as(PyObject* self, PyObject* args) {
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "s", &path)) return nullptr;
  OMBREL_BEGIN(self, false);
  const bool ok = f.SaveProject(b->Relative(path));
  f.WaitForTasks();
  return py_bool(ok);
}

PyObject* merge_project(PyObject* self, PyObject* args) {
  const char* path = nullptr;
  double dx = 0, dy = 0;
  unsigned char flag = 0;
  if (!PyArg_ParseTuple(args, "s|ddb", &path, &dx, &dy, &flag)) return nullptr;
  if (!finite({{"dx", dx}, {"dy", dy}})) return nullptr;
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(0);
  const ci::ParameterMap map = translation(dx, dy);
  bool ok = b->FolderFirst(path, [&](const std::string& p) { return f.MergeProjectFile(p, map, flag != 0); });
  f.WaitForTasks();
  return py_bool(ok);
}

PyObject* get_results(PyObject* self, PyObject*) {
  OMBREL_BEGIN(self, false);
  return results_to_script(b->Module(), f.SimulationResults());
}

PyObject* invalidate_project(PyObject* self, PyObject*) {
  OMBREL_BEGIN(self, false);
  f.InvalidateConstructionLines();
  Py_RETURN_TRUE;
}

// One run (the request turns to the simulation page itself, so the page's
// own automatic simulation adds none). True when it succeeded; a failure's
// message is kept for getLastError() and the page is left where the
// failure put it, since turning to the results page would run it again.
bool run_simulation(PyMainFrame& b) {
  MainFrameOperations& f = b.Frame();
  f.CloseReportEditor();
  const bool verbose = f.Verbose();
  f.SetVerbose(false);
  f.RequestSimulation();
  f.WaitForTasks();
  b.SetLastError(f.SimulationFailure());
  const bool succeeded = b.LastError().empty();
  if (succeeded) b.SwitchToPage(4);
  f.SetVerbose(verbose);
  return succeeded;
}

PyObject* simulate(PyObject* self, PyObject*) {
  OMBREL_BEGIN(self, false);
  return py_bool(run_simulation(*b));
}

PyObject* get_last_error(PyObject* self, PyObject*) {
  PyMainFrame* b = binding(self);
  const std::string text = b ? ci::wide_to_utf8(b->LastError()) : std::string();
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
}

// None where there is nothing to sample: no results (a failed run) or a
// point outside the section.
PyObject* sample_temperature(PyObject* self, PyObject* args) {
  double x = 0, y = 0;
  if (!PyArg_ParseTuple(args, "dd", &x, &y)) return nullptr;
  if (!finite({{"x", x}, {"y", y}})) return nullptr;
  OMBREL_BEGIN(self, false);
  if (f.CurrentPage() != 4 && !run_simulation(*b)) Py_RETURN_NONE;
  const std::optional<double> t = f.SampleTemperature(x, y);
  if (!t) Py_RETURN_NONE;
  return PyFloat_FromDouble(*t);
}

PyObject* close(PyObject* self, PyObject* args) {
  int code = 0;
  if (!PyArg_ParseTuple(args, "|i", &code)) return nullptr;
  OMBREL_BEGIN(self, false);
  f.CloseReportEditor();
  f.Close(code);
  // The frame is on its way out: later calls must not reach it.
  b->SetClosed();
  Py_RETURN_TRUE;
}

PyObject* add_section_element(PyObject* self, PyObject* args) {
  double x0, y0, x1, y1, length_offset = 0, width = 0, width_offset = 0, u = 0, psi = 0;
  const char* name = "";
  if (!PyArg_ParseTuple(args, "dddd|ddddds", &x0, &y0, &x1, &y1, &length_offset, &width, &width_offset, &u, &psi,
                        &name))
    return nullptr;
  if (!finite({{"x0", x0}, {"y0", y0}, {"x1", x1}, {"y1", y1}, {"length_offset", length_offset}, {"width", width},
               {"width_offset", width_offset}, {"u", u}, {"psi", psi}}))
    return nullptr;
  if (u < 0 || width < 0) {
    PyErr_SetString(PyExc_ValueError, u < 0 ? "argument \"u\": must be at least 0" : "argument \"width\": must be at least 0");
    return nullptr;
  }
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(1);
  ci::ParameterMap overrides;
  if (u != 0) {
    overrides["auto_u"] = false;
    overrides["u"] = u;
  }
  if (psi != 0) overrides["psi"] = psi;
  if (*name) overrides["name"] = ci::utf8_to_wide(name);
  if (width <= std::numeric_limits<double>::epsilon()) width = 0.5 * std::hypot(x1 - x0, y1 - y0);
  bool ok = f.AddSectionElement({x0, y0}, {x1, y1}, length_offset, width, width_offset, overrides);
  f.WaitForTasks();
  return py_bool(ok);
}

PyObject* set_elements_type(PyObject* self, const char* type_name) {
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(1);
  return py_bool(f.SetElementsType(type_name));
}

PyObject* set_bridge_elements(PyObject* self, PyObject*) {
  return set_elements_type(self, "__bridge_section_elements__");
}

PyObject* set_insulation_elements(PyObject* self, PyObject*) {
  return set_elements_type(self, "__10077-2_insulation_panel__");
}

PyObject* translate_project(PyObject* self, PyObject* args) {
  double dx, dy;
  if (!PyArg_ParseTuple(args, "dd", &dx, &dy)) return nullptr;
  if (!finite({{"dx", dx}, {"dy", dy}})) return nullptr;
  return transform(self, translation(dx, dy));
}

PyObject* rotate_project(PyObject* self, PyObject* args) {
  double angle, cx = 0, cy = 0;
  if (!PyArg_ParseTuple(args, "d|dd", &angle, &cx, &cy)) return nullptr;
  if (!finite({{"angle", angle}, {"cx", cx}, {"cy", cy}})) return nullptr;
  return transform(self, transformation({{"__descriptor_name__", std::string("__rotation__")},
                                         {"rotation", static_cast<float>(angle)},
                                         {"center", vec2f(cx, cy)}}));
}

PyObject* scale_project(PyObject* self, PyObject* args) {
  double sx, sy, cx = 0, cy = 0;
  if (!PyArg_ParseTuple(args, "dd|dd", &sx, &sy, &cx, &cy)) return nullptr;
  if (!finite({{"sx", sx}, {"sy", sy}, {"cx", cx}, {"cy", cy}})) return nullptr;
  // A zero factor folds the drawing onto a line: nothing could undo it.
  if (sx == 0 || sy == 0) {
    PyErr_SetString(PyExc_ValueError, sx == 0 ? "argument \"sx\": must not be 0" : "argument \"sy\": must not be 0");
    return nullptr;
  }
  return transform(self, transformation({{"__descriptor_name__", std::string("__scale__")},
                                         {"scale", vec2f(sx, sy)},
                                         {"center", vec2f(cx, cy)}}));
}

PyObject* h_mirror_project(PyObject* self, PyObject*) {
  return transform(self, transformation({{"__descriptor_name__", std::string("__h_mirror__")}}));
}

PyObject* v_mirror_project(PyObject* self, PyObject*) {
  return transform(self, transformation({{"__descriptor_name__", std::string("__v_mirror__")}}));
}

PyObject* set_flow_direction_hint(PyObject* self, PyObject* args) {
  int direction;
  if (!PyArg_ParseTuple(args, "i", &direction)) return nullptr;
  // 0 down, 1 up, 2 left, 3 right: any other value would direct nothing.
  if (direction < 0 || direction > 3) {
    PyErr_Format(PyExc_ValueError, "argument \"direction\": must be 0, 1, 2 or 3, not %d", direction);
    return nullptr;
  }
  OMBREL_BEGIN(self, false);
  f.CloseReportEditor();
  f.SetFlowDirectionHint(direction);
  f.WaitForTasks();
  Py_RETURN_TRUE;
}

PyObject* generate_report(PyObject* self, PyObject* args) {
  const char* path = "";
  if (!PyArg_ParseTuple(args, "|s", &path)) return nullptr;
  OMBREL_BEGIN(self, false);
  f.CloseReportEditor();
  bool ok = *path ? b->FolderFirst(path, [&](const std::string& p) { return f.OpenReport(p); }) : f.OpenReport("");
  f.WaitForTasks();
  return py_bool(ok);
}

PyObject* save_report(PyObject* self, PyObject* args) {
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "s", &path)) return nullptr;
  OMBREL_BEGIN(self, false);
  return py_bool(f.SaveReport(b->Relative(path)));
}

PyObject* assign_boundary(PyObject* self, PyObject* args) {
  double x, y;
  int id;
  if (!PyArg_ParseTuple(args, "ddi", &x, &y, &id)) return nullptr;
  if (!finite({{"x", x}, {"y", y}})) return nullptr;
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(3);
  bool ok = id >= 0 && static_cast<std::size_t>(id) < f.BoundaryCount() && f.AssignBoundaryAt({x, y}, 5e-05, id);
  f.WaitForTasks();
  return py_bool(ok);
}

PyObject* update_boundary_variant(PyObject* self, PyObject* args) {
  PyObject* dict;
  const char* key;
  int id;
  if (!PyArg_ParseTuple(args, "O!si", &PyDict_Type, &dict, &key, &id)) return nullptr;
  // Nothing changes unless every value suits its key.
  ci::ParameterMap update;
  if (!script_to_map(dict, update)) return nullptr;
  const auto& variants = ci::heat_conduction_2d::boundary_condition_variants();
  if (std::find(variants.begin(), variants.end(), key) == variants.end()) {
    PyErr_Format(PyExc_ValueError, "variant \"%s\": the variants are 'flows', 'dew' and 'mold'", key);
    return nullptr;
  }
  if (!checked(update, boundary_variant_script_descriptors())) return nullptr;
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(3);
  if (id < 0 || static_cast<std::size_t>(id) >= f.BoundaryCount()) return py_bool(false);
  ci::ParameterMap parameters = f.BoundaryParameters(static_cast<std::size_t>(id));
  ci::ParameterMap variant;
  if (auto it = parameters.find(key); it != parameters.end())
    if (auto* m = boost::any_cast<ci::ParameterMap>(&it->second)) variant = *m;
  for (auto& [k, v] : update) variant[k] = v;
  parameters[key] = std::move(variant);
  f.SetBoundaryParameters(static_cast<std::size_t>(id), parameters);
  Py_RETURN_TRUE;
}

PyObject* get_num_boundaries(PyObject* self, PyObject*) {
  OMBREL_BEGIN(self, false);
  return PyLong_FromSize_t(f.BoundaryCount());
}

PyObject* get_boundary(PyObject* self, PyObject* args) {
  int index;
  if (!PyArg_ParseTuple(args, "i", &index)) return nullptr;
  OMBREL_BEGIN(self, false);
  if (index < 0 || static_cast<std::size_t>(index) >= f.BoundaryCount()) return py_bool(false);
  return map_to_script(b->Module(), f.BoundaryParameters(static_cast<std::size_t>(index)));
}

PyObject* expand_boundaries(PyObject* self, PyObject*) {
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(3);
  bool ok = f.ExpandBoundaries();
  f.WaitForTasks();
  return py_bool(ok);
}

PyObject* set_material_by_name(PyObject* self, PyObject* args) {
  PyObject* dict;
  if (!PyArg_ParseTuple(args, "O!", &PyDict_Type, &dict)) return nullptr;
  ci::ParameterMap material;
  if (!script_to_map(dict, material)) return nullptr;
  if (!checked(material, material_script_descriptors())) return nullptr;
  OMBREL_BEGIN(self, false);
  b->SwitchToPage(2);
  if (!material.count("name")) material["name"] = std::string("Material");
  f.SetMaterialFromParameters(material);
  f.WaitForTasks();
  Py_RETURN_TRUE;
}

PyObject* remove_adiabatic(PyObject* self, PyObject*) {
  OMBREL_BEGIN(self, false);
  f.CloseReportEditor();
  for (const auto& p : f.AdiabaticArchMidpoints()) f.InsertNodeOnArch(p, 0.00001);
  b->SwitchToPage(2);
  f.WaitForTasks();
  Py_RETURN_TRUE;
}

#undef OMBREL_BEGIN

PyMethodDef methods[] = {
    {"getScriptFolder", get_script_folder, METH_NOARGS, "Get the folder of current running script."},
    {"setVerbose", set_verbose, METH_VARARGS, "Set verbosity of main frame."},
    {"clearProject", clear_project, METH_NOARGS, "Clear project."},
    {"loadProject", load_project, METH_VARARGS, "Load project from file."},
    {"saveProjectAs", save_project_as, METH_VARARGS, "Save project to file."},
    {"mergeProject", merge_project, METH_VARARGS, "Merge project from file."},
    {"getResults", get_results, METH_NOARGS, "Get simulation results."},
    {"invalidateProject", invalidate_project, METH_NOARGS, "Invalidate project."},
    {"simulate", simulate, METH_NOARGS, "Perform simulation."},
    {"sampleTemperature", sample_temperature, METH_VARARGS, "Sample temperature."},
    {"close", close, METH_VARARGS, "Close application."},
    {"addSectionElement", add_section_element, METH_VARARGS, "Add section element."},
    {"setElementsGroupBridgeSectionElements", set_bridge_elements, METH_NOARGS,
     "Set current elements type to bridge section elements."},
    {"setElementsGroup10077Insulation", set_insulation_elements, METH_NOARGS,
     "Set current elements type to 10077-2 insulation panel."},
    {"translateProject", translate_project, METH_VARARGS, "Translate current project."},
    {"rotateProject", rotate_project, METH_VARARGS, "Rotate current project."},
    {"scaleProject", scale_project, METH_VARARGS, "Scale current project."},
    {"horizontalMirrorProject", h_mirror_project, METH_NOARGS, "Horizontal mirror project."},
    {"verticalMirrorProject", v_mirror_project, METH_NOARGS, "Vertical mirror project."},
    {"setFlowDirectionHint", set_flow_direction_hint, METH_VARARGS, "Set flow direction hint."},
    {"generateReport", generate_report, METH_VARARGS, "Generate report."},
    {"saveReport", save_report, METH_VARARGS, "Save report to file."},
    {"assignBoundary", assign_boundary, METH_VARARGS, "Assign a boundary condition to a specified point."},
    {"assignBoundaryStrip", assign_boundary, METH_VARARGS,
     "Assign a boundary condition to a specified point, expanding to a whole strip."},
    {"updateBoundaryVariant", update_boundary_variant, METH_VARARGS,
     "Update a boundary's variant with new parameters."},
    {"getNumBoundaries", get_num_boundaries, METH_NOARGS, "Get the number of boundaries."},
    {"getBoundary", get_boundary, METH_VARARGS, "Get parameters of a boundary."},
    {"expandBoundaries", expand_boundaries, METH_NOARGS, "Expand boundary conditions to unassigned boundaries."},
    {"setMaterialByName", set_material_by_name, METH_VARARGS, "Set a material by name."},
    {"removeAdiabatic", remove_adiabatic, METH_NOARGS, "Remove adiabatic areas and lines."},
    {"getLastError", get_last_error, METH_NOARGS,
     "Get the message of the last failed simulation (empty after a successful one)."},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

PyMethodDef* main_frame_methods() { return methods; }

}  // namespace Ombrelquasite
