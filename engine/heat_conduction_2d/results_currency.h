// Whether a project's results are those of the project as it is now.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

namespace ci::heat_conduction_2d {

class SimulatorValidator;

// Whether the simulator holds a run's results (its first simulation's
// values) that a change made since, anywhere upstream, has left behind:
// they belong to an earlier state of the project. The window, the report
// and a script mark such results; null or no results: false.
bool results_out_of_date(const boost::shared_ptr<SimulatorValidator>& simulator);
// What they say of them (translated).
std::wstring results_out_of_date_note();

}  // namespace ci::heat_conduction_2d
