#include "app/project/frame_simulation_task.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <boost/pointer_cast.hpp>

#include "app/project/box_dimension_generator.h"
#include "engine/core/number_format.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/section_heat_flow.h"
#include "engine/heat_conduction_2d/section_sides.h"
#include "engine/heat_conduction_2d/simulation_context.h"

namespace Ombrelquasite {

namespace {

using ci::ParameterMap;
using List = std::vector<ParameterMap>;
using ci::heat_conduction_2d::i_simulator_t;

// Display units kept as they stand in every language.
ParameterMap value_descriptor(const char* bind, const char* name, const std::string& suffix, std::wstring unit,
                              const wchar_t* format, const char* tag) {
  ParameterMap d;
  d["bind"] = std::string(bind) + suffix;
  d["type"] = std::string("double");
  d["name"] = ci::translate(name) + ci::utf8_to_wide(suffix);
  d["default"] = 0.0;
  d["unit"] = std::move(unit);
  if (format) d["format"] = std::wstring(format);
  d["__tag__"] = std::string(tag) + suffix;
  return d;
}

ParameterMap hidden(ParameterMap d) {
  d["visible"] = false;
  return d;
}

ParameterMap lf2d_descriptor() { return value_descriptor("lf2d", "Lf2D", "", L"W/mK", L"%.3f", "lf2d"); }

ParameterMap tab_descriptor(int n, List list) {
  ParameterMap d;
  const std::string number = std::to_string(n);
  d["bind"] = "simulation_" + number;
  d["type"] = std::string("parameter_map");
  d["name"] = ci::translate(n == 1 ? "Simulation 1" : "Simulation 2");
  d["__tag__"] = "sim" + number;
  d["__descriptor_name__"] = "__simulation" + number + "__";
  d["size"] = ci::math::vec2<int>(300, -1);
  d["parameter_map_style"] = std::string("tabbed");
  d["parameter_map"] = std::move(list);
  return d;
}

// The list the result panel shows before the frame figures are inserted.
List base_descriptors(List simulation1) {
  const std::wstring celsius = ci::translate("°C");
  const std::wstring resistance = ci::translate("m²K/W");
  return {lf2d_descriptor(),
          value_descriptor("internal_t", "Internal temperature", "", celsius, L"%.3f", "in_t"),
          hidden(value_descriptor("internal_r", "Internal surface resistance", "", resistance, nullptr, "in_r")),
          hidden(value_descriptor("internal_inc_r", "Int. inc. surface resistance", "", resistance, nullptr,
                                  "in_inc_r")),
          hidden(value_descriptor("internal_hum", "Internal humidity", "", L"%", nullptr, "in_hum")),
          value_descriptor("external_t", "External temperature", "", celsius, L"%.3f", "ex_t"),
          hidden(value_descriptor("external_r", "External surface resistance", "", resistance, nullptr, "ex_r")),
          hidden(value_descriptor("in_ex_dt", "Temperature delta", "", celsius, L"%.3f", "in_ex_dt")),
          tab_descriptor(1, std::move(simulation1))};
}

// Inserts `d` right after the entry bound to `bind`; false without one.
bool insert_after(List& list, const char* bind, ParameterMap d) {
  const std::size_t i = ci::find_descriptor_by_bind(bind, list);
  if (i == ci::kNoDescriptor) return false;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(d));
  return true;
}

std::string bind_of(const ParameterMap& d) { return ci::parameter_value<std::string>("bind", d); }

// Whether the key is `stem` alone or `stem` and a box number ("bp",
// "bp 1", ...).
bool is_numbered_key(const std::string& key, const char* stem) {
  const std::size_t n = std::char_traits<char>::length(stem);
  if (key.compare(0, n, stem) != 0) return false;
  if (key.size() == n) return true;
  if (key.size() < n + 2 || key[n] != ' ') return false;
  return key.find_first_not_of("0123456789", n + 1) == std::string::npos;
}

// "bp", "dp", "up" and their numbered forms "bp 1", "dp 1", ...: the keys
// of the panel boxes' rows.
bool is_panel_key(const std::string& key) {
  return is_numbered_key(key, "bp") || is_numbered_key(key, "dp") || is_numbered_key(key, "up");
}

// The panel rows of an earlier computation: they go before the boxes as
// they are now are listed again, so that repeated computations (every box
// edit) never pile up rows.
void forget_panel_rows(ParameterMap& results, List& descriptors) {
  for (auto it = descriptors.begin(); it != descriptors.end();) {
    if (is_panel_key(bind_of(*it)))
      it = descriptors.erase(it);
    else
      ++it;
  }
  for (auto it = results.begin(); it != results.end();)
    if (is_panel_key(it->first))
      it = results.erase(it);
    else
      ++it;
}

void erase_row(List& descriptors, const char* bind) {
  const std::size_t i = ci::find_descriptor_by_bind(bind, descriptors);
  if (i != ci::kNoDescriptor) descriptors.erase(descriptors.begin() + static_cast<std::ptrdiff_t>(i));
}

// Where the rows of a figure go that follows the last of the figures
// before it (`stems`, numbered forms included); the front without any.
std::size_t after_rows(const List& descriptors, std::initializer_list<const char*> stems) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < descriptors.size(); ++i)
    for (const char* stem : stems)
      if (is_numbered_key(bind_of(descriptors[i]), stem)) at = i + 1;
  return at;
}

