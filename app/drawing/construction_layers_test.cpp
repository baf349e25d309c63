// The layered construction's outline and the reading of the layers dialog's
// fields: the default stack, the order of the layers, the rotation with its
// single-precision pi, and the inputs that keep the dialog open.
#include "app/drawing/construction_layers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ombrelquasite;
using P = ci::math::vec2<double>;

LayerFields defaults() { return {L"3", L"200", L"0", {L"20", L"20", L"20"}}; }

TEST(ConstructionLayers, DefaultFieldsGiveThreeStackedRectangles) {
  const auto o = read_layer_fields(defaults());
  ASSERT_TRUE(o);
  const std::vector<P> points{{0, 0}, {0.2, 0}, {0, 0.02}, {0.2, 0.02}, {0, 0.04}, {0.2, 0.04}, {0, 0.06}, {0.2, 0.06}};
  ASSERT_EQ(o->points.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_DOUBLE_EQ(o->points[i].x, points[i].x) << i;
    EXPECT_NEAR(o->points[i].y, points[i].y, 1e-15) << i;
  }
  EXPECT_EQ(o->segments, (std::vector<std::int32_t>{0, 1, 0, 2, 1, 3, 2, 3, 2, 4, 3, 5, 4, 5, 4, 6, 5, 7, 6, 7}));
}

// Row H1 is the top layer: the last row lies on the base line.
TEST(ConstructionLayers, FirstRowIsTheTopLayer) {
  const auto o = read_layer_fields({L"2", L"200", L"0", {L"100", L"50"}});
  ASSERT_TRUE(o);
  ASSERT_EQ(o->points.size(), 6u);
  EXPECT_DOUBLE_EQ(o->points[2].y, 0.05);
  EXPECT_DOUBLE_EQ(o->points[4].y, 0.15);
  EXPECT_EQ(o->segments.size(), 14u);
}

TEST(ConstructionLayers, RotationUsesSinglePrecisionPi) {
  const auto o = read_layer_fields({L"3", L"200", L"90", {L"20", L"20", L"20"}});
  ASSERT_TRUE(o);
  EXPECT_NEAR(o->points[1].x, -8.742278e-9, 1e-15);
  EXPECT_NEAR(o->points[1].y, 0.2, 1e-15);
  EXPECT_EQ(o->points[0], P(0, 0));
}

// Zero and negative thicknesses are taken as they are: coincident points, a
// stack growing downwards.
TEST(ConstructionLayers, ThicknessesAreNotChecked) {
  const auto o = read_layer_fields({L"2", L"100", L"0", {L"0", L"-30"}});
  ASSERT_TRUE(o);
  EXPECT_DOUBLE_EQ(o->points[2].y, -0.03);
  EXPECT_DOUBLE_EQ(o->points[4].y, -0.03);
}

TEST(ConstructionLayers, RefusedFieldsKeepTheDialogOpen) {
  struct Case {
    const char* what;
    LayerFields fields;
  };
  const std::vector<Case> cases{
      {"count with letters", {L"3a", L"200", L"0", {L"20", L"20", L"20"}}},
      {"empty count", {L"", L"200", L"0", {}}},
      {"zero count", {L"0", L"200", L"0", {}}},
      {"negative count", {L"-2", L"200", L"0", {}}},
      {"count above the bound", {L"201", L"200", L"0", std::vector<std::wstring>(201, L"20")}},
      {"empty width", {L"1", L"", L"0", {L"20"}}},
      {"zero width", {L"1", L"0", L"0", {L"20"}}},
      {"negative width", {L"1", L"-5", L"0", {L"20"}}},
      {"width below epsilon", {L"1", L"1e-14", L"0", {L"20"}}},
      {"angle text", {L"1", L"200", L"x", {L"20"}}},
      {"thickness text", {L"2", L"200", L"0", {L"20", L"abc"}}},
      {"thickness with trailing text", {L"1", L"200", L"0", {L"20mm"}}},
      {"too few rows", {L"3", L"200", L"0", {L"20"}}},
      {"infinite width", {L"1", L"inf", L"0", {L"20"}}},
  };
  for (const auto& c : cases) EXPECT_FALSE(read_layer_fields(c.fields)) << c.what;
}

TEST(ConstructionLayers, LayerCountBound) {
  EXPECT_EQ(parse_layer_count(L"200"), 200);
  EXPECT_FALSE(parse_layer_count(L"201"));
  EXPECT_FALSE(parse_layer_count(L"99999999999"));
  EXPECT_EQ(parse_layer_count(L"0"), 0);  // parses: no rows
  const auto o = read_layer_fields({L"200", L"200", L"0", std::vector<std::wstring>(200, L"1")});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->points.size(), 402u);
  EXPECT_EQ(o->segments.size(), 1202u);
}

}  // namespace
