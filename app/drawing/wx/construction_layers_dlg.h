// The construction layers dialog: N layers of one width L, a thickness per
// layer and a rotation; on OK the outline of the stacked rectangles (metres)
// for the lines editor's placing tool. Rejected input keeps the dialog open
// without a message.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math/vec.h"
#include "widgets/materials/wx/construction_layers_dlg_base.h"

namespace VexalmorinthapelWidgets {

class VexalConstructionLayersDlg : public VexalConstructionLayersDlgBase {
 public:
  explicit VexalConstructionLayersDlg(wxWindow* parent);

  // Makes the rows match the count field; false when it does not parse (or
  // asks for more layers than allowed). An unchanged count keeps the rows.
  bool RebuildLayerRows();
  bool TransferDataFromWindow() override;

  // The thickness fields, top layer first.
  const std::vector<wxTextCtrl*>& GetThicknessFields() const { return thickness_; }
  wxTextCtrl* GetLayerCountField() const { return m_layerCountText; }
  wxTextCtrl* GetWidthField() const { return m_lengthText; }
  wxTextCtrl* GetAngleField() const { return m_angleText; }

  std::vector<ci::math::vec2<double>> points;
  std::vector<std::int32_t> segments;

 protected:
  void OnLayerCountKillFocus(wxFocusEvent& event) override;
  void OnLayerCountEnter(wxCommandEvent& event) override;

 private:
  std::vector<wxTextCtrl*> thickness_;
};

}  // namespace VexalmorinthapelWidgets
