// The three section-line diagrams and their dispatch: label texts by label
// type, the worst-month rule, the condensation lines, the sample profile,
// and the inputs that may only draw the background.
#include "widgets/plots/section_diagrams.h"

#include <gtest/gtest.h>

#include <array>

#include "widgets/plots/recording_draw_sink.h"
#include "widgets/plots/testing/section_inputs.h"

namespace vw = VexalmorinthapelWidgets;
namespace hc = ci::heat_conduction_2d;

namespace {

// The rectangle sets the literal positions checked below: 770, for one, is its width of 800 less
// 15 at either side.
const vw::DrawRect kDiagramRect{0, 0, 800, 566};

// Draws through the dispatching entry point, so the kind of `in` decides which diagram is
// recorded. The trailing arguments run label type, month, width type, while the drawing function
// takes the width type first. The bool result is dropped; tests judge by the recorded calls. Units
// are null here, and the labels still carry units.
vw::RecordingDrawSink draw(hc::SectionElementResultsInput* in, int labelType = 0, int month = 0, int widthType = 0) {
  vw::RecordingDrawSink sink(10);
  vw::draw_section_element_results(sink, kDiagramRect, in, nullptr, widthType, labelType, month);
  return sink;
}

// Compares whole strings. A search for part of a text would not do for "5.0 °C", which is also the
// tail of "15.0 °C".
bool has_text(const vw::RecordingDrawSink& sink, const std::wstring& text) {
  const auto texts = sink.Texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

TEST(MonthDiagram, PointLabelTextsByLabelType) {
  auto in = plots_test::monthly_input();
  // Only January is overwritten, the month the cases ask for. The four values belong to the four
  // boundaries of three layers, so points 0 and 3 are the ends of the cut and 1 and 2 lie between
  // layers.
  in->humidity_produced[0] = {0.3, 0, 0.05, 0};
  in->humidity_content[0] = {0.3, 0, 0.1, 0.2};
  // Lowers the fixture's 0.1 to the amount formed at point 2, so the total label there has two
  // equal numbers and prints one. The maximum stays at 0.2 and differs, which gives the form with
  // brackets.
  in->condensation_balance[2] = 0.05;
  struct Case {
    int type;
    std::size_t point;
    std::wstring text;
  };
  // Amounts are compared unrounded but printed to one decimal, with 0.05 shown as 0.1. A point
  // with nothing formed and nothing accumulated gets no label, and temperatures are lettered only
  // between layers, not at the ends of the cut.
  const Case cases[] = {
      {vw::kLabelAccumulated, 0, L"0.3kg/m²"},          // equal: one number, no blank before the unit
      {vw::kLabelAccumulated, 2, L"0.1 (0.1)kg/m²"},     // 0.05 and 0.1 differ before rounding
      {vw::kLabelAccumulated, 3, L"0.0 (0.2)kg/m²"},     // formed 0, accumulated > 0: the last point too
      {vw::kLabelAccumulated, 1, L""},
      {vw::kLabelTotal, 2, L"0.1kg/m²"},                 // formed 0.05, balance 0.05
      {vw::kLabelMaximum, 2, L"0.1 (0.2)kg/m²"},
      {vw::kLabelTemperature, 1, L"15.0 °C"},
      {vw::kLabelTemperature, 0, L""},
      {vw::kLabelTemperature, 3, L""},
      {vw::kLabelPressure, 2, L"700.0 Pa"},
      {vw::kLabelSaturationPressure, 2, L"872.0 Pa"},
  };
  // The label type and point are streamed into the failure message because the cases share one
  // assertion.
  for (const Case& c : cases)
    EXPECT_EQ(vw::month_point_label(*in, nullptr, c.type, 0, c.point), c.text) << c.type << " at " << c.point;
}

TEST(MonthDiagram, WorstMonthTitleLegendAndCondensationLines) {
  auto in = plots_test::monthly_input();
  // The title's amount is February's entry in per_month_humidity_content, 0.01 * 1 = 0.01, which
  // prints as 0.0 at one decimal.
  const auto sink = draw(in.get(), vw::kLabelTemperature, hc::kPrintWorstMonth);
  // Month -2 shows the worst month, February (0.01 kg/m² that month).
  const auto* title = sink.FindText(L"February (");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, L"February (0.0 kg/m²)");
  EXPECT_EQ(title->points[0].y, 30);
  EXPECT_TRUE(has_text(sink, L"Saturation vapour pressure"));
  EXPECT_TRUE(has_text(sink, L"Internal-external partial vapour pressure"));
  EXPECT_TRUE(has_text(sink, L"Condensation balance: 0.1 kg/m²"));
  const auto* max = sink.FindText(L"Condensation max:");
  ASSERT_NE(max, nullptr);
  EXPECT_EQ(max->text, L"Condensation max: 0.2 kg/m² (February)");
  // Lines under the result are 15 apart: the balance at 490 + 15 and the maximum at 490 + 30.
  EXPECT_EQ(max->points[0].y, 490 + 15 + 15) << "below the balance line";
  EXPECT_TRUE(has_text(sink, L"15.0 °C"));
  EXPECT_TRUE(has_text(sink, L"5.0 °C"));

  // Without a worst month the maximum loses its month in brackets, and with a zero total it moves
  // up into the balance line's place. Month 3 is asked for outright, so the missing worst month
  // does not stop the drawing.
  in->worst_month = -1;
  in->total_condensation = 0;
  const auto noWorst = draw(in.get(), 0, 3);
  const auto* line = noWorst.FindText(L"Condensation max:");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, L"Condensation max: 0.2 kg/m²");
  EXPECT_EQ(line->points[0].y, 490 + 15) << "takes the first line under the result";
  EXPECT_NE(noWorst.FindText(L"April"), nullptr);

