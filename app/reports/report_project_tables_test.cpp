// Covers the report of a section without results: the materials and the
// conditions the project holds answer the tag texts a run gives them, with
// the run's columns (conditions no edge carries left out), while the views
// and values of results say why they are not there.
#include "app/reports/report_project_tables.h"

#include <gtest/gtest.h>

#include "app/editors/testing/boundary_editor.h"
#include "app/project/project_data.h"
#include "app/reports/report_tag_factory.h"
#include "app/reports/testing/recording_writer.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"

namespace {

using namespace Ombrelquasite;
using ci::ParameterMap;
using Rows = std::vector<ParameterMap>;

struct NoSavedViews : ReportViews {
  std::vector<std::wstring> GetViewNames() const override { return {}; }
};

Rows material_rows() {
  Rows rows(2);
  ci::heat_conduction_2d::testing::drawn_material(0.8, L"Masonry")
      .WriteParameterMap(rows[0], ci::heat_conduction_2d::empty_image_library(), 1);
  ci::heat_conduction_2d::testing::drawn_material(0.04, L"Insulation")
      .WriteParameterMap(rows[1], ci::heat_conduction_2d::empty_image_library(), 1);
  return rows;
}

// Interior air at 20 degrees and exterior air at 0 on the section's edges;
// a third condition that no edge carries.
ProjectConditions two_faces() {
  ProjectConditions p;
  p.conditions = {hc_test::air(0, L"Interior", 20.0, 0.5), hc_test::air(1, L"Spare", 35.0),
                  hc_test::air(2, L"Exterior", 0.0, 0.8)};
  hc_test::set_flows(p.conditions[0], "surface_resistance", 0.13);
  hc_test::set_flows(p.conditions[2], "surface_resistance", 0.04);
  p.grouping = hc_test::grouping("temperature");
  p.used = [](int i) { return i != 1; };
  p.connected = [](int, int) { return false; };
  return p;
}

std::wstring table_text(const ReportTable& table) {
  std::wstring text;
  for (const auto& row : table.rows) {
    for (const auto& cell : row) text += cell.text + L"|";
    text += L"\n";
  }
  return text;
}

// The conditions an edge carries, by id, with the figures a run would list.
TEST(ProjectReportTables, ConditionRowsAreTheUsedOnesWithTheirFigures) {
  const auto rows = project_condition_rows(two_faces(), "flows");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", (*rows)[0]), L"Interior");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", (*rows)[1]), L"Exterior");
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("temperature", (*rows)[0]), 20.0);
  EXPECT_DOUBLE_EQ(ci::parameter_value<double>("temperature", (*rows)[1]), 0.0);
}

