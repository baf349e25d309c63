// Guards the result panel's descriptor list: the analysis columns per
// boundary variant, the dew length left out for dynamic and mould runs, the
// popup's pages, and the shared column list built once even when threads
// ask for it together.
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/parameter_descriptor.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using List = std::vector<ParameterMap>;

// Reduces a list to its bind names in order, so one comparison checks presence, order and count
// together.
std::vector<std::string> binds(const List& list) {
  std::vector<std::string> b;
  for (const auto& d : list) b.push_back(ci::parameter_value<std::string>("bind", d));
  return b;
}

// A missing key or a value of another type throws and fails the test. The reference points into
// `d`, which must outlive it.
const List& nested_list(const ParameterMap& d, const char* key = "parameter_map") {
  return boost::any_cast<const List&>(d.at(key));
}

// EXPECT_NE reports the missing bind by name but does not stop the test; at() then checks the
// index before it is used.
const ParameterMap& by_bind(const List& list, const char* bind) {
  const std::size_t i = ci::find_descriptor_by_bind(bind, list);
  EXPECT_NE(i, ci::kNoDescriptor) << bind;
  return list.at(i);
}

TEST(AdvancedResultsDescriptors, ColumnsAndEntriesPerVariant) {
  struct Case {
    const char* variant;
    bool dynamic;
    std::vector<std::string> top;
    std::vector<std::string> columns;
  };
  const std::vector<std::string> base{"name", "length", "min_t", "max_t", "av_t", "Q"};
  // Copies `base` on each call, so one case's extra column does not leak into the next.
  auto with = [&](const char* extra) {
    auto c = base;
    c.push_back(extra);
    return c;
  };
  // The two "flows" cases differ only in `dynamic`: the dew length row goes, the analysis columns
  // stay the same.
  const Case cases[] = {
      {"flows", false, {"triangles", "mesh_quality", "dew_length", "advanced_results"}, base},
      {"dew", false, {"triangles", "mesh_quality", "dew_length", "advanced_results"}, with("dew_length")},
      {"mold", false, {"triangles", "mesh_quality", "advanced_results"}, with("mold_length")},
      {"flows", true, {"triangles", "mesh_quality", "advanced_results"}, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + (c.dynamic ? " dynamic" : ""));
    // Starts with a foreign entry, so the comparison of the top rows also proves that the old
    // contents are replaced and not added to.
    List out{ParameterMap{{"bind", std::string("stale")}}};
    make_advanced_results_descriptors(out, c.variant, c.dynamic);
    EXPECT_EQ(binds(out), c.top);
    // This and the references below point into `out`, which must stay unchanged while they are
    // used.
    const ParameterMap& advanced = by_bind(out, "advanced_results");
    EXPECT_EQ(ci::parameter_value<std::string>("parameter_map_style", advanced), "popup");
    EXPECT_EQ(boost::any_cast<ci::math::vec2<int>>(advanced.at("size")), ci::math::vec2<int>(800, 400));
    const List& pages = nested_list(advanced);
    EXPECT_EQ(binds(pages), (std::vector<std::string>{"areas", "boundary"}));
    const List& boundary = nested_list(by_bind(pages, "boundary"));
    EXPECT_EQ(binds(boundary), (std::vector<std::string>{"boundaries", "boundaries_vec", "tf_analysis"}));
    // The hidden list has to remain among the entries and merely be marked invisible.
    EXPECT_FALSE(ci::parameter_bool("visible", by_bind(boundary, "boundaries_vec")));
    EXPECT_EQ(binds(nested_list(by_bind(boundary, "tf_analysis"), "grid_cols")), c.columns);
    const List& areas = nested_list(by_bind(pages, "areas"));
    EXPECT_EQ(binds(areas), (std::vector<std::string>{"list", "materials_list", "cavities"}));
    const List& areaColumns = nested_list(by_bind(areas, "list"), "grid_cols");
    EXPECT_EQ(binds(areaColumns).front(), "id");
    // The one column of difference is the leading "id".
    EXPECT_EQ(nested_list(by_bind(areas, "materials_list"), "grid_cols").size() + 1, areaColumns.size());
    // The cavities by the areas' numbers, with what the run measured of them.
    EXPECT_EQ(binds(nested_list(by_bind(areas, "cavities"), "grid_cols")),
              (std::vector<std::string>{"id", "name", "direction", "width", "thickness", "delta_t", "mean_t",
                                        "emissivity_1", "emissivity_2", "conductivity"}));
  }
}

// The column list is built once and shared, whichever thread asks first.
TEST(AdvancedResultsDescriptors, ColumnListBuiltOnce) {
  // Sized beforehand so that each thread writes its own element, without a lock or a reallocation.
  std::vector<const List*> seen(8, nullptr);
  std::vector<std::thread> threads;
  // `i` is captured by value because the loop goes on changing it while the threads run.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &make_section_line_results_descriptors(); });
  // All threads are joined before `seen` is read.
  for (auto& t : threads) t.join();
  // Compares addresses, not contents: equal but separate lists would fail.
  for (const List* l : seen) EXPECT_EQ(l, seen[0]);
  EXPECT_EQ(binds(*seen[0]),
            (std::vector<std::string>{"length", "min_t", "max_t", "av_t", "Q", "dew_length", "mold_length"}));
  // Index 4 is "Q", as the order checked above establishes.
  EXPECT_EQ(ci::parameter_value<std::wstring>("unit", (*seen[0])[4]), L"W/m");
}

}  // namespace