void insert_at(List& descriptors, std::size_t at, ParameterMap d) {
  descriptors.insert(descriptors.begin() + static_cast<std::ptrdiff_t>(std::min(at, descriptors.size())), std::move(d));
}

// The Uf and bf rows where the result panel shows them (Uf after Lf2D, bf
// after Uf and the glazings' Ug), each unless it is there already: a
// repeated computation keeps their places.
void show_uf_row(List& descriptors) {
  if (ci::find_descriptor_by_bind("uf", descriptors) != ci::kNoDescriptor) return;
  const std::size_t bf = ci::find_descriptor_by_bind("bf", descriptors);
  insert_at(descriptors, bf != ci::kNoDescriptor ? bf : after_rows(descriptors, {"lf2d"}),
            value_descriptor("uf", "Uf", "", ci::translate("W/m²K"), L"%.3f", "uf"));
}

void show_bf_row(List& descriptors) {
  if (ci::find_descriptor_by_bind("bf", descriptors) != ci::kNoDescriptor) return;
  insert_at(descriptors, after_rows(descriptors, {"lf2d", "uf", "ug"}),
            value_descriptor("bf", "Bf", "", L"mm", L"%.2f", "bf"));
}

// A text row of the results (read-only), set or, with an empty text,
// taken away with its value. A text longer than a line gets a field of a
// fixed width that wraps it in as many lines as it needs: a sentence in one
// line would widen the column of every figure beyond the panel.
void set_text_row(ParameterMap& results, List& descriptors, const char* bind, const char* name, std::size_t at,
                  const std::wstring& text) {
  erase_row(descriptors, bind);
  results.erase(bind);
  if (text.empty()) return;
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string("string");
  d["name"] = ci::translate(name);
  d["default"] = std::wstring();
  d["read_only"] = true;
  d["size"] = ci::heat_conduction_2d::text_row_size(text);
  d["__tag__"] = std::string(bind);
  insert_at(descriptors, at, std::move(d));
  results[bind] = text;
}

// What the frame procedure says beside its figures: a reason why there are
// none, or the preconditions of EN ISO 10077-2 the boxes do not meet; the
// first row of the results, so that no figure is read without it.
void set_frame_notes(ParameterMap& results, List& descriptors, const std::wstring& text) {
  set_text_row(results, descriptors, "frame_check", ci::catalog_text("Frame procedure"), 0, text);
}

// Figures the section does not have: no rows, and None in scripts.
void leave_out(ParameterMap& results, List& descriptors, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    erase_row(descriptors, key);
    results[key] = boost::any();
  }
}

// A panel box shorter than this (m) measures nothing: one dragged or
// clipped to a line adds no term and no row (a drawing of many panel areas
// that the frame cut away listed a "Bp 0.00 mm" for each).
constexpr double kNoLength = 1e-9;
// The visible width of the insulation panel that EN ISO 10077-2 asks for at
// least, m.
constexpr double kStandardPanelWidth = 0.190;

bool measured_panel(const BoxDimension& box) {
  return box.GetKind() == BoxDimension::kInsulationPanel && box.GetLength() > kNoLength;
}

// The preconditions of the frame procedure that the boxes fail, said in
// sentences.
struct BoxChecks {
  bool noFrameWidth = false;
  bool panelsExceed = false;  // the panels' term larger than Lf2D
  int emptyPanels = 0;
  std::vector<std::wstring> shortPanels;  // row names with their widths
  std::vector<std::wstring> thinPanels;   // row names

