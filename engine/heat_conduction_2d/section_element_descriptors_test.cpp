// Guards the descriptors of section-element results and of an elements
// group: entries, order, tags, which texts are translated and which stay
// literal, the defaults an elements group gets, and the one process-wide
// list, which a project load may build on the worker while the GUI thread
// asks for it too.
#include "engine/heat_conduction_2d/section_element_descriptors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace {

using ci::ParameterMap;
using namespace ci::heat_conduction_2d;

std::string text(const char* key, const ParameterMap& m) { return ci::parameter_value<std::string>(key, m); }
std::wstring wide(const char* key, const ParameterMap& m) {
  const std::wstring* w = nullptr;
  return ci::get_parameter_ptr(key, m, w) ? *w : L"<not wide text>";
}
std::vector<ParameterMap> list_of(const char* key, const ParameterMap& m) {
  return ci::parameter_value<std::vector<ParameterMap>>(key, m);
}
std::string binds(const std::vector<ParameterMap>& list) {
  std::string out;
  for (const ParameterMap& d : list) out += text("bind", d) + " ";
  return out;
}

// First in this program, before anything else builds the lists: threads that
// ask at once all get the one list, whole.
TEST(SectionElementDescriptors, ProcessWideListsBuiltOnceUnderConcurrentFirstUse) {
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::vector<const void*> groups(kThreads), options(kThreads);
  std::vector<std::size_t> sizes(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      --waiting;
      while (waiting.load() > 0) {
      }
      const auto& g = make_section_elements_descriptor();
      const auto& o = make_section_element_descriptors();
      groups[i] = &g;
      options[i] = &o;
      sizes[i] = g.size() * 100 + o.size();
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(groups[i], groups[0]);
    EXPECT_EQ(options[i], options[0]);
    EXPECT_EQ(sizes[i], 408u);
  }
}

// Seven entries, "length" first and "section" last with an empty caption;
// translated names and units through the translator, literal "mm" and "W/mK";
// the lengths (the line's, its layers' thicknesses) in millimetres as every
// other length, Sd in metres.
TEST(SectionElementDescriptors, ElementResultDescriptor) {
  ci::set_translator([](const char* t) { return L"[" + ci::utf8_to_wide(t) + L"]"; });
  ParameterMap d{{"stale", 1}};
  make_section_element_result_descriptor(d);
  ci::set_translator({});

  EXPECT_FALSE(ci::has_parameter("stale", d));
  EXPECT_EQ(wide("name", d), L"[Element]");
  EXPECT_EQ(text("bind", d), "element");
  EXPECT_EQ(text("__descriptor_name__", d), "__element__");
  EXPECT_EQ(text("type", d), "parameter_map");
  EXPECT_EQ(text("parameter_map_style", d), "tabbed");
  const auto entries = list_of("parameter_map", d);
  ASSERT_EQ(entries.size(), 8u);
  struct Row {
    const char *bind, *tag, *type;
    std::wstring name, unit;
  };
  const Row rows[] = {
      {"length", "l", "double", L"[Length]", L"mm"},
      {"r", "R", "double", L"[R]", L"[m\u00b2K/W]"},
      {"u", "U", "double", L"[U]", L"[W/m\u00b2K]"},
      {"l2d", "L2D", "double", L"[L2D]", L"W/mK"},
      {"start_boundary_name", "sb", "string", L"[Start boundary]", L""},
      {"end_boundary_name", "eb", "string", L"[End boundary]", L""},
      {"reason", "why", "string", L"[Reason]", L""},
      {"section", "", "grid", L"", L""},
  };
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(rows[i].bind);
    const ParameterMap& e = entries[i];
    EXPECT_EQ(text("bind", e), rows[i].bind);
    EXPECT_EQ(text("__tag__", e), rows[i].tag);
    EXPECT_EQ(text("type", e), rows[i].type);
    EXPECT_EQ(wide("name", e), rows[i].name);
    if (std::string(rows[i].type) == "double") {
      EXPECT_EQ(wide("unit", e), rows[i].unit);
      EXPECT_EQ(wide("format", e), i == 0 ? L"%.2f" : L"%.4f");
      EXPECT_EQ(ci::parameter_value<double>("default", e), 0.0);
    }
    if (std::string(rows[i].type) == "string") EXPECT_EQ(wide("default", e), L"");
  }
  const auto columns = list_of("grid_cols", entries[7]);
  EXPECT_EQ(binds(columns), "name thickness r sd ");
  EXPECT_EQ(wide("unit", columns[1]), L"mm");
  EXPECT_EQ(wide("unit", columns[3]), L"m");
  EXPECT_EQ(wide("unit", columns[2]), L"[m\u00b2K/W]");
}

