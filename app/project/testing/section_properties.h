// Test support: what must hold of every generated section whatever is done
// to it. A change from the section as drawn (moved up to 1 km and back with
// a run between, turned twice with a run between, mirrored, merged with a
// copy beside it or joined to it along its cut ends, merged with a copy of
// another orientation beside it, turned twice and moved far and back with
// a run after each step, a copy 10 to 200 um away, scaled below the welding
// length and back, a copy merged from 1e6 to 3e38 m away, adiabatic areas
// drawn at the cut ends, a copy against it and then over it by 10 um to
// half the section) is run as the window runs it, and each run must
// answer (figures, or a refusal that says why), leave no outline edge to
// the automatic condition (every cut end lies on an adiabatic area, drawn
// or generated: a cut end left open as drawn gets a strip), keep every
// edge's condition,
// and give the L2D of the section as drawn (N times it for N copies)
// within 0.05 %; a layered wall as drawn gives the hand R-sum's; steps
// with runs between give what the same steps give without them; a copy
// laid over the section is refused before anything changes, naming a
// place where the two overlap. The faults are named by class, so that a
// long run can count them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <boost/pointer_cast.hpp>
#include <boost/serialization/nvp.hpp>

#include "app/main_window/unassigned_boundaries.h"
#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/geometry/drawing_tolerance.h"
#include "app/project/testing/generated_sections.h"
#include "app/project/project_file.h"
#include "app/project/testing/merged_project.h"
#include "app/project/transformation.h"
#include "app/testing/temp_folder.h"
#include "engine/core/archive/portable_archives.h"

