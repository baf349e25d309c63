/*
 * Builds two read-only tables as parameter maps: the distinct materials of an areas graph and, for
 * each solver, the boundary conditions in use. In both validators the descriptors give the
 * columns, and Validate refills parameterMap with the rows after running the inputs, stopping at
 * the first that fails. Column binds and row keys are matched by text alone, so a change to one
 * needs the same change in the other. The boundary columns are fixed in the constructor, while
 * Validate works out the month flags again, so the solvers' conditions must keep their monthly
 * settings in between.
 */
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/heat_conduction_2d/used_tables_validators.h"

#include <cfloat>

#include <boost/pointer_cast.hpp>
#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/moisture.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::UsedMaterialsAlgorithmValidator)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator)

namespace ci::heat_conduction_2d {

namespace {

// The counter type of the old boost 1.32 shared_ptr, which that archive form stores as a
// polymorphic object, so it needs an export key of its own. The alias also keeps the comma between
// the template arguments out of the export macros, which would split on it.
template <class T>
using twin = boost_132::detail::sp_counted_base_impl<T*, boost::checked_deleter<T>>;
using used_materials_twin = twin<UsedMaterialsAlgorithmValidator>;
using used_boundaries_twin = twin<UsedBoundariesAlgorithmValidator>;

bool is_one_of(const std::string& text, std::initializer_list<const char*> list) {
  for (const char* item : list)
    if (text == item) return true;
  return false;
}

// The bind must equal a key MakeRow writes: "t0" to "t11" for temperatures, "h0" to "h11" for
// humidities.
ParameterMap month_column(const std::string& bind, const std::wstring& name, const wchar_t* unit) {
  return ParameterMap{{"bind", bind},          {"name", name},        {"type", std::string("double")},
                      {"unit", std::wstring(unit)}, {"format", std::wstring(L"%.2f")}, {"default", 0.0},
                      {"min", -1000.0},        {"max", 1000.0}};
}

std::vector<ParameterMap> boundary_columns(const std::string& variant, bool monthlyT, bool monthlyH) {
  std::vector<ParameterMap> columns = boundary_condition_descriptors();
  // The view points at columns, so the erasures below change the very list that is returned.
  const ParameterVectorRef view(&columns);
  // MakeRow copies these three values to the shared temperature keys, so they get no columns of
  // their own.
  for (const char* bind : {"air_temperature_type", "air_temperature", "air_temperature_factor"})
    erase_descriptor(bind, view, "");
  // "flows" loses all the humidity columns and "dew" only phi_sat; another variant, such as
  // "mold", keeps them all.
  if (variant == "flows")
    for (const char* bind : {"humidity", "humidity_type", "phi_sat"}) erase_descriptor(bind, view, "");
  if (variant == "dew") erase_descriptor("phi_sat", view, "");

  std::vector<std::wstring> months;
  month_names(months);
  // Makes months[0] to months[11] valid to index whatever number of names came back; missing ones
  // become empty texts.
  months.resize(12);
  if (monthlyT)
    for (int m = 0; m < 12; ++m) columns.push_back(month_column("t" + std::to_string(m), months[m] + L" T", L"°C"));
  if (monthlyH)
    for (int m = 0; m < 12; ++m) columns.push_back(month_column("h" + std::to_string(m), months[m] + L" H", L"%"));
  // MakeRow sets "f_dir" only when there is an arrow; the default stands for the rows without one.
  columns.push_back(ParameterMap{{"bind", std::string("f_dir")},
                                 {"name", translate("Flow dir.")},
                                 {"type", std::string("string")},
                                 {"default", std::wstring(L"-")}});
  return columns;
}

// The flow-direction arrow of a condition's variant, from its surface
// resistance computation; empty when it names none.
std::wstring flow_arrow(const ParameterMap& row, const std::string& variant) {
  const ParameterMap *v = nullptr, *computation = nullptr, *values = nullptr;
  // The order matters: each lookup reads through the pointer the one before has set, and || stops
  // at the first that fails. The path is row, variant, "surface_resistance_computation", "values",
  // "f"; an "f" of "u" there gives the upward arrow.
  if (!get_parameter_ptr(variant, row, v) || !get_parameter_ptr("surface_resistance_computation", *v, computation) ||
      !get_parameter_ptr("values", *computation, values))
    return {};
  const std::string f = parameter_value<std::string>("f", *values);
  if (f == "h") return L"\u2194";
  if (f == "u") return L"\u2191";
  if (f == "d") return L"\u2193";
  return {};
}

bool validate_inputs(const std::vector<ci::AlgorithmValidatorWeakPtr>& list) {
  // The loop runs over a copy, so its iterators stay valid even if an input's Validate changes the
  // caller's list.
  const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = list;
  for (const auto& input : inputs)
    if (!ci::AlgorithmValidatorPtr(input)->Validate()) return false;  // expired: boost::bad_weak_ptr
  return true;
}

}  // namespace

const ci::image::ImageLibrary& empty_image_library() {
  // Made on the first call and kept until the program ends, so callers may hold the reference.
  static const ci::image::ImageLibrary library(true);
  return library;
}

// Settings other than 1 and 2 count as horizontal, so 0 and an unknown 7 give the same code.
int cavity_flow_direction_code(int setting) {
  if (setting == 1) return kFlowUpwards;
  if (setting == 2) return kFlowDownwards;
  return kFlowHorizontal;
}

// ---- used materials -------------------------------------------------------------

UsedMaterialsAlgorithmValidator::UsedMaterialsAlgorithmValidator()
    : UsedMaterialsAlgorithmValidator(std::string()) {}

// The default constructor delegates here, so an object made without a name has its grid descriptor
// too.
UsedMaterialsAlgorithmValidator::UsedMaterialsAlgorithmValidator(const std::string& name_)
    : ci::ParameterMapAlgorithmValidator(name_, {}) {
  BuildDescriptors();
}

UsedMaterialsAlgorithmValidator::~UsedMaterialsAlgorithmValidator() = default;

void UsedMaterialsAlgorithmValidator::BuildDescriptors() {
  descriptors = {ParameterMap{{"bind", std::string("materials")},
                              {"name", translate("Materials")},
                              {"type", std::string("grid")},
                              {"grid_cols", build_material_descriptors()}}};
}

bool UsedMaterialsAlgorithmValidator::Validate() {
  if (!validate_inputs(inValidators)) return false;
  parameterMap.clear();
  // collect_used_materials passes over materials already in this set, so without the clearing a
  // second validation would list no rows for them.
  listedMaterials.clear();

  // A missing input, an input of another type and a graph of another type all end as a null areas
  // pointer, and so in the throw below. By then the old table is already cleared.
  auto areasHolder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(GetInput("areas").lock());
  auto areas = areasHolder ? boost::dynamic_pointer_cast<areas_graph_t>(areasHolder->GetGraph())
                           : boost::shared_ptr<areas_graph_t>();
  if (!areas) throw ci::AlgorithmValidator::ErrorInvalidLinks;
  // Stays 0, which means horizontal, when no global parameters are connected.
  int setting = 0;
  if (auto globals =
          boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetInput("global_parameters").lock()))
    get_parameter("cavities_default_flow_direction", globals->GetParameterMap(), setting);

