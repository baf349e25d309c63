// Layout of the image library dialog: library choice, thumbnail list, Add,
// Remove, "Copy to other library", OK and Cancel. Builds the widgets and
// routes their five events to virtual handlers that skip by default; the
// dialog (VexalImageLibraryDlg) overrides them.
#pragma once

#include <wx/dialog.h>

#include "widgets/wx/layout_connections.h"

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxStaticLine;
class wxStdDialogButtonSizer;

namespace VexalmorinthapelWidgets {

class VexalImageLibraryDlgBase : public wxDialog {
 public:
  VexalImageLibraryDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style);
  ~VexalImageLibraryDlgBase() override;

  // Removes the connections of the table; false when one was already gone.
  bool DisconnectEvents();
  static const LayoutConnections<VexalImageLibraryDlgBase>& Connections();

 protected:
  wxBoxSizer* m_sizerMain;
  wxChoice* m_choiceLibrary;
  wxListCtrl* m_listCtrlImages;
  wxButton* m_buttonAdd;
  wxButton* m_buttonRemove;
  wxButton* m_buttonCopy;
  wxStaticLine* m_staticline;
  wxStdDialogButtonSizer* m_sdbSizer;
  wxButton* m_sdbSizerOK;
  wxButton* m_sdbSizerCancel;

  virtual void OnLibraryChoice(wxCommandEvent& event) { event.Skip(); }
  virtual void OnImageSelected(wxListEvent& event);
  virtual void OnAddImages(wxCommandEvent& event) { event.Skip(); }
  virtual void OnRemoveImages(wxCommandEvent& event) { event.Skip(); }
  virtual void OnCopyImages(wxCommandEvent& event) { event.Skip(); }
};

}  // namespace VexalmorinthapelWidgets