  std::wstring Text() const {
    std::wstring text;
    auto add = [&](const std::wstring& sentence) { text += (text.empty() ? L"" : L" ") + sentence; };
    auto names = [](const std::vector<std::wstring>& rows) {
      std::wstring list;
      for (const std::wstring& row : rows) list += (list.empty() ? L"" : L", ") + row;
      return list;
    };
    if (noFrameWidth) add(ci::translate("The frame boxes give no frame width bf: no Uf."));
    if (panelsExceed)
      add(ci::translate("The panel boxes take more heat than the whole section (Lf2D less Up bp is negative): "
                        "no Uf."));
    if (emptyPanels == 1) add(ci::translate("A panel box has no visible width: it is left out."));
    if (emptyPanels > 1)
      add(ci::translate_filled("%s panel boxes have no visible width: they are left out.",
                               {std::to_wstring(emptyPanels)}));
    if (!shortPanels.empty())
      add(ci::translate_filled("Visible panel width shorter than the 190 mm of EN ISO 10077-2: %s.",
                               {names(shortPanels)}));
    if (!thinPanels.empty()) add(ci::translate_filled("Panel box without thickness: %s.", {names(thinPanels)}));
    return text;
  }
};

const List* flow_entries(const ParameterMap& simulation) {
  const ParameterMap* tree = nullptr;
  const ParameterMap* boundary = nullptr;
  const List* flows = nullptr;
  if (!ci::get_parameter_ptr("advanced_results", simulation, tree) ||
      !ci::get_parameter_ptr("boundary", *tree, boundary) || !ci::get_parameter_ptr("tf_analysis", *boundary, flows))
    return nullptr;
  return flows;
}

// The project's simulator behind the context, for its outcome; null for a
// context of another kind.
SimulationContext::simulator_t* simulator_of(const boost::shared_ptr<ci::i_unknown_t>& context) {
  auto c = boost::dynamic_pointer_cast<SimulationContext>(context);
  return c && c->GetOutcome() ? c->GetOutcome().get() : nullptr;
}

// The name of a direction of the section's axes: as it lies in the section
// turned upright.
std::wstring flow_direction_name(int hint) {
  switch (hint) {
    case 0: return ci::translate("top to bottom");
    case 1: return ci::translate("bottom to top");
    case 2: return ci::translate("right to left");
    default: return ci::translate("left to right");
  }
}

// The same, and how far the section's axes are turned from the drawing's
// where that shows in a tenth of a degree.
std::wstring flow_direction_text(int hint, const ci::geometry::SectionAxes& axes) {
  std::wstring text = flow_direction_name(hint);
  const double degrees = axes.Degrees();
  if (hint >= 0 && std::abs(degrees) >= 0.05) {
    wchar_t angle[32];
    std::swprintf(angle, 32, L"%.1f", degrees);
    text += L" " + ci::translate_filled("(the section turned by %s°)", {angle});
  }
  return text;
}

int opposite_direction(int hint) { return hint ^ 1; }  // 0 <-> 1, 2 <-> 3

// The way the heat crosses the section: from the interior's faces to the
// exterior's (`found`), or back where the exterior is the warmer at the
// run's time (`dT`, interior less exterior, below 0).
ci::geometry::HeatFlowDirection heat_direction(const ci::geometry::HeatFlowDirection& found, double dT) {
  ci::geometry::HeatFlowDirection heat = found;
  if (dT < 0.0 && heat.hint >= 0) heat.hint = opposite_direction(heat.hint);
  return heat;
}

// The direction row of a drawing whose separate sections the heat crosses
// in different directions (or along differently turned axes): each
// section's, numbered as drawn; empty where they agree, or fewer than two
// give one.
std::wstring mixed_directions_text(const ci::geometry::SectionFlows& flows, double dT) {
  if (!flows.Mixed()) return {};
  std::wstring list;
  for (std::size_t k = 0; k < flows.sections.size(); ++k) {
    const ci::geometry::HeatFlowDirection d = heat_direction(flows.sections[k].direction, dT);
    if (!d.found) continue;
    if (!list.empty()) list += L"; ";
    list += ci::translate_filled("section %s: %s", {std::to_wstring(k + 1), flow_direction_text(d.hint, d.axes)});
  }
  return ci::translate_filled("mixed (%s)", {list});
}

// The direction of the axes that the solved section's heat follows, by the
// rule the conditions' faces are read by (SectionAxes::AxisHint); -1 where
// it tells none: along a diagonal (a symmetric corner's heat is as near
// one of its two directions as the other, and the mesh decides which comes
// out nearest), or without a field.
int solved_direction(const ParameterMap& simulation, const ci::geometry::SectionAxes& axes) {
  ci::heat_conduction_2d::simulation_data_ptr_t mesh;
  ci::heat_conduction_2d::simulation_result_ptr_t field;
  if (!ci::get_parameter("simulation_data", simulation, mesh) ||
      !ci::get_parameter("simulation_result", simulation, field) || !mesh || !field)
    return -1;
  return axes.AxisHint(ci::heat_conduction_2d::section_heat_flow(*mesh, *field));
}

