/*
 * Describes the coupling, grouping and timing settings as lists of maps, one map per setting with
 * "bind", "type", "name" and extras such as "default". Builders in the unnamed namespace assemble
 * the lists, and each accessor keeps its builder's result in a function-local static. The
 * accessors return mutable references, so a change made through one is seen by all later callers.
 * Texts stay as translated at the first call.
 */
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"

#include <string>
#include <utility>

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/moisture.h"

namespace ci::heat_conduction_2d {

namespace {

using Choices = std::vector<std::pair<std::wstring, std::string>>;

// The explicit std::string matters: a bare char pointer would be stored under its pointer type,
// and a later read as std::string would not match it.
ParameterMap descriptor(const char* bind, const char* type, const char* name) {
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["name"] = translate(name);
  return d;
}

std::vector<ParameterMap> build_coupling() {
  ParameterMap internal_id = descriptor("internal_id", "int", "Internal ID");
  internal_id["default"] = 0;
  ParameterMap external_id = descriptor("external_id", "int", "External ID");
  external_id["default"] = 0;
  ParameterMap couples = descriptor("couples", "grid", "Couples");
  // The columns are copied in here, so their defaults must be set before this line.
  couples["grid_cols"] = std::vector<ParameterMap>{internal_id, external_id};
  ParameterMap selected = descriptor("int_ext_couple", "int", "Internal/external couple");
  selected["default"] = -1;
  return {couples, selected};
}

std::vector<ParameterMap> build_grouping() {
  ParameterMap group_by = descriptor("group_by", "choice", "Group by");
  group_by["default"] = std::string("temperature");
  group_by["choices"] = Choices{{translate("None"), "none"},
                                {translate("Temperature"), "temperature"},
                                {translate("Group"), "group"}};
  ParameterMap connected = descriptor("connected_only", "bool", "Connected boundaries only");
  connected["default"] = false;
  return {group_by, connected};
}

std::vector<ParameterMap> build_timing() {
  ParameterMap month = descriptor("month", "choice", "Month");
  month["default"] = std::string("-1");
  Choices choices{{translate("Worst"), "-1"}};
  std::vector<std::wstring> names;
  month_names(names);
  // The stored value is the zero-based position as text, so the first name gets "0" and no month
  // can collide with the "-1" above.
  for (std::size_t i = 0; i < names.size(); ++i) choices.emplace_back(names[i], std::to_string(i));
  month["choices"] = std::move(choices);

  ParameterMap timing = descriptor("timing", "parameter_map", "Timing");
  timing["__descriptor_name__"] = std::string("__monthly__");
  timing["parameter_map"] = std::vector<ParameterMap>{month};
  return {timing};
}

}  // namespace

std::vector<ParameterMap>& boundary_coupling_descriptors() {
  static std::vector<ParameterMap> list = build_coupling();
  return list;
}

std::vector<ParameterMap>& boundary_grouping_descriptors() {
  static std::vector<ParameterMap> list = build_grouping();
  return list;
}

std::vector<ParameterMap>& boundary_timing_descriptors() {
  static std::vector<ParameterMap> list = build_timing();
  return list;
}

}  // namespace ci::heat_conduction_2d
