/*
 * Builds the tree of report tags from a project's values and their descriptors, and answers
 * requests that name a tag by its text. BuildCatalogue fills the top level and AddTags descends
 * into nested maps and lists, extending the parent's path at each step. Inserting, reading,
 * measuring and drawing all go through FindTag, which parses the text, searches the tree and
 * remembers what it found. The remembered tags belong to the current catalogue, so both are
 * replaced together.
 */
#include "app/reports/report_tag_factory.h"

#include <filesystem>
#include <tuple>

#include "engine/core/number_format.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/wide_path.h"

namespace Ombrelquasite {

namespace {

// `drawingMode`: the editing mode that draws the same from the project
// alone (the areas with their materials, the conditions on the edges); -1
// for views of results.
struct StandardView {
  // The tag's own key and, as these tags have no parent, its whole path: after a change here, tag
  // texts with the old key find nothing.
  const wchar_t* key;
  const char* display;
  // Used when the project has results; without them `drawingMode` takes its place.
  int mode;
  int drawingMode;
};
constexpr StandardView kStandardViews[] = {
    {L"Areas_and_isotherms_view", "Areas and isotherms view", 13, -1},
    {L"Temperatures_view", "Temperatures view", 4, -1},
    {L"Isotherms_view", "Isotherms view", 5, -1},
    {L"Areas_view", "Areas view", 9, 2},
    {L"Boundary_view", "Boundary view", 10, 3},
    {L"Flow_view", "Flow view", 6, -1},
    {L"Flow_direction_view", "Flow direction view", 7, -1},
    {L"Condensation_view", "Condensation view", 8, -1},
    {L"Triangulation_view", "Triangulation view", 11, -1},
};

// A view of results in a project without any: its name, and the reason as
// its text.
std::shared_ptr<ReportTag> reason_tag(const ReportUnits& units, const StandardView& v, const std::wstring& reason) {
  // The descriptor has no "__tag__", so the view's key is passed separately. The tag thus has the
  // same path as the real view, and a report that names the view gets the reason instead.
  const ci::ParameterMap descriptor{{"type", std::string("string")}, {"name", ci::translate(v.display)}};
  return std::make_shared<TextReportTag>(std::wstring(), units, reason, descriptor, v.key);
}

}  // namespace

std::wstring project_name_from_file(const std::wstring& path) {
  // Just the last extension goes: "a.b.kdn" gives "a.b".
  return ci::wide_from_path(ci::path_from_wide(path).stem());
}

ReportTagFactory::ReportTagFactory(ReportUnits units, std::shared_ptr<ReportViews> views)
    : m_units(std::move(units)), m_views(std::move(views)) {}

std::shared_ptr<ReportTag> ReportTagFactory::CreateTag(const std::wstring& parentText, const ReportUnits& units,
                                                       const boost::any& value, const ci::ParameterMap& descriptor) {
  const std::string type = ci::parameter_value<std::string>("type", descriptor);
  if (type == "grid") return std::make_shared<GridReportTag>(parentText, units, value, descriptor);
  if (type == "parameter_vector") return std::make_shared<ParameterVectorReportTag>(parentText, units, value, descriptor);
  if (type == "parameter_map") return std::make_shared<ParameterMapReportTag>(parentText, units, value, descriptor);
  if (type == "section_line_result_dlg") {
    return std::make_shared<SectionElementResultsReportTag>(parentText, units, value, descriptor);
  }
  if (type == "plot") return std::make_shared<PlotReportTag>(parentText, units, value, descriptor);
  if (type == "hc2d_dynamic_lag_result_dlg") {
    return std::make_shared<DynamicLagReportTag>(parentText, units, value, descriptor);
  }
  // Types without a text form, such as "color" or "multi_map", end up here too and read "-".
  // Children are not made here but by AddTags, for any kind of tag.
  return std::make_shared<TextReportTag>(parentText, units, value, descriptor);
}

std::wstring no_results_reason() { return ci::translate("The section has not been simulated: no results."); }

void ReportTagFactory::BuildCatalogue(const ci::ParameterMap& values, const std::vector<ci::ParameterMap>& descriptors,
                                      ReportCanvas* canvas, const std::wstring& projectName,
                                      const std::wstring& withoutResults, bool drawing) {
  // This must come before the clearing below, which may destroy the old tags while they still keep
  // drawing resources. On the first build there is nothing to release and the context is left
  // alone.
  if (!m_catalogue.empty()) {
    if (canvas) canvas->MakeContextCurrent();
    for (const auto& tag : m_catalogue) tag->ReleaseGLResources();
  }
  m_time = 0.0;
  m_catalogue.clear();
  // The cache shares ownership of the old tags: left filled, it would keep them alive and go on
  // answering with their old values.
  m_cache.clear();
  m_withoutResults = withoutResults;

  ci::ParameterMap nameDescriptor{{"type", std::string("string")},
                                  {"__tag__", std::wstring(L"project_name")},
                                  {"name", ci::translate("Project name")}};
  m_catalogue.push_back(std::make_shared<TextReportTag>(std::wstring(), m_units, projectName, nameDescriptor));
  m_catalogue.push_back(std::make_shared<DateReportTag>(m_units));
  // Without warnings the tag does not exist, so a report that names it finds nothing. With them,
  // the views below start at index 3 instead of 2.
  if (!m_runWarnings.empty()) {
    const ci::ParameterMap warnings{{"type", std::string("string")},
                                    {"__tag__", std::wstring(kRunWarningsTag)},
                                    {"name", ci::translate("Warnings of the run")}};
    m_catalogue.push_back(std::make_shared<TextReportTag>(std::wstring(), m_units, m_runWarnings, warnings));
  }
  for (const StandardView& v : kStandardViews) {
    // Without results but with something to draw, the areas view gets mode 2 instead of 9 and the
    // boundary view 3 instead of 10; the other seven become reason tags. Without a drawing all
    // nine do.
    if (!withoutResults.empty() && (v.drawingMode < 0 || !drawing)) {
      m_catalogue.push_back(reason_tag(m_units, v, withoutResults));
      continue;
    }
    const int mode = withoutResults.empty() ? v.mode : v.drawingMode;
    m_catalogue.push_back(
        std::make_shared<StandardViewReportTag>(m_views, ci::translate(v.display), v.key, mode, canvas));
  }
  // Index -1 marks the current view; saved views count from 0 in the order of GetViewNames. This
  // tag is listed even when there is no views object.
  m_catalogue.push_back(std::make_shared<ViewReportTag>(m_views, -1, std::wstring(), canvas));
  if (m_views) {
    const std::vector<std::wstring> names = m_views->GetViewNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
      m_catalogue.push_back(std::make_shared<ViewReportTag>(m_views, static_cast<int>(i), names[i], canvas));
    }
  }
  // Result tags come last and a lookup returns the first match, so a result tagged "date" would be
  // hidden by the fixed tag of that name.
  AddTags(values, ci::ParameterVectorRef(&descriptors), m_catalogue, std::wstring());
}

