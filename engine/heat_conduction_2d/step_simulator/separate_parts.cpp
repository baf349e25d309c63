/*
 * Cuts a mesh into its separate parts, each a mesh of its own with its own numbering, and puts
 * such meshes and their fields back together as one. The splitter sorts the whole's nodes,
 * triangles, segments and areas into one bucket per part plus a last one for items of no part, and
 * each extraction copies buckets out and renumbers every reference. The joiner takes over the
 * parts one at a time and then appends them in that order, shifting indices by what came before,
 * so the joined numbering need not be the whole's. Areas alone keep their index throughout, which
 * is how a part's share finds its way back.
 */
#include "engine/heat_conduction_2d/step_simulator/separate_parts.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/stop_request.h"

namespace ci::heat_conduction_2d {

namespace {
constexpr unsigned kOut = ~0u;  // not in the part being taken out
}  // namespace

// Does the sorting once for all parts, so that an extraction walks mainly its own part's items.
// Within a bucket the items stay in the whole's ascending order, which fixes the order of the
// numbers they get later.
MeshPartSplit::MeshPartSplit(const SimulationDataBase& whole, const MeshParts& parts)
    : whole_(whole), parts_(parts) {
  const std::size_t count = parts.triangles.size(), none = count;
  // Folds every number that is not a part's into the last bucket: with 3 parts, 2 stays 2, while 3
  // and anything above give 3.
  auto bucket = [none](unsigned p) { return p >= none ? none : static_cast<std::size_t>(p); };
  nodes_.resize(count + 1);
  triangles_.resize(count + 1);
  segments_.resize(count + 1);
  areas_.resize(count + 1);
  // The nodes of no part that no segment ends at go nowhere.
  std::vector<char> onSegment(whole.positions.size(), 0);
  for (const auto& g : whole.segments)
    for (std::uint32_t i : {g.index0, g.index1})
      if (i < onSegment.size()) onSegment[i] = 1;
  for (std::size_t i = 0; i < whole.positions.size(); ++i) {
    const std::size_t b = bucket(i < parts.of_node.size() ? parts.of_node[i] : MeshParts::kNone);
    // A part's own nodes are kept unconditionally. A node of no part is kept only as a segment's
    // end, because that segment will need a number for it.
    if (b < none || onSegment[i]) nodes_[b].push_back(static_cast<unsigned>(i));
  }
  std::vector<unsigned> triangleBucket(whole.triangles.size()), segmentBucket(whole.segments.size());
  for (std::size_t t = 0; t < whole.triangles.size(); ++t) {
    triangleBucket[t] =
        static_cast<unsigned>(bucket(t < parts.of_triangle.size() ? parts.of_triangle[t] : MeshParts::kNone));
    triangles_[triangleBucket[t]].push_back(static_cast<unsigned>(t));
  }
  // A segment joins its ends into one part: it lies in its first end's.
  for (std::size_t s = 0; s < whole.segments.size(); ++s) {
    const std::uint32_t a = whole.segments[s].index0;
    segmentBucket[s] = static_cast<unsigned>(bucket(a < parts.of_node.size() ? parts.of_node[a] : MeshParts::kNone));
    segments_[segmentBucket[s]].push_back(static_cast<unsigned>(s));
  }
  // The parts each area lists items of.
  for (std::size_t c = 0; c < whole.cycles.size(); ++c) {
    std::vector<unsigned> in;
    for (unsigned t : whole.cycles[c].triangle_indices)
      if (t < triangleBucket.size()) in.push_back(triangleBucket[t]);
    for (unsigned s : whole.cycles[c].segment_indices)
      if (s < segmentBucket.size()) in.push_back(segmentBucket[s]);
    // An area may span several parts and must be listed once in each: items in buckets 1, 0, 1, 0
    // give 0 and 1. A repeated bucket would list the area twice for one part.
    std::sort(in.begin(), in.end());
    in.erase(std::unique(in.begin(), in.end()), in.end());
    for (unsigned b : in) areas_[b].push_back(static_cast<unsigned>(c));
  }
  triangleBucket_ = std::move(triangleBucket);
  segmentBucket_ = std::move(segmentBucket);
  // These maps from the whole's numbers to the extracted ones are sized once and never reset
  // between extractions. An extraction overwrites only the entries of its own items, so a value
  // other than kOut does not prove that an item is in the current part. Since the maps are shared,
  // two extractions from one object must not run at the same time.
  node_.assign(whole.positions.size(), kOut);
  triangle_.assign(whole.triangles.size(), kOut);
  segment_.assign(whole.segments.size(), kOut);
}

// Numbers all nodes, triangles and segments first and only then rewrites the references, since a
// triangle may name a neighbour that comes later in the list. A part number out of range leaves an
// empty mesh with the whole's solver settings. When the results are to be joined again, pass
// `rest` for one part only, or the items of no part appear more than once.
void MeshPartSplit::Extract(unsigned part, bool rest, SimulationDataBase& out) {
  const SimulationDataBase& whole = whole_;
  out.Clear();
  out.boundary_solver = whole.boundary_solver;
  out.build_search_tree = whole.build_search_tree;
  out.error_message.clear();
  if (part >= Count()) return;
  const unsigned none = static_cast<unsigned>(Count());
  // The buckets taken: the part's, and with `rest` that of no part. The
  // numbering maps hold other parts' numbers from before: an item is read
  // through them only when its bucket is taken.
  std::vector<unsigned> buckets{part};
  if (rest) buckets.push_back(none);
  auto taken = [&](unsigned b) { return b == part || (rest && b == none); };
  auto triangleIn = [&](unsigned t) { return t < triangleBucket_.size() && taken(triangleBucket_[t]); };
  auto segmentIn = [&](unsigned s) { return s < segmentBucket_.size() && taken(segmentBucket_[s]); };

  // The new number is the position in the output: nodes 4, 7 and 9 of the whole become 0, 1 and 2,
  // and with `rest` the nodes of no part follow from 3.
  for (unsigned b : buckets)
    for (unsigned i : nodes_[b]) {
      node_[i] = static_cast<unsigned>(out.positions.size());
      out.positions.push_back(whole.positions[i]);
    }
  for (unsigned b : buckets)
    for (unsigned t : triangles_[b]) {
      triangle_[t] = static_cast<unsigned>(out.triangles.size());
      out.triangles.push_back(whole.triangles[t]);
    }
  for (unsigned b : buckets)
    for (unsigned s : segments_[b]) {
      segment_[s] = static_cast<unsigned>(out.segments.size());
      out.segments.push_back(whole.segments[s]);
    }
  ci::stop_point();

  for (std::size_t t = 0; t < out.triangles.size(); ++t) {
    auto& tri = out.triangles[t];
    tri.index_0 = node_[tri.index_0];
    tri.index_1 = node_[tri.index_1];
    tri.index_2 = node_[tri.index_2];
    for (int j = 0; j < 3; ++j) {
      const int n = tri.Neighbour(j);
      // A neighbour shares an edge: it lies in the same part.
      tri.SetNeighbour(j, n >= 0 && triangleIn(static_cast<unsigned>(n)) ? static_cast<int>(triangle_[n]) : -1);
    }
    // The copied triangle still refers to the whole's positions and carries its old id. Both must
    // name the new mesh, and anything cached under the old ones is dropped.
    tri.id = static_cast<unsigned>(t);
    tri.owner = &out.positions;
    tri.InvalidateCache();
  }
  for (auto& g : out.segments) {
    g.index0 = node_[g.index0];
    g.index1 = node_[g.index1];
    std::vector<unsigned> on;
    for (unsigned t : g.triangles)
      if (triangleIn(t)) on.push_back(triangle_[t]);
    g.triangles = std::move(on);
  }
  // Nodes run parallel to positions, so a node's lists are filled at its new number and keep only
  // the triangles and segments that were taken.
  out.nodes.resize(out.positions.size());
  for (unsigned b : buckets)
    for (unsigned i : nodes_[b]) {
      auto& n = out.nodes[node_[i]];
      for (unsigned t : whole.nodes[i].triangle_indices)
        if (triangleIn(t)) n.triangle_indices.push_back(triangle_[t]);
      for (unsigned s : whole.nodes[i].segment_indices)
        if (segmentIn(s)) n.segment_indices.push_back(segment_[s]);
    }
  // All areas of the whole get a slot, even those this part has nothing of, which stay empty.
  // Dropping them would shift the indices by which the joiner matches areas.
  out.cycles.resize(whole.cycles.size());
  for (unsigned b : buckets)
    for (unsigned c : areas_[b]) {
      auto& cycle = out.cycles[c];
      if (!cycle.triangle_indices.empty() || !cycle.segment_indices.empty()) continue;  // met in the other bucket
      for (unsigned t : whole.cycles[c].triangle_indices)
        if (triangleIn(t)) cycle.triangle_indices.push_back(triangle_[t]);
      for (unsigned s : whole.cycles[c].segment_indices)
        if (segmentIn(s)) cycle.segment_indices.push_back(segment_[s]);
      cycle.material = whole.cycles[c].material;
      cycle.cavity_measures = whole.cycles[c].cavity_measures;
    }
}

// Starts each area with the whole's material and cavity measures, so an area for which no part
// brings triangles still has them after joining.
JoinedParts::JoinedParts(const SimulationDataBase& whole) : solver_(whole.boundary_solver) {
  cycles_.resize(whole.cycles.size());
  for (std::size_t c = 0; c < whole.cycles.size(); ++c) {
    cycles_[c].material = whole.cycles[c].material;
    cycles_[c].cavity_measures = whole.cycles[c].cavity_measures;
  }
}

// Takes the mesh's contents by swapping, so the caller's part is empty afterwards, while the two
// fields are copied. The order of the calls decides the order of the numbering.
void JoinedParts::Add(SimulationDataBase& part, const std::vector<double>& temperatures,
                      const std::vector<double>& errors) {
  Piece piece;
  piece.positions.swap(part.positions);
  piece.triangles.swap(part.triangles);
  piece.segments.swap(part.segments);
  piece.nodes.swap(part.nodes);
  for (std::size_t c = 0; c < part.cycles.size() && c < cycles_.size(); ++c) {
    auto& from = part.cycles[c];
    if (from.triangle_indices.empty() && from.segment_indices.empty()) continue;
    Area area;
    area.index = static_cast<unsigned>(c);
    area.meshed = !from.triangle_indices.empty();
    area.triangles.swap(from.triangle_indices);
    area.segments.swap(from.segment_indices);
    // Only a part with triangles in the area may replace its material and measures; one with mere
    // segments there contributes just those.
    if (area.meshed) {
      area.material = std::move(from.material);
      area.measures = std::move(from.cavity_measures);
    }
    piece.areas.push_back(std::move(area));
  }
  const std::size_t vertices = piece.positions.size();
  // A field without its values (a part whose solve gave none) joins as
  // zeros: the part's nodes still count in the numbering.
  piece.vertices.assign(temperatures.begin(), temperatures.begin() + std::min(vertices, temperatures.size()));
  piece.vertices.resize(vertices, 0.0);
  // Values beyond the vertices belong to the mid nodes and are kept apart: 12 temperatures on 5
  // vertices are 5 vertex values and 7 mid values.
  if (temperatures.size() > vertices) piece.mids.assign(temperatures.begin() + vertices, temperatures.end());
  if (errors.size() == piece.triangles.size()) piece.errors = errors;
  triangles_ += piece.triangles.size();
  nodes_ += vertices;
  pieces_.push_back(std::move(piece));
  part.Clear();
}

// Empties the joiner as it goes, the area slots included. Parts added afterwards would find no
// slot and lose their areas, so one object serves one join.
void JoinedParts::Take(SimulationDataBase& out, std::vector<double>& temperatures, std::vector<double>& errors) {
  // Read before the clearing, as the caller's wish for a search tree must outlast it.
  const bool flag = out.build_search_tree;
  out.Clear();
  out.boundary_solver = solver_;
  out.build_search_tree = flag;
  out.error_message.clear();
  std::size_t positions = 0, segments = 0, mids = 0;
  bool everyError = true;
  for (const Piece& p : pieces_) {
    positions += p.positions.size();
    segments += p.segments.size();
    mids += p.mids.size();
    // Errors are returned for all triangles or not at all, since a gap would shift the later
    // parts' values onto wrong triangles. A part without triangles counts as complete.
    everyError = everyError && p.errors.size() == p.triangles.size();
  }
  out.positions.reserve(positions);
  out.nodes.reserve(positions);
  out.triangles.reserve(triangles_);
  out.segments.reserve(segments);
  out.cycles = std::move(cycles_);
  temperatures.clear();
  temperatures.reserve(positions + mids);
  std::vector<double> midTemperatures;
  midTemperatures.reserve(mids);
  errors.clear();
  if (everyError) errors.reserve(triangles_);

  for (Piece& p : pieces_) {
    ci::stop_point();
    // The offsets are the sizes before this part is appended. After a part of 4 nodes and 2
    // triangles, the next one's triangle 0, 1, 2 becomes 4, 5, 6 and its neighbour 1 becomes 3; a
    // negative neighbour means none and is not shifted.
    const auto nodes = static_cast<std::uint32_t>(out.positions.size());
    const auto triangles = static_cast<unsigned>(out.triangles.size());
    const auto segmentsBefore = static_cast<unsigned>(out.segments.size());
    out.positions.insert(out.positions.end(), p.positions.begin(), p.positions.end());
    for (auto& n : p.nodes) {
      for (unsigned& t : n.triangle_indices) t += triangles;
      for (unsigned& s : n.segment_indices) s += segmentsBefore;
      out.nodes.push_back(std::move(n));
    }
    for (auto tri : p.triangles) {
      tri.index_0 += nodes;
      tri.index_1 += nodes;
      tri.index_2 += nodes;
      for (int j = 0; j < 3; ++j)
        if (tri.Neighbour(j) >= 0) tri.SetNeighbour(j, tri.Neighbour(j) + static_cast<int>(triangles));
      tri.id = static_cast<unsigned>(out.triangles.size());
      tri.owner = &out.positions;
      tri.InvalidateCache();
      out.triangles.push_back(tri);
    }
    for (auto& g : p.segments) {
      g.index0 += nodes;
      g.index1 += nodes;
      for (unsigned& t : g.triangles) t += triangles;
      out.segments.push_back(std::move(g));
    }
    for (Area& a : p.areas) {
      auto& to = out.cycles[a.index];
      for (unsigned t : a.triangles) to.triangle_indices.push_back(t + triangles);
      for (unsigned s : a.segments) to.segment_indices.push_back(s + segmentsBefore);
      if (a.meshed) {
        to.material = std::move(a.material);
        to.cavity_measures = std::move(a.measures);
      }
    }
    temperatures.insert(temperatures.end(), p.vertices.begin(), p.vertices.end());
    midTemperatures.insert(midTemperatures.end(), p.mids.begin(), p.mids.end());
    if (everyError) errors.insert(errors.end(), p.errors.begin(), p.errors.end());
    p = Piece();  // freed as soon as it is joined
  }
  // Mid values follow the vertices of all parts, not those of their own. Parts of 5 + 7 and 4 + 3
  // values give 9 vertex values and then 10 mid values, so the first part's mids start at 9
  // instead of 5.
  temperatures.insert(temperatures.end(), midTemperatures.begin(), midTemperatures.end());
  if (flag) out.BuildSearchTree();
  pieces_.clear();
  cycles_.clear();
  triangles_ = nodes_ = 0;
}

}  // namespace ci::heat_conduction_2d
