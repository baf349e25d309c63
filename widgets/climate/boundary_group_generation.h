// Gathering boundary conditions into a named group: what the group dialog
// returns (the selected list items, ascending, and the group name) and how
// it is applied to the project's boundaries and grouping parameters.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace VexalmorinthapelWidgets {

// What the group dialog gives back on OK.
struct BoundaryGroupRequest {
  std::vector<int> selection;  // indices of the selected names, ascending
  std::wstring groupName;
};

// The dialog's list: every boundary's "name" in list order (wide text).
std::vector<std::wstring> boundary_names(const std::vector<ci::ParameterMap>& boundaries);

// The indices of the marked items, ascending.
std::vector<int> selected_items(const std::vector<bool>& marked);

// Sets "group_by" to "group" in the grouping parameters (even with nothing
// selected) and writes the group name as "group" into each selected
// boundary; indices outside the list are skipped.
void apply_boundary_group(std::vector<ci::ParameterMap>& boundaries, ci::ParameterMap& grouping,
                          const BoundaryGroupRequest& request);

// Shows the group dialog over the boundary names; true with the request
// filled when it ends with OK.
using BoundaryGroupDialogRunner =
    std::function<bool(const std::vector<std::wstring>& names, BoundaryGroupRequest& request)>;

// The "Grouping" button: runs the dialog and applies its result on OK.
// Cancel (or no runner) changes nothing and answers false.
bool generate_boundary_group(std::vector<ci::ParameterMap>& boundaries, ci::ParameterMap& grouping,
                             const BoundaryGroupDialogRunner& runDialog);

}  // namespace VexalmorinthapelWidgets
