// Real pointer events (XTEST through the toolkit's action simulator) on the
// main window, in a display of its own: a click on the side panel's "Stop"
// during a run reaches the run, whichever notebook page is shown. The pages
// once reached below the notebook over the progress row, and the click went
// to a hidden control of the page instead.
#include "app/gui/main_frame.h"

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "app/project/project_data.h"
#include "app/startup/settings.h"
#include "engine/core/units.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

using namespace std::chrono_literals;
namespace wt = VexalmorinthapelWidgets::testing;

struct Frame {
  boost::shared_ptr<ProjectData> project = boost::make_shared<ProjectData>();
  MainFrame* frame = nullptr;

  Frame() {
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    MainFrameArguments a;
    a.project = project;
    a.project->Reset(true);
    a.settings = std::make_shared<Settings>();
    a.units = std::make_shared<ci::UnitsManager>();
    frame = new MainFrame(std::move(a));
    frame->SetSize(0, 0, 1600, 1000);  // the program's first size on a display of this size
    frame->Show();
  }
  ~Frame() {
    frame->Controller().ShutDown();
    delete frame;
  }
};

// Idle time too, so the button's update-UI handler enables or disables it.
void pump_with_idle(std::chrono::milliseconds how_long) {
  const auto until = std::chrono::steady_clock::now() + how_long;
  while (std::chrono::steady_clock::now() < until) {
    wt::pump_events(20ms);
    wxTheApp->ProcessIdle();
  }
}

// Each page in turn: the page's area ends above the progress row, and a real
// click on "Stop" during a held run reaches the button.
TEST(MainFrameXEvents, StopClickReachesTheRunOnEveryPage) {
  Frame f;
  wxNotebook* notebook = f.frame->Notebook();
  wxButton* stop = f.frame->StopButton();
  // Counted on its way to the window's own handler (which stops the tasks;
  // the stop itself is tested with the controller and the simulator).
  int clicks = 0;
  stop->Bind(wxEVT_BUTTON, [&clicks](wxCommandEvent& event) {
    ++clicks;
    event.Skip();
  });
  for (int i = 0; i < 40 && !stop->IsShownOnScreen(); ++i) wt::pump_events();
  f.frame->Raise();
  wt::pump_events(200ms);
  for (std::size_t page = 0; page < notebook->GetPageCount(); ++page) {
    SCOPED_TRACE(page);
    notebook->ChangeSelection(page);
    f.frame->LayoutSidePanels();
    pump_with_idle(200ms);
    const wxRect stopRect = stop->GetScreenRect();
    for (std::size_t p = 0; p < notebook->GetPageCount(); ++p)
      EXPECT_LT(notebook->GetPage(p)->GetScreenRect().GetBottom(), stopRect.GetTop() + stopRect.height / 2)
          << "page " << p;

    std::promise<void> gate;
    f.frame->Controller().Tasks().SetThreadLauncher(
        [future = gate.get_future().share()](std::function<void()> body) {
          return std::thread([future, body = std::move(body)] {
            future.wait();
            body();
          });
        });
    f.frame->Controller().RunStage(2);  // the areas: a task that can be stopped
    pump_with_idle(200ms);
    ASSERT_TRUE(stop->IsEnabled()) << "a run that can be stopped";

    clicks = 0;
    wxUIActionSimulator sim;
    sim.MouseMove(stopRect.GetPosition() + wxPoint(stopRect.width / 2, stopRect.height / 2));
    wt::pump_events(100ms);
    sim.MouseClick();
    pump_with_idle(200ms);
    gate.set_value();
    f.frame->Controller().Tasks().WaitForThreads();
    pump_with_idle(200ms);
    EXPECT_EQ(clicks, 1) << "the click reached the button";
  }
}

// The controls shown on screen under `w`, in the order of the window tree.
void shown_controls(wxWindow* w, std::vector<wxControl*>& out) {
  for (wxWindow* child : w->GetChildren()) {
    if (!child->IsShownOnScreen()) continue;
    if (auto* control = dynamic_cast<wxControl*>(child)) out.push_back(control);
    shown_controls(child, out);
  }
}

