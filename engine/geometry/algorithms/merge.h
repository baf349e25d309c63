// The graph merge validator ("merge"): copies the construction lines and the
// element outlines of a project into one lines graph, the first stage of the
// construction chain. It only gathers; coincident nodes from different
// inputs stay separate until the planar graph construction welds them.
//
// Wiring: any number of inputs, of which those that are exactly graph
// validators are merged in wiring order (each holding a lines graph or an
// elements graph); exactly one output, a graph validator of a lines graph.
// Archive form: class version 1; only the base part, under "validator".
#pragma once

#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/pslg.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/core/math/vec.h"

#include <boost/serialization/base_object.hpp>

#include <chrono>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace ci::geometry {

// What a merge could not take into its graph: nodes the graph refused (a
// position that is not a finite number, or that its quadtree does not
// reach) and the arches that were left out with them or refused.
struct MergeLosses {
  std::size_t nodes = 0, arches = 0;
  ci::math::vec2<double> first{};  // the first node refused, or the first end of the first arch

  bool Any() const { return nodes > 0 || arches > 0; }
  void Node(const ci::math::vec2<double>& p) {
    if (!Any()) first = p;
    ++nodes;
  }
  void Arch(const ci::math::vec2<double>& p) {
    if (!Any()) first = p;
    ++arches;
  }
};

// The user's words for `losses` (translated, UTF-8); empty when none.
std::string merge_losses_text(const MergeLosses& losses);

namespace detail {

// Appends a copy of every node of `source` and an arch for every arch,
// whose segment geometry is copied from the source, not recomputed; what
// the target refuses is counted in `losses`.
template <typename Source, typename Target>
void append_graph_geometry(Source& source, Target& target, MergeLosses& losses) {
  using TNode = typename Target::Node;
  using TSeg = typename Target::segment_type;
  if (!source.initialised) return;
  if (!target.initialised) target.Init(source.startSize, target.allowArchesOverlap, target.dynamicQuadtrees);
  for (auto* n : source.nodes) {
    TNode* copy = target.AddNode(n->position);
    if (copy) copy->position = n->position;
    else losses.Node(n->position);
    n->userData = copy;
  }
  for (auto* a : source.arches) {
    auto* s = static_cast<TNode*>(a->startNode->userData);
    auto* e = static_cast<TNode*>(a->endNode->userData);
    auto* copy = s && e ? target.AddArch(s, e) : nullptr;
    if (!copy) {
      losses.Arch(a->startNode->position);
      continue;
    }
    const auto& seg = static_cast<const Segment2D<double, ci::math::vec2<double>>&>(*a);
    TSeg& dst = *copy;
    dst.v1 = seg.v1;
    dst.v2 = seg.v2;
    dst.dir = seg.dir;
    dst.length = seg.length;
    dst.a = seg.a;
    dst.b = seg.b;
    dst.c = seg.c;
    dst.sqrtA2B2 = seg.sqrtA2B2;
  }
  for (auto* n : source.nodes) n->userData = nullptr;
}

}  // namespace detail

// Appends a copy of every node and arch of the source lines graph.
template <typename Lines, typename Target>
void append_lines_graph(Lines& source, Target& target, MergeLosses& losses) {
  detail::append_graph_geometry(source, target, losses);
}

// Appends a copy of every node of the elements graph and a plain segment
// arch for every arch; the element data is not carried over.
template <typename Elements, typename Target>
void append_element_outlines(Elements& source, Target& target, MergeLosses& losses) {
  detail::append_graph_geometry(source, target, losses);
}

template <typename LinesGraph, typename ElementsGraph, typename OutGraph>
class Graph2DMergeAlgorithmValidator : public ci::AlgorithmValidator {
 public:
  static constexpr int kSteps = 10;

  Graph2DMergeAlgorithmValidator() = default;
  explicit Graph2DMergeAlgorithmValidator(const std::string& name) : ci::AlgorithmValidator(name) {}

  int GetOwnStepCount() override { return valid ? 0 : kSteps; }

  bool Validate() override {
    const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
    for (const auto& input : inputs)
      if (!ci::AlgorithmValidatorPtr(input)->Validate()) return false;
    if (valid) return true;
    if (inValidators.empty() || outValidators.size() != 1) throw ci::AlgorithmValidator::ErrorInvalidLinks;
    auto target = detail::graph_of<OutGraph>(outValidators[0]);
    if (!target) throw ci::AlgorithmValidator::ErrorInvalidLinks;

    std::ostream& log = algorithm_log();
    log << "Graph2D merge algorithm started" << "\n";
    const auto start = std::chrono::steady_clock::now();

    std::vector<boost::shared_ptr<Graph2DAlgorithmValidator>> graphInputs;
    for (const auto& input : inputs) {
      ci::AlgorithmValidatorPtr v(input);
      if (typeid(*v) == typeid(Graph2DAlgorithmValidator))
        graphInputs.push_back(boost::static_pointer_cast<Graph2DAlgorithmValidator>(v));
    }
    // Without graph inputs the whole count is reported at the end.
    const int share = graphInputs.empty() ? 0 : kSteps / static_cast<int>(graphInputs.size());
    int reported = 0;

    target->Clear();
    losses_ = {};
    for (const auto& gv : graphInputs) {
      const boost::shared_ptr<Graph2DBase> g = gv->GetGraph();
      if (auto* lines = dynamic_cast<LinesGraph*>(g.get()))
        append_lines_graph(*lines, *target, losses_);
      else if (auto* elements = dynamic_cast<ElementsGraph*>(g.get()))
        append_element_outlines(*elements, *target, losses_);
      else
        throw ci::AlgorithmValidator::ErrorInvalidLinks;
      if (progressFunction) {
        ReportProgress(share, std::wstring());
        reported += share;
      }
    }
    if (progressFunction && reported < kSteps) ReportProgress(kSteps - reported, std::wstring());

    if (losses_.Any())
      log << "left out " << losses_.nodes << " node(s) and " << losses_.arches << " arch(es), the first at ("
          << losses_.first.x << ", " << losses_.first.y << ")\n";
    log << "total time: " << elapsed_ms(start) << "\n\n";
    log.flush();
    return ci::AlgorithmValidator::Validate();
  }

  // What the last merge left out of the section, in the user's words
  // (translated, UTF-8): a run must not go on without it. Empty when the
  // merge took everything, and before any merge.
  std::string GetRefusal() const { return merge_losses_text(losses_); }
  const MergeLosses& GetLosses() const { return losses_; }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar & boost::serialization::make_nvp("validator", boost::serialization::base_object<ci::AlgorithmValidator>(*this));
  }

 private:
  MergeLosses losses_;  // of the last merge; worked out again by every merge, never stored
};

}  // namespace ci::geometry
