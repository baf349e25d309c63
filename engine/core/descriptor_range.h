// The range a described number is kept in: the one range the window's
// panels, the scripts and the run's check of stored values take (defined
// with the descriptors, parameter_descriptor.cpp).
#pragma once

#include "engine/core/parameter_map.h"

namespace ci {

struct DescriptorRange {
  double min, max;
  bool percent = false;  // kept as a fraction, shown in per cent
};

// The descriptor's "min" and "max" (infinite where it has none), a
// percentage's ("unit" "%") divided by 100: the program keeps it as a
// fraction (0.65 for 65 %) while the range is given as shown.
DescriptorRange descriptor_number_range(const ParameterMap& descriptor);

}  // namespace ci
