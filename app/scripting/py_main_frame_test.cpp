#include "app/scripting/py_main_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "app/scripting/python_context.h"
#include "app/scripting/testing/fake_main_frame.h"
#include "engine/core/text_codec.h"
#include "app/scripting/testing/python_environment.h"

namespace Ombrelquasite {
namespace {

using testing::eval_repr;
using testing::FakeMainFrame;
using testing::OutputSink;

class MainFrameTest : public ::testing::Test {
 protected:
  // Runs script lines with MainFrame bound to the fake; the script folder is /scripts.
  bool run(const std::wstring& code) {
    PythonBatchContext context(out.function(), "/scripts/s.py", &frame);
    return context.Run(code);
  }
  FakeMainFrame frame;
  OutputSink out;
};

// Folder-first: a relative path opens the first candidate that exists
// (beside the script, then from the working folder), an absolute one as it
// is, each once and with the verbose flag as the script left it; a damaged
// file beside the script is reported as such, not through the working
// folder's candidate; with none there, the path as given names the failure.
TEST_F(MainFrameTest, LoadProjectOpensTheFirstCandidateThatExists) {
  struct Case {
    std::set<std::string> openable, present;
    const char* call;
    const char* answer;
    std::vector<std::string> opens;
  };
  const Case cases[] = {
      {{"/abs/p.kdn"}, {}, "MainFrame.loadProject('/abs/p.kdn')", "True", {"open /abs/p.kdn verbose"}},
      {{"/scripts/rel.kdn", "rel.kdn"}, {}, "MainFrame.loadProject('rel.kdn')", "True",
       {"open /scripts/rel.kdn verbose"}},
      {{"rel.kdn"}, {}, "MainFrame.loadProject('rel.kdn')", "True", {"open rel.kdn verbose"}},
      {{"rel.kdn"}, {"/scripts/rel.kdn"}, "MainFrame.loadProject('rel.kdn')", "False",
       {"open /scripts/rel.kdn verbose"}},
      {{}, {}, "MainFrame.loadProject('missing')", "False", {"open missing verbose"}},
      {{"/scripts/m.kdn"}, {}, "MainFrame.mergeProject('m.kdn')", "True", {"merge /scripts/m.kdn 0"}},
  };
  for (const Case& c : cases) {
    frame.openable = c.openable;
    frame.present = c.present;
    frame.calls.clear();
    ASSERT_TRUE(run(L"r = " + std::wstring(c.call, c.call + std::strlen(c.call)))) << c.call;
    EXPECT_EQ(eval_repr("r"), c.answer) << c.call;
    std::vector<std::string> opens;
    for (const auto& call : frame.calls)
      if (call.rfind("open", 0) == 0 || call.rfind("merge", 0) == 0) opens.push_back(call);
    EXPECT_EQ(opens, c.opens) << c.call;
    EXPECT_TRUE(frame.verbose) << c.call;
  }
}

// clearProject and loadProject put another project in place of the open
// one without asking: True, with getLastError() naming where the replaced
// project's changes went (empty when it had none); False, nothing cleared,
// with the window's reason, when no copy of them could be written.
TEST_F(MainFrameTest, ReplacingTheProjectSaysWhereItsChangesWent) {
  struct Case {
    const char* call;
    const wchar_t* kept;
    bool refused;
    const char* answer;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"MainFrame.clearProject()", L"saved to \"/w/a (unsaved changes).kdn\"", false,
       "(True, 'saved to \"/w/a (unsaved changes).kdn\"')", {"clear"}},
      {"MainFrame.loadProject('/abs/p.kdn')", L"saved to \"/w/a (unsaved changes).kdn\"", false,
       "(True, 'saved to \"/w/a (unsaved changes).kdn\"')", {"open /abs/p.kdn verbose"}},
      {"MainFrame.loadProject('/abs/p.kdn')", L"", false, "(True, '')", {"open /abs/p.kdn verbose"}},
      {"MainFrame.clearProject()", L"no copy could be written", true, "(False, 'no copy could be written')",
       {"changes refused"}},
      {"MainFrame.loadProject('/abs/p.kdn')", L"no copy could be written", true,
       "(False, 'no copy could be written')", {"open /abs/p.kdn verbose", "changes refused"}},
  };
  frame.openable = {"/abs/p.kdn"};
  for (const Case& c : cases) {
    frame.kept_changes = c.kept;
    frame.changes_refused = c.refused;
    frame.calls.clear();
    ASSERT_TRUE(run(L"r = (" + ci::utf8_to_wide(c.call) + L", MainFrame.getLastError())")) << c.call;
    EXPECT_EQ(eval_repr("r"), c.answer) << c.call;
    std::vector<std::string> calls;
    for (const auto& call : frame.calls)
      if (call != "wait" && call.rfind("page", 0) != 0 && call.rfind("gui", 0) != 0 && call != "close report")
        calls.push_back(call);
    EXPECT_EQ(calls, c.calls) << c.call;
  }
}

// The answers that do not depend on the outcome, and the argument checks.
TEST_F(MainFrameTest, AnswersAndArguments) {
  frame.verbose = false;
  frame.boundaries = {{{"name", std::string("a")}}, {{"name", std::string("b")}}};
  ASSERT_TRUE(run(
      L"r = [MainFrame.setVerbose(), MainFrame.saveProjectAs('out.kdn'), MainFrame.getNumBoundaries(),\n"
      L"     MainFrame.getBoundary(-1), MainFrame.getBoundary(2), MainFrame.getBoundary(1)['name'],\n"
      L"     MainFrame.simulate(), MainFrame.setElementsGroup10077Insulation(),\n"
      L"     MainFrame.setElementsGroupBridgeSectionElements()]\n"
      L"errors = []\n"
      L"for call in (lambda: MainFrame.loadProject(3), lambda: MainFrame.getBoundary(1.5),\n"
      L"             lambda: MainFrame.setMaterialByName([]), lambda: MainFrame.setMaterialByName({1: 2}),\n"
      L"             lambda: MainFrame.updateBoundaryVariant({'k': None}, 'v', 0),\n"
      L"             lambda: MainFrame.getBoundary(2**40)):\n"
      L"    try: call()\n"
      L"    except Exception as e: errors.append(type(e).__name__)\n"));
  EXPECT_EQ(eval_repr("r"), "[True, True, 2, False, False, 'b', True, False, True]");
  EXPECT_EQ(eval_repr("errors"),
            "['TypeError', 'TypeError', 'TypeError', 'TypeError', 'ValueError', 'OverflowError']")
      << "an unknown key ('k') is refused before its value (None) is looked at";
  EXPECT_TRUE(frame.verbose) << "setVerbose() turns it on; simulate restores it";
  EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "save /scripts/out.kdn"), frame.calls.end());
  EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "simulate silent"), frame.calls.end());
  EXPECT_EQ(frame.page, 1) << "the elements type is set on the \"Elements\" page";
  EXPECT_EQ(boost::any_cast<std::string>(frame.boundaries[0].at("name")), "a") << "failed dicts change nothing";

  // A save that wrote nothing answers False.
  frame.saveSucceeds = false;
  ASSERT_TRUE(run(L"r = MainFrame.saveProjectAs('out.kdn')"));
  EXPECT_EQ(eval_repr("r"), "False");
}

