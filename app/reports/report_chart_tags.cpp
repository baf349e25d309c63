/*
 * Turns the results held in a tag's value into pictures, along two paths. For a report, a tag
 * deletes its own text, takes the picture size from its arguments and hands the writer a drawing
 * callback for each picture. In a label, the plot tag draws from its cached record and layout,
 * while the section tag paints its pictures into textures once and then only places them. The lag
 * and section tags first have to unpack a shared pointer from the untyped value, and produce
 * nothing when it holds none.
 */
#include "app/reports/report_chart_tags.h"

#include <algorithm>

#include <boost/shared_ptr.hpp>

#include "app/reports/report_tag_factory.h"
#include "engine/core/translate.h"
#include "widgets/plots/dynamic_lag_chart.h"
#include "widgets/plots/section_diagrams.h"

namespace Ombrelquasite {

namespace hc = ci::heat_conduction_2d;
namespace vw = VexalmorinthapelWidgets;

namespace {

// The last argument that reads as an integer replaces the given default, and the clamp comes after
// it, so the default is limited too. With lowest 64, width=10 gives 64 and width=5000 gives 2048.
std::pair<int, int> picture_size(const ReportArguments& arguments, int width, int height, int lowest) {
  width = std::clamp(last_integer_argument(arguments, L"width", width), lowest, 2048);
  height = std::clamp(last_integer_argument(arguments, L"height", height), lowest, 2048);
  return {width, height};
}

// The object a shared pointer of one of the kinds in the value points at.
template <class Base, class... Kinds>
Base* shared_object(const boost::any& value) {
  // any_cast on a pointer gives null unless the held type matches exactly, whatever the
  // inheritance, so callers list each derived kind and each const variant. The result is not
  // owned, and it is null when the held pointer is empty.
  Base* found = nullptr;
  auto take = [&](auto* pointer) {
    if (pointer && !found) found = pointer->get();
  };
  (take(boost::any_cast<std::shared_ptr<Kinds>>(&value)), ...);
  (take(boost::any_cast<boost::shared_ptr<Kinds>>(&value)), ...);
  return found;
}

}  // namespace

// ---- plot ----

std::pair<int, int> PlotReportTag::GetDrawSize(const ReportArguments& arguments, const TextMeasurer&) const {
  return picture_size(arguments, 500, 350, 64);
}

void PlotReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  InsertPlotImage(writer, arguments);
}

void PlotReportTag::InsertPlotImage(ReportWriter& writer, const ReportArguments& arguments) {
  writer.DeleteTagText();
  const auto [width, height] = picture_size(arguments, 500, 350, 64);
  // A report parses the value afresh instead of going through CachedPlot. The callback holds this
  // local record by reference, so it must not be kept beyond this call.
  const vw::PlotDescriptorGUIControlInput record(&m_value);
  writer.WritePicture(width, height, [&](vw::DrawSink& sink, const vw::DrawRect& rect) {
    vw::draw_plot(sink, rect, record, m_units.get());
  });
}

std::pair<vw::PlotInputPtr, vw::PlotPrecomputationPtr> PlotReportTag::CachedPlot() {
  // Testing the layout first also covers the first call, when both are null. Record and layout are
  // replaced together because a layout is only good for the record it was computed from; the new
  // one stays empty until a draw fills it.
  if (!(m_layout && vw::plot_seed_matches(m_record.get(), m_value))) {
    m_record = std::make_shared<const vw::PlotDescriptorGUIControlInput>(&m_value);
    m_layout = std::make_shared<vw::PlotDescriptorGUIControlPrecomputation>();
  }
  return {m_record, m_layout};
}

void PlotReportTag::DrawGL(ReportGLPainter& painter, const ReportArguments& arguments, int x, int y, double scale,
                           double time, const ci::math::vec4<float>&) {
  const auto [width, height] = picture_size(arguments, 500, 350, 64);
  const auto [record, layout] = CachedPlot();
  vw::draw_plot_gl(painter, {x, y, width, height}, *record, m_units.get(), time, layout.get(), scale);
}

// ---- dynamic lag ----

const hc::DynamicLagResults* DynamicLagReportTag::GetResults() const {
  return shared_object<const hc::DynamicLagResults, hc::DynamicLagResults, const hc::DynamicLagResults>(m_value);
}

void DynamicLagReportTag::InsertChart(ReportWriter& writer, const hc::DynamicLagResults& results, int caseIndex,
                                      int width, int height) const {
  writer.WritePicture(width, height, [&](vw::DrawSink& sink, const vw::DrawRect& rect) {
    vw::draw_dynamic_lag_chart(sink, rect, &results, m_units.get(), caseIndex);
  });
}

void DynamicLagReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  writer.DeleteTagText();
  const hc::DynamicLagResults* results = GetResults();
  if (!results) return;
  int width = 500, height = 350;
  if (!arguments.empty()) std::tie(width, height) = picture_size(arguments, width, height, 32);
  static const wchar_t* const keys[vw::kDynamicLagCases] = {L"z11_graph", L"z12_graph", L"z21_graph", L"z22_graph"};
  bool on[vw::kDynamicLagCases] = {true, false, false, false};
  for (const auto& [key, value] : arguments) {
    // Only the exact text yes switches a chart on; another value, such as YES, switches it off,
    // even the first. If a key is repeated, the last one met decides.
    for (int k = 0; k < vw::kDynamicLagCases; ++k)
      if (key == keys[k]) on[k] = value == L"yes";
  }
  bool written = false;
  for (int k = 0; k < vw::kDynamicLagCases; ++k) {
    if (!on[k]) continue;
    InsertChart(writer, *results, k, width, height);
    written = true;
  }
  // The line feed parts the charts from the table, so it is left out when no chart was written.
  if (written) writer.WriteText(L"\n");

  ci::ParameterMap values;
  results->FillParameterMap(values);
  const ci::ParameterMap descriptor{{"name", ci::translate("Thermal Lag Results")},
                                    {"bind", std::string("lag_results")},
                                    {"type", std::string("parameter_map")},
                                    {"parameter_map", hc::make_dynamic_lag_results_descriptors()}};
  // The table is written by a tag made on the spot, which treats the results as a parameter map
  // and receives this tag's arguments as well.
  ReportTagFactory::CreateTag(std::wstring(), m_units, values, descriptor)->InsertIntoReport(writer, arguments);
  writer.WriteText(L"\n");
}

// ---- section-element results ----

hc::SectionElementResultsInput* SectionElementResultsReportTag::GetResultsInput() const {
  return shared_object<hc::SectionElementResultsInput, hc::SectionElementResultsInput,
                       hc::SectionElementResultsInputGlaser13788, hc::SectionElementResultsInputGlaserSimulation,
                       hc::SectionElementResultsInputSample>(m_value);
}

std::pair<int, int> SectionElementResultsReportTag::GetSize(const ReportArguments& arguments) const {
  const hc::SectionElementResultsInput* input = GetResultsInput();
  const ci::math::vec2<int> size = input ? input->print_size : ci::math::vec2<int>{500, 250};
  return picture_size(arguments, size.x, size.y, 32);
}

std::pair<int, int> SectionElementResultsReportTag::GetDrawSize(const ReportArguments& arguments,
                                                                const TextMeasurer&) const {
  return GetSize(arguments);
}

std::vector<SectionElementResultsReportTag::Picture> SectionElementResultsReportTag::MakeImages() const {
  hc::SectionElementResultsInput* input = GetResultsInput();
  if (!input) return {};
  auto* monthly = hc::results_input_kind<hc::SectionElementResultsInputGlaser13788>(*input);
  // Only the monthly kind supplies a month and width and label types; another kind gets one
  // picture with all three at zero.
  if (!monthly) return {Picture{}};
  const int widthType = monthly->width_type, labelType = monthly->label_type;
  if (monthly->print_month != hc::kPrintEveryMonth) return {Picture{monthly->print_month, widthType, labelType}};
  std::vector<Picture> out;
  for (int m = 0; m < 12; ++m) out.push_back({m, widthType, labelType});
  return out;
}

void SectionElementResultsReportTag::DrawImage(vw::DrawSink& sink, const vw::DrawRect& rect,
                                               const Picture& picture) const {
  vw::draw_section_element_results(sink, rect, GetResultsInput(), m_units.get(), picture.widthType, picture.labelType,
                                   picture.month);
}

void SectionElementResultsReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  writer.DeleteTagText();
  const auto [width, height] = GetSize(arguments);
  for (const Picture& picture : MakeImages()) {
    writer.WritePicture(width, height,
                        [&](vw::DrawSink& sink, const vw::DrawRect& rect) { DrawImage(sink, rect, picture); });
  }
}

void SectionElementResultsReportTag::DrawGL(ReportGLPainter& painter, const ReportArguments& arguments, int x, int y,
                                            double scale, double, const ci::math::vec4<float>&) {
  const hc::SectionElementResultsInput* input = GetResultsInput();
  if (!input) return;
  const auto [width, height] = GetSize(arguments);
  // The key is the input's address and the unscaled size. Scale is left out because it only
  // stretches the quads below, so zooming repaints nothing.
  if (input != m_cachedInput || width != m_cachedWidth || height != m_cachedHeight) {
    // This has to come first: it empties m_textures, to which the loop appends, and resets the key
    // that is set after the loop.
    ReleaseGLResources();
    const int points = painter.FontPointSize();
    for (const Picture& picture : MakeImages()) {
      const std::vector<std::uint8_t> rgb = painter.PaintPicture(
          width, height, points, [&](vw::DrawSink& sink, const vw::DrawRect& rect) { DrawImage(sink, rect, picture); });
      m_textures.push_back(painter.CreateTexture(width, height, rgb));
    }
    // Kept because ReleaseGLResources gets no painter to ask.
    m_releaser = painter.Releaser();
    m_cachedInput = input;
    m_cachedWidth = width;
    m_cachedHeight = height;
  }
  // Each picture starts where the one before it ended: from y 7, with scale 0.5 and height 250,
  // they start at 7, 132 and 257.
  double yi = y;
  for (const std::uint32_t texture : m_textures) {
    painter.DrawTexture(texture, static_cast<float>(x), static_cast<float>(yi), static_cast<float>(x + scale * width),
                        static_cast<float>(yi + scale * height));
    yi += scale * height;
  }
}

void SectionElementResultsReportTag::ReleaseGLResources() {
  if (!m_textures.empty() && m_releaser) m_releaser(m_textures);
  m_textures.clear();
  // Released textures are made again by the next draw.
  m_cachedInput = nullptr;
  // GetSize never gives less than 32, so -1 matches no real size.
  m_cachedWidth = m_cachedHeight = -1;
  ReportTag::ReleaseGLResources();
}

}  // namespace Ombrelquasite
