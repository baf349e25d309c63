// Whether what a validator holds belongs to its graph as it is now.
#pragma once

#include "engine/core/validator/algorithm_validator.h"

namespace ci {

// Valid here and everywhere upstream. A change marks only the validator it
// is made on, and the stages after it learn of it when it runs again: what
// a validator holds belongs to the graph as it is now only while this
// holds. Null is up to date (nothing to be behind).
bool is_up_to_date(const AlgorithmValidatorPtr& v);

}  // namespace ci
