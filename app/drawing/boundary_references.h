// The references to boundaries (by their index in the boundary list) that
// the boundary list's operations keep right, without a window: the couples
// of the coupling map and its main couple, the increased-resistance
// algorithm's two boundaries, and each variant's base boundary. Also the
// couple dialog's checks, the names of detected groups and the union of the
// couples the previews detect. Messages come back as translated texts for
// the caller to show ("Warning" or "Error" caption, as each says).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/parameter_map.h"

namespace VexalmorinthapelWidgets {

using BoundaryList = std::vector<ci::ParameterMap>;
using BoundaryCouple = std::pair<int, int>;  // internal, external

// The couples of a coupling map ("couples"; empty when absent).
std::vector<ci::ParameterMap> boundary_couples(const ci::ParameterMap& coupling);
// "internal name / external name"; empty when either name cannot be read.
std::wstring boundary_couple_label(const BoundaryList& boundaries, const ci::ParameterMap& couple);

// A changed map with the warnings its change calls for, in order.
struct ReferenceFix {
  ci::ParameterMap map;
  std::vector<std::wstring> warnings;
};

// Couple `removed` has left the map's list: the main couple
// moves up behind it; the main couple itself, or one now past the end,
// becomes -1 with a warning. A map without a main couple is left as it is.
ReferenceFix main_couple_after_removal(const ci::ParameterMap& coupling, int removed);
// The user removes couple k: nothing for a k outside the list.
ReferenceFix couples_without_couple(const ci::ParameterMap& coupling, int k);
// Boundary w is removed from the list (names read before the removal):
// every couple naming it goes with a warning (and the main couple is kept
// right), later indices move down by one.
ReferenceFix couples_without_boundary(const ci::ParameterMap& coupling, const BoundaryList& boundaries, int w);
// Boundaries w and t trade places in every couple.
ci::ParameterMap couples_with_swapped_boundaries(const ci::ParameterMap& coupling, int w, int t);

// Boundary w is removed: an algorithm that names it is switched off (one
// warning), later indices move down by one.
ReferenceFix increased_resistance_without_boundary(const ci::ParameterMap& increased, int w);
ci::ParameterMap increased_resistance_with_swapped_boundaries(const ci::ParameterMap& increased, int w, int t);

// The boundaries whose map changed (index order) and the warnings.
struct BaseFix {
  std::vector<int> changed;
  std::vector<std::wstring> warnings;
};
// Boundary w is removed (`boundaries` is the list without it): variants
// based on it get their own parameters (one warning each), later bases move
// down by one.
BaseFix base_boundaries_without_boundary(BoundaryList& boundaries, int w);
// Boundaries w and t trade places as bases.
std::vector<int> base_boundaries_with_swapped(BoundaryList& boundaries, int w, int t);

// The couple dialog's answer (a, b) for couple k (-1 or past the end: a new
// couple): the refusal's text ("Error"), empty when accepted.
std::wstring couple_refusal(const ci::ParameterMap& coupling, int k, int a, int b);
// The couple put at k, or appended for a k outside the list.
ci::ParameterMap couples_with_couple(const ci::ParameterMap& coupling, int k, int a, int b);

// One name per detected group, pairwise different: the first "group" text
// of its boundaries not given yet, else the smallest free number.
std::vector<std::wstring> name_groups(const std::vector<std::vector<int>>& groups, const BoundaryList& boundaries);
// The couples of all previews, each once, in order of first appearance.
std::vector<BoundaryCouple> union_of_couples(const std::vector<std::vector<BoundaryCouple>>& detected);

}  // namespace VexalmorinthapelWidgets
