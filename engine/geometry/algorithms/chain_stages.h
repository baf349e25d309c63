// The instances of the construction-chain stages that a project's validator
// graph creates, with their export keys and class versions: every file that
// stores them through base pointers needs these. Include this header (not
// only the templates' own) wherever these instances are archived.
#pragma once

#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include "engine/geometry/algorithms/merge.h"
#include "engine/geometry/algorithms/pslg.h"
#include "engine/geometry/algorithms/region_fill.h"
#include "engine/geometry/graph_types.h"

namespace ci::geometry {

using graph2d_merge_validator_t = Graph2DMergeAlgorithmValidator<lines_graph_t, elements_graph_t, lines_graph_t>;
using pslg_validator_t = PSLGAlgorithmValidator<lines_graph_t, lines_graph_t>;
using pslg_fill_validator_t = PSLGFillAlgorithmValidator<lines_graph_t, areas_graph_t>;

namespace detail {
// Defined beside the export registration; referring to it keeps that object
// in a static link.
void touch_chain_stage_exports();
inline const bool chain_stage_exports_linked = (touch_chain_stage_exports(), true);
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_VERSION(ci::geometry::graph2d_merge_validator_t, 1)
BOOST_CLASS_VERSION(ci::geometry::pslg_validator_t, 1)
BOOST_CLASS_VERSION(ci::geometry::pslg_fill_validator_t, 1)
BOOST_CLASS_EXPORT_KEY2(ci::geometry::graph2d_merge_validator_t, "graph2D_merge_validator_t")
BOOST_CLASS_EXPORT_KEY2(ci::geometry::pslg_validator_t, "pslg_validator_t")
BOOST_CLASS_EXPORT_KEY2(ci::geometry::pslg_fill_validator_t, "pslg_fill_validator_t")
