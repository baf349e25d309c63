// Guards the frame procedure on a frame with air cavities, through the
// project's simulation stage: a PVC frame 80 mm wide and 80 mm deep with
// three unventilated cavities in series across the heat flow, each 70 mm
// wide and 20 mm deep along it, beside an insulation panel. Before the first solve every cavity takes the
// EN ISO 10077-2 value at ΔT 10 K about T_m 10 °C with the grey-body
// exchange between its faces (worked here), so a single-step run solves
// with exactly those conductivities; Uf follows from the frame procedure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/project/testing/frame_project.h"
#include "engine/geometry/mesh/simulation_mesh.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
using ci::ParameterMap;
using ci::heat_conduction_2d::testing::drawn_material;

// EN ISO 10077-2, unventilated cavity b wide across the flow and d deep
// along it, both faces ε 0.9 (PVC): λ = d·(h_a + h_r), h_a = max(0.025/d,
// 0.73·ΔT^(1/3)) (b >= 5 mm), h_r = 4σT_m³ / (2/0.9 - 2 + 2/(1 + √(1 +
// d²/b²) - d/b)), at ΔT 10 K and T_m 283 K.
double standard_cavity(double b, double d) {
  const double ha = std::max(0.025 / d, 0.73 * std::cbrt(10.0));
  const double db = d / b;
  const double hr = 2.268e-7 * 283.0 * 283.0 * 283.0 / (2.0 / 0.9 - 2.0 + 2.0 / (1.0 + std::sqrt(1.0 + db * db) - db));
  return d * (ha + hr);
}

// FrameAndPanel's frame and panel (conditions, boxes), the frame of PVC
// with its three cavities drawn and filled before the boundaries are set.
struct FrameWithCavities : FrameAndPanel {
  static constexpr double kCavityY[3] = {0.005, 0.03, 0.055};

  FrameWithCavities() {
    bf = 0.08;
    d = dp = 0.08;
    frameConductivity = 0.17;
  }
  void Draw(const DrawnProject& p) const {
    p.AdiabaticSides();
    p.Rectangle(P(0, 0), P(bf, d));
    p.Rectangle(P(bf, 0), P(bf + bp, dp));
    for (double y : kCavityY) p.Rectangle(P(0.005, y), P(0.075, y + 0.02));
    p.Fill(P(0.0025, d / 2), drawn_material(frameConductivity, L"PVC"));
    p.Fill(P(bf + bp / 2, dp / 2), drawn_material(panelConductivity, L"Panel"));
    ci::heat_conduction_2d::Material air = drawn_material(0.04, L"Air cavity", ci::heat_conduction_2d::kMaterialCavity);
    air.cavity_type = ci::heat_conduction_2d::kCavity10077Unventilated;
    for (double y : kCavityY) p.Fill(P(bf / 2, y + 0.01), air);
    p.Air(L"Interior", 20.0, 0.13);
    p.Air(L"Interior, increased", 20.0, 0.20);
    p.Air(L"Exterior", 0.0, 0.04);
    p.Boundary(P(0, d), P(bf + bp, d), 0);
    p.Boundary(P(0, 0), P(bf + bp, 0), 2);
    p.Validate();
    p.Outline(P(bf, 0), P(bf + bp, dp));
  }
};

TEST(FrameCavities, SingleStepRunSolvesWithTheStandardsCavityValues) {
  // Along the flow (y) a cavity is 20 mm deep and 70 mm wide, along x 70 mm
  // deep and 20 mm wide: 0.02·(1.57274 + 3.77344) and 0.07·(1.57274 +
  // 2.60076) (the product h_r0·E·F of emissivity and view factor gave 0.09878
  // and 0.25520 at the former ΔT of 5 K).
  const double along_y = standard_cavity(0.07, 0.02), along_x = standard_cavity(0.02, 0.07);
  EXPECT_NEAR(along_y, 0.106923, 5e-6);
  EXPECT_NEAR(along_x, 0.292145, 5e-6);
  for (int steps : {1, 3}) {
    SCOPED_TRACE(steps);
    FrameProject f;
    const FrameWithCavities s;
    s.Draw(f.drawing);
    f.drawing.Advanced("linear", steps);
    f.project->AddBoxDimension(s.FrameBox());
    f.project->AddBoxDimension(s.PanelBox());
    ASSERT_TRUE(f.Simulate()) << f.drawing.Simulator().GetMessage();
    const ParameterMap& r = f.Results();
    const auto& data = *f.drawing.Simulator().GetLastSimulationData();
    int cavities = 0;
    for (const auto& cycle : data.cycles) {
      if (cycle.material.type != ci::heat_conduction_2d::kMaterialCavity) continue;
      ++cavities;
      if (steps == 1) {
        EXPECT_NEAR(cycle.material.conductivity.x, along_x, 1e-9);
        EXPECT_NEAR(cycle.material.conductivity.y, along_y, 1e-9);
      }
      std::printf("%d step(s): cavity lambda x %.5f y %.5f W/mK\n", steps, cycle.material.conductivity.x,
                  cycle.material.conductivity.y);
    }
    EXPECT_EQ(cavities, 3);
    const double uf = ci::parameter_value<double>("uf", r);
    EXPECT_GT(uf, 1.0);
    EXPECT_LT(uf, FrameAndPanel::U(s.d, 0.17)) << "cavities insulate better than solid PVC";
    std::printf("%d step(s): Lf2D %.5f W/mK, Uf %.4f W/m2K\n", steps, ci::parameter_value<double>("lf2d", r), uf);
  }
}

}  // namespace
}  // namespace Ombrelquasite