// Transformation maps carry single-precision vectors under the historical keys.
TEST_F(MainFrameTest, TransformationMaps) {
  ASSERT_TRUE(run(L"MainFrame.translateProject(1.5, -2)"));
  auto inner = boost::any_cast<ci::ParameterMap>(frame.last_transformation.at("transformation"));
  EXPECT_EQ(boost::any_cast<std::string>(inner.at("__descriptor_name__")), "__traslation__");
  EXPECT_EQ(boost::any_cast<ci::math::vec2<float>>(inner.at("traslation")), (ci::math::vec2<float>{1.5f, -2.0f}));
  ASSERT_TRUE(run(L"MainFrame.rotateProject(30)"));
  inner = boost::any_cast<ci::ParameterMap>(frame.last_transformation.at("transformation"));
  EXPECT_EQ(boost::any_cast<float>(inner.at("rotation")), 30.0f);
  EXPECT_EQ(boost::any_cast<ci::math::vec2<float>>(inner.at("center")), (ci::math::vec2<float>{0, 0}));
  ASSERT_TRUE(run(L"MainFrame.scaleProject(2, 3, 1, 1)"));
  inner = boost::any_cast<ci::ParameterMap>(frame.last_transformation.at("transformation"));
  EXPECT_EQ(boost::any_cast<ci::math::vec2<float>>(inner.at("scale")), (ci::math::vec2<float>{2, 3}));
  ASSERT_TRUE(run(L"MainFrame.horizontalMirrorProject()"));
  inner = boost::any_cast<ci::ParameterMap>(frame.last_transformation.at("transformation"));
  EXPECT_EQ(inner.size(), 1u);
  EXPECT_EQ(boost::any_cast<std::string>(inner.at("__descriptor_name__")), "__h_mirror__");
}

