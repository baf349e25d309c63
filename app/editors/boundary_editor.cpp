/*
 * Gives the arches of a graph their boundary ids and keeps three places in agreement on them: the
 * arches, the conditions stored in the dictionary group "boundaries", and the segments saved in
 * the undo history. A click finds an arch, writes the id, updates the neighbour counts in the
 * topology, rebuilds the touched cycles' drawing, pushes a record of old and new segments and
 * notifies the listeners. Undo and redo write those segments back and reset the counts, which are
 * built again on demand. Removing or swapping a condition renumbers the arches and the recorded
 * segments together, so that older records still fit.
 */
#include "app/editors/boundary_editor.h"

#include "app/editors/snapping.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/arch_link_range.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/boundary_run.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_set>
#include <utility>

namespace ci::geometry {

namespace {

using point = ci::math::vec2<double>;
using MapValidator = ci::ParameterMapAlgorithmValidator;

// Key of a condition in the group, "boundary3" for id 3. It follows the id, so a condition whose
// id changes must be removed and added again under its new key.
std::string boundary_key(int id) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "boundary%i", id);
  return buffer;
}

// Null if the validator is gone or is of another kind, which callers skip.
boost::shared_ptr<MapValidator> as_map_validator(const ci::AlgorithmValidatorWeakPtr& weak) {
  return boost::dynamic_pointer_cast<MapValidator>(weak.lock());
}

// Equality of two stored values of the kinds parameter maps hold; values of
// other kinds count as different, so a set never skips a real change.
bool values_equal(const boost::any& a, const boost::any& b);

// Walks both maps in step, so the first differing key or value ends it. Nested maps come back here
// through values_equal, which is why that one is declared ahead.
bool maps_equal(const ci::ParameterMap& a, const ci::ParameterMap& b) {
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
    if (x->first != y->first || !values_equal(x->second, y->second)) return false;
  return true;
}

// Tries the listed types in turn and stops at the first that a holds. known then becomes true even
// if the values differ: for ints 2 and 3 it is true and the result false. Both values must hold
// the same type, since only the type of a is tested and the cast of b would throw otherwise.
template <typename... T>
bool same_as_any_of(const boost::any& a, const boost::any& b, bool& known) {
  bool equal = false;
  known = ((a.type() == typeid(T) ? (equal = boost::any_cast<const T&>(a) == boost::any_cast<const T&>(b), true)
                                   : false) ||
           ...);
  return equal;
}

bool values_equal(const boost::any& a, const boost::any& b) {
  if (a.type() != b.type()) return false;
  // The types are equal here, so both are empty.
  if (a.empty()) return true;
  if (a.type() == typeid(ci::ParameterMap))
    return maps_equal(boost::any_cast<const ci::ParameterMap&>(a), boost::any_cast<const ci::ParameterMap&>(b));
  if (a.type() == typeid(std::vector<ci::ParameterMap>)) {
    const auto& x = boost::any_cast<const std::vector<ci::ParameterMap>&>(a);
    const auto& y = boost::any_cast<const std::vector<ci::ParameterMap>&>(b);
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!maps_equal(x[i], y[i])) return false;
    return true;
  }
  // Stays false for a type outside the list, and the pair then counts as different.
  bool known = false;
  const bool equal =
      same_as_any_of<bool, int, unsigned, long, long long, float, double, std::string, std::wstring,
                     ci::math::vec2<double>, ci::math::vec2<float>, ci::math::vec3<double>, ci::math::vec4<float>,
                     std::vector<int>, std::vector<double>, std::vector<std::string>, std::vector<std::wstring>>(
          a, b, known);
  return known && equal;
}

}  // namespace

// ---- Topology.

void BoundaryTopology::Grow(int id) {
  // Makes room for id and keeps the table square, without shrinking it. Growing an empty table for
  // id 2 gives 3 x 3 cells and 3 usage counts; a negative id changes nothing.
  if (id < 0) return;
  const std::size_t n = static_cast<std::size_t>(id) + 1;
  if (adjacency.size() < n) adjacency.resize(n);
  // Rows from before the resize need the new columns too, not just the added rows.
  for (auto& row : adjacency)
    if (row.size() < adjacency.size()) row.resize(adjacency.size(), 0);
  if (usage.size() < n) usage.resize(n, 0);
}

