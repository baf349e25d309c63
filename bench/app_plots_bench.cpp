// Plots of 100,000 curve points and 1,000 labelled values: the layout, the
// window drawing into a sink that only counts, and a label's repaint of a
// plot tag from its cached record and layout against a fresh one each time.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/reports/report_chart_tags.h"
#include "widgets/plots/plot_gl.h"
#include "widgets/plots/plot_layout.h"

namespace {

namespace vw = VexalmorinthapelWidgets;
using List = std::vector<boost::any>;

// Builds one plot as nested parameter maps and lists. The curve and the values cover nearly the
// same x range, so the values lie along the whole curve.
ci::ParameterMap big_plot(bool seeded) {
  List points;
  points.reserve(100000);
  // Each point is a list of x and y. The last, i = 99999, has x = 99.999 and a sine argument of
  // about 50 radians, so the curve makes nearly eight periods.
  for (int i = 0; i < 100000; ++i) points.push_back(List{i * 0.001, std::sin(i * 0.0005)});
  List values;
  // The step is 0.1 against the curve's 0.001, so the last value sits at x = 99.9.
  for (int i = 0; i < 1000; ++i)
    values.push_back(ci::ParameterMap{{"value", i * 0.1}, {"position", List{i * 0.1, std::cos(i * 0.01)}},
                                      {"format", std::string("%.2f")}, {"unit", std::string("°C")}});
  ci::ParameterMap plot{{"title", std::string("Temperatures")},
                        {"curves", List{ci::ParameterMap{{"points", points}, {"color", std::string("red")}}}},
                        {"values", values}};
  // The key is added only on request; the rest of the plot is the same either way, so the two
  // variants differ in nothing else.
  if (seeded) plot["__seed__"] = 1;
  return plot;
}

// A fixed 7 x 12 pixels per character, so that no font is needed and text costs next to nothing:
// four characters give 28 x 12.
std::pair<int, int> measure(const std::wstring& t) { return {7 * static_cast<int>(t.size()), 12}; }

// Counts what it is asked to draw.
struct CountingSink : vw::DrawSink {
  // A polyline adds its number of points, every other drawing call adds one.
  std::size_t calls = 0;
  // Pen, brush, text colour and font size are kept so that the getters return what was last set,
  // as code that saves and restores them expects.
  vw::DrawPen pen;
  vw::DrawBrush brush;
  vw::DrawColour text;
  int font = 10;
  void SetPen(const vw::DrawPen& p) override { pen = p; }
  vw::DrawPen GetPen() const override { return pen; }
  void SetBrush(const vw::DrawBrush& b) override { brush = b; }
  vw::DrawBrush GetBrush() const override { return brush; }
  void SetTextColour(vw::DrawColour c) override { text = c; }
  vw::DrawColour GetTextColour() const override { return text; }
  void SetFontSize(int p) override { font = p; }
  int GetFontSize() const override { return font; }
  std::pair<int, int> MeasureText(const std::wstring& t) const override { return measure(t); }
  void DrawLine(int, int, int, int) override { ++calls; }
  void DrawLines(const std::vector<vw::PixelPoint>& p) override { calls += p.size(); }
  void DrawRectangle(const vw::DrawRect&) override { ++calls; }
  void DrawText(const std::wstring&, int, int) override { ++calls; }
  void DrawRotatedText(const std::wstring&, int, int, double) override { ++calls; }
  // Clipping is ignored, so calls outside the clip rectangle count too.
  void SetClip(const vw::DrawRect&) override {}
  void ResetClip() override {}
};

// Adds up the vertices and texts handed to it and draws nothing; its picture and texture methods
// return empty values, so it needs no graphics context.
struct CountingPainter : Ombrelquasite::ReportGLPainter {
  std::size_t vertices = 0;
  void Lines(const std::vector<vw::PixelPoint>& v, const std::vector<vw::GLColour>&, float) override {
    vertices += v.size();
  }
  void LineStrip(const std::vector<vw::PixelPoint>& p, const vw::GLColour&) override { vertices += p.size(); }
  void Points(const std::vector<vw::PixelPoint>& p, const std::vector<vw::GLColour>&, float) override {
    vertices += p.size();
  }
  void Texts(const std::vector<vw::PlotGLText>& t, double) override { vertices += t.size(); }
  // The same text metrics as measure, in floats.
  std::pair<float, float> MeasureText(const std::wstring& t) const override {
    return {7.0f * static_cast<float>(t.size()), 12.0f};
  }
  int FontPointSize() const override { return 10; }
  std::vector<std::uint8_t> PaintPicture(int, int, int, const Ombrelquasite::ReportDrawing&) override { return {}; }
  std::uint32_t CreateTexture(int, int, const std::vector<std::uint8_t>&) override { return 0; }
  void DrawTexture(std::uint32_t, float, float, float, float) override {}
  TextureReleaser Releaser() override { return nullptr; }
};

void BM_PlotLayout(benchmark::State& state) {
  const boost::any value = big_plot(false);
  // The input is given the address of value, which therefore has to outlive the loop.
  const vw::PlotDescriptorGUIControlInput input(&value);
  for (auto _ : state) {
    // Made anew in each iteration, so that no layout is carried over from the one before.
    vw::PlotDescriptorGUIControlPrecomputation pre;
    vw::precompute_plot(input, nullptr, measure, {0, 0, 1600, 1200}, 1.0, false, pre);
    benchmark::DoNotOptimize(pre.curve_pixels.data());
  }
}
BENCHMARK(BM_PlotLayout)->Unit(benchmark::kMillisecond);

void BM_PlotWindowDraw(benchmark::State& state) {
  const boost::any value = big_plot(false);
  const vw::PlotDescriptorGUIControlInput input(&value);
  for (auto _ : state) {
    CountingSink sink;
    vw::draw_plot(sink, {0, 0, 1600, 1200}, input, nullptr);
    benchmark::DoNotOptimize(sink.calls);
  }
}
BENCHMARK(BM_PlotWindowDraw)->Unit(benchmark::kMillisecond);

// A label repaint of a plot tag: range(0) 1 keeps the seed (cached record
// and layout), 0 has none (parsed and laid out every time).
void BM_LabelRepaint(benchmark::State& state) {
  // The tag is built once, outside the loop, so whatever it caches lasts from one repaint to the
  // next.
  Ombrelquasite::PlotReportTag tag(L"", nullptr, big_plot(state.range(0) == 1), {});
  // Shared by all iterations: vertices keeps growing and serves only to keep the drawing from
  // being optimised away.
  CountingPainter painter;
  for (auto _ : state) {
    tag.DrawGL(painter, {{L"width", L"1600"}, {L"height", L"1200"}}, 0, 0, 1.0, 50.0, {0, 0, 0, 1});
    benchmark::DoNotOptimize(painter.vertices);
  }
}
BENCHMARK(BM_LabelRepaint)->Arg(1)->Arg(0)->ArgName("cached")->Unit(benchmark::kMillisecond);

}  // namespace
