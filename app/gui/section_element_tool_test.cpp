// The section-element tool as a user meets it on the window's "Elements"
// page: its first click tells, in the user's words, how an element is drawn
// (it spoke of "version 2 / version 1 behaviour"); an element drawn across
// the layers, as users draw one elsewhere, has its cut along them, measured
// out to the conditions its line meets, and gives U; the same drag with
// Shift held is the cut itself and gives U; a cut that reaches none says
// why beside its missing U in the report and to scripts.
#include "app/gui/testing/window_solved_section.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/gui/message_dlg.h"
#include "app/gui/testing/program_run.h"
#include "app/gui/param_dialogs.h"
#include "app/main_window/current_tools.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

using testing::WindowSolvedSection;
using P = WindowSolvedSection::P;

// The page's button whose tip reads `tip`.
wxWindow* button_with_tip(wxWindow* parent, const wxString& tip) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->GetToolTip() && child->GetToolTipText() == tip) return child;
    if (wxWindow* inner = button_with_tip(child, tip)) return inner;
  }
  return nullptr;
}

// What the tool's message said, with its buttons.
struct Told {
  std::wstring text, caption;
  std::vector<wxString> buttons;
  int times = 0;
};

auto tell(Told& told) {
  return VexalmorinthapelWidgets::testing::AnswerModal<MessageDlg>([&told](MessageDlg* d) {
    ++told.times;
    told.caption = d->GetTitle().ToStdWstring();
    for (wxWindow* child : d->GetChildren()) {
      if (auto* text = dynamic_cast<wxPanel*>(child))
        for (wxWindow* inner : text->GetChildren()) told.text += inner->GetLabel().ToStdWstring();
      if (auto* b = dynamic_cast<wxButton*>(child)) told.buttons.push_back(b->GetLabelText());
    }
    // The text as written, whatever its wrapping.
    std::replace(told.text.begin(), told.text.end(), L'\n', L' ');
    return static_cast<int>(wxID_OK);
  });
}

// The new element's properties, accepted as they come.
auto accept_properties() {
  return VexalmorinthapelWidgets::testing::AnswerModal<SectionElementDlg>(
      [](SectionElementDlg*) { return static_cast<int>(wxID_OK); });
}

// The Shift key pressed or released on the canvas, as the toolkit sends it.
void shift(wxWindow* canvas, bool down) {
  wxKeyEvent e(down ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
  e.m_keyCode = WXK_SHIFT;
  e.m_shiftDown = down;
  e.SetEventObject(canvas);
  canvas->ProcessWindowEvent(e);
}

TEST(SectionElementTool, TellsHowToDrawAndWhyACutHasNoU) {
  WindowSolvedSection s(WindowSolvedSection::Inner::Insulation, WindowSolvedSection::Steps::Bounded);
  // The program's own run (the frame procedure, which computes every
  // group's section lines).
  s.Project()->PrepareTasks();
  // Section lines, not the frame procedure's insulation panel.
  ASSERT_TRUE(s.Controller().SetElementsType("__bridge_section_elements__"));
  s.Page(1, kModeElements);
  wxWindow* create = button_with_tip(s.frame->Notebook()->GetPage(1), "Create new section element");
  ASSERT_NE(create, nullptr);
  Told told;
  wxTEST_DIALOG(VexalmorinthapelWidgets::testing::Click(create), tell(told));
  EXPECT_EQ(told.times, 1);
  EXPECT_EQ(told.text, L"Draw the element along the layers; its cut runs across them. Hold Shift to draw the cut "
                       L"itself.");
  EXPECT_EQ(told.caption, L"Message");
  EXPECT_EQ(told.buttons, (std::vector<wxString>{"OK"}));

  const auto elements = s.Controller().Editors().Elements(s.Controller().CurrentIndices());
  ASSERT_TRUE(elements);
  elements->SetClock(s.clock.AsClock());
  // Across the layers in the ring's bottom part (y 0 to 0.2, the heat
  // running from the interior edge at x 0 to the exterior one at x 1), as
  // users draw one elsewhere: the element's cut runs down through its
  // middle, half as long as the element, inside the ring; it is measured
  // out along its line to the conditions it meets (the outline's
  // "External" below the ring and above it), so it has a U too.
  wxTEST_DIALOG(s.Drag(P(0.35, 0.1), P(0.65, 0.1)), accept_properties());
  // The same drag with Shift held is the cut itself, from the interior
  // condition to the exterior one.
  shift(s.canvas, true);
  wxTEST_DIALOG(s.Drag(P(-0.05, 0.1), P(1.05, 0.1)), accept_properties());
  shift(s.canvas, false);
  ASSERT_EQ(elements->SectionElements().size(), 2u);

  s.Solve();
  const std::vector<std::wstring> labels = s.canvas->SectionElementLabelTexts();
  const auto has = [&](const std::wstring& text) { return std::find(labels.begin(), labels.end(), text) != labels.end(); };
  std::wstring all;
  for (const auto& l : labels) all += l + L" | ";
  EXPECT_FALSE(has(L"U: -")) << all;
  EXPECT_FALSE(has(L"The cut reaches no boundary condition at either end")) << all;
  const long withU = std::count_if(labels.begin(), labels.end(),
                                   [](const std::wstring& l) { return l.rfind(L"U: ", 0) == 0 && l != L"U: -"; });
  EXPECT_EQ(withU, 2) << all;
}

// The reason stands beside the missing U in the report and in getResults()
// too. On the plain wall sample (insulation from x 0 to 0.1 m, masonry to
// 0.35 m, 1 m high, the conditions on the two faces) an element drawn
// across the layers has its cut inside the masonry; one drawn along them,
// with a band wider than the wall, has its cut from face to face.
TEST(SectionElementTool, AMissingUSaysWhyInTheReportAndToScripts) {
  namespace fs = std::filesystem;
  Ombrelquasite::testing::TempFolder tmp;
  fs::copy_file(fs::path(OMBREL_SOURCE_DIR) / "data" / "samples" / "plain_wall.kdp", tmp.path() / "wall.kdp");
  Ombrelquasite::testing::write_file(tmp.path() / "cuts.py", Ombrelquasite::testing::guarded_script(R"(
assert MainFrame.loadProject('wall.kdp')
assert MainFrame.setElementsGroupBridgeSectionElements()
assert MainFrame.addSectionElement(0.0, 0.5, 0.35, 0.5, 0, 0, 0, 0, 0, 'Across')
assert MainFrame.addSectionElement(0.175, 0.3, 0.175, 0.7, 0, 0.5, 0, 0, 0, 'Along')
assert MainFrame.simulate()
found = []
def walk(value):
    if isinstance(value, dict):
        if 'reason' in value and 'u' in value:
            found.append(value)
        for key in sorted(value):
            walk(value[key])
walk(MainFrame.getResults())
assert MainFrame.generateReport()
assert MainFrame.saveReport('report.html')
result = [[e['u'] is None or e['u'] > 1e300, e['reason']] for e in found])"));
  const Ombrelquasite::testing::ProgramRun run =
      Ombrelquasite::testing::run_program(tmp.path() / "cuts.py", tmp.path() / "home");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("RESULT [[true, \"The cut reaches no boundary condition at either end\"], [false, \"\"]]"),
            std::string::npos)
      << run.output;
  const std::string report = Ombrelquasite::testing::read_file(tmp.path() / "report.html");
  EXPECT_NE(report.find("Reason"), std::string::npos);
  EXPECT_NE(report.find("The cut reaches no boundary condition at either end"), std::string::npos);
}

}  // namespace
}  // namespace Ombrelquasite
