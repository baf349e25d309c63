/*
 * Builds piecewise cubic curves from timed keys and evaluates them inside and outside the key
 * range. Build turns each key's tangent types into dx/dy pairs stored in the curve. Evaluate then
 * finds the segment around a time, lets SetUpSegment derive its polynomials, and reuses them until
 * another segment is needed. Weighted segments are Bezier curves whose time polynomial
 * newton_rapson inverts; unweighted ones are cubics directly in time. Times beyond the keys go to
 * EvaluateOutside, which for cyclic rules maps them back and calls Evaluate again. Evaluation
 * writes the cached key and segment, so threads sharing one curve object need outside locking.
 */
#include "engine/core/numeric/interpolation_curve.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace ci::numeric {

namespace {

constexpr double kEps = 2.220446049250313e-16;
// Slope used where a tangent is vertical; and the unit tangent that stands
// for a vertical one in unweighted curves (the same slope, 1e-4 wide).
constexpr double kSteepSlope = 5729577.948511148;
constexpr double kSteepDx = 0.0001;
constexpr double kSteepDy = 572.9577948511148;
// Neighbours whose values are this close make an automatic tangent flat.
constexpr double kAutoFlatDistance = 0.05;

// Coefficients run from the constant term upwards: {1, 2, 0, 1} at t = 2 gives 1 + 2 * (2 + 2 * (0
// + 2 * 1)) = 13.
template <typename T>
T EvalCubic(const T p[4], T t) {
  return p[0] + t * (p[1] + t * (p[2] + t * p[3]));
}

}  // namespace

// ---------------------------------------------------------------------------
// Builder

template <typename T>
bool InterpolationCurveBuilder<T>::FindKey(T time, int& index) const {
  if (keys.empty()) {
    index = -1;
    return false;
  }
  auto it = std::lower_bound(keys.begin(), keys.end(), time,
                             [](const key_t& k, T t) { return k.time < t; });
  // On a miss this is the place where the time would be inserted, possibly one past the end: with
  // keys at 0 and 10, time 5 gives 1 and time 20 gives 2. The search relies on the keys being
  // sorted by time.
  index = static_cast<int>(it - keys.begin());
  return it != keys.end() && it->time == time;
}

template <typename T>
bool InterpolationCurveBuilder<T>::AddKey(const key_t& key) {
  // NaN compares false with every time, which would break the sorted order that FindKey needs.
  if (std::isnan(key.time)) return false;
  int index = 0;
  if (FindKey(key.time, index)) return false;
  // Has to be worked out before push_back, while back() is still the old last key. Keys added in
  // rising order skip the sort.
  const bool out_of_order = !keys.empty() && key.time < keys.back().time;
  keys.push_back(key);
  if (out_of_order) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const key_t& a, const key_t& b) { return a.time < b.time; });
  }
  return true;
}

template <typename T>
bool InterpolationCurveBuilder<T>::AddPoint(T time, T value) {
  key_t k;
  k.time = time;
  k.value = value;
  k.in_tangent_type = kTangentSmooth;
  k.out_tangent_type = kTangentSmooth;
  // Build reads angles and weights for fixed tangents only, so these values matter once a caller
  // changes the tangent type.
  k.in_angle = 0;
  k.out_angle = 0;
  k.in_weight = static_cast<T>(0.2f);
  k.out_weight = static_cast<T>(0.2f);
  return AddKey(k);
}

template <typename T>
bool InterpolationCurveBuilder<T>::RemoveKey(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= keys.size()) return false;
  keys.erase(keys.begin() + index);
  return true;
}

template <typename T>
bool InterpolationCurveBuilder<T>::GetKey(int index, key_t& out) const {
  if (index < 0 || static_cast<std::size_t>(index) >= keys.size()) return false;
  out = keys[static_cast<std::size_t>(index)];
  return true;
}

template <typename T>
bool InterpolationCurveBuilder<T>::IsSameCurve(const InterpolationCurveBuilder& other) const {
  return *this == other && weighted == other.weighted && pre_infinity == other.pre_infinity &&
         post_infinity == other.post_infinity;
}

