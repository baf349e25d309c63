#include "engine/geometry/boundary/cavity_cuts.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/algorithms/idle_processors.h"
#include "engine/geometry/algorithms/plane_ops.h"
#include "engine/geometry/algorithms/worker_count.h"
#include "engine/geometry/model/material.h"
#include "engine/geometry/segment2d.h"

namespace ci::geometry {

namespace {

using Graph = boundary_graph_t;
using Arch = Graph::Arch;
using Cycle = Graph::Cycle;
using vec = ci::math::vec2<double>;
using Seg = Segment2D<double, vec>;

constexpr double kMargin = 0.01;  // sign margin of the candidate tests

double vec_dot(const vec& u, const vec& v) { return u.x * v.x + u.y * v.y; }
double vec_cross(const vec& u, const vec& v) { return u.x * v.y - u.y * v.x; }
vec sub(const vec& u, const vec& v) { return vec(u.x - v.x, u.y - v.y); }
vec along(const vec& p, const vec& d, double t) { return vec(p.x + t * d.x, p.y + t * d.y); }
double norm(const vec& u) { return std::sqrt(vec_dot(u, u)); }
vec left_normal(const vec& d) { return vec(-d.y, d.x); }

bool is_wide_kind(int kind) { return kind == 5 || kind == 7 || kind == 8; }
bool is_rsb(const Arch* a) {
  return a->material && a->material->type == ci::heat_conduction_2d::kMaterialRollingShutterBoxSegment;
}

// A cut with the bookkeeping of the search: its span on the path and where
// it came from (pair and candidate type), which orders equal cuts the same
// way whatever the number of workers.
struct Found {
  CavityCut cut;
  int v = 0, k = 0, type = 0;
};

struct Frame {
  const Arch* arch;
  vec n, nPrev, nNext;
  double turnStart, turnEnd;
};

// Positions on the cyclic path, in metres from the start of arch 0.
class PathMetric {
 public:
  explicit PathMetric(const std::vector<double>& lengths) : cum_(lengths.size() + 1, 0.0) {
    for (std::size_t i = 0; i < lengths.size(); ++i) cum_[i + 1] = cum_[i] + lengths[i];
  }
  double Total() const { return cum_.back(); }
  double At(int arch, double offset) const { return cum_[static_cast<std::size_t>(arch)] + offset; }
  // x - from, taken forwards round the path, in [0, total).
  double Forward(double from, double x) const {
    double d = std::fmod(x - from, Total());
    if (d < 0) d += Total();
    return d;
  }
  double Start(const CavityCut& c) const { return At(c.firstArch, c.firstOffset); }
  double End(const CavityCut& c) const { return At(c.secondArch, c.secondOffset); }
  double Span(const CavityCut& c) const { return Forward(Start(c), End(c)); }

 private:
  std::vector<double> cum_;
};

class Solver {
 public:
  Solver(const Graph& graph, const std::vector<Arch*>& arches, bool hole, double maxCut, int mode, double tolerance,
         CavityCutIndex index, bool reference)
      : graph_(graph), arches_(arches), hole_(hole), maxCut_(maxCut), mode_(mode), tol_(tolerance),
        limits_(cavity_width_limits(mode)), n_(static_cast<int>(arches.size())), index_(index), reference_(reference) {
    std::vector<double> lengths;
    lengths.reserve(arches.size());
    for (const Arch* a : arches) lengths.push_back(a->length);
    metric_ = std::make_unique<PathMetric>(lengths);
    turning_.assign(arches.size(), 0.0);
    for (int i = 1; i < n_; ++i)
      turning_[i] = turning_[i - 1] + ci::math::signed_angle(arches[i - 1]->dir, arches[i]->dir);
    if (!reference_) IndexBoxes();
  }

  int Count() const { return n_; }

  // Whether a free-chord test took the arch quadtree's order (see
  // CavityCutSearch::quadtreeOrder).
  bool TookQuadtreeOrder() const { return quadtreeOrder_.load(std::memory_order_relaxed); }

