// The report editor on a display: its layout (menus, tools, separators, size),
// styles, page-dependent commands, format steps, save dialogs and kinds
// (PDF included), page margins, templates (default, project, favourites,
// template files), the tag browser, table insertions, and a user's whole
// path from a favourite template to a saved HTML and PDF report.
#include "app/reports/gui/rich_text_report_frame.h"
#include "app/reports/gui/report_progress_dialog.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/stdpaths.h>
#include <wx/base64.h>
#include <wx/gtk/print.h>
#include <wx/print.h>
#include <wx/timer.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/prntbase.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/richtext/richtextprint.h>
#include <wx/richtext/richtextstyles.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/layouts/layout_tables.h"
#include "app/reports/gui/report_generation.h"
#include "app/reports/gui/report_tags_dialog.h"
#include "app/project/testing/frame_project.h"
#include "app/reports/report_tag_factory.h"
#include "app/reports/report_word_scan.h"
#include "app/reports/shown_document.h"
#include "app/reports/testing/pdf_reading.h"
#include "app/scripting/testing/wall_section.h"
#include "engine/core/stop_request.h"
#include "engine/core/write_failure.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/simulator_validator.h"
#include "app/reports/testing/white_canvas.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace {

using namespace Ombrelquasite;
namespace fs = std::filesystem;
using VexalmorinthapelWidgets::testing::AnswerModal;
using VexalmorinthapelWidgets::testing::ScriptedPrompter;

using report_test::NoViews;
using report_test::WhiteCanvas;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReportEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    ci::ParameterMap localization;
    localization["language"] = std::string("en_US");
    (*settings)["localization"] = localization;
    ci::ParameterMap print;
    const std::wstring folder = L"/Reports/Kastrelbindorn/en_US/";
    print["favourite_templates"] = std::vector<std::wstring>{folder + L"report1.xml", folder + L"areas.xml",
                                                             folder + L"boundary.xml", folder + L"isotherms.xml",
                                                             folder + L"viewport.xml"};
    (*settings)["print"] = print;
    tags->BuildCatalogue({}, {}, &canvas, L"Wall");
    frame = new RichTextReportFrame(
        tags, settings, [this](ci::ParameterMap& m) { m = params; },
        [this](const ci::ParameterMap& m) { params = m; }, OMBREL_BINARY_DIR, nullptr);
    frame->SetPrompter(prompter);
    scratch = fs::temp_directory_path() / ("report_editor_test_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
  }
  void TearDown() override {
    frame->Destroy();
    fs::remove_all(scratch);
  }
  void Command(int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(frame);
    frame->ProcessWindowEvent(e);
  }
  // Tool identifiers in order, separators as 0, controls as -1.
  std::vector<int> Tools() {
    std::vector<int> ids;
    wxToolBar& bar = frame->ToolBar();
    for (size_t i = 0; i < bar.GetToolsCount(); ++i) {
      const wxToolBarToolBase* t = bar.GetToolByPos(static_cast<int>(i));
      ids.push_back(t->IsSeparator() ? 0 : t->IsControl() ? -1 : t->GetId());
    }
    return ids;
  }
  std::wstring TemplateText() { return frame->TemplateCtrl().GetValue().ToStdWstring(); }

  std::shared_ptr<ci::ParameterMap> settings = std::make_shared<ci::ParameterMap>();
  std::shared_ptr<ReportTagFactory> tags = std::make_shared<ReportTagFactory>(nullptr, std::make_shared<NoViews>());
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  WhiteCanvas canvas;
  ci::ParameterMap params;
  RichTextReportFrame* frame;
  fs::path scratch;
};

// The menus hold the items of the layout table with their numbers and
// kinds; the tools end as separators where the placeholders stood, with the
// style box last; the window is never smaller than 1000 x 600.
TEST_F(ReportEditor, LayoutMenusToolsAndSize) {
  wxMenuBar* bar = frame->GetMenuBar();
  const auto menus = layouts::report_editor_menus();
  ASSERT_EQ(bar->GetMenuCount(), menus.size());
  for (size_t m = 0; m < menus.size(); ++m) {
    SCOPED_TRACE(menus[m].title);
    EXPECT_EQ(bar->GetMenuLabelText(m), menus[m].title);
    const wxMenuItemList& items = bar->GetMenu(m)->GetMenuItems();
    ASSERT_EQ(items.size(), menus[m].items.size());
    size_t i = 0;
    for (const wxMenuItem* item : items) {
      const layouts::MenuRow& row = menus[m].items[i++];
      EXPECT_EQ(item->IsSeparator(), row.label == nullptr);
      if (!row.label) continue;
      EXPECT_EQ(item->GetItemLabel(), wxString(row.label));
      if (row.id != layouts::kAutomaticId) EXPECT_EQ(item->GetId(), row.id);
      EXPECT_EQ(item->IsCheckable(), row.kind == layouts::ToolKind::kCheck);
    }
  }
  EXPECT_EQ(Tools(), (std::vector<int>{0, 5000, 5003, 1061, 0, 1067, 1068, 1069, 0, 1070, 1071, 1072, 0, 1073, 0,
                                       1076, 1077, -1}));
  EXPECT_EQ(frame->GetMinSize(), wxSize(1000, 600));
  EXPECT_EQ(frame->ToolBar().FindById(1067)->GetShortHelp(), "Toggle bold style");
  EXPECT_EQ(frame->ToolBar().FindById(1067)->GetKind(), wxITEM_CHECK);
}

