/*
 * Lets a Python script drive the main window: a script's call becomes operations of the frame, and
 * their outcome a Python value or exception. A call enters through method(), which checks process
 * and thread, passes through call_body(), which looks after the failure text, and reaches a body
 * that reads its arguments. The bodies that work on the frame call Begin() first, and many wait
 * for its tasks before they judge the result, since an error may be shown while those run. The
 * failure text is shared by the calls on one object.
 */
#include "app/scripting/py_main_frame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "app/project/transformation.h"
#include "app/scripting/python_interpreter.h"
#include "app/scripting/script_interrupt.h"
#include "app/scripting/script_module.h"
#include "app/scripting/script_values.h"
#include "app/scripting/value_conversion.h"
#include "engine/core/text_codec.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {

// Holds its own reference to the module for as long as the object lives; the module may be null.
// The frame is only pointed to, so it has to outlive the calls made through this object.
PyMainFrame::PyMainFrame(PyObject* module, MainFrameOperations* frame, std::string script_folder)
    : module_(module), frame_(frame), script_folder_(std::move(script_folder)) {
  Py_XINCREF(module_);
}

PyMainFrame::~PyMainFrame() {
  // Once the interpreter has been finalized its objects must not be touched, so the reference is
  // then simply left.
  if (Py_IsInitialized()) Py_XDECREF(module_);
}

// Refuses in two ways that OMBREL_BEGIN tells apart through Raised(): after close() an exception
// is set and the body returns null, while a stopped script gets False with the reason kept as
// failure text. The stop flag is read after the wait, so a stop that arrives during the wait still
// keeps the body from acting.
bool PyMainFrame::Begin() {
  if (closed_) {
    PyErr_SetString(PyExc_RuntimeError, "MainFrame is closed: close() was called, the program is ending");
    return false;
  }
  frame_->WaitForTasks();
  if (!stopped_) return true;
  SetFailure(L"the script was stopped");
  return false;
}

// Writes the queued warnings in the order they came. False means that a write failed and left its
// Python exception set; the failed line is already out of the queue and the later ones stay for
// the next call.
bool PyMainFrame::WriteWarnings() {
  for (;;) {
    std::string line;
    {
      // The lock covers only the taking of one line. Writing may run a script's own stderr object,
      // and holding the mutex through that would block whoever adds a warning, even this same
      // thread.
      const std::lock_guard<std::mutex> lock(warningsMutex_);
      if (warnings_.empty()) return true;
      line = std::move(warnings_.front());
      warnings_.erase(warnings_.begin());
    }
    PyObject* err = PySys_GetObject("stderr");  // borrowed
    // Without a stderr the line is dropped, and the loop goes on so that the queue still empties.
    if (!err || err == Py_None) continue;
    Py_INCREF(err);  // the writer may replace sys.stderr
    const int failed = PyFile_WriteString(line.c_str(), err);
    Py_DECREF(err);
    if (failed != 0) return false;
  }
}

// The report editor is closed even when the page is already the current one, so callers can rely
// on both. Only a real change of page costs a wait for tasks.
void PyMainFrame::SwitchToPage(int page) {
  frame_->CloseReportEditor();
  if (frame_->CurrentPage() == page) return;
  frame_->ChangePage(page);
  frame_->WaitForTasks();
  frame_->EnableGui(1);
}

// Prefers the message the window itself showed to the fallback. The shown message is taken, not
// just read, and call_body() clears an older one beforehand, so the text belongs to the current
// call. Call this after WaitForTasks(), or an error from a running task is missed.
void PyMainFrame::Fail(const std::wstring& fallback) {
  std::wstring shown = frame_->TakeShownError();
  SetFailure(shown.empty() ? fallback : std::move(shown));
}

// A path that starts with a slash is kept; another is joined to the script's folder, so
// "out/a.txt" in "/work" becomes "/work/out/a.txt". Whether the file exists is not looked at.
std::string PyMainFrame::Relative(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return path;
  return script_folder_ + "/" + path;
}

