// What a simulation leaves behind: its mesh (SimulationData over the
// boundary graph type), its result (the temperature field and its fits) and
// its analysis (records per triangle, segment, boundary and section, with
// the condensation walk and the air-cavity update). They travel through
// shared pointers without export keys of their own; their archive forms are
// included here so that every user can store them.
#pragma once

#include "engine/heat_conduction_2d/conductivity_checks.h"
#include "engine/heat_conduction_2d/primitive_analysis.h"
#include "engine/heat_conduction_2d/simulation_analysis.h"
#include "engine/heat_conduction_2d/simulation_data_archive.h"
#include "engine/heat_conduction_2d/simulation_result.h"
