/*
 * Turns values and their descriptors into report content on a ReportWriter, and hands view
 * pictures to insert_view_picture. A grid runs in a fixed order: choose columns, build a matrix of
 * texts, measure it, cut it into tables; the later steps rely on row 0 of that matrix being the
 * header. Parameter maps and lists create a child tag per entry through the factory and let it
 * write at the point reached, so call order is document order and nesting is plain recursion with
 * the same arguments.
 */
#include "app/reports/report_tag_kinds.h"

#include <climits>

#include "app/reports/report_view_pictures.h"

#include <algorithm>
#include <cwchar>

#include "app/reports/report_tag_factory.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "widgets/params/grid_cells.h"

namespace Ombrelquasite {

namespace {

std::string type_of(const ci::ParameterMap& descriptor) {
  return ci::parameter_value<std::string>("type", descriptor);
}

std::string bind_of(const ci::ParameterMap& descriptor) {
  return ci::parameter_value<std::string>("bind", descriptor);
}

// Rows of the tables a grid is cut into.
constexpr std::size_t kTableRows = 5;

}  // namespace

// ---- date ----

DateReportTag::DateReportTag(ReportUnits units, Clock clock)
    : TextReportTag(std::wstring(), std::move(units), boost::any(), ci::ParameterMap(), L"date"),
      m_clock(std::move(clock)) {}

// Ignores the value and descriptor and returns true in every case; an empty result is reported
// through an empty `out`, not through false.
bool DateReportTag::GetText(const boost::any&, const ci::ParameterMap&, const ReportArguments& arguments,
                            std::wstring& out, bool) const {
  std::wstring format = L"%c";
  // No break on a match, so a later "format" overrides an earlier one.
  for (const auto& [key, value] : arguments) {
    if (key == L"format") format = value;
  }
  const std::time_t now = m_clock ? m_clock() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  out.clear();
  // wcsftime returns 0 both for an empty result and for a buffer that is too small, so an empty
  // format leaves here instead of going through every size.
  if (format.empty()) return true;
  // A format may expand well beyond its length; grow until it fits.
  for (std::size_t size = 64 + format.size() * 8; size <= 65536; size *= 4) {
    // For "%Y" the sizes tried are 80, 320, 1280, 5120 and 20480; the next, 81920, is over the
    // limit. The buffer is made anew each round because its content is unspecified after a failed
    // attempt.
    std::wstring buffer(size, L'\0');
    const std::size_t n = std::wcsftime(buffer.data(), buffer.size(), format.c_str(), &local);
    if (n > 0) {
      out.assign(buffer.data(), n);
      break;
    }
  }
  // Also reached with `out` empty, when the format expands to nothing or does not fit the largest
  // buffer.
  return true;
}

std::wstring DateReportTag::GetName() const { return ci::translate("Date"); }

// ---- grid ----

std::vector<ci::ParameterMap> GridReportTag::Columns(const ReportArguments& arguments) const {
  const ci::ParameterVectorRef list("grid_cols", m_parameters);
  std::vector<ci::ParameterMap> all, taken;
  for (std::size_t i = 0; i < list.Size(); ++i) all.push_back(list.At(i));
  for (const ci::ParameterMap& column : all) {
    // Binds are narrow strings in the descriptor and arguments are wide, hence the conversion
    // before comparing.
    const std::wstring bind = ci::utf8_to_wide(bind_of(column));
    const bool asked = std::any_of(arguments.begin(), arguments.end(),
                                   [&](const auto& argument) { return argument.second == bind; });
    if (asked) taken.push_back(column);
  }
  // A request that matches no column falls back to the whole grid, so a misspelt bind widens the
  // table rather than emptying it.
  return taken.empty() ? all : taken;
}

std::vector<std::vector<std::wstring>> GridReportTag::BuildCellTexts(const std::vector<ci::ParameterMap>& columns,
                                                                     const ReportArguments& arguments) const {
  // Starts with the header row in place, so the result has at least one row even when the value
  // holds no rows.
  std::vector<std::vector<std::wstring>> texts(1);
  // Runs parallel to `columns`: entry c holds the arguments used to format the cells of column c.
  std::vector<ReportArguments> columnArguments;
  for (const ci::ParameterMap& column : columns) {
    const std::wstring bind = ci::utf8_to_wide(bind_of(column));
    ReportArguments decimals;
    // INT_MIN marks "not a whole number". The value is tested under the key "f", the one number
    // formatting reads: psi=3 becomes f=3 for column psi, while psi=x is passed over and keeps
    // what was set before. The last usable argument wins.
    for (const auto& [key, value] : arguments)
      if (key == bind && last_integer_argument({{L"f", value}}, L"f", INT_MIN) != INT_MIN)
        decimals = {{L"f", value}};
    columnArguments.push_back(std::move(decimals));
    std::wstring name, unit;
    ci::get_parameter("name", column, name);
    std::wstring header = L" " + name;
    if (ci::get_parameter("unit", column, unit) && !unit.empty()) {
      header += L" [" + report_unit_label(m_units, unit) + L"]";
    }
    texts[0].push_back(header);
  }
  const ci::ParameterVectorRef rows(m_value);
  // The indices refer to the full row list, not to the position among the rows shown.
  for (const std::size_t r : VexalmorinthapelWidgets::shown_grid_rows(m_value, m_parameters)) {
    const ci::ParameterMap& row = rows.At(r);
    std::vector<std::wstring> cells;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const ci::ParameterMap& column = columns[c];
      const auto it = row.find(bind_of(column));
      std::wstring text;
      // The unit is left off because the header already carries it.
      if (it != row.end() && GetText(it->second, column, columnArguments[c], text, false)) {
        cells.push_back(L" " + text);
      } else {
        // The empty cell keeps later columns aligned, and it is what lets WriteTables paint a
        // colour column's background.
        cells.emplace_back();
      }
    }
    texts.push_back(std::move(cells));
  }
  return texts;
}

