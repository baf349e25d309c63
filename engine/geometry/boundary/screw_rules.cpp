/*
 * Visits each live screw in repeated passes and compares its free length with the limits. A screw
 * with enough free length is judged once and opens the created cavities it shares enough boundary
 * with; in mode 1 the others carry the slightly ventilated material from one neighbouring cavity
 * to the next. The passes end because the first branch runs once per screw and the second counts
 * only real changes of material.
 */
#include "engine/geometry/boundary/screw_rules.h"

#include <algorithm>
#include <vector>

#include "engine/geometry/boundary/cavity_regions.h"

namespace ci::geometry {

namespace {

using Graph = boundary_graph_t;
using Cycle = Graph::Cycle;
using Arch = Graph::Arch;
using ci::heat_conduction_2d::kMaterialCavity;
using ci::heat_conduction_2d::kMaterialScrew;
using ci::heat_conduction_2d::Material;

// Length of the screw's arches that border no other region.
double free_length(const Graph& graph, const Cycle& screw) {
  double f = 0;
  for (const Arch* a : screw.path) {
    auto it = graph.archAdjacencyMap.find(a->index);
    // A single pair means that only the screw itself lies on this arch. An arch without an
    // adjacency record adds nothing.
    if (it != graph.archAdjacencyMap.end() && it->second && it->second->pairs.size() == 1) f += a->length;
  }
  return f;
}

// The live regions next to the cycle, other than itself, in path order.
std::vector<Cycle*> adjacent_cycles(const Graph& graph, const Cycle& cycle) {
  std::vector<Cycle*> out;
  for (const Arch* a : cycle.path) {
    auto it = graph.archAdjacencyMap.find(a->index);
    if (it == graph.archAdjacencyMap.end() || !it->second) continue;
    for (const auto& pr : it->second->pairs) {
      Cycle* c = pr.first;
      if (c == &cycle || !graph.cycleIndices.count(c)) continue;
      // A neighbour may share several arches with the cycle but must be handled once.
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  }
  return out;
}

bool is_slightly_ventilated(const Cycle& c) {
  return c.cavity_type == ci::heat_conduction_2d::kCavity6946SlightlyVentilated ||
         c.cavity_type == ci::heat_conduction_2d::kCavity10077SlightlyVentilated;
}

}  // namespace

void apply_screw_rules(Graph& graph, double a, double c, const Material& slightlyVentilated, double t,
                       const CavityCycleSet& created, int mode, std::list<PathClosureSimple>& closures) {
  std::unordered_set<const Cycle*> handled;
  for (bool changed = true; changed;) {
    changed = false;
    // Cycles may go while the pass runs: walk a copy and skip the gone.
    const std::vector<Cycle*> order = graph.cycles;
    for (Cycle* screw : order) {
      if (screw->type != kMaterialScrew || handled.count(screw) || !graph.cycleIndices.count(screw)) continue;
      const double f = free_length(graph, *screw);
      if (f > a + t) {
        for (Cycle* A : adjacent_cycles(graph, *screw)) {
          if (A->type != kMaterialCavity || !created.count(A) || !graph.cycleIndices.count(A)) continue;
          const double s = shared_boundary_length(graph, *screw, *A);
          // With a + t = 0.0021 and c + t = 0.0101, a free length of 0.02 and a shared 0.015
          // remove the cavity in any mode. A free length of 0.005 fails here, and the shared 0.015
          // then leaves the outcome to the mode.
          if (f > c + t && s > c + t) {
            graph.RemoveCycle(A);
          } else if (s > a + t) {
            if (mode == 1) {
              graph.SetCycleData(A, slightlyVentilated);
            } else {
              if (mode == 3) {
                // The record needs the adjacency between screw and cavity, so it is made before
                // the removal. The break keeps it to one point, the start of the first shared arch
                // on the screw's path.
                for (const Arch* x : screw->path) {
                  if (opposite_cycle(graph, x) != A) continue;
                  const int n = static_cast<int>(x->startNode->index);
                  closures.emplace_back(n, n, 5);
                  break;
                }
              }
              graph.RemoveCycle(A);
            }
          }
        }
        // Without this mark, setting changed for the same screw in every pass would keep the loop
        // running forever.
        handled.insert(screw);
        changed = true;
      } else if (mode == 1) {
        const std::vector<Cycle*> around = adjacent_cycles(graph, *screw);
        for (Cycle* A : around) {
          if (A->type != kMaterialCavity || !is_slightly_ventilated(*A) ||
              !(shared_boundary_length(graph, *screw, *A) > a + t))
            continue;
          for (Cycle* B : around) {
            if (B == A || B->type != kMaterialCavity || !created.count(B) ||
                !(shared_boundary_length(graph, *screw, *B) > a + t))
              continue;
            // An equal material does not count as a change, which lets the passes end. The source
            // A may be any slightly ventilated neighbour, but B must be a created cavity.
            if (static_cast<const Material&>(*B) != slightlyVentilated) {
              graph.SetCycleData(B, slightlyVentilated);
              changed = true;
            }
          }
        }
      }
    }
  }
}

}  // namespace ci::geometry
