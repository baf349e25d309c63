/*
 * Turns the result of a group dialog into changes to the boundaries and the grouping parameters.
 * The dialog is a callback that gets the boundary names and fills a request; its indices refer to
 * positions in that name list, so names and boundaries must stay in step.
 */
#include "widgets/climate/boundary_group_generation.h"

namespace VexalmorinthapelWidgets {

std::vector<std::wstring> boundary_names(const std::vector<ci::ParameterMap>& boundaries) {
  std::vector<std::wstring> names;
  names.reserve(boundaries.size());
  for (const ci::ParameterMap& b : boundaries) {
    // Declared inside the loop so that a boundary without a name adds an empty entry, not the
    // previous name, and later indices stay aligned.
    std::wstring name;
    ci::get_parameter("name", b, name);
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<int> selected_items(const std::vector<bool>& marked) {
  std::vector<int> items;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i]) items.push_back(static_cast<int>(i));
  }
  return items;
}

void apply_boundary_group(std::vector<ci::ParameterMap>& boundaries, ci::ParameterMap& grouping,
                          const BoundaryGroupRequest& request) {
  ci::set_parameter("group_by", grouping, std::string("group"));
  for (int i : request.selection) {
    // With three boundaries, a selection of 1, 5 and -1 writes only to index 1.
    if (i < 0 || i >= static_cast<int>(boundaries.size())) continue;
    ci::set_parameter("group", boundaries[i], request.groupName);
  }
}

bool generate_boundary_group(std::vector<ci::ParameterMap>& boundaries, ci::ParameterMap& grouping,
                             const BoundaryGroupDialogRunner& runDialog) {
  if (!runDialog) return false;
  BoundaryGroupRequest request;
  if (!runDialog(boundary_names(boundaries), request)) return false;
  apply_boundary_group(boundaries, grouping, request);
  return true;
}

}  // namespace VexalmorinthapelWidgets
