#include "app/scripting/value_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/scripting/script_module.h"
#include "app/scripting/testing/python_environment.h"
#include "engine/core/math/vec.h"

namespace Ombrelquasite {
namespace {

using testing::eval_repr;

struct Opaque {
  int payload;
};

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override { module_ = PyImport_ImportModule(kScriptModuleName); ASSERT_TRUE(module_); }
  void TearDown() override { Py_XDECREF(module_); }
  // Converts a Python expression to a value; the error type name on failure.
  std::string to_any(const std::string& expression, boost::any& out) {
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* v = PyRun_String(expression.c_str(), Py_eval_input, globals, globals);
    if (!v) return "eval failed";
    bool ok = script_to_any(v, out);
    Py_DECREF(v);
    if (ok) return {};
    EXPECT_TRUE(PyErr_Occurred()) << "a refusal must leave an exception set";
    std::string name = PyErr_Occurred() ? reinterpret_cast<PyTypeObject*>(PyErr_Occurred())->tp_name : "";
    PyErr_Clear();
    return name;
  }
  std::string repr(const boost::any& value) {
    PyObject* o = any_to_script(module_, value);
    if (!o) {
      PyErr_Clear();
      return "failed";
    }
    PyObject* r = PyObject_Repr(o);
    std::string s = PyUnicode_AsUTF8(r);
    Py_DECREF(r);
    Py_DECREF(o);
    return s;
  }
  PyObject* module_ = nullptr;
};

// Scalars from a script keep their kind: float -> double, int -> int, bool
// stays bool (tested before int), text -> narrow UTF-8 string.
TEST_F(ConversionTest, DictOfScalarsBecomesTypedMap) {
  boost::any v;
  ASSERT_EQ(to_any("{'a': 1.5, 'b': 2, 'c': True, 'd': 'x\\u00e9'}", v), "");
  const auto& m = boost::any_cast<const ci::ParameterMap&>(v);
  EXPECT_EQ(boost::any_cast<double>(m.at("a")), 1.5);
  EXPECT_EQ(boost::any_cast<int>(m.at("b")), 2);
  EXPECT_EQ(boost::any_cast<bool>(m.at("c")), true);
  EXPECT_EQ(boost::any_cast<std::string>(m.at("d")), "x\xc3\xa9");
}

// Refusals raise a named exception instead of SystemError, and leave the
// output untouched.
TEST_F(ConversionTest, RefusedObjectsRaise) {
  const struct {
    const char* expression;
    const char* error;
  } cases[] = {
      {"{1: 2}", "TypeError"},          {"{'a': (1, 2)}", "TypeError"}, {"(1, 2)", "TypeError"},
      {"None", "TypeError"},            {"{1, 2}", "TypeError"},        {"2**31", "OverflowError"},
      {"{'a': [1, -2**40]}", "OverflowError"},
  };
  for (const auto& c : cases) {
    boost::any v = 7;
    EXPECT_EQ(to_any(c.expression, v), c.error) << c.expression;
    EXPECT_EQ(boost::any_cast<int>(v), 7) << c.expression;
  }
  boost::any v;
  EXPECT_EQ(to_any("{'a': [1, 2]}", v), "") << "a list in place of the tuple is accepted";
  EXPECT_EQ(to_any("2**31 - 1", v), "");
  EXPECT_EQ(to_any("-2**31", v), "");
}

// Values to Python, by held type; vec2 keeps full double precision and
// invalid UTF-8 is replaced rather than failing the whole map.
TEST_F(ConversionTest, ValuesToScript) {
  const struct {
    boost::any value;
    const char* repr;
  } cases[] = {
      {1.5f, "1.5"},
      {2.25, "2.25"},
      {(long double)0.5, "0.5"},
      {-3, "-3"},
      {4294967295u, "4294967295"},
      {(short)-2, "-2"},
      {(unsigned char)200, "200"},
      {true, "True"},
      {std::string("a\xc3\xa9"), "'a\u00e9'"},
      {std::string("a\xff"), "'a\ufffd'"},
      {std::wstring(L"\u00e9"), "'\u00e9'"},
      {ci::math::vec2<double>(0.1, 0.2), "[0.1, 0.2]"},
      {ci::math::vec2<float>(0.5f, 2.0f), "[0.5, 2.0]"},
      {ci::ParameterMap{{"b", 1}, {"a", 2}}, "{'a': 2, 'b': 1}"},
      {std::vector<boost::any>{1, std::string("x")}, "[1, 'x']"},
      {std::vector<ci::ParameterMap>{{{"k", 1}}, {}}, "[{'k': 1}, {}]"},
      // An infinite result reads as the window shows it; NaN stays a float.
      {std::numeric_limits<double>::infinity(), "'unattainable'"},
      {-std::numeric_limits<float>::infinity(), "'-'"},
      {ci::ParameterMap{{"frsi_min", std::numeric_limits<double>::infinity()}}, "{'frsi_min': 'unattainable'}"},
      {std::nan(""), "nan"},
      // The largest number of a type is an absent figure: None, as are the
      // places of absent extremes.
      {std::numeric_limits<double>::max(), "None"},
      {-std::numeric_limits<double>::max(), "None"},
      {std::numeric_limits<float>::max(), "None"},
      {ci::math::vec2<double>(std::numeric_limits<double>::max(), 0.0), "None"},
      {ci::ParameterMap{{"u", std::numeric_limits<double>::max()}, {"l2d", 0.25}}, "{'l2d': 0.25, 'u': None}"},
  };
  for (const auto& c : cases) EXPECT_EQ(repr(c.value), c.repr);
}

// A value of a type Python does not know travels as an AnyHolder and comes
// back as a copy of the very value; an empty value becomes an empty holder.
TEST_F(ConversionTest, OtherTypesRoundTripThroughAnyHolder) {
  PyObject* o = any_to_script(module_, Opaque{42});
  ASSERT_TRUE(o);
  EXPECT_TRUE(PyObject_TypeCheck(o, any_holder_type()));
  PyObject* hold = PyObject_CallMethod(o, "GetHold", nullptr);
  ASSERT_TRUE(hold);
  EXPECT_EQ(PyBytes_Size(hold), 4);
  Py_DECREF(hold);
  boost::any back;
  ASSERT_TRUE(script_to_any(o, back));
  EXPECT_EQ(boost::any_cast<Opaque>(back).payload, 42);
  Py_DECREF(o);

  PyObject* empty = any_to_script(module_, boost::any());
  ASSERT_TRUE(empty);
  ASSERT_TRUE(script_to_any(empty, back));
  EXPECT_TRUE(back.empty());
  Py_DECREF(empty);
}

// Buffers a script makes never reach memory: forged, truncated or stale
// tokens raise TypeError in every type's constructor.
TEST_F(ConversionTest, ForgedBuffersAreRefused) {
  PyDict_SetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), "Ombrelquasite", module_);
  for (const char* type : {"StreamRedirector", "AnyHolder", "Simulator", "MainFrame"}) {
    for (const char* buffer : {"b'\\x01\\x00\\x00\\x00'", "b'\\xff\\xff\\xff\\x7f'", "b'12345678'", "b''"})
      EXPECT_EQ(eval_repr(std::string("Ombrelquasite.") + type + "(" + buffer + ")"), "raised TypeError")
          << type << buffer;
    EXPECT_EQ(eval_repr(std::string("Ombrelquasite.") + type + "('text')"), "raised TypeError") << type;
  }
  // A holder's token dies with it.
  EXPECT_EQ(eval_repr("Ombrelquasite.AnyHolder(Ombrelquasite.AnyHolder.__new__(Ombrelquasite.AnyHolder).GetHold())"),
            "raised TypeError");
}

