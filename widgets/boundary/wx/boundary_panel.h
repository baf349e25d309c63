// The boundary side panel of the main window as a window over its model:
// the list of the project's boundary conditions, the selected one edited in
// the property block and its three variant pages, the assignment tools,
// the algorithm pages and the increased-resistance block. The model keeps
// the copy of the boundary and reports edits to the boundary bridge through
// the callbacks installed here; the window shows the model after every
// operation and handles only its own events (the others travel on to the
// handlers the bridge binds on the panel). The panel owns the boundary
// library window its "Library" button opens (default boundaries of the data
// folder, the user's of the user folder) and writes the user's library when
// that window closes, is replaced, and when the panel goes.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "widgets/boundary/boundary_panel_model.h"
#include "widgets/boundary/wx/boundary_panel_base.h"
#include "widgets/library/wx/boundary_library_window.h"
#include "widgets/wx/toolkit_prompter.h"

namespace VexalmorinthapelWidgets {

class BoundaryPanelDialogs;
class BoundaryPropertiesPanel;

class VexalBoundaryPanel : public VexalBoundaryPanelBase {
 public:
  VexalBoundaryPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                     const wxString& name = wxPanelNameStr);
  ~VexalBoundaryPanel() override;

  // ---- main window ----
  void SetFolders(const std::wstring& data, const std::wstring& user, const std::wstring& fonts);
  void SetLayoutChangedFunction(std::function<void()> f) { m_layoutChanged = std::move(f); }
  void ResetToolButtons();
  // Messages of the panel and of its library (null: the toolkit's boxes);
  // set before the first library window is made; must outlive the panel.
  void SetPrompter(Prompter* prompter);

  // ---- boundary library ----
  // Saves and replaces the library window by a new hidden one over the
  // panel's folders (a shown one is closed).
  void CreateLibraryWindow();
  // Writes the user's library file when a library window exists.
  void SaveUserLibrary();
  void HideLibraryWindow();
  BoundaryLibraryWindow::Frame* GetLibraryWindow() const;
  // The library's send, get and get-all functions.
  bool ApplyLibraryBoundary(const LibraryBoundary& value);
  bool GetIndependentBoundary(LibraryBoundary& out);
  void GetBoundariesForLibrary(std::vector<LibraryBoundary>& out);

  // ---- boundary bridge ----
  void SetUnits(std::shared_ptr<const ci::UnitsManager> units);
  void SetClimaticData(const std::vector<ci::heat_conduction_2d::ClimaticCountry>& data);
  void SetBoundaryChangedFunction(std::function<void()> f) { m_model.SetBoundaryChangedFunction(std::move(f)); }
  void SetBoundaryListProvider(BoundaryPropertiesModel::BoundaryListProvider p);
  void SetCouplingParametersProvider(BoundaryPropertiesModel::CouplingProvider p);
  void SetEnvironmentProvider(BoundaryPropertiesModel::EnvironmentProvider p);
  void SetGroupingChangedFunction(BoundaryPanelModel::MapCallback f);
  void SetTimingChangedFunction(BoundaryPanelModel::MapCallback f);
  void SetIncreasedResistanceChangedFunction(BoundaryPanelModel::MapCallback f);
  void SetBoundary(const ci::ParameterMap& boundary, int n);
  void FillBoundaryList(const std::vector<std::wstring>& names, int selection);
  void FillIncreasedResistance(const std::vector<std::wstring>& names, const ci::ParameterMap& parameters);
  void FillCoupleLists(const std::vector<std::wstring>& couples, int mainIndex);
  void FillCouplesGrid(const std::vector<std::pair<int, int>>& couples, const std::vector<std::wstring>& names);
  void FillGroupsGrid(const std::vector<std::vector<int>>& groups, const std::vector<std::wstring>& names,
                      const std::vector<std::wstring>& groupNames);
  void SetGroupingParameters(const ci::ParameterMap& parameters);
  void SetTimingParameters(const ci::ParameterMap& parameters);
  // Queues a list selection of item n to the panel (the bridge loads that
  // boundary when the event arrives), then selects the item.
  void SelectBoundary(int n);
  void SetSimpleLayout();

  // The dialogs of the ">>" buttons; the panel's own by default (tests put
  // scripted ones). Not owned.
  void SetDialogRunner(BoundaryDialogRunner* dialogs);
  BoundaryPanelDialogs& OwnDialogs() { return *m_ownDialogs; }

  // ---- what the boundary bridge reads ----
  // The list's selections; -1 for none.
  int GetSelectedBoundary() const;
  int GetSelectedCouple() const;
  // The previews' message under the list.
  void SetMessage(const std::wstring& text);
  // The window ids of the controls whose events the bridge acts on.
  struct ControlIds {
    int list, assignToLine, assignToLineStrip, clearAssignments, getBoundary, add, remove, clone, moveUp, moveDown,
        addCouple, removeCouple, editCouple, mainCouple, editGroups, library;
  };
  ControlIds GetControlIds() const;

  const BoundaryPanelModel& Model() const { return m_model; }
  const ci::ParameterMap& GetBoundary() const { return m_model.Boundary(); }
  BoundaryPropertiesPanel* Page(int i) const { return m_pages[static_cast<std::size_t>(i)]; }
  // Shows the model in every control.
  void ShowModel();

 protected:
  void OnAssignToLine(wxCommandEvent& event) override;
  void OnAssignToLineStrip(wxCommandEvent& event) override;
  void OnGetBoundaryCondition(wxCommandEvent& event) override;
  void OnBoundaryListLeftUp(wxMouseEvent& event) override;
  void OnBoundaryListSelected(wxCommandEvent& event) override;
  void OnTypeChoice(wxCommandEvent& event) override;
  void OnNameKillFocus(wxFocusEvent& event) override;
  void OnNameEnter(wxCommandEvent& event) override;
  void OnColorChanged(wxColourPickerEvent& event) override;
  void OnGroupKillFocus(wxFocusEvent& event) override;
  void OnGroupEnter(wxCommandEvent& event) override;
  void OnNotesKillFocus(wxFocusEvent& event) override;
  void OnNotesEnter(wxCommandEvent& event) override;
  void OnLibrary(wxCommandEvent& event) override;
  void OnIncreasedResistanceChanged(wxCommandEvent& event) override;

 private:
  void ActivateTool(BoundaryTool tool);
  void ShowTools();
  void ShowProperties();
  void ShowIncreasedResistance();
  void ModelLayoutChanged();
  void RelayoutPanel();
  void CommitName();
  void CommitGroup();
  void CommitNotes();

  BoundaryPanelModel m_model;
  ToolkitPrompter m_toolkitPrompter;
  Prompter* m_prompter;
  // Goes before the windows it floats on: its user file is written then.
  std::unique_ptr<BoundaryLibraryWindow> m_library;
  std::unique_ptr<BoundaryPanelDialogs> m_ownDialogs;
  BoundaryDialogRunner* m_dialogs = nullptr;
  std::array<BoundaryPropertiesPanel*, BoundaryPanelModel::kPageCount> m_pages{};
  std::function<void()> m_layoutChanged;
  bool m_showing = false;
};

}  // namespace VexalmorinthapelWidgets
