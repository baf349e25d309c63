#include "app/project/merge_boundaries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {

namespace {

using ci::ParameterMap;
using PMV = ci::ParameterMapAlgorithmValidator;

boost::shared_ptr<PMV> condition_of(const ci::AlgorithmValidatorWeakPtr& entry) {
  return boost::dynamic_pointer_cast<PMV>(entry.lock());
}

int id_of(const ParameterMap& condition) {
  int id = -1;
  ci::get_parameter_int("id", condition, id);
  return id;
}

// The first condition of the group (name order) whose "id" is `id`.
ci::AlgorithmValidatorPtr find_condition(const ci::DictionaryAlgorithmValidator::Group& group, int id) {
  for (const auto& [name, entry] : group)
    if (const auto c = condition_of(entry); c && id_of(c->GetParameterMap()) == id) return c;
  return {};
}

// The id and the name of a condition added to the group: after every id it
// holds (dense from 0 as the boundary editor keeps them, so the next one),
// under a name no entry has.
std::pair<int, std::string> next_condition(const ci::DictionaryAlgorithmValidator::Group& group) {
  int n = static_cast<int>(group.size());
  for (const auto& [name, entry] : group)
    if (const auto c = condition_of(entry)) n = std::max(n, id_of(c->GetParameterMap()) + 1);
  for (;; ++n) {
    char key[32];
    std::snprintf(key, sizeof key, "boundary%i", n);
    if (!group.count(key)) return {n, key};
  }
}

// Merges the bases the variants name and points the variants at their
// target ids.
void resolve_bases(ParameterMap& p, const boundary_visited_t& visited, boundary_id_map_t& ids,
                   ci::DictionaryAlgorithmValidator& target, const ci::DictionaryAlgorithmValidator::Group& source) {
  const int own = id_of(p);
  for (const std::string& name : ci::heat_conduction_2d::boundary_condition_variants()) {
    ParameterMap* v = nullptr;
    if (!ci::get_parameter_ptr(name, p, v)) continue;
    int base = -1;
    ci::get_parameter_int("base_boundary_id", *v, base);
    if (base == own) {
      v->erase("base_boundary_id");
    } else if (base != -1) {
      // A base the merged project does not hold names none of the open
      // project's conditions either: the run then says it is missing.
      if (const ci::AlgorithmValidatorPtr b = find_condition(source, base))
        merge_boundary_condition(b, visited, ids, target, source);
      (*v)["base_boundary_id"] = translate_boundary_id(ids, base);
    }
  }
}

// Every condition of the group, in the order of their ids (names sort
// "boundary10" before "boundary2"), so that those it adds follow that
// order.
boundary_id_map_t merge_group(const ci::DictionaryAlgorithmValidator::Group& conditions,
                              ci::DictionaryAlgorithmValidator& target) {
  boundary_id_map_t ids;
  std::vector<std::pair<int, ci::AlgorithmValidatorPtr>> byId;
  for (const auto& [name, entry] : conditions)
    if (const auto c = condition_of(entry)) byId.emplace_back(id_of(c->GetParameterMap()), c);
  std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, c] : byId) merge_boundary_condition(c, {}, ids, target, conditions);
  return ids;
}

// The couples, translated, appended to the target's unless it holds the
// same pair already; pairs naming an unknown id are dropped.
void add_couples(const std::vector<ParameterMap>& added, ci::DictionaryAlgorithmValidator& target,
                 const boundary_id_map_t& ids);

using P = ci::math::vec2<double>;