// Both ids must be 0 or more. The reference holds only until the next growth, which may move the
// cells.
int& BoundaryTopology::Pair(int a, int b) {
  Grow(std::max(a, b));
  return adjacency[a][b];
}

// Counts from scratch. Each arch adds to its own id's row for the neighbours at its ends, so where
// arches with ids 1 and 2 meet, the first adds to cell (1, 2) and the second to (2, 1). Unassigned
// arches are left out.
void BoundaryTopology::Build() {
  adjacency.clear();
  usage.clear();
  if (graph)
    for (const auto* a : graph->arches) {
      const int id = a->boundaryID;
      if (id < 0) continue;
      Grow(id);
      ++usage[id];
      int c = -1, d = -1;
      find_neighbour_boundaries(a, c, d);
      for (const int n : {c, d})
        if (n >= 0 && n != id) ++Pair(id, n);
    }
  built = true;
  changed = true;
}

// Ids outside the table, negative ones included, are adjacent to nothing.
bool BoundaryTopology::AreAdjacent(int a, int b) {
  if (!built) Build();
  return a >= 0 && b >= 0 && a < static_cast<int>(adjacency.size()) &&
         b < static_cast<int>(adjacency[a].size()) && adjacency[a][b] > 0;
}

bool BoundaryTopology::IsUsed(int i) {
  if (!built) Build();
  return i >= 0 && i < static_cast<int>(usage.size()) && usage[i] > 0;
}

// Unlike Build, this looks at all arches linked to each end node. A meeting of arches with ids 1
// and 2 is found from both sides and counted both ways each time, so cells (1, 2) and (2, 1) each
// get 2. Rows are only as long as needed, so a reader must check their length.
void compute_boundary_adjacency(const boundary_graph_t& graph, std::vector<std::vector<int>>& adjacency) {
  adjacency.clear();
  auto count = [&adjacency](int row, int column) {
    if (adjacency.size() <= static_cast<std::size_t>(row)) adjacency.resize(static_cast<std::size_t>(row) + 1);
    auto& cells = adjacency[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1, 0);
    ++cells[static_cast<std::size_t>(column)];
  };
  for (const auto* a : graph.arches) {
    const int c = a->boundaryID;
    if (c == -1) continue;
    // Gives an id without neighbours its row too.
    if (adjacency.size() <= static_cast<std::size_t>(c)) adjacency.resize(static_cast<std::size_t>(c) + 1);
    for (const auto* node : {a->startNode, a->endNode}) {
      if (!node) continue;
      for (const auto* arches : {&node->inArches, &node->outArches})
        for (const auto* f : *arches) {
          const int h = f->boundaryID;
          if (f == a || h == -1 || h == c) continue;
          count(c, h);
          count(h, c);
        }
    }
  }
}

// Moves one arch's share of the counts from oldId to newId. Returns true if a pair starts or stops
// being adjacent or an id gains its first or loses its last arch; a mere change of a count above
// zero gives false.
bool BoundaryTopology::Update(unsigned archIndex, int oldId, int newId) {
  if (oldId == newId) return false;
  // A fresh build reads the ids from the graph, so the arch must already carry newId when this is
  // called.
  if (!built) {
    Build();
    return true;
  }
  if (!graph || archIndex >= graph->arches.size()) return false;
  int c = -1, d = -1;
  find_neighbour_boundaries(graph->arches[archIndex], c, d);
  bool any = false;
  if (oldId >= 0) {
    for (const int n : {c, d}) {
      if (n < 0 || n == oldId) continue;
      // Both directions go down, as the neighbour had counted this arch as well. If an arch goes
      // from 1 to 2 beside a lone 3, pair (1, 3) drops to 0 here and pair (2, 3) rises to 1 below,
      // and each sets the flag.
      if (--Pair(oldId, n) == 0) any = true;
      --Pair(n, oldId);
    }
  }
  if (newId >= 0) {
    Grow(std::max({newId, c, d}));
    for (const int n : {c, d}) {
      if (n < 0 || n == newId) continue;
      if (++Pair(newId, n) == 1) any = true;
      ++Pair(n, newId);
    }
  }
  if (oldId >= 0 && static_cast<std::size_t>(oldId) < usage.size())
    if (--usage[oldId] == 0) any = true;
  if (newId >= 0) {
    Grow(newId);
    if (++usage[newId] == 1) {
      changed = true;
      return true;
    }
  }
  if (any) changed = true;
  return any;
}