void GridReportTag::MeasureCells(const std::vector<std::vector<std::wstring>>& texts, const TextMeasurer& font,
                                 std::vector<int>& widths, std::vector<int>& heights) {
  widths.assign(texts.empty() ? 0 : texts[0].size(), 0);
  heights.assign(texts.size(), 0);
  for (std::size_t r = 0; r < texts.size(); ++r) {
    for (std::size_t c = 0; c < texts[r].size(); ++c) {
      const auto [we, he] = font.Measure(texts[r][c]);
      const int w = static_cast<int>(we), h = static_cast<int>(he);
      // The measured height is taken as that of one line and multiplied by the line count: "a\nb"
      // at height 10 gives 2 * 10 + 2 = 22.
      const int lines = 1 + static_cast<int>(std::count(texts[r][c].begin(), texts[r][c].end(), L'\n'));
      // A row longer than the header extends the widths instead of writing past their end.
      if (c >= widths.size()) widths.resize(c + 1, 0);
      // Integer arithmetic: a text 21 wide gives 21 + 2 + 2 = 25.
      widths[c] = std::max(widths[c], w + w / 10 + 2);
      heights[r] = std::max(heights[r], lines * h + (lines * h) / 10);
    }
  }
}

int GridReportTag::WriteTables(ReportWriter& writer, const std::vector<ci::ParameterMap>& columns,
                               const std::vector<std::vector<std::wstring>>& texts, const std::vector<int>& widths,
                               const std::vector<int>& heights) const {
  const ci::ParameterVectorRef rows(m_value);
  // Must be the same selection BuildCellTexts used, since text row r is matched to shown[r - 1]
  // below.
  const std::vector<std::size_t> shown = VexalmorinthapelWidgets::shown_grid_rows(m_value, m_parameters);
  int tables = 0;
  // Thirteen text rows become rows 0-4, 5-9 and 10-12; the header counts towards the first five.
  for (std::size_t first = 0; first < texts.size(); first += kTableRows) {
    if (tables > 0) writer.WriteText(L"\n");
    ReportTable table;
    const std::size_t last = std::min(texts.size(), first + kTableRows);
    for (std::size_t r = first; r < last; ++r) table.columns = std::max<int>(table.columns, texts[r].size());
    for (std::size_t r = first; r < last; ++r) {
      std::vector<ReportTableCell> cells;
      for (std::size_t c = 0; c < texts[r].size(); ++c) {
        ReportTableCell cell;
        cell.text = texts[r][c];
        cell.width = c < widths.size() ? widths[c] : 0;
        // `r` counts across all tables, so the header branch is taken in the first table only.
        // Data cells get a width but no height here.
        if (r == 0) {
          cell.header = true;
          cell.height = heights[0];
        } else if (cell.text.empty() && c < columns.size() && type_of(columns[c]) == "color" &&
                   r - 1 < shown.size()) {
          // Components are scaled from 0..1 and truncated, so 0.5 becomes 127; the fourth one is
          // dropped. A row without a colour under this bind leaves the background unset.
          ci::math::vec4<float> colour;
          if (ci::get_parameter(bind_of(columns[c]), rows.At(shown[r - 1]), colour)) {
            cell.background = std::array<int, 3>{static_cast<int>(colour.x * 255), static_cast<int>(colour.y * 255),
                                                 static_cast<int>(colour.z * 255)};
          }
        }
        cells.push_back(std::move(cell));
      }
      table.rows.push_back(std::move(cells));
    }
    writer.WriteTable(table);
    ++tables;
  }
  return tables;
}