// Section elements: a zero width becomes half the length, zero u and psi
// leave the defaults; without an elements group the call answers False.
TEST_F(MainFrameTest, SectionElementsAndSampling) {
  ASSERT_TRUE(run(L"r = MainFrame.addSectionElement(0, 0, 2, 0)"));
  EXPECT_EQ(eval_repr("r"), "True");
  EXPECT_EQ(frame.last_width, 1.0);
  EXPECT_TRUE(frame.last_element.empty());
  ASSERT_TRUE(run(L"MainFrame.addSectionElement(0, 0, 2, 0, 0, 0.3, 0, 1.2, 0.05, 'w')"));
  EXPECT_EQ(frame.last_width, 0.3);
  EXPECT_EQ(boost::any_cast<bool>(frame.last_element.at("auto_u")), false);
  EXPECT_EQ(boost::any_cast<double>(frame.last_element.at("psi")), 0.05);
  EXPECT_EQ(boost::any_cast<std::wstring>(frame.last_element.at("name")), L"w");
  frame.elements_group = false;
  ASSERT_TRUE(run(L"r = MainFrame.addSectionElement(0, 0, 2, 0)"));
  EXPECT_EQ(eval_repr("r"), "False");

  // Sampling off the results page simulates first; on it, never again.
  frame.calls.clear();
  ASSERT_TRUE(run(L"r = (MainFrame.sampleTemperature(0, 0), MainFrame.sampleTemperature(0, 0))"));
  EXPECT_EQ(eval_repr("r"), "(None, None)") << "nothing to sample gives None, never a temperature";
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "simulate silent"), 1);
  frame.temperature = 12.5;
  ASSERT_TRUE(run(L"r = MainFrame.sampleTemperature(0, 0)"));
  EXPECT_EQ(eval_repr("r"), "12.5");
}

// Each method that works on a page closes the report editor, turns to the
// page (running its stage), waits for it and enables the window again
// before it acts; a method already on its page does not turn again.
TEST_F(MainFrameTest, PageSwitches) {
  frame.boundaries.resize(1);
  const struct {
    const wchar_t* call;
    int page;
    const char* action;
  } cases[] = {
      {L"MainFrame.clearProject()", 0, "clear"},
      {L"MainFrame.addSectionElement(0, 0, 1, 0)", 1, "add element"},
      {L"MainFrame.setMaterialByName({'name': 'Brick'})", 2, "material"},
      {L"MainFrame.assignBoundary(0, 0, 0)", 3, "assign 0"},
      {L"MainFrame.simulate()", 4, nullptr},
      {L"MainFrame.removeAdiabatic()", 2, nullptr},
  };
  for (const auto& c : cases) {
    frame.page = c.page == 0 ? 4 : 0;
    frame.calls.clear();
    ASSERT_TRUE(run(c.call)) << std::string(out.text.begin(), out.text.end());
    EXPECT_EQ(frame.page, c.page);
    const std::string turn = "page " + std::to_string(c.page);
    auto at = std::find(frame.calls.begin(), frame.calls.end(), turn);
    ASSERT_NE(at, frame.calls.end()) << turn;
    EXPECT_LT(std::find(frame.calls.begin(), frame.calls.end(), "close report"), at) << turn;
    ASSERT_LE(at + 3, frame.calls.end());
    EXPECT_EQ(*(at + 1), "wait");
    EXPECT_EQ(*(at + 2), "gui 1");
    if (c.action) EXPECT_LT(at, std::find(frame.calls.begin(), frame.calls.end(), c.action)) << c.action;
    frame.calls.clear();
    ASSERT_TRUE(run(c.call));
    EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), turn), 0) << "already there: " << turn;
  }
}