// A tool and its menu item share one handler; the toolkit's Edit commands
// have none in the layout.
TEST_F(ReportEditor, ToolAndItemReachOneHandler) {
  struct Counting : RichTextReportFrameBase {
    using RichTextReportFrameBase::RichTextReportFrameBase;
    int bold = 0, other = 0;
    void OnBold(wxCommandEvent&) override { ++bold; }
    void OnClearTemplate(wxCommandEvent&) override { ++other; }
  };
  auto* base = new Counting(nullptr, wxID_ANY, "base", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
  wxCommandEvent fromTool(wxEVT_TOOL, 1067);
  base->ProcessWindowEvent(fromTool);
  wxCommandEvent fromMenu(wxEVT_MENU, 1067);
  base->ProcessWindowEvent(fromMenu);
  EXPECT_EQ(base->bold, 2);
  for (int id : {5007, 5008, 5031, 5032, 5033, 5037}) {
    wxCommandEvent e(wxEVT_MENU, id);
    EXPECT_FALSE(base->ProcessWindowEvent(e)) << id;
  }
  EXPECT_EQ(base->other, 0);
  base->Destroy();
}

TEST_F(ReportEditor, TenStylesWithTheirMasks) {
  wxRichTextStyleSheet& sheet = frame->StyleSheet();
  // The toolkit marks each definition's style with its own name.
  const long kNameBits = wxTEXT_ATTR_PARAGRAPH_STYLE_NAME | wxTEXT_ATTR_CHARACTER_STYLE_NAME;
  const std::pair<const char*, long> paragraphs[] = {
      {"Normal", 0x6063FFF}, {"Indented", 0x300}, {"Red Bold Indented", 0x600037D}, {"First Line Indented", 0x300}};
  ASSERT_EQ(sheet.GetParagraphStyleCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sheet.GetParagraphStyle(i)->GetName(), paragraphs[i].first);
    EXPECT_EQ(sheet.GetParagraphStyle(i)->GetStyle().GetFlags() & ~kNameBits, paragraphs[i].second);
  }
  const std::pair<const char*, long> characters[] = {{"Bold", 0x10}, {"Italic", 0x20}, {"Red Bold", 0x15}};
  ASSERT_EQ(sheet.GetCharacterStyleCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sheet.GetCharacterStyle(i)->GetName(), characters[i].first);
    EXPECT_EQ(sheet.GetCharacterStyle(i)->GetStyle().GetFlags() & ~kNameBits, characters[i].second);
  }
  ASSERT_EQ(sheet.GetListStyleCount(), 3u);
  EXPECT_EQ(sheet.GetListStyle(1)->GetName(), "Numbered List 1");
  EXPECT_EQ(sheet.GetListStyle(1)->GetLevelAttributes(2)->GetBulletStyle(), 0x1090);
  EXPECT_EQ(sheet.GetListStyle(0)->GetLevelAttributes(1)->GetBulletName(), "standard/square");
  EXPECT_EQ(sheet.GetListStyle(2)->GetLevelAttributes(5)->GetLeftIndent(), 720);
}

// The Template page enables what edits the template, the Report page what
// saves, prints and previews the report.
TEST_F(ReportEditor, CommandsFollowThePage) {
  wxMenuBar* bar = frame->GetMenuBar();
  auto state = [&] {
    return std::vector<bool>{bar->IsEnabled(1057), bar->IsEnabled(5004), bar->IsEnabled(1058), bar->IsEnabled(1061),
                             bar->IsEnabled(1067), frame->ToolBar().GetToolEnabled(1061),
                             frame->ToolBar().GetToolEnabled(1067), bar->IsEnabled(1062)};
  };
  EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false, true, false, true, true}));
  frame->Pages().SetSelection(1);
  EXPECT_EQ(state(), (std::vector<bool>{false, false, true, true, false, true, false, true}));
}

// Less paragraph spacing needs 20 or more; less indent goes down to 0.
TEST_F(ReportEditor, SpacingAndIndentSteps) {
  wxRichTextCtrl& t = frame->TemplateCtrl();
  t.WriteText("paragraph");
  auto set = [&](long flag, int value) {
    wxRichTextAttr attr;
    attr.SetFlags(flag);
    if (flag == wxTEXT_ATTR_PARA_SPACING_AFTER) attr.SetParagraphSpacingAfter(value);
    if (flag == wxTEXT_ATTR_LEFT_INDENT) attr.SetLeftIndent(value, 0);
    t.SetStyle(wxRichTextRange(0, t.GetLastPosition()), attr);
    t.SetInsertionPoint(2);
  };
  auto get = [&](long flag) {
    wxRichTextAttr attr;
    attr.SetFlags(flag);
    t.GetStyle(2, attr);
    return flag == wxTEXT_ATTR_LEFT_INDENT ? attr.GetLeftIndent() : attr.GetParagraphSpacingAfter();
  };
  const std::tuple<long, int, bool, int> cases[] = {
      {wxTEXT_ATTR_PARA_SPACING_AFTER, 19, false, 19}, {wxTEXT_ATTR_PARA_SPACING_AFTER, 25, false, 5},
      {wxTEXT_ATTR_PARA_SPACING_AFTER, 5, true, 25},   {wxTEXT_ATTR_LEFT_INDENT, 60, false, 0},
      {wxTEXT_ATTR_LEFT_INDENT, 0, false, 0},          {wxTEXT_ATTR_LEFT_INDENT, 60, true, 160},
  };
  for (const auto& [flag, before, more, after] : cases) {
    set(flag, before);
    if (flag == wxTEXT_ATTR_LEFT_INDENT) {
      frame->ChangeIndent(more);
    } else {
      frame->ChangeParagraphSpacing(more);
    }
    EXPECT_EQ(get(flag), after) << before << (more ? " more" : " less");
  }
  frame->SetLineSpacing(kHalfLineSpacing);
  wxRichTextAttr attr;
  attr.SetFlags(wxTEXT_ATTR_LINE_SPACING);
  t.GetStyle(2, attr);
  EXPECT_EQ(attr.GetLineSpacing(), 5);
}

// Save template as... offers XML first; Save report as... opened in the
// program's build folder with HTML chosen: it opens in the project's folder
// (the user's documents for a new project) with the project's name and the
// kind saved last (PDF before any), and a name typed without an extension
// gets the chosen kind's. The report's list ends with PDF; what is saved
// gets the handler flags 4096.
TEST_F(ReportEditor, SaveDialogsAndKinds) {
  std::vector<int> filters;
  std::vector<std::pair<std::string, std::string>> places;
  const auto answer = [&](wxFileDialog* d) {
    filters.push_back(d->GetFilterIndex());
    places.emplace_back(d->GetDirectory().ToStdString(), d->GetFilename().ToStdString());
    return wxID_CANCEL;
  };
  {
    wxTEST_DIALOG(Command(5004), AnswerModal<wxFileDialog>(answer));
  }
  frame->Pages().SetSelection(1);
  {
    wxTEST_DIALOG(Command(1058), AnswerModal<wxFileDialog>(answer));
  }
  EXPECT_EQ(filters, (std::vector<int>{2, 3}));
  EXPECT_EQ(places.back(), std::make_pair(wxStandardPaths::Get().GetDocumentsDir().ToStdString(), std::string()));

  frame->SetProjectFile([&] { return (scratch / "frame3.kdn").wstring(); });
  {
    wxTEST_DIALOG(Command(1058), AnswerModal<wxFileDialog>(answer));
  }
  EXPECT_EQ(places.back(), std::make_pair(scratch.string(), std::string("frame3.pdf")));
  ASSERT_TRUE(frame->SaveChosenFile(frame->ReportCtrl(), (scratch / "for the client").wstring(), 1, true));
  EXPECT_TRUE(fs::exists(scratch / "for the client.html"));
  const ReportSaveStart next = frame->ReportSaveDialogStart();
  EXPECT_EQ(next.filter, 1);
  EXPECT_EQ(next.name, L"frame3.html");

  std::vector<int> kinds;
  EXPECT_TRUE(frame->SaveWildcard(true, &kinds).EndsWith("PDF files (*.pdf)|*.pdf"));
  EXPECT_EQ(kinds, (std::vector<int>{wxRICHTEXT_TYPE_TEXT, wxRICHTEXT_TYPE_HTML, wxRICHTEXT_TYPE_XML, 1000}));
  EXPECT_EQ(frame->SaveExtensions(true), (std::vector<std::string>{"txt", "html", "xml", "pdf"}));

  frame->TemplateCtrl().WriteText("saved <project_name>");
  const fs::path xml = scratch / "mine.xml";
  ASSERT_TRUE(frame->SaveBuffer(frame->TemplateCtrl(), xml.wstring()));
  EXPECT_EQ(frame->TemplateCtrl().GetBuffer().GetHandlerFlags(), 4096);
  EXPECT_EQ(frame->TemplateCtrl().GetFilename(), xml.string());
  EXPECT_NE(read_file(xml).find("&lt;project_name&gt;"), std::string::npos);
  EXPECT_FALSE(frame->SaveBuffer(frame->TemplateCtrl(), (scratch / "no/such/folder/x.xml").wstring()));
}