  std::vector<ParameterMap> rows;
  // The final true leaves out cavity areas only; a cavity material carried by an arch still gets a
  // row.
  collect_used_materials(*areas, rows, listedMaterials, imageLibrary ? *imageLibrary : empty_image_library(),
                         cavity_flow_direction_code(setting), true);
  set_parameter("materials", parameterMap, rows);
  return ci::AlgorithmValidator::Validate();
}

// ---- used boundaries ------------------------------------------------------------

UsedBoundariesAlgorithmValidator::UsedBoundariesAlgorithmValidator()
    : ci::ParameterMapAlgorithmValidator(std::string(), {}) {}

// The solvers are stored before the body runs, as BuildDescriptors reads them. The default
// constructor has none and so leaves the descriptors empty.
UsedBoundariesAlgorithmValidator::UsedBoundariesAlgorithmValidator(const std::string& name_,
                                                                   const solver_list_t& solvers_)
    : ci::ParameterMapAlgorithmValidator(name_, {}), solvers(solvers_) {
  BuildDescriptors();
}

UsedBoundariesAlgorithmValidator::~UsedBoundariesAlgorithmValidator() = default;

// One varying condition is enough to give the whole table its month columns, and unused conditions
// count too. The condition's type picks the key to read; types other than the two named here never
// count as varying.
bool UsedBoundariesAlgorithmValidator::HasMonthlyTemperatures(const std::vector<ParameterMap>& conditions) {
  for (const ParameterMap& c : conditions) {
    const std::string type = parameter_value<std::string>("type", c);
    const char* key = type == "environment_air"     ? "air_temperature_type"
                      : type == "fixed_temperature" ? "temperature_type"
                                                    : nullptr;
    if (key && is_one_of(parameter_value<std::string>(key, c), {"climatic_zone", "houses", "per_month"})) return true;
  }
  return false;
}

bool UsedBoundariesAlgorithmValidator::HasMonthlyHumidities(const std::vector<ParameterMap>& conditions) {
  for (const ParameterMap& c : conditions)
    if (is_one_of(parameter_value<std::string>("humidity_type", c), {"climatic_zone", "per_month"})) return true;
  return false;
}

