// A new user's first section through the window, as the program starts it
// on a fresh user folder: a plain wall (200 mm masonry, 100 mm insulation,
// 1 m high) typed in the length unit shown, filled, given "Internal" on the
// left and "External" on the right (top and bottom left without a
// condition), and simulated. Guards what such a user met: lengths in metres
// labelled "mm" until the settings dialog was confirmed (the typed
// rectangle, the scale bar, the status bar, the measuring boxes and "Bf"),
// the results panel cut to one line, a warning that did not say what the
// unassigned-boundaries rule does and no trace of it on the results, the
// uniform heat flow drawn as noise with its maximum printed twice.
#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/editors/testing/lines_editor.h"
#include "app/gui/main_frame.h"
#include "app/gui/message_dlg.h"
#include "app/layouts/layout_tables.h"
#include "app/project/project_data.h"
#include "app/results_view/simulation_result_manager.h"
#include "app/startup/startup_environment.h"
#include "app/testing/temp_folder.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/units.h"
#include "engine/core/wide_path.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/boundary/wx/boundary_panel.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/primitives_panel.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

namespace wt = VexalmorinthapelWidgets::testing;
using P = ci::math::vec2<double>;

// The wall, in metres.
constexpr double kMasonry = 0.2, kInsulation = 0.1, kHeight = 1.0, kWidth = kMasonry + kInsulation;
// The project's default conditions (their list entries and ids).
constexpr int kInternal = 0, kExternal = 2;

// Every window of a kind below `root`, in creation order.
template <class W>
void find_all(wxWindow* root, std::vector<W*>& out) {
  for (wxWindow* child : root->GetChildren()) {
    if (auto* w = dynamic_cast<W*>(child)) out.push_back(w);
    find_all(child, out);
  }
}

// A text typed into a field, then the focus moved on (Tab), as a user does.
void type_into(wxTextCtrl* field, const wxString& text) {
  field->SetValue(text);
  wxFocusEvent leave(wxEVT_KILL_FOCUS, field->GetId());
  leave.SetEventObject(field);
  field->ProcessWindowEvent(leave);
}

// The label beside a results row named `name` and the value field after it.
struct ResultRow {
  wxStaticText* label = nullptr;
  wxTextCtrl* value = nullptr;
};
ResultRow find_result_row(wxWindow* panel, const wxString& name) {
  ResultRow row;
  std::vector<wxWindow*> all;
  find_all(panel, all);
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto* label = dynamic_cast<wxStaticText*>(all[i]);
    if (!label || label->GetLabel() != name) continue;
    row.label = label;
    for (std::size_t j = i + 1; j < all.size() && !row.value; ++j) row.value = dynamic_cast<wxTextCtrl*>(all[j]);
    break;
  }
  return row;
}

// The program as it starts: the start-up environment over a user folder of
// the test's own (settings.bin read from it and written back at Stop), the
// project with default settings, a units manager that nobody has set, and
// the main window over them at the size of the display's work area.
class Program {
 public:
  explicit Program(const std::string& home) : home_(home) {}
  ~Program() { Stop(); }

  void Start() {
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    vars_ = {{"HOME", home_}, {"XDG_DATA_DIRS", home_ + "/shared"}};
    StartupOptions o;
    o.environment = [this](const char* name) -> const char* {
      const auto it = vars_.find(name);
      return it == vars_.end() ? nullptr : it->second.c_str();
    };
    o.reporter = [](const std::wstring&, const std::wstring&) {};
    environment_ = std::make_unique<StartupEnvironment>(o);
    environment_->Start();
    project_ = boost::make_shared<ProjectData>();
    project_->Reset(true);
    MainFrameArguments a;
    a.project = project_;
    a.settings = environment_->GetSettings();
    a.units = std::make_shared<ci::UnitsManager>();
    a.prompter = &prompter;
    a.programFolder = std::filesystem::path(OMBREL_BINARY_DIR).wstring();
    a.userDataFolder = ci::utf8_to_wide(environment_->Folders().perUser);
    frame = new MainFrame(std::move(a));
    frame->SetSize(wxGetClientDisplayRect());
    frame->Show();
    for (int i = 0; i < 40 && !frame->CanvasWindow()->IsShownOnScreen(); ++i) wt::pump_events();
    canvas = dynamic_cast<GLCanvas*>(frame->CanvasWindow());
    ASSERT_NE(canvas, nullptr);
    project_->PrepareTasks();
    for (int i = 0; i < 40 && !canvas->IsGLInitialized(); ++i) Paint();
    ASSERT_TRUE(canvas->IsGLInitialized());
  }
  // The window closed and the settings saved, as at the program's exit.
  void Stop() {
    if (!frame) return;
    frame->Controller().ShutDown();
    delete frame;
    frame = nullptr;
    environment_->SaveAtExit();
  }
  Settings& StoredSettings() { return *environment_->GetSettings(); }
  MainWindowController& Controller() { return frame->Controller(); }

  // ---- Driving the window.

