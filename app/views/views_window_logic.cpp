/*
 * Keeps the list control in step with the project's views and runs the slide show on a one-shot
 * timer. Play and OnTimer pick the next playable view and pass it to ShowPlayed, which applies it
 * and starts the timer for that view's duration, and the timer's end leads back to OnTimer. The
 * position in the show is the control's selection, and playing means that the timer runs. listed_
 * holds the number of names last given to the control, so FillViewList must run before a default
 * view or playback can start.
 */
#include "app/views/views_window_logic.h"

#include "app/views/views_gui_manager.h"

namespace Ombrelquasite {

void ViewsWindowLogic::FillViewList(bool keepSelection) {
  // Read before SetViewNames, which may clear the selection.
  const int selected = controls_.Selection();
  std::vector<std::wstring> names;
  for (const View& view : views_.GetViews()) {
    std::wstring name;
    view.GetName(name);
    names.push_back(name);
  }
  listed_ = names.size();
  controls_.SetViewNames(names);
  if (keepSelection && selected >= 0 && selected < static_cast<int>(listed_)) controls_.Select(selected);
}

void ViewsWindowLogic::UpdateControls(bool keepSelection) {
  FillViewList(keepSelection);
  controls_.ShowPlaybackParameters(views_.GetViewsParams());
  const int selected = controls_.Selection();
  if (selected >= 0 && selected < static_cast<int>(views_.GetViews().size()))
    controls_.ShowViewParameters(views_.GetViews()[static_cast<std::size_t>(selected)].parameters);
  controls_.ShowPlaying(controls_.IsTimerRunning());
}

void ViewsWindowLogic::ApplyDefaultView(bool keepSelection) {
  if (listed_ == 0) return;
  if (keepSelection && controls_.Selection() >= 0) return;
  const std::vector<View>& views = views_.GetViews();
  // Bounded by listed_ too, so that the index selected is one the control has.
  for (std::size_t i = 0; i < views.size() && i < listed_; ++i) {
    bool isDefault = false;
    ci::get_parameter("default", views[i].parameters, isDefault);
    if (!isDefault) continue;
    controls_.Select(static_cast<int>(i));
    views_.ApplyViewAt(static_cast<int>(i), true, false);
    UpdateControls(true);
    return;
  }
}

void ViewsWindowLogic::OnListSelected() {
  const int selected = controls_.Selection();
  if (selected < 0) return;
  views_.ApplyViewAt(selected, false, false);
  UpdateControls(true);
}

bool ViewsWindowLogic::PlaybackFlag(const char* key) const {
  bool on = false;
  ci::get_parameter(key, views_.GetViewsParams(), on);
  return on;
}

void ViewsWindowLogic::ShowPlayed(int index) {
  controls_.Select(index);
  views_.ApplyViewAt(index, false, false);
  // The timer starts before UpdateControls, which derives the state of the buttons from it.
  controls_.StartTimer(view_duration_milliseconds(views_.GetViews()[static_cast<std::size_t>(index)]));
  UpdateControls(true);
}

void ViewsWindowLogic::Play() {
  if (listed_ == 0 || views_.GetViews().empty()) return;
  // Looked up before iconizing, so a list with nothing to play does not minimise the window.
  const int first = views_.FindNextPlayableView(0);
  if (first < 0) return;
  if (PlaybackFlag("iconize")) controls_.Iconize(true);
  ShowPlayed(first);
}

void ViewsWindowLogic::Pause() {
  controls_.StopTimer();
  UpdateControls(true);
}

void ViewsWindowLogic::OnTimer() {
  // Stopped first, so that UpdateControls shows the idle state when no view follows.
  controls_.StopTimer();
  const int count = static_cast<int>(views_.GetViews().size());
  // With nothing selected this is -1 + 1 = 0, the start of the list.
  int next = views_.FindNextPlayableView(controls_.Selection() + 1);
  if ((next < 0 || next >= count) && PlaybackFlag("repeat")) next = views_.FindNextPlayableView(0);
  if (next >= 0 && next < count && next < static_cast<int>(listed_)) {
    ShowPlayed(next);
    return;
  }
  UpdateControls(true);
  if (PlaybackFlag("iconize")) controls_.Iconize(false);
}

}  // namespace Ombrelquasite
