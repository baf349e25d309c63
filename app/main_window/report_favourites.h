// The report commands of the "Print" menu: "Report..." opens the report
// editor on an empty report, the four favourites on a report made from
// their template in the user's language (see favourite_report_path). The
// editor itself is reached through ReportOpener; until a window provides
// one, nothing opens.
#pragma once

#include <string>

#include "app/help/help_links.h"
#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

class ReportOpener {
 public:
  virtual ~ReportOpener() = default;
  // Opens the report editor on a report made from the template (an empty
  // report for an empty path), application-modal; false when it did not
  // open (already open, or the template could not be used).
  virtual bool OpenReport(const std::wstring& templatePath) = 0;
};

// A favourite of the settings' language: false, nothing opened, when its
// template is not there.
bool open_favourite_report(ReportOpener& opener, const std::wstring& programFolder,
                           const ci::ParameterMap& settings, FavouriteReport report);

}  // namespace Ombrelquasite
