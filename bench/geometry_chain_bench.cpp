// The whole geometry chain on frame-like drawings: drawn lines -> planar
// graph -> region fill -> boundary extraction (paths, cuts, cavity regions,
// screw rules, id carry-over). Each profile is 60 x 80 mm with two grooves
// under it, a glazing rebate on top, six chambers each with a 1.5 mm slit
// and two steel stiffeners standing free in chambers; profiles stand in rows
// of ten, touching (their shared sides drawn twice). About 70 lines per
// profile: 40 profiles give about 2900 lines, 400 about 29000. The stage
// times of the last iteration are reported as counters (ms).
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <sstream>
#include <vector>

#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/pslg.h"
#include "engine/geometry/algorithms/region_fill.h"
#include "engine/geometry/boundary/boundary_extraction.h"
#include "engine/geometry/boundary/pslg_boundary_settings.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/testing/geometry_chain.h"

namespace {

using P = ci::math::vec2<double>;
using ci::geometry::Graph2DAlgorithmValidator;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::boundary_graph_t;
using ci::heat_conduction_2d::lines_graph_t;
using ci::heat_conduction_2d::Material;

Material material(double k, const wchar_t* name) {
  Material m;
  m.conductivity = {k, k};
  m.name = name;
  return m;
}

struct Drawing {
  std::vector<P> fillPoints;
  std::vector<Material> fillMaterials;
};

void draw_profile(lines_graph_t& g, Drawing& d, double ox, double oy) {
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
  d.fillMaterials.push_back(material(0.17, L"PVC"));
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
        d.fillMaterials.push_back(material(50.0, L"steel"));
      }
    }
  }
}

struct Chain : ci::geometry::testing::GeometryChainWiring {
  explicit Chain(int profiles) {
    Drawing d;
    for (int i = 0; i < profiles; ++i) draw_profile(*lines, d, 0.06 * (i % 10), 0.1 * (i / 10));
    fills->GetParameterMap()["fill_positions"] = d.fillPoints;
    fills->GetParameterMap()["fill_base_cycles"] = d.fillMaterials;
  }
};

std::ostringstream sink;

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void BM_GeometryChain(benchmark::State& state) {
  ci::geometry::set_algorithm_log(&sink);
  Chain chain(static_cast<int>(state.range(0)));
  double pslgMs = 0, fillMs = 0, extractionMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    chain.areas->Init(P(1, 1), true, true);  // cleared and ready for new areas
    chain.pslg->Invalidate();
    sink.str("");
    state.ResumeTiming();
    auto t = std::chrono::steady_clock::now();
    chain.planarHolder->Validate();
    pslgMs = ms_since(t);
    t = std::chrono::steady_clock::now();
    chain.areasHolder->Validate();
    fillMs = ms_since(t);
    t = std::chrono::steady_clock::now();
    if (!chain.extraction->Validate()) state.SkipWithError("boundary extraction failed");
    extractionMs = ms_since(t);
  }
  int cavities = 0;
  for (const auto* c : chain.boundary->cycles) cavities += c->type == ci::heat_conduction_2d::kMaterialCavity;
  state.counters["lines"] = static_cast<double>(chain.lines->arches.size());
  state.counters["areas"] = static_cast<double>(chain.areas->cycles.size());
  state.counters["boundary_arches"] = static_cast<double>(chain.boundary->arches.size());
  state.counters["cavities"] = cavities;
  state.counters["cut_records"] = static_cast<double>(chain.increased->GetClosures().size());
  state.counters["pslg_ms"] = pslgMs;
  state.counters["fill_ms"] = fillMs;
  state.counters["extraction_ms"] = extractionMs;
  ci::geometry::set_algorithm_log(nullptr);
}

BENCHMARK(BM_GeometryChain)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
