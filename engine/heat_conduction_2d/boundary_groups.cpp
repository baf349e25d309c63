// Temperature and analysis groups of the boundaries: which boundaries stand
// for one physical space, and how they are listed in the results.
#include <algorithm>
#include <deque>
#include <map>

#include "engine/heat_conduction_2d/boundary_curves.h"
#include "engine/heat_conduction_2d/boundary_solver.h"

namespace ci::heat_conduction_2d {

// Used boundaries that are not air each take a group of their own first, so they get the lowest
// group numbers; air boundaries follow, grouped as group_by says. With air at 20, a fixed
// temperature, air at 0 and air at 20 as ids 0 to 3, grouping by temperature gives {1}, {0, 3},
// {2}.
void BoundarySolver::BuildGroups() {
  used_ids.clear();
  groups.clear();
  analysis_groups.clear();
  group_of.clear();
  std::set<int> handled;

  for (const ParameterMap& c : conditions) {
    const int k = ConditionId(c);
    if (used.empty() || used(k)) {
      used_ids.insert(k);
      if (parameter_value<std::string>("type", c) != "environment_air") {
        groups.push_back({k});
        handled.insert(k);
      }
    } else {
      handled.insert(k);
    }
  }

  // Needs handled complete, with the unused and the non-air ids in it: only used air boundaries
  // can enter an analysis group.
  GroupByLabel("analysis_group", handled, analysis_groups);

  std::string group_by;
  get_parameter("group_by", grouping, group_by);
  if (group_by == "temperature") {
    std::vector<id_list_t> list;
    std::map<int, std::size_t> assigned;
    for (const ParameterMap& a : conditions) {
      const int k = ConditionId(a);
      if (handled.count(k)) continue;
      if (!assigned.count(k)) {
        assigned[k] = list.size();
        list.push_back({k});
      }
      const std::size_t g = assigned[k];
      for (const ParameterMap& b : conditions) {
        const int j = ConditionId(b);
        // An id already placed is skipped, so none lands in two groups.
        if (&a == &b || handled.count(j) || assigned.count(j)) continue;
        if (HaveSameAirTemperature(a, b)) {
          list[g].push_back(j);
          assigned[j] = g;
        }
      }
    }
    // SplitGroups appends, which keeps the single groups made above in front.
    SplitGroups(list, groups);
  } else if (group_by == "group") {
    // An air boundary without a label enters no list here, so it ends without a group and without
    // an entry in group_of.
    std::vector<id_list_t> list;
    GroupByLabel("group", handled, list);
    SplitGroups(list, groups);
  } else {
    for (const ParameterMap& c : conditions) {
      const int k = ConditionId(c);
      if (!handled.count(k)) groups.push_back({k});
    }
  }

  // Inverts groups, so it must come last, when the positions no longer change.
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (int id : groups[g]) group_of[id] = static_cast<int>(g);
}

namespace {

// A missing key leaves the default in place, so an absent entry equals one that states the
// default: no air_temperature matches 0.0. The comparison is exact, without tolerance.
template <class T>
bool same_value(const std::string& key, const ParameterMap& a, const ParameterMap& b, T def) {
  T x = def, y = def;
  get_parameter(key, a, x);
  get_parameter(key, b, y);
  return x == y;
}

}  // namespace

// Compares how the temperatures are defined, not the values they yield: a fixed 5 and a curve
// constant at 5 stay apart. A condition without a type counts as fixed; an unknown type matches
// nothing, not even itself.
bool BoundarySolver::HaveSameAirTemperature(const ParameterMap& a, const ParameterMap& b) const {
  if (parameter_value<std::string>("type", a) != "environment_air" ||
      parameter_value<std::string>("type", b) != "environment_air")
    return false;
  std::string ta = "fixed", tb = "fixed";
  get_parameter("air_temperature_type", a, ta);
  get_parameter("air_temperature_type", b, tb);
  if (ta != tb) return false;

  if (ta == "fixed") return same_value<double>("air_temperature", a, b, 0.0);
  if (ta == "climatic_zone")
    return same_value<int>("air_temperature_climatic_country", a, b, 0) &&
           same_value<int>("air_temperature_climatic_city", a, b, 0) &&
           same_value<int>("air_temperature_climatic_town", a, b, -1) &&
           same_value<float>("air_temperature_climatic_altitude", a, b, 0.0f);
  if (ta == "houses") return same_value<std::vector<int>>("air_temperature_houses", a, b, std::vector<int>(12, 0));
  if (ta == "per_month")
    return same_value<std::vector<float>>("air_temperature_per_month", a, b, std::vector<float>(12, 0.0f));
  if (ta == "int_ext_prop" || ta == "ext_prop") return same_value<float>("air_temperature_factor", a, b, 1.0f);
  if (ta == "curve") {
    numeric::InterpolationCurveBuilder<double> ca, cb;
    get_parameter("air_temperature_curve", a, ca);
    get_parameter("air_temperature_curve", b, cb);
    return ca.IsSameCurve(cb);
  }
  return false;
}

// Groups are numbered by the first appearance of their label: x, y, x on ids 0, 1, 2 gives {0, 2},
// {1}. Whatever out held before is replaced.
void BoundarySolver::GroupByLabel(const std::string& key, const std::set<int>& excluded,
                                  std::vector<id_list_t>& out) const {
  std::vector<id_list_t> list;
  std::map<std::wstring, std::size_t> number;
  for (const ParameterMap& c : conditions) {
    const int k = ConditionId(c);
    if (excluded.count(k)) continue;
    std::wstring label;
    if (!get_parameter(key, c, label) || label.empty()) continue;
    const auto [it, added] = number.emplace(label, list.size());
    if (added) list.emplace_back();
    list[it->second].push_back(k);
  }
  out = std::move(list);
}

// Contact is followed only through members of the same group: two that are linked just by a
// boundary of another group stay apart. The predicate is asked about a pair in one order, so it
// has to be symmetric.
void BoundarySolver::SplitGroups(const std::vector<id_list_t>& input, std::vector<id_list_t>& output) const {
  bool connected_only = false;
  get_parameter("connected_only", grouping, connected_only);
  for (const id_list_t& group : input) {
    if (!connected_only) {
      id_list_t sorted = group;
      std::sort(sorted.begin(), sorted.end());
      output.push_back(std::move(sorted));
      continue;
    }
    std::set<int> visited;
    for (int s : group) {
      if (visited.count(s)) continue;
      visited.insert(s);
      id_list_t component{s};
      std::deque<int> queue{s};
      // Breadth-first search from s. In {0, 1, 2, 3} with 3 touching 0 and 1, 0 brings in 3 and 3
      // brings in 1; 2 then starts its own component.
      while (!queue.empty()) {
        const int x = queue.front();
        queue.pop_front();
        for (int y : group) {
          if (visited.count(y) || y == x || !connected(x, y)) continue;
          visited.insert(y);
          component.push_back(y);
          queue.push_back(y);
        }
      }
      std::sort(component.begin(), component.end());
      output.push_back(std::move(component));
    }
  }
}

// An id serves as position in conditions; one out of range keeps its place in the id list but adds
// no name.
void BoundarySolver::StoreGroups(const std::vector<id_list_t>& list, const std::string& prefix) {
  std::vector<boost::any> ids, readable;
  for (std::size_t g = 0; g < list.size(); ++g) {
    std::vector<boost::any> members;
    std::wstring names;
    for (std::size_t j = 0; j < list[g].size(); ++j) {
      const int id = list[g][j];
      members.emplace_back(id);
      if (j) names += L" - ";
      if (IsValidId(id)) names += boundary_condition_name(conditions[id]);
    }
    ids.emplace_back(std::move(members));
    ParameterMap entry;
    entry["name"] = std::to_wstring(g + 1);
    entry["value"] = names;
    readable.emplace_back(std::move(entry));
  }
  results[prefix + "groups"] = ids;
  results[prefix + "groups_readable"] = readable;
}

// Stores what BuildGroups left, so that has to run first; UpdateResults empties the results before
// it calls this.
void BoundarySolver::StoreAllGroups() {
  StoreGroups(groups, "");
  StoreGroups(analysis_groups, "analysis_");
}

}  // namespace ci::heat_conduction_2d
