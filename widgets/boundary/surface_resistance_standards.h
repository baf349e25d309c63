// The two surface-resistance computations a boundary offers: the design
// values of EN ISO 13788 by surface type, and EN ISO 6946 from the
// conditions of an external or internal environment. Each comes with the
// descriptor list of its dialog; the resistance is read from the dialog's
// root map. Resistances in m²K/W.
#pragma once

#include <vector>

#include "engine/core/parameter_map.h"

namespace VexalmorinthapelWidgets {

// One choice "surface_type": "ex" (default), "in_structure", "in_window".
const std::vector<ci::ParameterMap>& MakeISO13788ResistanceDescriptors();

// Two alternatives under the bind "values": the external environment
// ("__external__", first) and the internal one ("__internal__"). With
// `withoutDirection` the internal list has no flow direction. Both variants
// are kept, so a dialog always gets the one its flag asks for.
const std::vector<ci::ParameterMap>& MakeISO6946ResistanceDescriptors(bool withoutDirection = false);

// "ex" 0.04, "in_structure" 0.25, "in_window" 0.13, anything else 0.
double ISO13788SurfaceResistance(const ci::ParameterMap& map);

// From map["values"], completed with its environment's defaults; a map
// without "__descriptor_name__" is external. 0 without "values" or for an
// unknown environment.
double ISO6946SurfaceResistance(const ci::ParameterMap& map);

}  // namespace VexalmorinthapelWidgets