// The heat-flow direction of the frame procedure: the one the conditions'
// faces give (from the interior faces to the exterior ones), never the
// setting where the two differ. `used` has no direction (hint -1) when the
// figures are refused, with the reason in `refusal`.
struct FrameDirection {
  ci::geometry::HeatFlowDirection used;
  std::wstring shown;    // the direction row: the direction followed, and the setting where it differs
  std::wstring refusal;
};

// The direction row's text: the direction the heat follows, and the
// setting where it differs. The automatic adiabatic areas follow the
// conditions' faces within the drawing, and the setting where those give
// no direction (the conditions lie on the areas' own outer sides): set
// across the flow, the areas then cover the very faces the heat crosses,
// and the row says which button to set. `set` is the setting as the
// section's axes take it.
std::wstring followed_text(const ci::geometry::HeatFlowDirection& found, int set, bool areasAcross, double dT) {
  const ci::geometry::HeatFlowDirection heat = heat_direction(found, dT);
  std::wstring text = flow_direction_text(heat.hint, heat.axes);
  if (heat.hint == set) return text;
  text += L" (" + ci::translate("found from the conditions; set:") + L" " + flow_direction_name(set) + L")";
  const bool vertical = found.hint == 0 || found.hint == 1, setVertical = set == 0 || set == 1;
  if (areasAcross && vertical != setVertical)
    text += L". " + ci::translate_filled("The generated adiabatic areas follow the setting: set %s.",
                                         {flow_direction_name(heat.hint)});
  return text;
}

FrameDirection judge_direction(int set, const ci::geometry::HeatFlowDirection& found, bool areasAcross,
                               const ParameterMap& simulation, double dT) {
  FrameDirection d;
  if (!found.found) {
    d.refusal = ci::translate(
        "No frame figures: the faces of the interior and exterior conditions give no heat-flow direction.");
    return d;
  }
  // Warmer outside than inside, the heat crosses the other way.
  const int expected = heat_direction(found, dT).hint;
  // The solved heat contradicts the faces only where it clearly follows
  // another direction.
  const int solved = solved_direction(simulation, found.axes);
  if (solved >= 0 && solved != expected) {
    d.refusal = ci::translate_filled("No frame figures: the solved section's heat flows %s, not %s as the faces of "
                                     "its conditions give.",
                                     {flow_direction_name(solved), flow_direction_name(expected)});
    return d;
  }
  d.used = found;
  d.shown = followed_text(found, set, areasAcross, dT);
  return d;
}

// The frame procedure's judgement of a frame section: one frame with one
// panel, and a heat-flow direction its conditions give and its solved heat
// follows; otherwise no frame figures, with the first reason.
FrameDirection judge_frame(const BoxDimensionGenerator& boxes, int set, const ci::geometry::HeatFlowDirection& found,
                           bool areasAcross, const ParameterMap& simulation, double dT) {
  const BoxDimensionGenerator::FrameShape shape = boxes.MeasureFrameShape();
  FrameDirection d;
  if (shape.pieces > 1) {
    d.refusal = ci::translate_filled("No frame figures: the frame procedure measures one frame with one panel, and "
                                     "the drawing holds %s separate sections.",
                                     {std::to_wstring(shape.pieces)});
    return d;
  }
  if (shape.panels > 1) {
    d.refusal = ci::translate_filled("No frame figures: the frame procedure measures one frame with one panel, and "
                                     "the section has %s panels.",
                                     {std::to_wstring(shape.panels)});
    return d;
  }
  return judge_direction(set, found, areasAcross, simulation, dT);
}

// Which rule named the interior whose figures the panel shows (a stored
// couple, the run's own, the side warmer over the year or at the run's
// time), under the exterior's figures; no row without two sides.
void set_sides_note_row(const ParameterMap& simulation, ParameterMap& results, List& descriptors) {
  std::wstring note;
  if (ci::find_descriptor_by_bind("external_t", descriptors) != ci::kNoDescriptor) {
    ParameterMap sides, labels;
    if (ci::get_parameter("sides", simulation, sides) && ci::get_parameter("labels", sides, labels))
      ci::get_parameter("note", labels, note);
    // The zone's conditions where the run chose them by their values.
    std::wstring zone;
    if (ci::get_parameter("zone_rule", sides, zone) && !zone.empty()) note += (note.empty() ? L"" : L"; ") + zone;
  }
  // After the last of the exterior's rows.
  std::size_t at = descriptors.size();
  bool found = false;
  for (const char* bind : {"external_t", "external_r", "in_ex_dt"}) {
    const std::size_t i = ci::find_descriptor_by_bind(bind, descriptors);
    if (i != ci::kNoDescriptor && (!found || i + 1 > at)) at = i + 1, found = true;
  }
  set_text_row(results, descriptors, "sides_note", ci::catalog_text("Sides"), at, note);
}

