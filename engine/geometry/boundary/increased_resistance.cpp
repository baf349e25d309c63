#include "engine/geometry/boundary/increased_resistance.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <unordered_map>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/geometry/boundary/increased_resistance_zones.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

namespace ci::geometry {

namespace {

using Arch = boundary_graph_t::Arch;
using Chain = BoundaryChain<boundary_graph_t>;

std::vector<ci::ParameterMap> g_increased_resistance_descriptors;

ci::ParameterMap descriptor(const char* bind, const char* type, const char* display, const boost::any& def) {
  ci::ParameterMap d;
  set_parameter("bind", d, std::string(bind));
  set_parameter("type", d, std::string(type));
  set_parameter("name", d, ci::translate(display));
  d["default"] = def;
  return d;
}

// Where the first arch starting at each node sits on the chains: the first
// chain holding one, and the first such arch on it.
using ChainStarts = std::unordered_map<const boundary_graph_t::Node*, std::pair<Chain*, Chain::iterator>>;

ChainStarts first_chain_arches(std::vector<Chain>& chains) {
  ChainStarts starts;
  for (Chain& chain : chains)
    for (auto it = chain.begin(); it != chain.end(); ++it) starts.emplace((*it)->startNode, std::make_pair(&chain, it));
  return starts;
}

// Relabels the arches of a cut record's node range on the chains. With
// `starts` the chain and arch are looked up; without, the chains are
// searched in order (the plain form).
void relabel_record_range(const boundary_graph_t& graph, std::vector<Chain>& chains, const PathClosureSimple& record,
                          int id, const ChainStarts* starts) {
  const auto count = graph.nodes.size();
  // Records come from project files too: indices outside the node list
  // name no node and change nothing.
  if (record.start_node < 0 || record.end_node < 0 || static_cast<std::size_t>(record.start_node) >= count ||
      static_cast<std::size_t>(record.end_node) >= count)
    return;
  const auto* s = graph.nodes[static_cast<std::size_t>(record.start_node)];
  const auto* e = graph.nodes[static_cast<std::size_t>(record.end_node)];
  Chain* chain = nullptr;
  Chain::iterator it;
  if (starts) {
    auto found = starts->find(s);
    if (found == starts->end()) return;
    chain = found->second.first;
    it = found->second.second;
  } else {
    for (Chain& c : chains) {
      it = std::find_if(c.begin(), c.end(), [&](const Arch* a) { return a->startNode == s; });
      if (it != c.end()) {
        chain = &c;
        break;
      }
    }
    if (!chain) return;
  }
  if (s == e) {
    for (Arch* a : *chain)
      if (a->boundaryID != -1) a->boundaryID = id;
    return;
  }
  for (; it != chain->end() && (*it)->startNode != e; ++it)
    if ((*it)->boundaryID != -1) (*it)->boundaryID = id;
}

}  // namespace

std::vector<ci::ParameterMap>& make_increased_resistance_descriptors() {
  if (!g_increased_resistance_descriptors.empty()) return g_increased_resistance_descriptors;
  std::vector<ci::ParameterMap> list;
  list.push_back(descriptor("active", "bool", "Active", false));
  list.push_back(descriptor("boundary_to_increase", "int", "Internal boundary to increase", 0));
  list.push_back(descriptor("increased_boundary", "int", "Internal increased boundary", 1));
  list.push_back(
      descriptor("internal_closures_increased_boundary", "int", "Internal closures increased boundary", 4));
  list.push_back(descriptor("external_boundary_to_increase", "int", "External boundary to increase", 2));
  list.push_back(
      descriptor("external_closures_increased_boundary", "int", "External closures increased boundary", 5));
  list.push_back(descriptor("rsb_increased_boundary", "int", "r.s.b. increased boundary", 3));
  ci::ParameterMap tolerance = descriptor("tolerance", "choice", "Tolerance", std::string("high"));
  ci::DescriptorChoices choices;
  choices.emplace_back(ci::translate("Low"), "low");
  choices.emplace_back(ci::translate("Medium"), "medium");
  choices.emplace_back(ci::translate("High"), "high");
  set_parameter("choices", tolerance, std::move(choices));
  list.push_back(std::move(tolerance));
  g_increased_resistance_descriptors = std::move(list);
  return g_increased_resistance_descriptors;
}

void adjust_increased_resistance_descriptors() {
  auto& list = make_increased_resistance_descriptors();
  const std::size_t i = ci::find_descriptor_by_bind("active", list);
  if (i == ci::kNoDescriptor) return;
  list[i]["default"] = true;
}

void set_increased_resistance_active_default() { adjust_increased_resistance_descriptors(); }

std::vector<int> unset_boundary_preference(const ConditionSides& sides) {
  std::vector<int> interior = sides.interior, exterior = sides.exterior;
  std::sort(interior.begin(), interior.end());
  std::sort(exterior.begin(), exterior.end());
  interior.insert(interior.end(), exterior.begin(), exterior.end());
  return interior;
}

int unset_boundary_default(const ConditionSides& sides) {
  if (sides.zoneFacesGiven && !sides.interiorZoneFaces.empty()) return sides.interiorZoneFaces.front();
  const std::vector<int> preference = unset_boundary_preference(sides);
  return preference.empty() ? 0 : preference.front();
}

std::vector<UnsetBoundaryGroup> plan_unset_boundary_ids(boundary_graph_t& graph, int defaultId,
                                                        const std::vector<int>& preferred) {
  std::vector<UnsetBoundaryGroup> groups;
  std::set<const Arch*> grouped;
  for (Arch* start : graph.arches) {
    if (start->boundaryID != -1 || grouped.count(start) || !has_single_adjacency(graph, start)) continue;
    UnsetBoundaryGroup group;
    std::set<int> around;
    collect_unlabelled_outline_group(graph, start, group.arches, &around);
    around.erase(-1);
    group.id = around.empty() ? defaultId : *around.begin();
    for (const int id : preferred)
      if (around.count(id)) {
        group.id = id;
        break;
      }
    grouped.insert(group.arches.begin(), group.arches.end());
    groups.push_back(std::move(group));
  }
  return groups;
}

void assign_unset_boundary_ids(boundary_graph_t& graph, int defaultId, const std::vector<int>& preferred) {
  for (const UnsetBoundaryGroup& group : plan_unset_boundary_ids(graph, defaultId, preferred))
    for (Arch* a : group.arches) a->boundaryID = group.id;
}

namespace {

using FlowOf = std::function<ci::math::vec2<double>(const Arch&)>;

// The separate section a node of the zones' graph lies in. A node a zone's
// end split an arch at came after the sections were found: it lies on
// that arch, and the arches from it lead along the arch to the node it
// ended at, whose section it is in. A recess starting on the far piece of
// a split face then follows the flow of its own section, as it did where
// the piece was whole, not the whole drawing's.
std::optional<std::size_t> section_of_node(const SectionFlows& flows, const boundary_graph_t::Node* node) {
  const std::size_t known = flows.sectionOfNode.size();
  for (std::size_t steps = 0; node && steps <= known; ++steps) {
    if (node->index < known) return flows.sectionOfNode[node->index];
    const boundary_graph_t::Node* next = nullptr;
    for (const Arch* a : node->outArches)
      if (a && a->endNode && a->endNode != node) {
        next = a->endNode;
        break;
      }
    node = next;
  }
  return std::nullopt;
}

// The passes, the recess search following the flow of the arch each
// recess starts at (its section's: one along a chain), over the faces of
// every condition of `faces` at once: one surface, though the user gave
// its faces conditions of other names or numbers.
// Edges already carrying a condition of the zone (`drawn`, the user's)
// belong to the surface the search walks, and keep their condition.
void increase_resistance_by_section(boundary_graph_t& graph, const std::vector<int>& faces, int newId,
                                    const FlowOf& flowOf,
                                    double threshold, int tolerance, const std::list<PathClosureSimple>& closures,
                                    const CutKindIds& kinds, bool reference,
                                    const std::unordered_set<const Arch*>* unlabelled,
                                    const std::vector<int>& drawn = {}) {
  std::vector<int> ids;
  if (newId != -1) ids.push_back(newId);
  for (const auto& [kind, id] : kinds) ids.push_back(id);
  ids.insert(ids.end(), drawn.begin(), drawn.end());
  const auto keeps = [&drawn](const Arch* c) {
    return c->boundaryID == -1 || std::find(drawn.begin(), drawn.end(), c->boundaryID) != drawn.end();
  };
  std::vector<Chain> chains = collect_boundary_chains(graph, faces, ids);

  if (newId != -1) {
    for (Chain& chain : chains) {
      if (chain.empty()) continue;
      for (auto p = chain.begin(); p != chain.end(); ++p) {
        RecessZone<boundary_graph_t> zone =
            find_recess_zone(graph, chain, p, flowOf(**p), threshold, tolerance, unlabelled);
        if (!zone.found) continue;
        for (Arch* c : zone.connecting)
          if (!keeps(c)) c->boundaryID = newId;
        if (zone.leftFirst)
          extend_zone(graph, chain, zone.end, newId, true, threshold, zone.q, zone.t, zone.L, p);
        else
          extend_zone(graph, chain, p, newId, false, threshold, zone.q, zone.s, zone.L, p);
      }
    }
  }

  // Relabelling changes ids only, never the chains: one look-up table
  // serves every record.
  const ChainStarts starts = reference ? ChainStarts() : first_chain_arches(chains);
  for (const auto& [kind, id] : kinds)
    for (const PathClosureSimple& record : closures)
      if (record.type == kind) relabel_record_range(graph, chains, record, id, reference ? nullptr : &starts);
}

}  // namespace

void increase_boundary_resistance(boundary_graph_t& graph, int a, int newId, const ci::math::vec2<double>& flow,
                                  double threshold, int tolerance, const std::list<PathClosureSimple>& closures,
                                  const CutKindIds& kinds, bool reference,
                                  const std::unordered_set<const Arch*>* unlabelled) {
  increase_resistance_by_section(graph, {a}, newId, [&flow](const Arch&) { return flow; }, threshold, tolerance,
                                 closures, kinds, reference, unlabelled);
}

BoundaryIncreasedResistanceValidator::BoundaryIncreasedResistanceValidator() = default;
BoundaryIncreasedResistanceValidator::BoundaryIncreasedResistanceValidator(const std::string& name_)
    : ci::AlgorithmValidator(name_) {}
BoundaryIncreasedResistanceValidator::~BoundaryIncreasedResistanceValidator() = default;

void BoundaryIncreasedResistanceValidator::SetClosures(const std::list<PathClosureSimple>& list) {
  if (&list == &closures) return;
  closures = list;
}

struct BoundaryIncreasedResistanceValidator::Settings {
  bool active = true;
  int boundaryToIncrease = -1, increasedBoundary = -1, externalToIncrease = -1, rsbIncreased = -1;
  double threshold = 0.0014;
  int tolerance = 2;
  int hint = 0;  // the global "flow_direction_hint"
};

BoundaryIncreasedResistanceValidator::Settings BoundaryIncreasedResistanceValidator::ReadSettings() {
  const auto& list = make_increased_resistance_descriptors();
  ci::ParameterMap settings;
  if (auto p = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetInput("parameters").lock()))
    settings = p->GetParameterMap();
  else
    ci::fill_parameter_map_defaults(settings, ci::ParameterVectorRef(&list), false, true);
  ci::fill_parameter_map_defaults(settings, ci::ParameterVectorRef(&list), true, true);
  ci::ParameterMap global;
  if (auto g = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(GetInput("global_parameters").lock()))
    global = g->GetParameterMap();

