#include "engine/geometry/algorithms/drawing_sections.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>

#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/exact_orientation.h"

namespace ci::geometry {

namespace {

using P = ci::math::vec2<double>;
constexpr std::size_t kNone = DrawingSections::kNone;

// Union by the smaller index: a class is named by its first member.
struct UnionFind {
  std::vector<std::size_t> parent;
  explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), std::size_t{0}); }
  std::size_t Find(std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
};

bool finite_point(const P& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::int64_t cell_of(double v, double cell) {
  return static_cast<std::int64_t>(std::clamp(std::floor(v / cell), -4.0e15, 4.0e15));
}

// Makes one class of the points that weld (points_weld): equal points at
// once, the others on a grid of the welding length, where welding points
// lie in neighbouring cells. The points, sorted by their cells, are read
// once: three cursors follow the cells on the left, in the same column and
// on the right, each from the cell below the point's up to the one above.
void weld_points(const std::vector<P>& points, const std::vector<char>& valid, UnionFind& classes) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (valid[i]) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return points[a].x < points[b].x || (points[a].x == points[b].x && (points[a].y < points[b].y ||
                                                                        (points[a].y == points[b].y && a < b)));
  });
  struct Celled {
    std::int64_t x, y;
    std::size_t point;
  };
  const double cell = kWeldingLength;
  std::vector<Celled> celled;
  celled.reserve(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && points[order[k]] == points[order[k - 1]]) {
      classes.Join(order[k], order[k - 1]);
      continue;
    }
    const P& p = points[order[k]];
    celled.push_back({cell_of(p.x, cell), cell_of(p.y, cell), order[k]});
  }
  auto before = [](const Celled& a, std::int64_t x, std::int64_t y) { return a.x < x || (a.x == x && a.y < y); };
  std::sort(celled.begin(), celled.end(), [&](const Celled& a, const Celled& b) {
    return before(a, b.x, b.y) || (a.x == b.x && a.y == b.y && a.point < b.point);
  });
  // Neighbours by whole cells: a coordinate moved by a cell and divided
  // again may round into the cell beyond. The cells searched only grow
  // with the point's, so each cursor moves forward only.
  std::size_t from[3] = {0, 0, 0};
  for (const Celled& c : celled)
    for (int dx = -1; dx <= 1; ++dx) {
      const std::int64_t x = c.x + dx;
      std::size_t& k = from[dx + 1];
      while (k < celled.size() && before(celled[k], x, c.y - 1)) ++k;
      for (std::size_t m = k; m < celled.size() && celled[m].x == x && celled[m].y <= c.y + 1; ++m) {
        const std::size_t i = c.point, j = celled[m].point;
        if (j > i && points_weld(points[i], points[j])) classes.Join(i, j);
      }
    }
}

// A point splitting a line: where along it (0 at its first point, 1 at its
// second) and which point.
struct Split {
  double t;
  std::size_t point;
};

double along_segment(const P& p, const P& a, const P& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  return len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
}

// The planar graph of the drawing as the stage would make it, as far as the
// sections need it: nodes (classes of welding points) and the edges between
// them, every line cut where another crosses it or ends on it.
struct PlanarGraph {
  std::vector<std::size_t> nodeOf;  // per point (the crossings included), kNone where not finite
  std::vector<P> position;          // per node: its first point's
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;  // smaller node first, each once
};