namespace Ombrelquasite::testing {

enum class SectionChange {
  kAsDrawn,
  kMovedNear,         // up to 100 m
  kMovedNearAndBack,  // up to 100 m
  kMovedFarAndBack,   // 100 m to 1 km
  kTurnedOnce,
  kTurnedTwice,  // with a run between
  kMirrored,
  kCopyBeside,
  kCopyJoined,
  kTurnedCopyBeside,
  kHistory,  // turned twice, moved far and back, a run after each step
  kCopyMicrometresAway,         // 10 to 200 um past a cut end
  kScaledBelowWeldingAndBack,   // with a run between
  kMergedFromBeyondExtent,      // a copy from about the widest spread to 3e38 m away
  kDrawnCutEndAreas,            // adiabatic areas drawn where the strips would go
  kCopyMicrometresAwayFaceToFace,  // a layered wall's copy 10 to 200 um past its exterior face
  kCopyOver,                       // a copy against it, then over it by 10 um to half the section
  kReopenedAsAnOlderFile           // run, written as an older program writes it, read and run again
};
inline constexpr SectionChange kSectionChanges[] = {
    SectionChange::kAsDrawn,         SectionChange::kMovedNear,   SectionChange::kMovedNearAndBack,
    SectionChange::kMovedFarAndBack, SectionChange::kTurnedOnce,  SectionChange::kTurnedTwice,
    SectionChange::kMirrored,        SectionChange::kCopyBeside,  SectionChange::kCopyJoined,
    SectionChange::kTurnedCopyBeside, SectionChange::kHistory,   SectionChange::kCopyMicrometresAway,
    SectionChange::kScaledBelowWeldingAndBack, SectionChange::kMergedFromBeyondExtent, SectionChange::kDrawnCutEndAreas,
    SectionChange::kCopyMicrometresAwayFaceToFace, SectionChange::kCopyOver,
    SectionChange::kReopenedAsAnOlderFile};

inline const char* section_change_name(SectionChange c) {
  switch (c) {
    case SectionChange::kAsDrawn: return "as drawn";
    case SectionChange::kMovedNear: return "moved near";
    case SectionChange::kMovedNearAndBack: return "moved near and back";
    case SectionChange::kMovedFarAndBack: return "moved far and back";
    case SectionChange::kTurnedOnce: return "turned once";
    case SectionChange::kTurnedTwice: return "turned twice";
    case SectionChange::kMirrored: return "mirrored";
    case SectionChange::kCopyBeside: return "copy beside";
    case SectionChange::kCopyJoined: return "copy joined";
    case SectionChange::kTurnedCopyBeside: return "turned copy beside";
    case SectionChange::kHistory: return "turned twice and moved far and back, runs between";
    case SectionChange::kCopyMicrometresAway: return "copy 10-200 um past a cut end";
    case SectionChange::kCopyMicrometresAwayFaceToFace: return "copy 10-200 um past the exterior face";
    case SectionChange::kScaledBelowWeldingAndBack: return "scaled below the welding length and back";
    case SectionChange::kMergedFromBeyondExtent: return "copy merged from about the widest spread to 3e38 m away";
    case SectionChange::kDrawnCutEndAreas: return "adiabatic areas drawn at the cut ends";
    case SectionChange::kCopyOver: return "copy over it by 10 um to half the section";
    case SectionChange::kReopenedAsAnOlderFile: return "reopened as an older program's file";
  }
  return "?";
}

// One property that did not hold: its class (the change and what failed,
// the same words for every seed) and the numbers of this seed.
struct SectionFault {
  std::string what;
  std::string detail;
};

// The L2D tolerance of the property: 0.05 %.
inline constexpr double kL2DTolerance = 5e-4;

// The condition ids the outline's edges carry and the length each covers;
// -1 for edges without one.
using ConditionLengths = std::map<int, double>;

struct RunAnswer {
  bool succeeded = false;
  std::string reason;  // a refusal's
  double l2d = NAN;
  bool unassigned = false;
  ConditionLengths conditions;
};

namespace section_properties_detail {

using F = ci::math::vec2<float>;
namespace hc = ci::heat_conduction_2d;

inline ci::ParameterMap variant(const char* name, ci::ParameterMap entries = {}) {
  entries["__descriptor_name__"] = std::string(name);
  return ci::ParameterMap{{"transformation", entries}};
}
inline ci::ParameterMap moved(double dx, double dy) {
  return variant("__traslation__", {{"traslation", F(static_cast<float>(dx), static_cast<float>(dy))}});
}
inline ci::ParameterMap turned(double degrees) {
  return variant("__rotation__", {{"rotation", static_cast<float>(degrees)}, {"center", F(0, 0)}});
}
inline ci::ParameterMap scaled(double factor, P centre) {
  return variant("__scale__", {{"scale", F(static_cast<float>(factor), static_cast<float>(factor))},
                               {"center", F(static_cast<float>(centre.x), static_cast<float>(centre.y))}});
}

inline ConditionLengths condition_lengths(const ProjectData& project) {
  ConditionLengths lengths;
  const auto& g = *project.GetValidatorGraph();
  const auto boundary = hc::testing::drawn_graph_of<hc::boundary_graph_t>(g.GetBranchOutputHead(0, 0, 0));
  if (!boundary) return lengths;
  for (const auto* a : boundary->arches) {
    if (!ci::geometry::has_single_adjacency(*boundary, a)) continue;
    const P d = a->endNode->position - a->startNode->position;
    lengths[a->boundaryID] += std::hypot(d.x, d.y);
  }
  return lengths;
}

inline std::string text_of(const ConditionLengths& c) {
  std::ostringstream o;
  for (const auto& [id, length] : c) o << " [" << id << "] " << length * 1e3 << " mm";
  return o.str();
}

// The lengths without the edges that carry no condition.
inline ConditionLengths assigned(ConditionLengths c) {
  c.erase(-1);
  return c;
}

// Equal when every id covers the same length within 0.05 % (the drawing's
// transforms are in single precision; a lost edge is far more).
inline bool same_conditions(const ConditionLengths& a, const ConditionLengths& b, double scale = 1.0) {
  if (a.size() != b.size()) return false;
  for (const auto& [id, length] : a) {
    const auto it = b.find(id);
    if (it == b.end() || std::fabs(it->second - scale * length) > kL2DTolerance * scale * length + 1e-9) return false;
  }
  return true;
}

inline std::pair<P, P> drawing_box(const ProjectData& project) {
  const auto lines = hc::testing::drawn_graph_of<hc::lines_graph_t>(
      project.GetValidatorGraph()->GetConstructionLinesValidator(0));
  P mn, mx;
  lines->GetBounds(mn, mx, true);
  return {mn, mx};
}

}  // namespace section_properties_detail

// The mesh quality a section is run at: a layered wall's field is
// one-dimensional, exact on the coarsest mesh; frames and junctions carry
// two-dimensional fields that the medium mesh gives alike, wherever they
// lie, to within 0.05 % as a rule and 0.1 % at worst (a column corner under
// thin insulation meshed beside a copy of itself: 0.1008 % in 1 of 1000
// seeded drawings, 0.035 % at the high quality).
inline std::string section_quality(const GeneratedSection& s) {
  return s.kind == SectionKind::kLayeredWall ? "low" : "medium";
}

// Runs the simulation stage afresh, as the window's run does, and reads
// what the properties look at.
inline RunAnswer run_section(const ProjectData& project) {
  RunAnswer a;
  const auto& graph = *project.GetValidatorGraph();
  const auto simulator = graph.GetSimulatorValidator();
  simulator->GetParameterMap().clear();
  simulator->Invalidate();
  a.succeeded = simulator->Validate();
  a.reason = project.GetSimulationContext()->GetOutcome()->GetMessage();
  const ci::ParameterMap& r = simulator->GetParameterMap();
  if (a.succeeded && r.count("lf2d") && !r.at("lf2d").empty()) a.l2d = ci::parameter_value<double>("lf2d", r);
  a.unassigned = has_unassigned_boundary(graph, 0, 0, 0);
  a.conditions = section_properties_detail::condition_lengths(project);
  return a;
}

// One section and the changes tried on it, each from the section as drawn.
class SectionTrial {
 public:
  explicit SectionTrial(GeneratedSection section, std::string quality = "low")
      : s_(std::move(section)), quality_(std::move(quality)) {}

  const GeneratedSection& Section() const { return s_; }
  const std::vector<SectionFault>& Faults() const { return faults_; }

  // The section as drawn: its run is the reference of the other changes
  // (a layered wall's is the hand R-sum, so that a fault of the drawing as
  // it is shows once); false (with the fault) when there is none.
  bool AsDrawn() {
    if (reference_) return !std::isnan(l2d_);
    reference_ = true;
    if (s_.HasHandFigure()) l2d_ = s_.HandL2D();
    const RunAnswer a = Guarded("as drawn", [&] {
      GeneratedProject g(s_, quality_);
      return run_section(*g.project);
    });
    // No outline edge is meant to be left without a condition: a cut end
    // left open as drawn is closed by the generated strips.
    conditions_ = a.conditions;
    conditions_.erase(-1);
    if (!Answered("as drawn", a)) return !std::isnan(l2d_) && !conditions_.empty();
    if (s_.HasHandFigure()) {
      if (std::fabs(a.l2d - l2d_) > kL2DTolerance * l2d_) Fault("as drawn: L2D off the hand R-sum", a.l2d, l2d_);
    } else {
      l2d_ = a.l2d;
    }
    return true;
  }

