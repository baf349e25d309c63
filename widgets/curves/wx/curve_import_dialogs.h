// The import of a time curve from a comma-separated file: the dialog in
// which the user states the file's layout, and the grid in which the
// columns to read are picked. Reading the file and turning its cells into
// points is widgets/curves/curve_import.h.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "widgets/curves/curve_import.h"
#include "widgets/wx/layout_connections.h"
#include "widgets/wx/toolkit_prompter.h"

class wxButton;
class wxGrid;
class wxRadioButton;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

class CurveEditorImportFromFileDlgBase : public wxDialog {
 public:
  CurveEditorImportFromFileDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style);
  ~CurveEditorImportFromFileDlgBase() override;

  static const LayoutConnections<CurveEditorImportFromFileDlgBase>& Connections();

 protected:
  wxStaticText* m_fileFormatLabel;
  wxRadioButton* m_oneColumnHourRadio;
  wxRadioButton* m_oneColumnDayRadio;
  wxRadioButton* m_oneColumnMonthRadio;
  wxRadioButton* m_timeValueColumnsRadio;
  wxTextCtrl* m_timeUnitText;
  wxStaticText* m_secondsLabel;
  wxStaticText* m_firstRowLabel;
  wxTextCtrl* m_firstRowText;
  wxStdDialogButtonSizer* m_buttonsSizer;
  wxButton* m_buttonsSizerOK;
  wxButton* m_buttonsSizerCancel;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnOK, wxCommandEvent)
};

// The cells of a curve file shown for picking columns: one prompt at a time.
class CurveFileGridDlg : public wxDialog {
 public:
  CurveFileGridDlg(wxWindow* parent, const CurveFileTable& table);

  // Shows `prompt` and the grid modally; false on Cancel, else the columns
  // that are selected.
  bool Ask(const std::wstring& prompt, std::vector<int>& columns);

  wxStaticText* Prompt() const { return m_prompt; }
  wxGrid* Grid() const { return m_grid; }

 private:
  wxStaticText* m_prompt;
  wxGrid* m_grid;
};

class CurveEditorImportFromFileDlg : public CurveEditorImportFromFileDlgBase {
 public:
  explicit CurveEditorImportFromFileDlg(wxWindow* parent);

  // (time s, value) points, read after the dialog ended with OK.
  const CurvePoints& GetPoints() const { return m_points; }
  // The first layout choice that is set, 0 for none.
  int GetFileFormat() const;
  // True once an import went through: only then did OK end the dialog.
  bool Imported() const { return m_imported; }
  // Asks for the file and tells refusals; null for the toolkit's dialogs.
  void SetPrompter(Prompter* prompter);

 protected:
  // The whole import: the file, the grid steps, the points. The dialog ends
  // with OK only when they were read; a refused or cancelled step leaves
  // the dialog open and the points as they were.
  void OnOK(wxCommandEvent& event) override;

 private:
  CurvePoints m_points;
  bool m_imported = false;
  ToolkitPrompter m_toolkitPrompter{this};
  Prompter* m_prompter = &m_toolkitPrompter;
};

}  // namespace VexalmorinthapelWidgets
