// Layout of the boundary side panel: the assignment tools, the boundary
// list with its buttons, an info text, the property block (Type, Name,
// Color, Group, Notes and the variant notebook), "Library", the algorithm
// notebook (Coupling, Grouping, Timing) and the increased-resistance block.
// Events go to virtual handlers that skip by default, so events the real
// panel does not handle reach handlers bound on the panel itself (the
// boundary bridge's). Widgets are owned by the toolkit.
#pragma once

#include <wx/clrpicker.h>
#include <wx/panel.h>

#include "widgets/wx/layout_connections.h"

// Declares the widget skeleton of a wxPanel: protected pointers to the controls and one virtual
// handler per kind of user action, so a derived class adds behaviour by overriding handlers. One
// macro holds the handler list and is expanded with different arguments, so declarations,
// recording overrides and name tables cannot drift apart. Control events run from a widget through
// the static connection table to a handler, and from there, if skipped, up to the panel. The
// private builders split the construction by region and stay out of reach of derived classes.
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxGridBagSizer;
class wxListBox;
class wxNotebook;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

// A forward declaration is enough because only pointers to it are stored here; code that calls
// into the panel needs the full header.
class VexalParamsPanel;

// The 26 handlers in declaration order (name, event class).
#define OMBREL_BOUNDARY_PANEL_HANDLERS(X)                                                                    \
  X(OnAssignToLine, wxCommandEvent) X(OnAssignToLineStrip, wxCommandEvent) X(OnClearAssignments, wxCommandEvent) \
  X(OnGetBoundaryCondition, wxCommandEvent) X(OnBoundaryListLeftUp, wxMouseEvent)                             \
  X(OnBoundaryListSelected, wxCommandEvent) X(OnAddBoundary, wxCommandEvent) X(OnRemoveBoundary, wxCommandEvent) \
  X(OnCloneBoundary, wxCommandEvent) X(OnMoveBoundaryUp, wxCommandEvent) X(OnMoveBoundaryDown, wxCommandEvent) \
  X(OnTypeChoice, wxCommandEvent) X(OnNameKillFocus, wxFocusEvent) X(OnNameEnter, wxCommandEvent)             \
  X(OnColorChanged, wxColourPickerEvent) X(OnGroupKillFocus, wxFocusEvent) X(OnGroupEnter, wxCommandEvent)    \
  X(OnNotesKillFocus, wxFocusEvent) X(OnNotesEnter, wxCommandEvent) X(OnLibrary, wxCommandEvent)              \
  X(OnAddCouple, wxCommandEvent) X(OnRemoveCouple, wxCommandEvent) X(OnEditCouple, wxCommandEvent)            \
  X(OnMainCoupleChoice, wxCommandEvent) X(OnEditGroups, wxCommandEvent)                                       \
  X(OnIncreasedResistanceChanged, wxCommandEvent)

class VexalBoundaryPanelBase : public wxPanel {
 public:
  // The defaults are those of a plain wxPanel, so a derived class can inherit this constructor
  // with a using-declaration.
  VexalBoundaryPanelBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                         const wxString& name = wxPanelNameStr);
  ~VexalBoundaryPanelBase() override;
  bool DisconnectEvents();
  // Static, so the table can be read without a panel. It has 29 rows for 26 handlers: 25 handlers
  // have one row, and OnIncreasedResistanceChanged has four, one for each control of its block.
  static const LayoutConnections<VexalBoundaryPanelBase>& Connections();

 protected:
  // The pointers have no initialisers, so they must be assigned during construction before a
  // handler reads them.
  wxBoxSizer* m_mainSizer;
  wxBitmapButton* m_assignToLineButton;
  wxBitmapButton* m_assignToLineStripButton;
  wxBitmapButton* m_clearAssignmentsButton;
  wxBitmapButton* m_getBoundaryButton;
  wxBoxSizer* m_listSizer;
  wxListBox* m_boundaryList;
  wxBoxSizer* m_listButtonsSizer;
  wxBitmapButton* m_addButton;
  wxBitmapButton* m_removeButton;
  wxBitmapButton* m_cloneButton;
  wxBitmapButton* m_moveUpButton;
  wxBitmapButton* m_moveDownButton;
  wxTextCtrl* m_infoText;
  // Shown and hidden as one block through m_mainSizer; it rests hidden until a boundary with a
  // known type is loaded.
  wxBoxSizer* m_propertiesSizer;
  wxGridBagSizer* m_propertiesGridSizer;
  wxStaticText* m_typeLabel;
  wxChoice* m_typeChoice;
  wxStaticText* m_nameLabel;
  wxTextCtrl* m_nameText;
  wxStaticText* m_colorLabel;
  wxColourPickerCtrl* m_colorPicker;
  wxStaticText* m_groupLabel;
  wxTextCtrl* m_groupText;
  wxStaticText* m_notesLabel;
  wxTextCtrl* m_notesText;
  wxNotebook* m_propertiesNotebook;
  wxButton* m_libraryButton;
  wxNotebook* m_algorithmsNotebook;
  wxPanel* m_couplingPanel;
  wxListBox* m_couplesList;
  wxBitmapButton* m_addCoupleButton;
  wxBitmapButton* m_removeCoupleButton;
  wxBitmapButton* m_editCoupleButton;
  wxStaticText* m_mainCoupleLabel;
  wxChoice* m_mainCoupleChoice;
  wxStaticText* m_detectedCouplesLabel;
  wxGrid* m_couplesGrid;
  wxPanel* m_groupingPanel;
  VexalParamsPanel* m_groupingParamsPanel;
  wxStaticText* m_detectedGroupsLabel;
  // Holds one row per group member, so a group without members adds no row.
  wxGrid* m_groupsGrid;
  wxBitmapButton* m_editGroupsButton;
  wxPanel* m_timingPanel;
  VexalParamsPanel* m_timingParamsPanel;
  wxBoxSizer* m_increasedResistanceSizer;
  wxStaticLine* m_increasedResistanceTopLine;
  wxPanel* m_increasedResistanceTitlePanel;
  wxStaticText* m_increasedResistanceTitle;
  wxStaticLine* m_increasedResistanceBottomLine;
  wxGridBagSizer* m_increasedResistanceGridSizer;
  wxStaticText* m_activeLabel;
  wxCheckBox* m_activeCheck;
  wxStaticText* m_boundaryToIncreaseLabel;
  wxChoice* m_boundaryToIncreaseChoice;
  wxStaticText* m_increasedBoundaryLabel;
  wxChoice* m_increasedBoundaryChoice;
  wxStaticText* m_toleranceLabel;
  wxChoice* m_toleranceChoice;

  // Expands to the handler declarations. The layout test repeats the last name of the list for the
  // shared controls, so a handler appended after OnIncreasedResistanceChanged upsets its expected
  // sequence.
  OMBREL_BOUNDARY_PANEL_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)

 private:
  void BuildToolsAndList();
  void BuildProperties();
  void BuildAlgorithms();
  wxPanel* BuildCouplingPage();
  wxPanel* BuildGroupingPage();
  wxPanel* BuildTimingPage();
  void BuildIncreasedResistance();
};

}  // namespace VexalmorinthapelWidgets
