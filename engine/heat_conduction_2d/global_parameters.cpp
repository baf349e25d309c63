/*
 * Describes two settings as maps of key, type tag, default and label, handed out by reference from
 * one shared list.
 */
#include "engine/heat_conduction_2d/global_parameters.h"

#include <string>

#include "engine/core/translate.h"

namespace ci::heat_conduction_2d {

const std::vector<ParameterMap>& global_parameters_descriptors() {
  // Keys and tags are wrapped in std::string because the map holds boost::any values: a bare
  // literal would be stored as a char pointer and fail a cast to string. translate runs only once,
  // during this initialisation.
  static const std::vector<ParameterMap> list = {
      ParameterMap{{"bind", std::string("adiabatic_areas_autogeneration")},
                   {"type", std::string("bool")},
                   {"default", false},
                   {"name", translate("Adiabatic areas autogeneration")}},
      ParameterMap{{"bind", std::string("flow_direction_hint")},
                   {"type", std::string("int")},
                   {"default", 0},
                   {"name", translate("Flow direction hint")}}};
  return list;
}

}  // namespace ci::heat_conduction_2d
