// The planar straight-line graph validator ("pslg"): turns a copy of the
// merged construction lines into a graph in which no two arches cross or
// overlap, every crossing and touching point is a node, nodes closer than a
// tolerance are one node, and every arch lies on a closed path. What had to
// be cut away goes, as polylines, into the residual graph.
//
// Wiring: exactly one input (a graph validator of a lines graph) and two
// outputs, graph validators bound as "pslg_graph" and "pslg_residual".
//
// Archive form: class version 1; "validator" (the base part), "threshold",
// "angularThreshold".
#pragma once

#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/pslg_ops.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

#include <boost/pointer_cast.hpp>
#include <boost/serialization/base_object.hpp>

#include <chrono>
#include <stdexcept>
#include <string>

namespace ci::geometry {

namespace detail {

// The graph of a graph validator as the type the caller expects; null when
// the validator is absent, of another kind, or holds another graph type.
template <typename G>
boost::shared_ptr<G> graph_of(const ci::AlgorithmValidatorPtr& v) {
  auto gv = boost::dynamic_pointer_cast<Graph2DAlgorithmValidator>(v);
  if (!gv) return {};
  return boost::dynamic_pointer_cast<G>(gv->GetGraph());
}

}  // namespace detail

template <typename InGraph, typename OutGraph>
class PSLGAlgorithmValidator : public ci::AlgorithmValidator {
 public:
  static constexpr int kSteps = 8;
  static constexpr int kMaxIterations = 20;

  double threshold = kDrawingTolerance;  // distance tolerance, drawing units
  double angularThreshold = 0.0001;  // 1 - |cos| below which directions are parallel
  // The plain forms of every search (arch weld and split walking the arch
  // quadtree, a node-quadtree query for every node of the node weld), which
  // the faster ones are checked against in tests; not stored.
  bool reference = false;

  PSLGAlgorithmValidator() = default;
  explicit PSLGAlgorithmValidator(const std::string& name, double threshold_ = kDrawingTolerance,
                                  double angularThreshold_ = 0.0001)
      : ci::AlgorithmValidator(name), threshold(threshold_), angularThreshold(angularThreshold_) {}

  int GetOwnStepCount() override { return valid ? 0 : kSteps; }

  bool Validate() override {
    const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
    for (const auto& input : inputs)
      if (!ci::AlgorithmValidatorPtr(input)->Validate()) return false;
    if (valid) return true;
    if (inValidators.size() != 1 || outValidators.size() != 2) throw ci::AlgorithmValidator::ErrorInvalidLinks;

    auto input = detail::graph_of<InGraph>(ci::AlgorithmValidatorPtr(inValidators[0]));
    auto working = detail::graph_of<OutGraph>(GetOutput("pslg_graph"));
    auto residual = detail::graph_of<OutGraph>(GetOutput("pslg_residual"));
    if (!input || !working || !residual) throw ci::AlgorithmValidator::ErrorInvalidLinks;

    std::ostream& log = algorithm_log();
    log << "PSLG algorithm started" << "\n";
    const auto start = std::chrono::steady_clock::now();

    residual->Clear();
    if (!residual->initialised && input->initialised)
      residual->Init(input->startSize, residual->allowArchesOverlap, residual->dynamicQuadtrees);
    *working = *input;

    const int welded = reference ? merge_coincident_nodes_reference(*working, kFirstNodeWeldFactor * threshold)
                                 : merge_coincident_nodes(*working, kFirstNodeWeldFactor * threshold);
    log << "welded vertices: " << welded << "\n";
    log << "copy and weld time: " << elapsed_ms(start) << "\n";

    double t = threshold;
    double w = angularThreshold;
    int A = 0, I = 0, N = 0;
    int stages = 0, reported = 0;
    auto stageDone = [&] {
      ++stages;
      if (progressFunction && stages < kSteps) {
        ReportProgress(1, std::wstring());
        ++reported;
      }
    };
    for (int j = 0; j < kMaxIterations; ++j) {
      const auto iterationStart = std::chrono::steady_clock::now();
      // The arch weld's grid, when it welded nothing, serves the split.
      ArchGrid<OutGraph> grid;
      if (j == 0 || A || I || N)
        A = reference ? weld_arches_reference(*working, kLineWeldFactor * t, w)
                      : weld_arches(*working, kLineWeldFactor * t, w, grid);
      stageDone();
      // A line's end joins another line as far as nodes weld (kJoiningLength).
      if (j == 0 || A || I || N)
        I = reference ? split_intersecting_arches_reference(*working, kNodeWeldFactor * t)
                      : split_intersecting_arches(*working, kNodeWeldFactor * t, grid);
      stageDone();
      if (j == 0 || A || I || N)
        N = reference ? merge_coincident_nodes_reference(*working, kNodeWeldFactor * t)
                      : merge_coincident_nodes(*working, kNodeWeldFactor * t);
      stageDone();
      const int K = remove_isolated_nodes(*working);
      const int P = remove_open_paths(*working, residual.get());
      stageDone();
      log << "\n\n"
          << "ITERATION " << j << "\n"
          << "threshold: " << t << "\n"
          << "welded arches: " << A << "\n"
          << "intersections: " << I << "\n"
          << "welded nodes: " << N << "\n"
          << "isolated nodes: " << K << "\n"
          << "open path arches: " << P << "\n"
          << "iteration time: " << elapsed_ms(iterationStart);
      t *= 0.25;
      w *= 0.5;
      if (!A && !I && !N) break;
    }
    if (progressFunction && reported < kSteps) ReportProgress(kSteps - reported, std::wstring());

    log << "\n\n" << "total time: " << elapsed_ms(start) << "\n\n";
    log.flush();
    return ci::AlgorithmValidator::Validate();
  }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar & boost::serialization::make_nvp("validator", boost::serialization::base_object<ci::AlgorithmValidator>(*this));
    ar & boost::serialization::make_nvp("threshold", threshold);
    ar & boost::serialization::make_nvp("angularThreshold", angularThreshold);
  }
};

}  // namespace ci::geometry