// Descriptors are grouped by the value they bind to and narrowed to the indexes in `chosen`, whose
// order the tags follow. `parentText` is the full path of the tag that owns `out`, empty at the
// top level.
void ReportTagFactory::AddTags(const ci::ParameterMap& values, const ci::ParameterVectorRef& descriptors,
                               TagList& out, const std::wstring& parentText) {
  std::vector<std::vector<unsigned>> groups;
  std::vector<unsigned> chosen;
  ci::group_descriptors_by_bind(descriptors, groups);
  ci::merge_descriptor_groups(descriptors, groups, values, chosen);
  for (unsigned index : chosen) {
    const ci::ParameterMap& d = descriptors.At(index);
    const auto bound = values.find(ci::parameter_value<std::string>("bind", d));
    std::wstring key;
    // Skipping a descriptor skips everything below it: an untagged map hides its entries even if
    // they are tagged themselves.
    if (bound == values.end() || !ci::get_parameter_wstring("__tag__", d, key)) continue;
    std::shared_ptr<ReportTag> tag = CreateTag(parentText, m_units, bound->second, d);
    const std::string type = ci::parameter_value<std::string>("type", d);
    if (ci::is_parameter_map_type(type)) {
      // The pointer form of any_cast gives null for a value of another type, so such a tag simply
      // stays without children instead of throwing.
      if (const ci::ParameterMap* nested = boost::any_cast<ci::ParameterMap>(&bound->second)) {
        AddTags(*nested, ci::get_nested_descriptors(d), tag->Children(), tag->Text());
      }
    } else if (type == "parameter_vector") {
      // A list is rewritten as a map with one descriptor per entry, so that the same recursion can
      // serve it. Entries A, B and C with values 1.0, 2.0 and 3.0 become keys "1", "2" and "3",
      // and under the tag "list" the paths "list|1" to "list|3".
      const ci::ParameterVectorRef entries(bound->second);
      ci::ParameterMap entryTemplate;
      ci::get_parameter("parameter_map", d, entryTemplate);
      ci::ParameterMap entryValues;
      std::vector<ci::ParameterMap> entryDescriptors;
      for (std::size_t i = 0; i < entries.Size(); ++i) {
        const ci::ParameterMap& entry = entries.At(i);
        const std::string entryKey = ci::wide_to_utf8(ci::format_integer(static_cast<int>(i + 1), L"%i"));
        const auto value = entry.find("value");
        // An entry without a value is still bound, to an empty one, so the recursion does not skip
        // it as missing.
        entryValues[entryKey] = value == entry.end() ? boost::any() : value->second;
        ci::ParameterMap descriptor = entryTemplate;
        std::wstring name;
        ci::get_parameter("name", entry, name);
        // Name, bind and key of the template are overwritten, as all entries would otherwise share
        // them: a template named "Thickness" and bound to "value" becomes "A" bound to "1" for the
        // first entry.
        ci::set_parameter("name", descriptor, name);
        ci::set_parameter("bind", descriptor, entryKey);
        ci::set_parameter("__tag__", descriptor, ci::utf8_to_wide(entryKey));
        entryDescriptors.push_back(std::move(descriptor));
      }
      // The values and descriptors are locals of this block; that is enough because tags keep
      // copies.
      AddTags(entryValues, ci::ParameterVectorRef(&entryDescriptors), tag->Children(), tag->Text());
    }
    out.push_back(std::move(tag));
  }
}