  void Try(SectionChange change) {
    if (!AsDrawn() || change == SectionChange::kAsDrawn) return;
    SeededNumbers r(s_.seed * 31 + static_cast<std::uint64_t>(change) + 1);
    try {
      switch (change) {
        case SectionChange::kAsDrawn: break;
        case SectionChange::kMovedNear: MovedAndBack(r, 0.1, 100, false); break;
        case SectionChange::kMovedNearAndBack: MovedAndBack(r, 0.1, 100, true); break;
        case SectionChange::kMovedFarAndBack: MovedAndBack(r, 100, 1000, true); break;
        case SectionChange::kTurnedOnce: Turned(r, false); break;
        case SectionChange::kTurnedTwice: Turned(r, true); break;
        case SectionChange::kMirrored: Mirrored(r); break;
        case SectionChange::kCopyBeside:
        case SectionChange::kCopyJoined:
        case SectionChange::kTurnedCopyBeside: Copies(change, r); break;
        case SectionChange::kHistory: History(r); break;
        case SectionChange::kCopyMicrometresAway: CopyMicrometresAway(r, false); break;
        case SectionChange::kCopyMicrometresAwayFaceToFace: CopyMicrometresAway(r, true); break;
        case SectionChange::kScaledBelowWeldingAndBack: ScaledBelowWeldingAndBack(r); break;
        case SectionChange::kMergedFromBeyondExtent: MergedFromBeyondExtent(r); break;
        case SectionChange::kDrawnCutEndAreas: DrawnCutEndAreas(r); break;
        case SectionChange::kCopyOver: CopyOver(r); break;
        case SectionChange::kReopenedAsAnOlderFile: ReopenedAsAnOlderFile(); break;
      }
    } catch (const std::exception& e) {
      Fault(std::string(section_change_name(change)) + ": threw", e.what());
    }
  }

  // Written to `out` before each change starts, so that a process that
  // dies leaves the change it died in.
  std::ostream* trace = nullptr;

 private:
  using F = ci::math::vec2<float>;

  void Fault(const std::string& what, const std::string& detail) { faults_.push_back({what, detail}); }
  void Fault(const std::string& what, double got, double want) {
    std::ostringstream o;
    o.precision(7);
    o << "L2D " << got << " instead of " << want << " (" << (got / want - 1) * 100 << " %)";
    Fault(what, o.str());
  }
  void Step(const std::string& what) const {
    if (trace) *trace << "step " << what << std::endl;
  }

  // The run `f` makes, or a failed one where drawing the section threw
  // (the fill tool finding no region at its point).
  template <class Run>
  RunAnswer Guarded(const std::string& when, Run&& f) {
    try {
      return f();
    } catch (const std::exception& e) {
      Fault(when + ": drawing it failed", e.what());
      RunAnswer a;
      a.reason = e.what();
      return a;
    }
  }

  // Whether the run gave figures; the faults of one that did not, or of
  // edges left to the automatic condition.
  bool Answered(const std::string& when, const RunAnswer& a) {
    if (a.unassigned)
      Fault(when + ": an outline edge takes the automatic condition", section_properties_detail::text_of(a.conditions));
    if (!a.succeeded) {
      if (a.reason.empty() && !a.conditions.empty())
        Fault(when + ": the run failed without a reason", "");
      else
        Fault(when + ": refused", a.reason);
      return false;
    }
    if (!(a.l2d > 0)) {
      Fault(when + ": no L2D", "");
      return false;
    }
    return true;
  }
  void ExpectL2D(const std::string& when, const RunAnswer& a, int copies = 1) {
    if (!Answered(when, a)) return;
    const double want = copies * l2d_;
    if (std::fabs(a.l2d - want) > kL2DTolerance * want) Fault(when + ": L2D changed", a.l2d, want);
  }
  void ExpectConditions(const std::string& when, const RunAnswer& a) {
    if (!section_properties_detail::same_conditions(conditions_, a.conditions))
      Fault(when + ": the edges' conditions changed",
            section_properties_detail::text_of(a.conditions) + " instead of" +
                section_properties_detail::text_of(conditions_));
  }

  // The conditions of `times` copies' edges (where the automatic condition
  // takes none, which the run's check names).
  void ExpectCopiesConditions(const std::string& when, const RunAnswer& a, double times) {
    using namespace section_properties_detail;
    if (a.unassigned || same_conditions(conditions_, a.conditions, times)) return;
    std::ostringstream o;
    o << text_of(a.conditions) << " instead of " << times << " x" << text_of(conditions_);
    Fault(when + ": the edges' conditions changed", o.str());
  }

  // Between lo and hi metres either way, in whole millimetres, as often a
  // short move as a long one.
  static double Distance(SeededNumbers& r, double lo, double hi) {
    const double m = lo * std::pow(hi / lo, r.Unit());
    return std::round(m * 1e3) * 1e-3 * (r.Chance(0.5) ? 1 : -1);
  }