PlanarGraph planarise(std::vector<P> points, const std::vector<std::pair<std::size_t, std::size_t>>& lines,
                      const std::vector<char>& lineValid, std::vector<char> valid) {
  const std::size_t given = points.size();
  // The cuts in the order found, each with its line.
  struct Cut {
    std::size_t line;
    Split at;
  };
  std::vector<Cut> cuts;
  // The lines that may touch: on a grid of their boxes.
  PackedBoxIndex<std::uint32_t> index(kJoiningLength);
  auto box_of = [&](std::size_t j, P& mn, P& mx) {
    const P& a = points[lines[j].first];
    const P& b = points[lines[j].second];
    mn = P(std::min(a.x, b.x), std::min(a.y, b.y));
    mx = P(std::max(a.x, b.x), std::max(a.y, b.y));
  };
  std::vector<int> levelOf(lines.size(), 0);
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (!lineValid[j]) continue;
    P mn, mx;
    box_of(j, mn, mx);
    index.Add(mn, mx, static_cast<std::uint32_t>(j));
    levelOf[j] = index.LevelOf(mn, mx);
  }
  index.Pack();
  const P reach(kJoiningLength, kJoiningLength);
  // An end of one line lying on another (but welding with neither of its
  // ends, which the weld joins) cuts that one there.
  auto end_on = [&](std::size_t p, std::size_t line) {
    const P& a = points[lines[line].first];
    const P& b = points[lines[line].second];
    if (points_weld(points[p], a) || points_weld(points[p], b)) return true;
    // Twice the joining length off the line through a and b, p is off the
    // segment: most pairs a box query meets end here, before the distance.
    const P& q = points[p];
    const double dx = b.x - a.x, dy = b.y - a.y, across = dx * (q.y - a.y) - dy * (q.x - a.x);
    if (across * across > 4 * kJoiningLength * kJoiningLength * (dx * dx + dy * dy)) return false;
    if (point_segment_distance(q, a, b) > kJoiningLength) return false;
    cuts.push_back({line, {along_segment(points[p], a, b), p}});
    return true;
  };
  std::vector<std::uint32_t> near;
  // The query that last met each line: a line kept in several cells is
  // met once a query (fewer to sort).
  std::vector<std::uint32_t> metBy(lines.size(), UINT32_MAX);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lineValid[i]) continue;
    P mn, mx;
    box_of(i, mn, mx);
    near.clear();
    // Each pair once, from the query of the line kept on the finer level.
    index.ForEachMeetingNotFiner(mn - reach, mx + reach, mn, mx, [&](std::uint32_t j) {
      if (metBy[j] != i && (levelOf[j] > levelOf[i] || (levelOf[j] == levelOf[i] && j > i))) {
        metBy[j] = static_cast<std::uint32_t>(i);
        near.push_back(j);
      }
    });
    std::sort(near.begin(), near.end());
    const auto [ia, ib] = lines[i];
    for (std::uint32_t j : near) {
      const auto [ic, id] = lines[j];
      end_on(ia, j);
      end_on(ib, j);
      end_on(ic, i);
      end_on(id, i);
      // A crossing away from the ends is a point of both.
      // Copies: the crossing's push below may move the points.
      const P a = points[ia], b = points[ib], c = points[ic], d = points[id];
      // The second pair asked only where the first does not end it.
      if (exact_orientation(a, b, c) * exact_orientation(a, b, d) >= 0) continue;
      if (exact_orientation(c, d, a) * exact_orientation(c, d, b) >= 0) continue;
      const P u = b - a, v = d - c;
      const double denominator = u.x * v.y - u.y * v.x;
      if (denominator == 0) continue;
      const double t = std::clamp(((c.x - a.x) * v.y - (c.y - a.y) * v.x) / denominator, 0.0, 1.0);
      const P x = a + u * t;
      if (points_weld(x, a) || points_weld(x, b) || points_weld(x, c) || points_weld(x, d)) continue;
      const std::size_t k = points.size();
      points.push_back(x);
      valid.push_back(1);
      cuts.push_back({i, {t, k}});
      cuts.push_back({j, {along_segment(x, c, d), k}});
    }
  }
  // A loose point lying on a line belongs to it.
  std::vector<char> onLine(given, 0);
  for (std::size_t j = 0; j < lines.size(); ++j)
    if (lineValid[j]) onLine[lines[j].first] = onLine[lines[j].second] = 1;
  for (std::size_t p = 0; p < given; ++p) {
    if (onLine[p] || !valid[p]) continue;
    near.clear();
    index.ForEachMeeting(points[p] - reach, points[p] + reach, [&](std::uint32_t j) { near.push_back(j); });
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (std::uint32_t j : near) end_on(p, j);
  }

  UnionFind classes(points.size());
  weld_points(points, valid, classes);
  PlanarGraph g;
  g.nodeOf.assign(points.size(), kNone);
  for (std::size_t p = 0; p < points.size(); ++p) {
    if (!valid[p]) continue;
    const std::size_t root = classes.Find(p);
    if (g.nodeOf[root] == kNone) {
      g.nodeOf[root] = g.position.size();
      g.position.push_back(points[root]);
    }
    g.nodeOf[p] = g.nodeOf[root];
  }
  // Each line's cuts, in the order found, then its ends; along it by
  // where they lie (cuts at one place in the order found).
  std::vector<std::size_t> firstSplit(lines.size() + 1, 0);
  for (const Cut& c : cuts) ++firstSplit[c.line + 1];
  for (std::size_t j = 0; j < lines.size(); ++j)
    if (lineValid[j]) firstSplit[j + 1] += 2;
  for (std::size_t j = 0; j < lines.size(); ++j) firstSplit[j + 1] += firstSplit[j];
  std::vector<Split> splits(firstSplit.back());
  std::vector<std::size_t> fill(firstSplit.begin(), firstSplit.end() - 1);
  for (const Cut& c : cuts) splits[fill[c.line]++] = c.at;
  std::vector<Cut>().swap(cuts);
  std::vector<std::uint64_t> keys;
  keys.reserve(lines.size());
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (!lineValid[j]) continue;
    splits[fill[j]++] = {0.0, lines[j].first};
    splits[fill[j]++] = {1.0, lines[j].second};
    const auto s = splits.begin() + static_cast<std::ptrdiff_t>(firstSplit[j]);
    const std::size_t count = firstSplit[j + 1] - firstSplit[j];
    std::stable_sort(s, s + static_cast<std::ptrdiff_t>(count), [](const Split& a, const Split& b) { return a.t < b.t; });
    for (std::size_t k = 1; k < count; ++k) {
      const std::size_t u = g.nodeOf[s[k - 1].point], v = g.nodeOf[s[k].point];
      if (u == v) continue;
      keys.push_back((static_cast<std::uint64_t>(std::min(u, v)) << 32) | std::max(u, v));
    }
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  g.edges.reserve(keys.size());
  for (std::uint64_t k : keys) g.edges.emplace_back(static_cast<std::uint32_t>(k >> 32), static_cast<std::uint32_t>(k));
  return g;
}

