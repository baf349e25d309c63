/*
 * Sets up three dialogs on VexalParamsDlg, each by handing it descriptors and a starting map. Only
 * LambdaEqDlg adds a calculation: Compute takes the panel's map, derives the dependent values and
 * puts the map back, once while the dialog is built and again from the change function.
 */
#include "app/gui/param_dialogs.h"

#include "app/main_window/equivalent_conductivity.h"
#include "app/project/transformation.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/section_element.h"

namespace Ombrelquasite {

namespace {

// At namespace scope because TransformationDlg passes its address to the base: it outlives the
// dialog.
const ci::ParameterMap kEmpty;

}  // namespace

LambdaEqDlg::LambdaEqDlg(wxWindow* parent, const ci::ParameterMap& values, VexalmorinthapelWidgets::UnitsPtr units)
    : VexalParamsDlg(parent, equivalent_conductivity_descriptors(), &values, {}, wxEmptyString, std::move(units)) {
  SetTitle(ci::translate("Equivalent conductivity"));
  Compute();
  SetParameterChangedFunction([this] { Compute(); });
}

void LambdaEqDlg::Compute() {
  // A local copy: the panel sees the derived values only through ReplaceTopParameterMap.
  ci::ParameterMap values = GetParameterMap();
  compute_equivalent_conductivity(values);
  ReplaceTopParameterMap(values);
}

SectionElementDlg::SectionElementDlg(wxWindow* parent, const ci::ParameterMap& values,
                                     VexalmorinthapelWidgets::UnitsPtr units, const std::wstring& programFolder)
    : VexalParamsDlg(parent, ci::heat_conduction_2d::make_section_element_descriptors(), &values, {},
                     wxString(programFolder), std::move(units)) {
  SetTitle(ci::translate("Section Element"));
  // Only the height is set; x stays where the base constructor left it.
  Move(GetPosition().x, 100);
}

TransformationDlg::TransformationDlg(wxWindow* parent)
    : VexalParamsDlg(parent, make_transformation_dialog_descriptors(), &kEmpty, {}, wxEmptyString, nullptr) {
  SetTitle(ci::translate("Transformation"));
}

}  // namespace Ombrelquasite