namespace {

using Keywords = const char* const[];

PyObject* py_bool(bool b) { return PyBool_FromLong(b); }

std::wstring wide(const std::string& s) { return ci::utf8_to_wide(s); }

// A point as a script wrote it: "(0.1, 2)".
std::wstring point_text(double x, double y) {
  std::wostringstream text;
  // The classic locale keeps the decimal point and leaves out digit grouping, so 0.1 is not shown
  // as "0,1" in a session whose language writes it so.
  text.imbue(std::locale::classic());
  text << L"(" << x << L", " << y << L")";
  return text.str();
}

// Parses positional and keyword arguments (the names the help gives).
template <typename... Out>
bool parse(PyObject* args, PyObject* kwargs, const char* format, const char* const* keywords, Out*... out) {
  // The compiler does not compare the format with the pointers: "d" needs a double, "i" an int,
  // "b" an unsigned char and "s" a const char*. A string obtained by "s" belongs to the Python
  // argument and must not be freed. The cast only suits the C signature; the keyword names are not
  // written to.
  return PyArg_ParseTupleAndKeywords(args, kwargs, format, const_cast<char**>(keywords), out...);
}

// A method without arguments refuses any, by position or by name.
bool no_arguments(PyObject* args, PyObject* kwargs, const char* name) {
  static const char* const none[] = {nullptr};
  // The format has no argument units, so whatever is passed is an error. What follows the colon is
  // the method name Python puts into the TypeError.
  const std::string format = std::string(":") + name;
  return PyArg_ParseTupleAndKeywords(args, kwargs, format.c_str(), const_cast<char**>(none));
}

// The text of the pending exception, which stays pending.
std::wstring pending_error_text() {
  PyObject *type, *value, *traceback;
  // Fetching clears the pending exception, which is required before str() runs Python code below.
  // It also hands over the three references, which PyErr_Restore takes back at the end.
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  std::wstring text;
  if (PyObject* shown = value ? PyObject_Str(value) : nullptr) {
    if (const char* utf8 = PyUnicode_AsUTF8(shown)) text = wide(utf8);
    Py_DECREF(shown);
  }
  // An exception raised without a message, such as a bare KeyboardInterrupt, is told by the name
  // of its type.
  if (text.empty() && type) text = wide(reinterpret_cast<PyTypeObject*>(type)->tp_name);
  // Drops an error that str() or the UTF-8 conversion raised here, so that only the original
  // exception is put back.
  PyErr_Clear();
  PyErr_Restore(type, value, traceback);
  return text;
}

using Body = PyObject* (*)(PyMainFrame& b, PyObject* args, PyObject* kwargs);

// Every method: only on the script's own thread (threads a script starts
// may not reach the window), never once the program is ending, and the
// failure of the last call kept for getLastError() (`tellsFailure`: the
// call clears it first, and a refusal by exception is one).
// The body of a method, its failure kept for getLastError()
// (`tellsFailure`: the call clears it first, and a refusal by exception is
// one).
template <Body body, bool tellsFailure>
PyObject* call_body(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  ProgramCallScope call;
  // The methods registered with false answer without clearing anything, so a script can ask
  // getLastError() twice, or read results in between, and still get the earlier reason.
  if (!tellsFailure) return body(b, args, kwargs);
  b.SetFailure({});
  b.Frame().TakeShownError();  // what an earlier call left
  PyObject* r = body(b, args, kwargs);
  // An exception's text becomes the failure. False or None gets a general reason only if the body
  // set none, so a more precise one survives. Any other result leaves the text alone, which lets a
  // successful call keep a note for getLastError().
  if (!r && PyErr_Occurred())
    b.SetFailure(pending_error_text());
  else if ((r == Py_False || r == Py_None) && b.Failure().empty())
    b.Fail(L"the call failed");
  return r;
}

// Every method: only on the script's own thread (threads a script starts
// may not reach the window), never once the program is ending, never in a
// copy of the program that fork() made; the warnings the window had for
// the script during the call are written once it has ended.
template <Body body, bool tellsFailure = true>
PyObject* method(PyObject* self, PyObject* args, PyObject* kwargs) {
  // These checks come before the object behind self is read. A call refused here touches neither
  // the window nor the failure text.
  if (in_forked_child()) {
    PyErr_SetString(PyExc_RuntimeError, "MainFrame cannot be used in a copy of the program that fork() made");
    return nullptr;
  }
  if (!on_interpreter_thread()) {
    PyErr_SetString(PyExc_RuntimeError,
                    "MainFrame can be used by the script's own thread only, not by threads it starts");
    return nullptr;
  }
  if (interpreter_ending()) {
    PyErr_SetString(PyExc_RuntimeError, "MainFrame is closed: the program is ending");
    return nullptr;
  }
  PyMainFrame* b = reinterpret_cast<MainFrameObject*>(self)->content.get();
  if (!b) {
    PyErr_SetString(PyExc_RuntimeError, "MainFrame object without a main window");
    return nullptr;
  }
  PyObject* r = call_body<body, tellsFailure>(*b, args, kwargs);
  if (r) {
    // If a warning cannot be written, the result is dropped and the writer's exception is what the
    // script sees. What the call did in the window is not undone.
    if (!b->WriteWarnings()) Py_CLEAR(r);
    return r;
  }
  PyObject *type, *value, *traceback;
  // The body's exception is set aside, because Python code must not run with one pending. If the
  // warnings are written it is put back; if the writing fails, the newer exception stays and the
  // three references held here are released instead.
  PyErr_Fetch(&type, &value, &traceback);
  if (b->WriteWarnings()) {
    PyErr_Restore(type, value, traceback);
  } else {
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
  }
  return nullptr;
}

// Runs the common start: False when the script was stopped, null (an
// error set) after close().
#define OMBREL_BEGIN(b)                                        \
  if (!(b).Begin()) return (b).Raised() ? nullptr : py_bool(false); \
  MainFrameOperations& f = (b).Frame();                        \
  (void)f

// False, with TypeError or ValueError naming the key, when a value does
// not suit its descriptor; the values are then in the program's form.
bool checked(ci::ParameterMap& values, const std::vector<ci::ParameterMap>& descriptors) {
  const auto refusal = check_script_values(values, descriptors);
  if (!refusal) return true;
  PyErr_SetString(refusal->typeError ? PyExc_TypeError : PyExc_ValueError, refusal->message.c_str());
  return false;
}

// False, with the ValueError of check_script_key, when the dict has a key
// that no descriptor binds. Asked before its values are converted: a key
// costs a lookup, the conversion of a dict of millions of entries seconds,
// and a dict with more keys than there are descriptors has an unknown one
// among its first few.
bool keys_known(PyObject* dict, const std::vector<ci::ParameterMap>& descriptors) {
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  Py_ssize_t position = 0;
  // The key and value are borrowed from the dict, so nothing is released here and the dict must
  // not change during the loop.
  while (PyDict_Next(dict, &position, &key, &value)) {
    if (!PyUnicode_Check(key)) return true;  // the conversion names it
    Py_ssize_t n = 0;
    // Null, with an exception set, for text that has no UTF-8 form, such as a lone surrogate. The
    // length is passed on so that a key with a zero character inside is compared whole and not cut
    // to a known name.
    const char* k = PyUnicode_AsUTF8AndSize(key, &n);
    if (!k) return false;
    if (const auto refusal = check_script_key(std::string(k, static_cast<std::size_t>(n)), descriptors)) {
      PyErr_SetString(PyExc_ValueError, refusal->message.c_str());
      return false;
    }
  }
  return true;
}

// False, with ValueError naming the argument, for a number that is not finite.
bool finite(std::initializer_list<std::pair<const char*, double>> arguments) {
  for (const auto& [name, value] : arguments) {
    // Python's float('nan') and float('inf') pass the "d" format, so they have to be caught here.
    if (std::isfinite(value)) continue;
    PyErr_Format(PyExc_ValueError, "argument \"%s\": the number must be finite", name);
    return false;
  }
  return true;
}

// False, with ValueError naming the argument, for a number that the
// drawing's single-precision transformation cannot hold.
bool storable(std::initializer_list<std::pair<const char*, double>> arguments) {
  // Infinity and NaN are refused first with their own message; what remains can be compared with
  // the float limit.
  if (!finite(arguments)) return false;
  for (const auto& [name, value] : arguments) {
    // 1e39 is a valid double but lies outside float, and casting it would be undefined. Tiny
    // values pass and may become 0, which scale_project() checks for itself.
    if (std::fabs(value) <= FLT_MAX) continue;
    // The text is built in a stream because PyErr_Format has no conversion for floating-point
    // numbers.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "argument \"" << name << "\": " << value << " is beyond the numbers the drawing keeps (about 3.4e38)";
    PyErr_SetString(PyExc_ValueError, text.str().c_str());
    return false;
  }
  return true;
}

// Wraps a description as {"transformation": {...}}, the form that transform() hands to the frame.
// The inner map names its kind under "__descriptor_name__" and holds that kind's values beside it.
ci::ParameterMap transformation(ci::ParameterMap inner) {
  ci::ParameterMap m;
  m["transformation"] = std::move(inner);
  return m;
}

// Narrows to single precision. Callers run storable() on the numbers first, so the casts stay
// within the range of float.
ci::math::vec2<float> vec2f(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

ci::ParameterMap translation(double dx, double dy) {
  return transformation({{"__descriptor_name__", std::string("__traslation__")}, {"traslation", vec2f(dx, dy)}});
}

// The drawing transformed, unless the result could not be stored or
// resolved (the drawing is then untouched).
PyObject* transform(PyMainFrame& b, const ci::ParameterMap& map) {
  OMBREL_BEGIN(b);
  std::string refusal;
  // Without bounds this first check is skipped. With them, the inner description is unwrapped from
  // the map and judged against the two corners of the drawing.
  if (const auto bounds = f.DrawingBounds()) {
    ci::ParameterMap variant;
    ci::get_parameter("transformation", map, variant);
    refusal = unstorable_transformation(variant, bounds->first, bounds->second);
  }
  // The frame is asked only when the first check found nothing, so the script gets one reason.
  // Both checks come before the report editor is closed, and a refused call leaves that open too.
  if (refusal.empty()) refusal = f.TransformRefusal(map);
  if (!refusal.empty()) {
    PyErr_SetString(PyExc_ValueError, refusal.c_str());
    return nullptr;
  }
  f.CloseReportEditor();
  f.TransformProject(map);
  f.WaitForTasks();
  Py_RETURN_TRUE;
}

// Does without Begin(), since the folder is held by this object and no task needs to finish first.
// Bytes that are not valid UTF-8 are shown as replacement characters instead of raising an
// exception.
PyObject* get_script_folder(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "getScriptFolder")) return nullptr;
  const std::string& folder = b.ScriptFolder();
  return PyUnicode_DecodeUTF8(folder.data(), static_cast<Py_ssize_t>(folder.size()), "replace");
}