  void MovedAndBack(SeededNumbers& r, double lo, double hi, bool back) {
    using namespace section_properties_detail;
    // One coordinate as far as asked, the other anywhere up to it.
    double dx = Distance(r, lo, hi), dy = Distance(r, std::min(lo, 0.001), std::fabs(dx));
    if (r.Chance(0.5)) std::swap(dx, dy);
    std::ostringstream by;
    by << "(" << dx << ", " << dy << ") m";
    const std::string what = hi > 100 ? "moved 100 m to 1 km" : "moved up to 100 m";
    GeneratedProject g(s_, quality_);
    const std::size_t before = faults_.size();
    Step("moved by " + by.str());
    ci::transformation_descriptor(g.project, 0, moved(dx, dy), {});
    const RunAnswer far = run_section(*g.project);
    const std::string first = back ? what + " (before moving back)" : what;
    ExpectL2D(first, far);
    ExpectConditions(first, far);
    if (back) {
      Step("moved back");
      ci::transformation_descriptor(g.project, 0, moved(-dx, -dy), {});
      const RunAnswer there = run_section(*g.project);
      ExpectL2D(what + " and back", there);
      ExpectConditions(what + " and back", there);
    }
    for (std::size_t i = before; i < faults_.size(); ++i) faults_[i].detail += " (moved by " + by.str() + ")";
  }

  void Turned(SeededNumbers& r, bool twice) {
    using namespace section_properties_detail;
    const double a1 = r.Between(1, 3599) / 10.0, a2 = r.Between(1, 3599) / 10.0;
    std::ostringstream by;
    by << " (turned by " << a1;
    if (twice) by << " then " << a2;
    by << ")";
    GeneratedProject g(s_, quality_);
    Step("turned by " + std::to_string(a1));
    ci::transformation_descriptor(g.project, 0, turned(a1), {});
    const std::size_t before = faults_.size();
    const RunAnswer once = run_section(*g.project);
    const std::string first = twice ? "turned once (before the second turn)" : "turned once";
    ExpectL2D(first, once);
    ExpectConditions(first, once);
    if (twice) {
      Step("turned again by " + std::to_string(a2));
      ci::transformation_descriptor(g.project, 0, turned(a2), {});
      const RunAnswer again = run_section(*g.project);
      ExpectL2D("turned twice with a run between", again);
      ExpectConditions("turned twice with a run between", again);
    }
    for (std::size_t i = before; i < faults_.size(); ++i) faults_[i].detail += by.str();
  }

  void Mirrored(SeededNumbers& r) {
    using namespace section_properties_detail;
    const bool horizontal = r.Chance(0.5);
    GeneratedProject g(s_, quality_);
    Step(horizontal ? "horizontal mirror" : "vertical mirror");
    ci::transformation_descriptor(g.project, 0, variant(horizontal ? "__h_mirror__" : "__v_mirror__"), {});
    const RunAnswer a = run_section(*g.project);
    ExpectL2D("mirrored", a);
    ExpectConditions("mirrored", a);
  }

  // Turned twice and moved far and back, run after each step: each run
  // gives what the steps so far give on the section as drawn without the
  // runs between (nothing an earlier run generated counts in a later one).
  void History(SeededNumbers& r) {
    using namespace section_properties_detail;
    const double a1 = r.Between(1, 3599) / 10.0, a2 = r.Between(1, 3599) / 10.0;
    double dx = Distance(r, 100, 1000), dy = Distance(r, 0.001, std::fabs(dx));
    if (r.Chance(0.5)) std::swap(dx, dy);
    std::ostringstream by;
    by << " (turned by " << a1 << " then " << a2 << ", moved by (" << dx << ", " << dy << ") m and back)";
    const std::vector<std::pair<std::string, ci::ParameterMap>> steps = {
        {"turned once", turned(a1)}, {"turned twice", turned(a2)}, {"moved far", moved(dx, dy)}, {"moved back", moved(-dx, -dy)}};
    const std::size_t before = faults_.size();
    GeneratedProject g(s_, quality_);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const std::string when = steps[i].first + " with runs between";
      Step(steps[i].first);
      ci::transformation_descriptor(g.project, 0, steps[i].second, {});
      const RunAnswer with = run_section(*g.project);
      GeneratedProject fresh(s_, quality_);
      for (std::size_t k = 0; k <= i; ++k) ci::transformation_descriptor(fresh.project, 0, steps[k].second, {});
      const RunAnswer without = run_section(*fresh.project);
      // What the steps give without runs is the other properties' to judge.
      if (!Answered(when, with)) continue;
      if (without.succeeded && std::fabs(with.l2d - without.l2d) > kL2DTolerance * std::fabs(without.l2d))
        Fault(when + ": L2D differs from the same steps without the runs", with.l2d, without.l2d);
      if (!same_conditions(without.conditions, with.conditions))
        Fault(when + ": the edges' conditions differ from the same steps without the runs",
              text_of(with.conditions) + " instead of" + text_of(without.conditions));
    }
    for (std::size_t i = before; i < faults_.size(); ++i) faults_[i].detail += by.str();
  }