// Margins come from the project's report parameters (10 mm when missing)
// and go back into them.
TEST_F(ReportEditor, PageMarginsRoundTrip) {
  params["page_margin_left"] = 25;
  frame->LoadPageMargins();
  EXPECT_EQ(frame->Printing().GetPageSetupData()->GetMarginTopLeft(), wxPoint(25, 10));
  frame->Printing().GetPageSetupData()->SetMarginBottomRight(wxPoint(7, 8));
  frame->SavePageMargins();
  EXPECT_EQ(read_page_margins(params), (PageMargins{10, 25, 8, 7}));
}

// The default template of the language; an empty or damaged project
// template gives it too; the project's own template comes back as saved.
TEST_F(ReportEditor, DefaultAndProjectTemplates) {
  frame->NewReport();
  EXPECT_NE(TemplateText().find(L"Thermal report"), std::wstring::npos);
  EXPECT_TRUE(frame->TemplateCtrl().GetFilename().empty());
  for (const std::string bytes : {std::string(), std::string("<richtext><broken"), std::string("\x01\x02")}) {
    frame->TemplateCtrl().Clear();
    std::istringstream in(bytes);
    frame->LoadTemplateFromStream(in);
    EXPECT_NE(TemplateText().find(L"Thermal report"), std::wstring::npos);
  }
  frame->TemplateCtrl().Clear();
  frame->TemplateCtrl().WriteText("own <date>");
  std::stringstream project;
  frame->SaveTemplateToStream(project);
  frame->TemplateCtrl().Clear();
  frame->LoadTemplateFromStream(project);
  EXPECT_EQ(TemplateText(), L"own <date>");
}

// The favourites list shows names without extension; adding stores the
// path relative to the program folder; a favourite that cannot be loaded
// says so and keeps the template.
TEST_F(ReportEditor, FavouriteTemplates) {
  wxListBox& list = frame->TemplateList();
  ASSERT_EQ(list.GetCount(), 5u);
  EXPECT_EQ(list.GetString(0), "report1");
  EXPECT_EQ(list.GetString(3), "isotherms");

  const fs::path inside = fs::path(OMBREL_BINARY_DIR) / "Reports/Kastrelbindorn/en_US/areas.xml";
  frame->TemplateCtrl().LoadFile(inside.string(), wxRICHTEXT_TYPE_XML);
  VexalmorinthapelWidgets::testing::Click(frame->FindWindow(layouts::kIdAddTemplate));
  EXPECT_EQ(frame->GetFavouriteTemplates().back(), "Reports/Kastrelbindorn/en_US/areas.xml");
  EXPECT_EQ(list.GetString(5), "areas");

  frame->SetFavouriteTemplates({"missing/template.xml"});
  frame->FillTemplateList();
  frame->TemplateCtrl().Clear();
  frame->TemplateCtrl().WriteText("kept");
  list.SetSelection(0);
  VexalmorinthapelWidgets::testing::Click(frame->FindWindow(layouts::kIdLoadTemplate));
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, L"Unable to load template. Operation aborted.");
  EXPECT_EQ(TemplateText(), L"kept");
}

// A script's reports one after another (each closes the editor and makes
// the next from a template file, the "Report" page still current): each is
// made once, its picture drawn once, not once more on turning to the page
// (every report after a session's first took twice its time).
TEST_F(ReportEditor, EachReportFromAFileIsMadeOnce) {
  const fs::path folder = fs::path(OMBREL_BINARY_DIR) / "Reports/Kastrelbindorn/en_US";
  for (int report = 0; report < 3; ++report) {
    SCOPED_TRACE(report);
    const int renders = canvas.renders;
    ASSERT_TRUE(frame->GenerateFromTemplate((folder / "viewport.xml").wstring()));
    EXPECT_EQ(canvas.renders, renders + 1);
    EXPECT_EQ(frame->Pages().GetSelection(), 1);
    frame->Show(false);
  }
}

// Two reports made from template files keep the user's own template, which
// closing brings back; an unloadable file shows nothing.
TEST_F(ReportEditor, GenerationFromFilesKeepsTheUserTemplate) {
  frame->TemplateCtrl().WriteText("my own <project_name>");
  const fs::path folder = fs::path(OMBREL_BINARY_DIR) / "Reports/Kastrelbindorn/en_US";
  EXPECT_FALSE(frame->GenerateFromTemplate((scratch / "none.xml").wstring()));
  EXPECT_FALSE(frame->IsShown());
  EXPECT_EQ(TemplateText(), L"my own <project_name>");
  ASSERT_TRUE(frame->GenerateFromTemplate((folder / "areas.xml").wstring()));
  ASSERT_TRUE(frame->GenerateFromTemplate((folder / "viewport.xml").wstring()));
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->Pages().GetSelection(), 1);
  EXPECT_EQ(frame->Pages().GetPageText(0), "");
  frame->Pages().SetSelection(0);  // locked
  VexalmorinthapelWidgets::testing::pump_events();
  EXPECT_EQ(frame->Pages().GetSelection(), 1);
  EXPECT_NE(frame->ReportCtrl().GetValue().Find("Current view"), wxNOT_FOUND);
  frame->Close();
  EXPECT_FALSE(frame->IsShown());
  EXPECT_EQ(TemplateText(), L"my own <project_name>");
  EXPECT_EQ(frame->Pages().GetPageText(0), "Template");
}