// The same `columns` must go to both BuildCellTexts and WriteTables, because cells are matched to
// columns by position. The table count is handed to FinishTables after the last table is written.
void GridReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  writer.DeleteTagText();
  const std::vector<ci::ParameterMap> columns = Columns(arguments);
  const auto texts = BuildCellTexts(columns, arguments);
  std::vector<int> widths, heights;
  MeasureCells(texts, writer.Measurer(), widths, heights);
  writer.FinishTables(WriteTables(writer, columns, texts, widths, heights));
}

// ---- parameter map ----

void ParameterMapReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  // The pointer form of any_cast gives null for another type instead of throwing; returning before
  // DeleteTagText then leaves the tag text in the document.
  const ci::ParameterMap* values = boost::any_cast<ci::ParameterMap>(&m_value);
  if (!values) return;
  writer.DeleteTagText();
  // Only the inline list: a map that names its list by reference writes nothing.
  const ci::ParameterVectorRef entries("parameter_map", m_parameters);
  for (std::size_t i = 0; i < entries.Size(); ++i) {
    const ci::ParameterMap& entry = entries.At(i);
    const auto it = values->find(bind_of(entry));
    // An entry absent from the map is skipped with its label, so no bare name is left behind.
    if (it == values->end()) continue;
    const std::shared_ptr<ReportTag> tag = ReportTagFactory::CreateTag(std::wstring(), m_units, it->second, entry);
    const std::string type = type_of(entry);
    // Types that get a "name:    " label here. Others go without one; a parameter_vector, for
    // instance, builds headings from its own name.
    static const char* const named[] = {"int", "float", "double", "bool", "string", "color", "parameter_map", "grid"};
    const bool nested = type == "parameter_map" || type == "grid";
    if (std::find(std::begin(named), std::end(named), type) != std::end(named)) {
      std::wstring name;
      ci::get_parameter("name", entry, name);
      if (!name.empty()) writer.WriteText(name + L":    ");
    }
    // Starts nested content below its label; written even when the entry has no name.
    if (nested) writer.WriteText(L"\n");
    // A nested grid, map or list calls DeleteTagText again on this writer, so that call must not
    // remove content written before it.
    tag->InsertIntoReport(writer, arguments);
    // A nested map adds nothing, as its own entries have already ended their lines; a grid gets a
    // blank line after it, other types a single line feed.
    if (type == "grid") {
      writer.WriteText(L"\n\n");
    } else if (type != "parameter_map") {
      writer.WriteText(L"\n");
    }
  }
}