// The faces of each piece's outer side: the half-edges (2e from the edge's
// first node, 2e + 1 back) whose left is the piece's unbounded face, walked
// from its leftmost node.
class OuterSides {
 public:
  explicit OuterSides(const PlanarGraph& g) : g_(g), outer_(2 * g.edges.size(), 0) {
    const std::size_t n = g.position.size();
    first_.assign(n + 1, 0);
    for (const auto& [u, v] : g.edges) {
      ++first_[u + 1];
      ++first_[v + 1];
    }
    for (std::size_t i = 0; i < n; ++i) first_[i + 1] += first_[i];
    around_.resize(2 * g.edges.size());
    std::vector<std::size_t> fill(first_.begin(), first_.end() - 1);
    for (std::size_t e = 0; e < g.edges.size(); ++e) {
      around_[fill[g.edges[e].first]++] = 2 * e;
      around_[fill[g.edges[e].second]++] = 2 * e + 1;
    }
    // Round each node counter-clockwise, from the direction (-1, 0) on.
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<std::pair<double, std::size_t>> keyed;
      for (std::size_t k = first_[i]; k < first_[i + 1]; ++k) {
        const P d = g.position[Head(around_[k])] - g.position[i];
        keyed.emplace_back(std::atan2(d.y, d.x), around_[k]);
      }
      std::sort(keyed.begin(), keyed.end());
      for (std::size_t k = first_[i]; k < first_[i + 1]; ++k) around_[k] = keyed[k - first_[i]].second;
    }
    place_.resize(around_.size());
    for (std::size_t k = 0; k < around_.size(); ++k) place_[around_[k]] = k;
  }

  // Walks the outer side of the piece whose leftmost node (least x, then
  // least y) is `leftmost`; with `nodes`, appends the nodes it passes.
  void Walk(std::size_t leftmost, std::vector<std::size_t>* nodes = nullptr) {
    if (first_[leftmost] == first_[leftmost + 1]) {
      if (nodes) nodes->push_back(leftmost);
      return;
    }
    // The unbounded face lies towards -x: left of the edge of the largest
    // angle.
    const std::size_t start = around_[first_[leftmost + 1] - 1];
    std::size_t h = start;
    for (std::size_t steps = 0; steps <= outer_.size(); ++steps) {
      outer_[h] = 1;
      if (nodes) nodes->push_back(Head(h ^ 1));
      // On round the head, clockwise from the way back.
      const std::size_t head = Head(h), back = place_[h ^ 1];
      h = around_[back == first_[head] ? first_[head + 1] - 1 : back - 1];
      if (h == start) break;
    }
  }
  bool Outer(std::size_t halfEdge) const { return outer_[halfEdge] != 0; }

 private:
  std::size_t Head(std::size_t h) const { return h % 2 == 0 ? g_.edges[h / 2].second : g_.edges[h / 2].first; }

  const PlanarGraph& g_;
  std::vector<char> outer_;
  std::vector<std::size_t> first_, around_, place_;
};

}  // namespace

