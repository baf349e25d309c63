// Guards the typed reads of list- and curve-valued boundary entries: exact
// type match, no conversion, and the output left untouched on a miss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"
#include "engine/core/parameter_map.h"

using ci::ParameterMap;
using Builder = ci::numeric::InterpolationCurveBuilder<double>;

TEST(BoundaryParameterReads, ListsNeedTheExactElementType) {
  ParameterMap m;
  m["ints"] = std::vector<int>{1, 2, 3};
  m["floats"] = std::vector<float>{1.5f, 2.5f};
  m["doubles"] = std::vector<double>{1.0, 2.0};
  m["empty"] = boost::any();

  // Starts with a value that the map does not hold, so that a read that wrote nothing would show.
  std::vector<int> ints{9};
  EXPECT_TRUE(ci::get_parameter("ints", m, ints));
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(ci::get_parameter(std::string("ints"), m, ints));

  std::vector<float> floats{9.0f};
  EXPECT_FALSE(ci::get_parameter("doubles", m, floats));  // no double -> float
  EXPECT_FALSE(ci::get_parameter("ints", m, floats));
  // An entry that exists but holds no value counts as a miss, like an absent key.
  EXPECT_FALSE(ci::get_parameter("empty", m, floats));
  EXPECT_FALSE(ci::get_parameter("missing", m, floats));
  // Four failed reads have left the start value alone. Callers such as same_value rely on this:
  // they set the default first and do not look at the return value.
  EXPECT_EQ(floats, std::vector<float>{9.0f});
  EXPECT_TRUE(ci::get_parameter(std::string("floats"), m, floats));
  EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.5f}));
}

TEST(BoundaryParameterReads, CurveBuilderIsCopiedWhole) {
  Builder b;
  b.AddPoint(0.0, 1.0);
  b.AddPoint(10.0, 2.0);
  // Set beside the points, so that a copy of the points alone would not pass.
  b.post_infinity = ci::numeric::kInfinityCycle;
  ParameterMap m;
  m["temperature_curve"] = b;
  m["wrong"] = 3.0;

  Builder out;
  out.AddPoint(5.0, 5.0);
  // Kept to prove that the failed read does not even clear the point already there.
  const Builder before = out;
  EXPECT_FALSE(ci::get_parameter("wrong", m, out));
  EXPECT_EQ(out, before);
  EXPECT_TRUE(ci::get_parameter("temperature_curve", m, out));
  EXPECT_EQ(out, b);
  EXPECT_EQ(out.post_infinity, ci::numeric::kInfinityCycle);
}

// The pointer read gives access without copying the list, so the pointer holds only as long as the
// map entry does.
TEST(BoundaryParameterReads, PointerReadAddressesTheStoredList) {
  ParameterMap m;
  m["boundaries"] = std::vector<ParameterMap>(2);
  // Same length as the other list but another element type, which must not match.
  m["anys"] = std::vector<boost::any>(2);
  const std::vector<ParameterMap>* list = nullptr;
  EXPECT_FALSE(ci::get_parameter_ptr("anys", static_cast<const ParameterMap&>(m), list));
  EXPECT_EQ(list, nullptr);
  ASSERT_TRUE(ci::get_parameter_ptr("boundaries", static_cast<const ParameterMap&>(m), list));
  EXPECT_EQ(list, boost::any_cast<std::vector<ParameterMap>>(&m["boundaries"]));
  EXPECT_EQ(list->size(), 2u);
}
