/*
 * Turns canvas mouse events into label selection, a drag preview and finally a move, and handles
 * creating, cloning and deleting labels. A press hit-tests the labels on visible layers and
 * records the press point in world and window coordinates; mouse moves only rebuild the preview
 * from that record; the release passes the total displacement to the selected labels. Labels
 * therefore keep their positions until the button goes up. The selection and the dragged anchor,
 * -1 for the whole label, are shared by these steps and by the cursor snapping.
 */
#include "app/labels/label_editor.h"

#include <cmath>
#include <cstdio>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

namespace {

// Widens byte by byte without decoding. The step through unsigned char keeps a byte such as 0xE9
// at 233; where char is signed it would otherwise turn negative and match no wide character.
std::wstring widened(const std::string& name) {
  std::wstring out;
  out.reserve(name.size());
  for (char c : name) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

// Null both for an entry whose validator is gone and for one that is not a label, so callers need
// a single test.
LabelPtr label_of(const ci::AlgorithmValidatorWeakPtr& entry) {
  return boost::dynamic_pointer_cast<LabelValidator>(entry.lock());
}

double length_of(const ci::math::vec2<double>& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// If one entry has the key "label 0" and another label displays "label 1", the result is "label
// 2". Keys are compared before the cast, so an entry that is no live label still blocks its key.
// The search ends because a finite group can block only finitely many numbers.
void make_unique_label_name(std::wstring& name, const boost::shared_ptr<ci::DictionaryAlgorithmValidator>& dictionary) {
  if (!dictionary) return;
  const ci::DictionaryAlgorithmValidator::Group& group = dictionary->GetGroup("labels");
  const std::wstring word = ci::translate("label");
  for (int n = 0;; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, " %i", n);
    const std::wstring candidate = word + widened(number);
    bool taken = false;
    for (const auto& [key, entry] : group) {
      if (widened(key) == candidate) taken = true;
      if (const LabelPtr label = label_of(entry))
        taken = taken || widened(label->GetName()) == candidate || label->GetDisplayName() == candidate;
      if (taken) break;
    }
    if (!taken) {
      name = candidate;
      return;
    }
  }
}

LabelGUIManager::LabelGUIManager(std::shared_ptr<ci::UnitsManager> units, boost::weak_ptr<const LabelTagSource> tags,
                                 boost::shared_ptr<LabelEditorHost> host)
    : Base(units), tags_(std::move(tags)), host_(std::move(host)) {
  // Labels hold the table through boost pointers; this one keeps the
  // editor's shared table alive for as long as a label holds it.
  if (units) labelUnits_ = boost::shared_ptr<const ci::UnitsManager>(units.get(), [units](const ci::UnitsManager*) {});
}

// Leaves the selection alone; Reset and CancelOperation empty it themselves.
void LabelGUIManager::ClearDragState() {
  overlayTexts.clear();
  pressed_ = false;
  draggedAnchor_ = -1;
  dragPoints_.clear();
  pressScreen_.clear();
  preview_.clear();
}

void LabelGUIManager::NotifySelection() {
  if (selectionCallback_) selectionCallback_(selection_);
}

// With the layer list empty, IsLayerVisible is false for every layer, so no label can be picked,
// previewed or dragged until SetVisibleLayers is called.
void LabelGUIManager::Reset() {
  Base::Reset();
  ClearDragState();
  selection_.clear();
  visibleLayers_.clear();
}

// Nothing has to be moved back, since a drag changes the labels only in OnLeftUp.
void LabelGUIManager::CancelOperation() {
  ClearDragState();
  selection_.clear();
}

// Layers past the end of the list count as hidden: with {true, false}, layer 0 is visible while 1
// and 2 are not.
bool LabelGUIManager::IsLayerVisible(int layer) const {
  return layer >= 0 && static_cast<std::size_t>(layer) < visibleLayers_.size() &&
         visibleLayers_[static_cast<std::size_t>(layer)];
}

// The exchange reads and lowers the flag in one step before the labels are visited. A flag raised
// by the simulator during the loop thus stays up for the next call; lowering it after the loop
// could lose that request.
void LabelGUIManager::RefreshStaleLabels() {
  if (!labelsStale_.exchange(false)) return;
  const auto dictionary = host_ ? host_->GetSimulatorValidator() : nullptr;
  if (!dictionary) return;
  for (const auto& [key, entry] : dictionary->GetGroup("labels"))
    if (const LabelPtr label = label_of(entry)) label->Invalidate();
}

// The map holds shared pointers, so the labels stay alive while the caller walks it, and it is
// sorted by key, which fixes the order of the hit test.
LabelGUIManager::LabelMap LabelGUIManager::GetLabels() {
  RefreshStaleLabels();
  LabelMap labels;
  const auto dictionary = host_ ? host_->GetSimulatorValidator() : nullptr;
  if (!dictionary) return labels;
  for (const auto& [key, entry] : dictionary->GetGroup("labels"))
    if (const LabelPtr label = label_of(entry)) labels.emplace(key, label);
  return labels;
}

// Without a camera, world coordinates are taken as pixels. Only a 3-D camera yields a depth;
// otherwise z is 0.
LabelGUIManager::point3 LabelGUIManager::ToScreen(const point3& world) const {
  if (!camera_) return point3(world.x, world.y, 0);
  if (camera_->Is3D()) return camera_->ProjectToScreen(world);
  const auto s = camera_->WorldToScreen(world.x, world.y);
  return point3(s.x, s.y, 0);
}

LabelGUIManager::point3 LabelGUIManager::ToWorld(double px, double py, double depth) const {
  if (!camera_) return point3(px, py, depth);
  if (camera_->Is3D()) {
    point3 out(0, 0, 0);
    camera_->ScreenToWorld3D(px, py, out, 0.0);
    return out;
  }
  return camera_->ScreenToWorld2D(px, py);
}

bool LabelGUIManager::OnLeftDown(const point3& world, double tolerance) {
  // Taken ahead of the early returns because OnLeftUp measures the press duration even when no
  // label was hit.
  pressTime_ = Now();
  const point3 s = ToScreen(world);
  if (!host_ || !host_->GetSimulatorValidator()) return false;
  // The hit test works in window pixels, so the world tolerance is converted first.
  const double tolerancePx = camera_ ? camera_->WorldToPixels(tolerance) : tolerance;
  const ci::math::mat4 cameraMatrix = camera_ ? camera_->GetCombined() : ci::math::mat4();
  LabelPtr hit;
  int anchor = -1;
  label_vec2 at;
  // The first hit in key order wins where labels overlap. Keys sort as text, so "label 10" is
  // tried before "label 2".
  for (const auto& [name, label] : GetLabels()) {
    if (!LabelTakesPart(*label)) continue;
    if (camera_) label->SetViewport(camera_->GetViewportWidth(), camera_->GetViewportHeight());
    if (label->HitTest(s.x, s.y, tolerancePx, fonts_, cameraMatrix, anchor, at)) {
      hit = label;
      break;
    }
  }
  // A press on empty canvas deselects even with Ctrl held, and the callback runs only if something
  // was selected.
  if (!hit) {
    const bool hadSelection = !selection_.empty();
    selection_.clear();
    if (hadSelection) NotifySelection();
    return false;
  }
  draggedAnchor_ = anchor;
  // With A and B selected, pressing the body of B keeps both, so they can be dragged together;
  // pressing C leaves only C, or A, B and C with Ctrl. Hitting an anchor always reduces the
  // selection to that label, since the anchor index belongs to it alone.
  if ((!selection_.count(hit) && modifierState != CtrlHeld) || draggedAnchor_ != -1) selection_.clear();
  selection_.insert(hit);
  // The world reference is the point reported by the hit test, while the window reference is the
  // cursor itself; OnLeftUp measures its two displacements from these.
  dragPoints_ = {ToWorld(at.x, at.y, s.z)};
  pressScreen_ = {s};
  preview_.clear();
  pressed_ = true;
  NotifySelection();
  return true;
}

// The preview is read as pairs of points, so the four sides need eight points and each corner
// appears twice. A label without a screen rectangle adds nothing.
void LabelGUIManager::AppendBodyPreview(LabelValidator& label, double dx, double dy) {
  const ci::math::mat4 cameraMatrix = camera_ ? camera_->GetCombined() : ci::math::mat4();
  label_vec2 position, content, corner, size;
  if (!label.GetScreenRect(fonts_, cameraMatrix, position, content, corner, size, true, -1, 1.0)) return;
  const double x = corner.x + dx, y = corner.y + dy, w = size.x, h = size.y;
  for (const point2& p : {point2(x, y), point2(x + w, y), point2(x + w, y), point2(x + w, y + h), point2(x + w, y + h),
                          point2(x, y + h), point2(x, y + h), point2(x, y)})
    preview_.push_back(p);
}

// Adds ten points: a line from the fixed end to the moved anchor, then the four sides of a square
// around that anchor. Only the anchor and its square get the offset; the fixed end stays put.
void LabelGUIManager::AppendAnchorPreview(LabelValidator& label, double dx, double dy, double d) {
  const ci::math::mat4 cameraMatrix = camera_ ? camera_->GetCombined() : ci::math::mat4();
  label_vec2 position, content, corner, size;
  if (!label.GetScreenRect(fonts_, cameraMatrix, position, content, corner, size, true, draggedAnchor_, 1.0)) return;
  // Kept now because the calls below reuse `position`.
  const point2 a(position.x, position.y);
  point2 r;
  const int other = draggedAnchor_ == 0 ? 1 : 0;
  // Asking for anchor 1 only probes whether the label has a second point; the next call overwrites
  // its results with the opposite end. A label with one leader point falls through to the position
  // of its body.
  if (label.GetScreenRect(fonts_, cameraMatrix, position, content, corner, size, true, 1, 1.0) &&
      label.GetScreenRect(fonts_, cameraMatrix, position, content, corner, size, true, other, 1.0)) {
    r = point2(position.x, position.y);
  } else if (label.GetScreenRect(fonts_, cameraMatrix, position, content, corner, size, true, -1, 1.0)) {
    r = point2(position.x, position.y);
  }
  preview_.push_back(r);
  for (const point2& p : {a, point2(a.x - d, a.y - d), point2(a.x + d, a.y - d), point2(a.x + d, a.y - d),
                          point2(a.x + d, a.y + d), point2(a.x + d, a.y + d), point2(a.x - d, a.y + d),
                          point2(a.x - d, a.y + d), point2(a.x - d, a.y - d)})
    preview_.push_back(point2(p.x + dx, p.y + dy));
}

bool LabelGUIManager::OnMouseMove(const point3& world, bool, bool, double tolerance) {
  if (!pressed_ || pressScreen_.empty()) return false;
  const point3 s = ToScreen(world);
  const double dx = s.x - pressScreen_[0].x, dy = s.y - pressScreen_[0].y;
  // Rebuilt from the total offset since the press, so no error adds up over many small moves.
  preview_.clear();
  // Ten points is the larger of the two outlines, the anchor one; a body takes eight.
  preview_.reserve(10 * selection_.size());
  // Half the side of the anchor square: a tolerance of 4 pixels gives 8, hence a square 16 pixels
  // wide.
  const double d = 2 * (camera_ ? camera_->WorldToPixels(tolerance) : tolerance);
  for (const LabelPtr& label : selection_) {
    if (!LabelTakesPart(*label)) continue;
    if (camera_) label->SetViewport(camera_->GetViewportWidth(), camera_->GetViewportHeight());
    if (draggedAnchor_ == -1)
      AppendBodyPreview(*label, dx, dy);
    else
      AppendAnchorPreview(*label, dx, dy, d);
  }
  return true;
}

bool LabelGUIManager::OnLeftUp(const point3& world, double) {
  const point3 r = ToScreen(world);
  // A press too short to be a drag is a click: the selection made by OnLeftDown stands and no
  // label moves, even if the cursor shifted a little.
  if (!ci::geometry::is_drag(pressTime_, Now())) {
    preview_.clear();
    pressed_ = false;
    return true;
  }
  if (!pressed_ || dragPoints_.empty() || pressScreen_.empty()) return false;
  const bool is3d = camera_ && camera_->Is3D();
  const label_vec3 w(static_cast<float>(world.x - dragPoints_[0].x), static_cast<float>(world.y - dragPoints_[0].y),
                     is3d ? static_cast<float>(world.z - dragPoints_[0].z) : 0.0f);
  // The vertical part is reversed, so up is positive here, unlike in the preview. A press at (100,
  // 200) released at (130, 180) gives (30, 20), while the preview was shifted by (30, -20).
  const label_vec2 s(static_cast<float>(r.x - pressScreen_[0].x), static_cast<float>(pressScreen_[0].y - r.y));
  // Each label gets both displacements, so the editor need not ask for its kind.
  for (const LabelPtr& label : selection_)
    if (LabelTakesPart(*label)) label->Move(s, w, draggedAnchor_);
  preview_.clear();
  pressed_ = false;
  draggedAnchor_ = -1;
  NotifySelection();
  return true;
}

// Only the cursor is used; SnapCursor finds its own reference in the drag state, and a
// perpendicular is never reported.
bool LabelGUIManager::Snap(const point2& cursor, const point2&, point2& snapped, point2& feature, double, double,
                           const ci::geometry::SnapSwitches&, bool& perpendicularFound) {
  perpendicularFound = false;
  const bool placed = SnapCursor(cursor, snapped);
  feature = snapped;
  return placed;
}

bool LabelGUIManager::SnapCursor(const point2& cursor, point2& out) {
  bool hasReference = false, hasDirection = false;
  point2 reference, direction;
  // The line through both leader points serves as the axis only when a single two-point label is
  // selected and one of its points is the dragged one. Labels do not move before the release, so
  // this line stays fixed during the drag. In other cases the press point is the reference.
  if (selection_.size() == 1 && (draggedAnchor_ == 0 || draggedAnchor_ == 1)) {
    const auto directed = boost::dynamic_pointer_cast<WorldDirectedLabelValidator>(*selection_.begin());
    label_vec3 p0, p1;
    if (directed && directed->GetLeaderPoint(0, p0) && directed->GetLeaderPoint(1, p1)) {
      const label_vec3& dragged = draggedAnchor_ == 0 ? p0 : p1;
      const label_vec3& other = draggedAnchor_ == 0 ? p1 : p0;
      reference = point2(other.x, other.y);
      const point2 u(dragged.x - other.x, dragged.y - other.y);
      const double length = length_of(u);
      if (length > 0) direction = point2(u.x / length, u.y / length);
      hasReference = hasDirection = true;
    }
  }
  if (!hasReference && !dragPoints_.empty()) {
    reference = point2(dragPoints_[0].x, dragPoints_[0].y);
    hasReference = true;
  }
  auto constrain = [&](point2 d, bool& applied) {
    applied = hasDirection ? ApplyAxisConstraintAlong(d, direction) : ApplyAxisConstraint(d);
    return d;
  };
  bool constrained = false;
  point2 target = cursor;
  point2 d(0, 0);
  // If the constraint turns an offset of (3, 4) from reference (1, 1) into (3, 0), the target is
  // (4, 1). When no constraint applies, the reference is withheld and the host snaps the bare
  // cursor.
  if (hasReference) {
    d = constrain(cursor - reference, constrained);
    if (constrained)
      target = reference + d;
    else
      hasReference = false;
  }
  const double length = length_of(d);
  const point2 unit = length > 0 ? point2(d.x / length, d.y / length) : point2(0, 0);
  point2 snapped;
  if (host_ && host_->SnapToBoundary(target, hasReference ? &reference : nullptr, unit, length, snapped)) {
    out = snapped;
    return true;
  }
  if (!constrained) {
    out = cursor;
    return false;
  }
  // The constrained target found no boundary, so the bare cursor is snapped and the result put
  // back on the axis: a snap to (5, 7) with reference (1, 1) and a horizontal axis gives (5, 1).
  // Starting from the cursor covers the case without a host.
  point2 free = cursor;
  const bool snappedFree = host_ && host_->SnapToBoundary(cursor, nullptr, point2(0, 0), 0, free);
  bool again = false;
  out = reference + constrain(free - reference, again);
  return snappedFree || again;
}

LabelPtr LabelGUIManager::CreateLabel(const std::string& kind) {
  const auto dictionary = host_ ? host_->GetSimulatorValidator() : nullptr;
  if (!dictionary) return {};
  std::wstring name;
  make_unique_label_name(name, dictionary);
  const LabelPtr label = make_label_of_kind(kind, name);
  if (!label) return {};
  label->SetUnitsManager(labelUnits_);
  label->SetReportTagFactory(tags_.lock());
  // The host needs no test here, as the dictionary came from it.
  if (auto sample = boost::dynamic_pointer_cast<WorldSampleLabelValidator>(label))
    sample->SetResultManager(host_->GetSampleSource());
  reset_label_map_to_kind(*label, kind);
  // Written after the map is reset to the kind, so these two values are the ones that stand.
  if (kind == kSampleLabelKind) {
    ci::ParameterMap* labelMap = label->GetLabelMap();
    (*labelMap)["text"] = std::wstring();
    (*labelMap)["name"] = name;
  }
  dictionary->Add(label, "labels", narrow_label_name(name));

  // A screen label is skipped because its position is not a world point. With the view centre at
  // (10, 4) and 50 pixels spanning 2 units, the whole label moves by (10, 4). The ends of a
  // dimension label then shift by -2 and +2 in x, whereas the leader point of a directed or sample
  // label gets the full (8, 4). Without a camera all these values are 0.
  if (kind != kScreenLabelKind) {
    double cx = 0, cy = 0;
    float d = 0;
    if (camera_) {
      cx = camera_->GetCurrentView().center.x;
      cy = camera_->GetCurrentView().center.y;
      d = static_cast<float>(camera_->PixelsToWorld(50));
    }
    const label_vec2 still(0, 0);
    label->Move(still, label_vec3(static_cast<float>(cx), static_cast<float>(cy), 0), -1);
    if (kind == kDimensionLabelKind) {
      label->Move(still, label_vec3(-d, 0, 0), 0);
      label->Move(still, label_vec3(d, 0, 0), 1);
    } else if (kind == kDirectedLabelKind || kind == kSampleLabelKind) {
      label->Move(still, label_vec3(static_cast<float>(cx) - d, static_cast<float>(cy), 0), 0);
    }
  }
  selection_ = {label};
  return label;
}

void LabelGUIManager::CloneSelectedLabels() {
  const auto dictionary = host_ ? host_->GetSimulatorValidator() : nullptr;
  if (!dictionary) return;
  for (const LabelPtr& label : selection_) {
    std::wstring name;
    // Looked up anew for each clone, after the previous one was added, so two clones made in one
    // call get different keys.
    make_unique_label_name(name, dictionary);
    dictionary->Add(label->Clone(), "labels", narrow_label_name(name));
  }
  selection_.clear();
}

// The same label may be listed under several keys, so it is removed until no entry refers to it.
// The group is scanned again after each removal, and the loop relies on RemoveValidator dropping
// an entry every time. The selection keeps each label alive meanwhile and is emptied last.
void LabelGUIManager::DeleteSelectedLabels() {
  const auto dictionary = host_ ? host_->GetSimulatorValidator() : nullptr;
  if (dictionary) {
    for (const LabelPtr& label : selection_) {
      auto refers = [&] {
        for (const auto& [key, entry] : dictionary->GetGroup("labels"))
          if (entry.lock() == label) return true;
        return false;
      };
      while (refers()) dictionary->RemoveValidator("labels", label);
    }
  }
  selection_.clear();
}

}  // namespace Ombrelquasite