// After close() every call but getScriptFolder raises RuntimeError without
// touching the window (which is on its way out), and the exit code asked
// for stands; a second close() changes nothing.
TEST_F(MainFrameTest, CallsAfterCloseRaise) {
  ASSERT_TRUE(run(L"first = MainFrame.close(3)\n"
                  L"errors = []\n"
                  L"for call in (MainFrame.clearProject, lambda: MainFrame.setVerbose(0), MainFrame.getResults,\n"
                  L"             MainFrame.simulate, lambda: MainFrame.close(5)):\n"
                  L"    try: call()\n"
                  L"    except RuntimeError as e: errors.append(str(e))\n"
                  L"folder = MainFrame.getScriptFolder()\n"));
  EXPECT_EQ(eval_repr("first"), "True");
  EXPECT_EQ(eval_repr("len(errors)"), "5");
  EXPECT_EQ(eval_repr("errors[0]"), "'MainFrame is closed: close() was called, the program is ending'");
  EXPECT_EQ(eval_repr("folder"), "'/scripts'");
  EXPECT_EQ(frame.exit_code, 3);
  EXPECT_TRUE(frame.verbose);
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "wait"), 1) << "only close() itself waited";
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "clear"), 0);
}

// "Stop script" is not close(): later calls answer False, as before.
TEST_F(MainFrameTest, CallsAfterStopAnswerFalse) {
  PythonBatchContext context(out.function(), "/scripts/s.py", &frame);
  context.SetStopped();
  ASSERT_TRUE(context.Run(L"r = [MainFrame.clearProject(), MainFrame.close(2), MainFrame.getScriptFolder()]"));
  EXPECT_EQ(eval_repr("r"), "[False, False, '/scripts']");
  EXPECT_EQ(frame.exit_code, -1);
}

// A failed simulation answers False, its message readable through
// getLastError(), and stays on the page the failure left (turning to the
// results page would run it again); sampling then gives None. A good run
// answers True and clears the message.
TEST_F(MainFrameTest, FailedSimulationAnswersFalseWithItsMessage) {
  frame.failure = L"Material with zero conductivity.";
  frame.temperature = 12.5;  // what a stale result view would give
  ASSERT_TRUE(run(L"r = (MainFrame.simulate(), MainFrame.getLastError(), MainFrame.sampleTemperature(0, 0))"));
  EXPECT_EQ(eval_repr("r"), "(False, 'Material with zero conductivity.', None)");
  EXPECT_EQ(frame.page, 0);
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "simulate silent"), 2) << "one run per call";
  EXPECT_TRUE(frame.verbose);
  frame.failure.clear();
  ASSERT_TRUE(run(L"r = (MainFrame.simulate(), MainFrame.getLastError(), MainFrame.sampleTemperature(0, 0))"));
  EXPECT_EQ(eval_repr("r"), "(True, '', 12.5)");
  EXPECT_EQ(frame.page, 4);
  // A run with figures less accurate than asked answers True, and says so.
  frame.warning = L"Steps in time stayed above their accuracy";
  ASSERT_TRUE(run(L"r = (MainFrame.simulate(), MainFrame.getLastError())"));
  EXPECT_EQ(eval_repr("r"), "(True, 'Steps in time stayed above their accuracy')");
}

