// The report editor from the main window, on the real canvas: the report
// command shows it over the disabled main window with the default
// template's report (pictures rendered by the canvas, framed, or the reason
// where a picture needs results the section has not); closing
// gives the main window back; scripts open a template's report and save it.
#include "app/gui/report_editor_host.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/richtext/richtextctrl.h>

#include <fstream>
#include <sstream>

#include "app/canvas/gl/gl_canvas.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/results_view/simulation_result_manager.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "app/layouts/layout_tables.h"
#include "app/project/testing/frame_project.h"
#include "app/reports/gui/report_generation.h"
#include "app/reports/gui/rich_text_report_frame.h"
#include "app/reports/report_tag_factory.h"
#include "app/reports/report_word_scan.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace {

using namespace Ombrelquasite;
namespace fs = std::filesystem;

RichTextReportFrame* find_editor(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren())
    if (auto* editor = dynamic_cast<RichTextReportFrame*>(child)) return editor;
  return nullptr;
}

std::vector<wxImage> report_images(wxRichTextCtrl& report) {
  std::vector<wxImage> images;
  for (auto node = report.GetBuffer().GetChildren().GetFirst(); node; node = node->GetNext())
    for (auto c = static_cast<wxRichTextParagraph*>(node->GetData())->GetChildren().GetFirst(); c; c = c->GetNext())
      if (auto* image = dynamic_cast<wxRichTextImage*>(c->GetData())) {
        wxImage decoded;
        image->GetImageBlock().Load(decoded);
        images.push_back(decoded);
      }
  return images;
}

// A drawn section not yet simulated, opened as a user opens it: the
// report's pictures of the section and of its conditions are drawn from
// the project; the pictures of results give way to the reason.
TEST(ReportEditorHost, ReportCommandShowsTheGeneratedReport) {
  Ombrelquasite::testing::ShownMainFrame shown;
  RichTextReportFrame* editor = find_editor(shown.frame);
  ASSERT_TRUE(editor);
  EXPECT_NE(editor->TemplateCtrl().GetValue().Find("<Temperatures_view>"), wxNOT_FOUND);
  {
    using ci::heat_conduction_2d::testing::P;
    ci::heat_conduction_2d::testing::DrawnProject section(shown.project->GetSimulationContext(),
                                                          shown.project->GetValidatorGraph(),
                                                          shown.project->GetImageLibrary());
    section.AdiabaticSides();
    section.Rectangle(P(0, 0), P(1.0, 0.1));
    ci::heat_conduction_2d::Material brick = ci::heat_conduction_2d::testing::drawn_material(0.8, L"Brick");
    brick.color = {0.8f, 0.45f, 0.35f, 1.0f};
    section.Fill(P(0.5, 0.05), brick);
    section.Validate();
    Ombrelquasite::testing::record_contained_points(section);  // as the areas editor leaves them
  }
  const fs::path file = fs::temp_directory_path() / "report_editor_host_slab.kdn";
  ASSERT_TRUE(shown.frame->Controller().SaveToPath(file.wstring(), 0));
  ASSERT_TRUE(shown.frame->Controller().OpenProjectFile(file.wstring()));
  fs::remove(file);

  // As a user sees it: the canvas has painted.
  for (int i = 0; i < 10; ++i) VexalmorinthapelWidgets::testing::pump_events();
  auto* canvas = dynamic_cast<GLCanvas*>(shown.frame->CanvasWindow());
  ASSERT_TRUE(canvas);
  const int mode = canvas->GetMode();
  const wxSize size = canvas->GetClientSize();
  wxCommandEvent report(wxEVT_MENU, layouts::kIdReport);
  shown.frame->ProcessWindowEvent(report);
  EXPECT_EQ(canvas->GetMode(), mode);
  EXPECT_EQ(canvas->GetClientSize(), size);
  EXPECT_TRUE(editor->IsShown());
  EXPECT_FALSE(shown.frame->IsEnabled());
  EXPECT_EQ(editor->Pages().GetSelection(), 1);
  const std::vector<wxImage> images = report_images(editor->ReportCtrl());
  ASSERT_EQ(images.size(), 2u) << editor->ReportCtrl().GetValue();
  EXPECT_EQ(images[0].GetSize(), wxSize(1000, 700));
  EXPECT_EQ(images[0].GetRed(0, 0), 50);
  EXPECT_EQ(images[0].GetGreen(1, 350), 50);
  // Report pictures have a white background without grid or axes, the
  // section drawn on it, and the canvas gets the user's settings back.
  for (const wxPoint p : {wxPoint(100, 100), wxPoint(900, 600)})
    EXPECT_EQ(images[0].GetRed(p.x, p.y) + images[0].GetGreen(p.x, p.y) + images[0].GetBlue(p.x, p.y), 3 * 255);
  EXPECT_LT(images[0].GetRed(500, 350) + images[0].GetGreen(500, 350) + images[0].GetBlue(500, 350), 3 * 255);
  EXPECT_NE(editor->ReportCtrl().GetValue().Find("The section has not been simulated: no results."), wxNOT_FOUND);
  const ci::ParameterMap* colours = ci::find_parameter_map("color", *canvas->Controller().GetRenderingSettings());
  ASSERT_TRUE(colours);
  EXPECT_FLOAT_EQ(ci::parameter_value<ci::math::vec4<float>>("background", *colours).x, 0.7f);
  EXPECT_NE(editor->ReportCtrl().GetValue().Find("Project: report_editor_host_slab"), wxNOT_FOUND);

  editor->Close();
  EXPECT_FALSE(editor->IsShown());
  EXPECT_TRUE(shown.frame->IsEnabled());
}