  // A maximum of zero drops the line altogether instead of printing 0.0.
  in->maximum_condensation = 0;
  EXPECT_EQ(draw(in.get(), 0, 3).FindText(L"Condensation max:"), nullptr);
}

TEST(MonthDiagram, BadSizesOrMonthDrawTheBackgroundOnly) {
  auto shortMonth = plots_test::monthly_input();
  // May keeps three pressures for four boundaries; the other eleven months stay whole, which the
  // last check of this test relies on.
  shortMonth->pressures[4].pop_back();
  auto fewMonths = plots_test::monthly_input();
  fewMonths->humidity_content.resize(3);
  auto noWorst = plots_test::monthly_input();
  // The worst-month request then resolves to -1, which is still outside 0..11.
  noWorst->worst_month = -1;
  auto month12 = plots_test::monthly_input();
  auto widths = plots_test::monthly_input();
  // Leaves three relative widths where three layers need four, the leading 0 included.
  widths->relative_widths.pop_back();
  // The pointers are borrowed from the shared pointers above, which outlive the loop.
  struct Case {
    const char* what;
    hc::SectionElementResultsInputGlaser13788* in;
    int month;
  };
  for (const Case& c : {Case{"short month", shortMonth.get(), 4}, Case{"three months", fewMonths.get(), 5},
                        Case{"month -2 without a worst month", noWorst.get(), -2},
                        Case{"month 12", month12.get(), 12},
                        Case{"short widths", widths.get(), 0}}) {
    const auto sink = draw(c.in, 0, c.month);
    // Stops the test on a wrong count, since the next line indexes the first call.
    ASSERT_EQ(sink.calls.size(), 1u) << c.what;
    EXPECT_EQ(sink.calls[0].kind, vw::DrawCall::kRectangle);
  }
  // Sizes are checked for the month being shown, so a short May does not spoil April.
  EXPECT_GT(draw(shortMonth.get(), 0, 3).calls.size(), 1u) << "other months still draw";
}

TEST(SimulationDiagram, ThreeLegendRowsAStepApart) {
  auto in = plots_test::simulation_input();
  // The simulation diagram takes neither a label type nor a month, so the 5 and the 7 must have no
  // effect.
  const auto sink = draw(in.get(), 5, 7);
  const auto* first = sink.FindText(L"Saturation vapour pressure");
  const auto* third = sink.FindText(L"Internal-external partial vapour pressure with condensation");
  ASSERT_TRUE(first && third);
  EXPECT_EQ(first->points[0].y, 0);
  // Third row at 30 with the first at 0 means a step of 15 per row.
  EXPECT_EQ(third->points[0].y, 30);
  EXPECT_EQ(sink.FindText(L"January"), nullptr) << "the month is in the window's title and over its table";
  // The figures behind the verdict: the temperature where one layer meets
  // the next, and the air at both ends of the cut.
  EXPECT_TRUE(has_text(sink, L"15.0 °C"));
  EXPECT_TRUE(has_text(sink, L"5.0 °C"));
  // Holds only because has_text matches whole strings: the line checked next contains "20.0 °C" as
  // a part.
  EXPECT_FALSE(has_text(sink, L"20.0 °C")) << "the ends are in the line below";
  EXPECT_TRUE(has_text(sink, L"Start of the cut: 20.0 °C, 1300 Pa   End of the cut: 0.0 °C, 500 Pa"));
}