void UsedBoundariesAlgorithmValidator::BuildDescriptors() {
  descriptors.clear();
  for (const auto& solver : solvers) {
    if (!solver) continue;
    const std::vector<ParameterMap> columns = boundary_columns(
        solver->variant, HasMonthlyTemperatures(solver->conditions), HasMonthlyHumidities(solver->conditions));
    const std::vector<ParameterMap> grid = {ParameterMap{{"name", translate("Boundaries")},
                                                         {"bind", std::string("boundaries")},
                                                         {"type", std::string("grid")},
                                                         {"grid_cols", columns}}};
    // The bind is the variant because Validate stores this solver's rows under that same key.
    descriptors.push_back(ParameterMap{{"name", solver->caption},
                                       {"bind", solver->variant},
                                       {"__descriptor_name__", solver->variant},
                                       {"type", std::string("parameter_map")},
                                       {"parameter_map_style", std::string("tabbed")},
                                       {"parameter_map", grid}});
  }
}

ParameterMap UsedBoundariesAlgorithmValidator::MakeRow(BoundarySolver& solver, const ParameterMap& condition,
                                                       bool monthlyT, bool monthlyH) const {
  ParameterMap row = condition;
  if (parameter_value<std::string>("type", row) == "environment_air") {
    // Air and fixed-temperature conditions share the temperature columns.
    auto copy = [&](const char* from, const char* to) {
      // A missing source still overwrites the target with an empty value, so an air condition
      // never shows a temperature left under the shared keys.
      const auto it = condition.find(from);
      row[to] = it == condition.end() ? boost::any() : it->second;
    };
    copy("air_temperature_type", "temperature_type");
    copy("air_temperature", "temperature");
    copy("air_temperature_factor", "temperature_factor");
  }
  // Remains "fixed" when the condition gives no type, which keeps its constant temperature in the
  // row.
  std::string temperatureType = "fixed";
  get_parameter("temperature_type", row, temperatureType);
  // DBL_MAX marks a value that does not apply. "fixed" keeps the temperature and loses the factor,
  // "ext_prop" keeps the factor and loses the temperature, and "per_month" loses both.
  if (temperatureType != "int_ext_prop" && temperatureType != "ext_prop") row["temperature_factor"] = DBL_MAX;
  if (temperatureType != "fixed") row["temperature"] = DBL_MAX;
  // No type text: the constant value (the program's lists offer no other).
  if (const std::string h = parameter_value<std::string>("humidity_type", row); !h.empty() && h != "fixed")
    row["humidity"] = DBL_MAX;

  const int id = parameter_value<int>("id", row);
  for (int m = 0; m < 12 && (monthlyT || monthlyH); ++m) {
    // The flags hold for the whole table, so a condition with a constant temperature gets its
    // twelve month values as well. The solver is asked by the condition's id, not by its position.
    if (monthlyT) row["t" + std::to_string(m)] = solver.GetTemperatureAtStep(id, m);
    if (monthlyH) row["h" + std::to_string(m)] = solver.GetRelativeHumidityAtStep(id, m);
  }
  const std::wstring arrow = flow_arrow(row, solver.variant);
  if (!arrow.empty()) row["f_dir"] = arrow;
  return row;
}

bool UsedBoundariesAlgorithmValidator::Validate() {
  if (!validate_inputs(inValidators)) return false;
  parameterMap.clear();
  for (const auto& solver : solvers) {
    if (!solver) continue;
    const bool monthlyT = HasMonthlyTemperatures(solver->conditions);
    const bool monthlyH = HasMonthlyHumidities(solver->conditions);
    std::vector<ParameterMap> rows;
    for (std::size_t i = 0; i < solver->conditions.size(); ++i) {
      // Usage is asked by position in the list, unlike the month values in MakeRow, which go by
      // id.
      if (!solver->IsBoundaryUsed(static_cast<int>(i))) continue;
      rows.push_back(MakeRow(*solver, solver->conditions[i], monthlyT, monthlyH));
    }
    // Stored even when no condition is used, so readers find the variant's key with an empty row
    // list.
    set_parameter(solver->variant, parameterMap, ParameterMap{{"boundaries", rows}});
  }
  return ci::AlgorithmValidator::Validate();
}

namespace detail {
// Empty on purpose: the header calls it from an inline constant, so a program that includes the
// header must link this object file, and the export registrations come along with it.
void touch_used_tables_exports() {}
}  // namespace detail

}  // namespace ci::heat_conduction_2d

// These texts are written into archives as class names; changing one makes archives that hold the
// old text unreadable.
BOOST_CLASS_EXPORT_GUID(ci::heat_conduction_2d::used_materials_twin, "__shared_ptr_used_materials_validator_t")
BOOST_CLASS_EXPORT_GUID(ci::heat_conduction_2d::used_boundaries_twin, "__shared_ptr_used_boundaries_validator_t")
