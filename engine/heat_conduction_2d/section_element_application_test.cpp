// Guards how an elements group's element changes a run's areas: only on a
// private copy of the boundary graph, the panel kind only in mode 1 and
// only inside its outlines (with the 0.0001 tolerance), bridge areas inside
// or outside, and the error of a panel group with nothing defined.
#include "engine/heat_conduction_2d/section_element_application.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"

namespace {

using namespace ci::heat_conduction_2d;
using P = ci::math::vec2<double>;
using ci::ParameterMap;

Material standard(double k) {
  Material m;
  m.conductivity = {k, k};
  return m;
}

// Three unit squares side by side: areas 0, 1 and 2 from x = 0 to 3.
boost::shared_ptr<boundary_graph_t> three_squares() {
  auto g = boost::make_shared<boundary_graph_t>(P(8, 8), false);
  for (int i = 0; i < 3; ++i) {
    auto* c = g->AddCycle(std::vector<P>{P(i, 0), P(i + 1, 0), P(i + 1, 1), P(i, 1)});
    g->SetCycleData(c, standard(1.0 + i));
  }
  return g;
}

boost::shared_ptr<elements_graph_t> group(const char* kind, std::vector<std::vector<P>> outlines,
                                          int sectionLines = 0) {
  auto g = boost::make_shared<elements_graph_t>(P(8, 8), false);
  if (kind) (*g->parameterMap)["element"] = ParameterMap{{"__descriptor_name__", std::string(kind)}};
  for (const auto& o : outlines) g->AddCycle(o);
  if (sectionLines > 0)
    (*g->parameterMap)["section_elements"] = std::vector<boost::shared_ptr<SectionElement>>(
        sectionLines, boost::make_shared<SectionElement>());
  return g;
}

std::vector<int> types_of(const boundary_graph_t& g) {
  std::vector<int> t;
  for (const auto* c : g.cycles) t.push_back(c->type);
  return t;
}

// A counter-clockwise outline over the middle square reaching 0.00005 short
// of its right side (inside within the tolerance), and the same clockwise.
const std::vector<P> kMiddle{P(1, 0), P(2 - 5e-5, 0), P(2 - 5e-5, 1), P(1, 1)};
const std::vector<P> kMiddleClockwise{P(1, 0), P(1, 1), P(2 - 5e-5, 1), P(2 - 5e-5, 0)};

TEST(SectionElementApplication, ModesAndKinds) {
  constexpr int S = kMaterialStandard, I = kMaterialInsulationPanel, A = kMaterialAdiabatic;
  struct Case {
    const char* name;
    const char* kind;
    std::vector<std::vector<P>> outlines;
    int mode;
    bool copied;
    std::vector<int> types;
  };
  const Case cases[] = {
      {"panel mode 1", kInsulationPanel10077, {kMiddle}, 1, true, {S, I, S}},
      {"panel clockwise outline", kInsulationPanel10077, {kMiddleClockwise}, 1, true, {S, I, S}},
      {"panel mode 2", kInsulationPanel10077, {kMiddle}, 2, false, {S, S, S}},
      {"no element map: the panel by default", nullptr, {kMiddle}, 1, true, {S, I, S}},
      {"bridge inside", kBridgeAreas, {kMiddle}, 1, true, {S, A, S}},
      {"bridge outside", kBridgeAreas, {kMiddle}, 2, true, {A, S, A}},
      {"bridge mode 3 copies only", kBridgeAreas, {kMiddle}, 3, true, {S, S, S}},
      {"bridge without outline", kBridgeAreas, {}, 1, false, {S, S, S}},
      {"another kind", kBridgeSectionElements, {kMiddle}, 1, false, {S, S, S}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto project = three_squares();
    auto run = project;
    apply_section_element(run, group(c.kind, c.outlines), c.mode);
    EXPECT_EQ(run != project, c.copied);
    EXPECT_EQ(types_of(*run), c.types);
    EXPECT_EQ(types_of(*project), (std::vector<int>{S, S, S})) << "the project's graph is never written";
    if (c.types[1] == I) {
      EXPECT_EQ(run->cycles[1]->GetConductivity(10.0).x, 0.035);
      EXPECT_EQ(run->cycles[1]->color, ci::math::vec4<float>(0.4f, 0.4f, 0.4f, 1.0f));
    }
  }
}

// A panel group in mode 1 needs an outline or a section line; with neither
// the run cannot go on.
TEST(SectionElementApplication, PanelGroupWithoutAnyElement) {
  auto run = three_squares();
  const auto project = run;
  apply_section_element(run, group(kInsulationPanel10077, {}, 2), 1);
  EXPECT_EQ(run, project) << "section lines alone change no area";
  try {
    apply_section_element(run, group(kInsulationPanel10077, {}), 1);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Using 10077-2 insulation panel as element, but no element has been defined.");
  }
  EXPECT_NO_THROW(apply_section_element(run, group(kInsulationPanel10077, {}), 0));
}

}  // namespace