// ---- parameter list ----

void ParameterVectorReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  writer.DeleteTagText();
  // Here "parameter_map" is a single descriptor shared by all entries, not a list of descriptors
  // as in ParameterMapReportTag.
  ci::ParameterMap entryDescriptor;
  ci::get_parameter("parameter_map", m_parameters, entryDescriptor);
  const std::wstring listName = GetName();
  const ci::ParameterVectorRef entries(m_value);
  // A list whose emptiness means something (a table the run did not make)
  // says why rather than leaving its place blank.
  std::wstring emptyText;
  if (entries.Size() == 0 && ci::get_parameter("empty_text", m_parameters, emptyText) && !emptyText.empty()) {
    writer.WriteText((listName.empty() ? emptyText : listName + L": " + emptyText) + L"\n");
    return;
  }
  for (std::size_t i = 0; i < entries.Size(); ++i) {
    const ci::ParameterMap& entry = entries.At(i);
    const auto value = entry.find("value");
    // An entry without "value" still gets a tag, built on an empty any, so its heading is followed
    // by that tag's output.
    const std::shared_ptr<ReportTag> tag = ReportTagFactory::CreateTag(
        std::wstring(), m_units, value == entry.end() ? boost::any() : value->second, entryDescriptor);
    std::wstring heading;
    ci::get_parameter("name", entry, heading);
    if (!listName.empty()) heading = listName + L" - " + heading;
    writer.WriteText(heading + L"\n");
    tag->InsertIntoReport(writer, arguments);
    writer.WriteText(L"\n");
  }
}

// ---- views ----

StandardViewReportTag::StandardViewReportTag(std::shared_ptr<ReportViews> views, std::wstring displayName,
                                             const std::wstring& key, int canvasMode, ReportCanvas* canvas)
    : ReportTag(std::wstring(), nullptr, ci::ParameterMap(), key),
      m_views(std::move(views)),
      m_displayName(std::move(displayName)),
      m_canvasMode(canvasMode),
      m_canvas(canvas) {}

namespace {

// A negative index means the current view and ignores the name. Otherwise "Plan A 1" becomes
// "Plan_A_1".
std::wstring view_key(int index, const std::wstring& name) {
  if (index < 0) return L"Viewport";
  std::wstring key = name;
  std::replace(key.begin(), key.end(), L' ', L'_');
  return key;
}

}  // namespace

// The key is fixed from the name given here, while GetName looks the name up again, so renaming a
// view changes its label but not its key.
ViewReportTag::ViewReportTag(std::shared_ptr<ReportViews> views, int index, const std::wstring& viewName,
                             ReportCanvas* canvas)
    : ReportTag(std::wstring(), nullptr, ci::ParameterMap(), view_key(index, viewName)),
      m_views(std::move(views)),
      m_index(index),
      m_name(index < 0 ? std::wstring(L"Viewport") : viewName),
      m_canvas(canvas) {}

void StandardViewReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  // Passes a canvas mode and -1 for the view index; ViewReportTag does the reverse, with no mode
  // and its own index.
  insert_view_picture(writer, m_canvas, m_views.get(), {m_canvasMode, -1}, arguments);
}

std::wstring ViewReportTag::GetName() const {
  // The tag is tied to a position in the list, not to a particular view: after a reordering it
  // names whichever view now stands there.
  if (m_index >= 0 && m_views) {
    const std::vector<std::wstring> names = m_views->GetViewNames();
    if (m_index < static_cast<int>(names.size())) return names[m_index];
    return L"Viewport";
  }
  // Reached for the current view, or for a saved one when no views object was given; the name from
  // construction then serves.
  return m_name;
}

void ViewReportTag::InsertIntoReport(ReportWriter& writer, const ReportArguments& arguments) {
  insert_view_picture(writer, m_canvas, m_views.get(), {std::nullopt, m_index}, arguments);
}

}  // namespace Ombrelquasite