// Orders by key count, then key times, then unweighted before weighted, then the infinity rules.
// Key values and tangents take no part, so curves that differ only in those are equivalent here.
template <typename T>
bool InterpolationCurveBuilder<T>::Less(const InterpolationCurveBuilder& b) const {
  if (keys.size() != b.keys.size()) return keys.size() < b.keys.size();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].time < b.keys[i].time) return true;
    if (b.keys[i].time < keys[i].time) return false;
  }
  if (weighted != b.weighted) return !weighted;
  if (pre_infinity != b.pre_infinity) return pre_infinity < b.pre_infinity;
  return post_infinity < b.post_infinity;
}

template <typename T>
void InterpolationCurveBuilder<T>::Build(InterpolationCurve<T>& curve) {
  // Without keys the target curve keeps whatever it held before.
  if (keys.empty()) return;

  const int n = static_cast<int>(keys.size());
  curve.keys_.assign(keys.size(), typename InterpolationCurve<T>::key_t{});
  curve.weighted_ = weighted;
  curve.pre_infinity_ = pre_infinity;
  curve.post_infinity_ = post_infinity;
  // The cached key pointer refers to the replaced keys, and the cached polynomials were made from
  // them.
  curve.ResetCache();

  for (int i = 0; i < n; ++i) {
    // A reference, not a copy: flattened automatic tangents and old type numbers are written back
    // into the builder's own keys.
    key_t& k = keys[i];
    const key_t* p = i > 0 ? &keys[i - 1] : nullptr;
    const key_t* nx = i + 1 < n ? &keys[i + 1] : nullptr;

    // Automatic tangents turn flat next to a neighbour of nearly equal value.
    if (k.in_tangent_type == kTangentAuto && p) {
      // The last key has no next neighbour, so the previous one serves for both distances. One
      // close neighbour is enough: values 1.0, 1.03, 5.0 flatten the middle key because 0.03 is
      // within the limit. Automatic tangents that stay as they are have no case in the switches
      // below and read as smooth.
      const T dn = std::abs((nx ? nx->value : p->value) - k.value);
      const T dp = std::abs(p->value - k.value);
      if (dn <= kAutoFlatDistance || dp <= kAutoFlatDistance) k.in_tangent_type = kTangentFlat;
    }
    if (k.out_tangent_type == kTangentAuto && nx) {
      const T dn = std::abs(nx->value - k.value);
      const T dp = std::abs((p ? p->value : nx->value) - k.value);
      if (dn <= kAutoFlatDistance || dp <= kAutoFlatDistance) k.out_tangent_type = kTangentFlat;
    }

    // Smooth tangents share the slope between the neighbours.
    T s_in_dx = 1, s_in_dy = 0, s_out_dx = 1, s_out_dy = 0;
    if (p && nx) {
      const T span = nx->time - p->time;
      // Neighbours nearly at the same time would make the quotient blow up, so a fixed steep slope
      // replaces it. Otherwise keys (0, 0), (1, 5), (4, 8) give the middle key a slope of 8 / 4 =
      // 2, scaled to each side's interval: (1, 2) inwards and (3, 6) outwards. The scaling matters
      // in weighted curves, which keep these lengths.
      const T s = span < T(0.0001) ? T(kSteepSlope) : (nx->value - p->value) / span;
      s_in_dx = k.time - p->time;
      s_in_dy = s * s_in_dx;
      s_out_dx = nx->time - k.time;
      s_out_dy = s * s_out_dx;
    } else if (nx) {
      // An end key has one neighbour, so both its sides follow the straight line to it.
      s_in_dx = s_out_dx = nx->time - k.time;
      s_in_dy = s_out_dy = nx->value - k.value;
    } else if (p) {
      s_in_dx = s_out_dx = k.time - p->time;
      s_in_dy = s_out_dy = k.value - p->value;
    }

    T in_dx = 0, in_dy = 0;
    switch (k.in_tangent_type) {
      case kTangentFixed:
        // SetUpSegment divides tangents by 3 to place the handles, so this factor makes the handle
        // length equal the weight: weight 0.2 at angle 0 stores 0.6 and puts the handle 0.2 from
        // the key.
        in_dx = 3 * k.in_weight * std::cos(k.in_angle);
        in_dy = 3 * k.in_weight * std::sin(k.in_angle);
        break;
      case kTangentLinear:
        if (p) {
          in_dx = k.time - p->time;
          in_dy = k.value - p->value;
        } else {
          in_dx = 1;
        }
        break;
      case kTangentFlat:
        in_dx = p ? k.time - p->time : (nx ? nx->time - k.time : T(0));
        break;
      case kTangentStep:
        break;
      default:  // 4 and 5 are old spellings of smooth; unknown types read as smooth
        if (k.in_tangent_type >= 4 && k.in_tangent_type <= 7) k.in_tangent_type = kTangentSmooth;
        in_dx = s_in_dx;
        in_dy = s_in_dy;
        break;
    }

    T out_dx = 0, out_dy = 0;
    switch (k.out_tangent_type) {
      case kTangentFixed:
        out_dx = 3 * k.out_weight * std::cos(k.out_angle);
        out_dy = 3 * k.out_weight * std::sin(k.out_angle);
        break;
      case kTangentLinear:
        if (nx) {
          out_dx = nx->time - k.time;
          out_dy = nx->value - k.value;
        } else {
          out_dx = 1;
        }
        break;
      case kTangentFlat:
        out_dx = nx ? nx->time - k.time : (p ? k.time - p->time : T(0));
        break;
      // Leaves dx and dy both 0, which is how SetUpSegment recognises a step segment.
      case kTangentStep:
        break;
      default:
        if (k.out_tangent_type >= 4 && k.out_tangent_type <= 7) k.out_tangent_type = kTangentSmooth;
        out_dx = s_out_dx;
        out_dy = s_out_dy;
        break;
    }

    auto normalise = [this](T& dx, T& dy) {
      // An angle beyond a quarter turn would point the handle backwards in time; it becomes
      // vertical instead.
      if (dx < 0) dx = 0;
      if (weighted) return;  // Bezier handles keep their lengths
      const T len = std::sqrt(dx * dx + dy * dy);
      // A zero vector stays zero, so the step marker survives normalising.
      if (len != 0) {
        dx /= len;
        dy /= len;
      }
      if (dx == 0 && dy != 0) {
        dx = T(kSteepDx);
        dy = std::copysign(T(kSteepDy), dy);
      }
    };
    normalise(in_dx, in_dy);
    normalise(out_dx, out_dy);

    auto& ck = curve.keys_[i];
    ck.time = k.time;
    ck.value = k.value;
    ck.in_dx = in_dx;
    ck.in_dy = in_dy;
    ck.out_dx = out_dx;
    ck.out_dy = out_dy;
  }

  // Equal values alone are not enough, since a sloped tangent bends the curve between equal keys.
  // When the flag is set, Evaluate returns the first value for any time, inside or outside the
  // keys.
  bool constant = true;
  for (int i = 0; i < n && constant; ++i) {
    const auto& ck = curve.keys_[i];
    if (i > 0 && ck.value != curve.keys_[i - 1].value) constant = false;
    if (ck.in_dy != 0 || ck.out_dy != 0) constant = false;
  }
  curve.constant_ = constant;
}