// The four analysis descriptors, appended in the order the results builder
// uses, each "in_place" with its "show_results" entry.
TEST(SectionElementDescriptors, AnalysisDescriptors) {
  std::vector<ParameterMap> list(1);
  append_glaser_13788_result_descriptor(list);
  append_glaser_simulation_result_descriptor(list);
  append_temperature_analysis_result_descriptor(list);
  append_flow_analysis_result_descriptor(list);
  ASSERT_EQ(list.size(), 5u);
  struct Row {
    const char *bind, *tag, *name, *nested;
  };
  const Row rows[] = {
      {"13788_glaser_analysis", "13788_glaser", "__13788_glaser_analysis__", "result show_results summary_table "},
      {"simulation_glaser_analysis", "glaser", "__simulation_glaser_analysis__", "result show_results month layers_table "},
      {"temperature_analysis", "temp", "__temperature_analysis__", "result show_results "},
      {"flow_analysis", "flow", "__flow_analysis__", "result show_results "},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const ParameterMap& d = list[i + 1];
    SCOPED_TRACE(rows[i].bind);
    EXPECT_EQ(text("bind", d), rows[i].bind);
    EXPECT_EQ(text("__tag__", d), rows[i].tag);
    EXPECT_EQ(text("__descriptor_name__", d), rows[i].name);
    EXPECT_EQ(text("parameter_map_style", d), "in_place");
    const auto nested = list_of("parameter_map", d);
    EXPECT_EQ(binds(nested), rows[i].nested);
    // Each with its verdict, or why it has none, above its plot.
    EXPECT_EQ(text("type", nested[0]), "string");
    const ParameterMap& show = nested[1];
    EXPECT_EQ(text("type", show), "section_line_result_dlg");
    EXPECT_EQ(text("__tag__", show), "res");
    const auto* held = boost::any_cast<boost::shared_ptr<SectionElementResultsInput>>(&show.at("default"));
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(*held);
  }
  const auto monthly = list_of("parameter_map", list[1]);
  EXPECT_EQ(ci::parameter_value<ci::math::vec2<int>>("size", monthly[0]), ci::math::vec2<int>(300, 60));
  EXPECT_EQ(binds(list_of("grid_cols", monthly[2])), "name max_gc max_gc_month total_gc ");
}

// The elements-group list: three alternatives of "element" and a hidden
// list that no default fills; a fresh fill keeps the last alternative.
TEST(SectionElementDescriptors, ElementsGroupDefaults) {
  const auto& list = make_section_elements_descriptor();
  EXPECT_EQ(&list, &make_section_elements_descriptor()) << "built once";
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(binds(list), "element element element section_elements ");
  EXPECT_EQ(text("__descriptor_name__", list[0]), kBridgeSectionElements);
  EXPECT_EQ(text("__descriptor_name__", list[1]), kBridgeAreas);
  EXPECT_EQ(text("__descriptor_name__", list[2]), kInsulationPanel10077);
  EXPECT_EQ(wide("type_name", list[2]), L"10077-2 insulation panel");
  EXPECT_EQ(text("type", list[3]), "none");
  EXPECT_FALSE(ci::parameter_value<bool>("visible", list[3]));

  ParameterMap group{{"section_elements", 1}};
  ci::fill_parameter_map_defaults(group, ci::ParameterVectorRef(&list), false, true);
  EXPECT_EQ(text("__descriptor_name__", ci::parameter_value<ParameterMap>("element", group)), kInsulationPanel10077);
  EXPECT_FALSE(ci::has_parameter("section_elements", group));
}

}  // namespace
