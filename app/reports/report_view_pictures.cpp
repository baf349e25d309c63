#include "app/reports/report_view_pictures.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "engine/core/stop_request.h"

namespace Ombrelquasite {

namespace {

int clamp_side(int value, int maximum) { return std::max(kMinViewPictureSide, std::min(value, std::max(maximum, 1))); }

bool flag_argument(const ReportArguments& arguments, const wchar_t* key, bool fallback) {
  bool value = fallback;
  for (const auto& [k, text] : arguments)
    if (k == key) value = text == L"yes";
  return value;
}

// What the picture changes, set up in order and undone in reverse order on
// every way out.
class ViewPictureScope {
 public:
  ViewPictureScope(ReportCanvas& canvas, ReportViews* views) : m_canvas(canvas), m_views(views) {
    m_canvas.HoldPaints(true);
    if (m_views) m_views->PushCurrentView();
    m_clientSize = m_canvas.ClientSize();
    if (m_views) m_views->SetReportRenderingSettings();
  }
  ~ViewPictureScope() {
    if (m_views) {
      m_views->RestoreRenderingSettings();
      m_views->PopView();
    }
    m_canvas.SetViewportSize(m_clientSize.first, m_clientSize.second);
    m_canvas.HoldPaints(false);
  }
  ViewPictureScope(const ViewPictureScope&) = delete;
  ViewPictureScope& operator=(const ViewPictureScope&) = delete;

 private:
  ReportCanvas& m_canvas;
  ReportViews* m_views;
  std::pair<int, int> m_clientSize;
};

// While a picture is made its drawing and the results it builds look for a
// stop now and then (stop_request.h), taking the writer's turn there: a
// stop the user asked for ends the picture part way. Gone before the
// canvas is given back, which builds nothing then to be stopped in.
class PictureStops {
 public:
  explicit PictureStops(ReportWriter& writer)
      : m_turn([this, &writer] {
          if (writer.PictureTurn()) m_stop.store(true, std::memory_order_relaxed);
        }) {}

 private:
  std::atomic<bool> m_stop{false};
  std::function<void()> m_turn;
  ci::StopScope m_scope{m_stop};
  ci::StopTurn m_turning{m_turn};
};

void show_view(ReportCanvas& canvas, ReportViews* views, const ViewPictureSource& source,
               const ViewPictureArguments& args) {
  if (source.standardMode) {
    if (views) views->SetCurrentSimulation(args.simulation);
    canvas.SetMode(*source.standardMode);
    canvas.ResetCamera();
  } else if (views && source.savedView >= 0 &&
             source.savedView < static_cast<int>(views->GetViewNames().size())) {
    views->ApplyViewAt(source.savedView);
  }
  canvas.SetViewportSize(args.RenderWidth(), args.RenderHeight());
  if (source.standardMode || args.zoomToExtents) canvas.ZoomToExtents(kViewPictureZoomMargin);
}

// The legend's colour bar as the screen shows it (150 x 16), made at the
// resolution the page prints it at.
constexpr int kLegendBarWidth = 150, kLegendBarHeight = 16;

void write_legend(ReportWriter& writer, ReportCanvas& canvas) {
  ReportImage bar;
  std::wstring low, high;
  const double scale = writer.PrintScale(kLegendBarWidth, kLegendBarHeight);
  if (!canvas.ResultLegend(bar, low, high, scale)) return;
  writer.WriteText(L"\n\n" + low + L" ");
  writer.WriteFigure(kLegendBarWidth, kLegendBarHeight, bar, VectorOverlay(), 0.0, 0);
  writer.WriteText(L" " + high);
}

// The print scale of a picture, as far as the canvas can render it.
double print_scale(const ReportWriter& writer, const ViewPictureArguments& args, int maxWidth, int maxHeight) {
  double scale = std::max(1.0, writer.PrintScale(args.RenderWidth(), args.RenderHeight()));
  scale = std::min({scale, static_cast<double>(maxWidth) / args.RenderWidth(),
                    static_cast<double>(maxHeight) / args.RenderHeight()});
  return std::max(1.0, scale);
}

}  // namespace

ViewPictureArguments parse_view_picture_arguments(const ReportArguments& arguments, int maxWidth, int maxHeight) {
  ViewPictureArguments a;
  a.simulation = last_integer_argument(arguments, L"sim", a.simulation);
  a.width = clamp_side(last_integer_argument(arguments, L"width", a.width), maxWidth);
  a.height = clamp_side(last_integer_argument(arguments, L"height", a.height), maxHeight);
  a.superSampling = std::clamp(last_integer_argument(arguments, L"super_sampling", a.superSampling), 1, kMaxSuperSampling);
  a.border = std::clamp(last_integer_argument(arguments, L"border", a.border), 0, kMaxPictureBorder);
  a.gradient = flag_argument(arguments, L"gradient", true);
  a.zoomToExtents = flag_argument(arguments, L"zoom_ex", false);
  // The rendered picture must fit the largest one the canvas makes: a
  // smoother picture is given up before a smaller one.
  while (a.superSampling > 1 && (a.RenderWidth() > maxWidth || a.RenderHeight() > maxHeight)) --a.superSampling;
  return a;
}

void draw_picture_border(ReportImage& image, int thickness) {
  const int w = image.width, h = image.height;
  if (w <= 0 || h <= 0 || thickness <= 0) return;
  auto paint = [&](int x, int y) {
    std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    p[0] = p[1] = p[2] = 50;
  };
  const int rows = std::min(thickness, h), columns = std::min(thickness, w);
  for (int x = 0; x < w; ++x) {
    for (int t = 0; t < rows; ++t) {
      paint(x, t);
      paint(x, h - 1 - t);
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int t = 0; t < columns; ++t) {
      paint(t, y);
      paint(w - 1 - t, y);
    }
  }
}

void insert_view_picture(ReportWriter& writer, ReportCanvas* canvas, ReportViews* views,
                         const ViewPictureSource& source, const ReportArguments& arguments) {
  if (!canvas) {
    writer.ReplaceTagText(L"-");
    return;
  }
  writer.DeleteTagText();
  const auto [maxWidth, maxHeight] = canvas->MaxImageSize();
  const ViewPictureArguments args = parse_view_picture_arguments(arguments, maxWidth, maxHeight);
  ViewPictureScope scope(*canvas, views);
  ReportImage field;
  VectorOverlay overlay(writer.FigureTextMeasure());
  bool rendered = false;
  try {
    const PictureStops stops(writer);
    show_view(*canvas, views, source, args);
    rendered = canvas->RenderFigure(args.RenderWidth(), args.RenderHeight(), args.superSampling,
                                    print_scale(writer, args, maxWidth, maxHeight), field, overlay);
    ci::stop_point();
  } catch (const ci::WorkStopped&) {
    // Stopped part way: nothing of the picture is written.
    return;
  }
  if (!rendered || field.Empty()) {
    writer.WriteText(L"-");
    return;
  }
  // The frame as thick as on the screen's picture, in the field's pixels.
  const double fieldScale = static_cast<double>(field.width) / args.RenderWidth();
  writer.WriteFigure(args.RenderWidth(), args.RenderHeight(), field, overlay,
                     args.border * args.superSampling * fieldScale, args.superSampling);
  if (args.gradient) write_legend(writer, *canvas);
}

}  // namespace Ombrelquasite