// Every shipped template names only tags a solved plain wall has, but for
// the ones it marks optional (figures only some runs give), and its report
// holds no tag text.
TEST_F(ReportEditor, ShippedTemplatesHaveNoUnknownTags) {
  using P = ci::math::vec2<double>;
  Ombrelquasite::testing::FrameProject solved;
  Ombrelquasite::testing::draw_wall(solved.drawing);
  solved.drawing.Air(L"Interior", 20.0, 0.13);
  solved.drawing.Air(L"Interior, increased", 20.0, 0.20);
  solved.drawing.Air(L"Exterior", 0.0, 0.04);
  solved.drawing.Boundary(P(0, 0), P(0, 1), 0);
  solved.drawing.Boundary(P(0.3, 0), P(0.3, 1), 2);
  solved.drawing.Validate();
  ASSERT_TRUE(solved.Simulate());
  const auto simulator = solved.project->GetValidatorGraph()->GetSimulatorValidator();
  tags->BuildCatalogue(simulator->GetParameterMap(), simulator->GetDescriptors(), &canvas, L"Wall");

  for (const char* language : {"en_US", "it_IT"}) {
    for (const char* name : {"report1", "areas", "boundary", "isotherms", "viewport"}) {
      SCOPED_TRACE(std::string(language) + "/" + name);
      const fs::path path = fs::path(OMBREL_BINARY_DIR) / "Reports/Kastrelbindorn" / language / (std::string(name) + ".xml");
      ASSERT_TRUE(frame->TemplateCtrl().LoadFile(path.string(), wxRICHTEXT_TYPE_XML));
      std::vector<wxRichTextParagraphLayoutBox*> containers{&frame->TemplateCtrl().GetBuffer()};
      collect_text_containers(frame->TemplateCtrl().GetBuffer(), containers);
      int named = 0;
      for (wxRichTextParagraphLayoutBox* container : containers) {
        const std::wstring text = container_position_text(*container);
        for (auto tag = find_report_tag(text, 0); tag; tag = find_report_tag(text, tag->to)) {
          ++named;
          if (read_tag_presence(tag->text).optional) continue;
          ReportArguments arguments;
          EXPECT_TRUE(tags->FindTag(tag->text, arguments)) << ci::wide_to_utf8(tag->text);
        }
      }
      EXPECT_GT(named, 0);
      EXPECT_EQ(generate_report(frame->TemplateCtrl(), frame->ReportCtrl(), *tags), named);
      std::vector<wxRichTextParagraphLayoutBox*> written{&frame->ReportCtrl().GetBuffer()};
      collect_text_containers(frame->ReportCtrl().GetBuffer(), written);
      for (wxRichTextParagraphLayoutBox* container : written)
        EXPECT_EQ(container_position_text(*container).find(L'<'), std::wstring::npos);
    }
  }
}

// "Name (path)" items; with the filter only tags that draw and their
// parents; the dialog ends with OK at the first selection change.
TEST_F(ReportEditor, TagBrowser) {
  {
    RichTextReportTagsDlg dialog(frame, tags, false);
    wxTreeCtrl& tree = dialog.Tree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree.GetFirstChild(tree.GetRootItem(), cookie);
    EXPECT_EQ(tree.GetItemText(first), "Project name (project_name)");
    EXPECT_EQ(tree.GetChildrenCount(tree.GetRootItem(), false), tags->Catalogue().size());
    const wxTreeItemId areas = [&] {
      for (wxTreeItemId i = first; i.IsOk(); i = tree.GetNextSibling(i))
        if (tree.GetItemText(i) == "Areas view (Areas_view)") return i;
      return wxTreeItemId();
    }();
    EXPECT_TRUE(areas.IsOk());
    dialog.CallAfter([&] { tree.SelectItem(areas); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.ChosenTag(), L"Areas_view");
  }
  RichTextReportTagsFrame drawable(frame, tags, true);
  std::vector<wxString> labels;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId i = drawable.Tree().GetFirstChild(drawable.Tree().GetRootItem(), cookie); i.IsOk();
       i = drawable.Tree().GetNextSibling(i))
    labels.push_back(drawable.Tree().GetItemText(i));
  EXPECT_EQ(labels, (std::vector<wxString>{"Project name (project_name)", "Date (date)"}));
}

// Every showing generates the report anew and ends on the Report page.
TEST_F(ReportEditor, ShowingRegeneratesTheReport) {
  frame->TemplateCtrl().WriteText("first <project_name>");
  frame->Show(true);
  EXPECT_EQ(frame->Pages().GetSelection(), 1);
  EXPECT_EQ(frame->ReportCtrl().GetValue(), "first Wall");
  frame->Show(false);
  frame->TemplateCtrl().Clear();
  frame->TemplateCtrl().WriteText("second <project_name>");
  frame->Show(true);
  EXPECT_EQ(frame->Pages().GetSelection(), 1);
  EXPECT_EQ(frame->ReportCtrl().GetValue(), "second Wall");
}

// While a report is generated a window says so without waiting for an
// answer (it is not modal), with a bar of how far it has come and "Stop",
// and goes away afterwards.
TEST_F(ReportEditor, GenerationShowsAModelessProgressWindow) {
  struct Watching : WhiteCanvas {
    int seen = 0;
    bool RenderImage(int w, int h, int scale, ReportImage& out) override {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* d = dynamic_cast<ReportProgressDialog*>(w);
        if (!d || !d->IsShown() || d->IsModal() || d->GetTitle() != "Generating report") continue;
        bool gauge = false;
        for (wxWindow* child : d->GetChildren()) gauge = gauge || dynamic_cast<wxGauge*>(child);
        const wxWindow* stop = d->FindWindow(wxID_STOP);
        if (gauge && stop && stop->GetLabel() == "Stop" && stop->IsEnabled()) ++seen;
      }
      return WhiteCanvas::RenderImage(w, h, scale, out);
    }
  } watching;
  tags->BuildCatalogue({}, {}, &watching, L"Wall");
  frame->TemplateCtrl().WriteText("<Areas_view>");
  frame->GenerateReport();
  EXPECT_EQ(watching.seen, 1);
  bool stillShown = false;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown()) stillShown = true;
  EXPECT_FALSE(stillShown);
  EXPECT_EQ(frame->ProgressDialog(), nullptr);
}

