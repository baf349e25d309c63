// Boundary conditions of a merged project carried into a boundary case of
// the open one. The open case keeps its conditions, their ids and
// everything that names them; a merged condition equal to one the case
// holds ("id" ignored, its bases merged first) maps onto it, any other is
// added after them. The merged drawing's couples and arches are translated
// through the id map this makes.
//
// Ids the map does not know (a damaged or hand-edited file) translate to
// -1: such arches become unassigned and couples naming them are dropped,
// rather than landing on one of the open project's conditions.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/graph_types.h"

namespace Ombrelquasite {

using boundary_id_map_t = std::map<int, int>;  // source condition id -> target id
using boundary_visited_t = std::set<ci::AlgorithmValidatorPtr>;

// One source condition into the target's "boundaries" group (its bases
// first, depth first; `visited` holds the chain so far and cuts a loop to
// -1, and a base the merged project does not hold becomes -1 too, so that
// it names none of the open project's conditions). A condition equal to
// one already in the target ("id" ignored) maps onto it instead of adding
// another; a new one takes the next id after the target's.
void merge_boundary_condition(const ci::AlgorithmValidatorPtr& condition, boundary_visited_t visited,
                              boundary_id_map_t& ids, ci::DictionaryAlgorithmValidator& target,
                              const ci::DictionaryAlgorithmValidator::Group& source);

// Merges every source condition, in the order of their ids, after the
// target's own, which stay as they are. Answers the id map.
boundary_id_map_t merge_boundary_conditions(const ci::DictionaryAlgorithmValidator& source,
                                            ci::DictionaryAlgorithmValidator& target);

// Into a case whose drawing is empty the merge is a load: the source's
// conditions take the places they have in their own project (0, 1, ... in
// creation order, as above into an empty group), and the list holds them
// alone (a new project's defaults would stand beside the file's own under
// the same names). The target's couples stay where the source holds
// conditions equal to both of theirs, renumbered. Answers the source's id
// map.
boundary_id_map_t take_boundary_conditions(const ci::DictionaryAlgorithmValidator& source,
                                           ci::DictionaryAlgorithmValidator& target);

// The target id of a source id; -1 for -1 and for ids the map lacks.
int translate_boundary_id(const boundary_id_map_t& ids, int id);

// Every assigned arch of the graph renumbered through the map.
void renumber_boundary_ids(ci::heat_conduction_2d::boundary_graph_t& graph, const boundary_id_map_t& ids);

// The source case's couples, translated, appended to the target's unless
// the target already holds the same pair; pairs naming an unknown id are
// dropped.
void merge_boundary_couples(const ci::DictionaryAlgorithmValidator& source, ci::DictionaryAlgorithmValidator& target,
                            const boundary_id_map_t& ids);

// The arches of a boundary graph that lie on its outline (one meshed area
// beside them) and carry a condition, as segments.
using boundary_segments_t = std::vector<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>>;
boundary_segments_t assigned_outline(const ci::heat_conduction_2d::boundary_graph_t& graph);

// Whether both ends of the arch lie within `tolerance` of one of `faces`.
bool lies_along(const ci::heat_conduction_2d::boundary_graph_t::Arch& arch, const boundary_segments_t& faces,
                double tolerance);

}  // namespace Ombrelquasite
