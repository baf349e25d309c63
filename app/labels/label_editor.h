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
#include <memory>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "app/canvas/view_camera.h"
#include "app/editors/editor_base.h"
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

// One of the canvas's drawing editors: the canvas hands it the key state,
// its mouse events and its snapping through the editor base.
class LabelGUIManager : public ci::geometry::Graph2DGUIManagerBase<double>,
                        public boost::enable_shared_from_this<LabelGUIManager> {
 public:
  using Base = ci::geometry::Graph2DGUIManagerBase<double>;
  using point2 = Base::point;
  using point3 = Base::point3;
  using LabelSet = std::set<LabelPtr>;
  using LabelMap = std::map<std::string, LabelPtr>;
  using SelectionCallback = std::function<void(const LabelSet&)>;

  LabelGUIManager(std::shared_ptr<ci::UnitsManager> units, boost::weak_ptr<const LabelTagSource> tags,
                  boost::shared_ptr<LabelEditorHost> host);

  void SetCamera(boost::shared_ptr<Camera2DGUIManager> camera) { camera_ = std::move(camera); }
  void SetFonts(const LabelFonts& fonts) { fonts_ = fonts; }
  void SetSelectionCallback(SelectionCallback callback) { selectionCallback_ = std::move(callback); }

  // Editor operations. Label edits are not recorded for undo; Reset also
  // empties the selection and the visible layers.
  void Reset() override;
  void CancelOperation() override;
  // Window pixels, read pairwise as line segments.
  const std::vector<point2>* GetPreviewGeometry() override { return &preview_; }
  // The cursor placed by the label constraints and the boundary snap (see
  // SnapCursor); `feature` is the placed point.
  bool Snap(const point2& cursor, const point2& reference, point2& snapped, point2& feature, double tolerance,
            double angleLimit, const ci::geometry::SnapSwitches& switches, bool& perpendicularFound) override;
  // Mouse events at the cursor's world point; the tolerance is in world
  // units. Each answers whether it handled the event.
  bool OnLeftDown(const point3& world, double tolerance) override;
  bool OnMouseMove(const point3& world, bool leftDown, bool rightDown, double tolerance) override;
  bool OnLeftUp(const point3& world, double tolerance) override;

  // While a leader point of a two-point label is dragged, Shift keeps the
  // cursor on the line through the other point; otherwise the base's axis
  // constraint applies relative to the press point; then the host snaps to
  // the boundary. True when a constraint or a snap applied.
  bool SnapCursor(const point2& cursor, point2& out);

  // The labels of the simulator's "labels" group by name, or none.
  LabelMap GetLabels();
  bool IsLayerVisible(int layer) const;
  void SetVisibleLayers(const std::vector<bool>& layers) { visibleLayers_ = layers; }
  const std::vector<bool>& GetVisibleLayers() const { return visibleLayers_; }

  // The result that sample labels probe (the host's), or null.
  boost::shared_ptr<LabelSampleSource> GetSampleSource() const { return host_ ? host_->GetSampleSource() : nullptr; }
  // A new label of the kind, placed at the view centre and selected alone;
  // null without a simulation or for an unknown kind.
  LabelPtr CreateLabel(const std::string& kind);
  void CloneSelectedLabels();
  void DeleteSelectedLabels();
  const LabelSet& GetSelection() const { return selection_; }
  // A press on a label is being dragged (the canvas then tracks the cursor).
  bool IsDragging() const { return pressed_; }
  void Select(const LabelSet& labels) { selection_ = labels; }

  // The simulator's callback after each validation (any thread).
  void InvalidateLabels() { labelsStale_ = true; }
  // GUI thread, before a paint or a lookup: invalidates every label once
  // after the simulator has run.
  void RefreshStaleLabels();
  bool AreLabelsStale() const { return labelsStale_; }

 private:
  bool LabelTakesPart(const LabelValidator& label) const { return IsLayerVisible(label.GetLayer()); }
  // Window pixels (and depth with a 3-D camera) of a world point.
  point3 ToScreen(const point3& world) const;
  point3 ToWorld(double px, double py, double depth) const;
  void ClearDragState();
  void NotifySelection();
  void AppendBodyPreview(LabelValidator& label, double dx, double dy);
  void AppendAnchorPreview(LabelValidator& label, double dx, double dy, double halfSize);

  boost::shared_ptr<const ci::UnitsManager> labelUnits_;  // the base's table, as labels hold it
  boost::weak_ptr<const LabelTagSource> tags_;
  boost::shared_ptr<LabelEditorHost> host_;
  boost::shared_ptr<Camera2DGUIManager> camera_;
  LabelFonts fonts_;
  SelectionCallback selectionCallback_;

  LabelSet selection_;
  int draggedAnchor_ = -1;
  bool pressed_ = false;
  std::vector<point3> dragPoints_;
  std::vector<point3> pressScreen_;
  std::vector<point2> preview_;
  ci::geometry::EditorTime pressTime_;  // none yet
  std::vector<bool> visibleLayers_{true};
  std::atomic<bool> labelsStale_{false};
};

// The first free name "label 0", "label 1", ... (the first word translated)
// that no entry of the dictionary's "labels" group uses as its key, its
// validator name or its display name. Nothing without a dictionary.
void make_unique_label_name(std::wstring& name, const boost::shared_ptr<ci::DictionaryAlgorithmValidator>& dictionary);

}  // namespace Ombrelquasite