// ---------------------------------------------------------------------------
// Root finder

double newton_rapson(const double p[4], double c, double lo, double hi, double tolerance,
                     int max_iterations) {
  // The root of g is the t where the polynomial reaches c. The search combines Newton steps with
  // bisection inside a bracket.
  auto g = [&](double t) { return EvalCubic(p, t) - c; };
  auto dg = [&](double t) { return p[1] + t * (2 * p[2] + t * 3 * p[3]); };

  const double flo = g(lo);
  const double fhi = g(hi);
  // The time polynomial from SetUpSegment runs from 0 at t = 0 to 1 at t = 1, so a c between 0 and
  // 1 is bracketed. A failed test is reported, and the search still goes on.
  if ((flo > 0 && fhi > 0) || (flo < 0 && fhi < 0)) {
    std::cerr << "Root must be bracketed in newton_rapson" << std::endl;
  }
  if (flo == 0) return lo;
  if (fhi == 0) return hi;

  // xl is the end where g is negative.
  double xl = lo, xh = hi;
  // After the swap xl may be the larger number, so step and bracket widths are compared by
  // absolute value.
  if (flo >= 0) std::swap(xl, xh);
  double t = 0.5 * (lo + hi);
  double dx_old = std::abs(hi - lo);
  double dx = dx_old;
  double f = g(t);
  double df = dg(t);
  for (int it = 0; it < max_iterations; ++it) {
    // Positive when t - f / df falls outside the bracket, found without dividing. If df is 0 and f
    // is not, the product is f * f, so the step below bisects and avoids the division.
    const bool leaves_bracket = ((t - xh) * df - f) * ((t - xl) * df - f) > 0;
    // The second test bisects when a Newton step would be longer than half of dx_old, that is,
    // when the steps are not shrinking fast enough.
    if (leaves_bracket || std::abs(2 * f) > std::abs(dx_old * df)) {
      dx_old = dx;
      dx = 0.5 * (xh - xl);
      t = xl + dx;
      // The step is too small to change t in double precision, so further rounds would gain
      // nothing.
      if (xl == t) return t;
    } else {
      dx_old = dx;
      dx = f / df;
      const double before = t;
      t -= dx;
      if (before == t) return t;
    }
    if (std::abs(dx) < tolerance) return t;
    f = g(t);
    df = dg(t);
    // Keeps g negative at xl and not negative at xh, which the bracket test and the fallback below
    // both depend on.
    if (f < 0)
      xl = t;
    else
      xh = t;
  }
  std::cerr << "Maximum number of iterations exceeded in newton_rapson" << std::endl;
  // Giving up on 0 would answer with the segment's left value wherever the
  // iteration is slow (near flat handle ends); the bracket still holds the
  // root, so halve it down to the tolerance instead. 64 halvings exhaust
  // double precision on [0, 1].
  for (int it = 0; it < 64 && std::abs(xh - xl) >= tolerance; ++it) {
    const double mid = 0.5 * (xl + xh);
    // No double is left between the two ends.
    if (mid == xl || mid == xh) break;
    const double fm = g(mid);
    if (fm == 0) return mid;
    if (fm < 0)
      xl = mid;
    else
      xh = mid;
    t = mid;
  }
  return t;
}

