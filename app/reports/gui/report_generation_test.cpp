// Generation on the rich-text control: the template's tag texts replaced in
// the document, text boxes and table cells, pictures for view tags, "-" for
// unknown tags, one undo step, and the report saved as plain text.
#include "app/reports/gui/report_generation.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/reports/report_tag_factory.h"
#include "app/reports/testing/white_canvas.h"
#include "app/reports/report_word_scan.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace {

using namespace Ombrelquasite;

using report_test::NoViews;
using report_test::WhiteCanvas;

class ReportGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "report");
    templ = new wxRichTextCtrl(frame, wxID_ANY);
    report = new wxRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRE_READONLY);
    factory.BuildCatalogue({}, {}, &canvas, L"Wall");
  }
  void TearDown() override { frame->Destroy(); }

  std::vector<wxSize> ReportImages() {
    std::vector<wxSize> sizes;
    for (auto node = report->GetBuffer().GetChildren().GetFirst(); node; node = node->GetNext())
      for (auto child = static_cast<wxRichTextParagraph*>(node->GetData())->GetChildren().GetFirst(); child;
           child = child->GetNext())
        if (auto* image = dynamic_cast<wxRichTextImage*>(child->GetData())) {
          wxImage decoded;
          image->GetImageBlock().Load(decoded);
          sizes.emplace_back(decoded.GetWidth(), decoded.GetHeight());
        }
    return sizes;
  }

  // A table written into the template at the caret of the container that
  // has the focus, its cells' texts row by row (empty: left blank); the
  // focus goes back to that container.
  wxRichTextTable* WriteTable(const std::vector<std::vector<std::wstring>>& cells) {
    wxRichTextParagraphLayoutBox* at = templ->GetFocusObject();
    wxRichTextTable* table = templ->WriteTable(static_cast<int>(cells.size()), static_cast<int>(cells[0].size()));
    for (std::size_t r = 0; r < cells.size(); ++r)
      for (std::size_t c = 0; c < cells[r].size(); ++c)
        if (!cells[r][c].empty()) {
          templ->SetFocusObject(table->GetCell(static_cast<int>(r), static_cast<int>(c)));
          templ->WriteText(cells[r][c]);
        }
    templ->SetFocusObject(at);
    return table;
  }

  wxFrame* frame;
  wxRichTextCtrl* templ;
  wxRichTextCtrl* report;
  WhiteCanvas canvas;
  ReportTagFactory factory{nullptr, std::make_shared<NoViews>()};
};

