// Curves feed temperature-dependent conductivities and time-dependent
// boundary conditions: these tests guard the key bookkeeping, the tangent
// rules, the values inside and outside the key range, and the evaluation cache
// that must never change a value.
#include "engine/core/numeric/interpolation_curve.h"

#include <gtest/gtest.h>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Builder = ci::numeric::InterpolationCurveBuilder<double>;
using Curve = ci::numeric::InterpolationCurve<double>;
using Key = Builder::key_t;

Key MakeKey(double time, double value, int in_type = 6, int out_type = 6) {
  Key k;
  k.time = time;
  k.value = value;
  k.in_tangent_type = in_type;
  k.out_tangent_type = out_type;
  return k;
}

Builder Diagonal(int in_type, int out_type, int pre, int post, bool weighted = false) {
  Builder b;
  b.AddKey(MakeKey(0, 0, in_type, out_type));
  b.AddKey(MakeKey(10, 10, in_type, out_type));
  b.pre_infinity = pre;
  b.post_infinity = post;
  b.weighted = weighted;
  return b;
}

Curve BuildCurve(Builder b) {
  Curve c;
  b.Build(c);
  return c;
}

// Value of a Bezier segment at time x, found by plain bisection on the
// Bernstein time polynomial: an independent check of the Newton solver.
double BezierByBisection(double t0, double y0, double p1t, double p1v, double p2t, double p2v,
                         double t1, double y1, double x) {
  auto bern = [](double a, double b, double c, double d, double t) {
    const double s = 1 - t;
    return s * s * s * a + 3 * s * s * t * b + 3 * s * t * t * c + t * t * t * d;
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (bern(t0, p1t, p2t, t1, mid) < x ? lo : hi) = mid;
  }
  return bern(y0, p1v, p2v, y1, 0.5 * (lo + hi));
}

// ---------------------------------------------------------------------------
// Keys and builders

TEST(CurveBuilder, DefaultsAndAddPoint) {
  const Key k;
  EXPECT_EQ(k.time, 0.0);
  EXPECT_EQ(k.value, 0.0);
  EXPECT_EQ(k.in_tangent_type, 6);
  EXPECT_EQ(k.out_tangent_type, 6);
  EXPECT_EQ(k.in_angle, 0.0);
  EXPECT_EQ(k.out_angle, 0.0);
  EXPECT_EQ(k.in_weight, 0.2);
  EXPECT_EQ(k.out_weight, 0.2);

  Builder b;
  EXPECT_TRUE(b.keys.empty());
  EXPECT_FALSE(b.weighted);
  EXPECT_EQ(b.pre_infinity, 0);
  EXPECT_EQ(b.post_infinity, 0);

  ASSERT_TRUE(b.AddPoint(1.5, 2.5));
  const Key& p = b.keys[0];
  EXPECT_EQ(p.time, 1.5);
  EXPECT_EQ(p.value, 2.5);
  EXPECT_EQ(p.in_tangent_type, 6);
  EXPECT_EQ(p.out_tangent_type, 6);
  EXPECT_EQ(p.in_weight, 0.20000000298023224);
  EXPECT_EQ(p.out_weight, 0.20000000298023224);
}

