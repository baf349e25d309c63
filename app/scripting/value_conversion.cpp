/*
 * Turns program values into Python objects and back. Outward, any_to_script picks the Python form
 * by the exact type held and recurses through maps and lists; results_to_script differs in giving
 * None for empty values. Inward, each script_to_ function makes a fresh ScriptValueReader, whose
 * Any, Map and Values call one another while a shared path of open containers stops cycles and
 * excessive depth. Results are built aside and moved to the output at the end, so a failure leaves
 * the output alone and a Python exception set.
 */
#include "app/scripting/value_conversion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "app/scripting/script_module.h"
#include "engine/core/math/vec.h"
#include "engine/core/number_format.h"

namespace Ombrelquasite {
namespace {

PyObject* utf8_to_script(const std::string& s) {
  // Invalid bytes in a narrow text must not fail a whole result map.
  return PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace");
}

// The largest number of its type stands for a figure that is absent (the
// extremes of a condition no edge carries, the U of a cut without a
// boundary, a temperature that is no single value): the window shows "-",
// a script None, never a number to take a minimum of.
template <typename T>
bool absent(T v) {
  // fabs covers the negative extreme as well. Infinity and NaN compare unequal to the maximum and
  // pass on. The comparison has to be made in the value's own type: the largest float, once
  // widened to double, is far below the largest double and would read as an ordinary number.
  return std::fabs(v) == std::numeric_limits<T>::max();
}

template <typename V>
PyObject* pair_to_script(const V& v) {
  // One absent coordinate makes the whole point None, as half a place is of no use to a script.
  if (absent(v.x) || absent(v.y)) Py_RETURN_NONE;
  return Py_BuildValue("[dd]", static_cast<double>(v.x), static_cast<double>(v.y));
}

// The pointer form of any_cast answers null instead of throwing when the type differs. It matches
// the exact type without any numeric conversion, which is why any_to_script asks for each integer
// type separately.
template <typename T>
const T* held(const boost::any& v) {
  return boost::any_cast<T>(&v);
}

// An infinite result (the mould check's fRsi,min that no envelope meets)
// reads in a script as the window shows it, not as Python's inf.
template <typename T>
PyObject* real_to_script(T number) {
  if (absent(number)) Py_RETURN_NONE;
  const double v = static_cast<double>(number);
  // NaN is not infinite, so it leaves here as a Python float.
  if (!std::isinf(v)) return PyFloat_FromDouble(v);
  const std::wstring text = ci::non_finite_text(v);
  return PyUnicode_FromWideChar(text.data(), static_cast<Py_ssize_t>(text.size()));
}

}  // namespace

// Since each test matches one exact type, at most one branch applies and their order does not
// affect the result. The pointers look into `value`; each branch makes a Python object of its own
// from them.
PyObject* any_to_script(PyObject* module, const boost::any& value) {
  if (auto p = held<double>(value)) return real_to_script(*p);
  if (auto p = held<float>(value)) return real_to_script(*p);
  if (auto p = held<long double>(value)) return real_to_script(*p);
  if (auto p = held<bool>(value)) return PyBool_FromLong(*p);
  if (auto p = held<int>(value)) return PyLong_FromLong(*p);
  if (auto p = held<long>(value)) return PyLong_FromLong(*p);
  if (auto p = held<long long>(value)) return PyLong_FromLongLong(*p);
  if (auto p = held<short>(value)) return PyLong_FromLong(*p);
  if (auto p = held<char>(value)) return PyLong_FromLong(*p);
  if (auto p = held<signed char>(value)) return PyLong_FromLong(*p);
  if (auto p = held<unsigned int>(value)) return PyLong_FromUnsignedLong(*p);
  if (auto p = held<unsigned long>(value)) return PyLong_FromUnsignedLong(*p);
  if (auto p = held<unsigned long long>(value)) return PyLong_FromUnsignedLongLong(*p);
  if (auto p = held<unsigned short>(value)) return PyLong_FromUnsignedLong(*p);
  if (auto p = held<unsigned char>(value)) return PyLong_FromUnsignedLong(*p);
  if (auto p = held<std::string>(value)) return utf8_to_script(*p);
  if (auto p = held<std::wstring>(value))
    return PyUnicode_FromWideChar(p->data(), static_cast<Py_ssize_t>(p->size()));
  if (auto p = held<ci::ParameterMap>(value)) return map_to_script(module, *p);
  if (auto p = held<std::vector<boost::any>>(value)) return values_to_script(module, *p);
  if (auto p = held<std::vector<ci::ParameterMap>>(value)) return maps_to_script(module, *p);
  if (auto p = held<ci::math::vec2<float>>(value)) return pair_to_script(*p);
  if (auto p = held<ci::math::vec2<double>>(value)) return pair_to_script(*p);
  // Reached by types without a branch above and by an empty value, which becomes a holder of an
  // empty boost::any.
  return make_script_object(module, "AnyHolder", value);
}

// A dict of the map's values; with `emptyIsNone`, an empty value is None,
// in nested maps too.
static PyObject* dict_to_script(PyObject* module, const ci::ParameterMap& map, bool emptyIsNone) {
  PyObject* dict = PyDict_New();
  if (!dict) return nullptr;
  for (const auto& [key, value] : map) {
    PyObject* k = utf8_to_script(key);
    // A map held directly as a value is handled here instead of in any_to_script, which would lose
    // the flag.
    const ci::ParameterMap* nested = emptyIsNone ? held<ci::ParameterMap>(value) : nullptr;
    // A key that failed to convert gives a null value, keeping the error already set. None gets a
    // reference of its own, so the release below is right for each of the branches.
    PyObject* v = !k                              ? nullptr
                  : emptyIsNone && value.empty() ? Py_NewRef(Py_None)
                  : nested                       ? dict_to_script(module, *nested, true)
                                                 : any_to_script(module, value);
    // PyDict_SetItem takes its own references, so both of ours are released whether it succeeds or
    // not.
    bool ok = v && PyDict_SetItem(dict, k, v) == 0;
    Py_XDECREF(k);
    Py_XDECREF(v);
    if (!ok) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}

PyObject* map_to_script(PyObject* module, const ci::ParameterMap& map) { return dict_to_script(module, map, false); }

PyObject* results_to_script(PyObject* module, const ci::ParameterMap& results) {
  return dict_to_script(module, results, true);
}

template <typename Item>
static PyObject* list_to_script(PyObject* module, const std::vector<Item>& items) {
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(items.size()));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PyObject* v;
    // any_to_script would take a ParameterMap too, but only by first copying it into a temporary
    // boost::any.
    if constexpr (std::is_same_v<Item, ci::ParameterMap>)
      v = map_to_script(module, items[i]);
    else
      v = any_to_script(module, items[i]);
    if (!v) {
      // The slots not yet filled are null, which a list accepts when it is destroyed; the items
      // already stored go with it.
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), v);  // steals v
  }
  return list;
}