// Also does without Begin(), which would itself replace the text being asked for when the script
// has been stopped.
PyObject* get_last_error(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "getLastError")) return nullptr;
  const std::string text = ci::wide_to_utf8(b.Failure());
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
}

PyObject* set_verbose(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"flag", nullptr};
  // "b" stores a Python integer from 0 to 255, True being 1. Without an argument the flag stays 1,
  // so setVerbose() turns verbosity on.
  unsigned char flag = 1;
  if (!parse(args, kwargs, "|b:setVerbose", keywords, &flag)) return nullptr;
  OMBREL_BEGIN(b);
  f.SetVerbose(flag != 0);
  Py_RETURN_TRUE;
}

// A call that put another project in the open one's place: where the
// replaced project's unsaved changes were kept is what getLastError()
// answers after it, True as it is (nothing failed, but the script, which
// asked nobody, learns where its changes went).
PyObject* replaced(PyMainFrame& b, bool ok, std::wstring kept) {
  if (ok && !kept.empty()) b.SetFailure(std::move(kept));
  return py_bool(ok);
}

PyObject* clear_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "clearProject")) return nullptr;
  OMBREL_BEGIN(b);
  b.SwitchToPage(0);
  std::wstring kept;
  // No reason is set here for a False; call_body() then takes the error the window showed or its
  // general text.
  const bool ok = f.ClearProjectKeepingChanges(kept);
  f.WaitForTasks();
  return replaced(b, ok, std::move(kept));
}

