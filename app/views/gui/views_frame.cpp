/*
 * Joins the views window's logic to its wxWidgets controls. List, button and timer events are
 * handed to logic_, which acts back on the window through the ViewsWindowControls methods
 * implemented here. The playback timer fires once per start, so continued playback needs a new
 * StartTimer call after a tick. A close that can be vetoed hides the window and keeps it for later
 * use.
 */
#include "app/views/gui/views_frame.h"

#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/log.h>

#include "app/layouts/layout_tables.h"
#include "app/project/project_data.h"
#include "app/project/view.h"
#include "engine/core/translate.h"
#include "widgets/params/wx/params_panel.h"

namespace Ombrelquasite {
namespace {

constexpr int kPlaybackTimerId = 0;

}  // namespace

ViewsFrame::ViewsFrame(wxWindow* parent, ViewsGUIManager& views)
    : ViewsFrameBase(parent, wxID_ANY, wxString(ci::translate("Views")), wxDefaultPosition, wxDefaultSize,
                     layouts::kViewsFrameStyle),
      timer_(this, kPlaybackTimerId),
      logic_(views, *this) {
  m_paramsView->PushParameterMap(make_view_descriptors(), View().parameters);
  m_paramsPlayback->PushParameterMap(make_views_playback_descriptors(), ci::ParameterMap());
  // Done after the panels are filled, so that the fitted size takes in their rows.
  Layout();
  Fit();
  if (wxFileName::FileExists("Icons/viewsTool.ico")) {
    // Silences wxWidgets' log messages to the end of this block: an unreadable icon file leaves
    // the frame without this icon and shows no error.
    wxLogNull quiet;
    const wxIcon icon("Icons/viewsTool.ico", wxBITMAP_TYPE_ICO);
    if (icon.IsOk()) SetIcon(icon);
  }
  Bind(wxEVT_TIMER, &ViewsFrame::OnTimer, this, kPlaybackTimerId);
  // The editing buttons have no action in this program; the panels show.
  for (wxBitmapButton* b : {m_buttonAddView, m_buttonRemoveView, m_buttonRemoveAllViews, m_buttonRefreshView,
                            m_buttonViewUp, m_buttonViewDown, m_buttonScreenshot})
    b->Disable();
  m_paramsView->Disable();
  m_paramsPlayback->Disable();
  ShowPlaying(false);
}

ViewsFrame::~ViewsFrame() {
  // Stopped first, so that no tick is raised while the frame is being taken down.
  timer_.Stop();
  Unbind(wxEVT_TIMER, &ViewsFrame::OnTimer, this, kPlaybackTimerId);
}

void ViewsFrame::SetViewNames(const std::vector<std::wstring>& names) {
  wxArrayString items;
  for (const std::wstring& name : names) items.Add(name);
  m_listBoxViews->Set(items);
}

wxWindow* ViewsFrame::PlayButton() const { return m_buttonPlay; }
wxWindow* ViewsFrame::PauseButton() const { return m_buttonPause; }

int ViewsFrame::Selection() const { return m_listBoxViews->GetSelection(); }

void ViewsFrame::Select(int index) {
  // With three names, 0 to 2 select an entry; -1 or 3 clears the selection.
  if (index < 0 || index >= static_cast<int>(m_listBoxViews->GetCount()))
    m_listBoxViews->SetSelection(wxNOT_FOUND);
  else
    m_listBoxViews->SetSelection(index);
}

void ViewsFrame::ShowViewParameters(const ci::ParameterMap& parameters) {
  m_paramsView->PushParameterMap(make_view_descriptors(), parameters);
}

void ViewsFrame::ShowPlaybackParameters(const ci::ParameterMap& parameters) {
  m_paramsPlayback->PushParameterMap(make_views_playback_descriptors(), parameters);
}

void ViewsFrame::ShowPlaying(bool playing) {
  m_buttonPlay->Enable(!playing);
  m_listBoxViews->Enable(!playing);
  m_buttonPause->Enable(playing);
}

// Starting a timer that is still running restarts it with the new interval.
void ViewsFrame::StartTimer(int milliseconds) { timer_.StartOnce(milliseconds); }
void ViewsFrame::StopTimer() { timer_.Stop(); }
bool ViewsFrame::IsTimerRunning() const { return timer_.IsRunning(); }
// Qualified, because an unqualified call would come back to this override without end.
void ViewsFrame::Iconize(bool iconize) { ViewsFrameBase::Iconize(iconize); }

void ViewsFrame::OnClose(wxCloseEvent& event) {
  // A close that cannot be refused goes on to the default handling, which destroys the window.
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  logic_.OnClose();
  Hide();
  event.Veto();
  if (GetParent()) GetParent()->SetFocus();
}

void ViewsFrame::OnViewsLeftUp(wxMouseEvent& event) {
  logic_.OnListSelected();
  // Lets the list box handle the mouse release itself as well.
  event.Skip();
}

void ViewsFrame::OnViewSelected(wxCommandEvent&) { logic_.OnListSelected(); }
void ViewsFrame::OnPlay(wxCommandEvent&) { logic_.Play(); }
void ViewsFrame::OnPause(wxCommandEvent&) { logic_.Pause(); }

void ViewsFrame::OnTimer(wxTimerEvent& event) {
  if (event.GetId() != kPlaybackTimerId) return;
  logic_.OnTimer();
}

}  // namespace Ombrelquasite