  void Paint() {
    canvas->Refresh(false);
    canvas->Update();
    wt::pump_events();
  }
  // A notebook page turned to as a tab click does; its stage run waited for.
  void Page(int page) {
    frame->SelectPage(page, true);
    Controller().WaitForTasks();
    for (int i = 0; i < 3; ++i) wt::pump_events();
  }
  // The rectangle tool, then the keyboard button: "Add Rectangle" typed
  // with its corners in the unit the dialog shows.
  void TypeRectangle(double x0, double y0, double x1, double y1, wxString* unit = nullptr) {
    wt::Click(frame->LinesToolsPanel()->GetToolButton(2));
    wxWindow* keyboard = frame->LinesToolsPanel()->FindWindow(frame->LinesToolsPanel()->GetKeyboardButtonId());
    ASSERT_NE(keyboard, nullptr);
    wxTEST_DIALOG(wt::Click(keyboard),
                  wt::AnswerModal<VexalmorinthapelWidgets::VexalParamsDlg>([&](auto* d) {
                    EXPECT_EQ(d->GetTitle(), "Add Rectangle");
                    std::vector<wxTextCtrl*> fields;
                    find_all(d, fields);
                    EXPECT_EQ(fields.size(), 4u);
                    if (fields.size() != 4) return wxID_CANCEL;
                    const double values[] = {x0, y0, x1, y1};
                    for (int i = 0; i < 4; ++i) type_into(fields[i], wxString::FromCDouble(values[i]));
                    if (unit) {
                      std::vector<wxStaticText*> labels;
                      find_all(d, labels);
                      for (wxStaticText* l : labels)
                        if (l->GetLabel() == "mm" || l->GetLabel() == "in." || l->GetLabel() == "m") *unit = l->GetLabel();
                    }
                    return wxID_OK;
                  }));
    Controller().CancelTools();
  }
  // The drawing's nodes, in metres.
  std::vector<P> Nodes() {
    std::vector<P> out;
    if (const auto lines = Controller().Editors().Lines(Controller().CurrentIndices()))
      for (const auto* n : lines->graph->nodes) out.push_back(n->position);
    return out;
  }

  // The plan view with the wall in the middle at `scale_` pixels a metre
  // and (0, 0) on a pixel.
  void PlaceCamera() {
    const wxSize size = canvas->GetClientSize();
    scale_ = std::floor(std::min((size.x - 80) / kWidth, (size.y - 80) / kHeight) / 100) * 100;
    origin_ = {static_cast<int>(std::lround((size.x - scale_ * kWidth) / 2)),
               static_cast<int>(std::lround((size.y + scale_ * kHeight) / 2))};
    const double cx = -(origin_[0] - size.x / 2.0) / scale_;
    const double cy = -(size.y - 1 - origin_[1] - size.y / 2.0) / scale_;
    canvas->Camera().SetTargetView(CameraView(cx, cy, 0, scale_ / size.x, 0, 0, 0, 0, false));
    Paint();
  }
  std::array<int, 2> PixelOf(const P& p) const {
    return {origin_[0] + static_cast<int>(std::lround(p.x * scale_)),
            origin_[1] - static_cast<int>(std::lround(p.y * scale_))};
  }
  void Mouse(wxEventType type, const P& p, bool leftHeld = false) {
    const auto px = PixelOf(p);
    wxMouseEvent e(type);
    e.SetEventObject(canvas);
    e.SetPosition(wxPoint(px[0], px[1]));
    e.SetLeftDown(leftHeld);
    canvas->ProcessWindowEvent(e);
  }
  void Click(const P& p) {
    const EditorIndices& at = Controller().CurrentIndices();
    if (const auto e = Controller().Editors().Areas(at)) e->SetClock(clock.AsClock());
    if (const auto e = Controller().Editors().Boundary(at)) e->SetClock(clock.AsClock());
    Mouse(wxEVT_MOTION, p);
    Mouse(wxEVT_LEFT_DOWN, p, true);
    clock.AdvanceMs(50);
    Mouse(wxEVT_LEFT_UP, p);
    clock.AdvanceMs(1000);
    wt::pump_events();
  }
  // The status bar's first field once the pointer rests over world point p.
  wxString StatusAt(const P& p) {
    Mouse(wxEVT_MOTION, p);
    for (int i = 0; i < 3; ++i) {
      wt::pump_events();
      wxTheApp->ProcessPendingEvents();
    }
    return frame->GetStatusBar()->GetStatusText(0);
  }

  // "Lines", "Areas", "Boundary" of the wall: masonry and insulation typed
  // in millimetres (or the unit shown), filled, the sides bounded.
  void DrawWall(double unitsPerMetre) {
    Page(0);
    const double k = unitsPerMetre;
    TypeRectangle(0, 0, kMasonry * k, kHeight * k);
    TypeRectangle(kMasonry * k, 0, kWidth * k, kHeight * k);
    Page(2);
    PlaceCamera();
    const auto ids = frame->MaterialsPanel()->GetControlIds();
    for (const auto& [at, conductivity, name] :
         {std::tuple{P(0.1, 0.5), 1.3, L"Masonry"}, std::tuple{P(0.25, 0.5), 0.04, L"Insulation"}}) {
      frame->MaterialsPanel()->ReceiveMaterial(ci::heat_conduction_2d::testing::drawn_material(conductivity, name));
      wt::Click(frame->MaterialsPanel()->FindWindow(ids.assign));
      Click(at);
    }
    Page(3);
    PlaceCamera();
    auto* panel = frame->BoundaryPanel();
    for (const auto& [entry, at] : {std::pair{kInternal, P(0, 0.5)}, std::pair{kExternal, P(kWidth, 0.5)}}) {
      auto* list = dynamic_cast<wxListBox*>(panel->FindWindow(panel->GetControlIds().list));
      ASSERT_NE(list, nullptr);
      list->SetSelection(entry);
      wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
      selected.SetEventObject(list);
      selected.SetInt(entry);
      list->ProcessWindowEvent(selected);
      wt::Click(panel->FindWindow(panel->GetControlIds().assignToLine));
      Click(at);
    }
  }
  // "Simulation": the warning about the edges left without a condition
  // answered OK (its text kept, its line breaks as blanks), the run waited
  // for; without `warned` no box may come up.
  void Simulate(bool warned) {
    warning.clear();
    // The page may run the boundary stage first, then warn and simulate.
    auto turn = [this] {
      frame->SelectPage(4, true);
      for (int i = 0; i < 3; ++i) Controller().WaitForTasks();
    };
    if (!warned) {
      wt::NoBoxes none;
      turn();
    } else {
      wxTEST_DIALOG(turn(), wt::AnswerModal<MessageDlg>([this](MessageDlg* d) {
                      std::vector<wxStaticText*> texts;
                      find_all(d, texts);
                      for (wxStaticText* t : texts)
                        if (t->GetLabel().length() > warning.length()) warning = t->GetLabel();
                      warning.Replace("\n", " ");
                      return wxID_OK;
                    }));
    }
    Controller().WaitForTasks();
    for (int i = 0; i < 3; ++i) wt::pump_events();
    PlaceCamera();
  }