  // The arches after v whose boxes may come within the maximum cut length
  // of v's box (every pair that passes the box test of Pair, maybe more),
  // ascending.
  void Partners(int v, std::vector<int>& out) const {
    out.clear();
    if (!boxesReady_) {
      for (int k = v + 1; k < n_; ++k) out.push_back(k);
      return;
    }
    const Arch* a = At(v);
    const double w = reach_;
    const vec mn(std::min(a->v1.x, a->v2.x) - w, std::min(a->v1.y, a->v2.y) - w);
    const vec mx(std::max(a->v1.x, a->v2.x) + w, std::max(a->v1.y, a->v2.y) + w);
    boxes_.ForEachMeeting(mn, mx, [&](int k) {
      if (k > v) out.push_back(k);
    });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  // The number of pairs the workers will compare.
  std::size_t PairCount() const {
    if (!boxesReady_) return static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_ - 1) / 2;
    std::size_t pairs = 0;
    std::vector<int> partners;
    for (int v = 0; v + 1 < n_; ++v) {
      Partners(v, partners);
      pairs += partners.size();
    }
    return pairs;
  }

  // The worker loop; `claims` is null when one worker runs.
  void Work(unsigned worker, std::vector<Found>& out, std::mutex* mutex, std::vector<int>* claims,
            const std::atomic<bool>& stop, const std::atomic<bool>* cancel) const {
    int v = 0;
    std::vector<int> partners;
    for (;;) {
      if (claims) {
        std::lock_guard<std::mutex> lock(*mutex);
        int largest = -1;
        for (int c : *claims) largest = std::max(largest, c);
        if (largest + 1 > v) v = largest + 1;
        if (claims->size() <= worker) claims->resize(worker + 1, -1);
        (*claims)[worker] = v;
      }
      if (v >= n_ - 1 || stop.load(std::memory_order_relaxed)) return;
      if (cancel && cancel->load(std::memory_order_relaxed)) return;
      Partners(v, partners);
      for (int k : partners) Pair(v, k, out);
      ++v;
    }
  }

 private:
  // The boxes of the path's arches, for Partners. The reach is the maximum
  // cut length, a little wider so that rounding never drops a pair.
  void IndexBoxes() {
    double unit = 0;
    for (const Arch* a : arches_) {
      if (!(std::isfinite(a->v1.x) && std::isfinite(a->v1.y) && std::isfinite(a->v2.x) && std::isfinite(a->v2.y)))
        return;
      unit = std::max(unit, std::max(std::abs(a->v2.x - a->v1.x), std::abs(a->v2.y - a->v1.y)));
    }
    reach_ = maxCut_ * (1 + 1e-9) + 1e-12;
    if (!std::isfinite(reach_) || !(reach_ >= 0)) return;
    boxes_ = BoxIndex<int>(std::max(unit, reach_) > 0 ? std::max(unit, reach_) : 1.0);
    for (int i = 0; i < n_; ++i) {
      const Arch* a = arches_[static_cast<std::size_t>(i)];
      if (!boxes_.Insert(vec(std::min(a->v1.x, a->v2.x), std::min(a->v1.y, a->v2.y)),
                         vec(std::max(a->v1.x, a->v2.x), std::max(a->v1.y, a->v2.y)), i))
        return;
    }
    boxesReady_ = true;
  }

  const Arch* At(int i) const { return arches_[static_cast<std::size_t>((i % n_ + n_) % n_)]; }
  int Prev(int i) const { return (i - 1 + n_) % n_; }
  int Next(int i) const { return (i + 1) % n_; }

  Frame MakeFrame(int i) const {
    const Arch* a = At(i);
    const Arch* p = At(i - 1);
    const Arch* q = At(i + 1);
    return {a, left_normal(a->dir), left_normal(p->dir), left_normal(q->dir), vec_cross(a->dir, p->dir),
            vec_cross(a->dir, q->dir)};
  }

