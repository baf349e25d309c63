// Guards the merge of boundary conditions into an open boundary case: the
// open case keeps its conditions and ids (a merge used to empty it, so
// that the open drawing's edges named the merged file's conditions by
// number); merged conditions are added after them in the merged file's
// order, bases first, those equal to one the case holds (or to one added
// before) mapped onto it, self bases erased, loops cut, bases the merged
// file lacks pointing at none; couples translated and deduplicated;
// arches renumbered, unknown ids (damaged files) unassigned instead of
// landing on one of the open conditions. Into an empty drawing the merge
// is a load: the merged conditions alone.
#include "app/project/merge_boundaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

TEST(MergeBoundaries, OpenConditionsKeptMergedOnesAddedAfterThem) {
  const std::vector<Source> open = {{0, L"old 0", -1}, {1, L"old 1", -1}, {2, L"old 2", -1}, {3, L"old 3", -1}};
  const std::vector<Merged> kept = {{0, L"old 0", -2}, {1, L"old 1", -2}, {2, L"old 2", -2}, {3, L"old 3", -2}};
  auto after = [&](std::vector<Merged> added) {
    std::vector<Merged> all = kept;
    all.insert(all.end(), added.begin(), added.end());
    return all;
  };
  struct Case {
    const char* what;
    std::vector<Source> source;
    std::vector<Merged> merged;
    boundary_id_map_t ids;
    std::vector<Source> target;  // the open case's conditions
  };
  const Case cases[] = {
      {"four other conditions follow the open four",
       {{0, L"a", -1}, {1, L"b", -1}, {2, L"c", -1}, {3, L"d", -1}},
       after({{4, L"a", -2}, {5, L"b", -2}, {6, L"c", -2}, {7, L"d", -2}}),
       {{0, 4}, {1, 5}, {2, 6}, {3, 7}},
       open},
      {"a condition equal to an open one maps onto it",
       {{0, L"old 2", -1}, {1, L"new", -1}, {2, L"old 0", -1}},
       after({{4, L"new", -2}}),
       {{0, 2}, {1, 4}, {2, 0}},
       open},
      {"a base is created before its user",
       {{0, L"user", 1}, {1, L"base", -1}},
       after({{4, L"base", -2}, {5, L"user", 4}}),
       {{0, 5}, {1, 4}},
       open},
      {"a base equal to an open condition is named by its open id",
       {{0, L"user", 1}, {1, L"old 1", -1}},
       after({{4, L"user", 1}}),
       {{0, 4}, {1, 1}},
       open},
      {"a condition naming itself as base loses the base",
       {{0, L"self", 0}},
       after({{4, L"self", -2}}),
       {{0, 4}},
       open},
      {"a base outside the merged project names no open condition",
       {{0, L"a", 2}},
       after({{4, L"a", -1}}),
       {{0, 4}},
       open},
      {"equal conditions (ids aside) become one",
       {{0, L"same", -1}, {1, L"same", -1}, {2, L"other", -1}},
       after({{4, L"same", -2}, {5, L"other", -2}}),
       {{0, 4}, {1, 4}, {2, 5}},
       open},
      {"a loop of bases is cut",
       {{0, L"a", 1}, {1, L"b", 0}},
       after({{4, L"b", -1}, {5, L"a", 4}, {6, L"b", 5}}),
       {{0, 5}, {1, 6}},
       open},
      {"open ids with a gap: the added one follows the highest",
       {{0, L"a", -1}},
       {{0, L"old 0", -2}, {1, L"old 1", -2}, {5, L"old 5", -2}, {6, L"a", -2}},
       {{0, 6}},
       {{0, L"old 0", -1}, {1, L"old 1", -1}, {5, L"old 5", -1}}},
      {"into an empty case the merged conditions keep their ids",
       {{0, L"a", -1}, {1, L"b", 0}},
       {{0, L"a", -2}, {1, L"b", 0}},
       {{0, 0}, {1, 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = make_case(c.target);
    const auto source = make_case(c.source);
    const boundary_id_map_t ids = merge_boundary_conditions(*source, *target);
    EXPECT_EQ(contents(*target), c.merged);
    EXPECT_EQ(ids, c.ids);
  }
}

// Eleven merged conditions are added in the order of their ids, which
// their names do not sort in ("boundary10" before "boundary2").
TEST(MergeBoundaries, MergedConditionsAddedInTheirOwnOrder) {
  static const wchar_t* const names[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j", L"k"};
  std::vector<Source> source;
  std::vector<Merged> merged = {{0, L"open", -2}};
  boundary_id_map_t expected;
  for (int id = 0; id < 11; ++id) {
    source.push_back({id, names[id], -1});
    merged.push_back({id + 1, names[id], -2});
    expected[id] = id + 1;
  }
  const auto target = make_case({{0, L"open", -1}});
  EXPECT_EQ(merge_boundary_conditions(*make_case(source), *target), expected);
  std::vector<Merged> got = contents(*target);
  std::sort(got.begin(), got.end(), [](const Merged& a, const Merged& b) { return a.id < b.id; });
  EXPECT_EQ(got, merged);
}

// Into a case whose drawing is empty the merge is a load: the list holds
// the merged conditions alone, in their own places (a new project's
// defaults beside them offered two "Internal" of other humidities); the
// case's couples stay only where the merged list holds both of their
// conditions, renumbered, the merged couples translated after them.
TEST(MergeBoundaries, IntoAnEmptyDrawingTheListIsTheMergedOne) {
  const auto target = make_case({{0, L"mine", -1}, {1, L"a", -1}, {2, L"also mine", 0}, {3, L"b", -1}},
                                {{0, 2}, {1, 3}, {1, 0}});
  const auto source = make_case({{0, L"a", -1}, {1, L"b", -1}}, {{1, 0}});
  const boundary_id_map_t ids = take_boundary_conditions(*source, *target);
  EXPECT_EQ(ids, (boundary_id_map_t{{0, 0}, {1, 1}}));
  std::vector<Merged> got = contents(*target);
  std::sort(got.begin(), got.end(), [](const Merged& a, const Merged& b) { return a.id < b.id; });
  EXPECT_EQ(got, (std::vector<Merged>{{0, L"a", -2}, {1, L"b", -2}}));
  merge_boundary_couples(*source, *target, ids);
  std::vector<std::pair<int, int>> couples;
  for (const ParameterMap& c : ci::parameter_value<std::vector<ParameterMap>>(
           "couples", boost::dynamic_pointer_cast<PMV>(target->Get("algorithm_parameters", "boundary_coupling").lock())
                          ->GetParameterMap()))
    couples.emplace_back(ci::parameter_value<int>("internal_id", c), ci::parameter_value<int>("external_id", c));
  EXPECT_EQ(couples, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
}

// A merged condition named as an open one maps onto it only when equal in
// every value a run reads: one that differs in its type, a fixed
// temperature, a monthly list or its location is added after the open
// list, and the open drawing's edges keep the open values.
TEST(MergeBoundaries, SameNamedConditionsOfOtherValuesStayApart) {
  using Edit = std::function<void(ParameterMap&)>;
  const auto flows = [](Edit e) {
    return [e](ParameterMap& c) {
      for (const char* v : {"flows", "dew", "mold"}) e(boost::any_cast<ParameterMap&>(c[v]));
    };
  };
  const auto monthly = [](float january) {
    return [january](ParameterMap& v) {
      std::vector<float> m(12, 18.0f);
      m[0] = january;
      v["air_temperature_type"] = std::string("per_month");
      v["air_temperature_per_month"] = m;
    };
  };
  const auto located = [](int city) {
    return [city](ParameterMap& v) {
      v["air_temperature_type"] = std::string("climatic_zone");
      v["air_temperature_climatic_country"] = 1;
      v["air_temperature_climatic_city"] = city;
    };
  };
  const auto fixed = [](double t) {
    return [t](ParameterMap& c) {
      c["type"] = std::string("fixed_temperature");
      for (const char* v : {"flows", "dew", "mold"}) boost::any_cast<ParameterMap&>(c[v])["temperature"] = t;
    };
  };
  struct Case {
    const char* what;
    Edit open, merged;
    bool apart;
  };
  const Case cases[] = {
      {"equal", fixed(12.0), fixed(12.0), false},
      {"a type", {}, fixed(0.0), true},
      {"a fixed temperature", fixed(12.0), fixed(13.0), true},
      {"a monthly list", flows(monthly(2.0f)), flows(monthly(3.0f)), true},
      {"the same monthly list", flows(monthly(2.0f)), flows(monthly(2.0f)), false},
      {"a location", flows(located(3)), flows(located(4)), true},
      {"the kind of humidity", {}, flows([](ParameterMap& v) { v["humidity_type"] = std::string("per_month"); }),
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto target = make_case({{0, L"Internal", -1}});
    const auto source = make_case({{0, L"Internal", -1}});
    const auto edit = [](const Dictionary& d, const Edit& e) {
      if (!e) return;
      const auto v = boost::dynamic_pointer_cast<PMV>(d.GetGroup("boundaries").begin()->second.lock());
      ParameterMap c = v->GetParameterMap();
      e(c);
      v->SetParameterMap(c, false);
    };
    edit(*target, k.open);
    edit(*source, k.merged);
    EXPECT_EQ(merge_boundary_conditions(*source, *target), (boundary_id_map_t{{0, k.apart ? 1 : 0}}));
    EXPECT_EQ(contents(*target).size(), k.apart ? 2u : 1u);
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
