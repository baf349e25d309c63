#include "app/gui/param_dialogs.h"

#include "app/main_window/equivalent_conductivity.h"
#include "app/project/transformation.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

namespace {

const ci::ParameterMap kEmpty;

}  // namespace

LambdaEqDlg::LambdaEqDlg(wxWindow* parent, const ci::ParameterMap& values, VexalmorinthapelWidgets::UnitsPtr units)
    : VexalParamsDlg(parent, equivalent_conductivity_descriptors(), &values, {}, wxEmptyString, std::move(units)) {
  SetTitle(ci::translate("Equivalent conductivity"));
  Compute();
  SetParameterChangedFunction([this] { Compute(); });
}

void LambdaEqDlg::Compute() {
  ci::ParameterMap values = GetParameterMap();
  compute_equivalent_conductivity(values);
  ReplaceTopParameterMap(values);
}

TransformationDlg::TransformationDlg(wxWindow* parent)
    : VexalParamsDlg(parent, make_transformation_dialog_descriptors(), &kEmpty, {}, wxEmptyString, nullptr) {
  SetTitle(ci::translate("Transformation"));
}

}  // namespace Ombrelquasite