TEST_F(ReportGeneration, ReplacesTagsInTheDocument) {
  struct Case {
    const char* name;
    std::wstring templ;
    std::wstring report;
  };
  const Case cases[] = {
      {"known tag", L"name <project_name> here", L"name Wall here\n"},
      {"unknown tag", L"value <nothing> here", L"value - here\n"},
      {"blank after <", L"1 < a> 2", L"1 < a> 2\n"},
      {"cut by a paragraph end", L"see <project\n_name> now", L"see Wall now\n"},
      {"adjacent", L"<project_name><project_name>", L"WallWall\n"},
      {"second < inside", L"<a<b>", L"-\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    templ->Clear();
    templ->WriteText(c.templ);
    generate_report(*templ, *report, factory);
    EXPECT_EQ(container_position_text(report->GetBuffer()), c.report);
    // The template is left as it was.
    EXPECT_EQ(templ->GetValue().ToStdWstring(), c.templ);
  }
}

// "x <Temperatures_view?width=800> y" gives the picture (rendered twice as
// large) between the words and their blanks.
TEST_F(ReportGeneration, ViewTagsBecomePictures) {
  templ->WriteText(L"x <Temperatures_view?width=800> y");
  generate_report(*templ, *report, factory);
  EXPECT_EQ(container_position_text(report->GetBuffer()), std::wstring(L"x ") + kObjectChar + L" y\n");
  EXPECT_EQ(ReportImages(), std::vector<wxSize>{wxSize(1600, 700)});
}

// Boxes and cells are scanned as containers of their own; what a tag
// inserts is never scanned again; the whole generation is one undo step.
TEST_F(ReportGeneration, ScansBoxesAndCellsOnce) {
  templ->WriteText(L"top <project_name> ");
  wxRichTextAttr boxAttr;
  wxRichTextBox* box = templ->WriteTextBox(boxAttr);
  templ->SetFocusObject(box);
  templ->WriteText(L"in box <project_name>");
  templ->SetFocusObject(&templ->GetBuffer());
  templ->SetInsertionPointEnd();
  wxRichTextTable* table = templ->WriteTable(1, 2);
  templ->SetFocusObject(table->GetCell(0, 1));
  templ->WriteText(L"<nothing>");
  templ->SetFocusObject(&templ->GetBuffer());

  EXPECT_EQ(generate_report(*templ, *report, factory), 3);
  std::vector<wxRichTextParagraphLayoutBox*> containers;
  collect_text_containers(report->GetBuffer(), containers);
  ASSERT_EQ(containers.size(), 3u);
  EXPECT_EQ(container_position_text(*containers[0]), L"in box Wall\n");
  EXPECT_EQ(container_position_text(*containers[2]), L"-\n");
  EXPECT_EQ(container_position_text(report->GetBuffer()).substr(0, 9), L"top Wall ");
  // Nothing of the generation is left to undo, so the Edit menu's Undo is
  // not named after an internal batch ("Undo Parsing" in every language).
  EXPECT_EQ(report->GetCommandProcessor()->GetCommands().GetCount(), 0u);
  EXPECT_FALSE(report->CanUndo());
}

// A project without results: a table all of whose tags name nothing (the
// results table of an unsimulated section) is replaced by the reason,
// once, not left a grid of dashes; a table with a value keeps its rows and
// says the reason in the cells that have none; a view of results says it
// instead of a blank picture, and a tag outside tables says it too.
TEST_F(ReportGeneration, WithoutResultsTheReasonStandsForWhatNeedsThem) {
  const std::wstring reason = L"not simulated";
  factory.BuildCatalogue({}, {}, &canvas, L"Wall", reason);
  templ->WriteText(L"a <Temperatures_view> b <lf2d>");
  templ->SetInsertionPointEnd();
  templ->Newline();
  WriteTable({{L"Figure", L""}, {L"", L"<lf2d>"}, {L"", L"<in_t?f=2>"}});
  templ->SetInsertionPointEnd();
  templ->Newline();
  WriteTable({{L"<project_name>"}, {L"<ex_t>"}});

  generate_report(*templ, *report, factory);
  EXPECT_TRUE(ReportImages().empty());
  std::vector<wxRichTextTable*> tables;
  for (auto node = report->GetBuffer().GetChildren().GetFirst(); node; node = node->GetNext())
    for (auto child = static_cast<wxRichTextParagraph*>(node->GetData())->GetChildren().GetFirst(); child;
         child = child->GetNext())
      if (auto* table = dynamic_cast<wxRichTextTable*>(child->GetData())) tables.push_back(table);
  ASSERT_EQ(tables.size(), 1u) << "the results table is gone";
  ASSERT_EQ(tables[0]->GetRowCount(), 2);
  EXPECT_EQ(tables[0]->GetCell(0, 0)->GetText().ToStdWstring(), L"Wall");
  EXPECT_EQ(tables[0]->GetCell(1, 0)->GetText().ToStdWstring(), reason);
  const std::wstring text = container_position_text(report->GetBuffer());
  EXPECT_EQ(text.substr(0, text.find(L'\n')), L"a not simulated b not simulated");
  EXPECT_NE(text.find(L"\nnot simulated\n"), std::wstring::npos) << "the results table's place";

  // With results a name that is not there still reads "-".
  factory.BuildCatalogue({}, {}, &canvas, L"Wall");
  templ->Clear();
  templ->WriteText(L"b <lf2d>");
  generate_report(*templ, *report, factory);
  EXPECT_EQ(container_position_text(report->GetBuffer()), L"b -\n");
}

// A table left out with what holds it (in the paragraph of an optional tag
// that names nothing, or in a row of one) is not visited again when the
// tables without results are replaced: the replacement once read tables
// already freed.
TEST_F(ReportGeneration, TablesLeftOutWithTheirParagraphOrRowAreNotVisitedAgain) {
  factory.BuildCatalogue({}, {}, &canvas, L"Wall", L"not simulated");
  templ->WriteText(L"<nothing?optional=yes> ");
  WriteTable({{L"<lf2d>"}});
  templ->SetInsertionPointEnd();
  templ->Newline();
  wxRichTextTable* outer = WriteTable({{L"<nothing?optional=yes>", L""}, {L"kept <project_name>", L""}});
  templ->SetFocusObject(outer->GetCell(0, 1));
  WriteTable({{L"<in_t>"}});
  templ->SetFocusObject(&templ->GetBuffer());
  templ->SetInsertionPointEnd();
  templ->Newline();
  templ->WriteText(L"end");

  generate_report(*templ, *report, factory);
  const std::wstring text = container_position_text(report->GetBuffer());
  EXPECT_EQ(text.find(L"<"), std::wstring::npos) << "every tag replaced";
  EXPECT_NE(text.find(L"end"), std::wstring::npos);
  std::vector<wxRichTextParagraphLayoutBox*> containers;
  collect_text_containers(report->GetBuffer(), containers, true);
  std::wstring cells;
  for (auto* c : containers) cells += container_position_text(*c);
  EXPECT_NE(cells.find(L"kept Wall"), std::wstring::npos) << "the row with a value stays";
}

// A table tag becomes bordered tables on the rich-text control: the header
// row first, one row per value, the text after the tables kept.
TEST_F(ReportGeneration, TableTagsBecomeTables) {
  using ci::ParameterMap;
  auto column = [](const char* bind, const wchar_t* name, const char* type) {
    return ParameterMap{{"bind", std::string(bind)}, {"name", std::wstring(name)}, {"type", std::string(type)}};
  };
  const ParameterMap descriptor{{"type", std::string("grid")},
                                {"bind", std::string("table")},
                                {"__tag__", std::wstring(L"table")},
                                {"grid_cols", std::vector<ParameterMap>{column("name", L"Name", "string"),
                                                                        column("count", L"Count", "int")}}};
  const std::vector<ParameterMap> rows = {{{"name", std::wstring(L"first")}, {"count", 1}},
                                          {{"name", std::wstring(L"second")}, {"count", 2}}};
  factory.BuildCatalogue({{"table", rows}}, {descriptor}, &canvas, L"Wall");
  templ->WriteText(L"before <table> after");
  EXPECT_EQ(generate_report(*templ, *report, factory), 1);
  std::vector<wxRichTextParagraphLayoutBox*> boxes;
  collect_text_containers(report->GetBuffer(), boxes, true);
  ASSERT_FALSE(boxes.empty());
  auto* table = dynamic_cast<wxRichTextTable*>(boxes[0]);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetColumnCount(), 2);
  EXPECT_EQ(container_position_text(*table->GetCell(0, 0)), L" Name\n");
  EXPECT_EQ(container_position_text(*table->GetCell(2, 0)), L" second\n");
  EXPECT_EQ(container_position_text(*table->GetCell(2, 1)), L" 2\n");
  const std::wstring text = container_position_text(report->GetBuffer());
  EXPECT_EQ(text.substr(0, 7), L"before ");
  EXPECT_NE(text.find(L" after"), std::wstring::npos);
  EXPECT_EQ(text.find(L'-'), std::wstring::npos);
}

