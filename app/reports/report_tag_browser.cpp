/*
 * Copies the tag tree into a tree of labelled items by recursion, and tells which tag text a
 * selected item stands for.
 */
#include "app/reports/report_tag_browser.h"

namespace Ombrelquasite {

std::wstring report_tag_label(const ReportTag& tag) { return tag.GetName() + L" (" + tag.Text() + L")"; }

std::vector<ReportTagItem> report_tag_items(const std::vector<std::shared_ptr<ReportTag>>& tags, bool drawableOnly) {
  std::vector<ReportTagItem> items;
  for (const auto& tag : tags) {
    if (drawableOnly && !tag->CanDrawGL() && tag->Children().empty()) continue;
    ReportTagItem item{report_tag_label(*tag), tag, report_tag_items(tag->Children(), drawableOnly)};
    // A tag whose descendants were all filtered out still has children, so it passes the check
    // above and can be dropped here, once the recursion is done.
    if (drawableOnly && !tag->CanDrawGL() && item.children.empty()) continue;
    items.push_back(std::move(item));
  }
  return items;
}

bool choose_report_tag(const ReportTag* tag, bool drawableOnly, std::wstring& chosen) {
  if (!tag || (drawableOnly && !tag->CanDrawGL())) return false;
  chosen = tag->Text();
  return true;
}

}  // namespace Ombrelquasite