// ---- Results.

void Graph2DBoundaryOperationResult::ApplyChange() {
  // The base class handles the other kinds; only these two write segments.
  if (kind != ApplyNew && kind != ApplyOld) {
    Graph2DOperationResultRoot::ApplyChange();
    return;
  }
  const auto keep = manager.lock();
  // Null if the manager is gone; the segments are then still written, only the redraw is left out.
  auto* e = static_cast<Graph2DBoundaryGUIManager*>(keep.get());
  const bool after = kind == ApplyNew;
  const auto& values = after ? newSegments : oldSegments;
  const std::size_t n = std::min(arches.size(), values.size());
  // Old values go back in reverse order, so an arch listed twice ends with
  // its first old value.
  for (std::size_t k = 0; k < n; ++k) {
    // For an arch listed twice, going 1 to 2 to 3, the old ids are 1 and 2. Backwards, 2 is
    // written first and then 1, which is where it started.
    const std::size_t i = after ? k : n - 1 - k;
    // Copies the segment part alone, so the arch keeps its nodes and its place in the graph.
    static_cast<Segment&>(*arches[i]) = values[i];
    if (e) e->rendering.RefreshItem(arches[i]);
  }
}

// ---- Editor.

Graph2DBoundaryGUIManager::Graph2DBoundaryGUIManager(
    std::shared_ptr<ci::UnitsManager> units_, ci::AlgorithmValidatorPtr source_, std::shared_ptr<Graph> graph_,
    boost::shared_ptr<ci::DictionaryAlgorithmValidator> dict, ci::ParameterMap defaultBoundary_,
    Descriptors boundaryDescriptors_, Descriptors couplingDescriptors_, Descriptors groupingDescriptors_,
    int historyLimit)
    : Graph2DGUIManagerBase<double>(std::move(units_)),
      source(std::move(source_)),
      graph(graph_),
      history(historyLimit),
      rendering(graph_, dict),
      dictionary(dict),
      defaultBoundary(std::move(defaultBoundary_)),
      boundaryDescriptors(std::move(boundaryDescriptors_)),
      couplingDescriptors(std::move(couplingDescriptors_)),
      groupingDescriptors(std::move(groupingDescriptors_)),
      topology(std::make_shared<BoundaryTopology>(graph_)) {}

void Graph2DBoundaryGUIManager::Reset() {
  Graph2DGUIManagerBase<double>::Reset();
  SetTool(NoTool);
  history.Clear();
  rendering.Clear();
}

// Applying a record writes ids straight onto the arches, past the topology's Update, so the counts
// can't be carried over.
void Graph2DBoundaryGUIManager::Undo() {
  topology->Reset();
  history.Undo(false);
  NotifyChanged();
}

void Graph2DBoundaryGUIManager::Redo() {
  topology->Reset();
  history.Redo();
  NotifyChanged();
}

// The records hold pointers to arches of the former graph, so they can't outlive it.
void Graph2DBoundaryGUIManager::OnGraphReplaced() {
  InvalidateRendering();
  history.Clear();
  topology->Reset();
  SetTool(NoTool);
}

// Also drops a half-finished gesture, even when the same tool is chosen again.
void Graph2DBoundaryGUIManager::SetTool(std::int32_t t) {
  ClearOverlayTexts();
  tool = t;
  step = 0;
  collectedPoints.clear();
  preview.clear();
}