  // The section saved as the user saves it (turned by a quarter first, for
  // the copy of another orientation), merged into the section as drawn.
  void Copies(SectionChange change, SeededNumbers&) {
    using namespace section_properties_detail;
    const TempFolder dir;
    const auto file = dir.path() / "copy.kdp";
    if (!SavedCopy(file, section_change_name(change), change == SectionChange::kTurnedCopyBeside)) return;
    GeneratedProject g(s_, quality_);
    const auto [mn, mx] = drawing_box(*g.project);
    const double w = mx.x - mn.x, h = mx.y - mn.y;
    double dx = 0, dy = 0;
    if (change == SectionChange::kCopyBeside) {
      dx = 1.5 * w;
    } else if (change == SectionChange::kCopyJoined && s_.JoinsAlongCutEnds()) {
      // Right past the far cut end: the copies make one section.
      const P along = s_.At(0, s_.heightMm) - s_.At(0, 0);
      dx = along.x;
      dy = along.y;
    } else if (change == SectionChange::kCopyJoined) {
      dy = 1.5 * h;
    } else {
      // The turned copy lies around the origin's turn of the section: its
      // box is placed half the section's width past the section's.
      GeneratedProject probe(s_, quality_);
      ci::transformation_descriptor(probe.project, 0, turned(90), {});
      const auto [cmn, cmx] = drawing_box(*probe.project);
      dx = mx.x + 0.5 * w - cmn.x;
      dy = mn.y - cmn.y;
    }
    // Whole millimetres, as the merge dialog takes them.
    dx = std::round(dx * 1e3) * 1e-3;
    dy = std::round(dy * 1e3) * 1e-3;
    const std::string when = section_change_name(change);
    Step(when);
    if (!merge_into(g.project, file, moved(dx, dy))) {
      Fault(when + ": the merge failed", "");
      return;
    }
    const RunAnswer a = run_section(*g.project);
    const std::size_t before = faults_.size();
    ExpectL2D(when, a, 2);
    ExpectCopiesConditions(when, a, 2);
    std::ostringstream by;
    by << " (copy moved by (" << dx << ", " << dy << ") m)";
    for (std::size_t i = before; i < faults_.size(); ++i) faults_[i].detail += by.str();
  }

  // The section saved as the user saves it (turned by a quarter first,
  // where asked), to be merged; false (with the fault) where it could not be.
  bool SavedCopy(const std::filesystem::path& file, const std::string& when, bool turnedQuarter = false) {
    GeneratedProject copy(s_, quality_);
    if (turnedQuarter) ci::transformation_descriptor(copy.project, 0, section_properties_detail::turned(90), {});
    if (copy.project->Save(file.wstring(), kSaveText | kSaveDropResults)) return true;
    Fault(when + ": the copy could not be saved", file.string());
    return false;
  }

  // The section as drawn with its saved copy merged in, moved by `by` as
  // File > Merge moves it (`step` names the merge): whether it merged, and
  // why not. No project where the copy could not be saved.
  struct CopyMerge {
    std::unique_ptr<GeneratedProject> g;
    bool merged = false;
    std::string why;
  };
  CopyMerge MergedCopy(const std::string& step, P by) {
    CopyMerge m;
    const TempFolder dir;
    const auto file = dir.path() / "copy.kdp";
    if (!SavedCopy(file, step)) return m;
    m.g = std::make_unique<GeneratedProject>(s_, quality_);
    Step(step);
    m.merged = merge_into(m.g->project, file, section_properties_detail::moved(by.x, by.y), &m.why);
    return m;
  }

  // Appends `where` to the details of the faults found since `before`.
  void Tell(std::size_t before, const std::string& where) {
    for (std::size_t i = before; i < faults_.size(); ++i) faults_[i].detail += where;
  }

