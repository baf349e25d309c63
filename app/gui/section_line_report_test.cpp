// The report a window-frame engineer hands over for a frame with two section
// lines (a cut across the panel and one across the frame, with its thermal
// break and three cavities: testdata/frame3.kdn), made by the main window
// on its own canvas from the project's template, as the report command
// makes it: its text, its printed pages and the places of its pictures'
// labels as the figures placed them.
#include <gtest/gtest.h>
#include <wx/richtext/richtextctrl.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/canvas/vector_overlay.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/reports/gui/report_figure.h"
#include "app/reports/gui/rich_text_report_frame.h"
#include "app/reports/testing/pdf_reading.h"
#include "app/testing/temp_folder.h"
#include "engine/core/text_codec.h"
#include "engine/geometry/label_room.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "widgets/testing/scripted_prompter.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;
using ci::geometry::RoomBox;
using ci::geometry::room_ring_t;

RichTextReportFrame* find_editor(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren())
    if (auto* editor = dynamic_cast<RichTextReportFrame*>(child)) return editor;
  return nullptr;
}

// The print forms of the report's figures, in document order (the
// legends' colour bars have no labels and are left out).
void collect_figures(wxRichTextCompositeObject& composite, std::vector<std::shared_ptr<const PrintFigure>>& out) {
  for (auto node = composite.GetChildren().GetFirst(); node; node = node->GetNext()) {
    wxRichTextObject* child = node->GetData();
    if (auto* image = dynamic_cast<wxRichTextImage*>(child)) {
      if (auto figure = print_figure_of(*image); figure && !figure->overlay.Empty()) out.push_back(figure);
    } else if (auto* inner = dynamic_cast<wxRichTextCompositeObject*>(child)) {
      collect_figures(*inner, out);
    }
  }
}

std::vector<const OverlayLabelPlace*> places_of(const PrintFigure& figure, OverlayLabelPlace::Kind kind) {
  std::vector<const OverlayLabelPlace*> out;
  for (const OverlayLabelPlace& p : figure.overlay.LabelPlaces())
    if (p.kind == kind) out.push_back(&p);
  return out;
}

RoomBox box_of(const OverlayLabelPlace& p) { return {p.corner.x, p.corner.y, p.corner.x + p.width, p.corner.y + p.height}; }

std::vector<room_ring_t> rings_of(const OverlayLabelPlace& p) {
  std::vector<room_ring_t> rings;
  for (const auto& ring : p.region) rings.emplace_back(ring.begin(), ring.end());
  return rings;
}

// The page (from 0) of the first occurrence of `text`; -1 when none.
int page_of(const std::vector<std::string>& pages, const std::string& text) {
  for (int i = 0; i < static_cast<int>(pages.size()); ++i)
    if (pages[i].find(text) != std::string::npos) return i;
  return -1;
}

// The page of the first line that is `line` (its leading blanks aside).
int page_of_line(const std::vector<std::string>& pages, const std::string& line) {
  const std::regex whole("(^|\n)\\s*" + line + "\\s*(\n|$)");
  for (int i = 0; i < static_cast<int>(pages.size()); ++i)
    if (std::regex_search(pages[i], whole)) return i;
  return -1;
}

class SectionLineReport : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path file = folder.path() / "frame3.kdn";
    fs::copy_file(fs::path(OMBREL_SOURCE_DIR) / "app/reports/testdata/frame3.kdn", file);
    MainWindowController& controller = shown.frame->Controller();
    register_value_types();  // as the program does at start-up
    ASSERT_TRUE(controller.OpenProjectFile(file.wstring()));
    controller.WaitForTasks();
    editor = find_editor(shown.frame);
    ASSERT_TRUE(editor);
    // The report command's report, from the template the project keeps.
    ASSERT_TRUE(controller.OpenReport(""));
    pdf = folder.path() / "frame3.pdf";
    ASSERT_TRUE(controller.SaveReport(pdf.string()));
  }
  void TearDown() override {
    if (editor && editor->IsShown()) editor->Close();
  }

  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  testing::ShownMainFrame shown{&prompter};
  testing::TempFolder folder;
  RichTextReportFrame* editor = nullptr;
  fs::path pdf;
};

