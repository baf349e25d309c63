// One surface: conditions equal in every value a run reads are one surface
// for every stage that takes the faces of a condition (the zones and the
// recess search, the strips, the sides, the flows by side), whatever their
// names and numbers; and two conditions a merge maps onto one another
// agree in all those values (boundary_conditions_equal).
#pragma once

#include <string>

#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// Two conditions as a run resolves one variant of each (the flat map of
// "type" beside the variant's keys) are one surface when they agree in
// every value the run reads for that type: the temperature's or the air
// temperature's kind and its value, location, monthly list, heating
// months, factor or curve; the humidity's kind and its value, location,
// monthly list or curve; the imposed flow's; the surface resistance and
// the critical surface humidity. Names, ids, colours and groups never
// split nor join a surface.
bool same_surface_values(const ParameterMap& a, const ParameterMap& b);
// The same for one variant of each of two conditions of base type `type`.
bool variant_values_equal(const std::string& type, const ParameterMap& a, const ParameterMap& b);
// Two values as a condition stores them: numbers (double, float or int)
// to single precision, lists of numbers element by element, curves by
// their keys and rules, texts and choices by their text; two absent values
// are equal, an absent and a present one are not.
bool same_condition_value(const boost::any& a, const boost::any& b);

// A number as a condition stores it (double, or float or int from the
// library); false for any other value.
bool condition_number(const boost::any& a, double& v);

}  // namespace ci::heat_conduction_2d
