// Guards the renumbering merge of boundary conditions: creation order with
// bases first, equal conditions kept once, self bases erased, loops cut,
// unknown bases kept; couples translated and deduplicated; arches
// renumbered, unknown ids (damaged files) unassigned instead of landing on
// condition 0.
#include "app/project/merge_boundaries.h"

#include <gtest/gtest.h>

#include <string>

#include <boost/make_shared.hpp>

#include "engine/core/validator/parameter_map_validator.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using PMV = ci::ParameterMapAlgorithmValidator;
using Dictionary = ci::DictionaryAlgorithmValidator;
using P = ci::math::vec2<double>;

struct Source {
  int id;
  const wchar_t* name;
  int base;  // "flows" base, -1 none
};

// A boundary case with the given conditions (named "boundary<id>") and a
// coupling validator holding `couples`.
boost::shared_ptr<Dictionary> make_case(const std::vector<Source>& conditions,
                                        const std::vector<std::pair<int, int>>& couples = {}) {
  auto d = boost::make_shared<Dictionary>("dictionary");
  for (const Source& s : conditions) {
    ParameterMap c;
    ci::heat_conduction_2d::make_default_boundary_condition(c);
    c["id"] = s.id;
    c["name"] = std::wstring(s.name);
    if (s.base != -1) boost::any_cast<ParameterMap&>(c["flows"])["base_boundary_id"] = s.base;
    auto v = boost::make_shared<PMV>("boundary", ci::heat_conduction_2d::boundary_condition_descriptors());
    v->SetParameterMap(c, false);
    d->Add(v, "boundaries", "boundary" + std::to_string(s.id));
  }
  auto coupling = boost::make_shared<PMV>("boundary_coupling", ci::heat_conduction_2d::boundary_coupling_descriptors());
  std::vector<ParameterMap> list;
  for (auto [in, ex] : couples) list.push_back(ParameterMap{{"internal_id", in}, {"external_id", ex}});
  ParameterMap m = coupling->GetParameterMap();
  m["couples"] = list;
  coupling->SetParameterMap(m, false);
  d->Add(coupling, "algorithm_parameters", "boundary_coupling");
  return d;
}

// What the case holds afterwards: per condition (name order) its id, name
// and "flows" base (-1 none, -2 when the key is absent).
struct Merged {
  int id;
  std::wstring name;
  int base;
  friend bool operator==(const Merged&, const Merged&) = default;
};
std::ostream& operator<<(std::ostream& o, const Merged& m) {
  return o << "{" << m.id << ", " << std::string(m.name.begin(), m.name.end()) << ", " << m.base << "}";
}

std::vector<Merged> contents(const Dictionary& d) {
  std::vector<Merged> out;
  for (const auto& [key, entry] : d.GetGroup("boundaries")) {
    const ParameterMap& c = boost::dynamic_pointer_cast<PMV>(entry.lock())->GetParameterMap();
    ParameterMap flows;
    ci::get_parameter("flows", c, flows);
    int base = -2;
    ci::get_parameter_int("base_boundary_id", flows, base);
    out.push_back({ci::parameter_value<int>("id", c), ci::parameter_value<std::wstring>("name", c), base});
    EXPECT_EQ(key, "boundary" + std::to_string(out.back().id)) << "named after its new id";
  }
  return out;
}

TEST(MergeBoundaries, ConditionsRenumberedInCreationOrder) {
  struct Case {
    const char* what;
    std::vector<Source> source;
    std::vector<Merged> merged;
    boundary_id_map_t ids;
  };
  const Case cases[] = {
      {"the same four conditions replace the target's",
       {{0, L"a", -1}, {1, L"b", -1}, {2, L"c", -1}, {3, L"d", -1}},
       {{0, L"a", -2}, {1, L"b", -2}, {2, L"c", -2}, {3, L"d", -2}},
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"a base is created before its user",
       {{0, L"user", 1}, {1, L"base", -1}},
       {{0, L"base", -2}, {1, L"user", 0}},
       {{0, 1}, {1, 0}}},
      {"a condition naming itself as base loses the base",
       {{0, L"self", 0}},
       {{0, L"self", -2}},
       {{0, 0}}},
      {"a base outside the project is kept as it is",
       {{0, L"a", 7}},
       {{0, L"a", 7}},
       {{0, 0}}},
      {"equal conditions (ids aside) become one",
       {{0, L"same", -1}, {1, L"same", -1}, {2, L"other", -1}},
       {{0, L"same", -2}, {1, L"other", -2}},
       {{0, 0}, {1, 0}, {2, 1}}},
      {"a loop of bases is cut",
       {{0, L"a", 1}, {1, L"b", 0}},
       {{0, L"b", -1}, {1, L"a", 0}, {2, L"b", 1}},
       {{0, 1}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = make_case({{0, L"old 0", -1}, {1, L"old 1", -1}, {2, L"old 2", -1}, {3, L"old 3", -1}});
    const auto source = make_case(c.source);
    const boundary_id_map_t ids = merge_boundary_conditions(*source, *target);
    EXPECT_EQ(contents(*target), c.merged);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST(MergeBoundaries, CouplesTranslatedOnceEach) {
  const auto target = make_case({}, {{0, 1}});
  const auto source = make_case({{0, L"a", -1}, {1, L"b", -1}}, {{1, 0}, {0, 1}, {1, 0}, {5, 1}});
  const boundary_id_map_t ids{{0, 1}, {1, 0}};
  merge_boundary_couples(*source, *target, ids);
  std::vector<std::pair<int, int>> got;
  for (const ParameterMap& c : ci::parameter_value<std::vector<ParameterMap>>(
           "couples", boost::dynamic_pointer_cast<PMV>(target->Get("algorithm_parameters", "boundary_coupling").lock())
                          ->GetParameterMap()))
    got.emplace_back(ci::parameter_value<int>("internal_id", c), ci::parameter_value<int>("external_id", c));
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}))
      << "(1, 0) becomes the present (0, 1); (0, 1) is new once; 5 names no condition";
}

TEST(MergeBoundaries, ArchesRenumberedUnknownIdsUnassigned) {
  ci::heat_conduction_2d::boundary_graph_t g(P(2, 2), true);
  g.AddCycle(std::vector<P>{P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  ASSERT_EQ(g.arches.size(), 4u);
  const int before[] = {0, 1, -1, 9};
  for (int i = 0; i < 4; ++i) g.arches[i]->boundaryID = before[i];
  renumber_boundary_ids(g, {{0, 1}, {1, 0}});
  std::vector<int> after;
  for (const auto* a : g.arches) after.push_back(a->boundaryID);
  EXPECT_EQ(after, (std::vector<int>{1, 0, -1, -1}));
  EXPECT_EQ(translate_boundary_id({{0, 3}}, 0), 3);
  EXPECT_EQ(translate_boundary_id({{0, 3}}, 4), -1);
}

}  // namespace
}  // namespace Ombrelquasite