// ---------------------------------------------------------------------------
// Curve

template <typename T>
InterpolationCurve<T>::InterpolationCurve(const InterpolationCurve& o)
    : keys_(o.keys_),
      weighted_(o.weighted_),
      constant_(o.constant_),
      pre_infinity_(o.pre_infinity_),
      post_infinity_(o.post_infinity_) {}

template <typename T>
InterpolationCurve<T>::InterpolationCurve(InterpolationCurve&& o) noexcept
    : keys_(std::move(o.keys_)),
      weighted_(o.weighted_),
      constant_(o.constant_),
      pre_infinity_(o.pre_infinity_),
      post_infinity_(o.post_infinity_) {
  // The keys have left o, so its cached pointer and segment no longer describe anything it owns.
  o.ResetCache();
}

template <typename T>
InterpolationCurve<T>& InterpolationCurve<T>::operator=(const InterpolationCurve& o) {
  if (this != &o) {
    keys_ = o.keys_;
    weighted_ = o.weighted_;
    constant_ = o.constant_;
    pre_infinity_ = o.pre_infinity_;
    post_infinity_ = o.post_infinity_;
    // The cache is not copied, because its pointer would refer to the other curve's keys. This
    // curve's old cache belongs to the keys just replaced.
    ResetCache();
  }
  return *this;
}

template <typename T>
InterpolationCurve<T>& InterpolationCurve<T>::operator=(InterpolationCurve&& o) noexcept {
  if (this != &o) {
    keys_ = std::move(o.keys_);
    weighted_ = o.weighted_;
    constant_ = o.constant_;
    pre_infinity_ = o.pre_infinity_;
    post_infinity_ = o.post_infinity_;
    // Both curves changed their key storage, so both caches are stale.
    ResetCache();
    o.ResetCache();
  }
  return *this;
}