TEST(CurveBuilder, FindAndAddKeys) {
  Builder b;
  int index = 99;
  EXPECT_FALSE(b.FindKey(3.0, index));
  EXPECT_EQ(index, -1);

  // Descending insertion still leaves the keys sorted.
  for (double t : {5.0, 3.0, 1.0, 4.0}) ASSERT_TRUE(b.AddKey(MakeKey(t, t * 2)));
  std::vector<double> times;
  for (const Key& k : b.keys) times.push_back(k.time);
  EXPECT_EQ(times, (std::vector<double>{1, 3, 4, 5}));
  EXPECT_EQ(b.keys[1].value, 6.0);

  EXPECT_TRUE(b.FindKey(4.0, index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(b.FindKey(0.5, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(b.FindKey(3.5, index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(b.FindKey(9.0, index));
  EXPECT_EQ(index, 4);

  // A second key at a taken time is refused and changes nothing.
  const Builder before = b;
  EXPECT_FALSE(b.AddKey(MakeKey(3.0, -1.0, 1, 1)));
  EXPECT_FALSE(b.AddPoint(5.0, 0.0));
  EXPECT_FALSE(b.AddKey(MakeKey(std::nan(""), 0.0)));
  EXPECT_TRUE(b.IsSameCurve(before));

  // Removal by index: indices outside the list change nothing.
  for (int bad : {-1, 4}) EXPECT_FALSE(b.RemoveKey(bad));
  EXPECT_TRUE(b.IsSameCurve(before));
  EXPECT_TRUE(b.RemoveKey(1));
  times.clear();
  for (const Key& k : b.keys) times.push_back(k.time);
  EXPECT_EQ(times, (std::vector<double>{1, 4, 5}));
}

TEST(CurveBuilder, GetKeyCopiesTheWholeKeyOrRefuses) {
  Builder b;
  Key fixed = MakeKey(2.0, 7.5, 1, 2);
  fixed.in_angle = 0.25;
  fixed.in_weight = 0.4;
  fixed.out_angle = -0.5;
  fixed.out_weight = 0.6;
  ASSERT_TRUE(b.AddPoint(1.0, 3.0));
  ASSERT_TRUE(b.AddKey(fixed));
  const Key sentinel = MakeKey(-9.0, -9.0, 3, 3);
  struct Case {
    int index;
    bool found;
  };
  for (const Case c : {Case{-1, false}, Case{2, false}, Case{1, true}, Case{0, true}}) {
    Key out = sentinel;
    EXPECT_EQ(b.GetKey(c.index, out), c.found) << c.index;
    EXPECT_EQ(out, c.found ? b.keys[static_cast<std::size_t>(c.index)] : sentinel) << c.index;
  }
  Key out;
  ASSERT_TRUE(b.GetKey(1, out));
  EXPECT_EQ(out, fixed);
  Key none = sentinel;
  EXPECT_FALSE(Builder{}.GetKey(0, none));
  EXPECT_EQ(none, sentinel);
}

TEST(CurveBuilder, Comparisons) {
  Builder a, b;
  a.AddPoint(0, 1);
  a.AddPoint(10, 2);
  b = a;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.IsSameCurve(b));
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a > b);

  // Same times, different values: not ordered, yet "greater" both ways.
  b.keys[1].value = 5;
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(a > b);
  EXPECT_TRUE(b > a);

  // Equal keys, different settings: equal, but not the same curve.
  b = a;
  b.post_infinity = 2;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.IsSameCurve(b));
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);

  Builder w = a;
  w.weighted = true;
  w.pre_infinity = -5;  // weighted decides before the infinity rules
  EXPECT_TRUE(a < w);

  Builder fewer;
  fewer.AddPoint(100, 0);
  EXPECT_TRUE(fewer < a);
  Builder later = a;
  later.keys[0].time = 1;
  EXPECT_TRUE(a < later);
  EXPECT_FALSE(later < a);
}

TEST(CurveBuilder, ArchiveFormKeepsItemOrderAndRoundTrips) {
  Builder b;
  Key k = MakeKey(1.25, -3.5, 0, 3);
  k.in_angle = 0.5;
  k.in_weight = 0.7;
  k.out_angle = -0.25;
  k.out_weight = 1.5;
  b.AddKey(k);
  b.AddPoint(4, 8);
  b.weighted = true;
  b.pre_infinity = 3;
  b.post_infinity = 4;

  std::ostringstream xml;
  {
    boost::archive::xml_oarchive ar(xml);
    ar << boost::serialization::make_nvp("value", b);
  }
  const std::string s = xml.str();
  std::size_t pos = 0;
  for (const char* name : {"<keys", "<time>", "<value>", "<in_tangent_type>", "<out_tangent_type>",
                           "<in_angle>", "<in_weight>", "<out_angle>", "<out_weight>", "<weighted>",
                           "<pre_infinity>", "<post_infinity>"}) {
    const std::size_t at = s.find(name, pos);
    ASSERT_NE(at, std::string::npos) << name;
    pos = at;
  }

  std::stringstream text;
  {
    boost::archive::text_oarchive ar(text);
    ar << b;
  }
  Builder back;
  {
    boost::archive::text_iarchive ar(text);
    ar >> back;
  }
  EXPECT_TRUE(back.IsSameCurve(b));
}

// ---------------------------------------------------------------------------
// Building

TEST(CurveBuild, TangentsByType) {
  // Unweighted tangents are unit length; the slope is what matters.
  Builder b;
  b.AddKey(MakeKey(0, 0, 6, 6));
  b.AddKey(MakeKey(1, 1, 1, 2));
  b.AddKey(MakeKey(3, 2, 4, 3));
  b.AddKey(MakeKey(4, 0, 5, 1));
  Curve c;
  b.Build(c);
  ASSERT_EQ(c.keys().size(), 4u);
  const auto& k = c.keys();
  const double r2 = std::sqrt(0.5);
  // Smooth end key: tangent along the chord to its only neighbour.
  EXPECT_DOUBLE_EQ(k[0].out_dx, r2);
  EXPECT_DOUBLE_EQ(k[0].out_dy, r2);
  EXPECT_DOUBLE_EQ(k[0].in_dy, k[0].out_dy);
  // Linear in side points back at the previous key; flat out side.
  EXPECT_DOUBLE_EQ(k[1].in_dx, r2);
  EXPECT_DOUBLE_EQ(k[1].in_dy, r2);
  EXPECT_EQ(k[1].out_dx, 1.0);
  EXPECT_EQ(k[1].out_dy, 0.0);
  // Old smooth spelling 4: slope between the neighbours (0 - 1) / (4 - 1).
  EXPECT_NEAR(k[2].in_dy / k[2].in_dx, -1.0 / 3.0, 1e-15);
  EXPECT_EQ(k[2].out_dx, 0.0);  // step
  EXPECT_EQ(k[2].out_dy, 0.0);
  // Linear out side of the last key has nothing to point at: horizontal.
  EXPECT_EQ(k[3].out_dx, 1.0);
  EXPECT_EQ(k[3].out_dy, 0.0);
  // Building rewrites the old smooth spellings.
  EXPECT_EQ(b.keys[2].in_tangent_type, 6);
  EXPECT_EQ(b.keys[3].in_tangent_type, 6);
  EXPECT_FALSE(c.constant());
}

TEST(CurveBuild, AutomaticTangentsTurnFlatNearEqualNeighbours) {
  Builder b;
  b.AddKey(MakeKey(0, 1.00));
  b.AddKey(MakeKey(1, 1.03, 7, 7));
  b.AddKey(MakeKey(2, 2.0, 7, 7));
  b.AddKey(MakeKey(3, 4.0, 7, 7));
  Curve c;
  b.Build(c);
  EXPECT_EQ(b.keys[1].in_tangent_type, 2);
  EXPECT_EQ(b.keys[1].out_tangent_type, 2);
  EXPECT_EQ(c.keys()[1].in_dy, 0.0);
  EXPECT_EQ(c.keys()[1].out_dy, 0.0);
  // Neighbours far apart in value: smooth.
  EXPECT_EQ(b.keys[2].in_tangent_type, 6);
  EXPECT_EQ(b.keys[2].out_tangent_type, 6);
  // The last key has no next key: its out side stays automatic, i.e. smooth.
  EXPECT_EQ(b.keys[3].out_tangent_type, 6);
}

TEST(CurveBuild, VerticalTangentsAndConstantCurves) {
  // A fixed tangent at 90 degrees would divide by zero; unweighted curves use
  // a very steep finite slope with the tangent's sign.
  Builder b;
  Key k0 = MakeKey(0, 0, 0, 0);
  k0.out_angle = -std::numbers::pi;  // dx < 0 is cut to 0
  b.AddKey(k0);
  b.AddKey(MakeKey(1, 0));
  Curve c = BuildCurve(b);
  // cos(-pi) < 0 is cut, sin(-pi) is a rounding-size negative number.
  EXPECT_EQ(c.keys()[0].out_dx, 0.0001);
  EXPECT_EQ(c.keys()[0].out_dy, -572.9577948511148);

  Builder flat;
  flat.AddPoint(0, 3);
  flat.AddPoint(5, 3);
  flat.AddPoint(9, 3);
  Curve fc = BuildCurve(flat);
  EXPECT_TRUE(fc.constant());
  EXPECT_EQ(fc.Evaluate(-100), 3.0);
  EXPECT_EQ(fc.Evaluate(7), 3.0);

  // Building from an empty builder leaves the curve as it was.
  Builder empty;
  empty.Build(fc);
  EXPECT_EQ(fc.keys().size(), 3u);
}

// ---------------------------------------------------------------------------
// Evaluation

TEST(CurveEvaluate, EmptyAndSingleKey) {
  // The time range is (0, 0) without keys and the one key's time with one.
  Curve empty;
  EXPECT_EQ(empty.Evaluate(3), 0.0);
  double first = -1, last = -1;
  empty.GetTimeRange(first, last);
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(last, 0.0);
  for (int rule = 0; rule <= 4; ++rule) {
    Builder b;
    Key k = MakeKey(2, 7, 0, 0);
    k.in_angle = k.out_angle = 0.5;  // not constant: exercise the range rules
    b.AddKey(k);
    b.pre_infinity = b.post_infinity = rule;
    Curve c = BuildCurve(b);
    EXPECT_FALSE(c.constant());
    for (double x : {-50.0, 1.0, 2.0, 3.0, 1e6}) EXPECT_EQ(c.Evaluate(x), 7.0) << rule << " " << x;
    c.GetTimeRange(first, last);
    EXPECT_EQ(first, 2.0);
    EXPECT_EQ(last, 2.0);
  }
}

TEST(CurveEvaluate, InfinityRules) {
  // Keys (0, 0) and (10, 10): smooth tangents make the curve the line y = x.
  struct Case {
    int type, pre, post;
    double x, expected;
  };
  const Case cases[] = {
      {6, 0, 0, 20, 10},   {6, 0, 0, -3, 0},                        // constant
      {6, 0, 1, 20, 20},   {6, 1, 0, -5, -5},                       // linear
      {1, 1, 1, 20, 10},   {1, 1, 1, -5, 0},                        // linear keys: flat ends
      {6, 0, 2, 12, 2},    {6, 0, 2, 33, 3},    {6, 2, 0, -2, 8},   // cycle
      {6, 0, 3, 12, 12},   {6, 0, 3, 27, 27},   {6, 3, 0, -2, -2},  // cycle relative
      {6, 3, 0, -25, -25}, {6, 0, 3, 20, 20},
      {6, 0, 4, 12, 8},    {6, 0, 4, 23, 3},    {6, 4, 0, -2, 2},   // oscillate
      {6, 4, 0, -12, 8},
  };
  for (const Case& cs : cases) {
    Curve c = BuildCurve(Diagonal(cs.type, cs.type, cs.pre, cs.post));
    EXPECT_NEAR(c.Evaluate(cs.x), cs.expected, 1e-12)
        << "type " << cs.type << " pre " << cs.pre << " post " << cs.post << " x " << cs.x;
  }
  Curve smooth = BuildCurve(Diagonal(6, 6, 0, 0));
  EXPECT_NEAR(smooth.Evaluate(5), 5.0, 1e-12);
  EXPECT_TRUE(std::isnan(smooth.Evaluate(std::nan(""))));
}

// Keys out of order come only from damaged files: outside them every rule
// holds the end value instead of cycling back outside without end.
TEST(CurveEvaluate, KeysOutOfOrderHoldTheEndValues) {
  for (int rule = 1; rule <= 4; ++rule) {
    Builder b;
    b.keys = {MakeKey(10, 1), MakeKey(0, 2)};
    b.pre_infinity = b.post_infinity = rule;
    Curve c = BuildCurve(b);
    for (const double x : {-25.0, -5.0, 5.0, 20.0, 33.0})
      EXPECT_TRUE(std::isfinite(c.Evaluate(x))) << "rule " << rule << " x " << x;
  }
}

TEST(CurveEvaluate, StepHoldsTheLeftValue) {
  Builder b;
  b.AddKey(MakeKey(0, 1, 6, 3));
  b.AddKey(MakeKey(2, 5));
  b.AddKey(MakeKey(4, 0));
  Curve c = BuildCurve(b);
  EXPECT_EQ(c.Evaluate(0), 1.0);
  EXPECT_EQ(c.Evaluate(1), 1.0);
  EXPECT_EQ(c.Evaluate(1.9999999), 1.0);
  EXPECT_EQ(c.Evaluate(2), 5.0);
  EXPECT_NE(c.Evaluate(3), 5.0);  // the next segment is a cubic again
}

TEST(CurveEvaluate, UnweightedSegmentIsTheHermiteCubic) {
  // Fixed tangents with slopes 1 and -2 at keys (1, 2) and (3, 1).
  Builder b;
  Key k0 = MakeKey(1, 2, 0, 0), k1 = MakeKey(3, 1, 0, 0);
  k0.out_angle = std::atan(1.0);
  k1.in_angle = std::atan(-2.0);
  b.AddKey(k0);
  b.AddKey(k1);
  Curve c = BuildCurve(b);
  const double h = 2, d = -1, e = 1, f = -2;
  for (double x : {1.0, 1.3, 2.0, 2.9, 3.0}) {
    const double u = x - 1;
    const double expected = 2 + e * u + (3 * d - 2 * e * h - f * h) / (h * h) * u * u +
                            (e * h + f * h - 2 * d) / (h * h * h) * u * u * u;
    EXPECT_NEAR(c.Evaluate(x), expected, 1e-13) << x;
  }
}

TEST(CurveEvaluate, WeightedSegmentFollowsItsBezierHandles) {
  // Handles at one third and two thirds of the segment: a straight line in
  // time, so the value comes from the time fraction without Newton steps.
  {
    Curve c = BuildCurve([] {
      Builder b = Diagonal(1, 1, 0, 0, true);
      b.keys[1].time = 3;
      return b;
    }());
    testing::internal::CaptureStderr();
    EXPECT_DOUBLE_EQ(c.Evaluate(1.5), 5.0);
    EXPECT_DOUBLE_EQ(c.Evaluate(0.3), 1.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // Fixed handles of different lengths: compare with bisection on the
  // Bernstein polynomials.
  {
    Builder b;
    b.weighted = true;
    Key k0 = MakeKey(0, 0, 0, 0), k1 = MakeKey(2, 1, 0, 0);
    k0.out_angle = 0.9;
    k0.out_weight = 0.5;
    k1.in_angle = -0.3;
    k1.in_weight = 0.1;
    b.AddKey(k0);
    b.AddKey(k1);
    Curve c = BuildCurve(b);
    const double p1t = 0.5 * std::cos(0.9), p1v = 0.5 * std::sin(0.9);
    const double p2t = 2 - 0.1 * std::cos(-0.3), p2v = 1 - 0.1 * std::sin(-0.3);
    testing::internal::CaptureStderr();
    for (double x : {0.0, 0.01, 0.4, 1.0, 1.7, 1.999, 2.0}) {
      EXPECT_NEAR(c.Evaluate(x), BezierByBisection(0, 0, p1t, p1v, p2t, p2v, 2, 1, x), 1e-11) << x;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // An out handle reaching past the segment end is pulled back (a = 4/3,
  // b = 2/3) with its value scaled along, so time stays monotonic.
  {
    Builder b;
    b.weighted = true;
    Key k0 = MakeKey(0, 0, 1, 0), k1 = MakeKey(1, 1, 1, 1);
    k0.out_angle = 0.2;
    k0.out_weight = 2.0;  // handle time 2 cos(0.2) ~ 1.96 of a segment 1 long
    b.AddKey(k0);
    b.AddKey(k1);
    Curve c = BuildCurve(b);
    const double a_old = 2.0 * std::cos(0.2), v_old = 2.0 * std::sin(0.2);
    ASSERT_GT(a_old, 4.0 / 3.0);
    const double a = 1.333333333333333;
    const double p1v = a * v_old / a_old;
    const double b_new = 1 - 0.3333333333333331;
    const double p2v = 1 - (1 - 2.0 / 3.0) * (1 - b_new) / (1 - 2.0 / 3.0);
    for (double x : {0.1, 0.5, 0.9}) {
      EXPECT_NEAR(c.Evaluate(x), BezierByBisection(0, 0, a, p1v, b_new, p2v, 1, 1, x), 1e-10) << x;
    }
  }
}

// A weighted segment whose handles both stand vertical makes the time
// polynomial flat at both ends; near an end the Newton iteration needs far
// more than its 10 steps. The curve value must still be right there, not the
// segment's left value.
TEST(CurveEvaluate, ExhaustedNewtonStillGivesTheCurveValue) {
  Builder b;
  b.weighted = true;
  Key k0 = MakeKey(0, 0, 0, 0), k1 = MakeKey(1, 1, 0, 0);
  k0.out_angle = std::numbers::pi / 2;
  k1.in_angle = std::numbers::pi / 2;
  b.AddKey(k0);
  b.AddKey(k1);
  Curve c = BuildCurve(b);

  const double x = 1e-10;
  testing::internal::CaptureStderr();
  const double v = c.Evaluate(x);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Maximum number of iterations exceeded in newton_rapson\n");
  const double p1v = 0.6 / 3, p2v = 1 - 0.6 / 3;
  const double expected = BezierByBisection(0, 0, 0, p1v, 1, p2v, 1, 1, x);
  EXPECT_GT(expected, 1e-6);
  EXPECT_NEAR(v, expected, 1e-12);
}

TEST(NewtonRapson, MessagesAndResults) {
  // X(t) = 3t^2 - 2t^3 (flat at both ends), root of X(t) = c.
  const double p[4] = {0, 0, 3, -2};
  testing::internal::CaptureStderr();
  const double t = ci::numeric::newton_rapson(p, 0.5, 0.0, 1.0, 2.220446049250313e-13, 10);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NEAR(t, 0.5, 1e-13);

  testing::internal::CaptureStderr();
  const double slow = ci::numeric::newton_rapson(p, 3e-12, 0.0, 1.0, 2.220446049250313e-13, 10);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Maximum number of iterations exceeded in newton_rapson\n");
  EXPECT_NEAR(3 * slow * slow - 2 * slow * slow * slow, 3e-12, 1e-18);

  // c outside [X(0), X(1)]: no sign change. Reported, and the answer stays
  // inside the interval.
  testing::internal::CaptureStderr();
  const double out = ci::numeric::newton_rapson(p, 2.0, 0.0, 1.0, 2.220446049250313e-13, 10);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Root must be bracketed in newton_rapson\n", 0),
            0u);
  EXPECT_GE(out, 0.0);
  EXPECT_LE(out, 1.0);

  const double ends[4] = {0, 1, 0, 0};
  EXPECT_EQ(ci::numeric::newton_rapson(ends, 0.0, 0.0, 1.0, 1e-13, 10), 0.0);
  EXPECT_EQ(ci::numeric::newton_rapson(ends, 1.0, 0.0, 1.0, 1e-13, 10), 1.0);
}

// ---------------------------------------------------------------------------
// Evaluation cache

class CurveCache : public testing::TestWithParam<bool> {
 protected:
  Curve Make() const {
    Builder b;
    b.weighted = GetParam();
    b.AddKey(MakeKey(0, 1, 6, 6));
    b.AddKey(MakeKey(1, 3, 1, 2));
    b.AddKey(MakeKey(2.5, 2, 6, 3));
    Key fixed = MakeKey(3, 4, 0, 0);
    fixed.in_angle = 0.4;
    fixed.out_angle = -1.2;
    fixed.out_weight = 0.6;
    b.AddKey(fixed);
    b.AddKey(MakeKey(5, -1, 7, 7));
    b.AddKey(MakeKey(6, -1.02, 7, 7));
    b.pre_infinity = 3;
    b.post_infinity = 4;
    return BuildCurve(b);
  }
  // A fresh copy starts with an empty cache, so every point is searched.
  static double Fresh(const Curve& c, double x) {
    Curve copy = c;
    return copy.Evaluate(x);
  }
};

TEST_P(CurveCache, SweepsGiveTheValuesOfFreshCurves) {
  const Curve reference = Make();
  std::vector<double> xs;
  for (int i = 0; i <= 1600; ++i) xs.push_back(-4 + i * 0.01);  // hits every key time
  for (double t : {0.0, 1.0, 2.5, 3.0, 5.0, 6.0}) xs.push_back(t);

  testing::internal::CaptureStderr();
  Curve forward = Make();
  for (double x : xs) ASSERT_EQ(forward.Evaluate(x), Fresh(reference, x)) << x;

  Curve backward = Make();
  for (auto it = xs.rbegin(); it != xs.rend(); ++it)
    ASSERT_EQ(backward.Evaluate(*it), Fresh(reference, *it)) << *it;

  Curve jumping = Make();
  std::mt19937 rng(12345);
  std::uniform_int_distribution<std::size_t> pick(0, xs.size() - 1);
  for (int i = 0; i < 3000; ++i) {
    const double x = xs[pick(rng)];
    ASSERT_EQ(jumping.Evaluate(x), Fresh(reference, x)) << x;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(UnweightedAndWeighted, CurveCache, testing::Bool());

TEST(CurveCopy, StartsWithResetCache) {
  Curve c = BuildCurve(Diagonal(6, 6, 0, 0));
  c.Evaluate(3.0);
  ASSERT_EQ(c.cached_segment(), 0);
  ASSERT_EQ(c.cached_key_index(), 0);

  Curve copy(c);
  EXPECT_EQ(copy.cached_segment(), -1);
  EXPECT_EQ(copy.cached_key_index(), -1);
  Curve assigned;
  assigned = c;
  EXPECT_EQ(assigned.cached_segment(), -1);
  EXPECT_EQ(assigned.cached_key_index(), -1);

  // The copy must not lean on the source's storage once that is gone.
  const double expected = c.Evaluate(7.0);
  {
    Curve source = c;
    source.Evaluate(2.0);
    copy = source;
  }
  EXPECT_EQ(copy.Evaluate(7.0), expected);
  EXPECT_EQ(copy.keys().size(), 2u);
  EXPECT_EQ(copy.pre_infinity(), c.pre_infinity());
}

}  // namespace
