// The report tags that turn result values into pictures: plots, the
// dynamic-lag charts with their table of values, and the diagrams of a
// section element (one, or one per month). In a report they write framed
// pictures; plots and section diagrams also draw in labels, keeping what is
// expensive to make (the parsed plot and its layout while the plot's seed
// stays; the diagrams as textures while input and size stay).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/reports/report_gl_painter.h"
#include "app/reports/report_tag.h"
#include "engine/heat_conduction_2d/dynamic_lag_results.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "widgets/plots/plot_layout.h"

namespace Ombrelquasite {

class ChartReportTag : public ReportTag {
 public:
  ChartReportTag(const std::wstring& parentText, ReportUnits units, boost::any value, ci::ParameterMap parameters)
      : ReportTag(parentText, std::move(units), std::move(parameters)), m_value(std::move(value)) {}
  const boost::any& Value() const { return m_value; }

 protected:
  boost::any m_value;
};

// A "plot" value: a picture of 500 x 350 pixels, "width" and "height"
// clamped to 64 .. 2048.
class PlotReportTag : public ChartReportTag {
 public:
  using ChartReportTag::ChartReportTag;
  bool CanDrawGL() const override { return true; }
  std::pair<int, int> GetDrawSize(const ReportArguments& arguments, const TextMeasurer& font) const override;
  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;
  void InsertPlotImage(ReportWriter& writer, const ReportArguments& arguments);
  // The plot at the picture size, from the cached record and layout.
  void DrawGL(ReportGLPainter& painter, const ReportArguments& arguments, int x, int y, double scale, double time,
              const ci::math::vec4<float>& colour) override;

  // The record and layout labels draw: the cached ones while the value's
  // "__seed__" equals the cached record's, else new ones that replace them.
  std::pair<VexalmorinthapelWidgets::PlotInputPtr, VexalmorinthapelWidgets::PlotPrecomputationPtr> CachedPlot();

 private:
  VexalmorinthapelWidgets::PlotInputPtr m_record;
  VexalmorinthapelWidgets::PlotPrecomputationPtr m_layout;
};

// Shared dynamic-lag results: the charts "z11_graph" .. "z22_graph" asks
// for ("yes" on; only the first by default), each "width" x "height"
// (500 x 350; clamped to 32 .. 2048 when the tag text has arguments), then
// the "Thermal Lag Results" table.
class DynamicLagReportTag : public ChartReportTag {
 public:
  using ChartReportTag::ChartReportTag;
  bool CanDrawGL() const override { return false; }
  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;
  void InsertChart(ReportWriter& writer, const ci::heat_conduction_2d::DynamicLagResults& results, int caseIndex,
                   int width, int height) const;
  // The results the value shares; null without.
  const ci::heat_conduction_2d::DynamicLagResults* GetResults() const;
};

// A section element's results input: its picture size (the input's, then
// "width" and "height" clamped to 32 .. 2048), one picture, or twelve for
// a monthly input printed for every month.
class SectionElementResultsReportTag : public ChartReportTag {
 public:
  using ChartReportTag::ChartReportTag;

  struct Picture {
    int month = 0, widthType = 0, labelType = 0;
  };
  bool CanDrawGL() const override { return true; }
  std::pair<int, int> GetDrawSize(const ReportArguments& arguments, const TextMeasurer& font) const override;
  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;
  // The pictures as textures, stacked upwards scale x height apart; made
  // again when the input or the size changed, or after a release.
  void DrawGL(ReportGLPainter& painter, const ReportArguments& arguments, int x, int y, double scale, double time,
              const ci::math::vec4<float>& colour) override;
  // Deletes the textures (the canvas's context must be current).
  void ReleaseGLResources() override;
  std::size_t TextureCount() const { return m_textures.size(); }

  // The input the value shares (any of the four kinds); null without.
  ci::heat_conduction_2d::SectionElementResultsInput* GetResultsInput() const;
  std::pair<int, int> GetSize(const ReportArguments& arguments) const;
  // What the pictures show, in order.
  std::vector<Picture> MakeImages() const;
  // Draws one picture into `rect`.
  void DrawImage(VexalmorinthapelWidgets::DrawSink& sink, const VexalmorinthapelWidgets::DrawRect& rect,
                 const Picture& picture) const;

 private:
  const ci::heat_conduction_2d::SectionElementResultsInput* m_cachedInput = nullptr;
  int m_cachedWidth = -1, m_cachedHeight = -1;
  std::vector<std::uint32_t> m_textures;
  ReportGLPainter::TextureReleaser m_releaser;
};

}  // namespace Ombrelquasite