  void Pair(int v, int k, std::vector<Found>& out) const {
    int ia = k, ib = v;
    if (turning_[k] - turning_[v] < 0.01) std::swap(ia, ib);
    const Arch* A = At(ia);
    const Arch* B = At(ib);
    // Boxes, A's widened by the maximum cut length.
    const double ax0 = std::min(A->v1.x, A->v2.x) - maxCut_, ax1 = std::max(A->v1.x, A->v2.x) + maxCut_;
    const double ay0 = std::min(A->v1.y, A->v2.y) - maxCut_, ay1 = std::max(A->v1.y, A->v2.y) + maxCut_;
    if (ax1 < std::min(B->v1.x, B->v2.x) || ax0 > std::max(B->v1.x, B->v2.x) ||
        ay1 < std::min(B->v1.y, B->v2.y) || ay0 > std::max(B->v1.y, B->v2.y))
      return;
    const Frame fa = MakeFrame(ia), fb = MakeFrame(ib);

    struct Candidate {
      int type;
      double off1, off2, length;
    };
    Candidate cands[5];
    int count = 0;

    // Types 0 and 1: an end point of B to its foot on A.
    auto onto_a = [&](const vec& P, double offB, bool startOfB, int type) {
      const double t = vec_dot(sub(P, A->v1), A->dir);
      if (t < 0 || t > A->length) return;
      if (A->SignedDistance(P) < 0) return;
      if (t < tol_ || t > A->length - tol_) return;
      const vec F = along(A->v1, A->dir, t);
      const double len = norm(sub(P, F));
      if (len <= 0) return;
      const vec u((P.x - F.x) / len, (P.y - F.y) / len);
      if (!(vec_dot(fb.n, u) > kMargin)) return;
      if (startOfB ? !(fb.turnStart < -kMargin || vec_dot(fb.nPrev, u) < -kMargin)
                   : !(fb.turnEnd > kMargin || vec_dot(fb.nNext, u) > kMargin))
        return;
      cands[count++] = {type, t, offB, len};
    };
    onto_a(B->v1, 0.0, true, 0);
    onto_a(B->v2, B->length, false, 1);

    // Type 2: the start of A to its foot on B.
    {
      const vec& P = A->v1;
      const double t = vec_dot(sub(P, B->v1), B->dir);
      if (t >= 0 && t <= B->length && t >= tol_ && t <= B->length - tol_) {
        const vec F = along(B->v1, B->dir, t);
        const double len = norm(sub(F, P));
        if (len > 0) {
          const vec u((F.x - P.x) / len, (F.y - P.y) / len);
          if (vec_dot(fa.n, u) < -kMargin && (fa.turnStart < -kMargin || vec_dot(fa.nPrev, u) < -kMargin))
            cands[count++] = {2, 0.0, t, len};
        }
      }
    }

    // Types 4 and 6: end point to end point.
    auto ends = [&](const vec& P, const vec& Q) -> std::pair<double, vec> {
      const double len = norm(sub(Q, P));
      if (len <= 0) return {0.0, vec(0, 0)};
      return {len, vec((Q.x - P.x) / len, (Q.y - P.y) / len)};
    };
    {
      const auto [len, u] = ends(A->v1, B->v2);
      if (len > 0 && vec_dot(fa.n, u) < -kMargin && vec_dot(fb.n, u) > kMargin &&
          (fa.turnStart < -kMargin || vec_dot(fa.nPrev, u) < -kMargin) &&
          (fb.turnEnd > kMargin || vec_dot(fb.nNext, u) > kMargin))
        cands[count++] = {4, 0.0, B->length, len};
    }
    {
      const auto [len, u] = ends(A->v2, B->v1);
      if (len > 0 && vec_dot(fa.n, u) < -kMargin && vec_dot(fb.n, u) > kMargin &&
          (fa.turnEnd > kMargin || vec_dot(fa.nNext, u) < -kMargin) &&
          (fb.turnStart < -kMargin || vec_dot(fb.nPrev, u) > kMargin))
        cands[count++] = {6, A->length, 0.0, len};
    }

    for (int c = 0; c < count; ++c) {
      Found f;
      if (Accept(ia, ib, cands[c].off1, cands[c].off2, cands[c].length, f.cut)) {
        f.v = v;
        f.k = k;
        f.type = cands[c].type;
        out.push_back(std::move(f));
      }
    }
  }

  bool Accept(int first, int second, double off1, double off2, double length, CavityCut& cut) const {
    const double t = tol_;
    if (length < t || length > maxCut_ || (hole_ && length >= t + limits_.w2)) return false;

    // Ends on a vertex are kept as the end of the arch before (second end)
    // and the start of the arch after (first end).
    if (off2 < t && At(first)->length - t >= off2) {
      second = Prev(second);
      off2 = At(second)->length;
    }
    if (off1 > At(first)->length - t && off1 >= t) {
      first = Next(first);
      off1 = 0;
    }
    if (first == second) return false;

    const Arch* A = At(first);
    const Arch* B = At(second);
    const vec P1 = along(A->v1, A->dir, off1);
    const vec P2 = along(B->v1, B->dir, off2);
    if (norm(sub(P2, P1)) < t) return false;

    // Both the free-chord test and the classification only accept or
    // reject, so their order does not matter. Where no glazing region comes
    // near the chord the opening is the chord length, and the classification,
    // which rejects most far chords, goes first; the free-chord test, which
    // looks at every arch near the chord, then runs for the cuts it accepts.
    const double depth = metric_->Forward(metric_->At(first, off1), metric_->At(second, off2));
    int kind = -1;
    double glazing = 0;
    if (!reference_ && !GlazingNear(P1, P2)) {
      kind = Classify(first, second, off1, off2, P1, P2, length, length, depth);
      if (kind < 0 || !FreeChord(first, off1, second, off2, P1, P2, glazing)) return false;
    } else {
      if (!FreeChord(first, off1, second, off2, P1, P2, glazing)) return false;
      kind = Classify(first, second, off1, off2, P1, P2, length, length - glazing, depth);
      if (kind < 0) return false;
    }

    cut.firstArch = first;
    cut.secondArch = second;
    cut.firstOffset = off1;
    cut.secondOffset = off2;
    cut.chordLength = length;
    cut.opening = length - glazing;
    cut.depth = depth;
    cut.kind = kind;
    return true;
  }