// The section lines' layer tables ended in line feeds that left the
// control's caret short, and every tag after them was cut two positions
// early: "16.96 °Cw>" after each scale, the headings "Isotherm" and "Heat
// flo" run into their pictures. No markup is left, every heading is a
// paragraph of its own, every scale ends with its unit, and every section
// line's layer table starts on the page of its name and figures.
TEST_F(SectionLineReport, TextIsWholeAndTablesStayUnderTheirHeadings) {
  const std::wstring text = editor->ReportCtrl().GetValue().ToStdWstring();
  EXPECT_EQ(text.find(L'<'), std::wstring::npos) << ci::wide_to_utf8(text);
  EXPECT_EQ(text.find(L'>'), std::wstring::npos) << ci::wide_to_utf8(text);
  for (const wchar_t* heading : {L"\nSection lines, group 1\n", L"\nTemperatures\n", L"\nIsotherms\n", L"\nHeat flow\n"})
    EXPECT_NE(text.find(heading), std::wstring::npos) << ci::wide_to_utf8(heading);
  // Each legend's maximum ends its line: "... 16.96 °C" and "... W/m²".
  const std::wregex scale(L"\\d \u00B0C\\s+\\d+\\.\\d+ \u00B0C\n");
  EXPECT_EQ(std::distance(std::wsregex_iterator(text.begin(), text.end(), scale), std::wsregex_iterator()), 2);
  EXPECT_TRUE(std::regex_search(text, std::wregex(L"\\d+\\.\\d+ W/m\u00B2\n")));

  const std::vector<std::string> pages = testing::pdf_page_texts(pdf);
  ASSERT_GE(pages.size(), 4u);
  for (const char* line : {"panel cut:", "frame cut shift:"}) {
    const int named = page_of(pages, line);
    ASSERT_GE(named, 0) << line;
    // The next layer table after the name, in reading order.
    const std::size_t at = pages[named].find(line);
    const bool sameTable = pages[named].find("Thickness [mm]", at) != std::string::npos;
    EXPECT_TRUE(sameTable) << line << " is at the foot of page " << named + 1 << ", its table on the next";
  }
  for (const auto& [heading, caption] : std::map<std::string, std::string>{
           {"Temperatures", "Figure 3."}, {"Isotherms", "Figure 4."}, {"Heat flow", "Figure 5."}}) {
    EXPECT_GE(page_of_line(pages, heading), 0) << heading;
    EXPECT_EQ(page_of_line(pages, heading), page_of(pages, caption)) << heading;
  }
}

// The number of cavity 10 (the thermal break) sat on the inner cavity's
// wall and "5" and "1" read as "51". The figure's own record of where it
// put each number: a number inside its area lies whole inside it (off its
// holes), one outside ends its leader inside its area, no two numbers
// meet, and the three cavities hold their numbers. The isotherms are each
// labelled once, no two labels meeting.
TEST_F(SectionLineReport, NumbersInsideTheirAreasAndIsothermsLabelledOnce) {
  std::vector<std::shared_ptr<const PrintFigure>> figures;
  collect_figures(editor->ReportCtrl().GetBuffer(), figures);
  ASSERT_GE(figures.size(), 4u) << "the areas, the conditions, the temperatures, the isotherms";

  const auto numbers = places_of(*figures[0], OverlayLabelPlace::Kind::AreaNumber);
  ASSERT_EQ(numbers.size(), 12u) << "every area of the frame numbered";
  std::set<std::wstring> texts;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const OverlayLabelPlace& n = *numbers[i];
    texts.insert(n.text);
    const auto rings = rings_of(n);
    if (n.leader)
      EXPECT_TRUE(ci::geometry::inside_rings(n.leaderEnd, rings)) << ci::wide_to_utf8(n.text);
    else
      EXPECT_TRUE(ci::geometry::box_inside_rings(box_of(n), rings)) << ci::wide_to_utf8(n.text);
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(box_of(n).Overlaps(box_of(*numbers[j])))
          << ci::wide_to_utf8(n.text) << " and " << ci::wide_to_utf8(numbers[j]->text);
  }
  EXPECT_EQ(texts.size(), numbers.size());
  for (const OverlayLabelPlace* n : numbers)
    if (n->text == L"10" || n->text == L"11" || n->text == L"12") EXPECT_FALSE(n->leader) << "cavity " << ci::wide_to_utf8(n->text);

  const auto isotherms = places_of(*figures[3], OverlayLabelPlace::Kind::IsothermValue);
  EXPECT_GE(isotherms.size(), 8u);
  std::set<std::wstring> values;
  for (std::size_t i = 0; i < isotherms.size(); ++i) {
    values.insert(isotherms[i]->text);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(box_of(*isotherms[i]).Overlaps(box_of(*isotherms[j])));
  }
  EXPECT_EQ(values.size(), isotherms.size()) << "each isotherm once";
}

}  // namespace
}  // namespace Ombrelquasite