// The direction row, after the frame figures.
void set_direction_row(ParameterMap& results, List& descriptors, const std::wstring& text) {
  const std::size_t at = ci::find_descriptor_by_bind("internal_t", descriptors);
  set_text_row(results, descriptors, "flow_direction", ci::catalog_text("Heat flow direction"),
               at == ci::kNoDescriptor ? descriptors.size() : at, text);
}

}  // namespace

std::string panel_suffix(int n) {
  if (n == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, " %i", n);
  return text;
}

namespace {

// The interior and exterior sides a simulation's run found.
ci::heat_conduction_2d::SectionSides sides_of(const ParameterMap& simulation) {
  ParameterMap sides;
  ci::get_parameter("sides", simulation, sides);
  return ci::heat_conduction_2d::sides_from_parameter_map(sides);
}

// Why a frame's figures are refused where its sides' values look swapped:
// the side the results name the interior carries the exterior's kind of
// surface resistance, clearly less than the other side's (the room's air
// and the outside's exchanged between the conditions, the faces kept).
// Empty where they do not.
std::wstring swapped_sides_text(const ci::heat_conduction_2d::SectionSides& s) {
  const auto* in = s.Find(s.labelInteriorId);
  const auto* out = s.Find(s.labelExteriorId);
  if (!in || !out || !(in->resistance < 0.5 * out->resistance)) return {};
  const auto quoted = [](const std::wstring& name) { return L"\u201C" + name + L"\u201D"; };
  const auto resistance = [](double r) { return ci::format_number(r, L"%.2f") + L" " + ci::translate("m²K/W"); };
  return ci::translate_filled("No frame figures: the interior's condition %s has the smaller surface resistance (%s) "
                              "and the exterior's %s the larger (%s), the two sides' values look swapped. On the "
                              "Boundary page, give the room's faces the room's air and the outside's faces the "
                              "outside air.",
                              {quoted(in->name), resistance(in->resistance), quoted(out->name),
                               resistance(out->resistance)});
}

}  // namespace

double ComputeL2D(const ParameterMap& simulation) {
  const List* flows = flow_entries(simulation);
  if (!flows) return std::nan("");
  return ci::heat_conduction_2d::section_l2d(sides_of(simulation), *flows);
}

KastrelbindornSimulationTask::~KastrelbindornSimulationTask() = default;

bool KastrelbindornSimulationTask::query_interface(const ci::interface_id_t& id, void* result) {
  if (id != ci::i_task_t::iid) return false;
  *static_cast<boost::shared_ptr<ci::i_task_t>*>(result) = boost::shared_ptr<ci::i_task_t>(shared_from_this());
  return true;
}

bool KastrelbindornSimulationTask::Prepare(const boost::shared_ptr<ci::i_unknown_t>&) { return true; }

