// Layout of the construction layers dialog: a picture of the quantities,
// the number of layers "N:", the length "L:" (mm) and the angle "α:" (°),
// and a panel that the dialog fills with one row per layer. Only the "N:"
// field is connected: Enter or leaving it reaches the two handlers, which
// skip here and rebuild the rows in the derived dialog.
#pragma once

#include <wx/dialog.h>

#include "widgets/wx/layout_connections.h"

class wxBoxSizer;
class wxButton;
class wxGridBagSizer;
class wxPanel;
class wxStaticBitmap;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

class VexalConstructionLayersDlgBase : public wxDialog {
 public:
  // The picture the dialog explains its fields with, relative to the
  // program folder.
  static constexpr const char* kLayoutPicture = "Images/constructionLayersDlgLayout.png";

  VexalConstructionLayersDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style);
  ~VexalConstructionLayersDlgBase() override;

  static const LayoutConnections<VexalConstructionLayersDlgBase>& Connections();

 protected:
  wxBoxSizer* m_mainSizer;
  wxStaticBitmap* m_layoutBitmap;
  wxStaticLine* m_staticLine;
  wxStaticText* m_layerCountLabel;
  wxTextCtrl* m_layerCountText;
  wxStaticText* m_lengthLabel;
  wxTextCtrl* m_lengthText;
  wxStaticText* m_lengthUnitLabel;
  wxStaticText* m_angleLabel;
  wxTextCtrl* m_angleText;
  wxStaticText* m_angleUnitLabel;
  wxPanel* m_layersPanel;
  wxGridBagSizer* m_layersSizer;
  wxStdDialogButtonSizer* m_buttonSizer;
  wxButton* m_buttonSizerOK;
  wxButton* m_buttonSizerCancel;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnLayerCountKillFocus, wxFocusEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnLayerCountEnter, wxCommandEvent)
};

}  // namespace VexalmorinthapelWidgets
