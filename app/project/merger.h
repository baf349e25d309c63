// Bringing another project file into the open project. The merge validator
// (task kind 8, "Merging project") loads the file into a private project,
// transforms it and inserts its construction lines into the current
// construction as one undoable, selected insertion; while the user drags
// that geometry the merger adds up the moves; when the task runs, the
// merger applies the total to the private project and carries its element
// groups, areas, segment materials, boundary conditions and labels into
// the current construction, branch and boundary case.
//
// Both run without the toolkit. The merger holds both projects and both
// editing managers; the validator owns the merger. The lines editor calls
// the merger back only through a weak reference, and the merger takes its
// callbacks away when it goes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "app/editors/construction_editor.h"
#include "app/editors/cyclic_editor.h"
#include "app/labels/label_services.h"
#include "app/project/merge_boundaries.h"
#include "app/project/merge_zones.h"
#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/core/validator/algorithm_validator.h"

namespace Ombrelquasite {

class ProjectData;

class Merger : public boost::enable_shared_from_this<Merger> {
 public:
  using point = ci::math::vec2<double>;
  using lines_manager_t = ci::geometry::LinesGUIManager;
  using areas_manager_t = ci::geometry::AreasGUIManager;
  // (message, settings key of the warning's "show again" switch)
  using warning_t = std::function<void(const std::wstring&, const std::string&)>;
  // Why a move of the held copy was refused (a clause, translated, UTF-8).
  using refused_t = std::function<void(const std::string&)>;

  // Registers the tracking callbacks with the lines manager (replacing a
  // previous merge's).
  static boost::shared_ptr<Merger> Make(boost::shared_ptr<ProjectData> target, boost::shared_ptr<ProjectData> source,
                                        LabelTagSourcePtr tags, std::shared_ptr<lines_manager_t> lines,
                                        std::shared_ptr<areas_manager_t> areas, bool adiabaticSplit,
                                        warning_t warning);
  ~Merger();
  Merger(const Merger&) = delete;
  Merger& operator=(const Merger&) = delete;

  void SetProgressFunction(ci::ProgressFunction f) { progress = std::move(f); }
  // The target construction held nothing before this merge: the merge also
  // takes the source construction's global parameters (heat-flow direction,
  // cavities' flow direction, automatic adiabatic areas) and its case's
  // settings (boundary extraction, increased resistances with the
  // conditions they name translated, simulation), so that the section is
  // computed as it was in its own project, and its conditions take their
  // places in the list as a load gives them, the open case's own (which
  // may be the user's, made ready for the drawing) following them.
  void SetTakeSettings(bool take) { takeSettings = take; }
  bool TakesSettings() const { return takeSettings; }

  // The source construction's lines inserted into the lines manager's
  // graph, selected, as one undo step; once per merge. Always true.
  bool MergeConstructionLines(int targetConstruction, int sourceConstruction);
  // The contents of the source case carried into the target case (the
  // worker's phase). True when it returns.
  bool Merge(int tc, int tg, int tb, int tk, int sc, int sg, int sb, int sk);

  // The lines manager's callbacks: every move of the selected nodes, every
  // change of the selection.
  void OnNodesMoved(const point& move);
  void OnSelectionChanged();
  // Moves of the held copy, while they are tracked, are refused where its
  // areas (of the source construction and branch), moved as far, would lie
  // over the areas of the target's construction and branch; `refused`
  // hears why.
  void GuardMoves(int tc, int tb, int sc, int sb);
  void SetRefusalFunction(refused_t f) { refused = std::move(f); }
  // Whether the held copy may move on by `move` (true where moves are not
  // tracked or not guarded); tells `refused` why not.
  bool AllowsMove(const point& move);

  const point& GetDisplacement() const { return displacement; }
  bool IsTracking() const { return tracking; }
  // The two drawings of the last Merge as they stood on their own (none
  // for a merge into an empty drawing), and the increased-resistance zones
  // of theirs the merged drawing lost or moved: its sections touch, faces
  // of the two meet, and one section has one heat-flow direction.
  const std::vector<MergedPart>& GetParts() const { return parts; }
  const ZoneChanges& GetZoneChanges() const { return zoneChanges; }
  // Seconds spent in each phase of the last Merge, in phase order.
  const std::vector<std::pair<const char*, double>>& GetPhaseTimes() const { return phaseTimes; }