// "Stop" while a report is made ends it at the next tag: no half report is
// left, the status line and a script are told it was stopped (no box asks
// anything); the next
// report is made whole, also when the stop came at the last tag text,
// before the layout.
TEST_F(ReportEditor, StopEndsTheReportWithoutAHalfOne) {
  struct Stopping : WhiteCanvas {
    RichTextReportFrame* frame = nullptr;
    int stopAt = 0;  // the picture at which the user clicks Stop
    int pictures = 0;
    bool RenderImage(int w, int h, int scale, ReportImage& out) override {
      if (++pictures == stopAt && frame->ProgressDialog()) frame->ProgressDialog()->ClickStop();
      return WhiteCanvas::RenderImage(w, h, scale, out);
    }
  } stopping;
  stopping.frame = frame;
  std::vector<std::wstring> said;
  frame->SetProgressSink([&said](const std::wstring& text) { said.push_back(text); });
  tags->BuildCatalogue({}, {}, &stopping, L"Wall");
  frame->TemplateCtrl().WriteText("<project_name> <Areas_view> <project_name> <Areas_view> <project_name>");
  for (const int stopAt : {1, 2}) {
    SCOPED_TRACE(stopAt);
    stopping.pictures = 0;
    stopping.stopAt = stopAt;
    said.clear();
    EXPECT_FALSE(frame->GenerateReport());
    EXPECT_EQ(stopping.pictures, stopAt) << "no picture after the stop";
    EXPECT_TRUE(frame->GenerationFailed());
    EXPECT_FALSE(frame->HasReport());
    EXPECT_EQ(frame->Refusal(), ReportSteps::StoppedText());
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), ReportSteps::StoppedText());
    EXPECT_TRUE(prompter->shown.empty());
    EXPECT_EQ(frame->ProgressDialog(), nullptr);
  }
  stopping.stopAt = 0;
  stopping.pictures = 0;
  EXPECT_TRUE(frame->GenerateReport());
  EXPECT_TRUE(frame->Refusal().empty());
  EXPECT_EQ(stopping.pictures, 2);
  wxString made = frame->ReportCtrl().GetValue();
  EXPECT_EQ(made.substr(0, 5), "Wall ");
  EXPECT_EQ(made.Replace("Wall", "Wall"), 3u) << made;
}

// "Stop" clicked while a picture is drawn is answered at the drawing's next
// stop check, wherever in the picture it came: the picture ends there and
// the report with it (no later check, picture or tag), no half report is
// left, the status line says it was stopped, and the canvas's paints are
// given back; the next report is made whole.
TEST_F(ReportEditor, StopInsideAPictureEndsItAtTheNextCheck) {
  struct Drawing : WhiteCanvas {
    RichTextReportFrame* frame = nullptr;
    int checksPerPicture = 6;
    int clickAt = 0;  // the check of the report before which the user clicks Stop (0: none)
    int checks = 0, checksAfterClick = 0, pictures = 0, held = 0;
    void HoldPaints(bool hold) override { held += hold ? 1 : -1; }
    bool RenderImage(int w, int h, int scale, ReportImage& out) override {
      ++pictures;
      for (int i = 0; i < checksPerPicture; ++i) {
        if (++checks == clickAt && frame->ProgressDialog()) frame->ProgressDialog()->ClickStop();
        if (clickAt > 0 && checks >= clickAt) ++checksAfterClick;
        ci::stop_point();
      }
      return WhiteCanvas::RenderImage(w, h, scale, out);
    }
  } drawing;
  drawing.frame = frame;
  std::vector<std::wstring> said;
  frame->SetProgressSink([&said](const std::wstring& text) { said.push_back(text); });
  tags->BuildCatalogue({}, {}, &drawing, L"Wall");
  frame->TemplateCtrl().WriteText("<project_name> <Areas_view> <project_name> <Areas_view> <project_name>");
  for (const int clickAt : {1, 4, 6, 7, 12}) {
    SCOPED_TRACE(clickAt);
    drawing.clickAt = clickAt;
    drawing.checks = drawing.checksAfterClick = drawing.pictures = 0;
    said.clear();
    EXPECT_FALSE(frame->GenerateReport());
    EXPECT_EQ(drawing.checksAfterClick, 1) << "answered at the check after the click";
    EXPECT_EQ(drawing.pictures, (clickAt - 1) / drawing.checksPerPicture + 1) << "no picture after the stop";
    EXPECT_EQ(drawing.held, 0);
    EXPECT_FALSE(frame->HasReport());
    EXPECT_EQ(frame->Refusal(), ReportSteps::StoppedText());
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), ReportSteps::StoppedText());
    EXPECT_EQ(frame->ProgressDialog(), nullptr);
    EXPECT_FALSE(ci::stop_scope_active());
  }
  drawing.clickAt = 0;
  drawing.pictures = 0;
  EXPECT_TRUE(frame->GenerateReport());
  EXPECT_EQ(drawing.pictures, 2);
  EXPECT_EQ(drawing.held, 0);
  wxString made = frame->ReportCtrl().GetValue();
  EXPECT_EQ(made.Replace("Wall", "Wall"), 3u) << made;
}

// A long report is printed to as many PDF pages as it needs, as text, each
// page with its footer, on the paper and inside the margins the project's
// report parameters give.
TEST_F(ReportEditor, LongReportsGiveSeveralPdfPages) {
  std::wstring text;
  for (int i = 0; i < 200; ++i) text += L"Line " + std::to_wstring(i) + L" of <project_name>\n";
  frame->TemplateCtrl().WriteText(text);
  frame->GenerateReport();
  params["page_paper"] = std::string("Letter");
  params["page_margin_left"] = 25;
  const fs::path pdf = scratch / "long.pdf";
  ASSERT_TRUE(frame->SaveReport(pdf.wstring()));
  const auto pages = Ombrelquasite::testing::pdf_page_texts(pdf);
  ASSERT_GE(pages.size(), 3u);
  std::string all;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    all += pages[p];
    EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1)), std::string::npos) << pages[p];
  }
  std::size_t at = 0;
  for (int i = 0; i < 200; ++i) {
    at = all.find("Line " + std::to_string(i) + " of Wall", at);
    ASSERT_NE(at, std::string::npos) << i;
  }
  const auto [width, height] = Ombrelquasite::testing::pdf_page_size(pdf);
  EXPECT_NEAR(width, 612.0, 0.5);
  EXPECT_NEAR(height, 792.0, 0.5);
  EXPECT_NEAR(Ombrelquasite::testing::pdf_first_word_corner(pdf).first, 25 / 25.4 * 72, 2.0);
}