DrawingSections find_drawing_sections(const std::vector<P>& points,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& lines, bool outlines) {
  DrawingSections out;
  const std::size_t n = points.size();
  out.sectionOfPoint.assign(n, kNone);
  out.sectionOfLine.assign(lines.size(), kNone);
  std::vector<char> valid(n), lineValid(lines.size());
  for (std::size_t i = 0; i < n; ++i) valid[i] = finite_point(points[i]);
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const auto [a, b] = lines[j];
    lineValid[j] = a < n && b < n && valid[a] && valid[b];
  }
  const PlanarGraph g = planarise(points, lines, lineValid, valid);
  const std::size_t nodes = g.position.size();

  // The pieces: nodes joined by edges.
  UnionFind joined(nodes);
  for (const auto& [u, v] : g.edges) joined.Join(u, v);
  std::vector<std::size_t> pieceOfNode(nodes, kNone), pieceRoots;
  for (std::size_t i = 0; i < nodes; ++i) {
    const std::size_t r = joined.Find(i);
    if (pieceOfNode[r] == kNone) {
      pieceOfNode[r] = pieceRoots.size();
      pieceRoots.push_back(r);
    }
    pieceOfNode[i] = pieceOfNode[r];
  }
  const std::size_t pieces = pieceRoots.size();
  struct Piece {
    P mn{0, 0}, mx{0, 0};
    bool boxed = false;
    std::size_t nodes = 0, edges = 0, leftmost = kNone;
    bool Closes() const { return edges + 1 > nodes; }
  };
  std::vector<Piece> piece(pieces);
  for (std::size_t i = 0; i < nodes; ++i) {
    Piece& k = piece[pieceOfNode[i]];
    ++k.nodes;
    const P& p = g.position[i];
    if (k.leftmost == kNone || p.x < g.position[k.leftmost].x ||
        (p.x == g.position[k.leftmost].x && p.y < g.position[k.leftmost].y))
      k.leftmost = i;
  }
  for (const auto& [u, v] : g.edges) ++piece[pieceOfNode[u]].edges;
  for (std::size_t p = 0; p < n; ++p) {
    if (!valid[p]) continue;
    Piece& k = piece[pieceOfNode[g.nodeOf[p]]];
    k.mn = k.boxed ? P(std::min(k.mn.x, points[p].x), std::min(k.mn.y, points[p].y)) : points[p];
    k.mx = k.boxed ? P(std::max(k.mx.x, points[p].x), std::max(k.mx.y, points[p].y)) : points[p];
    k.boxed = true;
  }

  // A piece lying inside a closed outline of another: tried against the
  // closing pieces whose boxes hold its own, the smallest first, by a ray
  // from its leftmost node towards -x to the nearest of their edges (an
  // edge counts where it spans the ray's height and a hair above it): the
  // face on that edge's right of the ray is the piece's.
  BoxIndex<std::uint32_t> closingBoxes(kJoiningLength), holderEdges(kJoiningLength);
  for (std::size_t k = 0; k < pieces; ++k)
    if (piece[k].boxed && piece[k].Closes()) closingBoxes.Insert(piece[k].mn, piece[k].mx, static_cast<std::uint32_t>(k));
  // The pieces whose boxes hold another's, the smallest first: only their
  // edges can stop a ray.
  std::vector<std::vector<std::uint32_t>> holdersOf(pieces);
  std::vector<char> holds(pieces, 0);
  for (std::size_t c = 0; c < pieces; ++c) {
    if (!piece[c].boxed) continue;
    const Piece& k = piece[c];
    std::vector<std::uint32_t>& holders = holdersOf[c];
    closingBoxes.ForEachHolding(k.mn, [&](std::uint32_t d) {
      const Piece& h = piece[d];
      if (d != c && h.mn.x <= k.mn.x && h.mn.y <= k.mn.y && k.mx.x <= h.mx.x && k.mx.y <= h.mx.y) holders.push_back(d);
    });
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    auto area = [&](std::uint32_t d) { return (piece[d].mx.x - piece[d].mn.x) * (piece[d].mx.y - piece[d].mn.y); };
    std::stable_sort(holders.begin(), holders.end(), [&](std::uint32_t a, std::uint32_t b) { return area(a) < area(b); });
    for (std::uint32_t d : holders) holds[d] = 1;
  }
  for (std::size_t e = 0; e < g.edges.size(); ++e) {
    if (!holds[pieceOfNode[g.edges[e].first]]) continue;
    const P &a = g.position[g.edges[e].first], &b = g.position[g.edges[e].second];
    holderEdges.Insert(P(std::min(a.x, b.x), std::min(a.y, b.y)), P(std::max(a.x, b.x), std::max(a.y, b.y)),
                       static_cast<std::uint32_t>(e));
  }
  // Made only where a ray has to tell a side, or an outline is asked for:
  // it sorts the edges round every node.
  std::unique_ptr<OuterSides> outerSides;
  auto outer_sides = [&]() -> OuterSides& {
    if (!outerSides) outerSides = std::make_unique<OuterSides>(g);
    return *outerSides;
  };
  std::vector<char> walked(pieces, 0);
  auto inside = [&](std::size_t c, std::size_t d) {
    const P from = g.position[piece[c].leftmost];
    const double y = from.y;
    std::size_t best = kNone;
    double bestX = 0, bestSlope = 0;
    const double left = std::min(piece[d].mn.x, from.x) - kWeldingReach;
    holderEdges.ForEachMeeting(P(left, y), from, [&](std::uint32_t e) {
      const auto [u, v] = g.edges[e];
      if (pieceOfNode[u] != d) return;
      const P &a = g.position[u], &b = g.position[v];
      if (!(std::min(a.y, b.y) <= y && y < std::max(a.y, b.y))) return;
      const double slope = (b.x - a.x) / (b.y - a.y);
      const double x = a.x + (y - a.y) * slope;
      if (!(x < from.x)) return;
      if (best == kNone || x > bestX || (x == bestX && slope > bestSlope)) {
        best = e;
        bestX = x;
        bestSlope = slope;
      }
    });
    if (best == kNone) return false;
    if (!walked[d]) {
      outer_sides().Walk(piece[d].leftmost);
      walked[d] = 1;
    }
    // The half-edge running down the edge has the ray's side on its left.
    const auto [u, v] = g.edges[best];
    const std::size_t down = g.position[u].y > g.position[v].y ? 2 * best : 2 * best + 1;
    return !outer_sides().Outer(down);
  };
  UnionFind sections(pieces);
  for (std::size_t c = 0; c < pieces; ++c)
    for (std::uint32_t d : holdersOf[c])
      if (inside(c, d)) {
        sections.Join(c, d);
        break;
      }

  // Numbered by their first point.
  std::vector<std::size_t> numberOf(pieces, kNone);
  for (std::size_t p = 0; p < n; ++p) {
    if (!valid[p]) continue;
    const std::size_t root = sections.Find(pieceOfNode[g.nodeOf[p]]);
    if (numberOf[root] == kNone) {
      numberOf[root] = out.sections.size();
      out.sections.emplace_back();
      out.sections.back().mn = out.sections.back().mx = points[p];
    }
    DrawingSections::Section& s = out.sections[numberOf[root]];
    out.sectionOfPoint[p] = numberOf[root];
    s.points.push_back(p);
    s.mn = P(std::min(s.mn.x, points[p].x), std::min(s.mn.y, points[p].y));
    s.mx = P(std::max(s.mx.x, points[p].x), std::max(s.mx.y, points[p].y));
  }
  for (std::size_t k = 0; k < pieces; ++k)
    if (piece[k].Closes() && numberOf[sections.Find(k)] != kNone) out.sections[numberOf[sections.Find(k)]].closes = true;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (!lineValid[j]) continue;
    out.sectionOfLine[j] = out.sectionOfPoint[lines[j].first];
    out.sections[out.sectionOfLine[j]].lines.push_back(j);
  }
  if (outlines) {
    // The piece holding the others reaches furthest towards -x.
    std::vector<std::size_t> top(out.sections.size(), kNone);
    for (std::size_t k = 0; k < pieces; ++k) {
      const std::size_t s = numberOf[sections.Find(k)];
      if (s == kNone || piece[k].leftmost == kNone) continue;
      const P& p = g.position[piece[k].leftmost];
      const std::size_t t = top[s];
      if (t == kNone || p.x < g.position[piece[t].leftmost].x ||
          (p.x == g.position[piece[t].leftmost].x && p.y < g.position[piece[t].leftmost].y))
        top[s] = k;
    }
    std::vector<std::size_t> walk;
    for (std::size_t s = 0; s < out.sections.size(); ++s) {
      if (top[s] == kNone) continue;
      walk.clear();
      outer_sides().Walk(piece[top[s]].leftmost, &walk);
      for (std::size_t i : walk) out.sections[s].outline.push_back(g.position[i]);
    }
  }
  return out;
}

