// Layout of the materials library window: a notebook of three pages (the
// custom materials library, the UNI 1745 and the UNI 10351 tables) above a
// block of read-only result fields that belongs to the frame itself. It
// builds the widgets in the form's order and routes eighteen events to
// virtual handlers that skip by default; the materials library window
// derives from it. Widgets are owned by the toolkit; the pointers here never
// own.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/frame.h>

#include "engine/geometry/model/material.h"
#include "widgets/wx/layout_connections.h"

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGridBagSizer;
class wxListBox;
class wxPanel;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

template <class T>
class VexalTreeLibraryPanel;

// The 18 handlers in connection order (name, event class).
#define OMBREL_MATERIALS_LIBRARY_HANDLERS(X)                                                                 \
  X(OnClose, wxCloseEvent) X(OnNotebookPageChanged, wxAuiNotebookEvent)                                     \
  X(OnUni1745TypeSelected, wxCommandEvent) X(OnFractile50Selected, wxCommandEvent)                          \
  X(OnFractile90Selected, wxCommandEvent) X(OnUni1745DensityKillFocus, wxFocusEvent)                        \
  X(OnUni1745DensityEnter, wxCommandEvent) X(OnUni1745MoistureKillFocus, wxFocusEvent)                      \
  X(OnUni1745MoistureEnter, wxCommandEvent) X(OnComputeIso10456, wxCommandEvent)                            \
  X(OnUni10351TypeSelected, wxCommandEvent) X(OnUni10351SubtypeSelected, wxCommandEvent)                    \
  X(OnUni10351DensityKillFocus, wxFocusEvent) X(OnUni10351DensityEnter, wxCommandEvent)                     \
  X(OnUni10351MoistureKillFocus, wxFocusEvent) X(OnUni10351MoistureEnter, wxCommandEvent)                   \
  X(OnUsageSelected, wxCommandEvent) X(OnDryChecked, wxCommandEvent)

class VexalConstructionMaterialsBase : public wxFrame {
 public:
  VexalConstructionMaterialsBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                 long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
  ~VexalConstructionMaterialsBase() override;
  // Removes the connections of the table; false when one was already gone.
  bool DisconnectEvents();
  static const LayoutConnections<VexalConstructionMaterialsBase>& Connections();

 protected:
  wxBoxSizer* m_mainSizer;
  wxAuiNotebook* m_notebook;
  wxPanel* m_customPanel;
  VexalTreeLibraryPanel<ci::heat_conduction_2d::Material>* m_treeLibraryPanel;
  wxPanel* m_uni1745Panel;
  wxBoxSizer* m_uni1745Sizer;
  wxStaticText* m_uni1745TypeLabel;
  wxListBox* m_uni1745TypeList;
  wxRadioButton* m_fractile50Radio;
  wxRadioButton* m_fractile90Radio;
  wxStaticText* m_uni1745DensityLabel;
  wxTextCtrl* m_uni1745DensityText;
  wxStaticText* m_uni1745DensityUnitLabel;
  wxStaticText* m_uni1745DensityRangeLabel;
  wxStaticText* m_uni1745MoistureLabel;
  wxTextCtrl* m_uni1745MoistureText;
  wxStaticText* m_uni1745MoistureUnitLabel;
  wxButton* m_computeIso10456Button;
  wxPanel* m_uni10351Panel;
  wxBoxSizer* m_uni10351Sizer;
  wxStaticText* m_uni10351TypeLabel;
  wxStaticText* m_uni10351SubtypeLabel;
  wxListBox* m_uni10351TypeList;
  wxListBox* m_uni10351SubtypeList;
  wxStaticText* m_uni10351NoteLabel;
  wxStaticText* m_uni10351DensityLabel;
  wxTextCtrl* m_uni10351DensityText;
  wxStaticText* m_uni10351DensityUnitLabel;
  wxStaticText* m_uni10351DensityRangeLabel;
  wxStaticText* m_uni10351MoistureLabel;
  wxTextCtrl* m_uni10351MoistureText;
  wxStaticText* m_uni10351MoistureUnitLabel;
  wxStaticText* m_uni10351MoistureInfoLabel;
  wxStaticText* m_usageLabel;
  wxChoice* m_usageChoice;
  wxGridBagSizer* m_resultSizer;
  wxStaticText* m_baseConductivityLabel;
  wxStaticText* m_nameLabel;
  wxTextCtrl* m_nameText;
  wxTextCtrl* m_baseConductivityText;
  wxStaticText* m_conductivityUnitLabel;
  wxStaticText* m_correctionLabel;
  wxTextCtrl* m_correctionText;
  wxStaticText* m_correctionUnitLabel;
  wxStaticText* m_emissivityLabel;
  wxTextCtrl* m_emissivityText;
  wxStaticText* m_vapourDiffusionLabel;
  wxTextCtrl* m_vapourDiffusionText;
  wxCheckBox* m_dryCheck;

  OMBREL_MATERIALS_LIBRARY_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)

 private:
  void BuildCustomPage();
  void BuildUni1745Page();
  void BuildUni10351Page();
  void BuildResultBlock();
};

}  // namespace VexalmorinthapelWidgets
