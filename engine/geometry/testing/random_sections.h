// Test support: random frame-like sections for the equivalence tests of the
// geometry chain. Each section is a few profiles on a loose grid, each with
// a random outline (grooves below, a rebate above), chambers (some with a
// slit, some holding a free steel stiffener, which may itself hold a small
// core: nested holes and islands), lines that cross the profile without
// nodes, edges drawn twice a hair apart (coincident nodes), a dangling
// line, and now and then a screw that runs from the surface into a chamber,
// or a glazing strip. Neighbouring profiles sometimes touch, sharing a side
// drawn twice, and a base strip under a row sometimes joins them, leaving
// deep slots between them. The fill positions and materials go with the
// drawing.
#pragma once

#include <random>
#include <vector>

#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace ci::geometry::testing {

struct RandomSection {
  std::vector<ci::math::vec2<double>> fillPoints;
  std::vector<ci::heat_conduction_2d::Material> fillMaterials;
};

inline ci::heat_conduction_2d::Material random_section_material(int type, double k, const wchar_t* name) {
  ci::heat_conduction_2d::Material m;
  m.type = type;
  m.conductivity = {k, k};
  m.name = name;
  return m;
}

// Draws `profiles` random profiles into g (lines reuse nodes only at the
// very same point, as the drawing editor leaves them).
inline RandomSection draw_random_section(ci::heat_conduction_2d::lines_graph_t& g, unsigned seed, int profiles) {
  using P = ci::math::vec2<double>;
  using namespace ci::heat_conduction_2d;
  std::mt19937 rng(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto line = [&](P a, P b) { g.AddArch(g.AddNode(a, true, 0.0), g.AddNode(b, true, 0.0)); };
  auto polygon = [&](const std::vector<P>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) line(v[i], v[(i + 1) % v.size()]);
  };
  RandomSection s;
  auto fill = [&](P p, const Material& m) {
    s.fillPoints.push_back(p);
    s.fillMaterials.push_back(m);
  };
  const Material pvc = random_section_material(kMaterialStandard, 0.17, L"PVC");
  const Material steel = random_section_material(kMaterialStandard, 50.0, L"steel");
  const Material screw = random_section_material(kMaterialScrew, 50.0, L"screw");
  const Material glass = random_section_material(kMaterialTransparent, 1.0, L"glass");
  const Material seal = random_section_material(kMaterialStandard, 0.3, L"seal");

  const double W = 0.06, H = 0.08;
  const int columns = 3;
  for (int i = 0; i < profiles; ++i) {
    // A base strip under a row now and then joins its profiles into one
    // outline, so the gaps between them become deep slots.
    if (i % columns == 0 && chance(0.5)) {
      const double oy = (i / columns) * (H + 0.03);
      polygon({P(-0.004, oy - 0.005), P(columns * (W + 0.02), oy - 0.005), P(columns * (W + 0.02), oy),
               P(-0.004, oy)});
      fill(P(-0.002, oy - 0.002), pvc);
    }
    // Touching neighbours now and then: the same x step as the width.
    const bool touch = chance(0.3);
    const double ox = (i % columns) * (touch ? W : W + uniform(0.005, 0.02));
    const double oy = (i / columns) * (H + 0.03);
    auto at = [&](double x, double y) { return P(ox + x, oy + y); };

    // Outline, counter-clockwise: grooves along the bottom, a rebate on top.
    std::vector<P> outline{at(0, 0)};
    const int grooves = std::uniform_int_distribution<int>(0, 3)(rng);
    double x = 0.004;
    for (int k = 0; k < grooves && x < W - 0.02; ++k) {
      const double gx = x + uniform(0.002, 0.008), gw = uniform(0.001, 0.012), gd = uniform(0.002, 0.02);
      if (gx + gw > W - 0.004) break;
      outline.insert(outline.end(), {at(gx, 0), at(gx, gd), at(gx + gw, gd), at(gx + gw, 0)});
      x = gx + gw + 0.002;
    }
    outline.insert(outline.end(), {at(W, 0), at(W, H)});
    const double rx = uniform(0.02, 0.04), rw = uniform(0.005, 0.015), rd = uniform(0.005, 0.02);
    outline.insert(outline.end(), {at(rx + rw, H), at(rx + rw, H - rd), at(rx, H - rd), at(rx, H), at(0, H)});
    polygon(outline);
    fill(at(0.0015, 0.0015), pvc);

    // Chambers in a 2 x 2 layout inside the body.
    for (int c = 0; c < 4; ++c) {
      if (chance(0.25)) continue;
      const double x0 = 0.006 + (c % 2) * 0.026 + uniform(0, 0.002), y0 = 0.024 + (c / 2) * 0.02 + uniform(0, 0.002);
      const double x1 = x0 + uniform(0.012, 0.02), y1 = y0 + uniform(0.008, 0.012), cx = 0.5 * (x0 + x1);
      if (chance(0.5)) {
        const double sw = uniform(0.0008, 0.003), sd = uniform(0.001, 0.003);
        polygon({at(x0, y0), at(x1, y0), at(x1, y1), at(cx + sw / 2, y1), at(cx + sw / 2, y1 + sd),
                 at(cx - sw / 2, y1 + sd), at(cx - sw / 2, y1), at(x0, y1)});
      } else {
        polygon({at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)});
      }
      if (chance(0.4)) {
        // A free stiffener, maybe with a core of its own.
        const double cy = 0.5 * (y0 + y1), hw = 0.3 * (x1 - x0), hh = 0.3 * (y1 - y0);
        polygon({at(cx - hw, cy - hh), at(cx + hw, cy - hh), at(cx + hw, cy + hh), at(cx - hw, cy + hh)});
        fill(at(cx - 0.8 * hw, cy - 0.8 * hh), steel);
        if (chance(0.4)) {
          polygon({at(cx - hw / 3, cy - hh / 3), at(cx + hw / 3, cy - hh / 3), at(cx + hw / 3, cy + hh / 3),
                   at(cx - hw / 3, cy + hh / 3)});
          if (chance(0.5)) fill(at(cx, cy), seal);
        }
      } else if (chance(0.15)) {
        fill(at(cx, 0.5 * (y0 + y1)), seal);  // a filled chamber: no cavity
      }
    }

    // A line across the profile, crossing everything without nodes.
    if (chance(0.4)) {
      const double y = uniform(0.021, 0.07);
      line(at(-0.004, y), at(W + 0.004, y + uniform(-0.003, 0.003)));
      fill(at(W - 0.0015, y + 0.0045), pvc);
    }
    // An edge drawn twice a hair apart, and one drawn twice exactly.
    if (chance(0.5)) line(at(W + 1e-7, 0.01), at(W + 1e-7, 0.05));
    if (chance(0.3)) line(at(0, 0.02), at(0, 0.06));
    // A dangling line into the body.
    if (chance(0.3)) line(at(0.003, 0.004), at(0.003 + uniform(0.001, 0.01), 0.004 + uniform(0.001, 0.01)));
    // A screw from the bottom surface up into the first chamber.
    if (chance(0.3)) {
      const double sx = uniform(0.008, 0.012);
      polygon({at(sx, -0.003), at(sx + 0.002, -0.003), at(sx + 0.002, 0.03), at(sx, 0.03)});
      fill(at(sx + 0.001, -0.002), screw);
    }
    // A glazing strip standing in the rebate.
    if (chance(0.3)) {
      polygon({at(rx + 0.001, H - rd + 0.001), at(rx + rw - 0.001, H - rd + 0.001), at(rx + rw - 0.001, H + 0.01),
               at(rx + 0.001, H + 0.01)});
      fill(at(rx + 0.5 * rw, H + 0.005), glass);
    }
  }
  return s;
}

}  // namespace ci::geometry::testing
