/*
 * Recomputes what refers to a boundary or a couple by index when the boundary list loses an entry
 * or trades two, and also checks and stores couples, names groups and merges detected couples. The
 * coupling and increased-resistance maps are left alone and a corrected copy is returned, with
 * warnings where a removal drops something; only base references are edited in place, in the list
 * passed in. Ids above a removed boundary go down by one. Dropping a boundary can drop couples,
 * and each dropped couple may in turn move the index of the main couple.
 */
#include "app/drawing/boundary_references.h"

#include <algorithm>
#include <functional>
#include <set>

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace VexalmorinthapelWidgets {

using ci::ParameterMap;

namespace {

// The value starts as the fallback, so a read that stores nothing returns it. A fallback of -1
// keeps a missing id from matching any boundary.
int int_or(const ParameterMap& map, const char* key, int fallback) {
  int value = fallback;
  ci::get_parameter_int(key, map, value);
  return value;
}

void set_couples(ParameterMap& coupling, const std::vector<ParameterMap>& couples) {
  ci::set_parameter("couples", coupling, couples);
}

// An index outside the list gives an empty name, so a warning about a couple with a stale id can
// still be put together.
std::wstring name_of(const BoundaryList& boundaries, int index) {
  return index >= 0 && index < static_cast<int>(boundaries.size()) ? ci::parameter_wstring("name", boundaries[index])
                                                                    : std::wstring();
}

// a <-> b for one index.
int swapped(int id, int a, int b) { return id == a ? b : (id == b ? a : id); }

}  // namespace

// The result is a copy: changes to it count only once set_couples has stored them in a map.
std::vector<ParameterMap> boundary_couples(const ParameterMap& coupling) {
  std::vector<ParameterMap> couples;
  ci::get_parameter("couples", coupling, couples);
  return couples;
}

std::wstring boundary_couple_label(const BoundaryList& boundaries, const ParameterMap& couple) {
  // A missing id reads as boundary 0. An id outside the list or a name that cannot be read gives
  // an empty label, never half of one.
  const int internal = int_or(couple, "internal_id", 0), external = int_or(couple, "external_id", 0);
  std::wstring a, b;
  if (internal < 0 || external < 0 || internal >= static_cast<int>(boundaries.size()) ||
      external >= static_cast<int>(boundaries.size()) || !ci::get_parameter_wstring("name", boundaries[internal], a) ||
      !ci::get_parameter_wstring("name", boundaries[external], b))
    return {};
  return a + L" / " + b;
}

// `removed` is the couple's place before the removal, but `coupling` must already lack it, because
// its size is compared below. With main couple 2, removing couple 0 gives 1, and removing couple 2
// gives -1 with a warning.
ReferenceFix main_couple_after_removal(const ParameterMap& coupling, int removed) {
  ReferenceFix fix{coupling, {}};
  int main = int_or(coupling, "int_ext_couple", -1);
  if (main == -1) return fix;
  // Only a removal before the main couple shifts it. After a later one the index stays, unless it
  // points past the shortened list, which counts as removed too.
  if (removed < main) {
    --main;
  } else if (removed == main || main >= static_cast<int>(boundary_couples(coupling).size())) {
    fix.warnings.push_back(ci::translate("Main internal/external couple has been removed."));
    main = -1;
  }
  ci::set_parameter("int_ext_couple", fix.map, main);
  return fix;
}

ReferenceFix couples_without_couple(const ParameterMap& coupling, int k) {
  std::vector<ParameterMap> couples = boundary_couples(coupling);
  // An index outside the list, such as -1 for no selection, changes nothing and gives no warning.
  if (k < 0 || k >= static_cast<int>(couples.size())) return {coupling, {}};
  couples.erase(couples.begin() + k);
  ParameterMap map = coupling;
  set_couples(map, couples);
  return main_couple_after_removal(map, k);
}

// `boundaries` must still contain `w`, since the warnings look names up by the old ids. Without
// boundary 1, couple (2, 0) becomes (1, 0), while (0, 1) is dropped.
ReferenceFix couples_without_boundary(const ParameterMap& coupling, const BoundaryList& boundaries, int w) {
  ReferenceFix fix{coupling, {}};
  std::vector<ParameterMap> couples = boundary_couples(coupling);
  // No increment here: k advances only past a couple that is kept.
  for (std::size_t k = 0; k < couples.size();) {
    ParameterMap& couple = couples[k];
    const int internal = int_or(couple, "internal_id", -1), external = int_or(couple, "external_id", -1);
    if (internal != w && external != w) {
      if (internal > w) ci::set_parameter("internal_id", couple, internal - 1);
      if (external > w) ci::set_parameter("external_id", couple, external - 1);
      ++k;
      continue;
    }
    // The couple that moves into this place is examined next.
    fix.warnings.push_back(ci::translate("Selected boundary is used by boundary couple") + L" \"" +
                           name_of(boundaries, internal) + L" / " + name_of(boundaries, external) + L"\". " +
                           ci::translate("This couple will be removed."));
    couples.erase(couples.begin() + static_cast<std::ptrdiff_t>(k));
    // Stored before the main couple is looked at, because that step measures the list in the map.
    // The main index is corrected after each drop, so k always fits it: with main 2, dropping the
    // first two couples, both at k = 0, takes it to 1 and then 0.
    set_couples(fix.map, couples);
    ReferenceFix main = main_couple_after_removal(fix.map, static_cast<int>(k));
    fix.map = std::move(main.map);
    fix.warnings.insert(fix.warnings.end(), main.warnings.begin(), main.warnings.end());
  }
  // Ids shifted since the last drop, or all of them if nothing was dropped, exist only in the
  // local list until now.
  set_couples(fix.map, couples);
  return fix;
}

// Couples keep their places, so the main couple index needs no change. Trading 3 and 2 turns (3,
// 0) into (2, 0) and (2, 1) into (3, 1).
ParameterMap couples_with_swapped_boundaries(const ParameterMap& coupling, int w, int t) {
  std::vector<ParameterMap> couples = boundary_couples(coupling);
  for (ParameterMap& couple : couples)
    for (const char* key : {"internal_id", "external_id"}) {
      int id = 0;
      // An id that is missing stays missing instead of being written as 0.
      if (ci::get_parameter_int(key, couple, id)) ci::set_parameter(key, couple, swapped(id, w, t));
    }
  ParameterMap map = coupling;
  set_couples(map, couples);
  return map;
}

ReferenceFix increased_resistance_without_boundary(const ParameterMap& increased, int w) {
  ReferenceFix fix{increased, {}};
  int target = int_or(increased, "boundary_to_increase", -1), used = int_or(increased, "increased_boundary", -1);
  // Losing either boundary disables the whole algorithm, so both ids are cleared, including the
  // one that still exists.
  if (w == target || w == used) {
    fix.warnings.push_back(
        ci::translate("Removed boundary was used by increased resistance algorithm. This will be disabled."));
    ci::set_parameter("active", fix.map, false);
    target = used = -1;
  } else {
    // An unset id of -1 is never above a valid `w` and stays -1.
    if (target > w) --target;
    if (used > w) --used;
  }
  ci::set_parameter("boundary_to_increase", fix.map, target);
  ci::set_parameter("increased_boundary", fix.map, used);
  return fix;
}

ParameterMap increased_resistance_with_swapped_boundaries(const ParameterMap& increased, int w, int t) {
  ParameterMap map = increased;
  for (const char* key : {"boundary_to_increase", "increased_boundary"})
    ci::set_parameter(key, map, swapped(int_or(increased, key, -1), w, t));
  return map;
}

namespace {

// Runs `edit` on each variant sub-map of each boundary (index order, variant
// order) with its base id; a sub-map `edit` changed is written back. The
// indices of the boundaries written, in order.
std::vector<int> edit_base_references(
    BoundaryList& boundaries,
    const std::function<bool(ParameterMap& variant, int base, ParameterMap& boundary, const std::string& key)>& edit) {
  std::vector<int> changed;
  for (int j = 0; j < static_cast<int>(boundaries.size()); ++j) {
    ParameterMap& boundary = boundaries[static_cast<std::size_t>(j)];
    for (const std::string& key : ci::heat_conduction_2d::boundary_condition_variants()) {
      // A variant the boundary lacks is an empty map with base id -1. Both edits below turn that
      // down for valid indices, so no empty variant is written into the boundary.
      ParameterMap sub;
      ci::get_parameter(key, boundary, sub);
      if (!edit(sub, int_or(sub, "base_boundary_id", -1), boundary, key)) continue;
      ci::set_parameter(key, boundary, sub);
      // Boundaries are visited in order, so comparing with the last entry is enough to list one
      // only once, even when several of its variants changed.
      if (changed.empty() || changed.back() != j) changed.push_back(j);
    }
  }
  return changed;
}

}  // namespace

BaseFix base_boundaries_without_boundary(BoundaryList& boundaries, int w) {
  BaseFix fix;
  fix.changed = edit_base_references(
      boundaries, [&](ParameterMap& sub, int base, ParameterMap& boundary, const std::string& key) {
        if (base < w) return false;  // none, or before the removed one
        // Without boundary 1, a base id of 2 becomes 1, while a base id of 1 falls through to the
        // reset below.
        if (base > w) {
          ci::set_parameter("base_boundary_id", sub, base - 1);
          return true;
        }
        // The base and its id are reset together, so the variant no longer borrows from anywhere.
        ci::set_parameter("base", sub, std::string("none"));
        ci::set_parameter("base_boundary_id", sub, -1);
        fix.warnings.push_back(ci::translate("Removed boundary was used by") + L" \"" +
                               ci::parameter_wstring("name", boundary) + L"\" " + ci::translate("as a base for") +
                               L" \"" + std::wstring(key.begin(), key.end()) + L"\". " +
                               ci::translate("Now it has dedicated parameters."));
        return true;
      });
  return fix;
}

std::vector<int> base_boundaries_with_swapped(BoundaryList& boundaries, int w, int t) {
  return edit_base_references(boundaries, [&](ParameterMap& sub, int base, ParameterMap&, const std::string&) {
    // Returning false keeps the boundary out of the returned list, so only boundaries that really
    // changed are reported.
    if (base != w && base != t) return false;
    ci::set_parameter("base_boundary_id", sub, swapped(base, w, t));
    return true;
  });
}

// An empty text means the couple is accepted. Place k is skipped, so a couple may be saved
// unchanged; -1 skips nothing and checks a new couple against the whole list. The order within a
// pair counts: (5, 2) is not refused because of (2, 5).
std::wstring couple_refusal(const ParameterMap& coupling, int k, int a, int b) {
  if (a == -1 || b == -1) return ci::translate("Invalid selection. Operation aborted.");
  if (a == b) return ci::translate("Internal boundary must be different from external one. Operation aborted.");
  const std::vector<ParameterMap> couples = boundary_couples(coupling);
  for (int i = 0; i < static_cast<int>(couples.size()); ++i)
    if (i != k && int_or(couples[i], "internal_id", -1) == a && int_or(couples[i], "external_id", -1) == b)
      return ci::translate("This couple has already been added. Operation aborted.");
  return {};
}

// A k inside the list replaces that couple, any other k appends. Nothing is checked here;
// couple_refusal does that.
ParameterMap couples_with_couple(const ParameterMap& coupling, int k, int a, int b) {
  std::vector<ParameterMap> couples = boundary_couples(coupling);
  const ParameterMap couple{{"internal_id", a}, {"external_id", b}};
  if (k >= 0 && k < static_cast<int>(couples.size()))
    couples[static_cast<std::size_t>(k)] = couple;
  else
    couples.push_back(couple);
  ParameterMap map = coupling;
  set_couples(map, couples);
  return map;
}

std::vector<std::wstring> name_groups(const std::vector<std::vector<int>>& groups, const BoundaryList& boundaries) {
  std::vector<std::wstring> names;
  std::set<std::wstring> given;
  for (const std::vector<int>& group : groups) {
    std::wstring name;
    for (int b : group) {
      const std::wstring text = b >= 0 && b < static_cast<int>(boundaries.size())
                                    ? ci::parameter_wstring("group", boundaries[static_cast<std::size_t>(b)])
                                    : std::wstring();
      // True only for a text no earlier group has met, so two groups never share a name: two
      // groups whose boundaries all say "Glass" become "Glass" and "1".
      if (given.insert(text).second) {
        name = text;
        break;
      }
    }
    // Takes the lowest number not yet used as a text: if an earlier group is already called "1",
    // this one becomes "2".
    if (name.empty()) {
      int n = 1;
      while (given.count(std::to_wstring(n))) ++n;
      name = std::to_wstring(n);
      given.insert(name);
    }
    names.push_back(name);
  }
  return names;
}

// Keeps the first occurrence of each couple, so the order follows the detections as they were
// passed in.
std::vector<BoundaryCouple> union_of_couples(const std::vector<std::vector<BoundaryCouple>>& detected) {
  std::vector<BoundaryCouple> all;
  for (const auto& couples : detected)
    for (const BoundaryCouple& c : couples)
      if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
  return all;
}

}  // namespace VexalmorinthapelWidgets
