// Reading the rendering settings when a step is prepared. The fallbacks
// used for absent keys are the readers' own and differ from the node's
// defaults on purpose (they apply to entries a reset removes).
#include <algorithm>
#include <set>

#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/rendering/render_set.h"

namespace ci::heat_conduction_2d {

namespace {

// Returns a reference into the caller's map, so the result must not outlive it. A key that isn't
// found gives an empty map instead, which lets callers chain nested lookups without checks: each
// later read simply takes its fallback.
const ParameterMap& group_of(const ParameterMap& map, const char* key) {
  const ParameterMap* g = nullptr;
  return get_parameter_ptr(key, map, g) ? *g : empty_parameter_map();
}

// The by-value fallback doubles as the output slot, so it comes back unchanged when the lookup
// fails. T is deduced from it, so the literal decides the type asked for: 0.0 reads a double, 10
// an int, and text needs std::string("...") rather than a bare literal.
template <class T>
T read(const ParameterMap& map, const char* key, T fallback) {
  get_parameter(key, map, fallback);
  return fallback;
}

// "solid" and unknown names alike give 0.
int style_of(const std::string& style) {
  if (style == "dot") return 1;
  if (style == "dot_line") return 2;
  return 0;
}

// Without withPoints, min_temperature_points keeps the value it already had in out.
void read_gradient(const ParameterMap& g, bool withPoints, GradientSettings& out) {
  out.auto_extent = read(g, "gradient_auto_extent", true);
  if (withPoints) out.min_temperature_points = read(g, "min_temperature_points", true);
  out.extent_min = read(g, "gradient_extent_min", 0.0);
  out.extent_max = read(g, "gradient_extent_max", 0.0);
}

// lo and hi are copies, so a manual extent applies to this sequence only.
void add_sequence(const ParameterMap& sequence, const LabelSettings& labels, double lo, double hi,
                  std::vector<IsothermLine>& lines) {
  if (!read(sequence, "active", true)) return;
  const bool showLabels = read(sequence, "labels", true);
  if (!read(sequence, "auto_extent", true)) {
    lo = read(sequence, "extent_min", 0.0);
    hi = read(sequence, "extent_max", 0.0);
  }
  const int count = read(sequence, "count", 10);
  const rgba colour = read(sequence, "color", rgba(0, 0, 0, 0));
  const double width = read(sequence, "width", 1.0);
  // Dividing by count + 1 keeps the lines off both ends of the range: 4 lines over 0..20 lie at 4,
  // 8, 12 and 16. A count of zero or less adds nothing.
  for (int i = 1; i <= count; ++i) {
    IsothermLine line;
    line.value = lo + double(i) / double(count + 1) * (hi - lo);
    line.colour = colour;
    line.width = width;
    line.labels = showLabels;
    line.label_settings = labels;
    lines.push_back(line);
  }
}

void add_custom(const ParameterMap& custom, const LabelSettings& labels, std::vector<IsothermLine>& lines) {
  for (const auto& [key, value] : custom) {
    // The pointer form of any_cast yields null instead of throwing, so entries that hold no map,
    // such as the "__descriptor_name__" string, are skipped.
    const ParameterMap* entry = boost::any_cast<ParameterMap>(&value);
    if (!entry || !read(*entry, "active", true)) continue;
    IsothermLine line;
    // Custom temperatures are taken as given, without a check against the step's range.
    line.value = read(*entry, "temperature", 0.0);
    line.labels = read(*entry, "labels", false);
    line.label_settings = labels;
    line.colour = read(*entry, "color", rgba(0, 0, 0, 1));
    line.width = read(*entry, "width", 0.0);
    line.style = style_of(read(*entry, "style", std::string("solid")));
    lines.push_back(line);
  }
}

void add_condensation_lines(const ParameterMap& c, double lo, double hi,
                            const std::vector<BoundaryHumidity>& boundaries, const std::string& variant,
                            StepRenderingState& state) {
  CondensationSettings& settings = state.condensation;
  const bool showDew = read(c, "show_dew_isotherm", true);
  settings.dew_colour = read(c, "dew_color", settings.dew_colour);
  const bool showMould = read(c, "show_mold_isotherm", true);
  settings.mould_colour = read(c, "mold_color", settings.mould_colour);
  const double width = read(c, "isotherms_width", 1.0);
  const std::string mode = read(c, "show_isotherms", std::string("every"));
  const bool showLabels = read(c, "show_labels", true);
  read_label_settings(c, settings.labels);
  // Returns only after the colours and label settings are filled in, so "none" drops the lines but
  // not those settings.
  if (mode == "none") return;
  // Sets sort the values and merge exactly equal ones, so boundaries sharing a dew point give one
  // line.
  std::set<double> dews, moulds;
  for (const BoundaryHumidity& b : boundaries) {
    // A boundary is skipped only when both lengths are practically zero; either one alone keeps
    // both its dew and its mould value.
    if (mode == "condensation_only" && b.dew_length < DBL_EPSILON && b.mould_length < DBL_EPSILON) continue;
    const bool dependent = mode == "simulation_dependent";
    if (showDew && (!dependent || variant == "dew") && lo <= b.dew && b.dew <= hi) dews.insert(b.dew);
    // The mould value is compared with the dew value of the same boundary: dew 11 and mould 11
    // give just the dew line.
    if (showMould && (!dependent || variant == "mold") && b.mould != b.dew && lo <= b.mould && b.mould <= hi)
      moulds.insert(b.mould);
  }
  // colour is a copy: the isotherm's own key overrides it for the lines, while the colour stored
  // in settings stays as read.
  auto add = [&](const std::set<double>& values, rgba colour, const char* isothermKey) {
    get_parameter(isothermKey, c, colour);
    for (double v : values) {
      IsothermLine line;
      line.value = v;
      line.colour = colour;
      line.width = width;
      line.labels = showLabels;
      line.label_settings = settings.labels;
      state.condensation_lines.push_back(line);
    }
  };
  add(dews, settings.dew_colour, "dew_isotherm_color");
  add(moulds, settings.mould_colour, "mold_isotherm_color");
}

}  // namespace

// Number of grid steps along the longer side. An unknown name gives 200, whereas an absent setting
// is read as "medium" and gives 300.
int isotherm_quality_count(const std::string& quality) {
  if (quality == "low") return 150;
  if (quality == "medium") return 300;
  if (quality == "high") return 600;
  if (quality == "very_high") return 1200;
  return 200;
}

// Overwrites these four fields even when their keys are absent, so earlier values in out don't
// survive.
void read_label_settings(const ParameterMap& g, LabelSettings& out) {
  out.colour = read(g, "labels_color", rgba(0, 0, 0, 1));
  out.background_colour = read(g, "labels_bk_color", rgba(1, 1, 1, 1));
  out.background = read(g, "labels_background", false);
  out.distance = read(g, "labels_distance", 0.0);
}

// The index into boundary_analysis serves as the boundary id for the solver. Ids it rejects are
// left out, so positions in the result need not match ids. Without a solver the result is empty.
std::vector<BoundaryHumidity> collect_boundary_humidity(const SimulationData<boundary_graph_t>& data,
                                                        const SimulationAnalysis<boundary_graph_t>& analysis,
                                                        double time) {
  std::vector<BoundaryHumidity> out;
  BoundarySolver* solver = data.boundary_solver.get();
  if (!solver) return out;
  for (std::size_t b = 0; b < analysis.boundary_analysis.size(); ++b) {
    const int id = static_cast<int>(b);
    if (!solver->IsValidId(id)) continue;
    BoundaryHumidity h;
    h.dew = solver->GetDewPointTemperature(id, time);
    h.mould = solver->GetCriticalSurfaceTemperature(id, time);
    h.dew_length = analysis.boundary_analysis[b].dew_length;
    h.mould_length = analysis.boundary_analysis[b].mold_length;
    out.push_back(h);
  }
  return out;
}

StepRenderingState read_step_rendering_state(const ParameterMap& settings, bool hasBounds, double width,
                                             double height, double lo, double hi,
                                             const std::vector<BoundaryHumidity>& boundaries,
                                             const std::string& boundaryVariant) {
  StepRenderingState s;
  const ParameterMap& general = group_of(settings, "general");
  s.graphs_height = read(general, "graphs_height", 0.1);
  // Automatic height replaces the value just read, but only when bounds are known: a 2 by 1
  // section gives 0.25.
  if (read(general, "graphs_auto_height", true) && hasBounds) s.graphs_height = std::min(width, height) * 0.25;

  const ParameterMap& temperature = group_of(settings, "temperature");
  read_gradient(temperature, true, s.temperature);
  read_label_settings(temperature, s.temperature.labels);
  read_gradient(group_of(settings, "flow"), false, s.flow);

  const ParameterMap& isotherms = group_of(settings, "isotherms");
  const ParameterMap& isoGeneral = group_of(isotherms, "general");
  const int q = isotherm_quality_count(read(isoGeneral, "quality", std::string("medium")));
  LabelSettings isoLabels;
  read_label_settings(isoGeneral, isoLabels);
  const double side = std::max(width, height);
  // Without bounds, or with a zero size, the step falls back to 1.0 and so is never zero. A longer
  // side of 2 at "very_high" gives 2 / 1200, and the coarse step is 0.02 at any quality.
  s.isotherm_step = hasBounds && side > 0.0 ? side / q : 1.0;
  s.coarse_isotherm_step = hasBounds && side > 0.0 ? side / 100.0 : 1.0;
  // Sequence lines come first and custom ones are appended, neither sorted nor merged, so equal
  // temperatures stay as separate lines.
  add_sequence(group_of(isotherms, "sequence"), isoLabels, lo, hi, s.isotherm_lines);
  add_custom(group_of(isotherms, "custom"), isoLabels, s.isotherm_lines);

  add_condensation_lines(group_of(settings, "condensation"), lo, hi, boundaries, boundaryVariant, s);
  return s;
}

}  // namespace ci::heat_conduction_2d
