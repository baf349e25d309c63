// Test and benchmark support: frame-like drawings of any size. Each profile
// is 60 x 80 mm with two grooves under it, a glazing rebate on top, six
// chambers each with a 1.5 mm slit and two steel stiffeners standing free in
// chambers; about 72 lines per profile. Profiles stand in rows of ten,
// touching (their shared sides drawn twice); rows stack in columns 0.7 m
// apart, as many as keep the whole drawing about square.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace ci::geometry::testing {

struct FrameDrawing {
  std::vector<ci::math::vec2<double>> fillPoints;
  std::vector<ci::heat_conduction_2d::Material> fillMaterials;
};

inline ci::heat_conduction_2d::Material frame_material(double k, const wchar_t* name) {
  ci::heat_conduction_2d::Material m;
  m.conductivity = {k, k};
  m.name = name;
  return m;
}

// One profile with its lower left corner at (ox, oy); its fill points go to d.
inline void draw_frame_profile(ci::heat_conduction_2d::lines_graph_t& g, FrameDrawing& d, double ox, double oy) {
  using P = ci::math::vec2<double>;
  auto at = [&](double x, double y) { return P(ox + x, oy + y); };
  auto polygon = [&](std::initializer_list<P> pts) {
    const std::vector<P> v(pts);
    for (std::size_t i = 0; i < v.size(); ++i)
      g.AddArch(g.AddNode(v[i], true, 0.0), g.AddNode(v[(i + 1) % v.size()], true, 0.0));
  };
  const double W = 0.06, H = 0.08;
  polygon({at(0, 0), at(0.012, 0), at(0.012, 0.015), at(0.017, 0.015), at(0.017, 0), at(0.042, 0),
           at(0.042, 0.015), at(0.047, 0.015), at(0.047, 0), at(W, 0), at(W, H), at(0.04, H), at(0.04, H - 0.02),
           at(0.016, H - 0.02), at(0.016, H), at(0, H)});
  d.fillPoints.push_back(at(0.002, 0.002));
  d.fillMaterials.push_back(frame_material(0.17, L"PVC"));
  const double cols[2] = {0.005, 0.033}, rows[3] = {0.02, 0.033, 0.046};
  for (int r = 0; r < 3; ++r) {
    for (double x0 : cols) {
      const double x1 = x0 + 0.022, y0 = rows[r], y1 = y0 + 0.01, cx = 0.5 * (x0 + x1);
      // Chamber with a 1.5 mm slit, 2 mm up into its top wall.
      polygon({at(x0, y0), at(x1, y0), at(x1, y1), at(cx + 0.00075, y1), at(cx + 0.00075, y1 + 0.002),
               at(cx - 0.00075, y1 + 0.002), at(cx - 0.00075, y1), at(x0, y1)});
      if (r == 1) {
        const double cy = 0.5 * (y0 + y1);
        polygon({at(cx - 0.004, cy - 0.003), at(cx + 0.004, cy - 0.003), at(cx + 0.004, cy + 0.003),
                 at(cx - 0.004, cy + 0.003)});
        d.fillPoints.push_back(at(cx, cy));
        d.fillMaterials.push_back(frame_material(50.0, L"steel"));
      }
    }
  }
}

// `profiles` profiles in rows of ten; rows 0.1 m apart, in columns 0.7 m
// apart once the rows would stand more than about as tall as they are wide.
inline FrameDrawing draw_frame_rows(ci::heat_conduction_2d::lines_graph_t& g, int profiles) {
  FrameDrawing d;
  const int rows = (profiles + 9) / 10;
  const int columns = std::max(1, static_cast<int>(std::floor(std::sqrt(rows * 0.1 / 0.7))));
  const int perColumn = (rows + columns - 1) / columns;
  for (int i = 0; i < profiles; ++i) {
    const int row = i / 10;
    draw_frame_profile(g, d, 0.7 * (row / perColumn) + 0.06 * (i % 10), 0.1 * (row % perColumn));
  }
  return d;
}

}  // namespace ci::geometry::testing
