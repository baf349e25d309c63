// Small parameter dialogs of the main window: the equivalent conductivity of
// a layer (recomputed after every entry), a section element's properties and
// the geometric transformation the transform and merge commands apply.
#pragma once

#include <string>

#include "engine/core/parameter_map.h"
#include "widgets/params/wx/params_dialogs.h"

namespace Ombrelquasite {

class LambdaEqDlg : public VexalmorinthapelWidgets::VexalParamsDlg {
 public:
  LambdaEqDlg(wxWindow* parent, const ci::ParameterMap& values, VexalmorinthapelWidgets::UnitsPtr units);
  // The derived values from what the panel holds now, shown at once.
  void Compute();
};

// The properties of one section element over a copy of its map, titled
// "Section Element" and placed 100 pixels from the top of the screen.
class SectionElementDlg : public VexalmorinthapelWidgets::VexalParamsDlg {
 public:
  SectionElementDlg(wxWindow* parent, const ci::ParameterMap& values, VexalmorinthapelWidgets::UnitsPtr units,
                    const std::wstring& programFolder);
};

// Its map holds "transformation" once the user chose a variant.
class TransformationDlg : public VexalmorinthapelWidgets::VexalParamsDlg {
 public:
  explicit TransformationDlg(wxWindow* parent);
};

}  // namespace Ombrelquasite