TEST(ReportEditorHost, ScriptsOpenAndSaveReports) {
  Ombrelquasite::testing::ShownMainFrame shown;
  RichTextReportFrame* editor = find_editor(shown.frame);
  ASSERT_TRUE(editor);
  MainWindowController& controller = shown.frame->Controller();
  const fs::path folder = fs::path(OMBREL_BINARY_DIR) / "Reports/Kastrelbindorn/en_US";
  EXPECT_FALSE(controller.OpenReport((folder / "missing.xml").string()));
  ASSERT_TRUE(controller.OpenReport((folder / "viewport.xml").string()));
  EXPECT_FALSE(controller.OpenReport((folder / "viewport.xml").string()));  // already shown
  const fs::path pdf = fs::temp_directory_path() / "report_editor_host_test.pdf";
  ASSERT_TRUE(controller.SaveReport(pdf.string()));
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  fs::remove(pdf);
  editor->Close();
  EXPECT_TRUE(shown.frame->IsEnabled());
}

// The project file keeps the template; a cleared project starts from the
// default one.
TEST(ReportEditorHost, ProjectsKeepTheirTemplate) {
  Ombrelquasite::testing::ShownMainFrame shown;
  RichTextReportFrame* editor = find_editor(shown.frame);
  ASSERT_TRUE(editor);
  MainWindowController& controller = shown.frame->Controller();
  editor->TemplateCtrl().Clear();
  editor->TemplateCtrl().WriteText("mine <date>");
  const fs::path file = fs::temp_directory_path() / "report_editor_host_test.kdn";
  ASSERT_TRUE(controller.SaveToPath(file.wstring(), 0));
  controller.ClearProject();
  EXPECT_NE(editor->TemplateCtrl().GetValue().Find("Thermal report"), wxNOT_FOUND);
  ASSERT_TRUE(controller.OpenProjectFile(file.wstring()));
  EXPECT_EQ(editor->TemplateCtrl().GetValue(), "mine <date>");
  // Labels find the opened project's tags without the editor being opened.
  std::wstring name;
  ASSERT_TRUE(editor->Tags()->GetTagText(L"project_name", name));
  EXPECT_EQ(name, L"report_editor_host_test");
  fs::remove(file);
}

// On a solved section every shipped template is generated without a tag
// that names nothing, and the temperature view's picture is followed by its
// colour scale.
TEST(ReportEditorHost, ShippedTemplatesOnASolvedSection) {
  Ombrelquasite::testing::ShownMainFrame shown;
  RichTextReportFrame* editor = find_editor(shown.frame);
  ASSERT_TRUE(editor);
  ci::heat_conduction_2d::testing::DrawnProject section(shown.project->GetSimulationContext(),
                                                        shown.project->GetValidatorGraph(),
                                                        shown.project->GetImageLibrary());
  ci::heat_conduction_2d::testing::draw_slab(section);
  MainWindowController& controller = shown.frame->Controller();
  controller.SetShowMessages(false);
  controller.RequestSimulation();
  controller.WaitForTasks();
  for (int i = 0; i < 10; ++i) VexalmorinthapelWidgets::testing::pump_events();
  ASSERT_TRUE(controller.CurrentResultManager());
  ASSERT_GE(controller.CurrentResultManager()->GetSimulationIndex(), 0);
  EXPECT_GT(editor->Tags()->Catalogue().size(), 12u);  // result tags besides the fixed ones

  for (const char* language : {"en_US", "it_IT"}) {
    for (const char* name : {"report1", "areas", "boundary", "isotherms", "viewport"}) {
      SCOPED_TRACE(std::string(language) + "/" + name);
      const fs::path path =
          fs::path(OMBREL_BINARY_DIR) / "Reports/Kastrelbindorn" / language / (std::string(name) + ".xml");
      ASSERT_TRUE(editor->TemplateCtrl().LoadFile(path.string(), wxRICHTEXT_TYPE_XML));
      // Every tag the template names exists, but for those it marks optional
      // (figures only some runs give).
      std::vector<wxRichTextParagraphLayoutBox*> containers{&editor->TemplateCtrl().GetBuffer()};
      collect_text_containers(editor->TemplateCtrl().GetBuffer(), containers);
      for (wxRichTextParagraphLayoutBox* container : containers) {
        const std::wstring text = container_position_text(*container);
        for (auto tag = find_report_tag(text, 0); tag; tag = find_report_tag(text, tag->to)) {
          ReportArguments arguments;
          if (!read_tag_presence(tag->text).optional)
            EXPECT_TRUE(editor->Tags()->FindTag(tag->text, arguments)) << wxString(tag->text);
        }
      }
      editor->GenerateReport();
      const wxString report = editor->ReportCtrl().GetValue();
      EXPECT_EQ(report.Find('<'), wxNOT_FOUND) << report;
      if (std::string(name) == "isotherms") {
        const std::vector<wxImage> images = report_images(editor->ReportCtrl());
        ASSERT_EQ(images.size(), 2u);  // the picture, then the colour bar
        EXPECT_EQ(images[0].GetSize(), wxSize(1000, 700));
        EXPECT_NE(report.Find(wxString::FromUTF8("\xc2\xb0" "C")), wxNOT_FOUND);
      }
    }
  }
}

}  // namespace