void KastrelbindornSimulationTask::ComputeUf(ParameterMap& results, List& descriptors) const {
  double l = 0.0;
  // No frame figures to compute again: a section the procedure does not
  // measure, or one whose figures were refused.
  if (!ci::get_parameter("lf2d_for_uf", results, l)) return;
  double rsi = internalResistance, rse = externalResistance;
  ci::get_parameter("internal_r", results, rsi);
  ci::get_parameter("external_r", results, rse);
  double bf = 0.0;
  int n = 0;
  BoxChecks checks;
  List panelRows;
  forget_panel_rows(results, descriptors);
  if (boxes)
    for (const BoxDimension& box : boxes->GetBoxDimensions()) {
      if (box.GetKind() == BoxDimension::kFrame) {
        bf += box.GetLength();
        continue;
      }
      if (box.GetKind() != BoxDimension::kInsulationPanel) continue;
      if (!measured_panel(box)) {
        ++checks.emptyPanels;
        continue;
      }
      // A panel without conductivity has no defined U: it adds no term
      // rather than turning Uf into NaN.
      if (box.GetConducibility() > DBL_EPSILON)
        l -= box.GetLength() / (box.GetWidth() / box.GetConducibility() + rsi + rse);
      const std::string suffix = panel_suffix(n++);
      const std::wstring row = ci::translate("Bp") + ci::utf8_to_wide(suffix);
      if (box.GetLength() < kStandardPanelWidth - 1e-6) {
        wchar_t width[48];
        std::swprintf(width, 48, L" %.2f mm", box.GetLength() * 1000.0);
        checks.shortPanels.push_back(row + width);
      }
      if (box.GetWidth() <= kNoLength) checks.thinPanels.push_back(row);
      panelRows.push_back(value_descriptor("bp", "Bp", suffix, L"mm", L"%.2f", "bp"));
      panelRows.push_back(value_descriptor("dp", "Dp", suffix, L"mm", L"%.2f", "dp"));
      results["bp" + suffix] = box.GetLength();
      results["dp" + suffix] = box.GetWidth();
      // The panel's transmittance between the two air temperatures, which
      // the term taken off Lf2D multiplies by bp.
      if (box.GetConducibility() > DBL_EPSILON) {
        panelRows.push_back(value_descriptor("up", "Up (panel)", suffix, ci::translate("W/m²K"), L"%.3f", "up"));
        results["up" + suffix] = 1.0 / (box.GetWidth() / box.GetConducibility() + rsi + rse);
      }
    }
  // A frame passes heat: a negative remainder means boxes longer than the
  // panel shows, and its magnitude no transmittance of the frame.
  checks.noFrameWidth = !(bf > kNoLength);
  checks.panelsExceed = !checks.noFrameWidth && l < 0.0;
  if (checks.noFrameWidth) {
    leave_out(results, descriptors, {"bf"});
  } else {
    show_bf_row(descriptors);
    results["bf"] = bf;
  }
  if (checks.noFrameWidth || checks.panelsExceed) {
    leave_out(results, descriptors, {"uf"});
  } else {
    show_uf_row(descriptors);
    results["uf"] = l / bf;
  }
  const std::size_t at = after_rows(descriptors, {"lf2d", "uf", "ug", "bf"});
  descriptors.insert(descriptors.begin() + static_cast<std::ptrdiff_t>(std::min(at, descriptors.size())),
                     panelRows.begin(), panelRows.end());
  set_frame_notes(results, descriptors, checks.Text());
}

void KastrelbindornSimulationTask::SetIncreasedResistanceLength(const ParameterMap& simulation, ParameterMap& results,
                                                                List& descriptors) const {
  // The edges of the interior side's conditions whose resistance is more
  // than the side's own: the increased interior resistance, in the section
  // as drawn.
  const List* flows = flow_entries(simulation);
  ParameterMap record;
  ci::get_parameter("sides", simulation, record);
  const ci::heat_conduction_2d::SectionSides sides = ci::heat_conduction_2d::sides_from_parameter_map(record);
  const ci::heat_conduction_2d::SideCondition* interior = sides.Find(sides.interiorId);
  if (!flows || !interior) return;
  double length = 0.0;
  for (int id : sides.interior) {
    const ci::heat_conduction_2d::SideCondition* c = sides.Find(id);
    if (!c || !(c->resistance > interior->resistance) || id < 0 || static_cast<std::size_t>(id) >= flows->size())
      continue;
    length += ci::parameter_value<double>("length", (*flows)[static_cast<std::size_t>(id)]);
  }
  if (!(length > 0.0)) return;
  results["increased_r_length"] = length;
  const std::size_t at = after_rows(descriptors, {"lf2d", "uf", "ug", "bf", "bp", "dp", "up"});
  descriptors.insert(descriptors.begin() + static_cast<std::ptrdiff_t>(std::min(at, descriptors.size())),
                     value_descriptor("increased_r_length", "Increased resistance length", "", L"mm", L"%.1f",
                                      "inc_r_length"));
}

bool KastrelbindornSimulationTask::Run(const boost::shared_ptr<ci::i_unknown_t>& context, const ParameterMap& input,
                                       const List& inputDescriptors, ParameterMap& results, List& descriptors,
                                       ci::heat_conduction_2d::task_progress_t progress) {
  if (RunSimulations(context, input, inputDescriptors, results, descriptors, std::move(progress))) return true;
  // A stopped or failed run leaves no half of its figures behind: nothing
  // of it is shown or drawn as if it were the section's result.
  results.clear();
  descriptors.clear();
  return false;
}