// The tables under the run's tag texts, written with the run's columns; a
// table the project could not give, the cavities and the flows of a run
// name nothing. Without results the views of results are their reason, the
// areas and boundary views draw the editing pages' pictures (the reason
// too when nothing is drawn), and a name that is not there reads the
// reason; with results all is as before.
TEST(ProjectReportTables, CatalogueOfASectionWithoutResults) {
  ParameterMap values;
  Rows descriptors;
  make_project_report_values(material_rows(), project_condition_rows(two_faces(), "flows"), "flows", values,
                             descriptors);
  ReportTagFactory factory(nullptr, std::make_shared<NoSavedViews>());
  factory.BuildCatalogue(values, descriptors, nullptr, L"wall", L"no results here");

  report_test::RecordingWriter materials;
  ASSERT_TRUE(factory.InsertTag(L"sim1|adv|ar|materials_list?name:conductivity_x", materials));
  ASSERT_EQ(materials.tables.size(), 1u);
  const std::wstring m = table_text(materials.tables[0]);
  EXPECT_NE(m.find(L" Masonry|"), std::wstring::npos) << m;
  EXPECT_NE(m.find(L" Insulation|"), std::wstring::npos) << m;
  EXPECT_NE(m.find(L"0.040"), std::wstring::npos) << m;

  report_test::RecordingWriter conditions;
  ASSERT_TRUE(factory.InsertTag(L"sim1|adv|bc|list?name:temperature:surface_resistance:temperature=2", conditions));
  ASSERT_EQ(conditions.tables.size(), 1u);
  const std::wstring c = table_text(conditions.tables[0]);
  EXPECT_NE(c.find(L" Interior| 20.00"), std::wstring::npos) << c;
  EXPECT_NE(c.find(L" Exterior| 0.00"), std::wstring::npos) << c;
  EXPECT_EQ(c.find(L"Spare"), std::wstring::npos) << c;

  ReportArguments arguments;
  for (const wchar_t* absent : {L"sim1|adv|ar|cavities", L"sim1|adv|bc|tfan", L"lf2d", L"sim1|nt"})
    EXPECT_EQ(factory.FindTag(absent, arguments), nullptr) << absent;
  EXPECT_EQ(factory.MissingTagText(), L"no results here");

  report_test::RecordingWriter temperatures;
  ASSERT_TRUE(factory.InsertTag(L"Temperatures_view", temperatures));
  EXPECT_EQ(temperatures.document, L"no results here");
  EXPECT_TRUE(temperatures.figures.empty());
  auto areas = std::dynamic_pointer_cast<StandardViewReportTag>(factory.FindTag(L"Areas_view", arguments));
  auto boundary = std::dynamic_pointer_cast<StandardViewReportTag>(factory.FindTag(L"Boundary_view", arguments));
  ASSERT_TRUE(areas && boundary);
  EXPECT_EQ(areas->CanvasMode(), 2);
  EXPECT_EQ(boundary->CanvasMode(), 3);

  // Nothing drawn: no tables, and the section's pictures say why too.
  make_project_report_values(std::nullopt, std::nullopt, "flows", values, descriptors);
  factory.BuildCatalogue(values, descriptors, nullptr, L"wall", L"no results here", false);
  EXPECT_EQ(factory.FindTag(L"sim1|adv|ar|materials_list", arguments), nullptr);
  EXPECT_EQ(factory.FindTag(L"sim1|adv|bc|list", arguments), nullptr);
  for (const wchar_t* view : {L"Areas_view", L"Boundary_view"}) {
    report_test::RecordingWriter writer;
    ASSERT_TRUE(factory.InsertTag(view, writer));
    EXPECT_EQ(writer.document, L"no results here") << view;
  }

  factory.BuildCatalogue({}, {}, nullptr, L"wall");
  EXPECT_EQ(factory.MissingTagText(), L"-");
  areas = std::dynamic_pointer_cast<StandardViewReportTag>(factory.FindTag(L"Areas_view", arguments));
  ASSERT_TRUE(areas);
  EXPECT_EQ(areas->CanvasMode(), 9);
  EXPECT_TRUE(std::dynamic_pointer_cast<StandardViewReportTag>(factory.FindTag(L"Temperatures_view", arguments)));
}

// The tables of the section the boundary page edits: without an editor
// nothing is drawn and no table is given; an editor whose graph has no
// edge topology yet gives the materials of its areas and no conditions.
TEST(ProjectReportTables, SectionValuesFromTheBoundaryPage) {
  const auto project = boost::make_shared<ProjectData>();
  ParameterMap values;
  Rows descriptors;
  ReportTagFactory factory(nullptr, std::make_shared<NoSavedViews>());
  ReportArguments arguments;
  EXPECT_FALSE(make_section_report_values(nullptr, *project, values, descriptors));
  factory.BuildCatalogue(values, descriptors, nullptr, L"wall", L"no results here", false);
  EXPECT_EQ(factory.FindTag(L"sim1|adv|ar|materials_list", arguments), nullptr);
  EXPECT_EQ(factory.FindTag(L"sim1|adv|bc|list", arguments), nullptr);

  using namespace ci::geometry::testing;
  ManualClock clock;
  const auto graph = make_boundary_graph();
  add_boundary_area(*graph, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)});
  const auto editor =
      make_boundary_editor(graph, boost::make_shared<ci::DictionaryAlgorithmValidator>("bc"), clock);
  editor->AddBoundary(L"Interior");
  editor->topology = nullptr;
  EXPECT_TRUE(make_section_report_values(editor.get(), *project, values, descriptors));
  factory.BuildCatalogue(values, descriptors, nullptr, L"wall", L"no results here");
  report_test::RecordingWriter materials;
  ASSERT_TRUE(factory.InsertTag(L"sim1|adv|ar|materials_list?conductivity_x", materials));
  ASSERT_EQ(materials.tables.size(), 1u);
  EXPECT_EQ(factory.FindTag(L"sim1|adv|bc|list", arguments), nullptr);
}

}  // namespace