// A section line's results: a map of figures with its layer table, cut
// into two tables. Its line feeds after the tables left the control's
// caret short, so that what followed went into the paragraph before and
// every later tag text was cut two positions early: headings lost their
// last letter and "w>" stayed behind a picture's legend.
TEST_F(ReportGeneration, TextAfterSectionLineTablesStaysWhole) {
  using ci::ParameterMap;
  auto column = [](const char* bind, const wchar_t* name, const char* type) {
    return ParameterMap{{"bind", std::string(bind)}, {"name", std::wstring(name)}, {"type", std::string(type)}};
  };
  const ParameterMap layers{{"type", std::string("grid")},
                            {"bind", std::string("section")},
                            {"name", std::wstring()},
                            {"grid_cols", std::vector<ParameterMap>{column("name", L"Name", "string")}}};
  const ParameterMap element{{"type", std::string("parameter_map")},
                             {"bind", std::string("e0")},
                             {"name", std::wstring(L"frame cut")},
                             {"parameter_map", std::vector<ParameterMap>{column("reason", L"Reason", "string"), layers}}};
  const ParameterMap group{{"type", std::string("parameter_map")},
                           {"bind", std::string("elements_1")},
                           {"__tag__", std::wstring(L"elements_1")},
                           {"parameter_map", std::vector<ParameterMap>{element}}};
  std::vector<ParameterMap> rows;
  for (const wchar_t* name : {L"Internal", L"Aluminium", L"Cavity", L"Aluminium", L"Cavity", L"External"})
    rows.push_back({{"name", std::wstring(name)}});
  const ParameterMap values{{"e0", ParameterMap{{"reason", std::wstring(L"-")}, {"section", rows}}}};
  factory.BuildCatalogue({{"elements_1", values}}, {group}, &canvas, L"Wall");
  templ->WriteText(L"<elements_1>\nIsotherms\n<project_name> <project_name>\nHeat flow");
  EXPECT_EQ(generate_report(*templ, *report, factory), 3);
  const std::wstring text = container_position_text(report->GetBuffer());
  const std::wstring tables = std::wstring(1, kObjectChar) + L"\n" + kObjectChar;
  EXPECT_EQ(text, L"frame cut:    \nReason:    -\n\n" + tables + L"\n\n\nIsotherms\nWall Wall\nHeat flow\n");
}