  Settings s;
  ci::get_parameter_bool("active", settings, s.active);
  ci::get_parameter_int("boundary_to_increase", settings, s.boundaryToIncrease);
  ci::get_parameter_int("increased_boundary", settings, s.increasedBoundary);
  ci::get_parameter_int("external_boundary_to_increase", settings, s.externalToIncrease);
  ci::get_parameter_int("rsb_increased_boundary", settings, s.rsbIncreased);
  ci::get_parameter("threshold", settings, s.threshold);
  ci::get_parameter_int("tolerance", settings, s.tolerance);
  ci::get_parameter_int("flow_direction_hint", global, s.hint);
  return s;
}

ConditionSides BoundaryIncreasedResistanceValidator::FindSides() {
  auto holder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetInput("boundary").lock());
  auto source = holder ? boost::dynamic_pointer_cast<boundary_graph_t>(holder->GetGraph())
                       : boost::shared_ptr<boundary_graph_t>();
  if (sidesFinder) {
    std::set<int> carried;
    if (source)
      for (const Arch* a : source->arches)
        if (a->boundaryID >= 0) carried.insert(a->boundaryID);
    if (std::optional<ConditionSides> sides = sidesFinder(carried)) return *sides;
  }
  const Settings s = ReadSettings();
  return ConditionSides{{s.boundaryToIncrease}, {s.externalToIncrease}};
}

