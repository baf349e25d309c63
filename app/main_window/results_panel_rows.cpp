/*
 * Works on a copy of the descriptors and adjusts its rows to the texts in the results. fit_rows
 * walks a list; fit_row either sizes a text row or goes down into a tab, taking the results map of
 * the same "bind" along.
 */
#include "app/main_window/results_panel_rows.h"

#include <string>

#include "engine/core/parameter_descriptor.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"

namespace Ombrelquasite {
namespace {

void fit_row(ci::ParameterMap& row, const ci::ParameterMap& results);

void fit_rows(const ci::ParameterVectorRef& rows, const ci::ParameterMap& results) {
  for (std::size_t i = 0; i < rows.Size(); ++i)
    if (ci::ParameterMap* row = rows.MutableAt(i)) fit_row(*row, results);
}

void fit_row(ci::ParameterMap& row, const ci::ParameterMap& results) {
  const std::string type = ci::parameter_value<std::string>("type", row);
  const std::string bind = ci::parameter_value<std::string>("bind", row);
  if (ci::is_parameter_map_type(type)) {
    // A tab of the panel, not a window of its own.
    const ci::ParameterMap* nested = nullptr;
    // The tab's rows are bound to keys of its own results map; without that map they stay
    // unchanged.
    if (ci::parameter_value<std::string>("parameter_map_style", row) != "popup" &&
        ci::get_parameter_ptr(bind, results, nested))
      fit_rows(ci::ParameterVectorRef("parameter_map", row), *nested);
    return;
  }
  std::wstring text;
  // A row whose text is not in the results keeps its stored size.
  if (type != "string" || !ci::parameter_bool("read_only", row) || !ci::get_parameter(bind, results, text)) return;
  const ci::math::vec2<int> size = ci::heat_conduction_2d::text_row_size(text);
  row["size"] = size;
  // A height above 0 marks a wrapped text; a one-line row has -1 and gets no tool tip. One already
  // set is kept.
  if (size.y > 0 && ci::parameter_wstring("tooltip", row).empty()) row["tooltip"] = text;
}

}  // namespace

std::vector<ci::ParameterMap> fit_results_panel_rows(const std::vector<ci::ParameterMap>& descriptors,
                                                     const ci::ParameterMap& results) {
  std::vector<ci::ParameterMap> rows = descriptors;
  fit_rows(ci::ParameterVectorRef(&rows), results);
  return rows;
}

}  // namespace Ombrelquasite
