// Settings of the boundary extraction: the "cavity_detection" choice among
// the cavity standards, each with its nested settings (cavity material
// colours and thickness, and two skip options for EN ISO 6946).
//
// The list is process-wide: built on first use, adjusted once at start-up on
// the GUI thread before any worker exists, and only read afterwards.
#pragma once

#include <vector>

#include "engine/core/parameter_map.h"

namespace ci::geometry {

// The descriptor list (the same object on every call; built while empty).
std::vector<ci::ParameterMap>& make_pslg_boundary_descriptors();

// Start-up step: builds the list if needed, removes every "en_iso_6946"
// entry, then records that the EN ISO 10077-2 restriction is in force.
// Running it again changes nothing.
void adjust_pslg_boundary_descriptors();
// The same step under the name the application's start-up uses.
void trim_pslg_boundary_descriptors();

// True once the start-up step has run; never cleared.
bool is_en_iso_10077_2_restricted();

}  // namespace ci::geometry