  wt::ScriptedPrompter prompter;
  ci::geometry::testing::ManualClock clock;
  MainFrame* frame = nullptr;
  GLCanvas* canvas = nullptr;
  wxString warning;

 private:
  std::string home_;
  std::map<std::string, std::string> vars_;
  std::unique_ptr<StartupEnvironment> environment_;
  boost::shared_ptr<ProjectData> project_;
  double scale_ = 100;
  std::array<int, 2> origin_{0, 0};
};

bool has_point(const std::vector<P>& nodes, P p) {
  for (const P& n : nodes)
    if (std::abs(n.x - p.x) < 1e-6 && std::abs(n.y - p.y) < 1e-6) return true;
  return false;
}

// A fresh user folder: the program shows and takes millimetres from its
// first window on, before anyone opened the settings; after a restart with
// the stored settings.bin too; and the US system when that is stored.
TEST(FirstSection, LengthsInTheUnitShownFromTheFirstStart) {
  testing::TempFolder home;
  struct Case {
    const char* system;  // stored before the start; empty: the defaults of a fresh folder
    double perMetre;
    const wchar_t* unit;
    double typedWidth, typedHeight;  // the corner typed, in the unit shown
  };
  const Case cases[] = {{"", 1000.0, L"mm", 200, 1000},
                        {"SI", 1000.0, L"mm", 200, 1000},
                        {"US", 39.37008, L"in.", 8, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    if (*c.system) {
      // The previous run's settings, as the settings dialog leaves them.
      Program before(home.str());
      before.Start();
      ci::set_parameter("units", *before.StoredSettings().Group("localization"), std::string(c.system));
      before.Stop();
    }
    Program program(home.str());
    program.Start();
    program.Page(0);
    wxString unit;
    program.TypeRectangle(0, 0, c.typedWidth, c.typedHeight, &unit);
    EXPECT_EQ(unit, c.unit) << "the dialog's unit";
    const std::vector<P> nodes = program.Nodes();
    EXPECT_EQ(nodes.size(), 4u);
    EXPECT_TRUE(has_point(nodes, P(c.typedWidth / c.perMetre, c.typedHeight / c.perMetre)))
        << "the corner typed lies where the unit puts it (0.2 m, 1.0 m for millimetres)";
    program.PlaceCamera();
    program.Paint();
    const std::wstring bar = program.canvas->ScaleBarText();
    EXPECT_TRUE(std::regex_match(bar, std::wregex(L"^[0-9.]+ " + std::wstring(c.unit) + L"$"))) << bar;
    EXPECT_GE(std::stod(bar) / c.perMetre, 0.001) << bar << ": the bar spans some grid dots, not hundredths of one";
    const wxString status = program.StatusAt(P(0.1, 0.5));
    EXPECT_TRUE(std::regex_match(status.ToStdWstring(), std::wregex(L"^[0-9.-]+ " + std::wstring(c.unit) + L"; [0-9.-]+ " +
                                                                    std::wstring(c.unit) + L"$")))
        << status;
    if (!status.empty()) {
      EXPECT_NEAR(std::stod(status.ToStdWstring()), 0.1 * c.perMetre, 0.02 * c.perMetre) << status;
    }
  }
}

// At the program's size every page's tab is in the strip: none hides
// behind scroll arrows (whose clicks turned pages and so ran stages).
TEST(FirstSection, EveryPageTabIsInView) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessIdle();  // as the program's event loop does between events
    wt::pump_events();
  }
  wxNotebook* notebook = program.frame->Notebook();
  ASSERT_EQ(notebook->GetPageCount(), 5u);
  std::set<int> hit;
  for (int y = 4; y < 40; y += 6)
    for (int x = 0; x < notebook->GetSize().x; x += 4) {
      long flags = 0;
      const int page = notebook->HitTest(wxPoint(x, y), &flags);
      if (page != wxNOT_FOUND) hit.insert(page);
    }
  EXPECT_EQ(hit, (std::set<int>{0, 1, 2, 3, 4}))
      << "side panel " << notebook->GetSize().x << " px of " << program.frame->SidePanelWidth();
}

// Every dialog opens over the main window: its parent is the window (a plain
// window manager keeps it above, never behind) and it is centred there at
// its full size, not at the screen's middle or corner: the window is moved
// away from the screen's middle first.
TEST(FirstSection, DialogsOpenOverTheMainWindow) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  MainFrame* frame = program.frame;
  frame->SetSize(wxRect(0, 0, 900, 640));
  for (int i = 0; i < 5; ++i) wt::pump_events();
  const wxRect window = frame->GetScreenRect();
  auto* tools = frame->LinesToolsPanel();
  auto menu = [frame](int id) { return [frame, id] { wt::MenuCommand(frame, id); }; };
  const struct {
    const char* what;
    std::function<void()> open;
  } cases[] = {
      {"Add Rectangle",
       [tools] {
         wt::Click(tools->GetToolButton(2));
         wt::Click(tools->FindWindow(tools->GetKeyboardButtonId()));
       }},
      {"Settings", menu(frame->GetMenuBar()->FindMenuItem("View", "Settings"))},
      {"Transform", menu(layouts::kIdTransform)},
  };
  for (const auto& c : cases) {
    bool opened = false;
    wxTEST_DIALOG(c.open(), wt::AnswerModal<VexalmorinthapelWidgets::VexalParamsDlg>([&](auto* d) {
                    opened = true;
                    EXPECT_EQ(wxGetTopLevelParent(d->GetParent()), frame) << c.what;
                    // Centred on the window, at its full size.
                    const wxRect r = d->GetScreenRect(), owner = d->GetParent()->GetScreenRect();
                    const wxPoint centre = r.GetPosition() + r.GetSize() / 2;
                    const wxPoint middle = owner.GetPosition() + owner.GetSize() / 2;
                    EXPECT_TRUE(window.Contains(centre)) << c.what;
                    EXPECT_LE(std::abs(centre.x - middle.x) + std::abs(centre.y - middle.y), 4)
                        << c.what << " at " << r.x << ", " << r.y << " size " << r.width << " x " << r.height
                        << " over " << owner.x << ", " << owner.y << " size " << owner.width << " x " << owner.height;
                    return wxID_CANCEL;
                  }));
    EXPECT_TRUE(opened) << c.what;
    program.Controller().CancelTools();
  }
}