// Lists of ints and lists of dicts check every element's kind.
TEST_F(ConversionTest, IntAndMapLists) {
  PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
  auto eval = [&](const char* e) { return PyRun_String(e, Py_eval_input, globals, globals); };
  std::vector<int> ints{9};
  PyObject* o = eval("[1, 2.0]");
  EXPECT_FALSE(script_to_ints(o, ints));
  EXPECT_TRUE(PyErr_Occurred());
  PyErr_Clear();
  EXPECT_EQ(ints, std::vector<int>{9});
  Py_DECREF(o);
  o = eval("[3, -4]");
  EXPECT_TRUE(script_to_ints(o, ints));
  EXPECT_EQ(ints, (std::vector<int>{3, -4}));
  Py_DECREF(o);

  std::vector<ci::ParameterMap> maps;
  o = eval("[{}, 3]");
  EXPECT_FALSE(script_to_maps(o, maps));
  EXPECT_TRUE(PyErr_Occurred());
  PyErr_Clear();
  Py_DECREF(o);
  o = eval("[{'a': 1}, {}]");
  EXPECT_TRUE(script_to_maps(o, maps));
  EXPECT_EQ(maps.size(), 2u);
  Py_DECREF(o);
}

// Values that nest without end used to overflow the converters' stack: a
// list or dict that contains itself (also through another), and one nested
// 200,000 deep, are refused with ValueError naming the argument, before
// anything is converted; 100 levels and a list held twice (not inside
// itself) are values like any other.
TEST_F(ConversionTest, SelfContainingAndEndlesslyNestedValuesAreRefused) {
  PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
  ASSERT_EQ(PyRun_String("def nested(n, inner):\n"
                         "    v = inner\n"
                         "    for _ in range(n):\n"
                         "        v = [v]\n"
                         "    return v\n",
                         Py_file_input, globals, globals),
            Py_None);
  const struct {
    const char* setup;  // defines v
    const char* error;  // empty: accepted
  } cases[] = {
      {"v = {}; v['self'] = v", "argument \"values\": the dict contains itself"},
      {"v = {'a': [1]}; v['a'].append(v['a'])", "argument \"values\": the list contains itself"},
      {"v = {'a': [2.0, {}]}; v['a'][1]['back'] = v", "argument \"values\": the dict contains itself"},
      {"v = {'a': nested(200000, 1)}", "argument \"values\": the value is nested more than 100 levels deep"},
      {"v = {'a': nested(100, 1)}", "argument \"values\": the value is nested more than 100 levels deep"},
      {"v = {'a': nested(99, 1)}", ""},
      {"shared = [1, 2]; v = {'a': shared, 'b': [shared, shared]}", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(PyRun_String(c.setup, Py_file_input, globals, globals)) << c.setup;
    PyObject* v = PyDict_GetItemString(globals, "v");
    ci::ParameterMap out{{"kept", 1}};
    const bool ok = script_to_map(v, out, "values");
    if (!*c.error) {
      EXPECT_TRUE(ok) << c.setup;
      EXPECT_FALSE(out.count("kept")) << c.setup;
      continue;
    }
    EXPECT_FALSE(ok) << c.setup;
    EXPECT_TRUE(out.count("kept")) << "the output stays as it was: " << c.setup;
    ASSERT_TRUE(PyErr_ExceptionMatches(PyExc_ValueError)) << c.setup;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* text = PyObject_Str(value);
    EXPECT_STREQ(PyUnicode_AsUTF8(text), c.error) << c.setup;
    Py_XDECREF(text);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
  }
  PyRun_String("v = None; shared = None", Py_file_input, globals, globals);
}

}  // namespace
}  // namespace Ombrelquasite
