/*
 * Turns labels held as parameter maps into movable, hit-testable and drawable objects, and builds
 * them by kind name. The map is the shared state: moves rewrite its points and invalidate the
 * label, validation recomputes derived text such as a measured length or a sampled value, and
 * drawing projects the points and appends commands to a list. Projected pixels count upwards from
 * the bottom of the viewport, while hit tests receive y counted from the top, so conversions
 * appear wherever the two meet. A new label takes two steps with the same kind name:
 * make_label_of_kind, then reset_label_map_to_kind.
 */
#include "app/labels/label_kinds.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/units.h"
#include "app/labels/label_descriptors.h"
#include "engine/core/parameter_descriptor.h"

namespace Ombrelquasite {

namespace {

// Lets the draw code read options from a label that has no map, so that each lookup falls back to
// its default instead of needing a null check.
const ci::ParameterMap& map_or_empty(const ci::ParameterMap* map) {
  return map ? *map : ci::empty_parameter_map();
}

// A missing entry counts as the world origin, because p keeps its starting value.
label_vec3 point_or_origin(const ci::ParameterMap& labelMap, const char* key) {
  label_vec3 p(0, 0, 0);
  ci::get_parameter(key, labelMap, p);
  return p;
}

// A zero vector stays zero rather than being divided by its length. Two measured points on the
// same pixel therefore give a zero direction and normal, not NaN coordinates.
label_vec2 normalised(label_vec2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 0 ? label_vec2(v.x / length, v.y / length) : label_vec2(0, 0);
}

// Brings the inputs up to date; false when one fails.
bool validate_inputs(const std::vector<ci::AlgorithmValidatorWeakPtr>& inputs) {
  // The loop runs over a copy, so a change to the label's own list while an input validates cannot
  // upset the iteration. Inputs that have expired are skipped and do not count as failures.
  const std::vector<ci::AlgorithmValidatorWeakPtr> copy = inputs;
  for (const auto& input : copy)
    if (ci::AlgorithmValidatorPtr v = input.lock(); v && !v->Validate()) return false;
  return true;
}

LabelDrawCommand strip(LabelDrawCommand::Kind kind, std::vector<label_vec2> points, const label_color& color,
                       float width, bool stipple) {
  LabelDrawCommand c;
  c.kind = kind;
  c.points = std::move(points);
  c.color = color;
  c.lineWidth = width;
  c.stipple = stipple;
  return c;
}

LabelDrawCommand markers(std::vector<label_vec2> points, const label_color& color, bool selected) {
  LabelDrawCommand c;
  c.kind = LabelDrawCommand::kPoints;
  c.points = std::move(points);
  c.color = color;
  // The larger size is the sign of selection at the anchor points; the colour does not change.
  c.pointSize = selected ? 6.0f : 4.0f;
  return c;
}

}  // namespace

// Anchor i uses this key directly, while point index i + 1 refers to the same entry, because index
// 0 is the box position.
std::string leader_point_key(int i) { return "point_position_" + std::to_string(i); }

// ---- screen --------------------------------------------------------------------------

LabelPtr ScreenLabelValidator::Clone() const { return boost::make_shared<ScreenLabelValidator>(*this); }

// The stored position is a fraction of the viewport, so the pixel travel is divided by the
// viewport size: 100 px to the right in a 1000 px wide viewport adds 0.1 to x. The world
// displacement and the anchor play no part.
void ScreenLabelValidator::Move(const label_vec2& pixelDelta, const label_vec3&, int) {
  if (ci::ParameterMap* map = GetLabelMap()) {
    label_vec2 p(0, 0);
    ci::get_parameter("position", *map, p);
    (*map)["position"] = label_vec2(p.x + pixelDelta.x / static_cast<float>(viewportWidth_),
                                    p.y + pixelDelta.y / static_cast<float>(viewportHeight_));
  }
  Invalidate();
}

// The reverse of the scaling in Move: (0.5, 0.5) in a 1000 x 800 viewport gives (500, 400). The
// camera is ignored, so the label keeps its place when the view pans or zooms.
label_vec2 ScreenLabelValidator::GetScreenPosition(const ci::ParameterMap& labelMap, const ci::math::mat4&) const {
  label_vec2 p;
  if (!ci::get_parameter("position", labelMap, p)) return label_vec2(0, 0);
  return label_vec2(static_cast<float>(viewportWidth_) * p.x, static_cast<float>(viewportHeight_) * p.y);
}

// ---- world ---------------------------------------------------------------------------

LabelPtr WorldLabelValidator::Clone() const { return boost::make_shared<WorldLabelValidator>(*this); }

bool WorldLabelValidator::AddToPoint(const std::string& key, const label_vec3& delta) {
  ci::ParameterMap* map = GetLabelMap();
  if (!map) return false;
  label_vec3 p(0, 0, 0);
  // Must be read before the assignment below, which creates the entry; afterwards a new point
  // could not be told from an old one.
  const bool existed = ci::get_parameter(key, *map, p);
  (*map)[key] = p + delta;
  return existed;
}

// Only the world displacement counts, so the label stays pinned to the section whatever the zoom
// was during the drag.
void WorldLabelValidator::Move(const label_vec2&, const label_vec3& worldDelta, int) {
  AddToPoint("position", worldDelta);
  Invalidate();
}

// Any index but 0, or a label without a map, leaves out as the caller passed it, so callers should
// initialise it.
void WorldLabelValidator::GetPoint(int index, label_vec3& out) const {
  if (index == 0)
    if (const ci::ParameterMap* map = GetLabelMap()) ReadPoint(*map, "position", out);
}

void WorldLabelValidator::SetPoint(int index, const label_vec3& value) {
  if (index == 0)
    if (ci::ParameterMap* map = GetLabelMap()) (*map)["position"] = value;
}

label_vec2 WorldLabelValidator::GetScreenPosition(const ci::ParameterMap& labelMap,
                                                  const ci::math::mat4& camera) const {
  return ProjectToPixels(point_or_origin(labelMap, "position"), camera);
}

bool WorldLabelValidator::GetLeaderPoint(int i, label_vec3& out) const {
  const ci::ParameterMap* map = GetLabelMap();
  return map && ReadPoint(*map, leader_point_key(i), out);
}

// ---- directed ------------------------------------------------------------------------

LabelPtr WorldDirectedLabelValidator::Clone() const {
  return boost::make_shared<WorldDirectedLabelValidator>(*this);
}

// Shifts the index by one for the leader points: 1 reads "point_position_0" and 2 reads
// "point_position_1".
void WorldDirectedLabelValidator::GetPoint(int index, label_vec3& out) const {
  if (index == 0)
    WorldLabelValidator::GetPoint(0, out);
  else if (index >= 1)
    GetLeaderPoint(index - 1, out);
}

void WorldDirectedLabelValidator::SetPoint(int index, const label_vec3& value) {
  // The range check matters for writing, since an assignment would create a stray map entry.
  // GetAnchorCount is virtual: index 2 is refused on a directed label, which has 2 points, but
  // sets "point_position_1" on a dimension, which has 3.
  if (index < 0 || index >= GetAnchorCount()) return;
  if (index == 0) {
    WorldLabelValidator::SetPoint(0, value);
  } else if (ci::ParameterMap* map = GetLabelMap()) {
    (*map)[leader_point_key(index - 1)] = value;
  }
}

// Moving the box (-1) leaves the leader point where it is, so the leader line stretches. Any other
// anchor value moves the first leader point and leaves the box; a kind with more leader points has
// to override this.
void WorldDirectedLabelValidator::Move(const label_vec2& pixelDelta, const label_vec3& worldDelta, int anchor) {
  if (anchor == -1) {
    WorldLabelValidator::Move(pixelDelta, worldDelta, anchor);
    return;
  }
  if (AddToPoint(leader_point_key(0), worldDelta)) Invalidate();
}

// Leader points are tested before the box, so an anchor lying under the box can still be grabbed.
// The tolerance is in pixels and spans a square around the point, its edges excluded. When two
// anchors overlap, the lower index wins.
bool WorldDirectedLabelValidator::HitTest(double x, double y, double tolerance, const LabelFonts& fonts,
                                          const ci::math::mat4& camera, int& anchor, label_vec2& position) {
  anchor = -1;
  // Turns the top-down cursor row into the bottom-up coordinate of projected points: y = 286 in an
  // 800 px high viewport becomes 514.
  const double up = viewportHeight_ - y;
  for (int i = 0; i < leaderPointCount_; ++i) {
    label_vec3 point;
    if (!GetLeaderPoint(i, point)) continue;
    const label_vec2 s = ProjectToPixels(point, camera);
    if (std::abs(x - s.x) < tolerance && std::abs(up - s.y) < tolerance) {
      anchor = i;
      // Hands the point back as a top-down row, so s.y = 0 becomes row 799 in a viewport 800 px
      // high.
      position = label_vec2(s.x, static_cast<float>(viewportHeight_) - 1 - s.y);
      return true;
    }
  }
  return LabelValidator::HitTest(x, y, tolerance, fonts, camera, anchor, position);
}

bool WorldDirectedLabelValidator::GetScreenRect(const LabelFonts& fonts, const ci::math::mat4& camera,
                                                label_vec2& position, label_vec2& content, label_vec2& corner,
                                                label_vec2& size, bool flip, int anchor, double scale) {
  // A negative anchor asks for the box itself. Otherwise the result is an empty rectangle at the
  // projected leader point, or false when the index is past the leader count or the point is not
  // in the map.
  if (anchor < 0)
    return LabelValidator::GetScreenRect(fonts, camera, position, content, corner, size, flip, anchor, scale);
  label_vec3 point;
  if (anchor >= leaderPointCount_ || !GetLeaderPoint(anchor, point)) return false;
  position = ProjectToPixels(point, camera);
  if (flip) position.y = static_cast<float>(viewportHeight_) - position.y;
  corner = position;
  content = size = label_vec2(0, 0);
  return true;
}

// Each axis is decided on its own. With a corner at 100 and an extent of 32, a target at 140 gives
// 132, one at 110 gives the middle, 116, and one at 90 gives 100. A target exactly on the far
// edge, 132, still gives the middle.
label_vec2 WorldDirectedLabelValidator::LeaderStart(const label_vec2& c, const label_vec2& d, const label_vec2& p) {
  auto along = [](float corner, float extent, float target) {
    if (target > corner + extent) return corner + extent;
    if (target > corner) return corner + 0.5f * extent;
    return corner;
  };
  return label_vec2(along(c.x, d.x, p.x), along(c.y, d.y, p.y));
}

void WorldDirectedLabelValidator::Draw(const DrawParameters& p, LabelDrawList& out) {
  Pen pen;
  const ci::ParameterMap& labelMap = map_or_empty(GetLabelMap());
  if (!BeginDraw(p, GetText(labelMap), pen)) return;
  // The body comes first because its layout supplies the corner and size from which the leader
  // starts.
  const Layout l = DrawBody(p, pen, out);
  const label_vec2 target = ProjectToPixels(point_or_origin(labelMap, "point_position_0"), p.camera);
  const label_color border = label_color_entry(labelMap, "border_color", label_color(0, 0, 0, 1));
  // Takes the border's colour but forces full opacity, so the leader and its marker stay visible
  // when the border is transparent.
  const label_color line(border.x, border.y, border.z, 1);
  out.commands.push_back(strip(LabelDrawCommand::kLineStrip, {LeaderStart(l.corner, l.size, target), target}, line,
                               pen.width, pen.stipple));
  out.commands.push_back(markers({target}, line, p.selected));
}

// ---- dimension -----------------------------------------------------------------------

WorldDimensionLabelValidator::WorldDimensionLabelValidator() { leaderPointCount_ = 2; }

WorldDimensionLabelValidator::WorldDimensionLabelValidator(const std::wstring& name)
    : WorldDirectedLabelValidator(name) {
  // The base constructor has already set the count to 1, so this has to follow it. Hit tests and
  // anchor rectangles use the count as their limit, and with 1 the second measured point could not
  // be picked.
  leaderPointCount_ = 2;
  parameterMap["name"] = name;
}

LabelPtr WorldDimensionLabelValidator::Clone() const {
  return boost::make_shared<WorldDimensionLabelValidator>(*this);
}

std::wstring WorldDimensionLabelValidator::FormatDimension(float d, const std::string& unit, int decimals,
                                                           const ci::UnitsManager* units) {
  const std::wstring key(unit.begin(), unit.end());
  // Without a units manager the built-in metric units apply, so a length is
  // never shown in metres under another unit's name.
  const ci::DisplayValue shown = ci::to_display_unit(static_cast<double>(d), key, units);
  const float value = static_cast<float>(shown.value);
  char format[32];
  // Builds the number's format first: 2 decimals give "%.2f", which prints 1.5 as "1.50".
  std::snprintf(format, sizeof format, "%%.%if", decimals);
  // Large enough for any finite float with the 64 decimals Validate allows: 39 digits, a sign, a
  // point and 64 decimals make 105 characters.
  char number[512];
  std::snprintf(number, sizeof number, format, static_cast<double>(value));
  const std::string text(number);
  return std::wstring(text.begin(), text.end()) + L" " + shown.label;
}

// Inputs are checked before the label's own flag, so a failing input makes this return false even
// when the text is current. The new text goes into the map, where GetText picks it up.
bool WorldDimensionLabelValidator::Validate() {
  if (!validate_inputs(inValidators)) return false;
  if (valid) return true;
  if (ci::ParameterMap* map = GetLabelMap()) {
    const label_vec3 a = point_or_origin(*map, "point_position_0"), b = point_or_origin(*map, "point_position_1");
    const label_vec3 d = b - a;
    // The length is taken in world space including z, not from projected pixels, so zooming does
    // not alter it: (0, 0, 0) to (3, 4, 0) gives 5 before the unit conversion.
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    std::string unit = "m";
    ci::get_parameter("unit", *map, unit);
    int decimals = 2;
    ci::get_parameter("decimal_figures", *map, decimals);
    decimals = std::clamp(decimals, 0, 64);  // a typed 1000 must not overflow the number's buffer
    (*map)["dimension"] = FormatDimension(distance, unit, decimals, Units());
  }
  return ci::AlgorithmValidator::Validate();
}

// Returns a reference to a member that the next call overwrites. Clearing first keeps an old
// length from showing when the map has no "dimension" entry.
const std::wstring& WorldDimensionLabelValidator::GetText(const ci::ParameterMap& labelMap) {
  text_.clear();
  ci::get_parameter("dimension", labelMap, text_);
  return text_;
}

WorldDimensionLabelValidator::Frame WorldDimensionLabelValidator::ComputeFrame(const ci::ParameterMap& labelMap,
                                                                               const ci::math::mat4& camera) const {
  Frame f;
  f.p0 = ProjectToPixels(point_or_origin(labelMap, "point_position_0"), camera);
  f.p1 = ProjectToPixels(point_or_origin(labelMap, "point_position_1"), camera);
  f.u = normalised(f.p1 - f.p0);
  // The direction turned a quarter counterclockwise: a line running right, (1, 0), has its normal
  // pointing up, (0, 1). Swapping the two points therefore puts the dimension line on the other
  // side.
  f.n = label_vec2(-f.u.y, f.u.x);
  return f;
}

label_vec2 WorldDimensionLabelValidator::GetScreenPosition(const ci::ParameterMap& labelMap,
                                                           const ci::math::mat4& camera) const {
  const Frame f = ComputeFrame(labelMap, camera);
  float distance = 0.05f;
  ci::get_parameter("orthogonal_distance", labelMap, distance);
  // The midpoint pushed out along the normal. Points at (300, 200) and (400, 200) with the default
  // 0.05 and a 1000 px wide viewport give (350, 250).
  return (f.p0 + f.p1) * 0.5f + f.n * (distance * static_cast<float>(viewportWidth_));
}

// Moving the whole label shifts both measured points equally, which keeps the distance. Moving one
// anchor changes it, and the invalidation makes the next Validate write a new text. Other anchor
// values do nothing.
void WorldDimensionLabelValidator::Move(const label_vec2&, const label_vec3& worldDelta, int anchor) {
  if (anchor == -1) {
    AddToPoint("position", worldDelta);
    AddToPoint("point_position_0", worldDelta);
    AddToPoint("point_position_1", worldDelta);
    Invalidate();
  } else if (anchor == 0 || anchor == 1) {
    if (AddToPoint(leader_point_key(anchor), worldDelta)) Invalidate();
  }
}

void WorldDimensionLabelValidator::Draw(const DrawParameters& p, LabelDrawList& out) {
  Pen pen;
  const ci::ParameterMap& labelMap = map_or_empty(GetLabelMap());
  if (!BeginDraw(p, GetText(labelMap), pen)) return;
  const Layout l = ComputeLayout(p.fonts, p.camera, p.scale);
  const Frame f = ComputeFrame(labelMap, p.camera);
  float distance = 0.05f;
  ci::get_parameter("orthogonal_distance", labelMap, distance);
  // The same offset as in GetScreenPosition, but scaled by the width in the draw parameters; the
  // two widths must agree for that position to lie on the line from q0 to q1.
  const label_vec2 o = f.n * (distance * static_cast<float>(p.width));
  const label_vec2 q0 = f.p0 + o, q1 = f.p1 + o;
  const label_vec2 u = f.u;
  // The barbs lie 45 degrees either side of the line. For u = (1, 0), a and b are (0.71, 0.71) and
  // (0.71, -0.71), opening from q0 towards q1; c and e mirror them at q1. Each barb is 6 px long
  // whatever the zoom.
  const label_vec2 a = normalised(label_vec2(u.x - u.y, u.x + u.y)), b = normalised(label_vec2(u.x + u.y, u.y - u.x));
  const label_vec2 c = normalised(label_vec2(-u.x - u.y, u.x - u.y)),
                   e = normalised(label_vec2(-u.x + u.y, -u.x - u.y));
  // One strip draws both extension lines and the dimension line between them.
  out.commands.push_back(strip(LabelDrawCommand::kLineStrip, {f.p0, q0, q1, f.p1}, pen.color, pen.width, pen.stipple));
  out.commands.push_back(
      strip(LabelDrawCommand::kLineStrip, {q0 + a * 6.0f, q0, q0 + b * 6.0f}, pen.color, pen.width, pen.stipple));
  out.commands.push_back(
      strip(LabelDrawCommand::kLineStrip, {q1 + c * 6.0f, q1, q1 + e * 6.0f}, pen.color, pen.width, pen.stipple));
  out.commands.push_back(markers({f.p0, f.p1}, pen.color, p.selected));
  DrawBox(p, l, pen, out);
  // text_ was filled by the GetText call in the BeginDraw condition above, so that call must stay
  // ahead of this one.
  DrawText(p, l, text_, out);
}

// ---- sample --------------------------------------------------------------------------

WorldSampleLabelValidator::WorldSampleLabelValidator() { parameterMap["text"] = std::wstring(); }

WorldSampleLabelValidator::WorldSampleLabelValidator(const std::wstring& name) : WorldDirectedLabelValidator(name) {
  parameterMap["name"] = name;
  parameterMap["text"] = std::wstring();
}

// The last reading is copied but source_ starts empty. Once such a copy needs recomputing,
// Validate returns false until SetResultManager gives it a source.
WorldSampleLabelValidator::WorldSampleLabelValidator(const WorldSampleLabelValidator& other)
    : WorldDirectedLabelValidator(other), sampleText_(other.sampleText_), combinedText_(other.combinedText_) {}

LabelPtr WorldSampleLabelValidator::Clone() const { return boost::make_shared<WorldSampleLabelValidator>(*this); }

bool WorldSampleLabelValidator::Validate() {
  if (!validate_inputs(inValidators)) return false;
  if (valid) return true;
  // The lock keeps the source alive while it is sampled. If it is gone, the function leaves before
  // the base Validate and the earlier reading stays in sampleText_.
  const boost::shared_ptr<LabelSampleSource> source = source_.lock();
  if (!source) return false;
  ci::ParameterMap* map = GetLabelMap();
  if (!map) return false;
  std::string type;
  ci::get_parameter("sample_type", *map, type);
  int decimals = 2;
  ci::get_parameter("decimal_figures", *map, decimals);
  decimals = std::clamp(decimals, 0, 64);
  label_vec3 probe(0, 0, 0);
  ci::get_parameter("point_position_0", *map, probe);
  bool autoHeight = false;
  ci::get_parameter("auto_height", *map, autoHeight);
  const double x = probe.x, y = probe.y;
  // Raises both the box and the probe to the height of the sampled value, keeping their x and y.
  // With height 2, minimum 20 and factor 0.01, a value of 70 gives z = 2 * (50 * 0.01) = 1.
  auto lift = [&](double value, const LabelSampleSource::HeightMapping& m) {
    const float z = static_cast<float>(m.height * ((value - m.minimum) * m.factor));
    label_vec3 position(0, 0, 0);
    ci::get_parameter("position", *map, position);
    (*map)["position"] = label_vec3(position.x, position.y, z);
    (*map)["point_position_0"] = label_vec3(probe.x, probe.y, z);
  };
  if (type == "temperature") {
    const double v = source->FormatSampleTemperature(x, y, decimals, sampleText_);
    if (autoHeight) lift(v, source->UpdateTemperatureRendering());
  } else if (type == "flow") {
    const double v = source->FormatSampleFlux(x, y, decimals, sampleText_);
    if (autoHeight) lift(v, source->UpdateFluxFieldRendering());
  } else if (type == "material") {
    // A dash stands for a point where no material is found. Materials have no value to map to a
    // height, so auto_height puts the leader point at z = 0 and leaves the box alone.
    if (!source->GetMaterialAt(x, y, sampleText_)) sampleText_ = L"-";
    if (autoHeight) (*map)["point_position_0"] = label_vec3(probe.x, probe.y, 0);
  } else {
    // An unknown or missing sample type drops the old reading, leaving only the label's own text.
    sampleText_.clear();
  }
  return ci::AlgorithmValidator::Validate();
}

// The joined text is kept in a member because a reference is returned; the next call may overwrite
// it. No separator is added: "T = " and "39.50 °C" give "T = 39.50 °C", so any space belongs in
// the label's own text.
const std::wstring& WorldSampleLabelValidator::GetText(const ci::ParameterMap& labelMap) {
  const std::wstring& own = LabelValidator::GetText(labelMap);
  if (own.empty()) return sampleText_;
  combinedText_ = own + sampleText_;
  return combinedText_;
}

// ---- making labels by kind -------------------------------------------------------------

LabelPtr make_label_of_kind(const std::string& kind, const std::wstring& name) {
  if (kind == kScreenLabelKind) return boost::make_shared<ScreenLabelValidator>(name);
  if (kind == kWorldLabelKind) return boost::make_shared<WorldLabelValidator>(name);
  if (kind == kDirectedLabelKind) return boost::make_shared<WorldDirectedLabelValidator>(name);
  if (kind == kDimensionLabelKind) return boost::make_shared<WorldDimensionLabelValidator>(name);
  if (kind == kSampleLabelKind) return boost::make_shared<WorldSampleLabelValidator>(name);
  return {};
}

// Works on a copy of the whole map and replaces just its "label" entry, so the other entries
// survive while all earlier label settings are dropped.
void reset_label_map_to_kind(LabelValidator& label, const std::string& kind) {
  ci::ParameterMap map = label.GetParameterMap();
  ci::ParameterMap labelMap;
  const auto& list = label.GetDescriptors();
  const std::size_t i = ci::find_descriptor_by_name(kind, list);
  // For a kind without a descriptor the defaults are skipped, and the label map ends up holding
  // the kind name alone.
  if (i != ci::kNoDescriptor)
    ci::fill_parameter_map_defaults(labelMap, ci::get_nested_descriptors(list[i]), false, true);
  // Set after the defaults, so that a default under the same key cannot replace the kind name.
  labelMap["__descriptor_name__"] = kind;
  map["label"] = labelMap;
  label.SetParameterMap(map, true);
}

}  // namespace Ombrelquasite
