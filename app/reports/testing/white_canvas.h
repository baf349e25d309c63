// A canvas for report tests and benchmarks: every view picture comes out
// white at the size asked for; no saved views.
#pragma once

#include <cstdint>
#include <vector>

#include "app/reports/report_tag_kinds.h"

namespace report_test {

struct WhiteCanvas : Ombrelquasite::ReportCanvas {
  int renders = 0;  // pictures made
  void MakeContextCurrent() override {}
  bool RenderImage(int w, int h, int, Ombrelquasite::ReportImage& out) override {
    ++renders;
    out = {w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3, 255)};
    return true;
  }
};

struct NoViews : Ombrelquasite::ReportViews {
  std::vector<std::wstring> GetViewNames() const override { return {}; }
};

}  // namespace report_test