// The choice after the label `name` on `page`.
wxChoice* choice_after(wxWindow* page, const wxString& name) {
  std::vector<wxControl*> controls;
  shown_controls(page, controls);
  for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
    auto* label = dynamic_cast<wxStaticText*>(controls[i]);
    if (!label || label->GetLabel() != name) continue;
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      if (auto* choice = dynamic_cast<wxChoice*>(controls[j])) return choice;
  }
  return nullptr;
}

// Scrolls `page` so that `control` comes as near its top left as the
// scrolled area lets it; answers whether it is then whole inside the part
// of the page the notebook shows.
bool brought_into_view(wxScrolledWindow* page, wxNotebook* notebook, wxWindow* control) {
  const wxPoint at = page->CalcUnscrolledPosition(page->ScreenToClient(control->GetScreenPosition()));
  int unitX = 0, unitY = 0;
  page->GetScrollPixelsPerUnit(&unitX, &unitY);
  page->Scroll(unitX > 0 ? at.x / unitX : 0, unitY > 0 ? at.y / unitY : 0);
  wt::pump_events(20ms);
  const wxRect visible = wxRect(page->GetScreenPosition(), page->GetClientSize()).Intersect(notebook->GetScreenRect());
  return visible.Contains(control->GetScreenRect());
}

// Every control of every page can be scrolled into the part of the page the
// notebook shows, at the program's first size, with a simulation's results
// (the longest "Simulation" page): the "Simulation settings" box's
// "Quality" choice at the end of it included.
TEST(MainFrameXEvents, EveryControlOfEveryPageCanBeScrolledIntoView) {
  using namespace ci::heat_conduction_2d::testing;
  Frame f;
  DrawnProject p(f.project->GetSimulationContext(), f.project->GetValidatorGraph(), f.project->GetImageLibrary());
  draw_frame_section(p);
  MainWindowController& c = f.frame->Controller();
  c.SetShowMessages(false);
  wxNotebook* notebook = f.frame->Notebook();
  for (int i = 0; i < 40 && !notebook->IsShownOnScreen(); ++i) wt::pump_events();
  c.RequestSimulation();
  c.WaitForTasks();
  ASSERT_TRUE(c.SimulationFailure().empty()) << c.SimulationFailure();
  for (std::size_t page = notebook->GetPageCount(); page-- > 0;) {
    SCOPED_TRACE(page);
    notebook->ChangeSelection(page);
    f.frame->LayoutSidePanels();
    pump_with_idle(200ms);
    auto* scrolled = dynamic_cast<wxScrolledWindow*>(notebook->GetPage(page));
    ASSERT_NE(scrolled, nullptr) << "every page scrolls";
    std::vector<wxControl*> controls;
    shown_controls(scrolled, controls);
    ASSERT_FALSE(controls.empty());
    if (page == 4) {
      wxChoice* quality = choice_after(scrolled, "Quality");
      ASSERT_NE(quality, nullptr);
      EXPECT_TRUE(brought_into_view(scrolled, notebook, quality)) << "the Quality choice";
    }
    int hidden = 0;
    for (wxControl* control : controls)
      if (!brought_into_view(scrolled, notebook, control) && ++hidden <= 3)
        ADD_FAILURE() << control->GetClassInfo()->GetClassName() << " \"" << control->GetLabel() << "\" at "
                      << control->GetScreenRect().x << "," << control->GetScreenRect().y << " size "
                      << control->GetSize().x << "x" << control->GetSize().y;
    const wxRect shown = notebook->GetScreenRect();
    EXPECT_EQ(hidden, 0) << "of " << controls.size() << "; the page " << scrolled->GetClientSize().x << "x"
                         << scrolled->GetClientSize().y << " in the notebook at " << shown.x << "," << shown.y
                         << " size " << shown.width << "x" << shown.height;
  }
}

}  // namespace
}  // namespace Ombrelquasite