// The simulated check's layer table as the window lists it: the air at
// both ends and each place where one layer meets the next, with the
// temperature and both pressures there; none for a check without values.
TEST(SimulationDiagram, LayerTableRows) {
  auto in = plots_test::simulation_input();
  // The simulation fixture leaves the condensate empty. 0.025 kg/m² at the boundary of insulation
  // and plaster has to come out as 25.0 g/m², the unit set on the next line.
  in->humidity_content = {0, 0, 0.025, 0};
  in->condensation_unit = L"g/m²";
  ci::UnitsManager units;
  units.SetSystem(L"SI");
  const auto rows = vw::glaser_simulation_table(*in, &units);
  // Three layers give four rows, one per boundary, and the inner rows are named after the
  // materials on both sides. In the third row the vapour pressure equals the saturation pressure,
  // and that is where the condensate sits.
  const std::vector<std::array<std::wstring, 5>> expected = {
      {L"Air at the cut's start", L"20.0 °C", L"2337 Pa", L"1300 Pa", L"0.0 g/m²"},
      {L"Brick / Insulation", L"15.0 °C", L"1704 Pa", L"1100 Pa", L"0.0 g/m²"},
      {L"Insulation / Plaster", L"5.0 °C", L"872 Pa", L"872 Pa", L"25.0 g/m²"},
      {L"Air at the cut's end", L"0.0 °C", L"611 Pa", L"500 Pa", L"0.0 g/m²"},
  };
  // Must stop the test on a mismatch, because the loop indexes `expected` by the row count of
  // `rows`.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].where, expected[i][0]);
    EXPECT_EQ(rows[i].temperature, expected[i][1]);
    EXPECT_EQ(rows[i].saturation, expected[i][2]);
    EXPECT_EQ(rows[i].pressure, expected[i][3]);
    EXPECT_EQ(rows[i].condensate, expected[i][4]) << "stored in kg/m², shown in g/m²";
  }
  EXPECT_EQ(vw::glaser_table_columns(), (std::vector<std::wstring>{L"Interface", L"Temperature", L"Saturation pressure",
                                                                   L"Vapour pressure", L"Condensate gc"}));
  // Emptying the temperatures alone is enough to lose all rows, though the pressures are still
  // filled in.
  in->temperatures.clear();
  EXPECT_TRUE(vw::glaser_simulation_table(*in, nullptr).empty()) << "a check not run";
}

TEST(SampleDiagram, LayersLabelsAndLegend) {
  auto in = plots_test::sample_input();
  // One list per layer, of three, one and two values. A list of k values gives k - 1 segments, so
  // 2 + 0 + 1 = 3 red lines are expected.
  in->samples = {{20, 18, 16}, {16}, {16, 4}};
  const auto sink = draw(in.get());
  // The profile is told apart from the diagram's other lines by its red pen.
  std::vector<vw::DrawCall> red;
  for (const auto& c : sink.Of(vw::DrawCall::kLine))
    if (c.pen.colour == vw::stock::kRed) red.push_back(c);
  ASSERT_EQ(red.size(), 3u) << "two segments, none for one value, one for two";
  // The two-value layer: one straight segment from its left to its right edge.
  const auto& last = red[2];
  EXPECT_NEAR(last.points[1].x, 15 + 770, 1) << "the real running sum truncates";
  EXPECT_EQ(sink.FindText(L"Temperature")->points[0].y, 0);
  const auto texts = sink.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"20.00 °C"), 1);
  // 16 ends the first layer, fills the second and starts the third, yet it may be lettered only
  // once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"16.00 °C"), 1) << "the one-value layer has no label";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"4.00 °C"), 1);

  // A result type the diagram does not know still draws lines, but without the temperature unit
  // and without either legend text.
  in->result_type = "humidity";
  const auto unknown = draw(in.get());
  EXPECT_FALSE(unknown.Of(vw::DrawCall::kLine).empty());
  for (const auto& t : unknown.Texts()) EXPECT_EQ(t.find(L"°C"), std::wstring::npos);
  EXPECT_EQ(unknown.FindText(L"Temperature"), nullptr);
  EXPECT_EQ(unknown.FindText(L"Flow"), nullptr);
}

TEST(SampleDiagram, FlatOrMismatchedSamples) {
  auto flat = plots_test::sample_input();
  // All values are equal, so the profile has no range to scale by. The layer bands are still drawn
  // and the red profile is left out.
  flat->samples = {{5, 5}, {5, 5}, {5}};
  const auto sink = draw(flat.get());
  EXPECT_FALSE(sink.Of(vw::DrawCall::kRotatedText).empty()) << "bands";
  for (const auto& c : sink.Of(vw::DrawCall::kLine)) EXPECT_NE(c.pen.colour, vw::stock::kRed);

  auto mismatched = plots_test::sample_input();
  // Two sample lists for three layers leave a single call, the background.
  mismatched->samples.pop_back();
  EXPECT_EQ(draw(mismatched.get()).calls.size(), 1u);
}

// An input of the plain base type and a null input both return false and record nothing, not even
// the background. Month names count from zero, so 2 is March and 12 is already out of range.
TEST(SectionDiagrams, DispatchByKind) {
  hc::SectionElementResultsInput plain;
  vw::RecordingDrawSink sink;
  EXPECT_FALSE(vw::draw_section_element_results(sink, kDiagramRect, &plain, nullptr, 0, 0, 0));
  EXPECT_FALSE(vw::draw_section_element_results(sink, kDiagramRect, nullptr, nullptr, 0, 0, 0));
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_EQ(vw::month_name(2), L"March");
  EXPECT_EQ(vw::month_name(12), L"");
}