std::set<int> BoundaryIncreasedResistanceValidator::MadeZoneIds() {
  auto in = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetInput("boundary").lock());
  auto out = outValidators.empty() ? boost::shared_ptr<Graph2DAlgorithmValidator>()
                                   : boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(outValidators[0]);
  const auto source = in ? boost::dynamic_pointer_cast<boundary_graph_t>(in->GetGraph()) : nullptr;
  const auto target = out ? boost::dynamic_pointer_cast<boundary_graph_t>(out->GetGraph()) : nullptr;
  std::set<int> made;
  if (!source || !target || source == target) return made;
  std::set<int> drawn;
  for (const Arch* a : source->arches) drawn.insert(a->boundaryID);
  for (const Arch* a : target->arches)
    if (a->boundaryID >= 0 && !drawn.count(a->boundaryID)) made.insert(a->boundaryID);
  return made;
}

bool BoundaryIncreasedResistanceValidator::Carries(int id) {
  auto in = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetInput("boundary").lock());
  const auto source = in ? boost::dynamic_pointer_cast<boundary_graph_t>(in->GetGraph()) : nullptr;
  return source && id >= 0 &&
         std::any_of(source->arches.begin(), source->arches.end(), [id](const Arch* a) { return a->boundaryID == id; });
}

bool BoundaryIncreasedResistanceValidator::FollowConditions() {
  if (!valid || !sidesFinder) return false;
  const ConditionSides now = FindSides();
  const auto same = [](const ConditionSides& a, const ConditionSides& b) {
    return a.interior == b.interior && a.exterior == b.exterior && a.zoneFacesGiven == b.zoneFacesGiven &&
           a.interiorZoneFaces == b.interiorZoneFaces && a.exteriorZoneFaces == b.exteriorZoneFaces &&
           a.interiorZoneDrawn == b.interiorZoneDrawn && a.interiorZoneId == b.interiorZoneId &&
           a.exteriorZoneId == b.exteriorZoneId;
  };
  if (!appliedSides) {
    // A stage read valid from a file keeps its zones until the conditions
    // change, unless it holds a zone of a condition the conditions as they
    // stand do not give the zones, or lacks one the search would make (a
    // file an older run wrote without the zone would otherwise keep its
    // figures). A drawing that has no place for a zone runs nothing anew.
    appliedSides = now;
    if (!now.zoneFacesGiven) return false;
    std::set<int> made = MadeZoneIds();
    const bool holdsInterior = made.erase(now.interiorZoneId) > 0;
    // The box's faces the user gave the zone's condition himself keep it.
    const bool holdsExterior = made.erase(now.exteriorZoneId) > 0 || Carries(now.exteriorZoneId);
    made.erase(unset_boundary_default(now));  // faces left without a condition
    const bool refused = !made.empty();
    const auto missing = [&](bool holds, const std::vector<int>& faces, int zone, bool exterior) {
      return !holds && !faces.empty() && zone >= 0 && WouldMakeZone(faces, exterior);
    };
    if (!refused && !missing(holdsInterior, now.interiorZoneFaces, now.interiorZoneId, false) &&
        !missing(holdsExterior, now.exteriorZoneFaces, now.exteriorZoneId, true))
      return false;
  } else if (same(*appliedSides, now)) {
    return false;
  }
  Invalidate();
  return true;
}

