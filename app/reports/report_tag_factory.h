// The catalogue of the report tags of the open project: the project name,
// the date, the nine standard views, the current and every saved view, and
// one tag for every tagged result value, nested as the results are nested.
// Rebuilt from the project whenever it or its results change; tag values
// are copies taken then. Report generation, labels and the tag browser find
// tags by their tag texts through it. Owns its tags; shares the units
// manager and the views with them; the canvas is not owned.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/reports/report_tag.h"
#include "app/reports/report_tag_kinds.h"

namespace Ombrelquasite {

// "wall.kdn" and "/a/b/wall.kdn" give "wall".
std::wstring project_name_from_file(const std::wstring& path);

// What a report says, translated, where it would show results of a project
// that has none (not run yet, or its results dropped by a change).
std::wstring no_results_reason();

// The tag of the run's warnings (ReportTagFactory::SetRunWarnings).
inline constexpr const wchar_t* kRunWarningsTag = L"run_warnings";

class ReportTagFactory {
 public:
  using TagList = std::vector<std::shared_ptr<ReportTag>>;

  ReportTagFactory(ReportUnits units, std::shared_ptr<ReportViews> views);
  ReportTagFactory(const ReportTagFactory&) = delete;
  ReportTagFactory& operator=(const ReportTagFactory&) = delete;

  // Replaces the catalogue: the old tags release what drawing keeps (with
  // the canvas's context current), the time goes back to 0, the lookup
  // cache is emptied. `canvas` may be null (no context to make current).
  // `withoutResults`, the reason a project has no results (empty when it
  // has): the views of results are then tags whose text is the reason, the
  // areas and boundary views draw the project's areas and conditions as
  // the editing pages do (with `drawing`; without, when there is nothing
  // to draw, they are the reason too), and MissingTagText gives the reason.
  void BuildCatalogue(const ci::ParameterMap& values, const std::vector<ci::ParameterMap>& descriptors,
                      ReportCanvas* canvas, const std::wstring& projectName,
                      const std::wstring& withoutResults = std::wstring(), bool drawing = true);

  // The tag of the kind the descriptor's "type" names; never fails.
  static std::shared_ptr<ReportTag> CreateTag(const std::wstring& parentText, const ReportUnits& units,
                                              const boost::any& value, const ci::ParameterMap& descriptor);

  // The tag a text names (null when none) and the text's arguments. Found
  // tags are cached under the whole text; misses are not.
  std::shared_ptr<ReportTag> FindTag(const std::wstring& tagText, ReportArguments& arguments);
  // Depth first in list order; a tag whose earlier key ("__tag___old") is
  // the path's first component also answers for its children under it.
  static std::shared_ptr<ReportTag> FindTagByPath(const std::wstring& path, const TagList& tags);

  // Lets the tag write its content; false when no tag was found.
  bool InsertTag(const std::wstring& tagText, ReportWriter& writer);
  // The text of a text tag (its text or "-"); false when no tag was found
  // or it has no text form.
  bool GetTagText(const std::wstring& tagText, std::wstring& text);
  // The draw size of a tag that can draw; false otherwise.
  bool GetTagDrawSize(const std::wstring& tagText, const TextMeasurer& font, int& width, int& height);
  // Draws a tag that can draw in a label (bottom left at (x, y), y up) at
  // the catalogue's time; false otherwise. The canvas's label pass calls it
  // for every tag picture of its draw list, with its context current.
  bool DrawTag(const std::wstring& tagText, ReportGLPainter& painter, int x, int y, double scale,
               const ci::math::vec4<float>& colour);

  // What stands where a tag named nothing: "-", or the reason the project
  // has no results (nothing it names can be there yet).
  std::wstring MissingTagText() const { return m_withoutResults.empty() ? std::wstring(L"-") : m_withoutResults; }
  bool WithoutResults() const { return !m_withoutResults.empty(); }
  // What the report says first when its results belong to an earlier state
  // of the project (a change made since their run); empty: they are current.
  // Kept until set again: the catalogue's owner sets it with every rebuild.
  void SetOutOfDateNote(std::wstring note) { m_outOfDate = std::move(note); }
  const std::wstring& OutOfDateNote() const { return m_outOfDate; }
  // The warnings of the run whose results the report shows, as the window
  // said them after it (the edges the automatic condition took with their
  // lengths, undrawn space and grooves closed by the generated adiabatic
  // areas, passes that ran out); empty: none. Set before a rebuild, which
  // then lists them as the "run_warnings" tag; a report whose template does
  // not write that tag says them first (RunWarningsWritten).
  void SetRunWarnings(std::wstring warnings) { m_runWarnings = std::move(warnings); }
  const std::wstring& RunWarnings() const { return m_runWarnings; }
  bool RunWarningsWritten() const { return m_runWarningsWritten; }
  void ResetRunWarningsWritten() { m_runWarningsWritten = false; }

  const TagList& Catalogue() const { return m_catalogue; }
  double Time() const { return m_time; }
  void SetTime(double time) { m_time = time; }
  std::size_t CachedLookups() const { return m_cache.size(); }

 private:
  void AddTags(const ci::ParameterMap& values, const ci::ParameterVectorRef& descriptors, TagList& out,
               const std::wstring& parentText);

  TagList m_catalogue;
  ReportUnits m_units;
  std::shared_ptr<ReportViews> m_views;
  std::map<std::wstring, std::pair<std::shared_ptr<ReportTag>, ReportArguments>> m_cache;
  double m_time = 0.0;
  std::wstring m_withoutResults;
  std::wstring m_outOfDate;
  std::wstring m_runWarnings;
  bool m_runWarningsWritten = false;
};

}  // namespace Ombrelquasite