// The top-level windows shown beside the main window.
std::set<wxTopLevelWindow*> shown_tool_windows(MainFrame* frame) {
  std::set<wxTopLevelWindow*> out;
  for (wxWindow* w : frame->GetChildren())
    if (auto* t = dynamic_cast<wxTopLevelWindow*>(w); t && t->IsShown()) out.insert(t);
  return out;
}

// The toolkit's criticals and warnings among captured error output.
std::string toolkit_complaints(const std::string& errors) {
  std::istringstream lines(errors);
  std::string complaints;
  for (std::string line; std::getline(lines, line);)
    if (line.find("Gtk-CRITICAL") != std::string::npos || line.find("Gtk-WARNING") != std::string::npos)
      complaints += line + "\n";
  return complaints;
}

// The label tool, the Views window and the Python console open over the
// main window from their menu commands (on the Simulation page, where Views
// is offered), centred on it, without a word from the toolkit; asked for
// again they come back from the task bar or after a close. So does the help
// viewer (Help > Documentation), a new one after each close. Under a window
// manager (the same test with scripts/with-display's WITH_WINDOW_MANAGER)
// the first of them opened at the screen's top left corner, laid out at
// 2 x 1 pixels first, and the help viewer always did.
TEST(FirstSection, ToolWindowsOpenOverTheMainWindow) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  MainFrame* frame = program.frame;
  frame->SetSize(wxRect(0, 0, 900, 640));
  for (int i = 0; i < 5; ++i) wt::pump_events();
  program.DrawWall(1000.0);
  program.Simulate(true);
  ASSERT_EQ(frame->Notebook()->GetSelection(), 4);
  ::testing::internal::CaptureStderr();
  auto open = [&](int id) {
    wt::MenuCommand(frame, id);
    for (int i = 0; i < 8; ++i) {
      wxTheApp->ProcessIdle();
      wt::pump_events();
    }
  };
  // The one window shown since `before`.
  auto opened = [&](const std::set<wxTopLevelWindow*>& before) {
    wxTopLevelWindow* tool = nullptr;
    for (wxTopLevelWindow* t : shown_tool_windows(frame))
      if (!before.count(t)) tool = t;
    return tool;
  };
  // Where the X server has the client areas: under a window manager the
  // toolkit's own idea of a window's place goes from its frame's corner to
  // its client area's and back. Across, both are centred alike; down, the
  // main window's menu, tool and status bars and the tool's title and tool
  // bar move the centres apart by a few tens of pixels at most (the corner
  // of the screen is hundreds away).
  const auto centred = [&](wxTopLevelWindow* tool) {
    const auto centre = [](wxWindow* w) {
      const wxSize s = w->GetClientSize();
      return w->ClientToScreen(wxPoint(s.x / 2, s.y / 2));
    };
    const wxPoint at = centre(tool), middle = centre(frame);
    EXPECT_LE(std::abs(at.x - middle.x), 4) << at.x << ", " << at.y << " over " << middle.x << ", " << middle.y;
    EXPECT_LE(std::abs(at.y - middle.y), 40) << at.x << ", " << at.y << " over " << middle.x << ", " << middle.y;
  };
  for (const auto& [what, id] : {std::pair{"label tool", int(layouts::kIdLabelTool)},
                                 std::pair{"views", int(layouts::kIdViews)},
                                 std::pair{"console", int(layouts::kIdPythonConsole)}}) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(id));
    const std::set<wxTopLevelWindow*> before = shown_tool_windows(frame);
    open(id);
    wxTopLevelWindow* tool = opened(before);
    ASSERT_NE(tool, nullptr);
    centred(tool);
    // Minimised, then asked for: the same window, back.
    tool->Iconize(true);
    for (int i = 0; i < 8; ++i) wt::pump_events();
    open(id);
    EXPECT_TRUE(tool->IsShown());
    EXPECT_FALSE(tool->IsIconized());
    EXPECT_EQ(shown_tool_windows(frame).size(), before.size() + 1);
    // Closed by the user (hidden), then asked for: shown over the window again.
    tool->Close();
    for (int i = 0; i < 8; ++i) wt::pump_events();
    EXPECT_FALSE(tool->IsShown());
    open(id);
    EXPECT_TRUE(tool->IsShown());
    centred(tool);
    tool->Hide();
  }
  EXPECT_EQ(toolkit_complaints(::testing::internal::GetCapturedStderr()), "");
  // The help viewer: the toolkit's controller makes a new frame each time
  // it is opened after a close (closing destroys it). Its own layout gives
  // GtkScrollbar criticals under a window manager, wherever it is shown
  // (also at the screen's corner): not checked here.
  const int documentation = frame->GetMenuBar()->FindMenuItem("Help", "Documentation...");
  ASSERT_NE(documentation, wxNOT_FOUND);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(::testing::Message() << "help viewer, opening " << round + 1);
    const std::set<wxTopLevelWindow*> before = shown_tool_windows(frame);
    open(documentation);
    wxTopLevelWindow* viewer = opened(before);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer, static_cast<wxTopLevelWindow*>(frame->Help()->GetFrame()));
    centred(viewer);
    viewer->Close();
    for (int i = 0; i < 8; ++i) {
      wxTheApp->ProcessIdle();  // where the toolkit destroys a closed frame
      wt::pump_events();
    }
  }
}

