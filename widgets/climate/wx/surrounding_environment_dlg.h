// The table of surrounding environments from which the factor of a
// temperature proportional to the internal and external ones is picked:
// choosing any cell of a row ends the dialog with OK and that row's factor;
// the close box ends it with Cancel and the factor 1.
#pragma once

#include <wx/dialog.h>
#include <wx/grid.h>

#include "widgets/climate/surrounding_environment.h"
#include "widgets/wx/layout_connections.h"

namespace VexalmorinthapelWidgets {

class SurroundingEnvironmentDlgBase : public wxDialog {
 public:
  SurroundingEnvironmentDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                const wxSize& size, long style);
  ~SurroundingEnvironmentDlgBase() override;

  static const LayoutConnections<SurroundingEnvironmentDlgBase>& Connections();

 protected:
  wxGrid* m_grid;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnCellSelected, wxGridEvent)
};

class SurroundingEnvironmentDlg : public SurroundingEnvironmentDlgBase {
 public:
  explicit SurroundingEnvironmentDlg(wxWindow* parent);
  ~SurroundingEnvironmentDlg() override;

  // 1 until a row is chosen; read after OK.
  float Factor() const { return m_state.Factor(); }
  const SurroundingEnvironmentChoice& Choice() const { return m_state; }
  // True once the table is filled; selections raised while the rows are
  // added do not end the dialog.
  bool Ready() const { return m_ready; }

 protected:
  void OnCellSelected(wxGridEvent& event) override;

 private:
  // A click on the cell that is already current raises no selection; the
  // click itself chooses the row then.
  void OnCellClicked(wxGridEvent& event);
  void ChooseRow(int row);

  SurroundingEnvironmentChoice m_state;
  bool m_ready = false;
  bool m_chosen = false;
};

}  // namespace VexalmorinthapelWidgets