// Guards the editor against a text too long to lay out: a report of one
// 20 MB paragraph held the window for minutes, laid out anew at every size
// event. A template or report longer than the editor lays out is shown by
// its beginning under a note, read-only, its own control hidden and never
// laid out; the template's editing commands are off meanwhile; the report
// saved and the template the project keeps hold the whole text; a short
// template is shown whole again.
TEST_F(ReportEditor, ADocumentTooLongToLayOutIsShownByItsBeginning) {
  std::wstring paragraph = L"From &lt;project_name&gt;: ";
  while (paragraph.size() < 3 * kShownDocumentCharacters) paragraph += L"thermal bridge ";
  paragraph += L"to &lt;project_name&gt;.";
  const auto document = [](const std::wstring& text) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\" "
           "xmlns=\"http://www.wxwidgets.org\"><paragraphlayout><paragraph><text>" +
           ci::wide_to_utf8(text) + "</text></paragraph></paragraphlayout></richtext>\n";
  };
  std::istringstream long_template(document(paragraph));
  frame->LoadTemplateFromStream(long_template);
  ASSERT_FALSE(frame->ShownTemplate().Whole());
  EXPECT_FALSE(frame->TemplateCtrl().IsShown());
  wxMenuBar* bar = frame->GetMenuBar();
  EXPECT_FALSE(bar->IsEnabled(1067)) << "no bold for a template shown by its beginning";
  EXPECT_FALSE(frame->ToolBar().GetToolEnabled(1067));
  EXPECT_TRUE(bar->IsEnabled(5004)) << "but saved as another file";
  const std::wstring shown = frame->ShownTemplate().View().GetValue().ToStdWstring();
  EXPECT_EQ(shown.rfind(L"This template is too long to be shown here whole: its first ", 0), 0u) << shown.substr(0, 200);
  EXPECT_LE(shown.size(), kShownDocumentCharacters + 400);
  std::stringstream kept;
  frame->SaveTemplateToStream(kept);
  EXPECT_NE(kept.str().find(ci::wide_to_utf8(paragraph)), std::string::npos) << "the project keeps it whole";

  frame->GenerateReport();
  ASSERT_FALSE(frame->ShownReport().Whole());
  EXPECT_FALSE(frame->ReportCtrl().IsShown());
  const std::wstring report = frame->ShownReport().View().GetValue().ToStdWstring();
  EXPECT_EQ(report.rfind(L"This report is too long to be shown here whole: its first ", 0), 0u) << report.substr(0, 200);
  const fs::path text = scratch / "long.txt";
  ASSERT_TRUE(frame->SaveReport(text.wstring()));
  const std::string saved = read_file(text);
  EXPECT_EQ(saved.rfind("From Wall: thermal bridge ", 0), 0u) << saved.substr(0, 100);
  EXPECT_NE(saved.find("thermal bridge to Wall."), std::string::npos) << "the saved report is whole";
  EXPECT_GE(saved.size(), 3 * kShownDocumentCharacters);

  std::istringstream short_template(document(L"own &lt;date&gt;"));
  frame->LoadTemplateFromStream(short_template);
  EXPECT_TRUE(frame->ShownTemplate().Whole());
  EXPECT_TRUE(frame->TemplateCtrl().IsShown());
  EXPECT_FALSE(frame->ShownTemplate().View().IsShown());
  EXPECT_TRUE(bar->IsEnabled(1067));
}

// Guards the PDF of a long paragraph: the page layout measured a text's
// characters in one piece, whose positions overflowed past some two
// million pixels, and the lines of a paragraph of a few hundred thousand
// characters past that point were missing from the PDF (a 2 MB paragraph
// gave 28 pages of some 330). Every word of such a paragraph is printed,
// in order, to its last.
TEST_F(ReportEditor, APdfHoldsEveryLineOfALongParagraph) {
  std::wstring paragraph = L"first ";
  int words = 0;
  for (; paragraph.size() < 500000; ++words) paragraph += L"bridge" + std::to_wstring(words % 10) + L" ";
  paragraph += L"last";
  frame->TemplateCtrl().GetBuffer().AddParagraph(paragraph);
  frame->GenerateReport();
  const fs::path pdf = scratch / "paragraph.pdf";
  ASSERT_TRUE(frame->SaveReport(pdf.wstring()));
  std::string all;
  for (const std::string& page : Ombrelquasite::testing::pdf_page_texts(pdf)) all += page + " ";
  int printed = 0, inOrder = 0;
  for (std::size_t at = all.find("bridge"); at != std::string::npos; at = all.find("bridge", at + 6)) {
    inOrder += all.compare(at + 6, 1, std::to_string(printed % 10)) == 0;
    ++printed;
  }
  EXPECT_EQ(printed, words);
  EXPECT_EQ(inOrder, words);
  EXPECT_NE(all.find("last"), std::string::npos);
}

// The GTK functions the print test drives the toolkit's print dialog with,
// looked up in the toolkit's own libraries (the program needs no GTK
// headers of its own).
struct PrintDialogDriver {
  // GLib's list node and type identifier, as its ABI lays them out.
  struct ListNode {
    void* data;
    ListNode* next;
    ListNode* prev;
  };
  using TypeId = std::size_t;

