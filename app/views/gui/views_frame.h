// The views window: the project's saved views by name, the selected view's
// and the playback's parameters (shown, not edited), Play and Pause. Its
// logic is ViewsWindowLogic; this class is its toolkit face and owns the
// one-shot playback timer. Created once, hidden, by the main window; closing
// it hides it and stops playback.
#pragma once

#include <wx/timer.h>

#include "app/layouts/gui/tool_window_layouts.h"
#include "app/views/views_window_logic.h"

namespace Ombrelquasite {

class ViewsGUIManager;

class ViewsFrame : public ViewsFrameBase, public ViewsWindowControls {
 public:
  ViewsFrame(wxWindow* parent, ViewsGUIManager& views);
  ~ViewsFrame() override;

  ViewsWindowLogic& Logic() { return logic_; }
  void UpdateControls(bool keepSelection) { logic_.UpdateControls(keepSelection); }
  void ApplyDefaultView(bool keepSelection) { logic_.ApplyDefaultView(keepSelection); }
  void Play() { logic_.Play(); }
  void Pause() { logic_.Pause(); }
  wxListBox* ViewList() const { return m_listBoxViews; }
  wxWindow* PlayButton() const;
  wxWindow* PauseButton() const;

  // ---- ViewsWindowControls
  void SetViewNames(const std::vector<std::wstring>& names) override;
  int Selection() const override;
  void Select(int index) override;
  void ShowViewParameters(const ci::ParameterMap& parameters) override;
  void ShowPlaybackParameters(const ci::ParameterMap& parameters) override;
  void ShowPlaying(bool playing) override;
  void StartTimer(int milliseconds) override;
  void StopTimer() override;
  bool IsTimerRunning() const override;
  void Iconize(bool iconize) override;

 protected:
  void OnClose(wxCloseEvent& event) override;
  void OnViewsLeftUp(wxMouseEvent& event) override;
  void OnViewSelected(wxCommandEvent& event) override;
  void OnPlay(wxCommandEvent& event) override;
  void OnPause(wxCommandEvent& event) override;

 private:
  void OnTimer(wxTimerEvent& event);

  wxTimer timer_;
  ViewsWindowLogic logic_;
};

}  // namespace Ombrelquasite