template <typename T>
void InterpolationCurve<T>::ResetCache() {
  cached_key_ = nullptr;
  cached_key_index_ = 0;
  // No segment has index -1, so the next evaluation between keys runs SetUpSegment.
  segment_left_ = -1;
  step_ = false;
  linear_ = false;
  segment_t0_ = segment_t1_ = 0;
  std::fill(std::begin(time_poly_), std::end(time_poly_), T(0));
  std::fill(std::begin(value_poly_), std::end(value_poly_), T(0));
}

template <typename T>
void InterpolationCurve<T>::CacheKey(int i) {
  cached_key_ = &keys_[i];
  cached_key_index_ = i;
}

template <typename T>
T InterpolationCurve<T>::Evaluate(T x) {
  if (keys_.empty()) return 0;
  if (constant_) return keys_.front().value;
  // NaN passes both range tests below, and the search would then end at the first key with a left
  // index of -1. A constant curve has already answered by now, even for NaN.
  if (std::isnan(x)) return x;

  if (x < keys_.front().time) {
    if (pre_infinity_ == kInfinityConstant) return keys_.front().value;
    return EvaluateOutside(x, true);
  }
  if (x > keys_.back().time) {
    if (post_infinity_ == kInfinityConstant) return keys_.back().value;
    return EvaluateOutside(x, false);
  }

  // Successive evaluations mostly stay in the cached segment or move to a
  // neighbouring one: look there before searching.
  int left = -1;
  if (cached_key_) {
    const int i = cached_key_index_;
    // With keys at 0, 10, 20, 30 and index 1 cached, x = 25 is past 20 but before 30, so left
    // becomes 2 without a search. Times farther away leave left at -1.
    if (x > keys_[i].time) {
      // x is within range, so key i is not the last one.
      const T next = keys_[i + 1].time;
      if (x == next) {
        CacheKey(i + 1);
        return keys_[i + 1].value;
      }
      if (x < next) {
        left = i;
      } else if (i + 2 < static_cast<int>(keys_.size())) {
        // Stepped into the following segment.
        const T after = keys_[i + 2].time;
        if (x == after) {
          CacheKey(i + 2);
          return keys_[i + 2].value;
        }
        if (x < after) left = i + 1;
      }
    } else if (x < keys_[i].time && i > 0) {
      const T prev = keys_[i - 1].time;
      if (x == prev) {
        CacheKey(i - 1);
        return keys_[i - 1].value;
      }
      if (x > prev) {
        left = i - 1;
      } else if (i > 1) {
        // Stepped back into the segment before.
        const T before = keys_[i - 2].time;
        if (x == before) {
          CacheKey(i - 2);
          return keys_[i - 2].value;
        }
        if (x > before) left = i - 2;
      }
    }
  }
  // Also reached when x is exactly the cached key's time, since neither branch above covers
  // equality; the search then finds that key.
  if (left < 0) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), x,
                               [](const key_t& k, T t) { return k.time < t; });
    const int r = static_cast<int>(it - keys_.begin());
    if (it->time == x) {  // x <= last time, so it is a real key
      CacheKey(r);
      return it->value;
    }
    // x lies after the first key here, so r is at least 1.
    left = r - 1;
  }

  // Exact hits on a key move the cached key but not the segment, so the polynomials are tracked by
  // their own index.
  if (left != segment_left_) SetUpSegment(left);
  // The left value holds right up to the next key, whose own time is answered as an exact hit
  // above.
  if (step_) return keys_[left].value;
  return EvaluateSegment(x);
}