// The whole wall on a fresh start: the warning says which condition the
// edges without one take and how much of them; the results panel shows its
// rows, L2D and no frame figures; the edges the rule set are marked on the
// result; the even heat flow is one colour with one legend value.
TEST(FirstSection, PlainWallOnAFreshStart) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  program.DrawWall(1000.0);
  program.Simulate(true);

  // The warning: the first sentence as before, then what the rule does.
  const std::wstring warning = program.warning.ToStdWstring();
  EXPECT_NE(warning.find(L"There are unassigned boundaries; they will be automatically set."), std::wstring::npos)
      << warning;
  EXPECT_NE(warning.find(L"4 edges, 600.00 mm in all, take the condition \"Internal\"."), std::wstring::npos)
      << warning;
  EXPECT_NE(warning.find(L"adiabatic"), std::wstring::npos) << warning;

  const auto results = program.Controller().CurrentResultManager();
  ASSERT_TRUE(results);
  ASSERT_GE(results->GetSimulationIndex(), 0) << "the wall was solved";

  // The results panel's rows are on screen, one under the other, not cut
  // to one line. A wall is no frame: its L2D, and neither Uf nor Bf, nor a
  // measuring box drawn on it.
  wxWindow* panel = program.frame->ResultsPanel();
  const ResultRow lf2d = find_result_row(panel, "Lf2D");
  ASSERT_NE(lf2d.label, nullptr);
  ASSERT_NE(lf2d.value, nullptr);
  EXPECT_TRUE(panel->GetScreenRect().Contains(lf2d.label->GetScreenRect()))
      << "the row lies inside the panel the page shows";
  EXPECT_GE(panel->GetSize().y, 4 * lf2d.label->GetSize().y) << "more than one line";
  for (const char* row : {"Uf", "Bf"}) EXPECT_EQ(find_result_row(panel, row).label, nullptr) << row;
  EXPECT_TRUE(program.canvas->BoxDimensionLabelTexts().empty());

  // The four edges the rule set (top and bottom of both layers) are marked
  // on the result: drawn over it in black and white.
  const auto& marked = program.canvas->GetMarkedEdges();
  ASSERT_EQ(marked.size(), 8u);
  for (std::size_t i = 0; i < marked.size(); i += 2) {
    EXPECT_TRUE(std::abs(marked[i].y - marked[i + 1].y) < 1e-9) << "horizontal";
    EXPECT_TRUE(std::abs(marked[i].y) < 1e-9 || std::abs(marked[i].y - kHeight) < 1e-9) << "top or bottom";
  }
  wxImage image;
  const wxSize size = program.canvas->GetClientSize();
  ASSERT_TRUE(program.canvas->RenderToImage(image, size.x, size.y));
  int greyOnTheEdge = 0;
  for (double x : {0.05, 0.1, 0.15, 0.22, 0.27}) {
    const auto px = program.PixelOf(P(x, kHeight));
    const int r = image.GetRed(px[0], px[1]), g = image.GetGreen(px[0], px[1]), b = image.GetBlue(px[0], px[1]);
    greyOnTheEdge += std::abs(r - g) < 8 && std::abs(g - b) < 8 && (r < 40 || r > 215);
  }
  EXPECT_GE(greyOnTheEdge, 4) << "black or white dashes along the top edge";

  // The cut planes made adiabatic as the help tells: the heat flowing
  // across the wall (to the right) and adiabatic areas generated; the top
  // and bottom are no outer edges then, nothing is warned of or marked.
  program.Page(0);
  wt::Click(program.frame->HeatFlowButton(3));
  std::vector<wxCheckBox*> checks;
  find_all(program.frame->Notebook()->GetPage(0), checks);
  wxCheckBox* autoAdiabatic = nullptr;
  for (wxCheckBox* c : checks)
    if (c->GetLabel() == "Automatically generate adiabatic areas") autoAdiabatic = c;
  ASSERT_NE(autoAdiabatic, nullptr);
  autoAdiabatic->SetValue(true);
  wxCommandEvent ticked(wxEVT_CHECKBOX, autoAdiabatic->GetId());
  ticked.SetEventObject(autoAdiabatic);
  ticked.SetInt(1);
  autoAdiabatic->ProcessWindowEvent(ticked);
  program.Simulate(false);
  EXPECT_TRUE(program.canvas->GetMarkedEdges().empty());

  // The heat flow of the plain wall is even now: one colour, one legend
  // value, no threshold value beside it.
  wt::Choose(program.frame->VisualizationChoice(), 2);
  ASSERT_EQ(program.canvas->GetMode(), 6);
  EXPECT_TRUE(std::regex_match(program.frame->LegendMinimumText()->GetLabel().ToStdWstring(),
                               std::wregex(L"^[0-9]+\\.[0-9]{3} W/m\u00B2$")))
      << program.frame->LegendMinimumText()->GetLabel();
  EXPECT_EQ(program.frame->LegendMaximumText()->GetLabel(), "");
  EXPECT_EQ(program.frame->GradientValueText()->GetLabel(), "");
  program.Paint();
  ASSERT_TRUE(program.canvas->RenderToImage(image, size.x, size.y));
  std::array<int, 3> first{};
  int differing = 0;
  bool start = true;
  for (double x : {0.03, 0.07, 0.11, 0.18, 0.23, 0.27})  // off the layers' border at 0.2
    for (double y : {0.2, 0.35, 0.8}) {
      const auto px = program.PixelOf(P(x, y));
      const std::array<int, 3> c{image.GetRed(px[0], px[1]), image.GetGreen(px[0], px[1]), image.GetBlue(px[0], px[1])};
      if (start) first = c, start = false;
      differing += std::abs(c[0] - first[0]) + std::abs(c[1] - first[1]) + std::abs(c[2] - first[2]) > 12;
    }
  EXPECT_EQ(differing, 0) << "one colour across the wall";
}

