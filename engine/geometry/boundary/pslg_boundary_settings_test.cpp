// Guards the boundary-extraction settings list: its shape, the start-up trim
// of the EN ISO 6946 choice, and the default detection a fresh map selects.
#include "engine/geometry/boundary/pslg_boundary_settings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"

namespace ci::geometry {
namespace pslg_boundary_settings_test {

std::string detection_of(const ci::ParameterMap& map) {
  ci::ParameterMap nested;
  EXPECT_TRUE(ci::get_parameter("cavity_detection", map, nested));
  return ci::parameter_value<std::string>("__descriptor_name__", nested);
}

// One test: the list is process-wide, so the order of the steps matters.
TEST(PslgBoundarySettings, BuildTrimAndDefaults) {
  EXPECT_FALSE(is_en_iso_10077_2_restricted());
  auto& list = make_pslg_boundary_descriptors();
  EXPECT_EQ(&list, &make_pslg_boundary_descriptors());
  ASSERT_EQ(list.size(), 5u);
  const char* names[] = {"none", "uni_en_10077_2_unventilated", "uni_en_10077_2_fs1", "uni_en_10077_2",
                         "en_iso_6946"};
  const std::size_t nested_sizes[] = {0, 2, 3, 3, 4};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", list[i]), names[i]);
    EXPECT_EQ(ci::parameter_value<std::string>("bind", list[i]), "cavity_detection");
    EXPECT_EQ(ci::parameter_value<std::string>("type", list[i]), "parameter_map");
    EXPECT_EQ(ci::get_nested_descriptors(list[i]).Size(), nested_sizes[i]) << i;
  }
  EXPECT_EQ(ci::parameter_value<std::wstring>("type_name", list[3]), L"EN ISO 10077-2");

  // The thickness leaf: single-precision limits, shown in millimetres.
  const ci::ParameterMap& thick = ci::get_nested_descriptors(list[3]).At(2);
  EXPECT_EQ(ci::parameter_value<std::string>("bind", thick), "cavity_material_thickness");
  float max = 0;
  EXPECT_TRUE(ci::get_parameter("max", thick, max));
  EXPECT_EQ(max, FLT_MAX);
  EXPECT_EQ(ci::parameter_value<int>("size", thick), 60);
  EXPECT_EQ(ci::parameter_value<std::wstring>("unit", thick), L"mm");

  // Unadjusted, the last entry of the shared bind wins: EN ISO 6946.
  ci::ParameterMap before;
  ci::fill_parameter_map_defaults(before, ci::ParameterVectorRef(&list), false, true);
  EXPECT_EQ(detection_of(before), "en_iso_6946");

  adjust_pslg_boundary_descriptors();
  EXPECT_TRUE(is_en_iso_10077_2_restricted());
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", list.back()), "uni_en_10077_2");

  ci::ParameterMap fresh;
  ci::fill_parameter_map_defaults(fresh, ci::ParameterVectorRef(&list), false, true);
  ci::ParameterMap nested;
  ASSERT_TRUE(ci::get_parameter("cavity_detection", fresh, nested));
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", nested), "uni_en_10077_2");
  ci::math::vec4<float> c;
  ASSERT_TRUE(ci::get_parameter("unventilated_cavity_material_color", nested, c));
  EXPECT_EQ(c, ci::math::vec4<float>(0.0f, 0.4f, 0.0f, 1.0f));
  ASSERT_TRUE(ci::get_parameter("slightly_ventilated_cavity_material_color", nested, c));
  EXPECT_EQ(c, ci::math::vec4<float>(0.0f, 0.9f, 0.0f, 1.0f));
  float t = 0;
  ASSERT_TRUE(ci::get_parameter("cavity_material_thickness", nested, t));
  EXPECT_EQ(t, 0.05f);
  EXPECT_EQ(nested.size(), 4u);

  // A second run (under the start-up name) changes nothing.
  trim_pslg_boundary_descriptors();
  EXPECT_TRUE(is_en_iso_10077_2_restricted());
  ASSERT_EQ(list.size(), 4u);
  ci::ParameterMap again;
  ci::fill_parameter_map_defaults(again, ci::ParameterVectorRef(&list), false, true);
  EXPECT_EQ(detection_of(again), "uni_en_10077_2");
}

}  // namespace pslg_boundary_settings_test
}  // namespace ci::geometry