double point_segment_distance(const P& p, const P& a, const P& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

boundary_segments_t assigned_outline(const ci::heat_conduction_2d::boundary_graph_t& graph) {
  boundary_segments_t out;
  for (const auto* a : graph.arches)
    if (a && a->boundaryID != -1 && ci::geometry::has_single_adjacency(graph, a)) out.emplace_back(a->v1, a->v2);
  return out;
}

bool lies_along(const ci::heat_conduction_2d::boundary_graph_t::Arch& arch, const boundary_segments_t& faces,
                double tolerance) {
  return std::any_of(faces.begin(), faces.end(), [&](const auto& f) {
    return point_segment_distance(arch.v1, f.first, f.second) <= tolerance &&
           point_segment_distance(arch.v2, f.first, f.second) <= tolerance;
  });
}

void merge_boundary_condition(const ci::AlgorithmValidatorPtr& condition, boundary_visited_t visited,
                              boundary_id_map_t& ids, ci::DictionaryAlgorithmValidator& target,
                              const ci::DictionaryAlgorithmValidator::Group& source) {
  const auto c = boost::dynamic_pointer_cast<PMV>(condition);
  if (!c || !visited.insert(condition).second) return;
  ParameterMap p = c->GetParameterMap();
  resolve_bases(p, visited, ids, target, source);
  const int sourceId = id_of(p);
  const ci::DictionaryAlgorithmValidator::Group& merged = target.GetGroup("boundaries");
  for (const auto& [name, entry] : merged)
    if (const auto t = condition_of(entry); t && ci::heat_conduction_2d::boundary_conditions_equal(p, t->GetParameterMap())) {
      ids[sourceId] = id_of(t->GetParameterMap());
      return;
    }
  const auto [n, key] = next_condition(merged);
  auto v = boost::make_shared<PMV>("boundary", ci::heat_conduction_2d::boundary_condition_descriptors());
  ids[sourceId] = n;
  p["id"] = n;
  v->SetParameterMap(p, true);
  target.Add(v, "boundaries", key);
}

boundary_id_map_t merge_boundary_conditions(const ci::DictionaryAlgorithmValidator& source,
                                            ci::DictionaryAlgorithmValidator& target) {
  return merge_group(source.GetGroup("boundaries"), target);
}

boundary_id_map_t take_boundary_conditions(const ci::DictionaryAlgorithmValidator& source,
                                           ci::DictionaryAlgorithmValidator& target) {
  // The target's own go: the list is the file's, as a load makes it.
  const ci::DictionaryAlgorithmValidator::Group own = target.GetGroup("boundaries");
  std::vector<std::pair<int, ParameterMap>> held;
  for (const auto& [name, entry] : own)
    if (const auto c = condition_of(entry)) held.emplace_back(id_of(c->GetParameterMap()), c->GetParameterMap());
  for (const auto& [name, entry] : own) target.Remove("boundaries", name);
  const boundary_id_map_t ids = merge_group(source.GetGroup("boundaries"), target);
  // A couple of the target's stays where the file holds both of its
  // conditions (equal in every value and name); the others named
  // conditions that are gone.
  boundary_id_map_t kept;
  for (const auto& [id, c] : held)
    for (const auto& [name, entry] : target.GetGroup("boundaries"))
      if (const auto t = condition_of(entry); t && ci::heat_conduction_2d::boundary_conditions_equal(c, t->GetParameterMap())) {
        kept[id] = id_of(t->GetParameterMap());
        break;
      }
  if (const auto coupling = condition_of(target.Get("algorithm_parameters", "boundary_coupling"))) {
    ParameterMap map = coupling->GetParameterMap();
    std::vector<ParameterMap> couples;
    ci::get_parameter("couples", map, couples);
    map["couples"] = std::vector<ParameterMap>();
    coupling->SetParameterMap(map, true);
    add_couples(couples, target, kept);
  }
  return ids;
}

int translate_boundary_id(const boundary_id_map_t& ids, int id) {
  const auto it = ids.find(id);
  return it == ids.end() ? -1 : it->second;
}

void renumber_boundary_ids(ci::heat_conduction_2d::boundary_graph_t& graph, const boundary_id_map_t& ids) {
  for (auto* a : graph.arches)
    if (a && a->boundaryID != -1) a->boundaryID = translate_boundary_id(ids, a->boundaryID);
}

void merge_boundary_couples(const ci::DictionaryAlgorithmValidator& source, ci::DictionaryAlgorithmValidator& target,
                            const boundary_id_map_t& ids) {
  const auto from = condition_of(source.Get("algorithm_parameters", "boundary_coupling"));
  if (!from) return;
  std::vector<ParameterMap> added;
  ci::get_parameter("couples", from->GetParameterMap(), added);
  add_couples(added, target, ids);
}

namespace {

void add_couples(const std::vector<ParameterMap>& added, ci::DictionaryAlgorithmValidator& target,
                 const boundary_id_map_t& ids) {
  const auto to = condition_of(target.Get("algorithm_parameters", "boundary_coupling"));
  if (!to) return;
  ParameterMap map = to->GetParameterMap();
  std::vector<ParameterMap> couples;
  ci::get_parameter("couples", map, couples);
  auto id = [](const ParameterMap& m, const char* key) {
    int v = -1;
    ci::get_parameter_int(key, m, v);
    return v;
  };
  for (const ParameterMap& couple : added) {
    const int in = translate_boundary_id(ids, id(couple, "internal_id"));
    const int ex = translate_boundary_id(ids, id(couple, "external_id"));
    if (in == -1 || ex == -1) continue;
    bool present = false;
    for (const ParameterMap& c : couples) present = present || (id(c, "internal_id") == in && id(c, "external_id") == ex);
    if (!present) couples.push_back(ParameterMap{{"internal_id", in}, {"external_id", ex}});
  }
  map["couples"] = couples;
  to->SetParameterMap(map, true);
}

}  // namespace

}  // namespace Ombrelquasite