bool detail::drawings_apart(const std::vector<P>& firstPoints,
                            const std::vector<std::pair<std::size_t, std::size_t>>& firstLines,
                            const std::vector<P>& secondPoints,
                            const std::vector<std::pair<std::size_t, std::size_t>>& secondLines, double margin) {
  auto own = [](const std::vector<P>& points, const std::vector<std::pair<std::size_t, std::size_t>>& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [&](const auto& l) { return l.first < points.size() && l.second < points.size(); });
  };
  if (!own(firstPoints, firstLines) || !own(secondPoints, secondLines)) return false;
  struct Box {
    P mn{0, 0}, mx{0, 0};
    bool empty = true;
  };
  auto box_of = [](const std::vector<P>& points) {
    Box b;
    for (const P& p : points) {
      if (!finite_point(p)) continue;
      b.mn = b.empty ? p : P(std::min(b.mn.x, p.x), std::min(b.mn.y, p.y));
      b.mx = b.empty ? p : P(std::max(b.mx.x, p.x), std::max(b.mx.y, p.y));
      b.empty = false;
    }
    return b;
  };
  const Box a = box_of(firstPoints), b = box_of(secondPoints);
  if (a.empty || b.empty) return true;
  return a.mx.x + margin < b.mn.x || b.mx.x + margin < a.mn.x || a.mx.y + margin < b.mn.y || b.mx.y + margin < a.mn.y;
}