SectionFlows BoundaryIncreasedResistanceValidator::FindSectionFlows() {
  auto holder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetInput("boundary").lock());
  auto source = holder ? boost::dynamic_pointer_cast<boundary_graph_t>(holder->GetGraph())
                       : boost::shared_ptr<boundary_graph_t>();
  if (!source) return SectionFlows();
  return find_section_flows(*source, source.get(), FindSides(), ReadSettings().hint);
}

HeatFlowDirection BoundaryIncreasedResistanceValidator::FindHeatFlowDirection(const FaceBox* within) {
  auto holder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetInput("boundary").lock());
  auto source = holder ? boost::dynamic_pointer_cast<boundary_graph_t>(holder->GetGraph())
                       : boost::shared_ptr<boundary_graph_t>();
  const Settings s = ReadSettings();
  const SectionAxes axes = within ? within->axes : source ? find_section_axes(*source) : SectionAxes();
  return decide_heat_flow_direction(source.get(), axes, FindSides(), s.hint, within);
}

std::function<ci::math::vec2<double>(const Arch&)> BoundaryIncreasedResistanceValidator::StageFlow(
    const boundary_graph_t& graph, const boundary_graph_t& source, const Settings& s, const ConditionSides& sides) {
  // The faces the conditions are on say which way the heat crosses the
  // section; the setting serves only where they do not.
  const ci::math::vec2<double> flow = FindHeatFlowDirection().Vector();
  // Separate sections of other orientations each follow their own flow,
  // where they carry both sides' faces (an L corner turned by a quarter
  // beside its copy decides in its own axes); the whole drawing's serves
  // the others.
  auto flows = std::make_shared<const SectionFlows>(find_section_flows(graph, &source, sides, s.hint));
  return [flow, flows](const Arch& arch) {
    if (flows->sections.size() < 2) return flow;
    const std::optional<std::size_t> k = section_of_node(*flows, arch.startNode);
    if (!k) return flow;
    const HeatFlowDirection& own = flows->sections[*k].direction;
    return own.StandsAlone() ? own.Vector() : flow;
  };
}