// Every failed run answers False with its reason, and a script that reads
// the results first still finds it: getResults() cleared getLastError(), so
// the reason of a mesh that failed or of a stop was never seen.
TEST_F(MainFrameTest, FailedRunsKeepTheirReasonPastGetResults) {
  struct Case {
    const char* what;
    std::wstring failure;  // what the window says of the run
    bool stopScript;       // "Stop script" pressed during the run
    const char* error;     // what getLastError() then says
  };
  const Case cases[] = {
      {"mesh failure", L"The simulation failed: the mesh refinement failed (input triangles overlap)", false,
       "'The simulation failed: the mesh refinement failed (input triangles overlap)'"},
      {"the run's Stop", L"Simulation stopped by the user.", false, "'Simulation stopped by the user.'"},
      {"Stop script during simulate()", L"Simulation stopped by the user.", true, "'the script was stopped'"},
      {"refused run", L"Nothing to simulate yet: the drawing has no closed area.", false,
       "'Nothing to simulate yet: the drawing has no closed area.'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame.failure = c.failure;
    frame.results = {};
    PythonBatchContext context(out.function(), "/scripts/s.py", &frame);
    frame.during_simulation = [&] {
      if (c.stopScript) context.SetStopped();
    };
    ASSERT_TRUE(context.Run(L"ok = MainFrame.simulate()\nreason = MainFrame.getLastError()\n"
                            L"results = MainFrame.getResults()\nafter = MainFrame.getLastError()\n"))
        << ci::wide_to_utf8(out.text);
    EXPECT_EQ(eval_repr("ok"), "False");
    EXPECT_EQ(eval_repr("reason"), "'" + ci::wide_to_utf8(c.failure) + "'");
    EXPECT_EQ(eval_repr("not results"), "True") << "no results after a failed run";
    EXPECT_EQ(eval_repr("after"), c.error);
    frame.during_simulation = nullptr;
  }
}

// Results that a change made since their run has left behind come with
// "out_of_date" and its note; current ones keep their keys only.
TEST_F(MainFrameTest, ResultsSayWhenTheyAreOutOfDate) {
  frame.results = {{"simulation_1", ci::ParameterMap{{"l2d", 0.819}}}};
  ASSERT_TRUE(run(L"r = MainFrame.getResults()"));
  EXPECT_EQ(eval_repr("sorted(r)"), "['simulation_1']");
  frame.out_of_date = L"These results belong to an earlier state of the project.";
  ASSERT_TRUE(run(L"r = MainFrame.getResults()"));
  EXPECT_EQ(eval_repr("sorted(r)"), "['out_of_date', 'out_of_date_note', 'simulation_1']");
  EXPECT_EQ(eval_repr("(r['out_of_date'], r['out_of_date_note'], r['simulation_1']['l2d'])"),
            "(True, 'These results belong to an earlier state of the project.', 0.819)");
  frame.results = {};
  ASSERT_TRUE(run(L"r = MainFrame.getResults()"));
  EXPECT_EQ(eval_repr("r"), "{}") << "no results: nothing to be out of date";
}

// Values checked against their descriptors before anything changes: the
// wrong kind is a TypeError, a value out of range (or not finite, or not a
// choice, or an unknown key or variant) a ValueError, each naming the key;
// the condition keeps its values.
TEST_F(MainFrameTest, ScriptValuesAreCheckedAgainstTheirDescriptors) {
  frame.boundaries = {{{"flows", ci::ParameterMap{{"air_temperature", 20.0}, {"humidity", 0.5}}}}};
  const struct {
    const wchar_t* call;
    const char* error;
  } cases[] = {
      {L"MainFrame.updateBoundaryVariant({'air_temperature': 'hot'}, 'flows', 0)",
       "TypeError('key \"air_temperature\": a number is required, not str')"},
      {L"MainFrame.updateBoundaryVariant({'air_temperature': float('nan')}, 'flows', 0)",
       "ValueError('key \"air_temperature\": the number must be finite, not nan')"},
      {L"MainFrame.updateBoundaryVariant({'air_temperature': 18.05, 'humidity': 85}, 'flows', 0)",
       "ValueError('key \"humidity\": the value must be between 0 and 1 (a fraction: 0.65 is 65 %), not 85')"},
      {L"MainFrame.updateBoundaryVariant({'surface_resistance': -0.13}, 'flows', 0)",
       "ValueError('key \"surface_resistance\": the value must be between 0 and 1000 m²K/W, not -0.13 m²K/W')"},
      {L"MainFrame.updateBoundaryVariant({'air_temperatur': 18.0}, 'flows', 0)", "ValueError"},
      // Keys are asked before values are converted (a dict of millions of
      // keys was converted whole, for seconds, before its first key was
      // refused): an unknown key is named even where a value further on
      // cannot be converted at all.
      {L"MainFrame.updateBoundaryVariant({'k0': 1.0, 'air_temperature': object()}, 'flows', 0)",
       "ValueError('key \"k0\": no such key here"},
      {L"MainFrame.setMaterialByName(dict({'name': 'Brick'}, **{'k%d' % i: 1.0 for i in range(100000)}))",
       "ValueError('key \"k0\": no such key here"},
      {L"MainFrame.updateBoundaryVariant({'base': 'warm'}, 'dew', 0)", "ValueError"},
      {L"MainFrame.updateBoundaryVariant({'air_temperature': 18.0}, 'flow', 0)",
       "ValueError('variant \"flow\": the variants are \\'flows\\', \\'dew\\' and \\'mold\\'')"},
      {L"MainFrame.setMaterialByName({'name': 'Brick', 'conductivity_x': -0.8})", "ValueError"},
      {L"MainFrame.setMaterialByName({'name': 'Brick', 'emissivity': 1.5})", "ValueError"},
      {L"MainFrame.setMaterialByName({'name': 3})", "TypeError"},
      {L"MainFrame.translateProject(float('inf'), 0)", "ValueError('argument \"dx\": the number must be finite')"},
      {L"MainFrame.scaleProject(0, 1)", "ValueError"},
      {L"MainFrame.setFlowDirectionHint(7)", "ValueError"},
      {L"MainFrame.addSectionElement(0, 0, float('nan'), 0)", "ValueError"},
  };
  for (const auto& c : cases) {
    frame.calls.clear();
    ASSERT_TRUE(run(std::wstring(L"try:\n    ") + c.call + L"\n    e = None\nexcept Exception as x:\n    e = x\n"));
    const std::string got = eval_repr("e");
    EXPECT_EQ(got.substr(0, std::string(c.error).size()), c.error) << got;
    EXPECT_TRUE(frame.calls.empty()) << "nothing done: " << frame.calls.front();
  }
  const auto v = boost::any_cast<ci::ParameterMap>(frame.boundaries[0].at("flows"));
  EXPECT_EQ(boost::any_cast<double>(v.at("air_temperature")), 20.0);
  EXPECT_EQ(v.size(), 2u);

  // Good values are kept in the program's form: an int becomes a double.
  ASSERT_TRUE(run(L"ok = MainFrame.updateBoundaryVariant({'air_temperature': 18, 'base': ''}, 'flows', 0)"));
  EXPECT_EQ(eval_repr("ok"), "True");
  const auto after = boost::any_cast<ci::ParameterMap>(frame.boundaries[0].at("flows"));
  EXPECT_EQ(boost::any_cast<double>(after.at("air_temperature")), 18.0);
  ASSERT_TRUE(run(L"ok = MainFrame.setMaterialByName({'name': 'Brick', 'conductivity_x': 1, 'emissivity': 0.3})"));
  EXPECT_EQ(boost::any_cast<double>(frame.last_element.at("conductivity_x")), 1.0);
  EXPECT_EQ(boost::any_cast<std::wstring>(frame.last_element.at("name")), L"Brick");
  EXPECT_EQ(boost::any_cast<double>(frame.last_element.at("emissivity")), 0.3);
  // The panel's own properties are not a script's to set: they would reach
  // nothing, so they are refused by name.
  for (const char* key : {"color': [1, 0, 0]", "type': 'cavity'", "cavity_type': '10077_unventilated'"}) {
    frame.calls.clear();
    ASSERT_TRUE(run(L"try:\n    MainFrame.setMaterialByName({'name': 'Brick', '" + ci::utf8_to_wide(key) +
                    L"})\n    e = None\nexcept ValueError as x:\n    e = str(x)\n"));
    EXPECT_EQ(eval_repr("e[:5]"), "'key \"'") << key;
    EXPECT_TRUE(frame.calls.empty()) << key;
  }
}

// Boundary variants merge into the named sub-map; results come as a dict,
// where a figure the section has none of (held empty: a wall's Uf) is None,
// not an opaque holder a script cannot compare or print.
TEST_F(MainFrameTest, BoundaryVariantAndResults) {
  frame.boundaries = {{{"flows", ci::ParameterMap{{"air_temperature", 20.0}, {"surface_resistance", 0.13}}}}};
  frame.results = {{"uf", 1.25}, {"bf", boost::any()}, {"simulation_1", ci::ParameterMap{{"q", 3}, {"r", boost::any()}}}};
  ASSERT_TRUE(run(L"ok = MainFrame.updateBoundaryVariant({'air_temperature': -5.0}, 'flows', 0)\n"
                  L"res = MainFrame.getResults()"));
  EXPECT_EQ(eval_repr("ok"), "True");
  auto v = boost::any_cast<ci::ParameterMap>(frame.boundaries[0].at("flows"));
  EXPECT_EQ(boost::any_cast<double>(v.at("air_temperature")), -5.0);
  EXPECT_EQ(boost::any_cast<double>(v.at("surface_resistance")), 0.13);
  EXPECT_EQ(eval_repr("res"), "{'bf': None, 'simulation_1': {'q': 3, 'r': None}, 'uf': 1.25}");
}

// Every call takes its arguments by the names the help gives them, as well
// as by position (addSectionElement(..., name='x') used to raise "takes no
// keyword arguments"); a wrong name is the interpreter's TypeError.
TEST_F(MainFrameTest, EveryCallTakesItsDocumentedKeywords) {
  frame.boundaries.resize(2);
  frame.openable = {"/scripts/p.kdn", "/scripts/t.html"};
  const wchar_t* calls[] = {
      L"MainFrame.setVerbose(flag=1)",
      L"MainFrame.loadProject(path='p.kdn')",
      L"MainFrame.saveProjectAs(path='out.kdn')",
      L"MainFrame.mergeProject(path='p.kdn', dx=0.5, dy=-1, adiabaticSplit=1)",
      L"MainFrame.sampleTemperature(x=0.1, y=0.2) or True",
      L"MainFrame.setFlowDirectionHint(d=2)",
      L"MainFrame.setMaterialByName(values={'name': 'Brick', 'conductivity_x': 0.8})",
      L"MainFrame.getBoundary(i=1) == {}",
      L"MainFrame.updateBoundaryVariant(values={'air_temperature': 20.0}, variant='flows', i=0)",
      L"MainFrame.assignBoundary(x=0.0, y=0.5, i=0)",
      L"MainFrame.assignBoundaryStrip(x=0.0, y=0.5, i=1)",
      L"MainFrame.addSectionElement(0, 0, x1=2, y1=0, lengthOffset=0.1, width=0.3, widthOffset=0.05, u=1.2, "
      L"psi=0.05, name='w')",
      L"MainFrame.translateProject(dx=1, dy=2)",
      L"MainFrame.rotateProject(angle=30, cx=1, cy=1)",
      L"MainFrame.scaleProject(sx=2, sy=2, cx=0, cy=0)",
      L"MainFrame.generateReport(template='t.html')",
      L"MainFrame.saveReport(path='r.pdf')",
  };
  for (const wchar_t* call : calls) {
    ASSERT_TRUE(run(std::wstring(L"r = bool(") + call + L")")) << std::wstring(call) << out.text;
    EXPECT_EQ(eval_repr("r"), "True") << ci::wide_to_utf8(call) << ci::wide_to_utf8(out.text);
  }
  EXPECT_EQ(boost::any_cast<std::wstring>(frame.last_element.at("name")), L"w");
  EXPECT_EQ(frame.last_width, 0.3);
  ASSERT_TRUE(run(L"try:\n    MainFrame.loadProject(file='p.kdn')\n    e = None\nexcept TypeError as x:\n    e = x\n"));
  EXPECT_EQ(eval_repr("type(e).__name__"), "'TypeError'");
}

// getLastError() tells the last call's failure and nothing older: a failed
// load, a refused material, a stopped simulation, a refusal by exception;
// every later call that succeeds clears it (a failed loadProject used to
// leave it empty, a later success used to keep an old text).
TEST_F(MainFrameTest, LastErrorHoldsTheLastCallsFailureOnly) {
  frame.boundaries.resize(1);
  const struct {
    const wchar_t* setup;  // run first, its failure then read
    const char* error;
  } cases[] = {
      {L"MainFrame.loadProject('missing.kdn')", "'the project \"missing.kdn\" could not be opened'"},
      {L"MainFrame.getBoundary(3)", "'there is no boundary condition 3 (the project has 1)'"},
      {L"MainFrame.assignBoundary(0, 0, 5)", "'there is no boundary condition 5 (the project has 1)'"},
      {L"try:\n    MainFrame.translateProject(float('inf'), 0)\nexcept ValueError:\n    pass",
       "'argument \"dx\": the number must be finite'"},
      {L"MainFrame.setMaterialByName({'name': 'Panel', 'conductivity_x': 0.2})",
       "'Panel: conductivity_x would not reach the simulation'"},
  };
  frame.material_refusal = L"Panel: conductivity_x would not reach the simulation";
  for (const auto& c : cases) {
    ASSERT_TRUE(run(std::wstring(c.setup) + L"\nfailure = MainFrame.getLastError()\n"
                                             L"folder = MainFrame.getScriptFolder()\n"
                                             L"still = MainFrame.getLastError()\n"
                                             L"MainFrame.getNumBoundaries()\n"
                                             L"after = MainFrame.getLastError()\n"))
        << ci::wide_to_utf8(out.text);
    EXPECT_EQ(eval_repr("failure"), c.error) << ci::wide_to_utf8(c.setup);
    EXPECT_EQ(eval_repr("still == failure"), "True") << "the two queries keep it";
    EXPECT_EQ(eval_repr("after"), "''") << "a later success clears it";
  }
  // The window's own message, when it told one, is the one kept; each typed
  // line (a context of its own) reads what the line before left.
  frame.open_error = L"Cannot open file \"/scripts/bad.kdn\": Corrupt file";
  frame.present = {"/scripts/bad.kdn"};
  ASSERT_TRUE(run(L"MainFrame.loadProject('bad.kdn')"));
  ASSERT_TRUE(run(L"e = MainFrame.getLastError()"));
  EXPECT_EQ(eval_repr("e"), "'Cannot open file \"/scripts/bad.kdn\": Corrupt file'");
  // A report saved before any was made wrote a blank page and answered True.
  frame.report_made = false;
  ASSERT_TRUE(run(L"r = (MainFrame.saveReport('r.pdf'), MainFrame.getLastError())"));
  EXPECT_EQ(eval_repr("r"), "(False, 'no report has been made to save: generateReport() makes one')");
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "save report /scripts/r.pdf"), 0);
  frame.report_made = true;
  // After "Stop script" calls answer False, and say why.
  PythonBatchContext stopped(out.function(), "/scripts/s.py", &frame);
  stopped.SetStopped();
  ASSERT_TRUE(stopped.Run(L"r = (MainFrame.clearProject(), MainFrame.getLastError())"));
  EXPECT_EQ(eval_repr("r"), "(False, 'the script was stopped')");
}