// The toolkit has nothing to say about sizes from the start to the results:
// every notebook gets at least the width its tabs and frame are drawn in
// (the one-page "Simulation settings" notebook was narrower than its tab,
// the side pages asked for more than the side notebook gave them), which
// GTK reported as criticals at every layout. Under a window manager (the
// same test with scripts/with-display's WITH_WINDOW_MANAGER) the toolkit
// held the main window's first show back and laid it out at 2 x 1 pixels:
// its tool bar and a button complained of negative sizes.
TEST(FirstSection, NoToolkitSizeComplaintsFromStartToResults) {
  testing::TempFolder home;
  Program program(home.str());
  ::testing::internal::CaptureStderr();
  program.Start();
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessIdle();
    wt::pump_events();
  }
  program.DrawWall(1000.0);
  program.Simulate(true);
  EXPECT_EQ(toolkit_complaints(::testing::internal::GetCapturedStderr()), "");
  ASSERT_TRUE(program.Controller().CurrentResultManager());
  EXPECT_GE(program.Controller().CurrentResultManager()->GetSimulationIndex(), 0) << "the wall was solved";
}

// Where a shown window's rectangle is cut: by a window between it and the
// scrolled page (their client areas clip it) or by the page's scrolled
// area; empty when all of it can be seen, scrolled to if need be.
std::string cut_by(wxWindow* w, wxScrolledWindow* page) {
  const wxRect r = w->GetScreenRect();
  auto at = [](const wxRect& q) {
    return " (" + std::to_string(q.x) + ", " + std::to_string(q.y) + " " + std::to_string(q.width) + " x " +
           std::to_string(q.height) + ")";
  };
  for (wxWindow* a = w->GetParent(); a && a != page; a = a->GetParent()) {
    const wxRect client(a->ClientToScreen(wxPoint(0, 0)), a->GetClientSize());
    if (!client.Contains(r)) return wxString(a->GetClassInfo()->GetClassName()).ToStdString() + at(client) + at(r);
  }
  const wxRect area(page->ClientToScreen(page->CalcScrolledPosition(wxPoint(0, 0))), page->GetVirtualSize());
  if (!area.Contains(r)) return "the page" + at(area) + at(r);
  return {};
}

// The window's idle work and pending events, done a few times over: its
// layouts after a change of size or a run.
void settle() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessIdle();
    wt::pump_events();
  }
}

// After a simulation every row of the results panel can be read: each
// label and value lies inside the box it belongs to ("Simulation 1" kept
// the width of its first layout, its values past its right edge) and inside
// the page, scrolled to if the window is small; each value fits its field,
// a sentence wrapped in its lines.
TEST(FirstSection, EveryResultIsShownWhole) {
  for (const wxSize size : {wxSize(0, 0), wxSize(1024, 700)}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    testing::TempFolder home;
    Program program(home.str());
    program.Start();
    if (size.x > 0) {
      program.frame->SetSize(wxRect(wxPoint(0, 0), size));
      settle();
    }
    program.DrawWall(1000.0);
    program.Simulate(true);
    settle();
    wxWindow* panel = program.frame->ResultsPanel();
    std::vector<wxTextCtrl*> values;
    find_all(panel, values);
    std::vector<wxStaticText*> labels;
    find_all(panel, labels);
    int checked = 0;
    for (wxTextCtrl* value : values) {
      if (!value->IsShownOnScreen() || value->GetValue().empty()) continue;
      ++checked;
      EXPECT_EQ(cut_by(value, program.frame->SimulationPanel()), "") << value->GetValue();
      const int extent = value->GetTextExtent(value->GetValue()).x, width = value->GetClientSize().x;
      if (value->IsMultiLine()) {
        // Wrapped at words: a line more than the text's length asks for.
        const int lines = (extent + width - 1) / width + 1;
        EXPECT_LE(lines * value->GetCharHeight(), value->GetClientSize().y) << value->GetValue();
      } else {
        EXPECT_LT(extent, width) << value->GetValue();
      }
    }
    for (wxStaticText* label : labels) {
      if (!label->IsShownOnScreen() || label->GetLabel().empty()) continue;
      ++checked;
      EXPECT_EQ(cut_by(label, program.frame->SimulationPanel()), "") << label->GetLabel();
    }
    EXPECT_GE(checked, 10) << "the rows of the wall's results";
    const ResultRow triangles = find_result_row(panel, "Triangles");
    ASSERT_NE(triangles.value, nullptr);
    EXPECT_FALSE(triangles.value->GetValue().empty());
  }
}