void BoundaryIncreasedResistanceValidator::MakeZones(boundary_graph_t& target, const boundary_graph_t& source,
                                                     const Settings& s, const ConditionSides& sides,
                                                     const std::vector<ZonePass>& passes) {
  // Taken before the unset ids are filled in: the faces where the drawing is
  // cut off take a neighbour's id there, but are no surface a recess starts
  // or ends on.
  std::unordered_set<const Arch*> unlabelled;
  for (const Arch* a : target.arches)
    if (a->boundaryID == -1) unlabelled.insert(a);
  assign_unset_boundary_ids(target, unset_boundary_default(sides), unset_boundary_preference(sides));
  if (passes.empty()) return;
  const FlowOf flowOf = StageFlow(target, source, s, sides);
  for (const ZonePass& pass : passes)
    increase_resistance_by_section(target, pass.faces, pass.recessId, flowOf, s.threshold, s.tolerance, closures,
                                   pass.kinds, reference, &unlabelled, pass.drawn);
}

std::vector<BoundaryIncreasedResistanceValidator::ZonePass> BoundaryIncreasedResistanceValidator::Passes(
    const Settings& s, ConditionSides& sides) const {
  std::vector<ZonePass> passes;
  if (!s.active) return passes;
  if (!sides.zoneFacesGiven) {
    sides.interiorZoneFaces = {s.boundaryToIncrease};
    sides.exteriorZoneFaces = {s.externalToIncrease};
    sides.interiorZoneId = s.increasedBoundary;
    sides.exteriorZoneId = s.rsbIncreased;
    passes.push_back({sides.interiorZoneFaces, s.increasedBoundary, {{7, s.increasedBoundary}}, {}});
    passes.push_back({sides.exteriorZoneFaces, -1, {{8, s.rsbIncreased}}, {}});
  } else {
    // The sides give each zone's condition; a side without one gets none.
    if (sides.interiorZoneId >= 0)
      passes.push_back(
          {sides.interiorZoneFaces, sides.interiorZoneId, {{7, sides.interiorZoneId}}, sides.interiorZoneDrawn});
    if (sides.exteriorZoneId >= 0) passes.push_back({sides.exteriorZoneFaces, -1, {{8, sides.exteriorZoneId}}, {}});
  }
  return passes;
}