  // A copy 10 to 200 um past a cut end (joined along it) or, on a layered
  // wall, past its exterior face (face to face along the flow); where no
  // figure of touching copies is known, 64 to 200 um past the section's box
  // across x. Up to the welding length the copies weld and give what
  // touching ones give: twice one copy joined along the cut ends, the
  // series R-sum face to face. Past it, nearer than the strips'
  // clearance, copies facing each other across the gap (face to face, or
  // cut end to cut end) are neither one section nor two: the merge is
  // refused with a reason that names the gap, before anything changes (the
  // section gives its own figure). Past the box, where the copies' nearest
  // lines may lie farther apart than the gap, the merge or the run is
  // refused with its reason, or the copies give twice one copy: never
  // another figure. The weld moves the copy's
  // nodes at the joint by the gap, which thickens what lies there: face to
  // face, a layer by the gap (the series R-sum with either joint layer
  // that much thicker bounds the figure); along the cut ends, the section
  // across the flow, or a frame's walls meeting there (the figure off by
  // at most the gap over what lies across the joint). An L corner's copy
  // goes, as often, 50 to 62 um above its box, where only the corners at
  // the box's top weld and the others face the copy's lines: the figure
  // and the conditions of the copies touching there, the figure off by at
  // most the gap over the corner's thickness.
  void CopyMicrometresAway(SeededNumbers& r, bool faceToFace) {
    using namespace section_properties_detail;
    if (faceToFace && s_.kind != SectionKind::kLayeredWall) return;
    const std::string when = section_change_name(faceToFace ? SectionChange::kCopyMicrometresAwayFaceToFace
                                                            : SectionChange::kCopyMicrometresAway);
    const bool alongCutEnds = !faceToFace && s_.JoinsAlongCutEnds();
    GeneratedSection series = s_;
    series.layers.insert(series.layers.end(), s_.layers.begin(), s_.layers.end());
    double touching = faceToFace ? series.HandL2D() : alongCutEnds ? 2 * l2d_ : NAN;
    const bool cornerAbove = !faceToFace && s_.kind == SectionKind::kLJunction && r.Chance(0.5);
    P above;
    ConditionLengths touchingConditions;
    if (cornerAbove) {
      GeneratedProject probe(s_, quality_);
      const auto [mn, mx] = drawing_box(*probe.project);
      above = P(0, mx.y - mn.y);
      const std::string touched = when + " (touching above)";
      const CopyMerge t = MergedCopy(touched, above);
      if (!t.g) return;
      if (!t.merged) {
        Fault(touched + ": the merge was refused", t.why);
        return;
      }
      const RunAnswer a = run_section(*t.g->project);
      if (!Answered(touched, a)) return;
      touching = a.l2d;
      touchingConditions = a.conditions;
    }
    // As often within the welding length (62.5 um) as past it, where the
    // touching copies' figure is known; clear of it by more than a move in
    // single precision rounds.
    const int um = cornerAbove                               ? r.Between(50, 62)
                   : !std::isnan(touching) && r.Chance(0.5) ? r.Between(10, 61)
                                                            : r.Between(64, 200);
    const double gap = um * 1e-6;
    const bool welds = gap <= ci::geometry::kWeldingLength;
    // The figures the copies may give: [low, high] within 0.05 %.
    double low = 2 * l2d_, high = low;
    if (welds && faceToFace) {
      // Either layer at the joint thicker by the gap: the more insulating
      // one gives the lower figure.
      const double lambda = std::min(s_.layers.front().material.conductivity, s_.layers.back().material.conductivity);
      const double height = s_.heightMm * 1e-3;
      low = height / (height / touching + gap / lambda);
      high = touching;
    } else if (welds) {
      const int across = cornerAbove                                  ? s_.DepthMm()
                         : s_.kind == SectionKind::kFrameWithCavities ? 2 * s_.frameWallMm
                                                                      : 2 * s_.heightMm;
      low = touching * (1 - gap / (across * 1e-3));
      high = touching * (1 + gap / (across * 1e-3));
    }
    P by;
    if (cornerAbove) {
      by = P(0, above.y + gap);
    } else if (faceToFace || alongCutEnds) {
      const P step = faceToFace ? s_.At(s_.DepthMm(), 0) - s_.At(0, 0) : s_.At(0, s_.heightMm) - s_.At(0, 0);
      const double length = std::hypot(step.x, step.y), k = (length + gap) / length;
      by = P(step.x * k, step.y * k);
    } else {
      GeneratedProject probe(s_, quality_);
      const auto [mn, mx] = drawing_box(*probe.project);
      by = P(mx.x - mn.x + gap, 0);
    }
    std::ostringstream where;
    where << " (copy " << um << " um " << (cornerAbove ? "above" : "past") << " "
          << (faceToFace ? "the exterior face" : alongCutEnds ? "a cut end" : "the box")
          << ", moved by (" << by.x << ", " << by.y << ") m)";
    const std::size_t before = faults_.size();
    const CopyMerge m = MergedCopy(when + where.str(), by);
    if (!m.g) return;
    if (!m.merged) {
      if (welds) Fault(when + ": a copy within the welding length was refused", m.why);
      else if (m.why.empty()) Fault(when + ": the merge failed without a reason", "");
      if (!welds && (faceToFace || alongCutEnds)) {
        if (m.why.find(" mm apart") == std::string::npos) Fault(when + ": the refusal does not name the gap", m.why);
        ExpectL2D(when + " (refused)", run_section(*m.g->project));
      }
    } else if (!welds && (faceToFace || alongCutEnds)) {
      Fault(when + ": a copy past the welding length, nearer than the strips' clearance, was merged", "");
    } else if (const RunAnswer a = run_section(*m.g->project); !a.succeeded && !welds) {
      if (a.reason.empty()) Fault(when + ": the run failed without a reason", "");
    } else if (Answered(welds ? when + " (welded)" : when + " (apart)", a)) {
      if (a.l2d < low * (1 - kL2DTolerance) || a.l2d > high * (1 + kL2DTolerance))
        Fault(when + (welds ? ": L2D is not the touching copies'" : ": L2D is not twice one copy's"), a.l2d,
              welds ? touching : low);
      // Welded along the cut ends, the faces run on past the joint by the gap.
      const double times = !welds ? 2.0 : faceToFace ? 1.0 : 2.0 + gap / (s_.heightMm * 1e-3);
      if (!cornerAbove)
        ExpectCopiesConditions(when, a, times);
      else if (!same_conditions(touchingConditions, a.conditions))
        Fault(when + ": the edges' conditions are not the touching copies'",
              text_of(a.conditions) + " instead of" + text_of(touchingConditions));
    }
    Tell(before, where.str());
  }

