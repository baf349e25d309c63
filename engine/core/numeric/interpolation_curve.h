// Interpolation curves: the conductivity of a material over temperature and
// the temperature, flow rate and humidity of a boundary over time.
//
// A curve is edited and stored as an InterpolationCurveBuilder (sorted keys
// with tangent rules, a weighted flag and the rules outside the key range).
// Before use it is built into an InterpolationCurve, which holds the computed
// tangents and evaluates with a cached segment so that time stepping and
// plotting, which move forward in small steps, do no searching.
//
// Only the double instantiations exist (see the .cpp).
#pragma once

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <vector>

namespace ci::numeric {

// Tangent rules of a key side.
enum : int {
  kTangentFixed = 0,   // given by the key's angle and weight
  kTangentLinear = 1,  // points at the neighbouring key
  kTangentFlat = 2,    // horizontal
  kTangentStep = 3,    // no tangent: the segment holds its left value
  kTangentSmooth = 6,  // both sides share the slope between the neighbours (4, 5 mean the same)
  kTangentAuto = 7,    // smooth, or flat next to a neighbour of nearly the same value
};

// Rules before the first and after the last key.
enum : int {
  kInfinityConstant = 0,
  kInfinityLinear = 1,
  kInfinityCycle = 2,
  kInfinityCycleRelative = 3,
  kInfinityOscillate = 4,
};

template <typename T>
class InterpolationCurve;

template <typename T>
class InterpolationCurveBuilder {
 public:
  struct key_t {
    T time = 0;               // abscissa: a time, or a temperature for conductivity curves
    T value = 0;
    int in_tangent_type = kTangentSmooth;
    int out_tangent_type = kTangentSmooth;
    T in_angle = 0;           // radians, fixed tangents only
    T in_weight = T(0.2);
    T out_angle = 0;
    T out_weight = T(0.2);

    friend bool operator==(const key_t& a, const key_t& b) {
      return a.time == b.time && a.value == b.value && a.in_tangent_type == b.in_tangent_type &&
             a.out_tangent_type == b.out_tangent_type && a.in_angle == b.in_angle &&
             a.in_weight == b.in_weight && a.out_angle == b.out_angle && a.out_weight == b.out_weight;
    }
    friend bool operator!=(const key_t& a, const key_t& b) { return !(a == b); }

    // Archive form (class version 0, read without a version test).
    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
      ar& boost::serialization::make_nvp("time", time);
      ar& boost::serialization::make_nvp("value", value);
      ar& boost::serialization::make_nvp("in_tangent_type", in_tangent_type);
      ar& boost::serialization::make_nvp("out_tangent_type", out_tangent_type);
      ar& boost::serialization::make_nvp("in_angle", in_angle);
      ar& boost::serialization::make_nvp("in_weight", in_weight);
      ar& boost::serialization::make_nvp("out_angle", out_angle);
      ar& boost::serialization::make_nvp("out_weight", out_weight);
    }
  };

  std::vector<key_t> keys;  // ascending by time, no two keys at the same time
  bool weighted = false;    // tangents are Bezier handles of independent length
  int pre_infinity = kInfinityConstant;
  int post_infinity = kInfinityConstant;

  // Exact-time binary search. Found: true and the key's index. Not found:
  // false and the insertion index (number of keys with a smaller time), or -1
  // when there are no keys at all.
  bool FindKey(T time, int& index) const;

  // Refuses (false, nothing changes) a key at a time already taken, and a
  // key whose time is NaN, which would break the ordering.
  bool AddKey(const key_t& key);

  // A smooth key; the weights are the single-precision 0.2 the editor has
  // always stored.
  bool AddPoint(T time, T value);

  // Erases the key at `index`; false, and nothing changes, for an index
  // outside the key list.
  bool RemoveKey(int index);

  // Copies the whole key at `index` to `out`; false, and `out` untouched,
  // for an index outside the key list.
  bool GetKey(int index, key_t& out) const;

  // Computes the curve's keys and tangents. Rewrites tangent types 4, 5 and 7
  // of this builder's keys to what they resolve to. A builder without keys
  // leaves the curve untouched.
  void Build(InterpolationCurve<T>& curve);