// A close the window refused (the user kept it) answers False and leaves
// MainFrame usable.
TEST_F(MainFrameTest, RefusedCloseAnswersFalse) {
  frame.closeAccepted = false;
  ASSERT_TRUE(run(L"r = (MainFrame.close(2), MainFrame.getLastError(), MainFrame.getNumBoundaries())"));
  EXPECT_EQ(eval_repr("r"), "(False, 'the window was not closed', 0)");
}

// A transform whose result no stored (single-precision) number holds is
// refused before anything changes: arguments beyond the range, a factor
// single precision keeps as zero, a drawing that collapses below the
// precision of its far coordinates.
TEST_F(MainFrameTest, TransformsNoStoredNumberHoldsAreRefused) {
  frame.bounds = std::make_pair(ci::math::vec2<double>(0, 0), ci::math::vec2<double>(0.3, 1.0));
  const struct {
    const wchar_t* call;
    bool refused;
  } cases[] = {
      {L"MainFrame.translateProject(1e39, 0)", true},       {L"MainFrame.scaleProject(1e50, 1e50)", true},
      {L"MainFrame.rotateProject(1e39)", true},             {L"MainFrame.scaleProject(1e-50, 1e-50)", true},
      {L"MainFrame.translateProject(1e30, 0)", true},       {L"MainFrame.scaleProject(1e30, 1e30)", false},
      {L"MainFrame.scaleProject(1e-30, 1e-30, 1e6, 0)", true}, {L"MainFrame.translateProject(1e5, -1e5)", false},
      {L"MainFrame.rotateProject(720.5, 1e3, 1e3)", false}, {L"MainFrame.mergeProject('p.kdn', 1e39)", true},
  };
  for (const auto& c : cases) {
    frame.calls.clear();
    ASSERT_TRUE(run(std::wstring(L"try:\n    ") + c.call + L"\n    e = None\nexcept ValueError as x:\n    e = x\n"));
    EXPECT_EQ(eval_repr("e is not None"), c.refused ? "True" : "False") << ci::wide_to_utf8(c.call);
    const bool transformed = std::count(frame.calls.begin(), frame.calls.end(), "transform") > 0;
    EXPECT_EQ(transformed, !c.refused) << ci::wide_to_utf8(c.call);
  }
}