  template <class F>
  static F Function(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
  // Only the file backend: no print server is asked for its printers.
  static void FileBackendOnly() {
    const auto settings = Function<void* (*)()>("gtk_settings_get_default");
    const auto set = Function<void (*)(void*, const char*, ...)>("g_object_set");
    ASSERT_TRUE(settings && set);
    set(settings(), "gtk-print-backends", "file", nullptr);
  }
  static void SetSetting(wxPrintData& data, const char* key, const std::string& value) {
    data.ConvertToNative();
    const auto set = Function<void (*)(GtkPrintSettings*, const char*, const char*)>("gtk_print_settings_set");
    ASSERT_TRUE(set);
    set(static_cast<wxGtkPrintNativeData*>(data.GetNativeData())->GetPrintConfig(), key, value.c_str());
  }
  // Presses Print in the shown print dialog once it has chosen its printer;
  // true when it did.
  static bool PressPrint() {
    const auto toplevels = Function<ListNode* (*)()>("gtk_window_list_toplevels");
    const auto dialogType = Function<TypeId (*)()>("gtk_print_unix_dialog_get_type");
    const auto isA = Function<int (*)(void*, TypeId)>("g_type_check_instance_is_a");
    const auto selected = Function<void* (*)(void*)>("gtk_print_unix_dialog_get_selected_printer");
    const auto respond = Function<void (*)(void*, int)>("gtk_dialog_response");
    const auto freeList = Function<void (*)(ListNode*)>("g_list_free");
    if (!toplevels || !dialogType || !isA || !selected || !respond || !freeList) return false;
    ListNode* windows = toplevels();
    bool pressed = false;
    for (ListNode* w = windows; w && !pressed; w = w->next)
      if (isA(w->data, dialogType()) && selected(w->data)) {
        respond(w->data, -5);  // GTK_RESPONSE_OK: the dialog's Print button
        pressed = true;
      }
    freeList(windows);
    return pressed;
  }
};

// Print... goes through the toolkit's print dialog and prints the pages the
// PDF file has: with the printing system's print-to-file printer chosen,
// the printed file holds the report's text, its page footers and its
// picture at its own resolution.
TEST_F(ReportEditor, PrintsThroughThePrintDialog) {
  PrintDialogDriver::FileBackendOnly();
  std::wstring text;
  for (int i = 0; i < 90; ++i) text += L"Printed " + std::to_wstring(i) + L" of <project_name>\n";
  frame->TemplateCtrl().WriteText(text + L"<Areas_view>");
  frame->Pages().SetSelection(1);
  const fs::path out = scratch / "printed.pdf";
  wxPrintData& data = *frame->Printing().GetPrintData();
  data.SetPrinterName("Print to File");
  PrintDialogDriver::SetSetting(data, "output-uri", "file://" + out.string());
  PrintDialogDriver::SetSetting(data, "output-file-format", "pdf");
  bool pressed = false;
  wxTimer answer;
  answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!pressed) pressed = PrintDialogDriver::PressPrint();
  });
  answer.Start(100);
  Command(1060);
  answer.Stop();
  ASSERT_TRUE(pressed) << "no print dialog with a printer chosen";

  const auto pages = Ombrelquasite::testing::pdf_page_texts(out);
  ASSERT_GE(pages.size(), 2u);
  std::string all;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    all += pages[p];
    EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1)), std::string::npos) << pages[p];
  }
  for (int i = 0; i < 90; ++i) EXPECT_NE(all.find("Printed " + std::to_string(i) + " of Wall"), std::string::npos) << i;
  const auto images = Ombrelquasite::testing::pdf_images(out);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 1000);
  EXPECT_EQ(images[0].height, 700);
  // On the paper and inside the margins of the page set-up (A4, 10 mm).
  const auto [width, height] = Ombrelquasite::testing::pdf_page_size(out);
  EXPECT_NEAR(width, 595.3, 0.5);
  EXPECT_NEAR(height, 841.9, 0.5);
  const auto [left, top] = Ombrelquasite::testing::pdf_first_word_corner(out);
  EXPECT_NEAR(left, 10 / 25.4 * 72, 2.0);
  EXPECT_NEAR(top, 10 / 25.4 * 72, 4.0);
}

// A link is written as itself, blue and underlined, with itself as target.
TEST_F(ReportEditor, LinksAreBlueAndUnderlined) {
  frame->TemplateCtrl().WriteText("see ");
  frame->InsertURL("docs/movie.flv");
  wxRichTextAttr attr;
  ASSERT_TRUE(frame->TemplateCtrl().GetStyle(6, attr));
  EXPECT_EQ(attr.GetTextColour(), wxColour(0, 0, 255));
  EXPECT_TRUE(attr.GetFontUnderlined());
  EXPECT_EQ(attr.GetURL(), "docs/movie.flv");
  EXPECT_EQ(TemplateText(), L"see docs/movie.flv");
}

// Without the program's templates the editor starts empty and says nothing.
TEST_F(ReportEditor, NoTemplatesFolderGivesAnEmptyTemplate) {
  auto* bare = new RichTextReportFrame(tags, settings, nullptr, nullptr, scratch.string(), nullptr);
  bare->SetPrompter(prompter);
  bare->NewReport();
  EXPECT_EQ(bare->TemplateCtrl().GetLastPosition(), 0);
  std::istringstream empty;
  bare->LoadTemplateFromStream(empty);
  EXPECT_EQ(bare->TemplateCtrl().GetLastPosition(), 0);
  EXPECT_TRUE(prompter->shown.empty());
  bare->Destroy();
}

// Edit commands go to the focused control first: Select All selects the
// template's text although the layout connects no handler for it.
TEST_F(ReportEditor, EditCommandsReachTheFocusedControl) {
  frame->Show(true);
  frame->Pages().SetSelection(0);
  frame->TemplateCtrl().WriteText("all of it");
  frame->TemplateCtrl().SetFocus();
  VexalmorinthapelWidgets::testing::pump_events();
  if (wxWindow::FindFocus() != &frame->TemplateCtrl()) GTEST_SKIP() << "the display gives no keyboard focus";
  Command(wxID_SELECTALL);
  EXPECT_EQ(frame->TemplateCtrl().GetStringSelection(), "all of it");
}

// Open template... offers the XML kind first (plain text is the first kind
// and HTML cannot load); a cancelled dialog changes nothing.
TEST_F(ReportEditor, OpenTemplateOffersXmlFirst) {
  frame->TemplateCtrl().WriteText("kept");
  int filter = -1;
  {
    wxTEST_DIALOG(Command(wxID_OPEN), AnswerModal<wxFileDialog>([&](wxFileDialog* d) {
                    filter = d->GetFilterIndex();
                    return wxID_CANCEL;
                  }));
  }
  EXPECT_EQ(filter, 1);
  EXPECT_EQ(TemplateText(), L"kept");
}

// Tag... writes the chosen tag between angle brackets; choosing the root or
// cancelling writes nothing.
TEST_F(ReportEditor, InsertTagWritesTheChosenTag) {
  auto choose = [](const wxString& label, int answer) {
    return [label, answer](RichTextReportTagsDlg* dialog) {
      wxTreeCtrl& tree = dialog->Tree();
      wxTreeItemIdValue cookie;
      for (wxTreeItemId i = tree.GetFirstChild(tree.GetRootItem(), cookie); i.IsOk(); i = tree.GetNextSibling(i))
        if (tree.GetItemText(i) == label) tree.SelectItem(i);
      return answer;
    };
  };
  frame->TemplateCtrl().WriteText("see ");
  {
    wxTEST_DIALOG(Command(layouts::kIdInsertReportTag),
                  AnswerModal<RichTextReportTagsDlg>(choose("Areas view (Areas_view)", wxID_OK)));
  }
  {
    wxTEST_DIALOG(Command(layouts::kIdInsertReportTag),
                  AnswerModal<RichTextReportTagsDlg>(choose("no such item", wxID_OK)));
  }
  {
    wxTEST_DIALOG(Command(layouts::kIdInsertReportTag),
                  AnswerModal<RichTextReportTagsDlg>(choose("Date (date)", wxID_CANCEL)));
  }
  EXPECT_EQ(TemplateText(), L"see <Areas_view>");
}