// A colour column (materials, conditions) is a swatch in an empty cell; it
// keeps its row as tall as a row of text alone (its empty paragraph was
// laid out in the document's larger basic font and doubled its row), and
// the cells' text keeps clear of their borders.
TEST_F(ReportGeneration, ColourCellsKeepTheirRowsAsTallAsText) {
  using ci::ParameterMap;
  auto column = [](const char* bind, const wchar_t* name, const char* type) {
    return ParameterMap{{"bind", std::string(bind)}, {"name", std::wstring(name)}, {"type", std::string(type)}};
  };
  auto grid = [&](const char* bind, const wchar_t* tag, std::vector<ParameterMap> columns) {
    return ParameterMap{{"type", std::string("grid")},
                        {"bind", std::string(bind)},
                        {"__tag__", std::wstring(tag)},
                        {"grid_cols", std::move(columns)}};
  };
  const std::vector<ParameterMap> rows = {
      {{"name", std::wstring(L"Masonry")}, {"color", ci::math::vec4<float>(0.8f, 0.45f, 0.35f, 1.0f)}},
      {{"name", std::wstring(L"Insulation")}, {"color", ci::math::vec4<float>(1.0f, 0.85f, 0.3f, 1.0f)}}};
  factory.BuildCatalogue({{"plain", rows}, {"swatches", rows}},
                         {grid("plain", L"plain", {column("name", L"Name", "string")}),
                          grid("swatches", L"swatches",
                               {column("name", L"Name", "string"), column("color", L"Colour", "color")})},
                         &canvas, L"Wall");
  // Paragraphs spaced as in the default templates, a larger basic font.
  for (wxRichTextCtrl* ctrl : {templ, report}) {
    wxRichTextAttr basic;
    basic.SetFontSize(24);
    basic.SetParagraphSpacingAfter(15);
    ctrl->SetBasicStyle(basic);
    ctrl->SetDefaultStyle(basic);
  }
  templ->WriteText(L"<plain>\n<swatches>");
  generate_report(*templ, *report, factory);
  report->LayoutContent();
  std::vector<wxRichTextParagraphLayoutBox*> boxes;
  collect_text_containers(report->GetBuffer(), boxes, true);
  std::vector<wxRichTextTable*> tables;
  for (auto* box : boxes)
    if (auto* table = dynamic_cast<wxRichTextTable*>(box)) tables.push_back(table);
  ASSERT_EQ(tables.size(), 2u);
  wxRichTextTable& plain = *tables[0];
  wxRichTextTable& swatches = *tables[1];
  ASSERT_EQ(swatches.GetRowCount(), 3);
  ASSERT_EQ(swatches.GetColumnCount(), 2);
  EXPECT_EQ(swatches.GetCell(1, 1)->GetAttributes().GetBackgroundColour(), wxColour(204, 114, 89));
  for (int r = 1; r < 3; ++r)
    EXPECT_EQ(swatches.GetCell(r, 0)->GetCachedSize().y, plain.GetCell(r, 0)->GetCachedSize().y) << r;
  const wxTextAttrDimensions& padding = swatches.GetCell(1, 0)->GetAttributes().GetTextBoxAttr().GetPadding();
  EXPECT_GT(padding.GetLeft().GetValue(), 0);
  EXPECT_GT(padding.GetTop().GetValue(), 0);
}

// Results that only some runs give: an optional tag that names nothing
// takes its paragraph, or its table row, out of the report; a hidden tag
// writes nothing, so with "optional" it shows its paragraph (a heading)
// only when the tag exists.
TEST_F(ReportGeneration, OptionalTagsLeaveOutTheirParagraphOrRow) {
  templ->WriteText(L"first\nSection lines<nothing?optional=yes:hidden=yes>\n<nothing?optional=yes>\n"
                   L"Project<project_name?optional=yes:hidden=yes>\nname <project_name?optional=yes>\nlast");
  WriteTable({{L"a", L"<project_name>"}, {L"psi", L"<nothing?optional=yes>"}, {L"c", L"<nothing>"}});
  generate_report(*templ, *report, factory);
  std::vector<wxRichTextParagraphLayoutBox*> boxes;
  collect_text_containers(report->GetBuffer(), boxes, true);
  ASSERT_FALSE(boxes.empty());
  auto* written = dynamic_cast<wxRichTextTable*>(boxes[0]);
  ASSERT_TRUE(written);
  ASSERT_EQ(written->GetRowCount(), 2);
  EXPECT_EQ(container_position_text(*written->GetCell(0, 1)), L"Wall\n");
  EXPECT_EQ(container_position_text(*written->GetCell(1, 1)), L"-\n") << "not optional: a dash as before";
  EXPECT_EQ(container_position_text(report->GetBuffer()),
            std::wstring(L"first\nProject\nname Wall\nlast") + kObjectChar + L"\n");
}

