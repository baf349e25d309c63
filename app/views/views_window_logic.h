// The views window without its toolkit: the list of saved views by name, the
// view the user picks applied with the camera travelling to it, and the
// slide show that plays the list, each view for its own duration, with the
// playback parameters "repeat" (start again after the last view) and
// "iconize" (the window minimised while playing).
//
// The window implements ViewsWindowControls; tests give a fake and call
// OnTimer themselves. GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

class ViewsGUIManager;

class ViewsWindowControls {
 public:
  virtual ~ViewsWindowControls() = default;
  virtual void SetViewNames(const std::vector<std::wstring>& names) = 0;
  // -1: none.
  virtual int Selection() const = 0;
  virtual void Select(int index) = 0;
  // The parameter panels (they display, they do not edit).
  virtual void ShowViewParameters(const ci::ParameterMap& parameters) = 0;
  virtual void ShowPlaybackParameters(const ci::ParameterMap& parameters) = 0;
  // Idle: Play and the list enabled, Pause disabled; playing: the reverse.
  virtual void ShowPlaying(bool playing) = 0;
  // The one-shot playback timer.
  virtual void StartTimer(int milliseconds) = 0;
  virtual void StopTimer() = 0;
  virtual bool IsTimerRunning() const = 0;
  virtual void Iconize(bool iconize) = 0;
};

class ViewsWindowLogic {
 public:
  ViewsWindowLogic(ViewsGUIManager& views, ViewsWindowControls& controls) : views_(views), controls_(controls) {}

  // The names of the project's views; the selection kept when asked and
  // still in the list.
  void FillViewList(bool keepSelection);
  // The list, both panels and the buttons after the project and the timer.
  void UpdateControls(bool keepSelection);
  // The first view marked "default" selected and shown at once (nothing
  // without one, or when a kept selection exists).
  void ApplyDefaultView(bool keepSelection);
  // The user picked the selected entry: shown with the camera travelling.
  void OnListSelected();
  void Play();
  void Pause();
  // The playback timer went off: the next playable view, or the end.
  void OnTimer();
  // The window is closed (hidden): playback stops.
  void OnClose() { Pause(); }

  bool IsPlaying() const { return controls_.IsTimerRunning(); }

 private:
  bool PlaybackFlag(const char* key) const;
  // Selects and shows view `index` animated and times it.
  void ShowPlayed(int index);

  ViewsGUIManager& views_;
  ViewsWindowControls& controls_;
  std::size_t listed_ = 0;
};

}  // namespace Ombrelquasite
