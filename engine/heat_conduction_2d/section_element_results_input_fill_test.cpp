// Guards the filling of a section line's results input: the ends and layer
// lists copied from the cut, one parameter map per material (with the run's
// default cavity flow direction), the print size, and the display options of
// each kind read from the analysis map, where unknown or wrongly written
// texts leave a field as it was.
#include "engine/heat_conduction_2d/section_element_results_input_fill.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>

#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using P = ci::math::vec2<double>;

struct Cut {
  boost::shared_ptr<SectionElement> element = boost::make_shared<SectionElement>();
  std::vector<double> thicknesses{0, 0.2, 0.1}, resistances{0.13, 0.4, 0.18}, mu{0, 10, 1};
  std::vector<std::pair<double, double>> extremities{{0.05, 0.05}, {0.05, 0.25}, {0.25, 0.35}};
  std::vector<Material> materials = std::vector<Material>(3);

  Cut() {
    element->v1 = P(0, 0);
    element->v2 = P(2, 0);
    element->width = 0.4;
    materials[1].name = L"Brick";
    materials[2].name = L"Gap";
    materials[2].type = kMaterialCavity;
  }

  void Fill(const ParameterMap& analysis, const boost::shared_ptr<SectionElementResultsInput>& input) {
    fill_section_element_results_input(element, analysis, 3, 4, thicknesses, extremities, resistances, mu, materials,
                                       nullptr, kFlowUpwards, input);
  }
};

// The cut's lists and ends are copied; each material writes its map, a
// cavity with the run's flow direction; the print size is truncated.
TEST(FillResultsInput, CopiesTheCutAndTheMaterials) {
  Cut c;
  auto input = boost::make_shared<SectionElementResultsInputSample>();
  c.Fill({{"print_size", ci::math::vec2<float>(300.9f, 149.99f)}}, input);
  EXPECT_EQ(input->start, P(1, 0.2));  // upper edge centre
  EXPECT_EQ(input->end, P(1, -0.2));
  EXPECT_EQ(input->start_boundary, 3);
  EXPECT_EQ(input->end_boundary, 4);
  EXPECT_EQ(input->thicknesses, c.thicknesses);
  EXPECT_EQ(input->extremities, c.extremities);
  EXPECT_EQ(input->resistances, c.resistances);
  EXPECT_EQ(input->vapour_diffusions, c.mu);
  EXPECT_EQ(input->materials, c.materials);
  ASSERT_EQ(input->materials_params.size(), 3u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", input->materials_params[1]), L"Brick");
  EXPECT_EQ(ci::parameter_value<std::string>("flow_direction", input->materials_params[2]), "upwards");
  EXPECT_EQ(input->print_size, ci::math::vec2<int>(300, 149));
  EXPECT_TRUE(input->result_type.empty());
}

// Each option's texts as a table, for the monthly kind; a missing key, an
// unknown text or a capitalised month leave the field's earlier value.
TEST(FillResultsInput, DisplayOptionsOfTheMonthlyKind) {
  struct Case {
    const char* name;
    ParameterMap analysis;
    int print_month;
    GlaserWidthType width;
    GlaserLabelType label;
    const wchar_t* unit;
  };
  const Case cases[] = {
      {"nothing given", {}, 7, kGlaserWidthReal, kGlaserLabelPressure, L"g/m²"},
      {"worst", {{"print_month", std::string("worst")}}, -2, kGlaserWidthReal, kGlaserLabelPressure, L"g/m²"},
      {"every month, even, total, kg",
       {{"print_month", std::string("every_month")},
        {"width_type", std::string("even")},
        {"label_type", std::string("total_gc")},
        {"condensation_unit", std::string("kg_m2")}},
       -1, kGlaserWidthEven, kGlaserLabelTotal, L"kg/m²"},
      {"january, default, accumulated",
       {{"print_month", std::string("january")},
        {"width_type", std::string("default")},
        {"label_type", std::string("accumulated_gc")}},
       0, kGlaserWidthDefault, kGlaserLabelAccumulated, L"g/m²"},
      {"december, saturation pressure",
       {{"print_month", std::string("december")}, {"label_type", std::string("saturation_pressure")}}, 11,
       kGlaserWidthReal, kGlaserLabelSaturationPressure, L"g/m²"},
      {"capitalised and unknown texts",
       {{"print_month", std::string("January")},
        {"width_type", std::string("wide")},
        {"label_type", std::string("Max_gc")},
        {"condensation_unit", std::string("mg_m2")}},
       7, kGlaserWidthReal, kGlaserLabelPressure, L"(unchanged)"},
      {"max gc", {{"label_type", std::string("max_gc")}}, 7, kGlaserWidthReal, kGlaserLabelMaximum,
       L"g/m²"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cut cut;
    auto input = boost::make_shared<SectionElementResultsInputGlaser13788>();
    input->print_month = 7;
    input->width_type = kGlaserWidthReal;
    input->label_type = kGlaserLabelPressure;
    input->condensation_unit = L"(unchanged)";
    cut.Fill(c.analysis, input);
    EXPECT_EQ(input->print_month, c.print_month);
    EXPECT_EQ(input->width_type, c.width);
    EXPECT_EQ(input->label_type, c.label);
    EXPECT_EQ(input->condensation_unit, c.unit);
  }
}

// The check at the simulation time reads only the unit (a missing one counts
// as g/m²); a sampling reads no display option.
TEST(FillResultsInput, OtherKindsReadTheirOwnOptions) {
  const ParameterMap options{{"print_month", std::string("worst")}, {"width_type", std::string("even")}};
  Cut c;
  auto simulated = boost::make_shared<SectionElementResultsInputGlaserSimulation>();
  c.Fill(options, simulated);
  EXPECT_EQ(simulated->condensation_unit, L"g/m²");
  EXPECT_EQ(simulated->width_type, kGlaserWidthDefault);

  auto sample = boost::make_shared<SectionElementResultsInputSample>();
  c.Fill(options, sample);
  EXPECT_TRUE(sample->result.empty());
  EXPECT_EQ(sample->materials.size(), 3u);

  c.Fill(options, nullptr);  // nothing to fill, nothing to break
}

}  // namespace