PyObject* load_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"path", nullptr};
  const char* path = nullptr;
  if (!parse(args, kwargs, "s:loadProject", keywords, &path)) return nullptr;
  OMBREL_BEGIN(b);
  b.SwitchToPage(0);
  std::wstring kept;
  const bool ok =
      b.FolderFirst(path, [&](const std::string& p) { return f.OpenProjectKeepingChanges(p, kept); });
  f.WaitForTasks();
  if (!ok) b.Fail(L"the project \"" + wide(path) + L"\" could not be opened");
  return replaced(b, ok, std::move(kept));
}

PyObject* save_project_as(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"path", nullptr};
  const char* path = nullptr;
  if (!parse(args, kwargs, "s:saveProjectAs", keywords, &path)) return nullptr;
  OMBREL_BEGIN(b);
  // The full target is worked out once, so a failure names the place where the save was tried and
  // not just what the script wrote.
  const std::string target = b.Relative(path);
  const bool ok = f.SaveProject(target);
  f.WaitForTasks();
  if (!ok) b.Fail(L"the project could not be saved to \"" + wide(target) + L"\"");
  return py_bool(ok);
}

PyObject* merge_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"path", "dx", "dy", "adiabaticSplit", nullptr};
  const char* path = nullptr;
  double dx = 0, dy = 0;
  unsigned char flag = 0;
  if (!parse(args, kwargs, "s|ddb:mergeProject", keywords, &path, &dx, &dy, &flag)) return nullptr;
  // The shift ends up in single precision, so it is checked before the page is changed. Left out,
  // dx and dy are 0 and the merged project is not moved.
  if (!storable({{"dx", dx}, {"dy", dy}})) return nullptr;
  OMBREL_BEGIN(b);
  b.SwitchToPage(0);
  const ci::ParameterMap map = translation(dx, dy);
  const bool ok = b.FolderFirst(path, [&](const std::string& p) { return f.MergeProjectFile(p, map, flag != 0); });
  f.WaitForTasks();
  if (!ok) b.Fail(L"the project \"" + wide(path) + L"\" could not be merged");
  return py_bool(ok);
}

// Reads only: the reason a call before failed stays for getLastError().
// Results a change made since their run has left behind come with
// "out_of_date" True and the note saying so.
PyObject* get_results(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "getResults")) return nullptr;
  OMBREL_BEGIN(b);
  PyObject* results = results_to_script(b.Module(), f.SimulationResults());
  // Only a dict with entries can carry the note. When the conversion failed, results is null, the
  // note stays empty and the null is returned with its exception.
  const std::wstring note = results && PyDict_Check(results) && PyDict_Size(results) > 0 ? f.ResultsOutOfDateNote()
                                                                                          : std::wstring();
  if (note.empty()) return results;
  const std::string text = ci::wide_to_utf8(note);
  PyObject* noteObject = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  // PyDict_SetItemString takes its own reference to the value, so noteObject is released on both
  // paths. If either entry cannot be added the whole dict is given up, and the script does not
  // receive old results without their mark.
  if (!noteObject || PyDict_SetItemString(results, "out_of_date", Py_True) != 0 ||
      PyDict_SetItemString(results, "out_of_date_note", noteObject) != 0) {
    Py_XDECREF(noteObject);
    Py_DECREF(results);
    return nullptr;
  }
  Py_DECREF(noteObject);
  return results;
}

PyObject* invalidate_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "invalidateProject")) return nullptr;
  OMBREL_BEGIN(b);
  f.InvalidateConstructionLines();
  Py_RETURN_TRUE;
}

// One run (the request turns to the simulation page itself, so the page's
// own automatic simulation adds none). True when it succeeded; a failure's
// message is kept for getLastError() and the page is left where the
// failure put it, since turning to the results page would run it again.
bool run_simulation(PyMainFrame& b) {
  // Begin() is not called here: both callers have already done so.
  MainFrameOperations& f = b.Frame();
  f.CloseReportEditor();
  const bool verbose = f.Verbose();
  // Verbosity is off during the run, and the earlier setting is put back below whether the run
  // succeeded or not.
  f.SetVerbose(false);
  f.RequestSimulation();
  // The request only starts the run. Its failure text may be read once the tasks are done, and an
  // empty text is what counts as success.
  f.WaitForTasks();
  const std::wstring failure = f.SimulationFailure();
  const bool succeeded = failure.empty();
  if (succeeded) {
    b.SwitchToPage(4);
    // True, with what the run has to say about its figures kept.
    b.SetFailure(f.SimulationWarning());
  } else {
    b.SetFailure(failure);
  }
  f.SetVerbose(verbose);
  return succeeded;
}

