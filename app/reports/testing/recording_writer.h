// A report writer for the tag tests: the document is plain text (tables
// written as "[table RxC]"), the tag text starts selected, and texts
// measure 7 pixels a character and 10 a line.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/reports/report_writer.h"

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
  FixedMeasurer measurer;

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
  const Ombrelquasite::TextMeasurer& Measurer() const override { return measurer; }
};

}  // namespace report_test
