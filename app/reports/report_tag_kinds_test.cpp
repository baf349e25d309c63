// Covers the report content of the date, grid, parameter-map and
// parameter-list tags against hand-made values: formats, table cutting and
// sizes, column choice, entry lines and headings, and values of the wrong
// type.
#include "app/reports/report_tag_kinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/reports/report_tag_factory.h"
#include "app/reports/testing/recording_writer.h"
#include "engine/core/units.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"

namespace {

using namespace Ombrelquasite;
using ci::ParameterMap;
using report_test::RecordingWriter;

// 2023-11-14 22:13:20 UTC.
constexpr std::time_t kSomeTime = 1700000000;

class DateReportTagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    if (tz) m_tz = tz;
    m_hadTz = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (m_hadTz) {
      setenv("TZ", m_tz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string m_tz;
  bool m_hadTz = false;
};

// The date: "%c" without arguments, the last "format" wins, and since ":"
// separates arguments "format=%H:%M" gives the hour only.
TEST_F(DateReportTagTest, FormatsTheClocksTime) {
  DateReportTag date(nullptr, [] { return kSomeTime; });
  EXPECT_EQ(date.Text(), L"date");
  EXPECT_EQ(date.GetName(), L"Date");
  struct Case {
    const wchar_t* tagText;
    const wchar_t* text;
  } const cases[] = {
      {L"date", L"Tue Nov 14 22:13:20 2023"},
      {L"date?format=%Y", L"2023"},
      {L"date?format=%Y:format=%d/%m/%Y", L"14/11/2023"},
      {L"date?format=%H:%M", L"22"},
      {L"date?format=", L"-"},
  };
  for (const Case& c : cases) {
    std::wstring path;
    ReportArguments arguments;
    parse_tag_text(c.tagText, path, arguments);
    EXPECT_EQ(date.GetTextOrDash(arguments), c.text) << c.tagText;
  }
  RecordingWriter writer;
  date.InsertIntoReport(writer, {{L"format", L"%Y"}});
  EXPECT_EQ(writer.document, L"2023");
}

ParameterMap column(const char* bind, const wchar_t* name, const char* type, const wchar_t* unit = nullptr) {
  ParameterMap c{{"bind", std::string(bind)}, {"name", std::wstring(name)}, {"type", std::string(type)}};
  if (unit) c["unit"] = std::wstring(unit);
  return c;
}

ParameterMap grid_descriptor() {
  return {{"type", std::string("grid")},
          {"__tag__", std::wstring(L"table")},
          {"grid_cols", std::vector<ParameterMap>{column("name", L"Name", "string"),
                                                  column("psi", L"Psi", "double", L"W/mK"),
                                                  column("color", L"Col", "color")}}};
}

std::vector<ParameterMap> grid_rows(int count) {
  std::vector<ParameterMap> rows;
  for (int i = 0; i < count; ++i) {
    ParameterMap row{{"name", std::wstring(L"r") + std::to_wstring(i)}, {"psi", 0.125 * i}};
    if (i == 0) row["color"] = ci::math::vec4<float>(1.0f, 0.5f, 0.0f, 1.0f);
    rows.push_back(row);
  }
  return rows;
}

// Twelve rows with the header make 13 rows: tables of 5, 5 and 3 rows with
// line feeds between them, the header only in the first; header cells
// " name [unit]", data " text" without unit; an empty colour cell takes the
// row's colour; widths w + w/10 + 2 and heights (lines*h) + (lines*h)/10.
TEST(GridReportTag, CutsRowsIntoTablesOfFive) {
  GridReportTag grid(L"", nullptr, grid_rows(12), grid_descriptor());
  EXPECT_FALSE(grid.CanDrawGL());
  RecordingWriter writer;
  grid.InsertIntoReport(writer, {});
  EXPECT_FALSE(writer.selected);
  EXPECT_EQ(writer.document, L"[table 5x3]\n[table 5x3]\n[table 3x3]");
  EXPECT_EQ(writer.finished, std::vector<int>{3});
  const ReportTable& first = writer.tables[0];
  EXPECT_EQ(first.rows[0][1].text, L" Psi [W/mK]");
  EXPECT_TRUE(first.rows[0][1].header);
  EXPECT_EQ(first.rows[0][1].height, 11);
  EXPECT_EQ(first.rows[3][1].text, L" 0.25");
  EXPECT_FALSE(first.rows[3][1].header);
  EXPECT_EQ(first.rows[1][2].background, (std::array<int, 3>{255, 127, 0}));
  EXPECT_FALSE(first.rows[2][2].background.has_value()) << "a row without a colour keeps the default";
  EXPECT_FALSE(writer.tables[1].rows[0][0].header);
  EXPECT_EQ(writer.tables[2].rows[2][0].text, L" r11");
  // " Psi [W/mK]" is 11 characters: 77 + 7 + 2.
  EXPECT_EQ(first.rows[0][1].width, 86);
  EXPECT_EQ(first.rows[3][1].width, 86);

  std::vector<int> widths, heights;
  GridReportTag::MeasureCells({{L"a\nb", L""}, {L"xyz", L" 1"}}, writer.measurer, widths, heights);
  EXPECT_EQ(widths, (std::vector<int>{25, 17}));
  EXPECT_EQ(heights, (std::vector<int>{22, 11}));
}

// Columns by argument value (keys ignored) in column order; no match or no
// argument gives all; a value that is no list gives the header only.
TEST(GridReportTag, ArgumentsPickColumnsByBind) {
  GridReportTag grid(L"", nullptr, grid_rows(2), grid_descriptor());
  const auto binds = [&](const ReportArguments& arguments) {
    std::vector<std::string> out;
    for (const ParameterMap& c : grid.Columns(arguments)) out.push_back(ci::parameter_value<std::string>("bind", c));
    return out;
  };
  EXPECT_EQ(binds({}), (std::vector<std::string>{"name", "psi", "color"}));
  EXPECT_EQ(binds({{L"", L"psi"}, {L"x", L"name"}}), (std::vector<std::string>{"name", "psi"}));
  EXPECT_EQ(binds({{L"psi", L"nothing"}}), (std::vector<std::string>{"name", "psi", "color"}));

  GridReportTag notAList(L"", nullptr, 3.0, grid_descriptor());
  EXPECT_EQ(notAList.BuildCellTexts(notAList.Columns({})).size(), 1u);
}

// A column's bind as key and a whole number as value give that column's
// numbers that many decimals, as the standards quote them (W/m with three);
// other columns and other values keep the column's own format.
TEST(GridReportTag, ColumnDecimalsByBind) {
  GridReportTag grid(L"", nullptr, grid_rows(3), grid_descriptor());
  RecordingWriter writer;
  grid.InsertIntoReport(writer, {{L"", L"psi"}, {L"psi", L"3"}});
  ASSERT_EQ(writer.tables.size(), 1u);
  EXPECT_EQ(writer.tables[0].rows[0].size(), 1u) << "psi alone";
  EXPECT_EQ(writer.tables[0].rows[1][0].text, L" 0.000");
  EXPECT_EQ(writer.tables[0].rows[2][0].text, L" 0.125");
  const auto texts = grid.BuildCellTexts(grid.Columns({}), {{L"psi", L"x"}, {L"name", L"1"}});
  EXPECT_EQ(texts[3][1], L" 0.25") << "not a number: the column's format";
  EXPECT_EQ(texts[3][0], L" r2") << "no number in a text";
}

// Guards the report's tables against the rows of the conditions no edge
// carries: a grid whose descriptor names a "shown_rows" key leaves out the
// rows whose bool under it is false, and a row's colour stays with its row
// after the rows before it were left out; without the key every row is
// written.
TEST(GridReportTag, RowsTheGridLeavesOutAreNotWritten) {
  std::vector<ParameterMap> rows = grid_rows(4);
  rows[0]["used"] = false;
  rows[1]["used"] = true;
  rows[2]["color"] = ci::math::vec4<float>(0.0f, 0.0f, 1.0f, 1.0f);  // "used" missing: shown
  rows[3]["used"] = false;
  const struct {
    const char* shownRows;
    std::vector<std::wstring> names;
  } cases[] = {{"used", {L" r1", L" r2"}}, {"", {L" r0", L" r1", L" r2", L" r3"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shownRows);
    ParameterMap descriptor = grid_descriptor();
    if (*c.shownRows) descriptor["shown_rows"] = std::string(c.shownRows);
    GridReportTag grid(L"", nullptr, rows, descriptor);
    RecordingWriter writer;
    grid.InsertIntoReport(writer, {});
    ASSERT_EQ(writer.tables.size(), 1u);
    const ReportTable& table = writer.tables[0];
    ASSERT_EQ(table.rows.size(), c.names.size() + 1);
    for (std::size_t r = 0; r < c.names.size(); ++r) EXPECT_EQ(table.rows[r + 1][0].text, c.names[r]);
    const std::size_t blue = *c.shownRows ? 2 : 3;
    EXPECT_EQ(table.rows[blue][2].background, (std::array<int, 3>{0, 0, 255})) << "r2's own colour";
  }
}

ParameterMap double_entry(const char* bind, const wchar_t* name, const wchar_t* unit) {
  return {{"bind", std::string(bind)}, {"name", std::wstring(name)}, {"type", std::string("double")},
          {"unit", std::wstring(unit)}, {"__tag__", ci::utf8_to_wide(bind)}};
}

// Entry lines: "Name:    " and the content with its unit and a line feed;
// a nested map's line feed comes before its entries and none after; a grid
// gets two after; "bool" and "color" read "-"; entries the map lacks are
// skipped.
TEST(ParameterMapReportTag, WritesOneLinePerEntry) {
  ParameterMap inner{{"lambda", 0.5}};
  ParameterMap values{{"lambda", 0.04},
                      {"flag", true},
                      {"inner", inner},
                      {"table", grid_rows(1)},
                      {"ignored", 1.0}};
  ParameterMap innerDescriptor{{"bind", std::string("inner")},
                               {"name", std::wstring(L"Inner")},
                               {"type", std::string("parameter_map")},
                               {"parameter_map", std::vector<ParameterMap>{double_entry("lambda", L"L2", L"W/mK")}}};
  ParameterMap table = grid_descriptor();
  table["bind"] = std::string("table");
  table["name"] = std::wstring(L"Table");
  ParameterMap descriptor{
      {"type", std::string("parameter_map")},
      {"parameter_map",
       std::vector<ParameterMap>{double_entry("lambda", L"Lambda", L"W/mK"),
                                 {{"bind", std::string("flag")}, {"name", std::wstring(L"Flag")},
                                  {"type", std::string("bool")}},
                                 double_entry("missing", L"Missing", L"m"), innerDescriptor, table,
                                 {{"bind", std::string("ignored")}, {"type", std::string("double")}}}}};
  ParameterMapReportTag tag(L"", nullptr, values, descriptor);
  RecordingWriter writer;
  tag.InsertIntoReport(writer, {});
  EXPECT_EQ(writer.document,
            L"Lambda:    0.04 W/mK\nFlag:    -\nInner:    \nL2:    0.50 W/mK\nTable:    \n[table 2x3]\n\n1.00\n");

  // A value that is not a map leaves the tag text; a list named by
  // reference writes nothing.
  ParameterMapReportTag wrong(L"", nullptr, 3.0, descriptor);
  RecordingWriter untouched;
  wrong.InsertIntoReport(untouched, {});
  EXPECT_TRUE(untouched.selected);
  EXPECT_EQ(untouched.document, L"");
  ParameterMap byReference{{"type", std::string("parameter_map")},
                           {"parameter_map_ref", std::make_pair(std::string("group"), std::string("list"))}};
  ParameterMapReportTag referenced(L"", nullptr, values, byReference);
  RecordingWriter empty;
  referenced.InsertIntoReport(empty, {});
  EXPECT_EQ(empty.document, L"");
}

// A list writes each entry under its heading: "List - entry" when the list
// has a name, the entry's name alone otherwise; an entry without "value"
// still gets its heading.
TEST(ParameterVectorReportTag, HeadingsPerEntry) {
  const ParameterMap entry = double_entry("value", L"Thickness", L"m");
  std::vector<boost::any> entries{ParameterMap{{"name", std::wstring(L"A")}, {"value", 0.2}},
                                  ParameterMap{{"name", std::wstring(L"B")}, {"value", 0.05}},
                                  ParameterMap{{"name", std::wstring(L"C")}}};
  ParameterMap named{{"type", std::string("parameter_vector")}, {"name", std::wstring(L"Layers")},
                     {"parameter_map", entry}};
  ParameterVectorReportTag layers(L"", nullptr, entries, named);
  RecordingWriter writer;
  layers.InsertIntoReport(writer, {{L"f", L"3"}});
  EXPECT_FALSE(writer.selected);
  EXPECT_EQ(writer.document, L"Layers - A\n0.200 m\nLayers - B\n0.050 m\nLayers - C\n-\n");

  named.erase("name");
  ParameterVectorReportTag unnamed(L"", nullptr, entries, named);
  RecordingWriter plain;
  unnamed.InsertIntoReport(plain, {});
  EXPECT_EQ(plain.document.substr(0, 10), L"A\n0.20 m\nB");

  // An empty list writes its reason where it has one (a table the run did
  // not make), and nothing otherwise.
  RecordingWriter none;
  ParameterVectorReportTag(L"", nullptr, std::vector<boost::any>(), named).InsertIntoReport(none, {});
  EXPECT_EQ(none.document, L"");
  named["name"] = std::wstring(L"Monthly couplings");
  named["empty_text"] = std::wstring(L"No monthly table: no couple.");
  RecordingWriter reason;
  ParameterVectorReportTag(L"", nullptr, std::vector<boost::any>(), named).InsertIntoReport(reason, {});
  EXPECT_EQ(reason.document, L"Monthly couplings: No monthly table: no couple.\n");
}

// A section line in the report: its length and its layers' thicknesses in
// the length unit of the report's other lengths (Bf, the dew length), not
// in metres beside them; Sd, an equivalent air-layer thickness, stays in
// metres as EN ISO 13788 gives it.
TEST(ParameterMapReportTag, SectionLineLengthsInTheSystemsLengthUnit) {
  ParameterMap descriptor;
  ci::heat_conduction_2d::make_section_element_result_descriptor(descriptor);
  const std::vector<boost::any> layers{ParameterMap{{"name", std::wstring(L"EPS")}, {"thickness", 0.1}, {"r", 2.2727}, {"sd", 6.0}},
                                       ParameterMap{{"name", std::wstring(L"Clay")}, {"thickness", 0.25}, {"r", 0.4757}, {"sd", 2.5}}};
  const ParameterMap values{{"length", 0.35}, {"section", layers}};
  const struct {
    const wchar_t* system;
    const wchar_t* length;
    const wchar_t* header;
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* sd;
  } cases[] = {
      {L"SI", L"Length:    350.00 mm\n", L" Thickness [mm]", L" 100.00", L" 250.00", L" Sd [m]"},
      {L"US", L"Length:    13.78 in.\n", L" Thickness [in.]", L" 3.94", L" 9.84", L" Sd [ft]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.system);
    auto units = std::make_shared<ci::UnitsManager>();
    units->SetSystem(c.system);
    ParameterMapReportTag tag(L"", units, values, descriptor);
    RecordingWriter writer;
    tag.InsertIntoReport(writer, {});
    EXPECT_EQ(writer.document.substr(0, std::wstring(c.length).size()), c.length) << writer.document;
    ASSERT_EQ(writer.tables.size(), 1u);
    const ReportTable& table = writer.tables[0];
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0][1].text, c.header);
    EXPECT_EQ(table.rows[1][1].text, c.first);
    EXPECT_EQ(table.rows[2][1].text, c.second);
    EXPECT_EQ(table.rows[0][3].text, c.sd);
  }
}

// A section line's Glaser check on simulation printed its verdict alone:
// under it come the month the check is for and the table of the figures
// the verdict comes from, the condensate in g/m².
TEST(ParameterMapReportTag, SimulatedGlaserCheckWithItsMonthAndTable) {
  std::vector<ParameterMap> list;
  ci::heat_conduction_2d::append_glaser_simulation_result_descriptor(list);
  ASSERT_EQ(list.size(), 1u);
  const ParameterMap& descriptor = list[0];
  auto row = [](const wchar_t* name, double t, double psat, double p, double gc) {
    return ParameterMap{{"name", std::wstring(name)}, {"temperature", t},     {"saturation_pressure", psat},
                        {"pressure", p},             {"condensate", gc}};
  };
  const std::vector<ParameterMap> rows{row(L"Air at the cut's start", 20, 2337, 1168, 0),
                                       row(L"EPS / Clay", 1.5, 681, 681, 0.0125),
                                       row(L"Air at the cut's end", 0, 611, 321, 0)};
  const ParameterMap values{
      {"result", std::wstring(L"Structure with residual interstitial condensation: test not passed.")},
      {"month", std::wstring(L"January")},
      {"layers_table", rows}};
  auto units = std::make_shared<ci::UnitsManager>();
  units->SetSystem(L"SI");
  ParameterMapReportTag tag(L"", units, values, descriptor);
  RecordingWriter writer;
  tag.InsertIntoReport(writer, {});
  const std::wstring& text = writer.document;
  const std::size_t verdict = text.find(L"test not passed.");
  const std::size_t month = text.find(L"Month:    January\n");
  ASSERT_NE(verdict, std::wstring::npos) << text;
  ASSERT_NE(month, std::wstring::npos) << text;
  EXPECT_LT(verdict, month);
  ASSERT_EQ(writer.tables.size(), 1u);
  const ReportTable& table = writer.tables[0];
  ASSERT_EQ(table.rows.size(), 4u);
  const std::vector<std::wstring> header = {L" Interface", L" Temperature [°C]", L" Saturation pressure [Pa]",
                                            L" Vapour pressure [Pa]", L" Condensate gc [g/m²]"};
  ASSERT_EQ(table.rows[0].size(), header.size());
  for (std::size_t c = 0; c < header.size(); ++c) EXPECT_EQ(table.rows[0][c].text, header[c]);
  const std::vector<std::wstring> plane = {L" EPS / Clay", L" 1.50", L" 681", L" 681", L" 12.5"};
  for (std::size_t c = 0; c < plane.size(); ++c) EXPECT_EQ(table.rows[2][c].text, plane[c]);
}

}  // namespace
