// Parameter dialogs: a modal window around one parameter panel with OK and
// Cancel (hidden when every entry is read-only). OK first commits what is
// still typed in the fields. The scrolled variant puts the panel in a
// scrolled window. Both are driven through VexalParamsWindow by the nested
// map editors that open them.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

#include "widgets/params/wx/params_panel.h"

class wxButton;
class wxScrolledWindow;
class wxStdDialogButtonSizer;

namespace VexalmorinthapelWidgets {

class VexalParamsWindow {
 public:
  virtual ~VexalParamsWindow() = default;
  virtual std::vector<ci::ParameterMap>& GetDescriptors() = 0;
  virtual void SetParameterChangedFunction(std::function<void()> f) = 0;
  virtual void SetUnitsManager(UnitsPtr units) = 0;
  virtual void ReplaceTopParameterMap(const ci::ParameterMap& root) = 0;
  virtual ci::ParameterMap& GetParameterMap() = 0;
  virtual bool SelectPath(const std::vector<std::string>& path) = 0;
  virtual VexalParamsPanel* GetPanel() = 0;
};

// The windows of the plain dialog: spacers, the panel, the button row.
class VexalParamsDlgBase : public wxDialog {
 public:
  VexalParamsDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                     long style);

 protected:
  virtual void OnOK(wxCommandEvent& event) { event.Skip(); }

  wxBoxSizer* m_mainSizer;
  VexalParamsPanel* m_panel;
  wxStdDialogButtonSizer* m_buttons;
  wxButton* m_buttonOK;
  wxButton* m_buttonCancel;
};

// The same with the panel inside a scrolled window (5 pixels per unit).
class VexalParamsScrolledDlgBase : public wxDialog {
 public:
  VexalParamsScrolledDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style);

 protected:
  virtual void OnOK(wxCommandEvent& event) { event.Skip(); }

  wxBoxSizer* m_mainSizer;
  wxScrolledWindow* m_scrolledWindow;
  VexalParamsPanel* m_panel;
  wxStdDialogButtonSizer* m_buttons;
  wxButton* m_buttonOK;
  wxButton* m_buttonCancel;
};

// values must point to a valid map whenever the list is not empty.
class VexalParamsDlg : public VexalParamsWindow, public VexalParamsDlgBase {
 public:
  VexalParamsDlg(wxWindow* parent, const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap* values,
                 const VexalParamsPanelOptions& options, const wxString& resourceDirectory, UnitsPtr units);

  std::vector<ci::ParameterMap>& GetDescriptors() override { return m_panel->GetRootDescriptors(); }
  void SetParameterChangedFunction(std::function<void()> f) override {
    m_panel->SetParameterChangedFunction(std::move(f));
  }
  void SetUnitsManager(UnitsPtr units) override { m_panel->SetUnitsManager(std::move(units)); }
  void ReplaceTopParameterMap(const ci::ParameterMap& root) override { m_panel->ReplaceTopParameterMap(root); }
  ci::ParameterMap& GetParameterMap() override { return m_panel->GetParameterMap(); }
  bool SelectPath(const std::vector<std::string>& path) override { return m_panel->SelectPath(path); }
  VexalParamsPanel* GetPanel() override { return m_panel; }
  // Whether the OK and Cancel row is shown.
  bool HasButtons() const;

 protected:
  void OnOK(wxCommandEvent& event) override;
};

class VexalParamsScrolledDlg : public VexalParamsWindow, public VexalParamsScrolledDlgBase {
 public:
  VexalParamsScrolledDlg(wxWindow* parent, const std::vector<ci::ParameterMap>& descriptors,
                         const ci::ParameterMap* values, const VexalParamsPanelOptions& options,
                         const wxString& resourceDirectory, UnitsPtr units);

  std::vector<ci::ParameterMap>& GetDescriptors() override { return m_panel->GetRootDescriptors(); }
  void SetParameterChangedFunction(std::function<void()> f) override {
    m_panel->SetParameterChangedFunction(std::move(f));
  }
  void SetUnitsManager(UnitsPtr units) override { m_panel->SetUnitsManager(std::move(units)); }
  void ReplaceTopParameterMap(const ci::ParameterMap& root) override { m_panel->ReplaceTopParameterMap(root); }
  ci::ParameterMap& GetParameterMap() override { return m_panel->GetParameterMap(); }
  // Scrolls to the control's position first, then selects the path.
  bool SelectPath(const std::vector<std::string>& path) override;
  VexalParamsPanel* GetPanel() override { return m_panel; }
  wxScrolledWindow* GetScrolledWindow() const { return m_scrolledWindow; }
  bool HasButtons() const;

 protected:
  void OnOK(wxCommandEvent& event) override;
};

}  // namespace VexalmorinthapelWidgets