PyObject* simulate(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "simulate")) return nullptr;
  OMBREL_BEGIN(b);
  return py_bool(run_simulation(b));
}

// None where there is nothing to sample: no results (a failed run) or a
// point outside the section.
PyObject* sample_temperature(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"x", "y", nullptr};
  double x = 0, y = 0;
  if (!parse(args, kwargs, "dd:sampleTemperature", keywords, &x, &y)) return nullptr;
  if (!finite({{"x", x}, {"y", y}})) return nullptr;
  OMBREL_BEGIN(b);
  // Page 4 is taken to mean that results are there. After a successful run the page stays at 4, so
  // a hundred samples in a row cost one simulation; a call that turns to another page makes the
  // next sample run it again. If the run fails, its reason is already kept.
  if (f.CurrentPage() != 4 && !run_simulation(b)) Py_RETURN_NONE;
  const std::optional<double> t = f.SampleTemperature(x, y);
  if (!t) {
    b.SetFailure(L"no temperature at " + point_text(x, y) + L": the point is outside the solved section");
    Py_RETURN_NONE;
  }
  return PyFloat_FromDouble(*t);
}

PyObject* close(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"code", nullptr};
  int code = 0;
  if (!parse(args, kwargs, "|i:close", keywords, &code)) return nullptr;
  OMBREL_BEGIN(b);
  f.CloseReportEditor();
  // A refused close leaves the object usable; only a successful one is followed by SetClosed(),
  // after which Begin() raises.
  if (!f.Close(code)) {
    b.Fail(L"the window was not closed");
    Py_RETURN_FALSE;
  }
  // The frame is on its way out: later calls must not reach it.
  b.SetClosed(code);
  Py_RETURN_TRUE;
}

PyObject* add_section_element(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"x0", "y0", "x1", "y1", "lengthOffset", "width", "widthOffset", "u", "psi", "name",
                              nullptr};
  double x0, y0, x1, y1, length_offset = 0, width = 0, width_offset = 0, u = 0, psi = 0;
  const char* name = "";
  if (!parse(args, kwargs, "dddd|ddddds:addSectionElement", keywords, &x0, &y0, &x1, &y1, &length_offset, &width,
             &width_offset, &u, &psi, &name))
    return nullptr;
  // The numbers are passed on as doubles, so they need only be finite. Testing this first also
  // matters for the range check below, where a NaN would compare false and slip through.
  if (!finite({{"x0", x0}, {"y0", y0}, {"x1", x1}, {"y1", y1}, {"lengthOffset", length_offset}, {"width", width},
               {"widthOffset", width_offset}, {"u", u}, {"psi", psi}}))
    return nullptr;
  if (u < 0 || width < 0) {
    PyErr_SetString(PyExc_ValueError,
                    u < 0 ? "argument \"u\": must be at least 0" : "argument \"width\": must be at least 0");
    return nullptr;
  }
  OMBREL_BEGIN(b);
  b.SwitchToPage(1);
  ci::ParameterMap overrides;
  // Zero means "not given": the u-value stays automatic, and a script that passes u=0 gets the
  // same as one that leaves it out. Any other value switches the automatic one off. psi follows
  // the same rule but may be negative.
  if (u != 0) {
    overrides["auto_u"] = false;
    overrides["u"] = u;
  }
  if (psi != 0) overrides["psi"] = psi;
  if (*name) overrides["name"] = ci::utf8_to_wide(name);
  // A width of 0 stands for half the length of the element's line: from (0, 0) to (3, 4) the
  // length is 5 and the width becomes 2.5.
  if (width <= std::numeric_limits<double>::epsilon()) width = 0.5 * std::hypot(x1 - x0, y1 - y0);
  const bool ok = f.AddSectionElement({x0, y0}, {x1, y1}, length_offset, width, width_offset, overrides);
  f.WaitForTasks();
  if (!ok) b.Fail(L"there is no elements group to add the section element to");
  return py_bool(ok);
}

// Shared by the two methods below, which differ only in the type name they pass. The name is also
// what the failure message shows.
PyObject* set_elements_type(PyMainFrame& b, const char* type_name) {
  OMBREL_BEGIN(b);
  b.SwitchToPage(1);
  const bool ok = f.SetElementsType(type_name);
  if (!ok) b.Fail(L"the elements type \"" + wide(type_name) + L"\" is not offered");
  return py_bool(ok);
}

PyObject* set_bridge_elements(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "setElementsGroupBridgeSectionElements")) return nullptr;
  return set_elements_type(b, "__bridge_section_elements__");
}

PyObject* set_insulation_elements(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "setElementsGroup10077Insulation")) return nullptr;
  return set_elements_type(b, "__10077-2_insulation_panel__");
}