// Empty callbacks are skipped. The list is walked in place, so a callback must not add or remove
// entries.
void Graph2DBoundaryGUIManager::NotifyChanged() {
  for (const auto& f : changeCallbacks)
    if (f) f();
}

bool Graph2DBoundaryGUIManager::Snap(const point& cursor, const point& reference, point& snapped, point& feature,
                                     double tolerance, double angleLimit, const SnapSwitches& switches,
                                     bool& perpendicularFound) {
  const ConstrainedCursor c = constrain_cursor(*this, cursor, std::nullopt);
  return snap_point(*graph, c.cursor, c.origin, reference, c.direction, c.distance, snapped, tolerance, angleLimit,
                    switches, c.constrained, &perpendicularFound, &feature);
}

// The result tells whether a boundary was assigned; picking reports through its callback and
// returns false.
bool Graph2DBoundaryGUIManager::OnLeftDown(const point3& p3, double tolerance) {
  pressTime = Now();
  const point p(p3.x, p3.y);
  switch (tool) {
    case AssignTool:
      return AssignBoundaryAt(p, tolerance, currentBoundary, true);
    case AssignRunTool:
      return AssignBoundaryRunAt(p, tolerance, currentBoundary, true);
    case PickBoundaryTool:
      // Passing -1 as the excluded id lets an assigned arch win over a bare one nearby. The
      // fallback can still be bare, so the id is tested again.
      if (const Arch* a = FindBoundaryArchAt(p, tolerance, -1); a && a->boundaryID != -1 && pickCallback)
        pickCallback(a->boundaryID);
      return false;
    default:
      return false;
  }
}

// Dragging with the assign tool acts as a press at each move. Each arch changed on the way becomes
// its own undo record, while moves with nothing new in reach record nothing.
bool Graph2DBoundaryGUIManager::OnMouseMove(const point3& p, bool leftDown, bool, double tolerance) {
  if (tool != AssignTool || !leftDown) return false;
  return OnLeftDown(p, tolerance);
}

// Returns the first assignable arch in the box whose id differs from excluded, not the nearest
// one. Near a corner where one arch already has id 2, assigning 2 thus takes the other. If each
// candidate has the excluded id, the first of them is returned, and null if there is none.
Graph2DBoundaryGUIManager::Arch* Graph2DBoundaryGUIManager::FindBoundaryArchAt(const point& p, double t,
                                                                               int excluded) const {
  std::vector<Arch*> found;
  graph->GetArchesInBox(point(p.x - t, p.y - t), point(p.x + t, p.y + t), found, true);
  Arch* fallback = nullptr;
  for (Arch* a : found) {
    if (!ci::geometry::is_assignable_face(*graph, a)) continue;
    if (a->boundaryID != excluded) return a;
    if (!fallback) fallback = a;
  }
  return fallback;
}

// The old segment must be copied before the id is written and the new one after it, so that the
// three lists stay aligned by index. Drawing and the history push are left to the caller.
void Graph2DBoundaryGUIManager::Reassign(Result& r, Arch* a, int id) {
  r.arches.push_back(a);
  r.oldSegments.push_back(static_cast<const Result::Segment&>(*a));
  const int old = a->boundaryID;
  a->boundaryID = id;
  topology->Update(a->index, old, id);
  r.newSegments.push_back(static_cast<const Result::Segment&>(*a));
}

void Graph2DBoundaryGUIManager::RebuildCycles(const std::vector<Cycle*>& cycles) {
  for (Cycle* c : cycles) rendering.BuildCycleBatch(c);
}

bool Graph2DBoundaryGUIManager::AssignBoundaryAt(const point& p, double tolerance, int id, bool record) {
  // Valid ids run from 0 to the count less one, so a click can't clear an arch by passing -1.
  if (id < 0 || id >= GetBoundaryCount()) return false;
  Arch* a = FindBoundaryArchAt(p, tolerance, id);
  // The search falls back to an arch that already has this id, and that must not make an empty
  // record.
  if (!a || a->boundaryID == id) return false;
  auto r = MakeResult();
  r->arches.reserve(1);
  r->arches.push_back(a);
  r->oldSegments.push_back(static_cast<const Result::Segment&>(*a));
  const int old = a->boundaryID;
  a->boundaryID = id;
  topology->Update(a->index, old, id);
  if (Cycle* c = find_arch_adjacency(*graph, a, true)) rendering.BuildCycleBatch(c);
  r->newSegments.push_back(static_cast<const Result::Segment&>(*a));
  if (record) history.Push(r);
  NotifyChanged();
  return true;
}

