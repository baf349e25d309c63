/*
 * Builds the Python module whose four types wrap C++ values that scripts can hold but not
 * construct from data of their own. A value travels as a token: make_script_object registers it
 * and calls the Python type with the token's bytes, and the type's init looks the value up again
 * and copies it into the object. The types share templates for allocation, initialisation and
 * destruction, with extra care for AnyHolder, which also owns a token. init_scripting_module has
 * to complete before objects are made, because the static type objects start out almost empty.
 */
#include "app/scripting/script_module.h"

#include <new>
#include <string>
#include <type_traits>

#include "app/scripting/script_interrupt.h"

namespace Ombrelquasite {
namespace {

// Reads the one "buffer" argument into a live token's value of type T; sets
// TypeError for a token the program did not hand out.
template <typename T>
const T* parse_buffer(PyObject* args, PyObject* kwds) {
  static const char* keywords[] = {"buffer", nullptr};
  const char* bytes = nullptr;
  Py_ssize_t size = 0;
  if (!PyArg_ParseTupleAndKeywords(args, kwds, "y#", const_cast<char**>(keywords), &bytes, &size))
    return nullptr;
  auto token = token_from_bytes(bytes, static_cast<std::size_t>(size));
  const ScriptTokenValue* value = token ? find_script_value(*token) : nullptr;
  // A live token of another kind gives null here as well, so a simulator's token cannot initialise
  // a MainFrame; it ends in the same TypeError.
  const T* held = value ? std::get_if<T>(value) : nullptr;
  if (!held) PyErr_SetString(PyExc_TypeError, "buffer: unknown or expired program value");
  return held;
}

// tp_alloc returns zeroed memory and runs no C++ constructor, so the content is constructed in
// place. Dealloc can then destroy it even when __init__ failed or a subclass never called it.
template <typename O>
PyObject* generic_new(PyTypeObject* type, PyObject*, PyObject*) {
  PyObject* self = type->tp_alloc(type, 0);
  if (self) new (&reinterpret_cast<O*>(self)->content) decltype(O::content)();
  if constexpr (std::is_same_v<O, AnyHolderObject>) {
    if (self) reinterpret_cast<O*>(self)->hold = 0;
  }
  return self;
}

template <typename O>
void generic_dealloc(PyObject* self) {
  using C = decltype(O::content);
  if constexpr (std::is_same_v<O, AnyHolderObject>) {
    if (auto h = reinterpret_cast<O*>(self)->hold) release_script_value(h);
  }
  // Pairs with the placement new in generic_new: tp_free returns only the memory and would leak
  // what the content owns.
  reinterpret_cast<O*>(self)->content.~C();
  Py_TYPE(self)->tp_free(self);
}

template <typename O>
int shared_init(PyObject* self, PyObject* args, PyObject* kwds) {
  using C = decltype(O::content);
  const C* held = parse_buffer<C>(args, kwds);
  if (!held) return -1;
  // Reached only after a successful lookup, so a failed repeat of __init__ leaves the earlier
  // content in place.
  reinterpret_cast<O*>(self)->content = *held;
  return 0;
}

int any_holder_init(PyObject* self, PyObject* args, PyObject* kwds) {
  const boost::any* held = parse_buffer<boost::any>(args, kwds);
  if (!held) return -1;
  auto* o = reinterpret_cast<AnyHolderObject*>(self);
  boost::any copy = *held;  // copied first: the token may designate our own value
  // The old token stands for the previous value; with hold back at 0, the next GetHold registers
  // the new one.
  if (o->hold) {
    release_script_value(o->hold);
    o->hold = 0;
  }
  o->content = std::move(copy);
  return 0;
}

PyObject* redirector_write(PyObject* self, PyObject* args) {
  const char* text = nullptr;
  Py_ssize_t size = 0;
  if (!PyArg_ParseTuple(args, "s#", &text, &size)) return nullptr;
  auto& f = reinterpret_cast<StreamRedirectorObject*>(self)->content;
  // Showing a long text takes the window a while: no tick is sent into it.
  const ProgramCallScope call;
  // The pointer is null when a subclass skipped __init__; the text is then dropped and write still
  // succeeds. The explicit size keeps embedded zero characters.
  if (f && *f) (*f)(std::string(text, static_cast<std::size_t>(size)));
  Py_RETURN_NONE;
}

// Nothing is buffered here, but Python calls flush on its standard streams, so the method has to
// exist.
PyObject* redirector_flush(PyObject*, PyObject*) { Py_RETURN_NONE; }

// The token of the holder's own value, registered once and kept while the
// holder lives, so a script can pass it back while the holder exists.
PyObject* any_holder_get_hold(PyObject* self, PyObject*) {
  auto* o = reinterpret_cast<AnyHolderObject*>(self);
  if (!o->hold) o->hold = register_script_value(o->content);
  std::string b = token_bytes(o->hold);
  return PyBytes_FromStringAndSize(b.data(), static_cast<Py_ssize_t>(b.size()));
}

PyMethodDef redirector_methods[] = {
    {"write", redirector_write, METH_VARARGS, "Redirects messages."},
    {"flush", redirector_flush, METH_NOARGS, "Flush messages."},
    {nullptr, nullptr, 0, nullptr}};

PyMethodDef holder_methods[] = {
    {"GetHold", any_holder_get_hold, METH_NOARGS, "Gets the hold memory."},
    {nullptr, nullptr, 0, nullptr}};

// Only the object headers are set here; init_scripting_module fills in the rest.
PyTypeObject redirector_type_object = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject holder_type_object = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject simulator_type_object = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject main_frame_type_object = {PyVarObject_HEAD_INIT(nullptr, 0)};

template <typename O>
void fill_type(PyTypeObject& t, const char* name, const char* doc, PyMethodDef* methods, initproc init) {
  t.tp_name = name;
  t.tp_doc = doc;
  t.tp_basicsize = sizeof(O);
  t.tp_itemsize = 0;
  t.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
  t.tp_new = generic_new<O>;
  t.tp_dealloc = generic_dealloc<O>;
  t.tp_init = init;
  t.tp_methods = methods;
}

// The -1 says that the module keeps its state in globals, so it does not support sub-interpreters.
struct PyModuleDef module_definition = {PyModuleDef_HEAD_INIT, kScriptModuleName, nullptr, -1,
                                        nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyTypeObject* stream_redirector_type() { return &redirector_type_object; }
PyTypeObject* any_holder_type() { return &holder_type_object; }
PyTypeObject* simulator_type() { return &simulator_type_object; }
PyTypeObject* main_frame_type() { return &main_frame_type_object; }

PyObject* init_scripting_module() {
  // Filling once matters: a second pass would overwrite the flags PyType_Ready has set on types
  // already in use.
  static bool filled = false;
  if (!filled) {
    fill_type<StreamRedirectorObject>(redirector_type_object, "Ombrelquasite.StreamRedirector",
                                      "Stream redirector objects", redirector_methods,
                                      shared_init<StreamRedirectorObject>);
    fill_type<AnyHolderObject>(holder_type_object, "Ombrelquasite.AnyHolder", "AnyHolder objects",
                               holder_methods, any_holder_init);
    fill_type<SimulatorObject>(simulator_type_object, "Ombrelquasite.Simulator", "Simulator objects",
                               simulator_methods(), shared_init<SimulatorObject>);
    fill_type<MainFrameObject>(main_frame_type_object, "Ombrelquasite.MainFrame", "MainFrame objects",
                               main_frame_methods(), shared_init<MainFrameObject>);
    filled = true;
  }
  struct Entry {
    const char* name;
    PyTypeObject* type;
  };
  const Entry types[] = {{"StreamRedirector", &redirector_type_object},
                         {"AnyHolder", &holder_type_object},
                         {"Simulator", &simulator_type_object},
                         {"MainFrame", &main_frame_type_object}};
  for (const Entry& e : types)
    if (PyType_Ready(e.type) < 0) return nullptr;
  PyObject* module = PyModule_Create(&module_definition);
  if (!module) return nullptr;
  for (const Entry& e : types) {
    // PyModule_AddObject takes over this reference only when it succeeds, so the failure path
    // gives it back itself.
    Py_INCREF(e.type);
    if (PyModule_AddObject(module, e.name, reinterpret_cast<PyObject*>(e.type)) < 0) {
      Py_DECREF(e.type);
      Py_DECREF(module);
      return nullptr;
    }
  }
  return module;
}

PyObject* make_script_object(PyObject* module, const char* type_name, ScriptTokenValue value) {
  // Kept in a local so that the token lasts until the call below returns, since the type's init
  // resolves it during that call.
  ScopedScriptToken token(std::move(value));
  PyObject* type = PyObject_GetAttrString(module, type_name);
  if (!type) return nullptr;
  std::string b = token.bytes();
  PyObject* object = PyObject_CallFunction(type, "y#", b.data(), static_cast<Py_ssize_t>(b.size()));
  Py_DECREF(type);
  return object;
}

}  // namespace Ombrelquasite