  // The kind of a free chord of the given opening, or -1 when it is no cut.
  int Classify(int first, int second, double off1, double off2, const vec& P1, const vec& P2, double length,
               double opening, double depth) const {
    const double t = tol_;
    int kind = -1;
    const auto& [w1, w2, w3] = limits_;
    if (hole_) {
      if (opening >= t + w2) return -1;
    } else if (TouchesRsb(first, off1) && TouchesRsb(second, off2)) {
      if (opening < w1 + t)
        kind = mode_ == 3 ? 1 : 0;
      else if (length < w3 + t)
        kind = mode_ == 3 ? 6 : 4;
      else
        kind = 8;
    }
    if (kind < 0) {
      if (mode_ >= 1 && mode_ <= 3 && !hole_ && opening >= w2 + t) {
        if (depth < 10 * opening) return -1;
        kind = 7;
      } else {
        if (!Shape(first, second, P1, P2, opening, depth)) return -1;
        if (hole_ && !Shape(second, first, P2, P1, opening, metric_->Total() - depth)) return -1;
        if (mode_ == 3) {
          if (opening < w1 + t)
            kind = 1;
          else if (opening < w2 + t && !hole_)
            kind = 5;
        } else if (mode_ == 4) {
          if (opening < w1 + t) kind = 0;
        } else if (mode_ == 5) {
          if (opening < w1 + t) kind = 1;
        } else if (mode_ == 1 || mode_ == 2) {
          if (opening < w1 + t)
            kind = 0;
          else if (opening < w2 + t && !hole_)
            kind = 4;
        }
      }
    }
    return kind;
  }

  // Whether a glazing region (a top-level region of transparent material)
  // may lie across the chord: only such regions make the opening shorter
  // than the chord. True when there is no index of them to ask.
  bool GlazingNear(const vec& P1, const vec& P2) const {
    if (!index_.glazing || index_.glazing->everywhere) return true;
    const vec mn(std::min(P1.x, P2.x) - tol_, std::min(P1.y, P2.y) - tol_);
    const vec mx(std::max(P1.x, P2.x) + tol_, std::max(P1.y, P2.y) + tol_);
    bool near = false;
    index_.glazing->boxes.ForEachMeeting(mn, mx, [&](int) { near = true; });
    return near;
  }

  // An end touches r.s.b. material when its arch carries it or, near an
  // arch end, when any arch at that node does.
  bool TouchesRsb(int i, double offset) const {
    const Arch* a = At(i);
    if (is_rsb(a)) return true;
    auto any_at = [](const Graph::Node* node) {
      for (const Arch* x : node->inArches)
        if (is_rsb(x)) return true;
      for (const Arch* x : node->outArches)
        if (is_rsb(x)) return true;
      return false;
    };
    if (offset <= tol_ && any_at(a->startNode)) return true;
    if (offset >= a->length - tol_ && any_at(a->endNode)) return true;
    return false;
  }

  // The cycle whose own outline holds the arch; null when none.
  const Cycle* OwnerOf(const Arch* a) const {
    auto it = graph_.archAdjacencyMap.find(a->index);
    if (it == graph_.archAdjacencyMap.end() || !it->second) return nullptr;
    for (const auto& [cycle, arch] : it->second->pairs)
      if (arch == a) return cycle;
    return nullptr;
  }