double KastrelbindornSimulationTask::WriteSides(const ParameterMap& simulation, ParameterMap& results) {
  ParameterMap sides;
  ci::get_parameter("sides", simulation, sides);
  const bool two = ci::parameter_value<std::string>("kind", sides) == "two";
  // The figures of the sides the results name, or none (None in scripts)
  // where the edges give no two. A record of an older run has no labels:
  // its sides are the ones it named.
  ParameterMap labels;
  if (!ci::get_parameter("labels", sides, labels)) labels = sides;
  auto write = [&](const char* key) {
    double v = 0.0;
    if (two && ci::get_parameter(key, labels, v))
      results[key] = v;
    else
      results[key] = boost::any();
  };
  for (const char* key : {"internal_t", "internal_r", "internal_inc_r", "internal_hum", "external_t", "external_r"})
    write(key);
  // The frame figures, and the direction their check expects, follow the
  // sides the strips and zones were made for.
  if (two) {
    ci::get_parameter("internal_r", sides, internalResistance);
    ci::get_parameter("internal_inc_r", sides, increasedInternalResistance);
    ci::get_parameter("external_r", sides, externalResistance);
  }
  if (!two) {
    results["in_ex_dt"] = boost::any();
    return 0.0;
  }
  results["in_ex_dt"] =
      ci::parameter_value<double>("internal_t", results) - ci::parameter_value<double>("external_t", results);
  return ci::parameter_value<double>("internal_t", sides) - ci::parameter_value<double>("external_t", sides);
}

