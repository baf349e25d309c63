// The kinds of report tags: the date, tables of rows (grid), the entries of
// a parameter map and of a parameter list, which all give text to labels;
// and the pictures of the drawing (standard views, the current and saved
// views), which here carry their paths, names and draw flags only. The
// chart kinds are in report_chart_tags.h.
#pragma once

#include <ctime>
#include <functional>

#include "app/reports/report_chart_tags.h"
#include "app/reports/report_tag.h"

namespace Ombrelquasite {

// The current date and time, formatted by the last "format" argument
// ("%c", the locale's date and time, without one). Path "date".
class DateReportTag : public TextReportTag {
 public:
  using Clock = std::function<std::time_t()>;
  explicit DateReportTag(ReportUnits units, Clock clock = nullptr);

  bool GetText(const boost::any& value, const ci::ParameterMap& descriptor, const ReportArguments& arguments,
               std::wstring& out, bool withUnit) const override;
  std::wstring GetName() const override;

 private:
  Clock m_clock;
};

// A table of rows: the descriptor's "grid_cols" describe the columns, the
// value is a list of row maps keyed by the columns' binds. Inserted as
// tables of at most five rows, the header only in the first.
class GridReportTag : public TextReportTag {
 public:
  using TextReportTag::TextReportTag;

  // The columns a tag text asks for: those whose "bind" equals some
  // argument's value (keys ignored), in column order; all when none does.
  std::vector<ci::ParameterMap> Columns(const ReportArguments& arguments) const;
  // Row 0: " name [unit]" per column; then " text" of every shown row's
  // value under the column's bind (empty when missing or without a text
  // form); rows the grid's "shown_rows" key leaves out are not written.
  // An argument whose key is a column's bind and whose value is a whole
  // number n gives that column's numbers n decimals (as "f" does for one
  // value): bind=3.
  std::vector<std::vector<std::wstring>> BuildCellTexts(const std::vector<ci::ParameterMap>& columns,
                                                        const ReportArguments& arguments = {}) const;
  // Column widths (largest w + w/10 + 2) and row heights (largest
  // lines*h + lines*h/10) of the texts in the measurer's font.
  static void MeasureCells(const std::vector<std::vector<std::wstring>>& texts, const TextMeasurer& font,
                           std::vector<int>& widths, std::vector<int>& heights);
  // Writes the tables; returns how many.
  int WriteTables(ReportWriter& writer, const std::vector<ci::ParameterMap>& columns,
                  const std::vector<std::vector<std::wstring>>& texts, const std::vector<int>& widths,
                  const std::vector<int>& heights) const;

  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;
  bool CanDrawGL() const override { return false; }
};

// The entries of a parameter map, each as "name:    content", in the order
// of the descriptor's inline "parameter_map" list.
class ParameterMapReportTag : public TextReportTag {
 public:
  using TextReportTag::TextReportTag;
  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;
  bool CanDrawGL() const override { return false; }
};

// The entries of a parameter list, each under the heading "list - entry".
class ParameterVectorReportTag : public TextReportTag {
 public:
  using TextReportTag::TextReportTag;
  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;
  bool CanDrawGL() const override { return false; }
};

// The canvas view pictures are rendered on. A canvas that cannot render
// (the defaults) makes view tags write "-".
class ReportCanvas {
 public:
  virtual ~ReportCanvas() = default;
  virtual void MakeContextCurrent() = 0;
  // The largest picture it renders.
  virtual std::pair<int, int> MaxImageSize() { return {2048, 2048}; }
  // The window's own size, which the camera's viewport returns to.
  virtual std::pair<int, int> ClientSize() { return {0, 0}; }
  // While held, the window's own paints of the canvas draw nothing and
  // come once the hold ends: a picture lets the window answer while it is
  // made, when the canvas shows the picture's view and builds its results.
  virtual void HoldPaints(bool /*hold*/) {}
  // Enters a canvas mode, resetting what the mode shows.
  virtual void SetMode(int /*mode*/) {}
  // The camera back to its plan view, without animation.
  virtual void ResetCamera() {}
  virtual void SetViewportSize(int /*width*/, int /*height*/) {}
  virtual void ZoomToExtents(double /*margin*/) {}
  // Renders width x height pixels with lines and texts `scale` times
  // thicker; false when it could not.
  virtual bool RenderImage(int /*width*/, int /*height*/, int /*scale*/, ReportImage& /*out*/) { return false; }
  // The picture RenderImage gives, made for print: `printScale` times as
  // many pixels each way (lines and texts as much thicker), and, where the
  // canvas can (plan views), its lines and texts taken down in `overlay`
  // (in the field's pixels) instead of drawn into `field`. This base
  // renders the picture itself, with an empty overlay. Both may end part
  // way at a stop (ci::WorkStopped, stop_request.h), the canvas then as it
  // was before.
  virtual bool RenderFigure(int width, int height, int scale, double /*printScale*/, ReportImage& field,
                            VectorOverlay& /*overlay*/) {
    return RenderImage(width, height, scale, field);
  }
  // The colour bar of the result view shown, `scale` times its size, and
  // the texts of its two ends; false when the view has none.
  virtual bool ResultLegend(ReportImage& /*bar*/, std::wstring& /*low*/, std::wstring& /*high*/,
                            double /*scale*/ = 1.0) {
    return false;
  }
};

// The saved views of the drawing, in their list order, and what a view
// picture changes around its rendering (undone in reverse order).
class ReportViews {
 public:
  virtual ~ReportViews() = default;
  virtual std::vector<std::wstring> GetViewNames() const = 0;
  virtual void PushCurrentView() {}
  virtual void PopView() {}
  // White background, no grid, no axes.
  virtual void SetReportRenderingSettings() {}
  virtual void RestoreRenderingSettings() {}
  virtual void ApplyViewAt(int /*index*/) {}
  virtual void SetCurrentSimulation(int /*simulation*/) {}
};

// A standard view of the drawing in one canvas mode.
class StandardViewReportTag : public ReportTag {
 public:
  StandardViewReportTag(std::shared_ptr<ReportViews> views, std::wstring displayName, const std::wstring& key,
                        int canvasMode, ReportCanvas* canvas);
  std::wstring GetName() const override { return m_displayName; }
  int CanvasMode() const { return m_canvasMode; }
  // The picture of the view at the caret (see report_view_pictures.h).
  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;

 private:
  std::shared_ptr<ReportViews> m_views;
  std::wstring m_displayName;
  int m_canvasMode;
  ReportCanvas* m_canvas;  // not owned
};

// The current view (index -1, path "Viewport") or a saved view (its name
// with blanks turned into "_").
class ViewReportTag : public ReportTag {
 public:
  ViewReportTag(std::shared_ptr<ReportViews> views, int index, const std::wstring& viewName, ReportCanvas* canvas);
  // The saved view's name as it is now; "Viewport" for the current view and
  // for an index past the end of the list.
  std::wstring GetName() const override;
  int Index() const { return m_index; }
  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;

 private:
  std::shared_ptr<ReportViews> m_views;
  int m_index;
  std::wstring m_name;
  ReportCanvas* m_canvas;  // not owned
};

}  // namespace Ombrelquasite