bool Graph2DBoundaryGUIManager::AssignBoundaryRunAt(const point& p, double tolerance, int id, bool record) {
  if (id < 0 || id >= GetBoundaryCount()) return false;
  Arch* start = FindBoundaryArchAt(p, tolerance, id);
  // The start may already have this id; the run is still followed, so the arches beyond it get the
  // id too.
  if (!start) return false;
  std::vector<Arch*> run;
  // The run goes on along a face a generated rectangle covers, as a click
  // on it would assign it, but not round onto the cut end it closes.
  collect_boundary_run(*graph, start, run, nullptr, [this](const Arch* a, const Arch* b) {
    return ci::geometry::continues_face_run(*graph, a, b);
  });
  auto r = MakeResult();
  std::vector<Cycle*> cycles;
  // Arches of a run often share a cycle. Collecting each cycle once lets its batch be built a
  // single time, after the last id is written.
  std::unordered_set<Cycle*> seen;
  for (Arch* a : run) {
    Reassign(*r, a, id);
    if (Cycle* c = find_arch_adjacency(*graph, a, true); c && seen.insert(c).second) cycles.push_back(c);
  }
  RebuildCycles(cycles);
  if (record) history.Push(r);
  NotifyChanged();
  return true;
}

// Spreads each assigned id onto the unassigned runs that touch either end of its arch. Where two
// boundaries reach the same run, the one whose arch comes first in the graph's list gets it.
bool Graph2DBoundaryGUIManager::ExpandBoundaries(bool record) {
  auto r = MakeResult();
  // Read by list position and by arch index alike, so the two must agree.
  std::vector<char> visited(graph->arches.size(), 0);
  std::vector<Cycle*> cycles;
  std::unordered_set<Cycle*> seen;
  std::vector<Arch*> run;
  for (std::size_t i = 0; i < graph->arches.size(); ++i) {
    Arch* arch = graph->arches[i];
    const int w = arch->boundaryID;
    // Arches that got their id in this pass are marked visited, so they don't spread it further.
    if (w == -1 || visited[i]) continue;
    for (auto* node : {arch->startNode, arch->endNode}) {
      ArchLinkRange<Arch> links(node->inArches, node->outArches);
      for (auto it = links.Begin(), end = links.End(); it != end; it.Increment()) {
        Arch* x = *it;
        if (x == arch || x->boundaryID != -1 || !has_single_adjacency(*graph, x)) continue;
        run.clear();
        collect_boundary_run(*graph, x, run);
        for (Arch* m : run) {
          // Keeps the id of an arch that was already a source or was reached earlier.
          if (visited[m->index]) continue;
          Reassign(*r, m, w);
          visited[m->index] = 1;
          if (Cycle* c = find_arch_adjacency(*graph, m, true); c && seen.insert(c).second) cycles.push_back(c);
        }
      }
    }
    visited[i] = 1;
  }
  RebuildCycles(cycles);
  if (record) history.Push(r);
  NotifyChanged();
  return true;
}

void Graph2DBoundaryGUIManager::ClearAllBoundaries() {
  auto r = MakeResult();
  for (Arch* a : graph->arches) {
    r->arches.push_back(a);
    r->oldSegments.push_back(static_cast<const Result::Segment&>(*a));
    a->boundaryID = -1;
    r->newSegments.push_back(static_cast<const Result::Segment&>(*a));
    rendering.RefreshItem(a);
  }
  // One reset replaces an update per arch, since no id is left to count.
  topology->Reset();
  history.Push(r);
  NotifyChanged();
}

