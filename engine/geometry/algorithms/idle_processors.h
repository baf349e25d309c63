// Processors a parallel stage of the geometry chain may count on: the
// machine's, less those the running load already keeps busy. The region
// fill's workers go in lockstep (six barriers per search) and the cut
// search's share one claim list, so workers that wait for processors held by
// other programs make the stage several times slower than one worker would.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace ci::geometry {

// Whole processors left idle by a load (run-queue length) of `load`, at
// least one; a load that is no number counts as none.
inline unsigned idle_processors(unsigned processors, double load) {
  const double idle = static_cast<double>(processors) - (load > 0 ? load : 0.0);
  return idle >= 1 ? static_cast<unsigned>(idle) : 1u;
}

// The same for this machine now, from its one-minute load average (the
// processor count alone when that cannot be read).
inline unsigned idle_processors() {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  double load[1] = {0};
  if (getloadavg(load, 1) != 1) return processors;
  return idle_processors(processors, load[0]);
}

}  // namespace ci::geometry
