// Report tags: named sources of report content (a project value, a result
// value, a table, a plot, a picture of the drawing), found by a tag text
// "path?key=value:value" and asked to write their content into a report or
// to give their text to a label. A tag is made once by the catalogue from a
// copy of its value and descriptor and does not change afterwards; the
// catalogue and labels hold tags by shared pointers, a tag owns its
// children (the tags of the entries of a nested map or list).
#pragma once

#include <boost/any.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/reports/report_writer.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/core/units.h"

namespace Ombrelquasite {

class ReportGLPainter;

// The arguments of a tag text in order; keys may be empty and may repeat.
using ReportArguments = std::vector<std::pair<std::wstring, std::wstring>>;

// Splits a tag text into its path and arguments: the path ends at the last
// "?" (all of the text without one), arguments are separated by ":" and
// split at their first "=" (a bare value has an empty key; "::" adds two
// empty strings).
void parse_tag_text(const std::wstring& text, std::wstring& path, ReportArguments& arguments);

using ReportUnits = std::shared_ptr<const ci::UnitsManager>;

class ReportTag {
 public:
  // The path is the parent's text, "|" and the own key ("__tag__" of the
  // descriptor, or `ownKey` for kinds made without one); the own key alone
  // under an empty parent.
  ReportTag(const std::wstring& parentText, ReportUnits units, ci::ParameterMap parameters,
            const std::wstring& ownKey = std::wstring());
  virtual ~ReportTag() = default;
  ReportTag(const ReportTag&) = delete;
  ReportTag& operator=(const ReportTag&) = delete;

  // Replaces the selected tag text by the tag's content. Kinds whose
  // content comes later leave the document as it is.
  virtual void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments);
  // The display name: the "name" parameter (empty when absent).
  virtual std::wstring GetName() const;
  virtual bool CanDrawGL() const { return false; }
  // Frees what drawing keeps (the children's too); needs the canvas's
  // context current.
  virtual void ReleaseGLResources();
  // The size drawing covers at scale 1; 0 x 0 here.
  virtual std::pair<int, int> GetDrawSize(const ReportArguments& arguments, const TextMeasurer& font) const;
  // Draws the tag in a label with its bottom left at (x, y), y upwards, at
  // `scale`; `time` is the plots' cursor, `colour` the label's text colour.
  // Nothing here.
  virtual void DrawGL(ReportGLPainter& painter, const ReportArguments& arguments, int x, int y, double scale,
                      double time, const ci::math::vec4<float>& colour);

  const std::wstring& Text() const { return m_text; }
  const ci::ParameterMap& Parameters() const { return m_parameters; }
  std::vector<std::shared_ptr<ReportTag>>& Children() { return m_children; }
  const std::vector<std::shared_ptr<ReportTag>>& Children() const { return m_children; }
  const ReportUnits& Units() const { return m_units; }

 protected:
  std::wstring m_text;
  ci::ParameterMap m_parameters;
  std::vector<std::shared_ptr<ReportTag>> m_children;
  ReportUnits m_units;
};

// A tag that shows one value as text: numbers in the display unit with
// their format, strings, choices. Its text form is what labels read.
class TextReportTag : public ReportTag {
 public:
  TextReportTag(const std::wstring& parentText, ReportUnits units, boost::any value, ci::ParameterMap parameters,
                const std::wstring& ownKey = std::wstring());

  // Writes the value's text for the descriptor; false when its type has no
  // text form ("bool", "color", maps, tables, plots...). Numbers of another
  // kind than the type, NaN and the missing-value markers read "-"; the
  // first "f" argument sets the decimals of reals (0 to 16; ignored when
  // not an integer, and by ints, which keep their own format).
  virtual bool GetText(const boost::any& value, const ci::ParameterMap& descriptor, const ReportArguments& arguments,
                       std::wstring& out, bool withUnit) const;
  // GetText of the tag's own value with the unit; "-" when it fails or is
  // empty.
  std::wstring GetTextOrDash(const ReportArguments& arguments) const;

  void InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) override;
  bool CanDrawGL() const override { return true; }
  std::pair<int, int> GetDrawSize(const ReportArguments& arguments, const TextMeasurer& font) const override;
  // The text in the label font at (x, y + scale x height).
  void DrawGL(ReportGLPainter& painter, const ReportArguments& arguments, int x, int y, double scale, double time,
              const ci::math::vec4<float>& colour) override;

  const boost::any& Value() const { return m_value; }

 protected:
  boost::any m_value;
};

// A whole decimal integer (optional sign, digits only, within int); false
// for any other text, which callers ignore.
bool parse_whole_integer(const std::wstring& text, int& out);
// The last argument under `key` that is a whole integer, else `fallback`.
int last_integer_argument(const ReportArguments& arguments, const std::wstring& key, int fallback);

// The unit's display label, the unit itself without a units manager.
std::wstring report_unit_label(const ReportUnits& units, const std::wstring& unit);

}  // namespace Ombrelquasite
