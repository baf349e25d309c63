/*
 * Supplies the descriptors of a boundary condition's parameters, builds default conditions,
 * converts flat ones and decides when two are equal. A condition is a parameter map with identity
 * fields at the top and one nested map of physical values for each variant: flows, dew and mold.
 * The descriptor lists are shared and built on first use, the combined list from the base and
 * physical lists, and the grid list from the combined one. Trimming edits the lists in place and
 * must finish before other threads read them. Equality compares the described fields first, then
 * the values that the chosen kinds use.
 */
#include "engine/heat_conduction_2d/boundary_condition.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "engine/core/math/vec.h"
#include "engine/core/numeric/interpolation_curve.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/surface_identity.h"

namespace ci::heat_conduction_2d {

// Set once the trim has finished. boundary_conditions_equal reads it to decide whether
// "temperature" still counts among the described fields.
std::atomic<bool> boundary_descriptors_trimmed{false};

namespace {

using Choices = std::vector<std::pair<std::wstring, std::string>>;

// The literals are wrapped in std::string because boost::any keeps the exact type given: a bare
// const char* would be stored as a pointer, and a later read as std::string would fail.
ParameterMap descriptor(const char* bind, const char* type, std::wstring name, boost::any def) {
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["name"] = std::move(name);
  // With an empty def the "default" key is left out altogether, not stored as an empty value.
  if (!def.empty()) d["default"] = std::move(def);
  return d;
}

// The parameters are of type double, so an integer literal from a caller is still stored as a
// double. Unit and tag may be null, in which case their keys are absent.
ParameterMap double_descriptor(const char* bind, std::wstring name, double def, double min,
                               double max, const wchar_t* unit, const wchar_t* format,
                               const wchar_t* tag) {
  ParameterMap d = descriptor(bind, "double", std::move(name), def);
  d["min"] = min;
  d["max"] = max;
  if (unit) d["unit"] = std::wstring(unit);
  d["format"] = std::wstring(format);
  if (tag) d["__tag__"] = std::wstring(tag);
  return d;
}

// Each pair holds a translated label and the value that is stored. The stored words are the ones
// same_quantity compares against, so a change here has to be made there too.
Choices temperature_choices() {
  return {{translate("Constant"), "fixed"},
          {translate("By climatic zone"), "climatic_zone"},
          {translate("Houses interior"), "houses"},
          {translate("Per month"), "per_month"},
          {translate("Proportional to internal/external"), "int_ext_prop"},
          {translate("Proportional to external"), "ext_prop"}};
}

std::vector<ParameterMap> build_base_descriptors() {
  std::vector<ParameterMap> list;
  list.push_back(descriptor("id", "int", L"ID", 0));
  {
    ParameterMap d = descriptor("name", "string", translate("Name"), translate("Boundary"));
    d["__tag__"] = std::wstring(L"name");
    list.push_back(std::move(d));
  }
  {
    // The default has to be a std::string equal to the second half of one of the choices below,
    // not one of the translated labels.
    ParameterMap d = descriptor("type", "choice", translate("Type"), std::string("environment_air"));
    d["__tag__"] = std::wstring(L"type");
    d["choices"] = Choices{{translate("Environment air"), "environment_air"},
                           {translate("Boundary temperature"), "fixed_temperature"}};
    list.push_back(std::move(d));
  }
  list.push_back(descriptor("color", "color", translate("Col."), math::vec4<float>(1, 0, 0, 1)));
  list.push_back(descriptor("group", "string", translate("Group"), std::wstring(L"0")));
  return list;
}

std::vector<ParameterMap> build_physical_descriptors() {
  std::vector<ParameterMap> list;
  {
    // The key names follow a pattern that same_quantity relies on: a prefix such as
    // "air_temperature" holds the constant, and prefix + "_type" and prefix + "_factor" hold its
    // kind and its share.
    ParameterMap d = descriptor("air_temperature_type", "choice", translate("Air temperature type"),
                                std::string("fixed"));
    d["choices"] = temperature_choices();
    d["__tag__"] = std::wstring(L"at_ty");
    list.push_back(std::move(d));
  }
  list.push_back(double_descriptor("air_temperature", translate("Air T"), 0.0, -1000.0, 1000.0,
                                   L"°C", L"%.3f", L"air_t"));
  // A share between 0 and 1, compared only for the kinds "int_ext_prop" and "ext_prop".
  list.push_back(double_descriptor("air_temperature_factor", translate("Air T factor"), 0.5, 0.0,
                                   1.0, nullptr, L"%.3f", nullptr));
  {
    ParameterMap d = descriptor("temperature_type", "choice", translate("Temperature type"),
                                std::string("fixed"));
    d["choices"] = temperature_choices();
    d["__tag__"] = std::wstring(L"t_ty");
    list.push_back(std::move(d));
  }
  list.push_back(double_descriptor("temperature", translate("Boundary T"), 0.0, -1000.0, 1000.0,
                                   L"°C", L"%.3f", L"b_t"));
  list.push_back(double_descriptor("temperature_factor", translate("T factor"), 0.5, 0.0, 1.0,
                                   nullptr, L"%.3f", nullptr));
  list.push_back(double_descriptor("surface_resistance", L"R", 0.1, 0.0, 1000.0, L"m²K/W", L"%.4f",
                                   L"r"));
  {
    ParameterMap d = descriptor("humidity_type", "choice", translate("Humidity type"),
                                std::string("fixed"));
    // Beyond the first three, these are humidity classes. They carry no number of their own, and
    // variant_values_equal treats two equal classes as equal humidity.
    d["choices"] = Choices{{translate("Constant"), "fixed"},
                           {translate("By climatic zone"), "climatic_zone"},
                           {translate("Per month"), "per_month"},
                           {translate("Storages"), "storages"},
                           {translate("Stores, offices"), "stores_offices"},
                           {translate("Low populated houses"), "low_populated_houses"},
                           {translate("Hi. pop. (Gyms, Kitchens)"), "highly_populated_houses"},
                           {translate("Spec. build. (Dist., Pools)"), "special_buildings"}};
    list.push_back(std::move(d));
  }
  list.push_back(
      double_descriptor("humidity", translate("H"), 0.65, 0.0, 100.0, L"%", L"%.1f", L"h"));
  list.push_back(double_descriptor("phi_sat", translate("φ sat."), 0.8, 0.0, 100.0, L"%", L"%.1f",
                                   L"p_sat"));
  list.push_back(descriptor("analysis_group", "string", translate("Analysis group"), std::wstring()));
  return list;
}

// Copies both lists as they stand at this moment. Later changes to either one do not reach the
// result, which is why the trim builds it again.
std::vector<ParameterMap> build_condition_descriptors() {
  std::vector<ParameterMap> list = boundary_base_descriptors();
  const auto& physical = boundary_physical_descriptors();
  list.insert(list.end(), physical.begin(), physical.end());
  return list;
}

// Starts from the combined list and takes out the kind selectors, the air temperature and the
// factors.
std::vector<ParameterMap> build_grid_descriptors() {
  std::vector<ParameterMap> list = boundary_condition_descriptors();
  for (const char* bind : {"type", "temperature_type", "air_temperature_type", "humidity_type",
                           "flow_rate_type", "air_temperature", "air_temperature_factor",
                           "temperature_factor"})
    erase_descriptor(bind, ParameterVectorRef(&list), "");
  return list;
}

// Serialises the start-up trim against itself; readers take no lock because
// the trim runs before any worker thread exists.
std::mutex& trim_mutex() {
  static std::mutex m;
  return m;
}

}  // namespace

// Function-local statics: the first use builds the list exactly once even if
// two threads ask at the same time.
std::vector<ParameterMap>& boundary_base_descriptors() {
  static std::vector<ParameterMap> list = build_base_descriptors();
  return list;
}

// Handed out as a mutable reference because the trim erases entries in place. A caller that needs
// a shorter list for itself should copy it first, as boundary_conditions_equal does.
std::vector<ParameterMap>& boundary_physical_descriptors() {
  static std::vector<ParameterMap> list = build_physical_descriptors();
  return list;
}

std::vector<ParameterMap>& boundary_condition_descriptors() {
  static std::vector<ParameterMap> list = build_condition_descriptors();
  return list;
}

// Trims nothing, despite its name: it returns the shared list made by build_grid_descriptors, with
// the static built on the first call.
std::vector<ParameterMap>& trim_boundary_descriptors() {
  static std::vector<ParameterMap> list = build_grid_descriptors();
  return list;
}

// These are the keys of the nested maps inside a condition. The display names below follow the
// same order, so index 1 is "dew" in both lists; keep them in step.
const std::vector<std::string>& boundary_condition_variants() {
  static const std::vector<std::string> names{"flows", "dew", "mold"};
  return names;
}

// The texts are translated once, on the first call, and then kept, so a language chosen later does
// not change them.
const std::vector<std::wstring>& boundary_variant_names() {
  static const std::vector<std::wstring> names{translate("Flows"), translate("Dew"),
                                               translate("Mold")};
  return names;
}

// Fills the top level from the combined list, then gives each variant its own full set of physical
// defaults. The "base" entries form a chain: mold refers to dew, and dew refers to flows.
void make_default_boundary_condition(ParameterMap& condition) {
  fill_parameter_map_defaults(condition, ParameterVectorRef(&boundary_condition_descriptors()),
                              false, true);
  ParameterVectorRef physical(&boundary_physical_descriptors());
  ParameterMap flows, dew, mold;
  fill_parameter_map_defaults(flows, physical, false, true);
  fill_parameter_map_defaults(dew, physical, false, true);
  fill_parameter_map_defaults(mold, physical, false, true);
  dew["base"] = std::string("flows");
  // Replaces the default of 0.8, which flows and mold keep. It has to come after the defaults are
  // filled in.
  dew["phi_sat"] = 1.0;
  mold["base"] = std::string("dew");
  condition["flows"] = std::move(flows);
  condition["dew"] = std::move(dew);
  condition["mold"] = std::move(mold);
}

// Turns a flat condition into one with three variants. The flat values are copied first, because
// the steps below erase them from the top level and the variants are then built from the copy.
void convert_legacy_boundary_condition(ParameterMap& condition) {
  ParameterMap copy = condition;

  // The condensation runs of the flat form used their own resistance.
  double r = 0.0;
  // Read before the erase below removes the fallback value. With surface_resistance 0.13 and
  // surface_resistance_cond 0.25, flows keeps 0.13 while dew and mold get 0.25; without the second
  // key all three get 0.13.
  if (!get_parameter("surface_resistance_cond", condition, r))
    get_parameter("surface_resistance", condition, r);

  // Physical values now belong to the variants, so those on the physical list leave the top level.
  for (const ParameterMap& d : boundary_physical_descriptors())
    condition.erase(parameter_value<std::string>("bind", d));
  // The opposite cut: identity fields stay at the top level and are not repeated in the variants.
  for (const char* key : {"id", "name", "type", "color", "group"}) copy.erase(key);

  // Dew and mold are copied from the flat values before the move into "flows" further down empties
  // them. Moving that line up would leave both variants without their values.
  ParameterMap dew = copy;
  dew["base"] = std::string("flows");
  dew["surface_resistance"] = r;
  dew["phi_sat"] = 1.0;
  ParameterMap mold = copy;
  mold["base"] = std::string("dew");
  mold["surface_resistance"] = r;
  condition["flows"] = std::move(copy);
  condition["dew"] = std::move(dew);
  condition["mold"] = std::move(mold);

  // The flat form kept the group as a number; the variant form keeps text.
  // A group that is already text is kept rather than turned into "0".
  std::wstring text;
  int group = 0;
  // Three cases: a number 3 becomes the text "3", existing text is read by the second call and
  // kept, and a missing group becomes "0" from the initial value.
  if (get_parameter("group", condition, group) || !get_parameter("group", condition, text))
    text = std::to_wstring(group);
  condition["group"] = text;
}

namespace {

// Brings float, double and int lists to one type, so that lists stored with different element
// types can be compared. On false the output list is left as it was.
bool numbers_of(const boost::any& a, std::vector<double>& list) {
  if (const auto* f = boost::any_cast<std::vector<float>>(&a)) return list.assign(f->begin(), f->end()), true;
  if (const auto* d = boost::any_cast<std::vector<double>>(&a)) return list = *d, true;
  if (const auto* i = boost::any_cast<std::vector<int>>(&a)) return list.assign(i->begin(), i->end()), true;
  return false;
}

// Null means that the key is absent, which differs from a key holding an empty value. The pointer
// refers into the map and is valid only while that entry exists.
const boost::any* value_at(const ParameterMap& m, const std::string& key) {
  const auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

// Two absent keys count as equal; a key present on one side only is a difference, even if its
// value equals the default.
bool same_at(const ParameterMap& a, const ParameterMap& b, const std::string& key) {
  const boost::any* x = value_at(a, key);
  const boost::any* y = value_at(b, key);
  if (!x || !y) return !x && !y;
  return same_condition_value(*x, *y);
}

// A map without a kind counts as "fixed", so leaving the key out and writing "fixed" compare as
// equal.
std::string kind_at(const ParameterMap& m, const std::string& key) {
  std::string kind = "fixed";
  get_parameter(key, m, kind);
  return kind;
}

// The keys a run reads for a value of prefix `p` of its kind.
bool same_quantity(const ParameterMap& a, const ParameterMap& b, const std::string& p) {
  // Kinds are compared first, then only the keys of that kind. With prefix "temperature" and kind
  // "per_month", just temperature_per_month is compared, so a constant left over from an earlier
  // choice makes no difference.
  const std::string kind = kind_at(a, p + "_type");
  if (kind != kind_at(b, p + "_type")) return false;
  std::vector<std::string> keys;
  if (kind == "fixed")
    keys = {p};
  else if (kind == "climatic_zone")
    keys = {p + "_climatic_country", p + "_climatic_city", p + "_climatic_town", p + "_climatic_altitude"};
  else if (kind == "houses")
    keys = {p + "_houses"};
  else if (kind == "per_month")
    keys = {p + "_per_month"};
  else if (kind == "int_ext_prop" || kind == "ext_prop")
    keys = {p + "_factor"};
  else if (kind == "curve")
    keys = {p + "_curve"};
  // A kind not listed above leaves keys empty, and all_of is true for an empty range, so two such
  // values are equal as soon as their kinds match.
  return std::all_of(keys.begin(), keys.end(), [&](const std::string& k) { return same_at(a, b, k); });
}

}  // namespace

// Numbers and number lists are tried first because they may match across storage types, such as
// int 1 and double 1.0. The remaining types must be the same on both sides.
bool same_condition_value(const boost::any& a, const boost::any& b) {
  // The tolerance is absolute up to magnitude 1 and relative above it: 0 and 0.0000005 are equal,
  // and for 1000 the allowed difference is about 0.001.
  const auto near = [](double x, double y) {
    return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
  };
  double x = 0, y = 0;
  // The test on the left stops at the first number found and may leave y unread, so both sides are
  // read again on the right. A number against a non-number is unequal.
  if (condition_number(a, x) || condition_number(b, y)) return condition_number(a, x) && condition_number(b, y) && near(x, y);
  std::vector<double> u, w;
  // The same pattern for lists: w may still be unfilled when a matched, so the next line reads
  // both again before their sizes are compared.
  if (numbers_of(a, u) || numbers_of(b, w)) {
    if (!numbers_of(a, u) || !numbers_of(b, w) || u.size() != w.size()) return false;
    for (std::size_t i = 0; i < u.size(); ++i)
      if (!near(u[i], w[i])) return false;
    return true;
  }
  using Curve = numeric::InterpolationCurveBuilder<double>;
  if (const auto* c = boost::any_cast<Curve>(&a)) {
    const auto* d = boost::any_cast<Curve>(&b);
    return d && c->IsSameCurve(*d);
  }
  if (const auto* t = boost::any_cast<std::string>(&a)) {
    const auto* r = boost::any_cast<std::string>(&b);
    return r && *r == *t;
  }
  if (const auto* t = boost::any_cast<std::wstring>(&a)) {
    const auto* r = boost::any_cast<std::wstring>(&b);
    return r && *r == *t;
  }
  // A bool is not accepted by condition_number, so true and the number 1 are different values.
  if (const auto* t = boost::any_cast<bool>(&a)) {
    const auto* r = boost::any_cast<bool>(&b);
    return r && *r == *t;
  }
  // Reached when a is of none of the types above. Two empty values are equal; a type not handled
  // here is unequal to everything, even to an identical value.
  return a.empty() && b.empty();
}

// Compares what counts for the given type of condition, key by key. Resistance, phi_sat and flow
// rate are compared for every type, and temperature and humidity only where the type uses them.
bool variant_values_equal(const std::string& type, const ParameterMap& a, const ParameterMap& b) {
  for (const char* key : {"surface_resistance", "phi_sat"})
    if (!same_at(a, b, key)) return false;
  if (!same_quantity(a, b, "flow_rate")) return false;
  // An adiabatic condition needs no temperature or humidity, so differences there are ignored.
  if (type == "adiabatic") return true;
  // A fixed-temperature condition is compared by its surface temperature; the other types that get
  // this far are compared by their air temperature.
  if (!same_quantity(a, b, type == "fixed_temperature" ? "temperature" : "air_temperature")) return false;
  // Humidity has its own branches instead of using same_quantity, because its climatic zone is
  // compared by country and city only and its classes have no value to compare.
  const std::string humidity = kind_at(a, "humidity_type");
  if (humidity != kind_at(b, "humidity_type")) return false;
  if (humidity == "fixed") return same_at(a, b, "humidity");
  if (humidity == "climatic_zone")
    return same_at(a, b, "humidity_climatic_country") && same_at(a, b, "humidity_climatic_city");
  if (humidity == "per_month") return same_at(a, b, "humidity_per_month");
  if (humidity == "curve") return same_at(a, b, "humidity_curve");
  return true;  // a humidity class follows its couple's air
}

// For maps that carry their own "type" next to the values. The variants inside a condition take
// the type from the top level, so boundary_conditions_equal passes it in separately.
bool same_surface_values(const ParameterMap& a, const ParameterMap& b) {
  const std::string type = parameter_value<std::string>("type", a);
  return type == parameter_value<std::string>("type", b) && variant_values_equal(type, a, b);
}

bool boundary_conditions_equal(const ParameterMap& a, const ParameterMap& b) {
  // Works on a copy, so that dropping "id" does not change the shared list. Two conditions that
  // differ only in their id are therefore equal.
  std::vector<ParameterMap> base = boundary_base_descriptors();
  erase_descriptor("id", ParameterVectorRef(&base), "");
  if (!parameter_maps_equal(a, b, ParameterVectorRef(&base), false)) return false;

  std::vector<ParameterMap> physical = boundary_physical_descriptors();
  // Once trimmed, "temperature" is left out of the comparison by descriptor. variant_values_equal
  // below still compares it for conditions of type "fixed_temperature".
  if (boundary_descriptors_trimmed.load())
    erase_descriptor("temperature", ParameterVectorRef(&physical), "");
  const ParameterVectorRef list(&physical);

  for (const std::string& variant : boundary_condition_variants()) {
    const ParameterMap* va = nullptr;
    const ParameterMap* vb = nullptr;
    // A variant missing on either side makes the conditions unequal, even when it is missing from
    // both. A flat condition has to be converted before it is compared.
    if (!get_parameter_ptr(variant, a, va) || !get_parameter_ptr(variant, b, vb)) return false;
    if (parameter_value<std::string>("base", *va) != parameter_value<std::string>("base", *vb))
      return false;
    // The id is optional, and -1 stands for none: two variants without one agree, while one
    // without and one with id 3 differ.
    int ida = -1, idb = -1;
    get_parameter("base_boundary_id", *va, ida);
    get_parameter("base_boundary_id", *vb, idb);
    if (ida != idb) return false;
    if (!parameter_maps_equal(*va, *vb, list, false)) return false;
    // Needed on top of the descriptor comparison, because keys such as the climatic city, the
    // monthly values, the curves and the flow rate have no descriptor. The type is taken from a;
    // b's was compared with the base fields above.
    if (!variant_values_equal(parameter_value<std::string>("type", a), *va, *vb)) return false;
  }
  return true;
}

// Shortens the shared lists in place, so references obtained earlier see the new contents.
// References or iterators to single entries do not survive this.
void trim_product_boundary_descriptors() {
  std::lock_guard<std::mutex> lock(trim_mutex());
  auto& base = boundary_base_descriptors();
  erase_descriptor("group", ParameterVectorRef(&base), "");

  auto& physical = boundary_physical_descriptors();
  // "phi_sat" stays: the mould check needs the critical surface humidity of
  // each condition (0.8 by default).
  for (const char* bind : {"air_temperature_type", "air_temperature_factor", "temperature_type",
                           "temperature_factor", "humidity_type", "analysis_group"})
    erase_descriptor(bind, ParameterVectorRef(&physical), "");

  // The order matters: the combined list is built from the two lists trimmed above, and the grid
  // list then copies the combined one. Swapping these lines would carry the removed entries into
  // the grid list.
  boundary_condition_descriptors() = build_condition_descriptors();
  trim_boundary_descriptors() = build_grid_descriptors();
  // Set last, so a true flag means that all four lists are already in their final form.
  boundary_descriptors_trimmed.store(true);
}

// Accepts exactly double, float and int, and leaves v untouched for anything else. boost::any does
// not convert, so each stored type has to be tried by name.
bool condition_number(const boost::any& a, double& v) {
  if (const double* d = boost::any_cast<double>(&a)) return v = *d, true;
  if (const float* f = boost::any_cast<float>(&a)) return v = *f, true;
  if (const int* i = boost::any_cast<int>(&a)) return v = *i, true;
  return false;
}

}  // namespace ci::heat_conduction_2d