template <typename T>
void InterpolationCurve<T>::SetUpSegment(int left) {
  CacheKey(left);
  segment_left_ = left;
  const key_t& k0 = keys_[left];
  const key_t& k1 = keys_[left + 1];
  // The outgoing tangent of the left key alone decides this; the right key's incoming tangent has
  // no say.
  step_ = k0.out_dx == 0 && k0.out_dy == 0;
  linear_ = false;
  segment_t0_ = k0.time;
  segment_t1_ = k1.time;
  if (step_) return;

  const T t0 = k0.time, y0 = k0.value, t1 = k1.time, y1 = k1.value;
  // Inner Bezier control points lie a third of the tangent vector away from their keys.
  T p1t = t0 + k0.out_dx / 3, p1v = y0 + k0.out_dy / 3;
  T p2t = t1 - k1.in_dx / 3, p2v = y1 - k1.in_dy / 3;
  const T h = t1 - t0;

  if (!weighted_) {
    // Cubic Hermite in u = x - t0 with the end slopes of the tangents.
    const T e = k0.out_dx != 0 ? k0.out_dy / k0.out_dx : T(kSteepSlope);
    const T f = k1.in_dx != 0 ? k1.in_dy / k1.in_dx : T(kSteepSlope);
    const T d = y1 - y0;
    value_poly_[0] = y0;
    value_poly_[1] = e;
    // These two terms make the cubic reach y1 with slope f at u = h. With h = 2, d = 4 and flat
    // ends they are 12 / 4 = 3 and -8 / 8 = -1, so halfway, at u = 1, the rise is 3 - 1 = 2.
    value_poly_[2] = (3 * d - 2 * e * h - f * h) / (h * h);
    value_poly_[3] = (e * h + f * h - 2 * d) / (h * h * h);
    return;
  }

  if (h == 0) return;
  // Handle times as fractions of the segment, 0 at the left key and 1 at the right one.
  const T a_old = (p1t - t0) / h;
  const T b_old = (p2t - t0) / h;
  T a = a_old, b = b_old;
  // With handles at exactly one and two thirds the time polynomial reduces to t itself, so
  // EvaluateSegment can skip the root finder.
  linear_ = a == T(0.3333333333333333) && b == T(0.6666666666666666);

  // Keep the time polynomial monotonic so that every time has one value.
  if (a < 0) a = 0;
  if (b > 1) b = 1;
  if (a > 1 || b < -1) {
    // Measured back from the right key, so that both handles are lengths and the limits below are
    // symmetric in them.
    T bp = 1 - b;
    if (a < 0) a = 0;
    if (bp < 0) bp = 0;
    // The long expression has the sign of the discriminant of the time polynomial's derivative;
    // above 0, time has two turning points. For a = 1.2 and bp = 0.8 it is 0 - 0.96 + 1 = 0.04, so
    // the pair needs adjusting.
    if ((a > 1 || bp > 1) && a * (a + bp - 2) + bp * (bp - 2) + 1 + T(kEps) > 0) {
      // At a = 4/3 the two limits computed below meet at 1/3, and for a larger a no bp satisfies
      // the condition, so the pair is pinned there.
      if (a + T(kEps) >= T(1.3333333333333333)) {
        a = T(1.333333333333333);
        bp = T(0.3333333333333331);
      } else {
        // Solves the same expression for bp with a held fixed and moves bp to the nearer limit.
        // For a = 1.2 the limits are about 0.054 and 0.746, so a bp of 0.8 drops to about 0.746.
        const T r = a - 2;
        const T q = std::sqrt(r * r - 4 * (a - 1) * (a - 1));
        const T upper = (q - r) / 2;
        const T lower = (-q - r) / 2 + T(kEps);
        if (bp + T(kEps) > upper)
          bp = upper - T(kEps);
        else if (bp < lower)
          bp = lower;
      }
    }
    b = 1 - bp;
  }
  if (a != a_old) {
    p1t = t0 + a * h;
    // Shortens the value offset in the same proportion, so the handle keeps its slope: going from
    // a = 2 to 4/3 turns an offset of 3 into 2.
    if (a_old != 0) p1v = y0 + a * (p1v - y0) / a_old;
  }
  if (b != b_old) {
    p2t = t0 + b * h;
    // The same scaling, measured from the right key, hence 1 - b.
    if (b_old != 1) p2v = y1 - (y1 - p2v) * (1 - b) / (1 - b_old);
  }
  (void)p1t;
  (void)p2t;

  // Bezier control points rewritten as power coefficients for EvalCubic. Time uses the points 0,
  // a, b, 1 and so is relative to the segment; values stay absolute.
  time_poly_[0] = 0;
  time_poly_[1] = 3 * a;
  time_poly_[2] = 3 * b - 6 * a;
  time_poly_[3] = 1 - 3 * b + 3 * a;
  value_poly_[0] = y0;
  value_poly_[1] = 3 * (p1v - y0);
  value_poly_[2] = 3 * (p2v - 2 * p1v + y0);
  value_poly_[3] = y1 - 3 * p2v + 3 * p1v - y0;
}

