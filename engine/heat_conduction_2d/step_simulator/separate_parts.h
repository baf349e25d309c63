// Sections drawn apart in one drawing are independent problems. A steady
// run takes each part of its first mesh (mesh_parts.h) out as a mesh of its
// own, refines and solves it through its own passes (its budget, estimate
// and early end, as the section alone would have them), and joins each
// part's last mesh and field onto one mesh and field of the whole drawing
// before the next part starts, which is what the results, the views and the
// reports read. The run then needs the memory of its largest part and of the
// joined meshes so far, not that of every part's passes at once, and its
// time grows with the number of parts.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/step_simulator/mesh_parts.h"

namespace ci::heat_conduction_2d {

// The parts of a mesh (mesh_parts.h) taken out one at a time as meshes of
// their own. The whole's items are sorted by part once, so that taking a
// part out costs its own size (and the whole's count of areas), not the
// whole's size: a drawing of hundreds of small sections takes each out
// as fast as one.
class MeshPartSplit {
 public:
  // `whole` and `parts` must outlive the split.
  MeshPartSplit(const SimulationDataBase& whole, const MeshParts& parts);

  std::size_t Count() const { return parts_.triangles.size(); }

  // The mesh of part `part` in `out` (emptied first): its nodes, triangles
  // and segments, numbered in the whole's order, and every area's lists of
  // them; the areas it holds keep their material, the others are left with
  // a default one (no triangles, nothing measured). With `rest`, also the
  // segments of no part and their nodes (a condition's edges that touch no
  // meshed area), which the part then carries as the whole mesh carried
  // them; nodes of no part that no segment ends at (the far corners of
  // generated strips) carry nothing and no part takes them. The boundary
  // solver and the search-tree flag are the whole's.
  void Extract(unsigned part, bool rest, SimulationDataBase& out);

 private:
  const SimulationDataBase& whole_;
  const MeshParts& parts_;
  // Per part (the last entry: no part), its items in the whole's order:
  // nodes, triangles, segments, and the areas that list any of them.
  std::vector<std::vector<unsigned>> nodes_, triangles_, segments_, areas_;
  // The bucket of each triangle and segment of the whole, and the number
  // of each node, triangle and segment in the part last taken out (reused
  // from part to part).
  std::vector<unsigned> triangleBucket_, segmentBucket_;
  std::vector<unsigned> node_, triangle_, segment_;
};

// The parts' last meshes and fields, joined one after the other: each
// part's nodes, triangles and segments follow the parts before it, and its
// field's vertex temperatures follow theirs, its mid-side ones (six-node
// triangles) theirs, so that the joined field is numbered as the joined
// mesh numbers its mid-sides (number_midside_table: the parts share no
// edge). The areas start with the materials of the mesh the parts were
// taken from; an area meshed in a part takes that part's (its cavity
// conductivity and measures as the part's passes left them). The parts are
// kept as they come and joined once, into records of their whole size:
// records grown part by part asked the allocator for ever larger blocks,
// whose address space it kept (60 frames: 650 MB beside 190 MB in use).
class JoinedParts {
 public:
  explicit JoinedParts(const SimulationDataBase& whole);

  // Moves the part's records in (the part is left empty). `temperatures`:
  // one per node of the part's field (vertices, then mid-sides); `errors`:
  // one per triangle, or none.
  void Add(SimulationDataBase& part, const std::vector<double>& temperatures, const std::vector<double>& errors);

  // What the parts joined so far hold: triangles, and nodes (vertices).
  std::size_t Triangles() const { return triangles_; }
  std::size_t Nodes() const { return nodes_; }

  // The joined mesh into `out` (its own search-tree flag kept), and the
  // joined field's temperatures and error indicators (none unless every
  // part gave its own); this is left empty.
  void Take(SimulationDataBase& out, std::vector<double>& temperatures, std::vector<double>& errors);

 private:
  struct Area {
    unsigned index = 0;
    std::vector<unsigned> triangles, segments;
    bool meshed = false;  // the part holds triangles of it: its material is the part's
    Material material;
    std::vector<CavityMeasure> measures;
  };
  struct Piece {
    std::vector<SimulationDataBase::point> positions;
    std::vector<SimulationDataBase::Triangle> triangles;
    std::vector<SimulationDataSegment> segments;
    std::vector<SimulationDataNode> nodes;
    std::vector<Area> areas;
    std::vector<double> vertices, mids, errors;
  };
  std::vector<SimulationDataCycle> cycles_;
  boost::shared_ptr<BoundarySolver> solver_;
  std::vector<Piece> pieces_;
  std::size_t triangles_ = 0, nodes_ = 0;
};

}  // namespace ci::heat_conduction_2d