// A transform the window would refuse (points welded, the drawing beyond
// the extent its coordinates resolve) raises with the window's reason and
// leaves the drawing alone, where it used to answer True and change
// nothing.
TEST_F(MainFrameTest, TransformsTheWindowRefusesRaiseItsReason) {
  frame.transform_refusal = "the points (0, 0) and (0.1, 0) of the drawing would come within 6.25e-05 m of each other";
  for (const wchar_t* call : {L"MainFrame.scaleProject(1e-4, 1e-4)", L"MainFrame.translateProject(1, 0)",
                              L"MainFrame.rotateProject(30)", L"MainFrame.horizontalMirrorProject()"}) {
    frame.calls.clear();
    ASSERT_TRUE(run(std::wstring(L"try:\n    ") + call + L"\n    e = None\nexcept ValueError as x:\n    e = str(x)\n"));
    EXPECT_EQ(eval_repr("e"), "'" + frame.transform_refusal + "'") << ci::wide_to_utf8(call);
    EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "transform"), 0) << ci::wide_to_utf8(call);
  }
  frame.transform_refusal.clear();
  ASSERT_TRUE(run(L"r = MainFrame.scaleProject(0.5, 0.5)"));
  EXPECT_EQ(eval_repr("r"), "True");
}

}  // namespace
}  // namespace Ombrelquasite
