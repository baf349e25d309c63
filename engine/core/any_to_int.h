// An int from a type-erased value by the numeric rule of the parameter
// readers (twelve arithmetic kinds, floating values truncated toward zero and
// refused outside int's range, text never parsed); false, out untouched,
// for anything else.
#pragma once

#include "engine/core/parameter_map.h"

namespace ci {

inline bool any_to_int(const boost::any& value, int& out) noexcept { return any_to_number(value, out); }

}  // namespace ci