  // Scaled down until its thinnest layer is shorter than the welding
  // length, run, and scaled back: the scale is refused with its reason
  // before anything changes (the section then gives its figure), or the
  // run between answers or says why and, scaled back, the section keeps
  // its conditions and its figure.
  void ScaledBelowWeldingAndBack(SeededNumbers& r) {
    using namespace section_properties_detail;
    const std::string when = section_change_name(SectionChange::kScaledBelowWeldingAndBack);
    int thinnest = s_.heightMm > 0 ? s_.heightMm : s_.DepthMm();
    for (const auto& l : s_.layers) thinnest = std::min(thinnest, l.mm);
    std::vector<double> factors;
    for (double f : {1e-2, 5e-3, 2e-3, 1e-3, 1e-4, 1e-6})
      if (thinnest * 1e-3 * f < ci::geometry::kWeldingLength) factors.push_back(f);
    const double f = r.Pick(factors);
    const P centre = r.Chance(0.5) ? P(0, 0) : s_.At(0, 0);
    std::ostringstream where;
    where << " (scaled by " << f << " about (" << centre.x << ", " << centre.y << ") m)";
    const std::size_t before = faults_.size();
    GeneratedProject g(s_, quality_);
    Step(when + where.str());
    if (ci::transformation_refusal(g.project, 0, scaled(f, centre), {}).empty()) {
      ci::transformation_descriptor(g.project, 0, scaled(f, centre), {});
      const RunAnswer small = run_section(*g.project);
      if (!small.succeeded && small.reason.empty()) Fault(when + ": the run between failed without a reason", "");
      Step("scaled back");
      if (const std::string why = ci::transformation_refusal(g.project, 0, scaled(1 / f, centre), {}); !why.empty()) {
        Fault(when + ": the scale back was refused", why);
        Tell(before, where.str());
        return;
      }
      ci::transformation_descriptor(g.project, 0, scaled(1 / f, centre), {});
    }
    const RunAnswer a = run_section(*g.project);
    ExpectL2D(when, a);
    ExpectConditions(when, a);
    Tell(before, where.str());
  }

  // A copy merged far away: from half to twice the widest spread the mesh
  // resolves (as a multiple of the section's size), or from 1e6 to 3e38 m
  // away. Refused with its reason where the sections would spread wider or
  // lie beyond the extent the coordinates resolve, the section then giving
  // its own figure; merged nearer, twice one copy's figure (the sections
  // meshed as each alone) or a refusal that says why.
  void MergedFromBeyondExtent(SeededNumbers& r) {
    using namespace section_properties_detail;
    const std::string when = section_change_name(SectionChange::kMergedFromBeyondExtent);
    GeneratedProject probe(s_, quality_);
    const auto [mn, mx] = drawing_box(*probe.project);
    const P size = mx - mn;
    const double section = std::hypot(size.x, size.y);
    double far;
    if (r.Chance(0.5)) {
      far = std::round(ci::geometry::kWidestSpread * section * std::pow(2.0, 2 * r.Unit() - 1));
    } else {
      // Often within a decade of 1e6 m, about the resolvable extent.
      const double decades = r.Chance(0.3) ? 1 : std::log10(3e38 / 1e6);
      far = std::round(1e6 * std::pow(10, decades * r.Unit()));
    }
    far *= r.Chance(0.5) ? 1 : -1;
    double dx = far, dy = Distance(r, 0.1, 100);
    if (r.Chance(0.5)) std::swap(dx, dy);
    // What the merge moves by: its map holds single precision.
    const double moveX = static_cast<float>(dx), moveY = static_cast<float>(dy);
    const double reach = std::max(std::fabs(moveX), std::fabs(moveY)), margin = 10;
    const double spread = std::hypot(size.x + std::fabs(moveX), size.y + std::fabs(moveY)) / section;
    std::ostringstream where;
    where << " (copy moved by (" << moveX << ", " << moveY << ") m, spread " << spread << " times the section)";
    const std::size_t before = faults_.size();
    const CopyMerge m = MergedCopy(when + where.str(), P(dx, dy));
    if (!m.g) return;
    if (!m.merged) {
      if (m.why.empty()) Fault(when + ": the merge failed without a reason", "");
      const RunAnswer own = run_section(*m.g->project);
      ExpectL2D(when + " (refused)", own);
      ExpectConditions(when + " (refused)", own);
    } else if (reach - margin > ci::geometry::kResolvableExtent) {
      Fault(when + ": merged beyond the resolvable extent", "");
    } else if (spread > ci::geometry::kWidestSpread * 1.01) {
      Fault(when + ": merged wider than the mesh resolves", "");
    } else if (const RunAnswer a = run_section(*m.g->project); !a.succeeded) {
      if (a.reason.empty()) Fault(when + ": the run failed without a reason", "");
    } else {
      ExpectL2D(when, a, 2);
      ExpectCopiesConditions(when, a, 2);
    }
    Tell(before, where.str());
  }

  // Adiabatic areas drawn across the cut ends where the generated strips
  // would go, the section on coordinates in tenths of a millimetre, filled
  // as the window fills and as older files have them (no contained
  // points): the cut ends are adiabatic either way, and the figure is the
  // section's. An L corner's cut ends carry drawn areas already.
  void DrawnCutEndAreas(SeededNumbers& r) {
    using namespace section_properties_detail;
    if (s_.kind == SectionKind::kLJunction) return;
    GeneratedSection d = s_;
    d.offsetXTenths = r.Between(-20000, 20000);
    d.offsetYTenths = r.Between(-20000, 20000);
    d.cutEndAreasTenths = r.Between(50, 500);
    for (bool withoutPoints : {false, true}) {
      d.cutEndAreasWithoutPoints = withoutPoints;
      const std::string when =
          std::string(section_change_name(SectionChange::kDrawnCutEndAreas)) + (withoutPoints ? " without points" : "");
      std::ostringstream where;
      where << " (" << d.cutEndAreasTenths / 10.0 << " mm wide, the section moved by (" << d.offsetXTenths / 10.0
            << ", " << d.offsetYTenths / 10.0 << ") mm)";
      const std::size_t before = faults_.size();
      Step(when + where.str());
      const RunAnswer a = Guarded(when, [&] {
        GeneratedProject g(d, quality_);
        return run_section(*g.project);
      });
      ExpectL2D(when, a);
      if (!same_conditions(assigned(conditions_), assigned(a.conditions)))
        Fault(when + ": the edges' conditions changed",
              text_of(a.conditions) + " instead of" + text_of(conditions_));
      Tell(before, where.str());
    }
  }