// Guards the results panel against a long accuracy row: the sentence of a
// run whose passes ran out before the accuracy asked was one line 400
// pixels wide on the simulation's tab, which pushed the colour bar and the
// Visualization choice out of view, left the values beside it looking
// empty and cut the sentence at the panel's edge; a cold store's month
// with its Italian note ("Gennaio (non scelto: ...)") was cut the same way
// in the Simulation time field. Shown as a run stored with that row (and
// as long as its Italian), the page needs no more width than it has, the
// choice stands in view and every value reads whole.
TEST(FirstSection, ALongAccuracyRowKeepsThePanelInView) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  program.DrawWall(1000.0);
  program.Simulate(true);
  settle();
  auto* panel = program.frame->ResultsPanel();
  std::vector<ci::ParameterMap> rows = panel->GetRootDescriptors();
  ci::ParameterMap results = panel->GetParameterMap();
  ci::ParameterMap* simulation = ci::find_parameter_map("simulation_1", results);
  ASSERT_NE(simulation, nullptr);
  const std::size_t tab = ci::find_descriptor_by_bind("simulation_1", rows);
  ASSERT_NE(tab, ci::kNoDescriptor);
  auto* tabRows = boost::any_cast<std::vector<ci::ParameterMap>>(&rows[tab].at("parameter_map"));
  ASSERT_NE(tabRows, nullptr);
  const std::size_t quality = ci::find_descriptor_by_bind("mesh_quality", *tabRows);
  ASSERT_NE(quality, ci::kNoDescriptor);
  tabRows->insert(tabRows->begin() + static_cast<std::ptrdiff_t>(quality) + 1,
                  ci::ParameterMap{{"bind", std::string("passes_warning")}, {"type", std::string("string")},
                                   {"name", std::wstring(L"Accuracy")}, {"read_only", true},
                                   {"default", std::string()}, {"size", ci::math::vec2<int>(400, -1)}});
  (*simulation)["passes_warning"] = std::wstring(
      L"I passaggi sono finiti prima dell'accuratezza richiesta: l'errore stimato dei flussi termici \u00e8 0.25 % "
      L"(obiettivo 0.1 %) e quello delle temperature superficiali 0.0381 K (obiettivo 0.01 K).");
  // A cold store's month, which no month chose, says so beside its name.
  ASSERT_TRUE(simulation->count("simulation_time_readable"));
  (*simulation)["simulation_time_readable"] =
      std::wstring(L"Gennaio (non scelto: in nessun mese l'esterno \u00e8 pi\u00f9 freddo del locale)");
  program.frame->ShowResultsMap(rows, results);
  settle();

  wxScrolledWindow* page = program.frame->SimulationPanel();
  EXPECT_LE(page->GetVirtualSize().x, page->GetClientSize().x) << "no width beyond the page's";
  const wxRect visible(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
  EXPECT_TRUE(visible.Contains(program.frame->VisualizationChoice()->GetScreenRect())) << "the choice in view";
  std::vector<wxTextCtrl*> values;
  find_all(panel, values);
  bool sentence = false;
  for (wxTextCtrl* value : values) {
    if (!value->IsShownOnScreen() || value->GetValue().empty()) continue;
    EXPECT_EQ(cut_by(value, page), "") << value->GetValue();
    const int extent = value->GetTextExtent(value->GetValue()).x, width = value->GetClientSize().x;
    if (value->IsMultiLine()) {
      sentence = sentence || value->GetValue().StartsWith("I passaggi");
      const int lines = (extent + width - 1) / width + 1;
      EXPECT_LE(lines * value->GetCharHeight(), value->GetClientSize().y) << value->GetValue();
    } else {
      EXPECT_LT(extent, width) << value->GetValue();
    }
  }
  EXPECT_TRUE(sentence) << "the accuracy wraps in its field";
}