std::set<int> BoundaryIncreasedResistanceValidator::ZoneIds() {
  std::set<int> ids = MadeZoneIds();
  if (appliedSides) {
    if (appliedSides->interiorZoneId >= 0) ids.insert(appliedSides->interiorZoneId);
    if (appliedSides->exteriorZoneId >= 0) ids.insert(appliedSides->exteriorZoneId);
    ids.insert(appliedSides->interiorZoneDrawn.begin(), appliedSides->interiorZoneDrawn.end());
  }
  ids.erase(-1);
  return ids;
}

bool BoundaryIncreasedResistanceValidator::WouldMakeZone(const std::vector<int>& faces, bool exterior) {
  auto holder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetInput("boundary").lock());
  auto source = holder ? boost::dynamic_pointer_cast<boundary_graph_t>(holder->GetGraph())
                       : boost::shared_ptr<boundary_graph_t>();
  const Settings s = ReadSettings();
  if (!source || !s.active || faces.empty()) return false;
  // An id no condition has marks what the search would relabel. The
  // conditions the user drew on a step's faces belong to the surface the
  // search walks, as in a run.
  constexpr int kProbe = std::numeric_limits<int>::max();
  const ConditionSides sides = FindSides();
  ZonePass pass{faces, exterior ? -1 : kProbe, {{exterior ? 8 : 7, kProbe}},
                exterior ? std::vector<int>() : sides.interiorZoneDrawn};
  boundary_graph_t probe(*source);
  MakeZones(probe, *source, s, sides, {pass});
  return std::any_of(probe.arches.begin(), probe.arches.end(), [](const Arch* a) { return a->boundaryID == kProbe; });
}

bool BoundaryIncreasedResistanceValidator::Validate() {
  const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
  for (const auto& input : inputs) {
    ci::AlgorithmValidatorPtr v = input.lock();
    if (v && !v->Validate()) return false;
  }
  if (valid) return true;

  auto boundaryHolder = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(GetInput("boundary").lock());
  auto targetHolder = outValidators.empty()
                          ? boost::shared_ptr<Graph2DAlgorithmValidator>()
                          : boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(outValidators[0]);
  if (!boundaryHolder || !targetHolder) throw ci::AlgorithmValidator::ErrorInvalidLinks;
  auto source = boost::dynamic_pointer_cast<boundary_graph_t>(boundaryHolder->GetGraph());
  auto target = boost::dynamic_pointer_cast<boundary_graph_t>(targetHolder->GetGraph());
  if (!source || !target) throw ci::AlgorithmValidator::ErrorInvalidLinks;

  const Settings s = ReadSettings();
  if (target != source) {
    // The plain form fills the copy's quadtrees item by item.
    if (reference) source->ForgetCopyIndexing();
    *target = *source;
    if (cutPlanes) cutPlanes(*target);
  }
  ConditionSides sides = FindSides();
  appliedSides = sides;
  const std::vector<ZonePass> passes = Passes(s, sides);
  MakeZones(*target, *source, s, sides, passes);
  return ci::AlgorithmValidator::Validate();
}

}  // namespace ci::geometry
