// The window shown while a report is made: what it is doing, a bar of how
// far it has come and a "Stop" button (its close box and Escape stop too).
// It asks nothing itself: a stop goes to the function given, and the
// generation lets the window answer between its steps (ReportSteps).
#pragma once

#include <wx/dialog.h>

#include <functional>

class wxButton;
class wxGauge;
class wxStaticText;

namespace Ombrelquasite {

class ReportProgressDialog : public wxDialog {
 public:
  ReportProgressDialog(wxWindow* parent, std::function<void()> stop);

  // Whole percentages, 0 to 100.
  void SetPercent(int percent);
  // The stop as the user's click makes it (for tests).
  void ClickStop();

 private:
  void OnStop();

  std::function<void()> m_stop;
  wxStaticText* m_text = nullptr;
  wxGauge* m_gauge = nullptr;
  wxButton* m_button = nullptr;
};

}  // namespace Ombrelquasite
