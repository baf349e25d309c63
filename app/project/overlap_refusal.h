// Whether a merge would lay the other project's filled areas over the open
// project's: judged on the two projects' areas as they lie (the other one
// moved as the merge or a drag of its held copy would move it), before
// anything changes. Generated adiabatic strips belong to the run that drew
// them around one drawing and never count.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/material_overlap.h"

namespace Ombrelquasite {

class ProjectData;

// The filled areas (materials, cavities, drawn adiabatic areas, any other
// filled kind) of the construction's branch, moved by `by`, without the
// generated strips.
std::vector<ci::geometry::FilledArea> filled_areas(const ProjectData& project, int construction, int branch,
                                                   ci::math::vec2<double> by = {0, 0});

// Why the source's areas (its construction and branch, moved by `by`) cannot
// join the target's: they would lie over them (material_overlap_text).
// Empty where they only touch or lie apart.
std::string overlap_refusal(const ProjectData& target, int targetConstruction, int targetBranch,
                            const ProjectData& source, int sourceConstruction, int sourceBranch,
                            ci::math::vec2<double> by = {0, 0});

}  // namespace Ombrelquasite
