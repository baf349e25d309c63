/*
 * Shows the boundary logic's three dialogs as modal wx windows and turns their results into plain
 * values. The couple dialog is described by parameter maps whose choices store list indices as
 * text, and couple_dialog_choice turns that text back into numbers after OK.
 */
#include "app/drawing/wx/boundary_bridge_dialogs.h"

#include <string>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"
#include "widgets/climate/wx/boundary_group_generation_dlg.h"
#include "widgets/params/wx/params_dialogs.h"

namespace VexalmorinthapelWidgets {

using ci::ParameterMap;

// Indices rather than names are stored, so two boundaries of equal name stay distinct. For a start
// of {1, 2} the defaults are "1" and "2", the second and third names.
std::vector<ParameterMap> couple_dialog_descriptors(const std::vector<std::wstring>& names, BoundaryCouple start) {
  ci::DescriptorChoices choices;
  for (std::size_t i = 0; i < names.size(); ++i) choices.emplace_back(names[i], std::to_string(i));
  auto choice = [&](const char* label, const char* bind, int initial) {
    return ParameterMap{{"name", ci::translate(label)},
                        {"bind", std::string(bind)},
                        {"type", std::string("choice")},
                        {"choices", choices},
                        {"default", std::to_string(initial)}};
  };
  return {choice("Internal boundary", "internal_id", start.first),
          choice("External boundary", "external_id", start.second)};
}

// std::stoi reads leading digits, so "3x" gives 3. Both of its exceptions, for text that is no
// number and for one too large for int, end in 0.
int couple_dialog_choice(const ParameterMap& values, const char* key) {
  std::string text;
  if (!ci::get_parameter(key, values, text)) return -1;
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

std::optional<BoundaryCouple> ToolkitBoundaryDialogs::AskCouple(const std::vector<std::wstring>& names,
                                                                BoundaryCouple start) {
  const ParameterMap none;
  VexalParamsDlg dialog(parent_, couple_dialog_descriptors(names, start), &none, VexalParamsPanelOptions(),
                        wxEmptyString, nullptr);
  dialog.SetTitle(ci::translate("Boundary coupling"));
  // Cancel gives no value at all, which a caller can tell from the valid couple {0, 0}.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return BoundaryCouple{couple_dialog_choice(dialog.GetParameterMap(), "internal_id"),
                        couple_dialog_choice(dialog.GetParameterMap(), "external_id")};
}

bool ToolkitBoundaryDialogs::AskGroup(const std::vector<std::wstring>& names, BoundaryGroupRequest& request) {
  return boundary_group_dialog(parent_)(names, request);
}

void ToolkitBoundaryDialogs::ShowUsedBoundaries(
    const boost::shared_ptr<ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator>& table) {
  // Without a table no window opens.
  if (!table) return;
  VexalParamsPanelOptions options;
  options.fixedWidthTabs = false;
  // Opens over the parent's own parent; the test keeps a null parent_ from being dereferenced.
  VexalParamsScrolledDlg dialog(parent_ ? parent_->GetParent() : nullptr, table->GetDescriptors(),
                                &table->GetParameterMap(), options, wxEmptyString, units_);
  dialog.SetSize(900, 400);
  dialog.SetTitle(ci::translate("Used Boundaries"));
  dialog.ShowModal();
}

}  // namespace VexalmorinthapelWidgets