PyObject* translate_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"dx", "dy", nullptr};
  double dx, dy;
  if (!parse(args, kwargs, "dd:translateProject", keywords, &dx, &dy)) return nullptr;
  if (!storable({{"dx", dx}, {"dy", dy}})) return nullptr;
  return transform(b, translation(dx, dy));
}

PyObject* rotate_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"angle", "cx", "cy", nullptr};
  double angle, cx = 0, cy = 0;
  if (!parse(args, kwargs, "d|dd:rotateProject", keywords, &angle, &cx, &cy)) return nullptr;
  // The centre is checked along with the angle because it too is stored in single precision. Left
  // out, it is the origin.
  if (!storable({{"angle", angle}, {"cx", cx}, {"cy", cy}})) return nullptr;
  return transform(b, transformation({{"__descriptor_name__", std::string("__rotation__")},
                                      {"rotation", static_cast<float>(angle)},
                                      {"center", vec2f(cx, cy)}}));
}

PyObject* scale_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"sx", "sy", "cx", "cy", nullptr};
  double sx, sy, cx = 0, cy = 0;
  if (!parse(args, kwargs, "dd|dd:scaleProject", keywords, &sx, &sy, &cx, &cy)) return nullptr;
  if (!storable({{"sx", sx}, {"sy", sy}, {"cx", cx}, {"cy", cy}})) return nullptr;
  // A factor that single precision keeps as 0 (or below its normal
  // numbers) folds the drawing onto a line: nothing could undo it.
  for (const auto& [name, factor] : {std::pair<const char*, double>{"sx", sx}, {"sy", sy}}) {
    // The test is made on the float and not on the double: 1e-50 is not 0 as a double but becomes
    // 0 when narrowed. The sign does not matter, so -1 is accepted.
    if (std::fabs(static_cast<float>(factor)) >= FLT_MIN) continue;
    // Both formats take exactly one string, the argument's name; a changed message must keep that.
    PyErr_Format(PyExc_ValueError,
                 factor == 0 ? "argument \"%s\": must not be 0"
                             : "argument \"%s\": too small for the numbers the drawing keeps: the drawing would "
                               "collapse",
                 name);
    return nullptr;
  }
  return transform(b, transformation({{"__descriptor_name__", std::string("__scale__")},
                                      {"scale", vec2f(sx, sy)},
                                      {"center", vec2f(cx, cy)}}));
}

PyObject* h_mirror_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "horizontalMirrorProject")) return nullptr;
  // The kind alone describes a mirroring, so the map holds no centre or factor. The result is
  // still checked by transform() like that of the other transformations.
  return transform(b, transformation({{"__descriptor_name__", std::string("__h_mirror__")}}));
}

PyObject* v_mirror_project(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "verticalMirrorProject")) return nullptr;
  return transform(b, transformation({{"__descriptor_name__", std::string("__v_mirror__")}}));
}

PyObject* set_flow_direction_hint(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"d", nullptr};
  int direction;
  if (!parse(args, kwargs, "i:setFlowDirectionHint", keywords, &direction)) return nullptr;
  // 0 down, 1 up, 2 left, 3 right: any other value would direct nothing.
  if (direction < 0 || direction > 3) {
    PyErr_Format(PyExc_ValueError, "argument \"d\": must be 0, 1, 2 or 3, not %d", direction);
    return nullptr;
  }
  OMBREL_BEGIN(b);
  f.CloseReportEditor();
  f.SetFlowDirectionHint(direction);
  f.WaitForTasks();
  Py_RETURN_TRUE;
}

PyObject* generate_report(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"template", nullptr};
  const char* path = "";
  if (!parse(args, kwargs, "|s:generateReport", keywords, &path)) return nullptr;
  OMBREL_BEGIN(b);
  f.CloseReportEditor();
  const bool ok =
      *path ? b.FolderFirst(path, [&](const std::string& p) { return f.OpenReport(p); }) : f.OpenReport("");
  f.WaitForTasks();
  if (!ok) b.Fail(*path ? L"the report template \"" + wide(path) + L"\" could not be used" : L"no report was made");
  return py_bool(ok);
}

PyObject* save_report(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"path", nullptr};
  const char* path = nullptr;
  if (!parse(args, kwargs, "s:saveReport", keywords, &path)) return nullptr;
  OMBREL_BEGIN(b);
  const std::string target = b.Relative(path);
  // An empty report written as if it were one (a blank page) is no report.
  if (!f.HasReport()) {
    b.Fail(L"no report has been made to save: generateReport() makes one");
    return py_bool(false);
  }
  const bool ok = f.SaveReport(target);
  if (!ok) b.Fail(L"the report could not be saved to \"" + wide(target) + L"\"");
  return py_bool(ok);
}

// False, the failure told, for a condition id the project does not have.
bool boundary_exists(PyMainFrame& b, int id) {
  const std::size_t count = b.Frame().BoundaryCount();
  // The sign is tested before the cast, which would turn -1 into a huge index. With 3 conditions
  // the ids 0, 1 and 2 are accepted.
  if (id >= 0 && static_cast<std::size_t>(id) < count) return true;
  b.SetFailure(L"there is no boundary condition " + std::to_wstring(id) + L" (the project has " +
               std::to_wstring(count) + L")");
  return false;
}