  // Same keys; the flags and infinity rules are not compared.
  friend bool operator==(const InterpolationCurveBuilder& a, const InterpolationCurveBuilder& b) {
    return a.keys == b.keys;
  }
  friend bool operator!=(const InterpolationCurveBuilder& a, const InterpolationCurveBuilder& b) {
    return !(a == b);
  }
  // Same keys, weighting and infinity rules.
  bool IsSameCurve(const InterpolationCurveBuilder& other) const;
  // Fewer keys first, then key times in order (values and tangents are not
  // looked at), then weighted, pre_infinity, post_infinity.
  friend bool operator<(const InterpolationCurveBuilder& a, const InterpolationCurveBuilder& b) {
    return a.Less(b);
  }
  // Neither less nor the same curve.
  friend bool operator>(const InterpolationCurveBuilder& a, const InterpolationCurveBuilder& b) {
    return !a.Less(b) && !a.IsSameCurve(b);
  }

  // Archive form (class version 0, read without a version test).
  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("keys", keys);
    ar& boost::serialization::make_nvp("weighted", weighted);
    ar& boost::serialization::make_nvp("pre_infinity", pre_infinity);
    ar& boost::serialization::make_nvp("post_infinity", post_infinity);
  }

 private:
  bool Less(const InterpolationCurveBuilder& b) const;
};

// Stops the safeguarded Newton iteration of a weighted segment.
inline constexpr double kNewtonTolerance = 2.220446049250313e-13;
inline constexpr int kNewtonMaxIterations = 10;

// Root of the cubic p[0] + p[1] t + p[2] t^2 + p[3] t^3 - c on [lo, hi] by
// Newton steps that fall back to bisection whenever a step would leave the
// bracket or converge too slowly. An unbracketed root and an exhausted
// iteration limit are reported on standard error; on the latter the iteration
// finishes by bisecting the current bracket, so the answer is still the root.
double newton_rapson(const double p[4], double c, double lo, double hi, double tolerance,
                     int max_iterations);

template <typename T>
class InterpolationCurve {
 public:
  struct key_t {
    T time = 0;
    T value = 0;
    T in_dx = 0, in_dy = 0;    // tangent on the left side
    T out_dx = 0, out_dy = 0;  // tangent on the right side
  };

  InterpolationCurve() = default;
  // Copies and moves never carry the evaluation cache: it points into the
  // key storage of the source.
  InterpolationCurve(const InterpolationCurve& other);
  InterpolationCurve(InterpolationCurve&& other) noexcept;
  InterpolationCurve& operator=(const InterpolationCurve& other);
  InterpolationCurve& operator=(InterpolationCurve&& other) noexcept;
  ~InterpolationCurve() = default;

  // The curve's value at x. Updates the evaluation cache, so one curve is
  // evaluated by one thread at a time. NaN gives NaN.
  T Evaluate(T x);

  const std::vector<key_t>& keys() const { return keys_; }
  // The times of the first and the last key; both 0 for a curve without keys.
  void GetTimeRange(T& first, T& last) const {
    first = keys_.empty() ? T(0) : keys_.front().time;
    last = keys_.empty() ? T(0) : keys_.back().time;
  }
  bool weighted() const { return weighted_; }
  bool constant() const { return constant_; }
  int pre_infinity() const { return pre_infinity_; }
  int post_infinity() const { return post_infinity_; }
  // Evaluation state, exposed for tests of the cache.
  int cached_key_index() const { return cached_key_ ? cached_key_index_ : -1; }
  int cached_segment() const { return segment_left_; }

 private:
  friend class InterpolationCurveBuilder<T>;

  void ResetCache();
  T EvaluateOutside(T x, bool before);
  void CacheKey(int i);
  void SetUpSegment(int left);
  T EvaluateSegment(T x) const;

  std::vector<key_t> keys_;
  bool weighted_ = false;
  bool constant_ = true;
  int pre_infinity_ = kInfinityConstant;
  int post_infinity_ = kInfinityConstant;

  // Evaluation cache.
  const key_t* cached_key_ = nullptr;
  int cached_key_index_ = 0;
  int segment_left_ = -1;
  bool step_ = false;
  bool linear_ = false;
  T segment_t0_ = 0, segment_t1_ = 0;
  T time_poly_[4] = {0, 0, 0, 0};   // weighted: X(t), t in [0, 1] -> normalised time
  T value_poly_[4] = {0, 0, 0, 0};  // weighted: V(t); unweighted: value in (x - t0)
};

extern template class InterpolationCurveBuilder<double>;
extern template class InterpolationCurve<double>;

}  // namespace ci::numeric
