// For tests: a report editor that records the templates it is asked to open
// and answers as told.
#pragma once

#include <string>
#include <vector>

#include "app/main_window/report_favourites.h"

namespace Ombrelquasite::testing {

class SpyReportOpener : public ReportOpener {
 public:
  bool OpenReport(const std::wstring& path) override {
    opened.push_back(path);
    return answer;
  }
  std::vector<std::wstring> opened;
  bool answer = true;
};

}  // namespace Ombrelquasite::testing
