// A report writer for the tag tests: the document is plain text (tables
// written as "[table RxC]", pictures as "[picture WxH]" with their drawing
// recorded), the tag text starts selected, and texts measure 7 pixels a
// character and 10 a line.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/reports/report_writer.h"
#include "widgets/plots/recording_draw_sink.h"

namespace report_test {

struct FixedMeasurer : Ombrelquasite::TextMeasurer {
  std::pair<double, double> Measure(const std::wstring& text) const override {
    return {7.0 * static_cast<double>(text.size()), 10.0};
  }
};

struct RecordingWriter : Ombrelquasite::ReportWriter {
  std::wstring document;
  bool selected = true;  // the tag text
  std::vector<Ombrelquasite::ReportTable> tables;
  std::vector<int> finished;
  // Every picture's size and what its drawing drew (10-point text).
  std::vector<std::pair<int, int>> pictureSizes;
  std::vector<VexalmorinthapelWidgets::RecordingDrawSink> pictures;
  std::vector<Ombrelquasite::ReportImage> images;
  std::vector<int> imageSpacings;
  FixedMeasurer measurer;
  // The print scale every picture is asked for (1: none); the figures
  // written: shown size, field size, overlay items and frame width.
  double printScale = 1.0;
  struct Figure {
    int width, height, fieldWidth, fieldHeight;
    std::size_t overlayItems;
    double border;
  };
  std::vector<Figure> figures;
  // The picture turns taken; from the `stopAt`-th on (0: never) they ask
  // for the end.
  int turns = 0;
  int stopAt = 0;

  void ReplaceTagText(const std::wstring& text) override {
    selected = false;
    document += text;
  }
  void DeleteTagText() override { selected = false; }
  void WriteText(const std::wstring& text) override { document += text; }
  void WriteTable(const Ombrelquasite::ReportTable& table) override {
    tables.push_back(table);
    document += L"[table " + std::to_wstring(table.rows.size()) + L"x" + std::to_wstring(table.columns) + L"]";
  }
  void FinishTables(int count) override { finished.push_back(count); }
  void WritePicture(int width, int height, const Ombrelquasite::ReportDrawing& draw) override {
    pictureSizes.emplace_back(width, height);
    pictures.emplace_back(10);
    draw(pictures.back(), {0, 0, width, height});
    document += L"[picture " + std::to_wstring(width) + L"x" + std::to_wstring(height) + L"]";
  }
  void WriteImage(const Ombrelquasite::ReportImage& image, int spacingAfter) override {
    images.push_back(image);
    imageSpacings.push_back(spacingAfter);
    document += L"[image " + std::to_wstring(image.width) + L"x" + std::to_wstring(image.height) + L"]";
  }
  const Ombrelquasite::TextMeasurer& Measurer() const override { return measurer; }
  double PrintScale(int, int) const override { return printScale; }
  void WriteFigure(int width, int height, const Ombrelquasite::ReportImage& field,
                   const Ombrelquasite::VectorOverlay& overlay, double border, int spacingAfter) override {
    figures.push_back({width, height, field.width, field.height, overlay.Items().size(), border});
    ReportWriter::WriteFigure(width, height, field, overlay, border, spacingAfter);
  }
  bool PictureTurn() override { return ++turns >= stopAt && stopAt > 0; }
};

}  // namespace report_test