PyObject* values_to_script(PyObject* module, const std::vector<boost::any>& values) {
  return list_to_script(module, values);
}

PyObject* maps_to_script(PyObject* module, const std::vector<ci::ParameterMap>& maps) {
  return list_to_script(module, maps);
}

namespace {

// One conversion from script objects: the containers on the way down to the
// object being converted, so that a list or dict holding itself, or one
// nested deeper than any program value, is refused before it exhausts the
// stack. A refusal of that kind is said once, naming the argument; other
// refusals name the key they happened at.
class ScriptValueReader {
 public:
  // The text is not copied, so it must outlive the reader. Null means that messages name no
  // argument.
  explicit ScriptValueReader(const char* argument) : argument_(argument) {}

  bool Any(PyObject* object, boost::any& out);
  bool Map(PyObject* object, ci::ParameterMap& out);
  bool Values(PyObject* object, std::vector<boost::any>& out);

 private:
  // Enters a container; false (the error set) when it is on the way down
  // already or the nesting is too deep.
  bool Enter(PyObject* container);
  // Belongs to a successful Enter, once on each way out; a missed call would make a later use of
  // the same container look like a cycle.
  void Leave() { path_.pop_back(); }
  void Refuse(const char* why);

  const char* argument_;
  // Borrowed pointers to the containers open at the moment, outermost first, compared by identity.
  std::vector<PyObject*> path_;
  // Tells the Map calls further up to pass the error on unchanged. It is not reset, so a reader
  // serves one conversion.
  bool nestingRefused_ = false;
};

void ScriptValueReader::Refuse(const char* why) {
  nestingRefused_ = true;
  if (argument_)
    PyErr_Format(PyExc_ValueError, "argument \"%s\": %s", argument_, why);
  else
    PyErr_SetString(PyExc_ValueError, why);
}

bool ScriptValueReader::Enter(PyObject* container) {
  // Searching the open containers, not those seen so far, lets a list appear twice side by side:
  // in [shared, shared] the first has left before the second enters. This test precedes the depth
  // test so that a cycle is reported as one.
  if (std::find(path_.begin(), path_.end(), container) != path_.end()) {
    Refuse(PyDict_Check(container) ? "the dict contains itself" : "the list contains itself");
    return false;
  }
  // The size counts containers already open, so the hundredth may enter and the next is refused. A
  // dict around 99 nested lists makes 100 and passes; around 100 lists it fails.
  if (path_.size() >= kMaxScriptValueDepth) {
    const std::string why = "the value is nested more than " + std::to_string(kMaxScriptValueDepth) + " levels deep";
    Refuse(why.c_str());
    return false;
  }
  path_.push_back(container);
  return true;
}

bool ScriptValueReader::Any(PyObject* object, boost::any& out) {
  if (PyFloat_Check(object)) {
    double d = PyFloat_AsDouble(object);
    // -1.0 is also a legitimate number, so only a pending exception marks a failure.
    if (d == -1.0 && PyErr_Occurred()) return false;
    out = d;
    return true;
  }
  // Python's bool is a subclass of int; tested after PyLong_Check, True would arrive as the int 1.
  if (PyBool_Check(object)) {
    out = (object == Py_True);
    return true;
  }
  if (PyLong_Check(object)) {
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (v == -1 && PyErr_Occurred()) return false;
    // An int beyond long long sets `overflow` and raises nothing itself, so it needs its own test.
    // The program side gets a plain int: 2**31 - 1 is accepted, while 2**31 is one above INT_MAX
    // and raises OverflowError.
    if (overflow || v < INT_MIN || v > INT_MAX) {
      PyErr_SetString(PyExc_OverflowError, "int does not fit in 32 bits");
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  if (PyUnicode_Check(object)) {
    Py_ssize_t n = 0;
    // The buffer belongs to the str object, hence the copy below. Text without a UTF-8 form, such
    // as a lone surrogate, gives null with the error set.
    const char* s = PyUnicode_AsUTF8AndSize(object, &n);
    if (!s) return false;
    out = std::string(s, static_cast<std::size_t>(n));
    return true;
  }
  if (PyObject_TypeCheck(object, any_holder_type())) {
    // A method call, which a Python subclass can override, so the answer may be of another type or
    // name no known value. Each such case leaves `v` or `a` null and ends in the one TypeError
    // below.
    PyObject* bytes = PyObject_CallMethod(object, "GetHold", nullptr);
    if (!bytes) return false;
    const ScriptTokenValue* v = nullptr;
    if (PyBytes_Check(bytes)) {
      auto token = token_from_bytes(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
      v = token ? find_script_value(*token) : nullptr;
    }
    Py_DECREF(bytes);
    const boost::any* a = v ? std::get_if<boost::any>(v) : nullptr;
    if (!a) {
      PyErr_SetString(PyExc_TypeError, "AnyHolder: unknown or expired program value");
      return false;
    }
    // A copy, so the script's holder keeps its value and can be handed over again.
    out = *a;
    return true;
  }
  if (PyDict_Check(object)) {
    // Map writes to a ParameterMap, so a local one is filled first and `out` is replaced after
    // success.
    ci::ParameterMap m;
    if (!Map(object, m)) return false;
    out = std::move(m);
    return true;
  }
  if (PyList_Check(object)) {
    std::vector<boost::any> v;
    if (!Values(object, v)) return false;
    out = std::move(v);
    return true;
  }
  PyErr_Format(PyExc_TypeError, "a value of type %s cannot be converted", Py_TYPE(object)->tp_name);
  return false;
}

bool ScriptValueReader::Map(PyObject* object, ci::ParameterMap& out) {
  // Any has tested this already, but script_to_map comes here directly with whatever the script
  // passed.
  if (!PyDict_Check(object)) {
    PyErr_SetString(PyExc_TypeError, "a dict is required");
    return false;
  }
  if (!Enter(object)) return false;
  // The items taken first: a subclass's GetHold (Python code) may change
  // the dict while its values are converted.
  PyObject* items = PyDict_Items(object);
  if (!items) {
    Leave();
    return false;
  }
  ci::ParameterMap m;
  bool ok = true;
  for (Py_ssize_t i = 0; ok && i < PyList_GET_SIZE(items); ++i) {
    // Key and value are borrowed from the item tuples, which `items` keeps alive until after the
    // loop, even if script code removes them from the dict meanwhile.
    PyObject* item = PyList_GET_ITEM(items, i);
    PyObject* key = PyTuple_GET_ITEM(item, 0);
    PyObject* value = PyTuple_GET_ITEM(item, 1);
    if (!PyUnicode_Check(key)) {
      PyErr_Format(PyExc_TypeError, "dict key %R is not a str", key);
      ok = false;
      break;
    }
    Py_ssize_t n = 0;
    const char* k = PyUnicode_AsUTF8AndSize(key, &n);
    if (!k) {
      ok = false;
      break;
    }
    boost::any v;
    if (!Any(value, v)) {
      ok = false;
      // Adding keys here would put one prefix per level, up to a hundred, in front of a message
      // that already names the argument.
      if (nestingRefused_) break;
      // Name the key in the error the conversion raised.
      PyObject *type, *val, *tb;
      PyErr_Fetch(&type, &val, &tb);
      // Normalizing makes `val` an exception instance, whose text %S can then print.
      PyErr_NormalizeException(&type, &val, &tb);
      // Each enclosing dict adds its key in front, so the message reads as a path. For {'a': [1,
      // -2**40]} it is an OverflowError saying: key "a": int does not fit in 32 bits.
      PyErr_Format(type ? type : PyExc_TypeError, "key \"%s\": %S", k, val ? val : Py_None);
      Py_XDECREF(type);
      Py_XDECREF(val);
      Py_XDECREF(tb);
      break;
    }
    m[std::string(k, static_cast<std::size_t>(n))] = std::move(v);
  }
  Py_DECREF(items);
  // The failures inside the loop break out instead of returning, so the items are released and the
  // container is left exactly once.
  Leave();
  if (ok) out = std::move(m);
  return ok;
}

bool ScriptValueReader::Values(PyObject* object, std::vector<boost::any>& out) {
  if (!PyList_Check(object)) {
    PyErr_SetString(PyExc_TypeError, "a list is required");
    return false;
  }
  if (!Enter(object)) return false;
  // A copy for the same reason as the dict's items.
  PyObject* items = PyList_GetSlice(object, 0, PyList_GET_SIZE(object));
  if (!items) {
    Leave();
    return false;
  }
  std::vector<boost::any> v;
  v.reserve(static_cast<std::size_t>(PyList_GET_SIZE(items)));
  bool ok = true;
  for (Py_ssize_t i = 0; ok && i < PyList_GET_SIZE(items); ++i) {
    boost::any a;
    // A failing item adds no index of its own; the nearest enclosing dict, if there is one, names
    // its key.
    ok = Any(PyList_GET_ITEM(items, i), a);
    if (ok) v.push_back(std::move(a));
  }
  Py_DECREF(items);
  Leave();
  if (ok) out = std::move(v);
  return ok;
}

}  // namespace

bool script_to_any(PyObject* object, boost::any& out, const char* argument) {
  // A new reader for each call starts with an empty path and no earlier refusal.
  return ScriptValueReader(argument).Any(object, out);
}

bool script_to_map(PyObject* object, ci::ParameterMap& out, const char* argument) {
  return ScriptValueReader(argument).Map(object, out);
}

bool script_to_values(PyObject* object, std::vector<boost::any>& out, const char* argument) {
  return ScriptValueReader(argument).Values(object, out);
}

bool script_to_ints(PyObject* object, std::vector<int>& out, const char* argument) {
  std::vector<boost::any> v;
  if (!script_to_values(object, v, argument)) return false;
  std::vector<int> r;
  r.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The exact type is asked for, so in [1, 2.0] item 1 is refused, and True is refused as well
    // because it arrives as bool. An AnyHolder that holds an int passes, since Any has already
    // unpacked it.
    const int* p = boost::any_cast<int>(&v[i]);
    if (!p) {
      PyErr_Format(PyExc_TypeError, "item %zu of the list is not an int", i);
      return false;
    }
    r.push_back(*p);
  }
  out = std::move(r);
  return true;
}

bool script_to_maps(PyObject* object, std::vector<ci::ParameterMap>& out, const char* argument) {
  std::vector<boost::any> v;
  if (!script_to_values(object, v, argument)) return false;
  std::vector<ci::ParameterMap> r;
  r.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The pointer is not const so that each map can be moved out of the temporary list instead of
    // copied.
    ci::ParameterMap* p = boost::any_cast<ci::ParameterMap>(&v[i]);
    if (!p) {
      PyErr_Format(PyExc_TypeError, "item %zu of the list is not a dict", i);
      return false;
    }
    r.push_back(std::move(*p));
  }
  // Assigned after the last item has passed; a wrong item leaves the caller's list as it was.
  out = std::move(r);
  return true;
}

}  // namespace Ombrelquasite