// ---- Boundary conditions.

int Graph2DBoundaryGUIManager::GetBoundaryCount() const {
  // The count is both the upper limit for ids and the next new id, so ids must run from 0 without
  // gaps. RemoveBoundary closes the gap it makes for this reason.
  return dictionary ? static_cast<int>(dictionary->GetGroup("boundaries").size()) : 0;
}

// Searches by the stored "id" and not by key, and returns the live map, so writing to it changes
// the condition. A miss returns a shared map that is emptied at each miss, so nothing written
// there lasts.
ci::ParameterMap& Graph2DBoundaryGUIManager::GetBoundaryParameters(int id) {
  if (dictionary)
    for (const auto& [name, weak] : dictionary->GetGroup("boundaries"))
      if (const auto v = as_map_validator(weak); v && ci::parameter_value<int>("id", v->GetParameterMap()) == id)
        return v->GetParameterMap();
  emptyMap.clear();
  return emptyMap;
}

// Pushes no record, so undo doesn't take it back. The arches with this id are redrawn here for the
// same reason.
void Graph2DBoundaryGUIManager::SetBoundaryParameters(int id, const ci::ParameterMap& map) {
  if (dictionary)
    for (const auto& [name, weak] : dictionary->GetGroup("boundaries"))
      if (const auto v = as_map_validator(weak); v && ci::parameter_value<int>("id", v->GetParameterMap()) == id) {
        v->SetParameterMap(map, false);
        break;
      }
  for (Arch* a : graph->arches)
    if (a->boundaryID == id) rendering.RefreshItem(a);
}

// With conditions 0 to 2 present, the new one gets id 3 and key "boundary3". Returns -1 without a
// dictionary.
int Graph2DBoundaryGUIManager::AddBoundary(const std::wstring& name) {
  if (!dictionary) return -1;
  const int id = GetBoundaryCount();
  auto v = boost::make_shared<MapValidator>("boundary", boundaryDescriptors);
  ci::ParameterMap map = defaultBoundary;
  map["id"] = id;
  map["name"] = name;
  v->GetParameterMap() = map;
  dictionary->Add(v, "boundaries", boundary_key(id));
  return id;
}

int Graph2DBoundaryGUIManager::DuplicateBoundary(int id) {
  if (id < 0 || id >= GetBoundaryCount()) return -1;
  // Taken by value, because the dictionary is about to change.
  ci::ParameterMap copy = GetBoundaryParameters(id);
  std::wstring name;
  ci::get_parameter("name", copy, name);
  const int added = AddBoundary(name);
  // Without this the copy would bring the source's id along, and two conditions would share it.
  copy["id"] = added;
  GetBoundaryParameters(added) = copy;
  return added;
}

// Recorded segments hold ids as they were numbered when recorded. They are mapped through nested
// results as well, or an undo after a renumbering would bring back the old numbers.
void Graph2DBoundaryGUIManager::RemapIds(const std::function<int(int)>& map) {
  std::function<void(Graph2DOperationResultRoot&)> visit = [&](Graph2DOperationResultRoot& r) {
    if (auto* b = dynamic_cast<Result*>(&r)) {
      for (auto& s : b->oldSegments) s.boundaryID = map(s.boundaryID);
      for (auto& s : b->newSegments) s.boundaryID = map(s.boundaryID);
    }
    for (const auto& sub : r.subResults)
      if (sub) visit(*sub);
  };
  for (const auto& r : history.Results())
    if (r) visit(*r);
  // If the current boundary was the removed one this becomes -1, which the assign methods refuse.
  currentBoundary = map(currentBoundary);
}