bool KastrelbindornSimulationTask::RunSimulations(const boost::shared_ptr<ci::i_unknown_t>& context,
                                                  const ParameterMap& input, const List&, ParameterMap& results,
                                                  List& descriptors, ci::heat_conduction_2d::task_progress_t progress) {
  boost::shared_ptr<i_simulator_t> simulator;
  if (!context || !context->query_interface(i_simulator_t::iid, &simulator)) return false;
  SimulationContext::simulator_t* front = simulator_of(context);

  results["simulation_1"] = ParameterMap();
  results["simulation_2"] = ParameterMap();
  ParameterMap& m1 = boost::any_cast<ParameterMap&>(results["simulation_1"]);
  List boundaries;
  simulator->GetBoundaries(0, 0, 0, boundaries);
  List v1, v2;
  // Every group's section lines are computed on the section as drawn (mode
  // 3, the thermal results without a change of the areas). The second
  // simulation, which gives the areas inside the first group's outlines the
  // standard panel, runs only when there are such outlines: without them
  // it would solve the same section again and show psi and Ug of a glazing
  // the section does not have.
  const int groups = boxes ? boxes->CountElementsGroups() : 0;
  const std::vector<int> asDrawn(static_cast<std::size_t>(groups), 3);
  std::vector<int> withPanel = asDrawn;
  const bool panel = boxes && boxes->HasPanelOutlines();
  if (panel) withPanel.front() = 1;
  const bool both =
      panel && simulator->Simulate(0, 0, 0, withPanel, boundaries, input,
                                   boost::any_cast<ParameterMap&>(results["simulation_2"]), v2, progress);
  if (!both) {
    // A stopped run ends here; any other failure of the panel simulation
    // leaves the section as drawn.
    if (panel && front && front->GetStatus() == ci::heat_conduction_2d::kSimulationStopped) return false;
    results.erase("simulation_2");
  }
  // Simulation 1 feeds psi and Ug: neither may come from a failed run.
  if (!simulator->Simulate(0, 0, 0, asDrawn, boundaries, input, m1, v1, progress)) return false;
  if (both) {
    v1.insert(v1.begin(), lf2d_descriptor());
    v2.insert(v2.begin(), lf2d_descriptor());
  }
  const double dT = WriteSides(m1, results);
  descriptors = base_descriptors(std::move(v1));
  const double l1 = ComputeL2D(m1);
  const double l2 = both ? ComputeL2D(boost::any_cast<const ParameterMap&>(results["simulation_2"])) : l1;
  const bool coupled = std::isfinite(l2);
  if (coupled) {
    results["lf2d"] = l2;
  } else {
    leave_out(results, descriptors, {"lf2d"});
    std::wstring why = ci::parameter_value<std::wstring>("l2d_note", ci::parameter_value<ParameterMap>("sides", m1));
    if (why.empty()) why = ci::translate("The run gives no heat flow of the interior or exterior conditions: no L2D.");
    set_text_row(results, descriptors, "lf2d_check", ci::catalog_text("Lf2D"), 0, why);
  }
  for (const char* key : {"internal_t", "internal_r", "internal_inc_r", "internal_hum", "external_t", "external_r",
                          "in_ex_dt"})
    if (results[key].empty()) erase_row(descriptors, key);
  set_sides_note_row(m1, results, descriptors);

  // The frame figures belong to frames, measured across the heat-flow
  // direction the conditions' faces give; the setting only where they give
  // none, and then there are no frame figures.
  ParameterMap globals;
  ci::get_parameter("global_parameters", input, globals);
  int button = 0;
  ci::get_parameter_int("flow_direction_hint", globals, button);
  const ci::geometry::HeatFlowDirection found =
      boxes ? boxes->FindHeatFlowDirection() : ci::geometry::HeatFlowDirection();
  const int set = found.axes.NearestHint(ci::geometry::flow_direction_from_hint(button));
  const bool areasAcross = boxes && boxes->GeneratedAreasAcross(found.found ? found.hint : -1);
  const bool frame = boxes && boxes->IsFrameSection();
  // Separate sections the heat crosses in different directions: each is
  // said, never one for all.
  const std::wstring mixed = boxes ? mixed_directions_text(boxes->FindSectionFlows(), dT) : std::wstring();
  FrameDirection direction;
  if (frame) {
    direction = judge_frame(*boxes, set, found, areasAcross, m1, dT);
    if (direction.used.hint < 0 && !mixed.empty()) direction.shown = mixed;
  } else {
    // No frame figures, but the increased resistances followed it.
    if (!mixed.empty())
      direction.shown = mixed;
    else if (found.found && heat_direction(found, dT).hint != set)
      direction.shown = followed_text(found, set, areasAcross, dT);
    // A frame whose panel is of another material: say what is missing.
    if (boxes && boxes->HasFrameParts())
      direction.refusal = ci::translate(
          "No frame figures: the section has no insulation panel (an area of the EN ISO 10077-2 insulation panel "
          "material, or an outline in the EN ISO 10077-2 insulation panel elements group) and no frame box of "
          "your own.");
  }
  if (boxes) boxes->Generate(direction.used);
  // Uf counts the room's increased resistance beside the frame: a run that
  // made no zone where the settings ask for one gives none, and says why.
  std::wstring zoneNote;
  ci::get_parameter("zone_note", m1, zoneNote);
  if (zoneNote.empty()) zoneNote = swapped_sides_text(sides_of(m1));
  if (frame && direction.used.hint >= 0 && coupled && zoneNote.empty()) {
    results["lf2d_for_uf"] = l2;
    ComputeUf(results, descriptors);
  } else {
    leave_out(results, descriptors, {"lf2d_for_uf", "uf", "bf"});
    const bool uncoupled = frame && direction.refusal.empty() && !coupled;
    std::wstring why = uncoupled ? ci::translate("No frame figures: the section has no L2D.") : direction.refusal;
    if (frame && why.empty()) why = zoneNote;
    set_frame_notes(results, descriptors, why);
  }
  set_direction_row(results, descriptors, direction.shown);
  SetIncreasedResistanceLength(m1, results, descriptors);
  if (!both) return true;

  ParameterMap& m2 = boost::any_cast<ParameterMap&>(results["simulation_2"]);
  m1["lf2d"] = std::isfinite(l1) ? boost::any(l1) : boost::any();
  m2["lf2d"] = coupled ? boost::any(l2) : boost::any();
  if (boxes) {
    boost::shared_ptr<ci::heat_conduction_2d::boundary_graph_t> graph;
    ci::get_parameter("boundary_graph", m1, graph);
    boxes->SetBoundaryGraph(graph);
  }
  double uf = 0.0;
  if (ci::get_parameter("uf", results, uf)) {
    // The same frame width as Uf divides by, so that psi and Uf agree for
    // several frame boxes.
    double psi = l1 - ci::parameter_value<double>("bf", results) * uf;
    int n = 0;
    for (const BoxDimension& box : boxes->GetBoxDimensions()) {
      if (!measured_panel(box)) continue;
      const double r = boxes->ComputeResistance(box);
      const double ug = r > 0.0 ? 1.0 / (r + internalResistance + externalResistance) : 0.0;
      psi -= ug * box.GetLength();
      const std::string suffix = panel_suffix(n++);
      insert_after(descriptors, "uf", value_descriptor("ug", "Ug", suffix, ci::translate("W/m²K"), L"%.3f", "ug"));
      results["ug" + suffix] = ug;
    }
    results["psi"] = psi;
    const bool noted = ci::find_descriptor_by_bind("frame_check", descriptors) != ci::kNoDescriptor;
    insert_at(descriptors, noted ? 1 : 0, value_descriptor("psi", "ψ", "", L"W/mK", L"%.3f", "psi"));
  } else {
    // psi takes off Uf bf: without them there is none.
    results["psi"] = boost::any();
  }
  descriptors.push_back(tab_descriptor(2, std::move(v2)));
  return true;
}

}  // namespace Ombrelquasite