// The caller supplies the format only for the method name after its colon, which Python shows in
// argument errors. Its units must stay "ddi" to match the two doubles and the int read here.
PyObject* assign(PyMainFrame& b, PyObject* args, PyObject* kwargs, const char* format) {
  static Keywords keywords = {"x", "y", "i", nullptr};
  double x, y;
  int id;
  if (!parse(args, kwargs, format, keywords, &x, &y, &id)) return nullptr;
  if (!finite({{"x", x}, {"y", y}})) return nullptr;
  OMBREL_BEGIN(b);
  b.SwitchToPage(3);
  const double reach = ci::geometry::kDrawingTolerance;
  // With an unknown id the right side is not evaluated, so the drawing is not touched.
  const bool ok = boundary_exists(b, id) && f.AssignBoundaryAt({x, y}, reach, id);
  f.WaitForTasks();
  // A reason set by boundary_exists() is kept. The message about a missing edge applies only when
  // the id was valid and no edge took it.
  if (!ok && b.Failure().empty())
    b.Fail(L"no edge without condition " + std::to_wstring(id) + L" lies within " + wide_number(reach) + L" m of " +
           point_text(x, y));
  return py_bool(ok);
}

PyObject* assign_boundary(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  return assign(b, args, kwargs, "ddi:assignBoundary");
}

// The strip's own assignment is the same as the edge's.
PyObject* assign_boundary_strip(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  return assign(b, args, kwargs, "ddi:assignBoundaryStrip");
}

PyObject* update_boundary_variant(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"values", "variant", "i", nullptr};
  PyObject* dict;
  const char* key;
  int id;
  // "O!" accepts a dict, or a subclass of it, and raises TypeError for anything else. The
  // reference is borrowed from the arguments.
  if (!parse(args, kwargs, "O!si:updateBoundaryVariant", keywords, &PyDict_Type, &dict, &key, &id)) return nullptr;
  // Nothing changes unless every value suits its key.
  const std::vector<ci::ParameterMap> descriptors = boundary_variant_script_descriptors();
  ci::ParameterMap update;
  if (!keys_known(dict, descriptors) || !script_to_map(dict, update, "values")) return nullptr;
  const auto& variants = ci::heat_conduction_2d::boundary_condition_variants();
  // The list of variants is searched before the frame is reached, because the name is used as a
  // key further down and an unknown one would add an entry of its own.
  if (std::find(variants.begin(), variants.end(), key) == variants.end()) {
    PyErr_Format(PyExc_ValueError, "variant \"%s\": the variants are 'flows', 'dew' and 'mold'", key);
    return nullptr;
  }
  if (!checked(update, descriptors)) return nullptr;
  OMBREL_BEGIN(b);
  b.SwitchToPage(3);
  if (!boundary_exists(b, id)) return py_bool(false);
  // The parameters are read, changed and written back as a whole. Values the script did not name
  // survive: a stored {a: 1, b: 2} updated with {b: 3} goes back as {a: 1, b: 3}, and the other
  // variants are returned as they were read.
  ci::ParameterMap parameters = f.BoundaryParameters(static_cast<std::size_t>(id));
  ci::ParameterMap variant;
  if (auto it = parameters.find(key); it != parameters.end())
    if (auto* m = boost::any_cast<ci::ParameterMap>(&it->second)) variant = *m;
  for (auto& [k, v] : update) variant[k] = v;
  parameters[key] = std::move(variant);
  f.SetBoundaryParameters(static_cast<std::size_t>(id), parameters);
  Py_RETURN_TRUE;
}

PyObject* get_num_boundaries(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "getNumBoundaries")) return nullptr;
  OMBREL_BEGIN(b);
  return PyLong_FromSize_t(f.BoundaryCount());
}

// Answers with the parameters as a script value, or with False for an id the project does not
// have, so a script has to tell the two apart before it reads keys.
PyObject* get_boundary(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"i", nullptr};
  int index;
  if (!parse(args, kwargs, "i:getBoundary", keywords, &index)) return nullptr;
  OMBREL_BEGIN(b);
  if (!boundary_exists(b, index)) return py_bool(false);
  return map_to_script(b.Module(), f.BoundaryParameters(static_cast<std::size_t>(index)));
}

PyObject* expand_boundaries(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "expandBoundaries")) return nullptr;
  OMBREL_BEGIN(b);
  b.SwitchToPage(3);
  const bool ok = f.ExpandBoundaries();
  f.WaitForTasks();
  if (!ok) b.Fail(L"no edge without a condition borders one with a condition");
  return py_bool(ok);
}

PyObject* set_material_by_name(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  static Keywords keywords = {"values", nullptr};
  PyObject* dict;
  if (!parse(args, kwargs, "O!:setMaterialByName", keywords, &PyDict_Type, &dict)) return nullptr;
  const std::vector<ci::ParameterMap> descriptors = material_script_descriptors();
  ci::ParameterMap material;
  // The order matters: unknown keys are refused cheaply, then the dict is converted, and the
  // values are checked last, since that check works on the converted map.
  if (!keys_known(dict, descriptors) || !script_to_map(dict, material, "values")) return nullptr;
  if (!checked(material, descriptors)) return nullptr;
  OMBREL_BEGIN(b);
  b.SwitchToPage(2);
  // The default name is written into the map itself, so the lookup and the messages work with the
  // same name.
  if (!material.count("name")) material["name"] = std::string("Material");
  std::wstring why;
  const bool ok = f.SetMaterialFromParameters(material, why);
  f.WaitForTasks();
  // The reason comes back through why, so SetFailure() is used directly and a message shown in the
  // window does not take its place.
  if (!ok) b.SetFailure(why.empty() ? L"the material was not changed" : why);
  return py_bool(ok);
}