// Removes a condition and moves the higher ids down by one: taking 1 out of 0 to 3 turns 2 into 1
// and 3 into 2, and arches that had 1 become unassigned.
void Graph2DBoundaryGUIManager::RemoveBoundary(int removed) {
  if (removed < 0 || removed >= GetBoundaryCount()) return;
  // A copy, as Remove changes the group while the loops walk it.
  const ci::DictionaryAlgorithmValidator::Group copy = dictionary->GetGroup("boundaries");
  for (const auto& [key, weak] : copy)
    if (const auto v = as_map_validator(weak); v && ci::parameter_value<int>("id", v->GetParameterMap()) == removed) {
      dictionary->Remove("boundaries", key);
      break;
    }
  // Holds the validators while they are out of the dictionary; the copied group has only weak
  // pointers to them.
  std::map<int, boost::shared_ptr<MapValidator>> kept;
  for (const auto& [key, weak] : copy) {
    const auto v = as_map_validator(weak);
    if (!v) continue;
    const int id = ci::parameter_value<int>("id", v->GetParameterMap());
    if (id <= removed) continue;
    v->SetParameter("id", id - 1);
    dictionary->Remove("boundaries", key);
    kept[id - 1] = v;
  }
  // Added back only after the last removal. If id 10 came up before 9, its new key "boundary9"
  // would still be taken by the old entry.
  for (const auto& [id, v] : kept) dictionary->Add(v, "boundaries", boundary_key(id));

  RenumberSegments([removed](int id) { return id == removed ? -1 : id > removed ? id - 1 : id; });
}

// The map must be applied exactly once to each arch and each recorded segment; for a swap, a
// second pass would turn the ids back. Listeners are told last, when arches and history agree.
void Graph2DBoundaryGUIManager::RenumberSegments(const std::function<int(int)>& map) {
  for (Arch* a : graph->arches) {
    const int old = a->boundaryID;
    const int now = map(old);
    if (now == old) continue;
    a->boundaryID = now;
    topology->Update(a->index, old, now);
    rendering.RefreshItem(a);
  }
  RemapIds(map);
  NotifyChanged();
}

void Graph2DBoundaryGUIManager::SwapBoundaryIds(int a, int b) {
  const int count = GetBoundaryCount();
  if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
  const ci::DictionaryAlgorithmValidator::Group copy = dictionary->GetGroup("boundaries");
  // Both validators are held here and taken out before either goes back, since they trade keys.
  std::vector<std::pair<int, boost::shared_ptr<MapValidator>>> moved;
  for (const auto& [key, weak] : copy) {
    const auto v = as_map_validator(weak);
    if (!v) continue;
    const int id = ci::parameter_value<int>("id", v->GetParameterMap());
    if (id != a && id != b) continue;
    dictionary->Remove("boundaries", key);
    const int now = id == a ? b : a;
    v->SetParameter("id", now);
    moved.emplace_back(now, v);
  }
  for (const auto& [id, v] : moved) dictionary->Add(v, "boundaries", boundary_key(id));

  RenumberSegments([a, b](int id) { return id == a ? b : id == b ? a : id; });
}

// Returns the live map, or the same emptied map that GetBoundaryParameters uses for a miss.
ci::ParameterMap& Graph2DBoundaryGUIManager::AlgorithmMap(const char* name) {
  if (dictionary)
    if (const auto v = as_map_validator(dictionary->Get("algorithm_parameters", name))) return v->GetParameterMap();
  emptyMap.clear();
  return emptyMap;
}

void Graph2DBoundaryGUIManager::SetAlgorithmMap(const char* name, const ci::ParameterMap& map) {
  if (!dictionary) return;
  if (const auto v = as_map_validator(dictionary->Get("algorithm_parameters", name))) {
    // An equal map isn't written again. Values of a kind that values_equal doesn't know count as
    // changed and are written.
    if (!maps_equal(v->GetParameterMap(), map)) v->SetParameterMap(map, false);
    return;
  }
  const std::string key(name);
  // The last branch is a temporary, so the whole expression yields a copy, which the reference
  // keeps alive until the method ends. Other names get no descriptors.
  const Descriptors& list = key == "boundary_coupling"   ? couplingDescriptors
                            : key == "boundary_grouping" ? groupingDescriptors
                                                         : Descriptors();
  auto v = boost::make_shared<MapValidator>(key, list);
  v->GetParameterMap() = map;
  dictionary->Add(v, "algorithm_parameters", key);
}

}  // namespace ci::geometry