  // False when an arch of a solid top-level region crosses the chord;
  // otherwise the length of the chord inside glazing.
  bool FreeChord(int first, double off1, int second, double off2, const vec& P1, const vec& P2,
                 double& glazing) const {
    const Arch* excluded[6] = {At(first), At(second), nullptr, nullptr, nullptr, nullptr};
    int ne = 2;
    auto exclude_ends = [&](int i, double off) {
      if (off <= kGeomEps) excluded[ne++] = At(i - 1);
      if (off >= At(i)->length - kGeomEps) excluded[ne++] = At(i + 1);
    };
    exclude_ends(first, off1);
    exclude_ends(second, off2);

    Seg chord;
    chord.Set(P1, P2);
    const vec mn(std::min(P1.x, P2.x) - tol_, std::min(P1.y, P2.y) - tol_);
    const vec mx(std::max(P1.x, P2.x) + tol_, std::max(P1.y, P2.y) + tol_);
    std::vector<Arch*> near;
    const bool fromGrid = NearChord(mn, mx, near);
    if (!fromGrid) graph_.GetArchesInBox(mn, mx, near, true);

    struct Crossings {
      double lo = DBL_MAX, hi = -DBL_MAX;
      bool loEnters = false, hiEnters = false;
    };
    std::map<unsigned, Crossings> byCycle;  // by cycle index: a fixed order
    // The first and last crossing of a glazing region keep the arch met
    // first among crossings at the same point: the quadtree's order decides,
    // which the grid's answer takes only where such a tie comes up.
    enum class Outcome { kFree, kBlocked, kTie };
    auto scan = [&](bool tiesMatter) {
      byCycle.clear();
      for (const Arch* x : near) {
        if (std::find(excluded, excluded + ne, x) != excluded + ne) continue;
        vec at;
        double t1 = 0, t2 = 0;
        if (!intersect_segments(chord, static_cast<const Seg&>(*x), at, t1, t2, tol_)) continue;
        const Cycle* owner = OwnerOf(x);
        if (!owner) return Outcome::kBlocked;
        if (owner->parent) continue;
        if (owner->type != ci::heat_conduction_2d::kMaterialTransparent) return Outcome::kBlocked;
        const bool enters = vec_dot(chord.dir, left_normal(x->dir)) > 0;
        Crossings& c = byCycle[owner->index];
        if (tiesMatter && ((t1 == c.lo && enters != c.loEnters) || (t1 == c.hi && enters != c.hiEnters)))
          return Outcome::kTie;
        if (t1 < c.lo) {
          c.lo = t1;
          c.loEnters = enters;
        }
        if (t1 > c.hi) {
          c.hi = t1;
          c.hiEnters = enters;
        }
      }
      return Outcome::kFree;
    };
    Outcome outcome = scan(fromGrid);
    if (outcome == Outcome::kTie) {
      quadtreeOrder_.store(true, std::memory_order_relaxed);
      if (!sort_in_quadtree_order(graph_, near)) {
        near.clear();
        graph_.GetArchesInBox(mn, mx, near, true);
      }
      outcome = scan(false);
    }
    if (outcome == Outcome::kBlocked) return false;
    std::vector<std::pair<double, double>> ranges;
    for (const auto& [index, c] : byCycle) {
      const double a = c.loEnters ? c.lo : 0.0;
      const double b = c.hiEnters ? chord.length : c.hi;
      if (b > a) ranges.emplace_back(a, b);
    }
    std::sort(ranges.begin(), ranges.end());
    glazing = 0;
    for (std::size_t i = 0; i < ranges.size();) {
      double a = ranges[i].first, b = ranges[i].second;
      std::size_t j = i + 1;
      for (; j < ranges.size() && ranges[j].first <= b + tol_; ++j) b = std::max(b, ranges[j].second);
      glazing += b - a;
      i = j;
    }
    return true;
  }

  // The arches of the graph crossing the box, in no particular order,
  // found through the grid; false, nothing appended, without one.
  bool NearChord(const vec& mn, const vec& mx, std::vector<Arch*>& near) const {
    if (reference_ || !index_.grid || !index_.grid->ready()) return false;
    index_.grid->CollectCrossing(mn, mx, near);
    near.erase(std::remove_if(near.begin(), near.end(),
                              [&](const Arch* a) {
                                return a->index >= graph_.arches.size() || graph_.arches[a->index] != a;
                              }),
               near.end());
    return true;
  }