// "Add Rectangle" opens where it stood when it closed, not centred anew:
// under a window manager it moved by its frame's height between its first
// and second opening.
TEST(FirstSection, TheTypedEntryDialogOpensWhereItClosed) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  program.Page(0);
  wt::Click(program.frame->LinesToolsPanel()->GetToolButton(2));
  wxWindow* keyboard =
      program.frame->LinesToolsPanel()->FindWindow(program.frame->LinesToolsPanel()->GetKeyboardButtonId());
  ASSERT_NE(keyboard, nullptr);
  const wxPoint moved(123, 77);
  wxTEST_DIALOG(wt::Click(keyboard), wt::AnswerModal<VexalmorinthapelWidgets::VexalParamsDlg>([&](auto* d) {
                  d->Move(moved);
                  return wxID_CANCEL;
                }));
  wxPoint opened;
  wxTEST_DIALOG(wt::Click(keyboard), wt::AnswerModal<VexalmorinthapelWidgets::VexalParamsDlg>([&](auto* d) {
                  opened = d->GetPosition();
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(opened, moved);
  program.Controller().CancelTools();
}

// Turns of the mouse wheel over a page (negative: down).
// GTK scrolls a page by three of its lines for each turn (its scroll bar's
// step), as the other ports' wheel handling does.
void turn_wheel(wxWindow* page, int notches) {
  for (int i = 0; i < 3 * std::abs(notches); ++i) {
    wxScrollWinEvent line(notches < 0 ? wxEVT_SCROLLWIN_LINEDOWN : wxEVT_SCROLLWIN_LINEUP, 0, wxVERTICAL);
    line.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(line);
  }
  wt::pump_events();
}

// The quality of the mesh is chosen where the help says, at the foot of
// the Simulation page under the rendering settings, and a user brings it
// into view with the wheel, with results above it or without: whole inside
// the page's visible part, within twenty turns of the wheel. With results
// it took some sixty turns (a line of the page was 5 pixels), past the
// rendering settings, whose short pages stood in the middle of a blank box
// as tall as the longest one, so that users took the box for the page's
// end.
TEST(FirstSection, TheQualityChoiceIsBroughtIntoViewWithTheWheel) {
  for (const bool results : {false, true}) {
    SCOPED_TRACE(results ? "with results" : "without results");
    testing::TempFolder home;
    Program program(home.str());
    program.Start();
    program.frame->SetSize(wxRect(0, 0, 1280, 900));
    settle();
    if (results) {
      program.DrawWall(1000.0);
      program.Simulate(true);
    } else {
      program.Page(4);
    }
    settle();
    ASSERT_EQ(program.Controller().CurrentResultManager() &&
                  program.Controller().CurrentResultManager()->GetSimulationIndex() >= 0,
              results);
    std::vector<wxChoice*> choices;
    find_all(program.frame->SimulationSettingsPanel(), choices);
    wxChoice* quality = nullptr;
    for (wxChoice* c : choices)
      if (c->GetStringSelection() == "High") quality = c;
    ASSERT_NE(quality, nullptr) << "the quality choice, on \"High\"";
    EXPECT_EQ(cut_by(quality, program.frame->SimulationPanel()), "");
    wxScrolledWindow* page = program.frame->SimulationPanel();
    page->Scroll(0, 0);
    auto in_view = [&] {
      const wxRect visible(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
      return quality->IsShownOnScreen() && visible.Contains(quality->GetScreenRect());
    };
    int turns = 0;
    while (!in_view() && turns < 20) {
      turn_wheel(page, -1);
      ++turns;
    }
    EXPECT_TRUE(in_view()) << "after " << turns << " turns of the wheel";
  }
}

// Scrolling the side pages (the wheel, the scroll bar, the keys) says
// nothing on standard error: each step of a scroll moved the windows of the
// page, hidden ones too ("Current simulation:" and its choice, the cavity
// flow buttons, which this program never shows), and the toolkit printed a
// critical for every hidden one at every step, some ninety in a session.
TEST(FirstSection, ScrollingThePagesPrintsNoToolkitComplaint) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  // A laptop's window: the Simulation page with results and the Areas
  // page scroll.
  program.frame->SetSize(wxRect(0, 0, 1280, 700));
  settle();
  program.DrawWall(1000.0);
  program.Simulate(true);
  settle();
  ::testing::internal::CaptureStderr();
  for (int p = 0; p < 5; ++p) {
    program.frame->SelectPage(p, false);
    settle();
    wxScrolledWindow* page = program.frame->SidePage(p);
    turn_wheel(page, -30);
    page->Scroll(0, 0);
    turn_wheel(page, -3);
    turn_wheel(page, 3);
  }
  settle();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(toolkit_complaints(errors), "");
  EXPECT_EQ(errors.find("-CRITICAL"), std::string::npos) << errors;
}

// The material library opened from the Areas page, and materials sent from
// it to the panel, say nothing on standard error: the panel's notes field,
// a line and a half high, was shorter than its vertical scroll bar, and
// every library material (their notes name their sources over two or three
// lines) printed "gtk_box_gadget_distribute: assertion 'size >= 0' failed in
// GtkScrollbar" at each layout.
TEST(FirstSection, TheMaterialLibraryPrintsNoToolkitComplaint) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  program.Page(2);
  auto* panel = program.frame->MaterialsPanel();
  std::vector<wxButton*> buttons;
  find_all(panel, buttons);
  wxButton* library = nullptr;
  for (wxButton* b : buttons)
    if (b->GetLabel() == ci::translate("Library")) library = b;
  ASSERT_NE(library, nullptr);
  ::testing::internal::CaptureStderr();
  wt::Click(library);
  settle();
  ASSERT_NE(panel->GetLibraryWindow(), nullptr);
  EXPECT_TRUE(panel->GetLibraryWindow()->IsShown());
  std::vector<ci::heat_conduction_2d::Material> noted;
  panel->GetLibraryWindow()->ForEachLibraryMaterial([&](auto& m) {
    if (noted.size() < 6 && m.notes.size() > 60) noted.push_back(m);
  });
  for (const auto& m : noted) {
    panel->ReceiveMaterial(m);
    settle();
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(noted.size(), 6u) << "library materials with long notes";
  EXPECT_EQ(toolkit_complaints(errors), "");
  EXPECT_EQ(errors.find("-CRITICAL"), std::string::npos) << errors;
}

// A project opened through File > Open... is shown fitted to the window,
// wherever the view was before: centred on the section, its larger side
// taking most of the canvas and no more than all of it.
TEST(FirstSection, AProjectOpenedThroughTheFileMenuIsFitted) {
  testing::TempFolder home;
  Program program(home.str());
  program.Start();
  program.Page(0);
  program.TypeRectangle(0, 0, kMasonry * 1000, kHeight * 1000);
  program.TypeRectangle(kMasonry * 1000, 0, kWidth * 1000, kHeight * 1000);
  const std::size_t nodes = program.Nodes().size();
  const std::wstring file = ci::wide_from_path(std::filesystem::path(home.str()) / "wall.kdn");
  ASSERT_TRUE(program.Controller().SaveToPath(file, 0));
  // The view zoomed in far from the wall.
  GLCanvas* canvas = program.canvas;
  canvas->Camera().SetTargetView(CameraView(5.0, -3.0, 0, 40.0, 0, 0, 0, 0, false));
  program.Paint();

  program.prompter.fileAnswers = {{file}};
  wt::MenuCommand(program.frame, layouts::kIdOpenProject);
  program.Controller().WaitForTasks();
  for (int i = 0; i < 3; ++i) wt::pump_events();
  ASSERT_EQ(program.Controller().ProjectFileName(), file) << "opened";
  ASSERT_EQ(program.Nodes().size(), nodes);
  const CameraView view = canvas->Camera().GetTargetView();
  EXPECT_NEAR(view.center.x, kWidth / 2, 1e-6);  // the drawing holds floats
  EXPECT_NEAR(view.center.y, kHeight / 2, 1e-6);
  const wxSize size = canvas->GetClientSize();
  const double shown = kHeight * view.zoom * size.x;  // the zoom counts canvas widths
  EXPECT_GT(shown, 0.5 * size.y) << view.zoom;
  EXPECT_LE(shown, size.y) << view.zoom;
}

}  // namespace
}  // namespace Ombrelquasite