// A text box holds "Enter text here" and the caret goes back to the
// document's end.
TEST_F(ReportEditor, TextBoxes) {
  frame->TemplateCtrl().WriteText("before");
  frame->InsertTextBox();
  std::vector<wxRichTextParagraphLayoutBox*> boxes;
  collect_text_containers(frame->TemplateCtrl().GetBuffer(), boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(container_position_text(*boxes[0]), L"Enter text here\n");
  EXPECT_EQ(frame->TemplateCtrl().GetFocusObject(), &frame->TemplateCtrl().GetBuffer());
  EXPECT_EQ(frame->TemplateCtrl().GetInsertionPoint(), frame->TemplateCtrl().GetLastPosition());
  EXPECT_EQ(boxes[0]->GetAttributes().GetTextBoxAttr().GetBorder().GetLeft().GetWidth().GetValue(), 1);
}

// A 3 x 2 table reads "This is cell1, 1" to "This is cell3, 2"; two rows and
// a column added after the cell (2, 1) go to row 3 and column 2.
TEST_F(ReportEditor, TablesAndTheirRowsAndColumns) {
  frame->InsertTable(3, 2);
  wxRichTextTable* table = nullptr;
  for (auto node = frame->TemplateCtrl().GetBuffer().GetChildren().GetFirst(); node && !table; node = node->GetNext())
    for (auto c = static_cast<wxRichTextParagraph*>(node->GetData())->GetChildren().GetFirst(); c; c = c->GetNext())
      if ((table = dynamic_cast<wxRichTextTable*>(c->GetData()))) break;
  ASSERT_TRUE(table);
  auto cell = [&](int r, int c) { return container_position_text(*table->GetCell(r, c)); };
  EXPECT_EQ(cell(0, 0), L"This is cell1, 1\n");
  EXPECT_EQ(cell(2, 1), L"This is cell3, 2\n");
  EXPECT_EQ(frame->GetFocusedTable(), nullptr);

  frame->TemplateCtrl().SetFocusObject(table->GetCell(2, 1));
  EXPECT_EQ(frame->GetFocusedTable(), table);
  frame->AddRowsAndColumns(*table, false, 2, 1);
  EXPECT_EQ(table->GetRowCount(), 5);
  EXPECT_EQ(table->GetColumnCount(), 3);
  EXPECT_EQ(cell(2, 1), L"This is cell3, 2\n");
  EXPECT_EQ(cell(3, 0), L"\n");
  EXPECT_EQ(cell(0, 2), L"\n");
  EXPECT_EQ(cell(0, 1), L"This is cell1, 2\n");

  // Deleting works on the focused cell's row or column, never on the table.
  frame->TemplateCtrl().SetFocusObject(table);
  Command(layouts::kIdDeleteRow);
  EXPECT_EQ(table->GetRowCount(), 5);
  frame->TemplateCtrl().SetFocusObject(table->GetCell(0, 0));
  Command(layouts::kIdDeleteRow);
  EXPECT_EQ(table->GetRowCount(), 4);
  EXPECT_EQ(cell(0, 0), L"This is cell2, 1\n");
  frame->TemplateCtrl().SetFocusObject(table->GetCell(0, 2));
  Command(layouts::kIdDeleteColumn);
  EXPECT_EQ(table->GetColumnCount(), 2);
}

// A report that cannot be written (its folder gone, a name a folder
// holds) answered only "Unable to save the file.", and a script's
// saveReport nothing at all: the save answers false with the file and the
// file system's reason, kept for getLastError() without a box, the same
// for text, HTML and PDF, and no file is left half-written.
TEST_F(ReportEditor, AReportThatCannotBeWrittenSaysWhy) {
  frame->TemplateCtrl().WriteText(L"Wall <project_name>");
  frame->GenerateReport();
  fs::create_directories(scratch / "taken.pdf");
  const struct {
    fs::path path;
    std::errc reason;
  } cases[] = {{scratch / "gone" / "out.txt", std::errc::no_such_file_or_directory},
               {scratch / "gone" / "out.html", std::errc::no_such_file_or_directory},
               {scratch / "gone" / "out.pdf", std::errc::no_such_file_or_directory},
               {scratch / "taken.pdf", std::errc::is_a_directory}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_FALSE(frame->SaveReport(c.path.wstring()));
    EXPECT_EQ(frame->Refusal(), L"The file \"" + c.path.wstring() + L"\" could not be saved.\n" +
                                    ci::write_failure_reason(std::make_error_code(c.reason)));
  }
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_FALSE(fs::exists(scratch / "gone"));
  EXPECT_TRUE(fs::is_directory(scratch / "taken.pdf"));
  ASSERT_TRUE(frame->SaveReport((scratch / "out.txt").wstring()));
  EXPECT_EQ(frame->Refusal(), L"");
}

// As a user: open the editor, double-click "isotherms", look at the Report
// page, save it as HTML (one embedded PNG of 1000 x 700) and as PDF, preview.
TEST_F(ReportEditor, EndToEnd) {
  frame->Show(true);
  wxListBox& list = frame->TemplateList();
  list.SetSelection(list.FindString("isotherms"));
  wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
  dclick.SetEventObject(&list);
  list.ProcessWindowEvent(dclick);
  EXPECT_NE(TemplateText().find(L"<Isotherms_view>"), std::wstring::npos);
  frame->Pages().SetSelection(0);
  frame->Pages().SetSelection(1);

  const fs::path html = scratch / "out.html";
  ASSERT_TRUE(frame->SaveReport(html.wstring()));
  const std::string page = read_file(html);
  const std::string marker = "data:image/png;base64,";
  const size_t at = page.find(marker);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(page.find(marker, at + 1), std::string::npos);
  const size_t end = page.find('"', at);
  const wxMemoryBuffer png = wxBase64Decode(page.substr(at + marker.size(), end - at - marker.size()));
  wxMemoryInputStream in(png.GetData(), png.GetDataLen());
  const wxImage picture(in, wxBITMAP_TYPE_PNG);
  EXPECT_EQ(picture.GetSize(), wxSize(1000, 700));

  const fs::path pdf = scratch / "out.pdf";
  ASSERT_TRUE(frame->SaveReport(pdf.wstring()));
  const auto images = Ombrelquasite::testing::pdf_images(pdf);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 1000);
  EXPECT_EQ(images[0].height, 700);

  Command(1061);
  wxPreviewFrame* preview = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if ((preview = dynamic_cast<wxPreviewFrame*>(w))) break;
  ASSERT_TRUE(preview);
  preview->Destroy();
}

}  // namespace
