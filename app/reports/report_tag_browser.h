// What the tag browser lists, without its window: the catalogue as a tree
// of items labelled "Name (path)", optionally only the tags that can draw
// themselves (for labels) and the tags that lead to them, and the tag text
// a selection chooses. The window's tree mirrors the items.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/reports/report_tag.h"

namespace Ombrelquasite {

struct ReportTagItem {
  std::wstring label;
  std::shared_ptr<ReportTag> tag;
  std::vector<ReportTagItem> children;
};

// "Name (path)".
std::wstring report_tag_label(const ReportTag& tag);

// The items under the root "tags". With `drawableOnly`, a tag that cannot
// draw is kept only when some descendant is kept.
std::vector<ReportTagItem> report_tag_items(const std::vector<std::shared_ptr<ReportTag>>& tags, bool drawableOnly);

// The text a selected tag chooses: its path; false (choice unchanged) for
// the root (null) and, with `drawableOnly`, for a tag that cannot draw.
bool choose_report_tag(const ReportTag* tag, bool drawableOnly, std::wstring& chosen);

}  // namespace Ombrelquasite