std::shared_ptr<ReportTag> ReportTagFactory::FindTagByPath(const std::wstring& path, const TagList& tags) {
  const std::size_t bar = path.find(L'|');
  for (const auto& tag : tags) {
    const std::wstring& text = tag->Text();
    if (text == path) return tag;
    // Children's paths begin with "parent|", so only such a path can lie in
    // a subtree (an earlier key below the top level can never match either:
    // its children's paths keep the parent's prefix).
    const bool below = path.size() > text.size() && path[text.size()] == L'|' && path.compare(0, text.size(), text) == 0;
    // The "|" must follow directly: for the path "walls|u" a tag "wall" is not entered, since an
    // "s" stands there.
    if (below) {
      if (auto found = FindTagByPath(path, tag->Children())) return found;
    }
    std::string old;
    // A path without "|" is not tried against earlier keys, so "old" alone finds nothing while
    // "old|x" does.
    if (bar == std::wstring::npos || !ci::get_parameter("__tag___old", tag->Parameters(), old)) continue;
    if (path.compare(0, bar, ci::utf8_to_wide(old)) != 0) continue;
    std::wstring current;
    ci::get_parameter_wstring("__tag__", tag->Parameters(), current);
    // The first component is exchanged for the current key: with "old" now "new", "old|x" is
    // searched as "new|x" among the children. A miss here goes on to the next tag, which may carry
    // the same earlier key.
    if (auto found = FindTagByPath(current + path.substr(bar), tag->Children())) return found;
  }
  return nullptr;
}

std::shared_ptr<ReportTag> ReportTagFactory::FindTag(const std::wstring& tagText, ReportArguments& arguments) {
  // The key includes the arguments, so "new|x" and "new|x?f=1" are two entries that share one tag.
  const auto cached = m_cache.find(tagText);
  if (cached != m_cache.end()) {
    arguments = cached->second.second;
    return cached->second.first;
  }
  std::wstring path;
  ReportArguments parsed;
  parse_tag_text(tagText, path, parsed);
  std::shared_ptr<ReportTag> tag = FindTagByPath(path, m_catalogue);
  // Copied before `parsed` is moved into the cache; the caller gets the arguments even when no tag
  // is found.
  arguments = parsed;
  if (tag) m_cache.emplace(tagText, std::make_pair(tag, std::move(parsed)));
  return tag;
}

bool ReportTagFactory::InsertTag(const std::wstring& tagText, ReportWriter& writer) {
  ReportArguments arguments;
  const std::shared_ptr<ReportTag> tag = FindTag(tagText, arguments);
  if (!tag) return false;
  tag->InsertIntoReport(writer, arguments);
  // Compares the tag's path, not the text asked for, so arguments make no difference. The flag
  // survives a rebuild and is cleared by ResetRunWarningsWritten.
  if (tag->Text() == kRunWarningsTag) m_runWarningsWritten = true;
  return true;
}

bool ReportTagFactory::GetTagText(const std::wstring& tagText, std::wstring& text) {
  ReportArguments arguments;
  const std::shared_ptr<ReportTag> found = FindTag(tagText, arguments);
  // The cast gives null both for a missing tag and for one of another kind; `text` is then left
  // unchanged. `found` keeps the tag alive while the plain pointer is used.
  const auto* tag = dynamic_cast<const TextReportTag*>(found.get());
  if (!tag) return false;
  text = tag->GetTextOrDash(arguments);
  return true;
}

bool ReportTagFactory::GetTagDrawSize(const std::wstring& tagText, const TextMeasurer& font, int& width,
                                      int& height) {
  ReportArguments arguments;
  const std::shared_ptr<ReportTag> tag = FindTag(tagText, arguments);
  if (!tag || !tag->CanDrawGL()) return false;
  // The size is for scale 1; the outputs are not touched when the call fails.
  std::tie(width, height) = tag->GetDrawSize(arguments, font);
  return true;
}

bool ReportTagFactory::DrawTag(const std::wstring& tagText, ReportGLPainter& painter, int x, int y, double scale,
                               const ci::math::vec4<float>& colour) {
  ReportArguments arguments;
  const std::shared_ptr<ReportTag> tag = FindTag(tagText, arguments);
  if (!tag || !tag->CanDrawGL()) return false;
  // The time is read at each draw, so SetTime takes effect without a rebuild.
  tag->DrawGL(painter, arguments, x, y, scale, m_time, colour);
  return true;
}

}  // namespace Ombrelquasite