  // The walk from the first end to the second must leave the chord line by
  // a third of the opening within half an opening of either end, and go as
  // deep as the opening (or enclose as much area as an opening square).
  bool Shape(int first, int second, const vec& P1, const vec& P2, double o, double depth) const {
    const double len = norm(sub(P2, P1));
    if (len <= 0) return false;
    const vec u((P2.x - P1.x) / len, (P2.y - P1.y) / len);
    double maxd = 0, walked = 0, area = 0;
    double v1 = -1, v2 = -1;
    bool far = false;
    auto step = [&](const vec& S, const vec& E) {
      walked += norm(sub(E, S));
      const double d = std::abs(vec_cross(u, sub(E, P1)));
      maxd = std::max(maxd, d);
      if (d > o - tol_) far = true;
      if (v1 < 0 && walked > o / 2) v1 = std::max(maxd, -vec_dot(sub(E, P1), u));
      if (v2 < 0 && depth - walked < o / 2) v2 = std::max(maxd, vec_dot(sub(S, P2), u));
      area += vec_cross(S, E);
      return v1 >= 0 && v2 >= 0 && far;
    };
    vec S = P1;
    int i = first;
    for (int guard = 0; guard <= n_; ++guard) {
      if (i == second && guard > 0) {
        step(S, P2);
        break;
      }
      const vec E = At(i)->v2;
      if (step(S, E)) break;  // both values taken and far enough: passed
      S = E;
      i = Next(i);
    }
    area += vec_cross(P2, P1);
    if (v1 < o / 3 || v2 < o / 3) return false;
    return far || std::abs(area) / 2 / o >= o - tol_;
  }

  const Graph& graph_;
  const std::vector<Arch*>& arches_;
  bool hole_;
  double maxCut_;
  int mode_;
  double tol_;
  CavityWidthLimits limits_;
  int n_;
  CavityCutIndex index_;
  bool reference_;
  std::vector<double> turning_;
  std::unique_ptr<PathMetric> metric_;
  BoxIndex<int> boxes_;
  bool boxesReady_ = false;
  double reach_ = 0;
  mutable std::atomic<bool> quadtreeOrder_{false};
};

// Relations of two cuts on the cyclic path.
class CutRelations {
 public:
  CutRelations(const PathMetric& m, double tol) : m_(m), tol_(tol) {}

  // Offset of x from the start of c's span, a little below 0 allowed.
  double From(const CavityCut& c, double x) const {
    double d = m_.Forward(m_.Start(c), x);
    if (d > m_.Total() - tol_) d -= m_.Total();
    return d;
  }
  bool Inside(const CavityCut& f, const CavityCut& e) const {
    const double d = From(e, m_.Start(f));
    return d >= -tol_ && d + m_.Span(f) <= m_.Span(e) + tol_;
  }
  bool Near(double a, double b) const {
    const double d = m_.Forward(a, b);
    return d <= tol_ || d >= m_.Total() - tol_;
  }
  bool Reversed(const CavityCut& f, const CavityCut& e) const {
    return Near(m_.Start(f), m_.End(e)) && Near(m_.End(f), m_.Start(e));
  }
  bool Same(const CavityCut& f, const CavityCut& e) const {
    return Near(m_.Start(f), m_.Start(e)) && Near(m_.End(f), m_.End(e));
  }
  bool Crosses(const CavityCut& f, const CavityCut& e) const {
    auto in = [&](double x) {
      const double d = From(e, x);
      return d > tol_ && d < m_.Span(e) - tol_;
    };
    auto out = [&](double x) {
      const double d = m_.Forward(m_.Start(e), x);
      return d > m_.Span(e) + tol_ && d < m_.Total() - tol_;
    };
    const double a = m_.Start(f), b = m_.End(f);
    return (in(a) && out(b)) || (out(a) && in(b));
  }

 private:
  const PathMetric& m_;
  double tol_;
};

// The nesting table: true when the inner cut goes.
bool inner_removed(const CavityCut& inner, const CavityCut& outer, int mode) {
  const int i = inner.kind, o = outer.kind;
  const bool iSmall = i >= 0 && i <= 3, oSmall = o >= 0 && o <= 3;
  if (iSmall && oSmall) return !(mode != 2 && outer.depth >= inner.depth + 0.002);
  if (iSmall) return false;
  if (i == 4 || i == 6) return !is_wide_kind(o);
  if (is_wide_kind(i)) return !is_wide_kind(o);
  return false;
}

void attach_children(std::size_t parent, const std::vector<CavityCut>& cuts, const std::vector<std::size_t>& parents,
                     CavityCut& into) {
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    if (parents[i] != parent) continue;
    CavityCut child = cuts[i];
    child.nested = true;
    child.children.clear();
    attach_children(i, cuts, parents, child);
    into.children.push_back(std::move(child));
  }
}

}  // namespace

CavityWidthLimits cavity_width_limits(int mode) {
  if (mode >= 1 && mode <= 3) return {0.002, 0.01, 0.035};
  if (mode == 4 || mode == 5) return {0.002, DBL_MAX, DBL_MAX};
  return {DBL_MAX, DBL_MAX, DBL_MAX};
}

