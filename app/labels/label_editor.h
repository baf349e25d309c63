// The canvas editor of annotation labels: picks labels and their leader
// points with the mouse, selects them (click, Ctrl+click), drags whole
// labels or single anchors with a rubber-band preview, and creates, clones
// and deletes labels for the label tool window.
//
// Labels are not owned here: they live in the "labels" group of the
// simulator dictionary that the host (the result view) hands out; the
// editor holds shared pointers to the selected ones. The camera and the
// fonts are the canvas's. GUI thread only, except InvalidateLabels, which
// the simulator calls on its task thread and which only raises a flag that
// the GUI thread acts on before its next lookup (RefreshStaleLabels).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "app/canvas/view_camera.h"
#include "app/labels/label_validator.h"
#include "engine/core/validator/dictionary_validator.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

// What the label editor needs of the result view it works on.
class LabelEditorHost {
 public:
  using point2 = ci::math::vec2<double>;
  virtual ~LabelEditorHost() = default;
  // The simulator dictionary holding the "labels" group; null without a
  // simulation.
  virtual boost::shared_ptr<ci::DictionaryAlgorithmValidator> GetSimulatorValidator() = 0;
  // The result that new sample labels probe.
  virtual boost::shared_ptr<LabelSampleSource> GetSampleSource() = 0;
  // Snaps the cursor to the boundary graph of the current simulation, with
  // an optional reference point and the unit direction and length of the
  // cursor's offset from it; false when nothing is near.
  virtual bool SnapToBoundary(const point2& cursor, const point2* reference, const point2& direction, double length,
                              point2& out) = 0;
};

class LabelGUIManager : public boost::enable_shared_from_this<LabelGUIManager> {
 public:
  using point2 = ci::math::vec2<double>;
  using point3 = ci::math::vec3<double>;
  using LabelSet = std::set<LabelPtr>;
  using LabelMap = std::map<std::string, LabelPtr>;
  using SelectionCallback = std::function<void(const LabelSet&)>;
  // A microsecond clock (the press time of the 200 ms click rule).
  using Clock = std::function<std::int64_t()>;

  // Modifier bits and axis-constraint modes, as the drawing editors use them.
  static constexpr int kControl = 1, kAlt = 2;
  static constexpr int kNoConstraint = 0, kConstrainX = 1, kConstrainY = 2, kConstrainShift = 3;
  // A press and release closer together than this is a click.
  static constexpr std::int64_t kClickMicroseconds = 200000;

  LabelGUIManager(boost::shared_ptr<const ci::UnitsManager> units, boost::weak_ptr<const LabelTagSource> tags,
                  boost::shared_ptr<LabelEditorHost> host);

  void SetCamera(boost::shared_ptr<Camera2DGUIManager> camera) { camera_ = std::move(camera); }
  void SetFonts(const LabelFonts& fonts) { fonts_ = fonts; }
  void SetSelectionCallback(SelectionCallback callback) { selectionCallback_ = std::move(callback); }
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  void SetModifiers(int modifiers) { modifiers_ = modifiers; }
  void SetAxisConstraint(int mode) { constraint_ = mode; }

  // Editor operations. Label edits are not recorded for undo.
  void Reset();
  void Undo() {}
  void Redo() {}
  void CancelOperation();
  // Window pixels, read pairwise as line segments.
  const std::vector<point2>& GetPreviewGeometry() const { return preview_; }
  // The cursor placed by the editor's constraints and the boundary snap;
  // true when either applied.
  bool Snap(const point2& cursor, point2& out);
  // Mouse events at the cursor's world point; the tolerance is in world
  // units. Each answers whether it handled the event.
  bool OnLeftDown(const point3& world, double tolerance);
  bool OnMouseMove(const point3& world, double tolerance);
  bool OnLeftUp(const point3& world);
  bool OnLeftDoubleClick(const point3&, double) { return false; }
  bool OnRightDown(const point3&, double) { return false; }
  bool OnRightUp(const point3&) { return false; }
  bool DeleteSelection() { return false; }

  // The labels of the simulator's "labels" group by name, or none.
  LabelMap GetLabels();
  bool IsLayerVisible(int layer) const;
  void SetVisibleLayers(const std::vector<bool>& layers) { visibleLayers_ = layers; }
  const std::vector<bool>& GetVisibleLayers() const { return visibleLayers_; }

  // A new label of the kind, placed at the view centre and selected alone;
  // null without a simulation or for an unknown kind.
  LabelPtr CreateLabel(const std::string& kind);
  void CloneSelectedLabels();
  void DeleteSelectedLabels();
  const LabelSet& GetSelection() const { return selection_; }
  void Select(const LabelSet& labels) { selection_ = labels; }

  // The simulator's callback after each validation (any thread).
  void InvalidateLabels() { labelsStale_ = true; }
  // GUI thread, before a paint or a lookup: invalidates every label once
  // after the simulator has run.
  void RefreshStaleLabels();
  bool AreLabelsStale() const { return labelsStale_; }

  // D projected onto the unit vector u.
  static point2 ConstrainAlong(const point2& d, const point2& u);
  // The drawing editors' axis constraint of an offset: X keeps dx, Y keeps
  // dy, Shift the nearest multiple of 45 degrees; false for no constraint.
  static bool ApplyAxisConstraint(int mode, point2& d);

 private:
  bool LabelTakesPart(const LabelValidator& label) const { return IsLayerVisible(label.GetLayer()); }
  // Window pixels (and depth with a 3-D camera) of a world point.
  point3 ToScreen(const point3& world) const;
  point3 ToWorld(double px, double py, double depth) const;
  void ClearDragState();
  void NotifySelection();
  std::int64_t Now() const;
  void AppendBodyPreview(LabelValidator& label, double dx, double dy);
  void AppendAnchorPreview(LabelValidator& label, double dx, double dy, double halfSize);

  boost::shared_ptr<const ci::UnitsManager> units_;
  boost::weak_ptr<const LabelTagSource> tags_;
  boost::shared_ptr<LabelEditorHost> host_;
  boost::shared_ptr<Camera2DGUIManager> camera_;
  LabelFonts fonts_;
  SelectionCallback selectionCallback_;
  Clock clock_;
  int modifiers_ = 0;
  int constraint_ = kNoConstraint;

  LabelSet selection_;
  int draggedAnchor_ = -1;
  bool pressed_ = false;
  std::vector<point3> dragPoints_;
  std::vector<point3> pressScreen_;
  std::vector<point2> preview_;
  std::int64_t pressTime_ = INT64_MIN;  // none yet
  std::vector<bool> visibleLayers_{true};
  std::atomic<bool> labelsStale_{false};
};

// The first free name "label 0", "label 1", ... (the first word translated)
// that no entry of the dictionary's "labels" group uses as its key, its
// validator name or its display name. Nothing without a dictionary.
void make_unique_label_name(std::wstring& name, const boost::shared_ptr<ci::DictionaryAlgorithmValidator>& dictionary);

}  // namespace Ombrelquasite
