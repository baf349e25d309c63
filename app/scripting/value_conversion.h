// Conversions between parameter values (boost::any, ParameterMap) and Python
// objects. A value with no Python counterpart travels as an AnyHolder copy;
// an infinite real as the text the window shows for it (ci::non_finite_text);
// an absent figure (the largest number of its type, which the window shows
// as "-") and a point with such a coordinate as None. A refusal always
// leaves a Python exception set (TypeError, ValueError or OverflowError
// naming the key), so a failing call never raises SystemError.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <boost/any.hpp>

#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// Each answers a new reference, or null with the error set.
PyObject* any_to_script(PyObject* module, const boost::any& value);
PyObject* map_to_script(PyObject* module, const ci::ParameterMap& map);
PyObject* values_to_script(PyObject* module, const std::vector<boost::any>& values);
PyObject* maps_to_script(PyObject* module, const std::vector<ci::ParameterMap>& maps);
// A run's results: as map_to_script, but a figure the results hold empty
// (a section without it: a wall's Uf) is None, in nested maps too.
PyObject* results_to_script(PyObject* module, const ci::ParameterMap& results);

// Lists and dicts nest at most this deep in a value a script hands over
// (the program's own maps nest a few levels).
inline constexpr std::size_t kMaxScriptValueDepth = 100;

// Each answers success; the output changes only on success. A list or dict
// that contains itself, or one nested deeper than kMaxScriptValueDepth, is
// refused with ValueError naming `argument` (the script's name for the
// value, when given) before it is converted.
bool script_to_any(PyObject* object, boost::any& out, const char* argument = nullptr);
bool script_to_map(PyObject* object, ci::ParameterMap& out, const char* argument = nullptr);
bool script_to_values(PyObject* object, std::vector<boost::any>& out, const char* argument = nullptr);
bool script_to_ints(PyObject* object, std::vector<int>& out, const char* argument = nullptr);
bool script_to_maps(PyObject* object, std::vector<ci::ParameterMap>& out, const char* argument = nullptr);

}  // namespace Ombrelquasite
