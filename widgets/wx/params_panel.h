// The parameter panel that layouts place in their sizers. It edits a
// parameter map through a descriptor list; the layouts only create it with
// their construction values, which it keeps for the real panel's work.
#pragma once

#include <wx/panel.h>

class wxTreeCtrl;

namespace VexalmorinthapelWidgets {

// Options of a parameter panel; the panel replaces every field but the
// group-tree mode with its own construction values.
struct VexalParamsPanelOptions {
  void* extra = nullptr;
  int reserved1 = 0;
  int reserved2 = 0;
  int border = 5;
  int spacing = 5;
  bool switches[4] = {true, true, true, true};
  int groupTreeMode = 0;  // 1: a group tree beside the parameters
};

class VexalParamsPanel : public wxPanel {
 public:
  VexalParamsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                   int optionBits, void* extra, bool flag, int border, int spacing, const wxString& name,
                   const VexalParamsPanelOptions& options = VexalParamsPanelOptions());

  const VexalParamsPanelOptions& GetOptions() const { return options_; }
  bool GetFlag() const { return flag_; }
  wxTreeCtrl* GetGroupTree() const { return groupTree_; }

 private:
  VexalParamsPanelOptions options_;
  bool flag_;
  wxTreeCtrl* groupTree_ = nullptr;
};

}  // namespace VexalmorinthapelWidgets