void build_cavity_cut_tree(std::vector<CavityCut> cuts, const std::vector<double>& archLengths, int mode,
                           double tolerance, std::list<CavityCut>& tree) {
  if (cuts.empty() || archLengths.empty()) return;
  const PathMetric metric(archLengths);
  if (!(metric.Total() > 0)) return;
  const CutRelations rel(metric, tolerance);
  std::stable_sort(cuts.begin(), cuts.end(), [](const CavityCut& a, const CavityCut& b) {
    return std::tie(a.firstArch, a.firstOffset) < std::tie(b.firstArch, b.firstOffset);
  });

  // Conflicts and nesting; after each removal the scan starts again.
  for (bool removed = true; removed;) {
    removed = false;
    for (std::size_t i = 0; i < cuts.size() && !removed; ++i) {
      for (std::size_t j = i + 1; j < cuts.size() && !removed; ++j) {
        const CavityCut& f = cuts[i];
        const CavityCut& e = cuts[j];
        std::size_t drop = cuts.size();
        if (rel.Reversed(f, e)) {
          drop = i;  // the same chord seen from its two ends keeps the later one
        } else if (rel.Same(f, e) || rel.Crosses(f, e)) {
          if (f.kind != e.kind)
            drop = f.kind < e.kind ? j : i;
          else
            drop = e.depth > f.depth ? i : j;
        } else if (rel.Inside(f, e)) {
          if (inner_removed(f, e, mode)) drop = i;
        } else if (rel.Inside(e, f)) {
          if (inner_removed(e, f, mode)) drop = j;
        }
        if (drop < cuts.size()) {
          cuts.erase(cuts.begin() + static_cast<std::ptrdiff_t>(drop));
          removed = true;
        }
      }
    }
  }

  // Tree: each cut goes under the tightest filled cut (not 5, 7, 8) around it.
  const std::size_t none = cuts.size();
  std::vector<std::size_t> parents(cuts.size(), none);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    for (std::size_t j = 0; j < cuts.size(); ++j) {
      if (i == j || is_wide_kind(cuts[j].kind) || !rel.Inside(cuts[i], cuts[j])) continue;
      if (rel.Inside(cuts[j], cuts[i])) continue;  // equal spans: no order between them
      if (parents[i] == none || metric.Span(cuts[j]) < metric.Span(cuts[parents[i]])) parents[i] = j;
    }
  }
  std::vector<CavityCut> top;
  std::vector<std::size_t> topIndex;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    if (parents[i] != none) continue;
    CavityCut c = cuts[i];
    c.nested = false;
    c.children.clear();
    attach_children(i, cuts, parents, c);
    top.push_back(std::move(c));
    topIndex.push_back(i);
  }

  // Wide openings keep only the depth that no filled cut inside them takes;
  // each is reduced once, also when another one is dropped.
  std::vector<bool> keep(top.size(), true);
  for (std::size_t b = 0; b < top.size(); ++b) {
    if (!is_wide_kind(top[b].kind)) continue;
    double depth = top[b].depth;
    for (std::size_t c = 0; c < top.size(); ++c)
      if (c != b && !is_wide_kind(top[c].kind) && rel.Inside(cuts[topIndex[c]], cuts[topIndex[b]]))
        depth -= top[c].depth;
    top[b].depth = depth;
    if (depth < 10 * top[b].opening) keep[b] = false;
  }
  for (std::size_t b = 0; b < top.size(); ++b)
    if (keep[b]) tree.push_back(std::move(top[b]));
}

CavityGlazing cavity_glazing_boxes(const boundary_graph_t& graph) {
  double unit = 0;
  for (const Cycle* c : graph.cycles) {
    if (c->parent || c->type != ci::heat_conduction_2d::kMaterialTransparent) continue;
    for (const Arch* a : c->path) unit = std::max(unit, a->length);
  }
  CavityGlazing glazing;
  glazing.boxes = BoxIndex<int>(unit > 0 ? unit : 1.0);
  for (const Cycle* c : graph.cycles) {
    if (c->parent || c->type != ci::heat_conduction_2d::kMaterialTransparent) continue;
    // The box of every end of every arch: what the free-chord test crosses.
    vec mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
    for (const Arch* a : c->path)
      for (const vec& p : {a->v1, a->v2}) {
        mn = vec(std::min(mn.x, p.x), std::min(mn.y, p.y));
        mx = vec(std::max(mx.x, p.x), std::max(mx.y, p.y));
      }
    // A region whose box cannot be stored counts as near every chord.
    if (!glazing.boxes.Insert(mn, mx, static_cast<int>(c->index))) glazing.everywhere = true;
  }
  return glazing;
}