template <typename T>
T InterpolationCurve<T>::EvaluateSegment(T x) const {
  // Unweighted polynomials take the time since the left key, weighted ones a parameter from 0 to
  // 1.
  if (!weighted_) return EvalCubic(value_poly_, x - segment_t0_);
  const T h = segment_t1_ - segment_t0_;
  T c;
  // The ends are set exactly, free of rounding from the division, and newton_rapson returns at
  // once for them.
  if (x == segment_t0_)
    c = 0;
  else if (x == segment_t1_)
    c = 1;
  else
    c = (x - segment_t0_) / h;
  const T t = linear_ ? c
                      : T(newton_rapson(time_poly_, c, 0.0, 1.0, kNewtonTolerance,
                                        kNewtonMaxIterations));
  return EvalCubic(value_poly_, t);
}

template <typename T>
T InterpolationCurve<T>::EvaluateOutside(T x, bool before) {
  const key_t& first = keys_.front();
  const key_t& last = keys_.back();
  const T t0 = first.time, y0 = first.value, tn = last.time, yn = last.value;
  const T span = tn - t0;
  // A single key has no period to repeat, so its value holds whatever the infinity rule is.
  if (span == 0) return y0;
  // Keys out of order (a damaged file): the cycles below would map back
  // outside the keys and recurse without end.
  if (!(span > 0)) return before ? y0 : yn;

  const int rule = before ? pre_infinity_ : post_infinity_;
  if (rule == kInfinityLinear) {
    // Continues along the end key's tangent; one without width, as a step leaves, holds the end
    // value instead of dividing by 0.
    if (before) return first.in_dx == 0 ? y0 : y0 - (t0 - x) * first.in_dy / first.in_dx;
    return last.out_dx == 0 ? yn : yn + (x - tn) * last.out_dy / last.out_dx;
  }
  if (rule != kInfinityCycle && rule != kInfinityCycleRelative && rule != kInfinityOscillate) {
    return before ? y0 : yn;  // unknown rules hold the end value
  }

  const T f = before ? (x - t0) / span : (x - tn) / span;
  // An infinite time, or a quotient that overflows, has no position within a cycle.
  if (!std::isfinite(f)) return std::numeric_limits<T>::quiet_NaN();
  const T n = std::trunc(f);
  const T r = f - n;
  const T offset = std::abs(r) * span;
  // Numbers the repetitions from 1 outwards. With keys from 0 to 10, x = 23 gives f = 2.3 - 1 =
  // 1.3, n = 1, an offset of 3 and k = 2.
  const T k = std::abs(n) + 1;
  T mapped;
  if (rule == kInfinityOscillate) {
    const bool even = std::fmod(k, T(2)) == 0;
    // Odd repetitions run mirrored and even ones forwards: x = 13 maps to 7 and x = 23 to 3, while
    // on the other side x = -3 maps to 3 and x = -13 to 7.
    mapped = (before == even) ? tn - offset : t0 + offset;
  } else {
    mapped = before ? tn - offset : t0 + offset;
  }
  // Rounding must not push the mapped time back outside the keys.
  mapped = std::clamp(mapped, t0, tn);
  // The clamped time lies within the keys, so this call cannot come back here. It does move the
  // cache to the mapped segment.
  T v = Evaluate(mapped);
  // Each repetition is shifted by the curve's total rise, so the first one after the end starts at
  // y0 + (yn - y0) = yn and joins without a jump.
  if (rule == kInfinityCycleRelative) v += (before ? -k : k) * (yn - y0);
  return v;
}

// The member templates are defined in this source file, so another element type needs its own
// instantiation here or its users will not link.
template class InterpolationCurveBuilder<double>;
template class InterpolationCurve<double>;

}  // namespace ci::numeric