 private:
  Merger(boost::shared_ptr<ProjectData> target, boost::shared_ptr<ProjectData> source, LabelTagSourcePtr tags,
         std::shared_ptr<lines_manager_t> lines, std::shared_ptr<areas_manager_t> areas, bool adiabaticSplit,
         warning_t warning);

  void ApplyDisplacement(int sc);
  void MergeElementGroups(int tc, int sc);
  void MergeAreas(int tc, int tb, int sc, int sb, double threshold);
  void MergeSegmentMaterials(int tc, int tb, int sc, int sb);
  void MergeBoundaries(int tc, int tb, int tk, int sc, int sb, int sk, double threshold);
  void MergeLabels(int tc, int tb, int tk, int sc, int sb, int sk);
  void TakeGlobalParameters(int tc, int sc);
  void TakeCaseSettings(int tc, int tb, int tk, int sc, int sb, int sk, const std::map<int, int>& ids);
  // One drawing's part: its faces, sections and zones as its case's stages
  // hold them.
  static MergedPart PartOf(const ProjectData& project, int c, int b, int k);
  void FindZoneChanges(int tc, int tb, int tk);

  boost::shared_ptr<ProjectData> target;
  boost::shared_ptr<ProjectData> source;
  LabelTagSourcePtr tags;
  std::shared_ptr<lines_manager_t> linesManager;
  std::shared_ptr<areas_manager_t> areasManager;
  bool adiabaticSplit;
  warning_t warning;
  refused_t refused;
  // The cases GuardMoves judges (target construction and branch, source
  // construction and branch); tc -1 where moves are not guarded.
  int guardTc = -1, guardTb = 0, guardSc = 0, guardSb = 0;
  ci::ProgressFunction progress;
  point displacement{0, 0};
  bool tracking = true;
  bool linesMerged = false;
  bool takeSettings = false;
  boundary_segments_t targetFaces;  // the open drawing's assigned outline before the merge
  std::vector<MergedPart> parts;
  ZoneChanges zoneChanges;
  std::vector<std::pair<const char*, double>> phaseTimes;
};

// The merge as a task: built on the GUI thread (the file loaded and its
// lines inserted, or not ready), validated once on the worker. It cannot be
// cancelled and counts one step.
class MergeValidator : public ci::AlgorithmValidator {
 public:
  // Fills the given project from the file; false (after telling the user
  // why) when the file cannot be loaded.
  using loader_t = std::function<bool(const std::wstring&, const boost::shared_ptr<ProjectData>&)>;

  MergeValidator(const std::wstring& path, const ci::ParameterMap& transformation, int targetConstruction,
                 int targetElementGroup, int targetBranch, int targetBoundaryCase, bool adiabaticSplit,
                 const std::vector<ci::math::vec2<double>>& selection, const loader_t& loader,
                 Merger::warning_t warning, boost::shared_ptr<ProjectData> target, LabelTagSourcePtr tags,
                 std::shared_ptr<Merger::lines_manager_t> lines, std::shared_ptr<Merger::areas_manager_t> areas);

  bool Validate() override;
  bool IsCancellable() override { return false; }
  void Cancel() override {}
  int GetOwnStepCount() override { return 1; }

  // False when the file was not loaded, or its drawing refused (where it
  // would lie beyond the resolvable extent, or the transformation would
  // bring its points within the welding length): nothing was changed and
  // Validate does nothing.
  bool IsReady() const { return ready; }
  // Why the drawing was refused (translated, UTF-8); empty otherwise.
  const std::string& GetRefusal() const { return refusal; }
  const boost::shared_ptr<Merger>& GetMerger() const { return merger; }
  const boost::shared_ptr<ProjectData>& GetSourceProject() const { return source; }

 private:
  std::wstring path;
  ci::ParameterMap transformation;
  int tc, tg, tb, tk;
  int sc = 0, sg = 0, sb = 0, sk = 0;
  std::vector<ci::math::vec2<double>> selection;
  boost::shared_ptr<ProjectData> target;
  boost::shared_ptr<ProjectData> source;
  boost::shared_ptr<Merger> merger;
  bool ready = false;
  std::string refusal;
};

// The message that an unsuccessful merge task ends with.
std::wstring merge_failure_message();

}  // namespace Ombrelquasite