unsigned cut_search_worker_count(unsigned processors, std::size_t arches, std::size_t pairs) {
  if (arches < 20) return 1;
  ParallelWork work;
  work.items = arches;
  work.itemCost = static_cast<double>(pairs) / static_cast<double>(arches);
  work.startCost = static_cast<double>(kCutPairsPerWorker);
  work.syncCost = kCutClaimPairs;
  return parallel_worker_count(processors, work);
}

void find_cavity_cuts(const boundary_graph_t& graph, const std::vector<boundary_graph_t::Arch*>& arches, bool hole,
                      std::list<CavityCut>& tree, double maxCut, int mode, double tolerance,
                      const std::atomic<bool>* cancel, unsigned threads, CavityCutIndex index, bool reference) {
  CavityCutSearch search =
      search_cavity_cuts(graph, arches, hole, maxCut, mode, tolerance, cancel, threads, index, reference);
  algorithm_log() << "solve time: " << search.solveMs << "\n";
  if (search.cancelled) return;
  algorithm_log() << "peeling time: " << search.peelingMs << "\n";
  tree.splice(tree.end(), search.tree);
}

CavityCutSearch search_cavity_cuts(const boundary_graph_t& graph, const std::vector<boundary_graph_t::Arch*>& arches,
                                   bool hole, double maxCut, int mode, double tolerance,
                                   const std::atomic<bool>* cancel, unsigned threads, CavityCutIndex index,
                                   bool reference) {
  const auto started = std::chrono::steady_clock::now();
  CavityCutSearch search;
  if (arches.size() < 2) {
    search.solveMs = elapsed_ms(started);
    return search;
  }
  const Solver solver(graph, arches, hole, maxCut, mode, tolerance, index, reference);

  unsigned workers = 1;
  if (arches.size() >= 20) {
    if (threads)
      workers = threads;
    else if (static_cast<std::size_t>(solver.Count()) * static_cast<std::size_t>(solver.Count() - 1) / 2 >=
             2 * kCutPairsPerWorker)  // a path too short for two workers needs no count
      workers = cut_search_worker_count(idle_processors(), arches.size(), solver.PairCount());
  }

  // Workers stop early on a cancel request or when one of them failed.
  std::atomic<bool> stop{false};
  std::vector<std::vector<Found>> results(workers);
  std::vector<std::exception_ptr> errors(workers);
  if (workers == 1) {
    solver.Work(0, results[0], nullptr, nullptr, stop, cancel);
  } else {
    std::mutex mutex;
    std::vector<int> claims;
    std::vector<std::thread> pool;
    pool.reserve(workers);
    auto run = [&](unsigned w) {
      try {
        solver.Work(w, results[w], &mutex, &claims, stop, cancel);
      } catch (...) {
        errors[w] = std::current_exception();
        stop = true;
      }
    };
    for (unsigned w = 0; w < workers; ++w) {
      try {
        pool.emplace_back(run, w);
      } catch (...) {
        break;  // no more threads: those started claim all the work between them
      }
    }
    if (pool.empty()) run(0);
    for (std::thread& t : pool) t.join();
  }
  const bool cancelled = cancel && cancel->load();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
  search.solveMs = elapsed_ms(started);
  search.quadtreeOrder = solver.TookQuadtreeOrder();
  if (cancelled) {
    search.cancelled = true;
    return search;
  }

  const auto peeling = std::chrono::steady_clock::now();
  std::vector<Found> all;
  for (auto& r : results) all.insert(all.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(r.end()));
  // A total order on the accepted cuts, the same for any number of workers.
  std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
    return std::tie(a.cut.firstArch, a.cut.firstOffset, a.cut.secondArch, a.cut.secondOffset, a.v, a.k, a.type) <
           std::tie(b.cut.firstArch, b.cut.firstOffset, b.cut.secondArch, b.cut.secondOffset, b.v, b.k, b.type);
  });
  std::vector<CavityCut> cuts;
  cuts.reserve(all.size());
  for (Found& f : all) cuts.push_back(std::move(f.cut));
  std::vector<double> lengths;
  lengths.reserve(arches.size());
  for (const Arch* a : arches) lengths.push_back(a->length);
  build_cavity_cut_tree(std::move(cuts), lengths, mode, tolerance, search.tree);
  search.peelingMs = elapsed_ms(peeling);
  return search;
}

}  // namespace ci::geometry