// The run's warnings: where the template has their tag, its section shows
// them and the report does not repeat them; a template without it (an
// older one, a user's own) says them first. Without warnings the section
// goes and nothing is said.
TEST_F(ReportGeneration, RunWarningsAreSaidWhereverTheTemplateLeavesThem) {
  const std::wstring warned = L"There are unassigned boundaries; they will be automatically set.";
  const struct {
    const char* what;
    std::wstring warnings, templ, report;
  } cases[] = {
      {"tag in the template", warned, L"Warnings<run_warnings?optional=yes:hidden=yes>\n<run_warnings?optional=yes>\nL2D",
       L"Warnings\n" + warned + L"\nL2D\n"},
      {"several lines", warned + L"\n2 edges take \"Internal\".",
       L"Warnings<run_warnings?optional=yes:hidden=yes>\n<run_warnings?optional=yes>\nL2D",
       L"Warnings\n" + warned + L"\n2 edges take \"Internal\".\nL2D\n"},
      {"no tag in the template", warned, L"L2D", L"Warnings of the run: " + warned + L"\nL2D\n"},
      {"no warnings", L"", L"Warnings<run_warnings?optional=yes:hidden=yes>\n<run_warnings?optional=yes>\nL2D",
       L"L2D\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    factory.SetRunWarnings(c.warnings);
    factory.BuildCatalogue({}, {}, &canvas, L"Wall");
    templ->Clear();
    templ->WriteText(c.templ);
    generate_report(*templ, *report, factory);
    EXPECT_EQ(container_position_text(report->GetBuffer()), c.report);
  }
}

// The note before a template's first paragraph is a paragraph of its own in
// the report's plain style: written into an older template's title it came
// out as large, bold and centred as the title, over the title's words.
TEST_F(ReportGeneration, RunWarningsBeforeATitleKeepThePlainStyle) {
  factory.SetRunWarnings(L"The passes ran out before the accuracy asked.");
  factory.BuildCatalogue({}, {}, &canvas, L"Wall");
  templ->Clear();
  wxRichTextAttr title;
  title.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
  title.SetFontSize(22);
  templ->WriteText(L"Thermal report");
  templ->SetStyle(wxRichTextRange(0, 14), title);
  templ->SetInsertionPointEnd();
  templ->Newline();
  templ->WriteText(L"L2D");
  templ->SetStyle(wxRichTextRange(15, 18), templ->GetBuffer().GetBasicStyle());
  generate_report(*templ, *report, factory);
  EXPECT_EQ(container_position_text(report->GetBuffer()),
            L"Warnings of the run: The passes ran out before the accuracy asked.\nThermal report\nL2D\n");
  const wxRichTextAttr plain = report->GetBuffer().GetBasicStyle();
  const auto style_at = [&](long at) {
    wxRichTextAttr a;
    report->GetStyle(at, a);
    return a;
  };
  const wxRichTextAttr note = style_at(1), heading = style_at(report->GetBuffer().GetText().find(L"Thermal") + 1);
  EXPECT_NE(note.GetAlignment(), wxTEXT_ALIGNMENT_CENTRE);
  EXPECT_EQ(note.GetFontSize(), plain.GetFontSize());
  EXPECT_EQ(note.GetFontWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(heading.GetAlignment(), wxTEXT_ALIGNMENT_CENTRE) << "the title keeps its own style";
  EXPECT_EQ(heading.GetFontSize(), 22);
}

// The report saves as plain text through the toolkit's handler.
TEST_F(ReportGeneration, SavesAsText) {
  templ->WriteText(L"a <project_name>\nb <missing>");
  generate_report(*templ, *report, factory);
  const auto path = std::filesystem::temp_directory_path() / "report_generation_test.txt";
  ASSERT_TRUE(report->SaveFile(path.string(), wxRICHTEXT_TYPE_TEXT));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().substr(0, 13), "a Wall\nb -");
  std::filesystem::remove(path);
}

}  // namespace
