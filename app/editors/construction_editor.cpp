/*
 * Turns mouse input into lines, polylines, rectangles, arcs and pasted geometry in a 2D graph, and
 * cuts or removes single arches. Each mouse slot picks a handler by the current tool; the handlers
 * share step, collectedPoints and preview, where preview holds two points per segment. A finished
 * drawing goes through RecordInsertion, which edits the graph and commits one compound result to
 * be undone as a whole. Cutting and removing build their own compounds. SetTool empties the shared
 * gesture state, so it has to run before a new tool's first press.
 */
#include "app/editors/construction_editor.h"

#include "app/editors/snapping.h"

#include <cmath>
#include <functional>
#include <unordered_map>

namespace ci::geometry {

namespace {

using point = ci::math::vec2<double>;

double distance(const point& a, const point& b) { return std::hypot(b.x - a.x, b.y - a.y); }
point midpoint(const point& a, const point& b) { return point((a.x + b.x) / 2, (a.y + b.y) / 2); }
// NaN makes every comparison with a tolerance false, so it would pass the "too short" tests;
// callers check here before the graph is touched.
bool finite(const point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// Drops an unfinished gesture without recording it, so the next press finds step 0 and no points.
// The copied geometry is kept; Reset is what empties it.
template <typename Graph>
void Graph2DGUIManager<Graph>::SetTool(std::int32_t t) {
  this->ClearOverlayTexts();
  this->tool = t;
  this->step = 0;
  this->collectedPoints.clear();
  this->preview.clear();
  this->overlayTexts.clear();
  this->modifierState = Editor::NoModifier;
}

template <typename Graph>
void Graph2DGUIManager<Graph>::Reset() {
  Editor::Reset();
  SetTool(NoTool);
  this->history.Reset();
  this->selector.Clear();
  renderingData.Clear();
  copiedPositions.clear();
  copiedArches.clear();
}

// Until the mouse moves after placing has begun, the preview is empty, so it is built here at the
// last known cursor. The pointer refers to the member itself, so its contents change with the next
// event.
template <typename Graph>
const std::vector<point>* Graph2DGUIManager<Graph>::GetPreviewGeometry() {
  if (this->tool == PlaceTool && this->preview.empty())
    for (const std::int32_t i : copiedArches)
      if (i >= 0 && static_cast<std::size_t>(i) < copiedPositions.size())
        this->preview.push_back(copiedPositions[static_cast<std::size_t>(i)] + cursor);
  return &this->preview;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::Nudge(const point& d) {
  if (this->selector.Empty()) return false;
  this->selector.MoveSelectedNodes(d);
  return true;
}

// ---- Snapping.

template <typename Graph>
std::optional<point> Graph2DGUIManager<Graph>::SnapAnchor() const {
  const auto& pts = this->collectedPoints;
  // In the other steps there is no single point to measure from, for example in step 2 of an arc
  // or rectangle.
  if (this->step != 1) return std::nullopt;
  // The range test relies on the drawing tools being numbered without a gap from LineTool to
  // ArcTool; a tool added between them gets an anchor too.
  if (this->tool >= LineTool && this->tool <= ArcTool) {
    if (!pts.empty()) return pts.back();
    return std::nullopt;
  }
  if (this->tool != MoveTool) return std::nullopt;
  const auto& selected = this->selector.Selected();
  if (selected.size() == 1) {
    // A lone node on a single arch moves relative to the arch's far end.
    const Node* n = selected.front();
    // Anchoring at the far end makes an axis constraint act on the arch's direction, not on the
    // path of the drag.
    if (n->inArches.size() == 1 && n->outArches.empty()) return n->inArches.front()->startNode->position;
    if (n->inArches.empty() && n->outArches.size() == 1) return n->outArches.front()->endNode->position;
  }
  if (!pts.empty()) return pts.back();
  return std::nullopt;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::Snap(const point& c, const point& reference, point& snapped, point& feature,
                                    double tolerance, double angleLimit, const SnapSwitches& rules,
                                    bool& perpendicularFound) {
  const std::optional<point> anchor = SnapAnchor();
  const ConstrainedCursor k = constrain_cursor(*this, c, anchor);
  const bool axis = this->axisConstraint != Editor::NoAxis;
  const Graph& g = *this->graph;
  feature = c;
  // Two results come out: feature is the point that was found, snapped is its place on the
  // constraint line. With anchor (0,0), a constraint that keeps only x and a node at (3,2),
  // feature is (3,2) and snapped is (3,0).
  if (anchor && axis) {
    // A feature near the raw cursor, brought onto the constraint line.
    point candidate;
    const bool found = snap_point(g, c, k.origin, reference, k.direction, k.distance, candidate, tolerance, angleLimit,
                                  rules, false, &perpendicularFound);
    // With no feature near the raw cursor this is only a fallback, so the search goes on below
    // with the constrained cursor instead of returning.
    if (!found) candidate = rules.grid ? reference : c;
    feature = candidate;
    point d = candidate - *anchor;
    this->ApplyAxisConstraint(d);
    snapped = *anchor + d;
    if (found) return true;
  }
  point out;
  if (snap_point(g, k.cursor, k.origin, reference, k.direction, k.distance, out, tolerance, angleLimit, rules, axis,
                 &perpendicularFound)) {
    snapped = feature = out;
    return true;
  }
  snapped = out;
  // Points of an unfinished drawing are not in the graph yet, so the graph search cannot find
  // them; this is what lets a polyline close on its own start. Under a constraint they are
  // skipped, as they could pull the point off the line.
  if (!axis)
    for (const point& p : this->collectedPoints)
      if (distance(p, k.cursor) < tolerance) {
        snapped = feature = p;
        return true;
      }
  // A constrained point counts as snapped even when no feature was near it.
  return axis;
}

// ---- Mouse slots.

template <typename Graph>
bool Graph2DGUIManager<Graph>::OnLeftDown(const point3& p3, double t) {
  const point p(p3.x, p3.y);
  bool handled = false;
  switch (this->tool) {
    case SelectTool: handled = this->selector.OnPress(p, t); break;
    case LineTool: handled = LinePress(p, t); break;
    case PolylineTool: handled = PolylinePress(p, t); break;
    case RectangleTool: handled = RectanglePress(p, t); break;
    case ArcTool: handled = ArcPress(p, t); break;
    case PlaceTool: {
      std::vector<point> positions;
      // Copied positions are offsets from the cursor: an offset of (1,0) placed at (5,5) gives
      // (6,5).
      for (const point& o : copiedPositions) positions.push_back(o + p);
      AddGeometry(positions, copiedArches, true);
      handled = true;
      break;
    }
    case RemoveLineTool: handled = RemoveArchAt(p, t, true); break;
    case CutLineTool: handled = SplitArchAt(p, t); break;
    default: break;
  }
  // Releases compare this time with their own to tell a drag from a click. The second press of a
  // line returns false and so keeps the time of the first press.
  if (handled) this->pressTime = this->Now();
  return handled;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::OnLeftDoubleClick(const point3& p3, double t) {
  const point p(p3.x, p3.y);
  if (this->tool == SelectTool) return this->selector.SelectConnected(p, t);
  if (this->tool == PolylineTool) return FinishPolyline(p, t);
  return false;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::OnLeftUp(const point3& p3, double t) {
  const point q(p3.x, p3.y);
  switch (this->tool) {
    case SelectTool:
    case MoveTool: return this->selector.OnRelease(q, t);
    case LineTool: return LineRelease(q, t);
    case RectangleTool: return RectangleRelease(q, t);
    case ArcTool:
      // Step 3 means that the press has already finished the arc or circle. Its release is
      // consumed here, and only then can a new arc start.
      if (this->step != 3) return false;
      this->step = 0;
      return true;
    default: return false;
  }
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::OnRightUp(const point3& p3, double t) {
  return this->tool == PolylineTool && FinishPolyline(point(p3.x, p3.y), t);
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::OnMouseMove(const point3& p3, bool, bool, double) {
  // Must be stored first: the move handlers take no position and read cursor.
  cursor = point(p3.x, p3.y);
  switch (this->tool) {
    case SelectTool: return this->selector.BuildPreview(cursor);
    case MoveTool: {
      const bool made = this->selector.BuildPreview(cursor);
      // The labels are computed from the preview, so they have to follow BuildPreview.
      MoveLabels();
      return made;
    }
    case LineTool: return LineMove();
    case PolylineTool: return PolylineMove();
    case RectangleTool: return RectangleMove();
    case ArcTool: return ArcMove();
    case PlaceTool:
      this->preview.clear();
      for (const std::int32_t i : copiedArches)
        if (i >= 0 && static_cast<std::size_t>(i) < copiedPositions.size())
          this->preview.push_back(copiedPositions[static_cast<std::size_t>(i)] + cursor);
      return false;
    default: return false;
  }
}

// ---- Texts.

template <typename Graph>
void Graph2DGUIManager<Graph>::ShowLength(const std::wstring& prefix, const point& a, const point& b) {
  const std::wstring length = this->FormatLength(distance(a, b));
  this->statusText = prefix + length;
  const point m = midpoint(a, b);
  // Replaces all earlier labels by this one, at the middle of the segment.
  this->overlayTexts.assign(1, OverlayText{m.x, m.y, 0, length});
}

template <typename Graph>
void Graph2DGUIManager<Graph>::MoveLabels() {
  const auto& pv = this->preview;
  // Lengths only while few segments move: many labels would hide the drawing.
  if (pv.size() >= 10) return;
  this->overlayTexts.resize(pv.size() / 2);
  for (std::size_t i = 0; i + 1 < pv.size(); i += 2) {
    const point m = midpoint(pv[i], pv[i + 1]);
    this->overlayTexts[i / 2] = OverlayText{m.x, m.y, 0, this->FormatLength(distance(pv[i], pv[i + 1]))};
  }
}

// ---- Recording.

template <typename Graph>
bool Graph2DGUIManager<Graph>::RecordInsertion(const std::function<bool(DrawnItems<Graph>&)>& draw) {
  // The compound is committed even when draw fails, so nodes that were drawn before the failure
  // are still in the history. Callers must therefore refuse bad input before they come here,
  // otherwise a record is made for it.
  auto compound = this->BeginCompound();
  auto insert = this->MakeResult(Graph2DOperationResultRoot::Insert);
  DrawnItems<Graph> drawn;
  const bool ok = draw(drawn);
  // Only new nodes are recorded: their arches travel with them.
  insert->nodes = drawn.nodes;
  compound->subResults.push_back(insert);
  this->CommitCompound(compound);
  return ok;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::AddLine(const point& p, const point& q) {
  if (!finite(p) || !finite(q)) return false;
  return RecordInsertion([&](DrawnItems<Graph>& d) { return add_line(*this->graph, p, q, &d); });
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::AddRectangle(const point& c0, const point& c1) {
  if (!finite(c0) || !finite(c1)) return false;
  return RecordInsertion([&](DrawnItems<Graph>& d) { return add_rectangle(*this->graph, c0, c1, &d); });
}

// A negative width or height extends the rectangle to the other side of the corner. Sizes that are
// not finite make the opposite corner not finite, which AddRectangle refuses.
template <typename Graph>
bool Graph2DGUIManager<Graph>::AddRectangleBySize(const point& corner, double width, double height) {
  return AddRectangle(corner, point(corner.x + width, corner.y + height));
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::AddArc(const point& p1, const point& p2, const point& p3) {
  ArcGeometry arc;
  // A failed computation returns before RecordInsertion, so it leaves no record.
  if (!compute_arc(p1, p2, p3, circleArches, arc)) return false;
  return RecordInsertion([&](DrawnItems<Graph>& d) {
    return add_polyline(*this->graph, arc_polyline(arc), &d);
  });
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::AddArcByRadius(const point& p1, const point& p2, double r) {
  point centre;
  if (!arc_centre_from_radius(p1, p2, r, centre)) return false;
  // The centre takes the place of the third point, which in the mouse gesture is the third press.
  return AddArc(p1, p2, centre);
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::AddCircle(const point& centre, double r) {
  if (!finite(centre) || !std::isfinite(r)) return false;
  return RecordInsertion([&](DrawnItems<Graph>& d) {
    return add_polyline(*this->graph, circle_points(centre, r, circleArches), &d);
  });
}

// Each arch is two successive indices into positions: with positions a, b, c the pairs 0, 1, 1, 2
// draw a-b and b-c.
template <typename Graph>
bool Graph2DGUIManager<Graph>::AddGeometry(const std::vector<point>& positions, const std::vector<std::int32_t>& pairs,
                                           bool selectNew) {
  // Malformed geometry is refused before anything is recorded.
  if (pairs.size() % 2 != 0 || positions.size() < 2) return false;
  for (const std::int32_t i : pairs)
    if (i < 0 || static_cast<std::size_t>(i) >= positions.size()) return false;
  for (const point& p : positions)
    if (!finite(p)) return false;
  // The drawn items live only inside RecordInsertion, so the new nodes are copied out for the
  // selection, which is made after the commit.
  std::vector<Node*> made;
  const bool ok = RecordInsertion([&](DrawnItems<Graph>& d) {
    const bool added = add_geometry(*this->graph, positions, pairs, &d);
    made = d.nodes;
    return added;
  });
  if (ok && selectNew) this->selector.SelectNodesInWindow(made);
  return ok;
}

// Takes the arches whose two ends are both selected; a selected node without such an arch is not
// copied. Positions come out absolute, while PlaceTool adds the cursor to the ones it is given.
template <typename Graph>
void Graph2DGUIManager<Graph>::CopySelection(std::vector<point>& positions, std::vector<std::int32_t>& pairs) const {
  std::unordered_map<const Node*, std::int32_t> index;
  auto indexOf = [&](const Node* n) {
    // A node gets its index when first met, equal to the place its position is about to take. For
    // a later arch emplace finds the old entry, so a shared node is stored once.
    auto [it, added] = index.emplace(n, static_cast<std::int32_t>(positions.size()));
    if (added) positions.push_back(n->position);
    return it->second;
  };
  const auto& selected = this->selector.Selected();
  for (const Node* n : selected)
    for (const Arch* a : n->outArches)
      if (selected.contains(a->endNode)) {
        pairs.push_back(indexOf(a->startNode));
        pairs.push_back(indexOf(a->endNode));
      }
}

// All checks come before SetTool, so refused geometry leaves the current tool and its gesture
// untouched.
template <typename Graph>
bool Graph2DGUIManager<Graph>::StartPlacingGeometry(const std::vector<point>& positions,
                                                    const std::vector<std::int32_t>& pairs) {
  if (pairs.size() % 2 != 0) return false;
  for (const std::int32_t i : pairs)
    if (i < 0 || static_cast<std::size_t>(i) >= positions.size()) return false;
  for (const point& p : positions)
    if (!finite(p)) return false;
  SetTool(PlaceTool);
  copiedPositions = positions;
  copiedArches = pairs;
  return true;
}

// The box query only narrows the choice, since an arch can cross the box and still be farther than
// t from p. The first match is returned, which need not be the nearest.
template <typename Graph>
typename Graph2DGUIManager<Graph>::Arch* Graph2DGUIManager<Graph>::ArchAt(const point& p, double t) const {
  std::vector<Arch*> candidates;
  this->graph->GetArchesInBox(point(p.x - t, p.y - t), point(p.x + t, p.y + t), candidates, true);
  for (Arch* a : candidates)
    if (point_on_segment(*a, p, t)) return a;
  return nullptr;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::RemoveArchAt(const point& p, double t, bool record) {
  if (!finite(p)) return false;
  Arch* arch = ArchAt(p, t);
  if (!arch) return false;
  auto compound = this->BeginCompound();
  auto remove = this->MakeResult(Graph2DOperationResultRoot::Remove);
  remove->arches = {arch};
  // The call also fills remove->nodes, so the record carries nodes along with the arch.
  this->graph->RemoveArches(remove->arches, true, &remove->nodes);
  compound->subResults.push_back(remove);
  this->NotifyChangeListeners();
  this->MarkDrawingStale();
  // Without record the change still reaches the listeners and the drawing, but the compound is
  // dropped and the history cannot bring the arch back.
  if (record) this->history.Push(compound);
  return true;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::SplitArchAt(const point& p, double t) {
  if (!finite(p)) return false;
  std::vector<Arch*> candidates;
  this->graph->GetArchesInBox(point(p.x - t, p.y - t), point(p.x + t, p.y + t), candidates, true);
  Arch* arch = nullptr;
  double s = 0;
  for (Arch* a : candidates) {
    if (!point_on_segment(*a, p, t)) continue;
    // Distance along the arch from its start, by projection on its direction, which has to be of
    // unit length. For an arch from (0,0) to (10,0) and a click at (3,0.2), s is 3 and the cut
    // falls at (3,0), on the arch and not at the click.
    s = (p.x - a->v1.x) * a->dir.x + (p.y - a->v1.y) * a->dir.y;
    // Both pieces must be longer than t. With t = 0.5 and length 10, s has to lie between 0.5 and
    // 9.5, and an arch no longer than 2t cannot be cut. A candidate that fails gives way to the
    // next one.
    if (t < s && s < a->length - t) {
      arch = a;
      break;
    }
  }
  if (!arch) return false;
  Node* start = arch->startNode;
  Node* end = arch->endNode;
  const point at = arch->v1 + arch->dir * s;
  Graph& g = *this->graph;
  // The old arch goes first, but its end nodes must stay, because the two pieces are attached to
  // them next.
  g.RemoveArches(std::vector<Arch*>{arch}, false);
  // Each step runs only if the one before succeeded, so a null second stands for a failure
  // anywhere in the chain.
  Node* middle = g.AddNode(at);
  Arch* first = middle ? g.AddArch(start, middle) : nullptr;
  Arch* second = first ? g.AddArch(middle, end) : nullptr;
  if (!second) {
    // The graph refused a piece: put the arch back as it was.
    if (first) g.RemoveArches(std::vector<Arch*>{first}, false);
    if (middle) g.RemoveNodes(std::vector<Node*>{middle}, false);
    g.InsertArch(arch);
    return false;
  }
  // Built only after the graph has accepted both pieces, so a failed cut leaves no record. The
  // removal is listed before the insertion, in the order the graph was edited.
  auto compound = this->BeginCompound();
  auto remove = this->MakeResult(Graph2DOperationResultRoot::Remove);
  remove->arches = {arch};
  compound->subResults.push_back(remove);
  auto insert = this->MakeResult(Graph2DOperationResultRoot::Insert);
  insert->nodes = {middle};
  insert->arches = {first, second};
  compound->subResults.push_back(insert);
  this->CommitCompound(compound);
  return true;
}

// ---- Gestures.

template <typename Graph>
void Graph2DGUIManager<Graph>::EndGesture() {
  // Keeps the tool, so the next press starts another shape of the same kind. It sets step to 0, so
  // a caller that needs another step must set it afterwards.
  this->step = 0;
  this->collectedPoints.clear();
  this->preview.clear();
}

// Needs two collected points. The gesture ends even if the line is refused.
template <typename Graph>
void Graph2DGUIManager<Graph>::FinishLine() {
  AddLine(this->collectedPoints[0], this->collectedPoints[1]);
  EndGesture();
}

template <typename Graph>
void Graph2DGUIManager<Graph>::FinishRectangle() {
  AddRectangle(this->collectedPoints[0], this->collectedPoints[1]);
  EndGesture();
}

// Only the first press changes anything. A second press merely checks the length and returns
// false; the line itself is drawn on release.
template <typename Graph>
bool Graph2DGUIManager<Graph>::LinePress(const point& p, double t) {
  auto& pts = this->collectedPoints;
  if (this->step == 0) {
    pts.assign(1, p);
    this->preview.clear();
    this->step = 1;
    return true;
  }
  if (distance(p, pts.back()) < t) throw Editor::ZeroSize;
  return false;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::LineRelease(const point& q, double t) {
  if (this->step != 1 || this->collectedPoints.empty()) return false;
  // Serves both ways of drawing: pressing and dragging to the end, or clicking twice. The release
  // of a first click is too quick or too near, so it returns false and the line waits for its
  // second point.
  if (!is_drag(this->pressTime, this->Now()) || distance(q, this->collectedPoints.front()) < t) return false;
  this->collectedPoints.push_back(q);
  FinishLine();
  return true;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::LineMove() {
  if (this->step != 1 || this->collectedPoints.empty()) return false;
  const point first = this->collectedPoints.front();
  this->preview = {first, cursor};
  ShowLength(L"l: ", first, cursor);
  return true;
}

// The last preview pair is the open segment that follows the cursor. After a press at A the
// preview is A, A; adding B turns it into A, B, B, B, which is the fixed segment A-B and a new
// open one at B.
template <typename Graph>
bool Graph2DGUIManager<Graph>::AddPolylinePoint(const point& p) {
  if (!finite(p)) return false;
  if (this->step == 0) {
    this->collectedPoints.clear();
    this->preview = {p, p};
    this->step = 1;
  }
  this->collectedPoints.push_back(p);
  this->preview.back() = p;
  this->preview.push_back(p);
  this->preview.push_back(p);
  return true;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::PolylinePress(const point& p, double t) {
  if (this->step == 0) {
    this->collectedPoints.assign(1, p);
    this->preview = {p, p};
    this->step = 1;
    return true;
  }
  if (distance(p, this->collectedPoints.back()) < t) throw Editor::ZeroSize;
  return AddPolylinePoint(p);
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::PolylineMove() {
  if (this->step != 1 || this->preview.size() < 2) return false;
  this->preview.back() = cursor;
  // The last point but one is the start of the open segment, so the label shows that segment and
  // not the whole polyline.
  ShowLength(L"l: ", this->preview[this->preview.size() - 2], cursor);
  return true;
}

// The position p serves only for the size check and is not added: the polyline consists of the
// points collected before. When the check throws, the gesture stays open.
template <typename Graph>
bool Graph2DGUIManager<Graph>::FinishPolyline(const point& p, double t) {
  if (this->step != 1 || this->collectedPoints.empty()) return false;
  if (this->collectedPoints.size() == 1 && distance(p, this->collectedPoints.back()) < t) throw Editor::ZeroSize;
  const std::vector<point> points = this->collectedPoints;
  RecordInsertion([&](DrawnItems<Graph>& d) { return add_polyline(*this->graph, points, &d); });
  EndGesture();
  return true;
}

template <typename Graph>
point Graph2DGUIManager<Graph>::RectangleCorner(const point& at) const {
  point r = at;
  if (this->step == 2 && this->collectedPoints.size() >= 2) {
    // The base line lies along an axis; the corner keeps its far end's other
    // coordinate.
    const point c0 = this->collectedPoints[0], c1 = this->collectedPoints[1];
    // With a base from (0,0) to (4,0.01) and the cursor at (7,3), x is held at 4 and the corner is
    // (4,3). For a mostly vertical base y is held instead.
    if (std::abs(c0.y - c1.y) < std::abs(c0.x - c1.x))
      r.x = c1.x;
    else
      r.y = c1.y;
  }
  return r;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::RectanglePress(const point& p, double t) {
  auto& pts = this->collectedPoints;
  if (this->step == 0) {
    pts.assign(1, p);
    this->step = 1;
    return true;
  }
  if (this->step == 1) {
    // The second press decides the mode. From (0,0) with t = 0.1, a press at (4,0.05) fixes a base
    // line, one at (4,3) is left for the release to finish as a diagonal, and one at (0.05,0.05)
    // is refused as empty.
    const bool wide = std::abs(p.x - pts[0].x) >= t, tall = std::abs(p.y - pts[0].y) >= t;
    if (wide && tall) return false;
    if (!wide && !tall) throw Editor::ZeroSize;
    pts.push_back(p);
    this->step = 2;
    return true;
  }
  if (pts.size() >= 2 && distance(p, pts[1]) < t) throw Editor::ZeroSize;
  return false;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::RectangleRelease(const point& q, double t) {
  auto& pts = this->collectedPoints;
  if (this->step == 1 && !pts.empty()) {
    // Both sides must reach t, so the release of the first click does not end the gesture.
    if (!is_drag(this->pressTime, this->Now()) || std::abs(q.x - pts[0].x) < t || std::abs(q.y - pts[0].y) < t)
      return false;
    pts.push_back(q);
    FinishRectangle();
    return true;
  }
  if (this->step == 2 && pts.size() >= 2) {
    const point r = RectangleCorner(q);
    // The release of the press that fixed the base also arrives here. It still lies within t of
    // the base line, so it is turned away and the gesture waits for the height.
    if (std::abs(r.x - pts[0].x) < t || std::abs(r.y - pts[0].y) < t) return false;
    // FinishRectangle reads points 0 and 1, so the end of the base is overwritten by the opposite
    // corner.
    pts[1] = r;
    pts.resize(2);
    FinishRectangle();
    return true;
  }
  return false;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::RectangleMove() {
  if ((this->step != 1 && this->step != 2) || this->collectedPoints.empty()) return false;
  const point c0 = this->collectedPoints[0];
  const point r = RectangleCorner(cursor);
  // Four sides as point pairs: c0-b and r-d carry the width label, b-r and d-c0 the height label.
  const point b(r.x, c0.y), d(c0.x, r.y);
  this->preview = {c0, b, b, r, r, d, d, c0};
  const std::wstring w = this->FormatLength(std::abs(r.x - c0.x));
  const std::wstring h = this->FormatLength(std::abs(r.y - c0.y));
  this->statusText = w + L" x " + h;
  const point m1 = midpoint(c0, b), m2 = midpoint(d, r), m3 = midpoint(b, r), m4 = midpoint(c0, d);
  this->overlayTexts = {OverlayText{m1.x, m1.y, 0, w}, OverlayText{m2.x, m2.y, 0, w},
                        OverlayText{m3.x, m3.y, 0, h}, OverlayText{m4.x, m4.y, 0, h}};
  return true;
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::ArcPress(const point& p, double t) {
  auto& pts = this->collectedPoints;
  switch (this->step) {
    case 0:
      pts.assign(1, p);
      this->step = 1;
      return true;
    case 1:
      if (distance(p, pts[0]) < t) throw Editor::ZeroSize;
      // Under ShiftRule the first point is the centre and the second press sets the radius, so a
      // circle needs two presses where an arc needs three.
      if (this->axisConstraint == Editor::ShiftRule) {
        AddCircle(pts[0], distance(p, pts[0]));
        EndGesture();
        // Has to follow EndGesture, which sets step to 0. Step 3 ignores further presses until the
        // release is consumed.
        this->step = 3;
        return true;
      }
      pts.push_back(p);
      this->step = 2;
      return true;
    case 2:
      AddArc(pts[0], pts[1], p);
      EndGesture();
      this->step = 3;
      return true;
    default:
      return false;
  }
}

template <typename Graph>
bool Graph2DGUIManager<Graph>::ArcMove() {
  auto& pv = this->preview;
  const auto& pts = this->collectedPoints;
  if (this->step == 1 && !pts.empty()) {
    pv.clear();
    const point c = pts[0];
    if (this->axisConstraint == Editor::ShiftRule) {
      const double r = distance(c, cursor);
      point prev = c + point(r, 0);
      // The outline is closed: the chords start at angle 0 and the last one ends at a full turn.
      // With circleArches = 4 they end at 90, 180, 270 and 360 degrees.
      for (int k = 1; k <= circleArches; ++k) {
        const double a = k * kArcTwoPi / circleArches;
        const point next = c + point(r * std::cos(a), r * std::sin(a));
        pv.push_back(prev);
        pv.push_back(next);
        prev = next;
      }
    }
    // The line from the first point to the cursor comes last; for a circle it is the radius.
    pv.push_back(c);
    pv.push_back(cursor);
    ShowLength(L"l: ", c, cursor);
    return true;
  }
  if (this->step == 2 && pts.size() >= 2) {
    pv.clear();
    ArcGeometry arc;
    // When the points give no arc, the preview stays empty, and true is returned because the old
    // one has been cleared.
    if (!compute_arc(pts[0], pts[1], cursor, circleArches, arc)) return true;
    // Steps of the arc's own angular step, then its end.
    auto on = [&](double a) { return arc.centre + point(arc.radius * std::cos(a), arc.radius * std::sin(a)); };
    point prev = on(arc.a0);
    // Relies on a positive step. With a0 = 0, step = 0.5 and a1 = 1.2 the loop draws 0 to 0.5 and
    // 0.5 to 1.0, and the pair added after it closes 1.0 to 1.2, so the arc ends exactly at a1
    // despite rounding in the sum.
    for (double a = arc.a0 + arc.step; a < arc.a1; a += arc.step) {
      const point next = on(a);
      pv.push_back(prev);
      pv.push_back(next);
      prev = next;
    }
    pv.push_back(prev);
    pv.push_back(on(arc.a1));
    this->statusText = L"r: " + this->FormatLength(arc.radius);
    this->overlayTexts.clear();
    if (pv.size() >= 2) {
      const point m = midpoint(pv[0], pv[1]);
      this->overlayTexts.push_back(OverlayText{m.x, m.y, 0, this->statusText});
    }
    return true;
  }
  return false;
}

// The member definitions are in this source file, so other sources can link only against the
// instantiation made here; another graph type needs its own line.
template class Graph2DGUIManager<ci::heat_conduction_2d::lines_graph_t>;

}  // namespace ci::geometry