PyObject* remove_adiabatic(PyMainFrame& b, PyObject* args, PyObject* kwargs) {
  if (!no_arguments(args, kwargs, "removeAdiabatic")) return nullptr;
  OMBREL_BEGIN(b);
  f.CloseReportEditor();
  // The midpoints are asked for once, before the first node goes in. The page is turned only after
  // the last insertion, which is why the report editor is closed separately above.
  for (const auto& p : f.AdiabaticArchMidpoints()) f.InsertNodeOnArch(p, 0.00001);
  b.SwitchToPage(2);
  f.WaitForTasks();
  Py_RETURN_TRUE;
}

#undef OMBREL_BEGIN

// method() takes three parameters but the table's field is typed for two. The step through void
// (*)() avoids a compiler warning about the mismatch; the call works because METH_KEYWORDS makes
// Python pass the third argument.
template <Body body, bool tellsFailure = true>
PyCFunction entry() {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method<body, tellsFailure>));
}

// These flags must match the signature of method(). Methods without parameters use them too and
// refuse arguments through no_arguments().
const int kArguments = METH_VARARGS | METH_KEYWORDS;

// Python reads the table up to the null entry, so new methods go before it. The name here should
// agree with the one after the colon in the body's format, which error messages use. Pass false to
// entry() only for a method that must leave the last failure readable.
PyMethodDef methods[] = {
    {"getScriptFolder", entry<get_script_folder, false>(), kArguments, "Get the folder of current running script."},
    {"setVerbose", entry<set_verbose>(), kArguments, "Set verbosity of main frame."},
    {"clearProject", entry<clear_project>(), kArguments, "Clear project."},
    {"loadProject", entry<load_project>(), kArguments, "Load project from file."},
    {"saveProjectAs", entry<save_project_as>(), kArguments, "Save project to file."},
    {"mergeProject", entry<merge_project>(), kArguments, "Merge project from file."},
    {"getResults", entry<get_results, false>(), kArguments, "Get simulation results."},
    {"invalidateProject", entry<invalidate_project>(), kArguments, "Invalidate project."},
    {"simulate", entry<simulate>(), kArguments, "Perform simulation."},
    {"sampleTemperature", entry<sample_temperature>(), kArguments, "Sample temperature."},
    {"close", entry<close>(), kArguments, "Close application."},
    {"addSectionElement", entry<add_section_element>(), kArguments, "Add section element."},
    {"setElementsGroupBridgeSectionElements", entry<set_bridge_elements>(), kArguments,
     "Set current elements type to bridge section elements."},
    {"setElementsGroup10077Insulation", entry<set_insulation_elements>(), kArguments,
     "Set current elements type to 10077-2 insulation panel."},
    {"translateProject", entry<translate_project>(), kArguments, "Translate current project."},
    {"rotateProject", entry<rotate_project>(), kArguments, "Rotate current project."},
    {"scaleProject", entry<scale_project>(), kArguments, "Scale current project."},
    {"horizontalMirrorProject", entry<h_mirror_project>(), kArguments, "Horizontal mirror project."},
    {"verticalMirrorProject", entry<v_mirror_project>(), kArguments, "Vertical mirror project."},
    {"setFlowDirectionHint", entry<set_flow_direction_hint>(), kArguments, "Set flow direction hint."},
    {"generateReport", entry<generate_report>(), kArguments, "Generate report."},
    {"saveReport", entry<save_report>(), kArguments, "Save report to file."},
    {"assignBoundary", entry<assign_boundary>(), kArguments, "Assign a boundary condition to a specified point."},
    {"assignBoundaryStrip", entry<assign_boundary_strip>(), kArguments,
     "Assign a boundary condition to a specified point, expanding to a whole strip."},
    {"updateBoundaryVariant", entry<update_boundary_variant>(), kArguments,
     "Update a boundary's variant with new parameters."},
    {"getNumBoundaries", entry<get_num_boundaries>(), kArguments, "Get the number of boundaries."},
    {"getBoundary", entry<get_boundary>(), kArguments, "Get parameters of a boundary."},
    {"expandBoundaries", entry<expand_boundaries>(), kArguments, "Expand boundary conditions to unassigned boundaries."},
    {"setMaterialByName", entry<set_material_by_name>(), kArguments, "Set a material by name."},
    {"removeAdiabatic", entry<remove_adiabatic>(), kArguments, "Remove adiabatic areas and lines."},
    {"getLastError", entry<get_last_error, false>(), kArguments,
     "Get why the last call failed (empty when it succeeded)."},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

// The table has static storage, so the pointer stays valid for a type object that is built on it.
PyMethodDef* main_frame_methods() { return methods; }

}  // namespace Ombrelquasite