  // A copy against the section (along the flow for a layered wall, along
  // the cut ends where the section joins so, else beside its box in x or
  // in y, on either side), then moved back over it by 10 um to half the
  // section along that line, as often a sliver as a deep overlap: the copy
  // against it is merged; the one over it is refused before anything
  // changes (the same lines and areas, the section's own figure), with a
  // reason that names the overlap at a place within both copies' boxes.
  void CopyOver(SeededNumbers& r) {
    using namespace section_properties_detail;
    const std::string when = section_change_name(SectionChange::kCopyOver);
    GeneratedProject probe(s_, quality_);
    const auto [mn, mx] = drawing_box(*probe.project);
    P step;
    if (s_.kind == SectionKind::kLayeredWall && r.Chance(0.5))
      step = s_.At(s_.DepthMm(), 0) - s_.At(0, 0);
    else if (s_.JoinsAlongCutEnds() && r.Chance(0.5))
      step = s_.At(0, s_.heightMm) - s_.At(0, 0);
    else
      step = r.Chance(0.5) ? P(mx.x - mn.x, 0) : P(0, mx.y - mn.y);
    if (r.Chance(0.5)) step = P(-step.x, -step.y);
    const double length = std::hypot(step.x, step.y);
    const double over = 1e-5 * std::pow(0.5 * length / 1e-5, r.Unit());
    const P by = step * ((length - over) / length);
    std::ostringstream where;
    where << " (copy against it by (" << step.x << ", " << step.y << ") m, then " << over * 1e3
          << " mm back over it)";
    const std::size_t before = faults_.size();
    if (const CopyMerge t = MergedCopy(when + " (against it)", step); t.g && !t.merged)
      Fault(when + ": the copy against it was refused", t.why);
    const CopyMerge m = MergedCopy(when + where.str(), by);
    if (!m.g) return;
    if (m.merged) {
      Fault(when + ": a copy over it was merged", "");
    } else {
      const std::string named = "its areas would lie over areas of the open drawing: ";
      P at;
      const auto from = m.why.find("the largest piece at (");
      if (m.why.rfind(named, 0) != 0 || from == std::string::npos ||
          std::sscanf(m.why.c_str() + from, "the largest piece at (%lf m, %lf m)", &at.x, &at.y) != 2) {
        Fault(when + ": the refusal does not name the overlap", m.why);
      } else {
        // Within both boxes, to the hundredth of a millimetre it is named to.
        const double margin = 1e-5;
        if (at.x < std::max(mn.x, mn.x + by.x) - margin || at.x > std::min(mx.x, mx.x + by.x) + margin ||
            at.y < std::max(mn.y, mn.y + by.y) - margin || at.y > std::min(mx.y, mx.y + by.y) + margin)
          Fault(when + ": the place named lies outside the copies' overlap", m.why);
      }
      const auto counts = [](const ProjectData& project) {
        const auto& g = *project.GetValidatorGraph();
        const auto lines = hc::testing::drawn_graph_of<hc::lines_graph_t>(g.GetConstructionLinesValidator(0));
        const auto areas = hc::testing::drawn_graph_of<hc::areas_graph_t>(g.GetBranchHead(0, 0));
        return std::tuple(lines->nodes.size(), lines->arches.size(), areas->cycles.size());
      };
      if (counts(*m.g->project) != counts(*probe.project)) Fault(when + ": the refused merge changed the drawing", "");
      ExpectL2D(when + " (refused)", run_section(*m.g->project));
    }
    Tell(before, where.str());
  }

  // The section run and written as a program without the stages' stamp
  // writes its files, then read: its stages are old and made again from
  // its lines by the next run, which gives the figure and the edges'
  // conditions of the section as drawn (every older file takes this path).
  void ReopenedAsAnOlderFile() {
    const std::string when = section_change_name(SectionChange::kReopenedAsAnOlderFile);
    std::string bytes;
    {
      GeneratedProject g(s_, quality_);
      if (!run_section(*g.project).succeeded) return;  // as drawn says why
      std::ostringstream out(std::ios::out | std::ios::binary);
      out.write(kProjectMagic, kProjectMagicSize);
      const double none[6] = {};
      WriteProjectHeader(out, none);
      {
        ci::archive::text_oarchive oa(out);
        oa << boost::serialization::make_nvp("project", static_cast<const ProjectData&>(*g.project));
      }
      bytes = out.str();
    }
    Step(when);
    const auto project = GeneratedProject::Make();
    std::istringstream in(bytes, std::ios::in | std::ios::binary);
    project->Read(in, true);
    if (!project->StoredStagesOld()) Fault(when + ": its stages were taken as this program's", "");
    const RunAnswer a = run_section(*project);
    ExpectL2D(when, a);
    ExpectConditions(when, a);
  }

  GeneratedSection s_;
  std::string quality_;
  bool reference_ = false;
  double l2d_ = NAN;
  ConditionLengths conditions_;
  std::vector<SectionFault> faults_;
};

}  // namespace Ombrelquasite::testing