DrawingSections find_drawing_sections(const std::vector<P>& firstPoints,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& firstLines,
                                      const std::vector<P>& secondPoints,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& secondLines) {
  const std::size_t points = firstPoints.size(), lines = firstLines.size();
  // Farther apart than twice the farthest a node moves in the welds: no
  // weld, no end on a line, no crossing, and no box holding another's.
  if (!detail::drawings_apart(firstPoints, firstLines, secondPoints, secondLines,
                              2 * std::max({kWeldingReach, kWeldingLength, kJoiningLength}))) {
    std::vector<P> joined(firstPoints);
    joined.insert(joined.end(), secondPoints.begin(), secondPoints.end());
    std::vector<std::pair<std::size_t, std::size_t>> joinedLines(firstLines);
    joinedLines.reserve(lines + secondLines.size());
    for (const auto& [a, b] : secondLines) joinedLines.emplace_back(a + points, b + points);
    return find_drawing_sections(joined, joinedLines);
  }
  // The first's sections come first (each numbered by its first point),
  // then the second's, in their own order.
  DrawingSections out = find_drawing_sections(firstPoints, firstLines);
  DrawingSections second = find_drawing_sections(secondPoints, secondLines);
  const std::size_t sections = out.sections.size();
  auto shifted = [&](std::size_t s) { return s == kNone ? kNone : s + sections; };
  out.sectionOfPoint.reserve(points + secondPoints.size());
  for (const std::size_t s : second.sectionOfPoint) out.sectionOfPoint.push_back(shifted(s));
  out.sectionOfLine.reserve(lines + secondLines.size());
  for (const std::size_t s : second.sectionOfLine) out.sectionOfLine.push_back(shifted(s));
  out.sections.reserve(sections + second.sections.size());
  for (DrawingSections::Section& s : second.sections) {
    for (std::size_t& j : s.lines) j += lines;
    for (std::size_t& p : s.points) p += points;
    out.sections.push_back(std::move(s));
  }
  return out;
}

std::vector<std::size_t> detail::welded_points(const std::vector<P>& points) {
  std::vector<char> valid(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) valid[i] = finite_point(points[i]);
  UnionFind classes(points.size());
  weld_points(points, valid, classes);
  std::vector<std::size_t> first(points.size(), kNone);
  for (std::size_t i = 0; i < points.size(); ++i)
    if (valid[i]) first[i] = classes.Find(i);
  return first;
}

bool GroupedDrawing::Holds(const std::vector<P>& otherPoints,
                           const std::vector<std::pair<std::size_t, std::size_t>>& otherLines) const {
  if (!grouped || otherPoints.size() != points.size() || otherLines != lines) return false;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (std::bit_cast<std::uint64_t>(points[i].x) != std::bit_cast<std::uint64_t>(otherPoints[i].x) ||
        std::bit_cast<std::uint64_t>(points[i].y) != std::bit_cast<std::uint64_t>(otherPoints[i].y))
      return false;
  return true;
}

}  // namespace ci::geometry
