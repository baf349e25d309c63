/*
 * Keeps a label's settings in the nested "label" map and turns them into a screen layout and a
 * list of draw commands. Draw asks BeginDraw whether the label shows at all and which pen to use,
 * then DrawBody computes the layout and adds the box, followed by a tag image or text. HitTest and
 * GetScreenRect use the same ComputeLayout, so the clickable rectangle is the drawn one at scale
 * 1. Everything works in pixels with y growing upward from the bottom, based on the last viewport
 * size set.
 */
#include "app/labels/label_validator.h"

#include <algorithm>

#include "app/labels/label_descriptors.h"
#include "engine/core/parameter_descriptor.h"

namespace Ombrelquasite {

namespace {

std::wstring wide_entry(const ci::ParameterMap& map, const char* key) {
  std::wstring out;
  ci::get_parameter(key, map, out);
  return out;
}

bool bool_entry(const ci::ParameterMap& map, const char* key, bool fallback) {
  // The by-value parameter doubles as the result: a found entry overwrites it, otherwise the
  // caller's default comes back.
  ci::get_parameter(key, map, fallback);
  return fallback;
}

}  // namespace

std::string narrow_label_name(const std::wstring& name) {
  std::string out;
  out.reserve(name.size());
  // Keeps only the low byte of each character: 0x41 stays 'A', and 0x141 becomes 'A' too.
  for (wchar_t c : name) out.push_back(static_cast<char>(static_cast<unsigned>(c) & 0xFF));
  return out;
}

label_color label_color_entry(const ci::ParameterMap& labelMap, const char* key, label_color fallback) {
  ci::get_parameter(key, labelMap, fallback);
  return fallback;
}

LabelValidator::LabelValidator() { BuildDescriptors(); }

LabelValidator::LabelValidator(const std::wstring& name) {
  // The parameter hides the member of the same name, hence this->.
  this->name = narrow_label_name(name);
  BuildDescriptors();
}

// Does not call BuildDescriptors, which would fill in defaults again; the parameters are left to
// the base class copy.
LabelValidator::LabelValidator(const LabelValidator& other)
    : ci::ParameterMapAlgorithmValidator(other),
      viewportWidth_(other.viewportWidth_),
      viewportHeight_(other.viewportHeight_),
      units_(other.units_),
      tags_(other.tags_),
      leaderPointCount_(other.leaderPointCount_),
      text_(other.text_) {}

LabelValidator::~LabelValidator() = default;

void LabelValidator::BuildDescriptors() {
  descriptors = make_label_descriptors();
  // The defaults are read from the descriptors, so those must be built first.
  ci::fill_parameter_map_defaults(parameterMap, ci::ParameterVectorRef(&descriptors), true, true);
}

// Gives access to the stored map itself, so writes through the pointer change the label. Null when
// there is no "label" entry, which callers have to handle.
ci::ParameterMap* LabelValidator::GetLabelMap() {
  ci::ParameterMap* map = nullptr;
  return ci::get_parameter_ptr("label", parameterMap, map) ? map : nullptr;
}

const ci::ParameterMap* LabelValidator::GetLabelMap() const {
  return const_cast<LabelValidator*>(this)->GetLabelMap();
}

std::wstring LabelValidator::GetDisplayName() const {
  if (const ci::ParameterMap* map = GetLabelMap()) {
    std::wstring text;
    if (ci::get_parameter("name", *map, text) && !text.empty()) return text;
    // Reached when "name" is missing or empty. A text of 16 characters becomes its first 15 plus
    // "...", one of 15 stays whole. An empty text entry is returned as it is; the narrow name
    // serves only when there is no text entry.
    if (ci::get_parameter("text", *map, text)) return text.size() > 15 ? text.substr(0, 15) + L"..." : text;
  }
  return std::wstring(name.begin(), name.end());
}

// Writes the map entry that GetDisplayName looks at first and leaves the name member alone. An
// empty name makes the display fall back to the text.
void LabelValidator::SetName(const std::wstring& newName) {
  if (ci::ParameterMap* map = GetLabelMap()) (*map)["name"] = newName;
}

int LabelValidator::GetLayer() const {
  int layer = 0;
  if (const ci::ParameterMap* map = GetLabelMap()) ci::get_parameter("layer", *map, layer);
  return layer;
}

void LabelValidator::SetViewport(int width, int height) {
  viewportWidth_ = width;
  viewportHeight_ = height;
}

bool LabelValidator::ReadPoint(const ci::ParameterMap& labelMap, const std::string& key, label_vec3& out) {
  return ci::get_parameter(key, labelMap, out);
}

// Expands the tags into text_ and returns a reference to it, so the next call overwrites what an
// earlier caller holds.
const std::wstring& LabelValidator::GetText(const ci::ParameterMap& labelMap) {
  text_ = wide_entry(labelMap, "text");
  if (!tags_) return text_;
  std::size_t from = 0;
  for (;;) {
    const std::size_t open = text_.find(L'<', from);
    if (open == std::wstring::npos) break;
    const std::size_t close = text_.find(L'>', open + 1);
    // A '<' with no '>' after it ends the search and stays in the text.
    if (close == std::wstring::npos) break;
    std::wstring replacement;
    if (tags_->FindTextTag(text_.substr(open + 1, close - open - 1), replacement)) {
      text_.replace(open, close - open + 1, replacement);
      // Continues after the inserted text, so a tag inside a replacement is not expanded and the
      // loop ends. With "T = <A>" and the replacement "21", open is 4, the text becomes "T = 21"
      // and from is 6.
      from = open + replacement.size();
    } else {
      from = close;
    }
  }
  return text_;
}

// Looks at the text after expansion, so a tag that FindTextTag replaced by plain text no longer
// counts. An empty result means no tag, which includes the text "<>".
std::wstring LabelValidator::GetTagReference() {
  const ci::ParameterMap* map = GetLabelMap();
  const std::wstring& text = GetText(map ? *map : ci::empty_parameter_map());
  if (text.size() < 2 || text.front() != L'<' || text.back() != L'>') return {};
  return text.substr(1, text.size() - 2);
}

label_vec2 LabelValidator::ProjectToPixels(const label_vec3& world, const ci::math::mat4& camera) const {
  const double* m = camera.data();
  const double x = world.x, y = world.y, z = world.z;
  double px = x * m[0] + y * m[4] + z * m[8] + m[12];
  double py = x * m[1] + y * m[5] + z * m[9] + m[13];
  const double w = x * m[3] + y * m[7] + z * m[11] + m[15];
  // Dividing by zero is avoided by leaving the coordinates as they are.
  if (w != 0) {
    px /= w;
    py /= w;
  }
  // Maps -1..1 to the viewport: at a width of 800, 0 gives 400 and 0.5 gives 600.
  return label_vec2(static_cast<float>((px * 0.5 + 0.5) * viewportWidth_),
                    static_cast<float>((py * 0.5 + 0.5) * viewportHeight_));
}

// Returns an index into LabelFonts; a missing or unknown font name gives 0.
int LabelValidator::SelectFont(const ci::ParameterMap& labelMap) {
  std::string font;
  ci::get_parameter("font", labelMap, font);
  if (font == "large") return 1;
  if (font == "medium") return 2;
  return 0;
}

LabelValidator::Layout LabelValidator::ComputeLayout(const LabelFonts& fonts, const ci::math::mat4& camera,
                                                     double scale) {
  const ci::ParameterMap* map = GetLabelMap();
  const ci::ParameterMap& labelMap = map ? *map : ci::empty_parameter_map();
  Layout l;
  l.font = SelectFont(labelMap);
  l.position = GetScreenPosition(labelMap, camera);
  const float s = static_cast<float>(scale);
  int w = 0, h = 0;
  l.tagName = GetTagReference();
  // A tag whose size the source cannot give is laid out as ordinary text, brackets included.
  if (!l.tagName.empty() && tags_ && tags_->GetTagDrawSize(l.tagName, w, h)) {
    l.tag = true;
    l.content = label_vec2(static_cast<float>(w) * s, static_cast<float>(h) * s);
    l.corner = label_vec2(l.position.x - 2 * s, l.position.y - 2 * s);
  } else {
    // A missing font (fewer fonts than asked for) measures as the first,
    // and no font at all as an empty text.
    const std::size_t f = static_cast<std::size_t>(l.font) < fonts.size() ? static_cast<std::size_t>(l.font) : 0;
    const label_vec2 measured =
        f < fonts.size() && fonts[f] ? fonts[f]->MeasureText(GetText(labelMap)) : label_vec2(0, 0);
    l.content = measured * s;
    l.corner = label_vec2(l.position.x - 2, l.position.y - 2);  // not scaled
  }
  // Room for 2 scaled pixels on each side: content of 200 by 40 at scale 2 gives a box of 208 by
  // 48.
  l.size = l.content + label_vec2(4 * s, 4 * s);
  return l;
}

bool LabelValidator::HitTest(double x, double y, double /*tolerance*/, const LabelFonts& fonts,
                             const ci::math::mat4& camera, int& anchor, label_vec2& position) {
  anchor = -1;
  const Layout l = ComputeLayout(fonts, camera, 1.0);
  // The incoming y counts down from the top, while the layout counts up from the bottom.
  const double up = viewportHeight_ - y;
  if (x < l.corner.x || x > l.corner.x + l.size.x || up < l.corner.y || up > l.corner.y + l.size.y) return false;
  position = label_vec2(static_cast<float>(x), static_cast<float>(y));
  return true;
}

bool LabelValidator::GetScreenRect(const LabelFonts& fonts, const ci::math::mat4& camera, label_vec2& position,
                                   label_vec2& content, label_vec2& corner, label_vec2& size, bool flip, int anchor,
                                   double scale) {
  // -1 stands for the label body, as in HitTest. For other anchors the outputs stay untouched.
  if (anchor != -1) return false;
  const Layout l = ComputeLayout(fonts, camera, scale);
  position = l.position;
  content = l.content;
  corner = l.corner;
  size = l.size;
  if (flip) {
    const float h = static_cast<float>(viewportHeight_);
    // Flipping also subtracts the height, since the top edge becomes the reference: in a viewport
    // 600 high, a corner at 100 with height 24 moves to 476.
    position.y = h - position.y - content.y;
    corner.y = h - corner.y - size.y;
  }
  return true;
}

bool LabelValidator::BeginDraw(const DrawParameters& p, const std::wstring& shownText, Pen& pen) {
  const ci::ParameterMap* map = GetLabelMap();
  const ci::ParameterMap& labelMap = map ? *map : ci::empty_parameter_map();
  if (!bool_entry(labelMap, "show_view_interpolation", true) && p.interpolating) return false;
  const std::wstring condition = wide_entry(labelMap, "text_not_condition");
  // This calls GetText again and rewrites text_, which shownText may refer to, as it does from
  // Draw. The same map is read, so the content matches; reading another map here would change
  // shownText.
  const std::wstring tag = GetTagReference();
  std::wstring tagText;
  if (!tag.empty()) {
    // For a tag, the tag's own text is compared with the condition. A missing condition reads as
    // empty, so a label with empty text is not drawn.
    if (tags_ && tags_->GetTagText(tag, tagText) && tagText == condition) return false;
  } else if (shownText == condition) {
    return false;
  }
  // Must precede the layout, which projects with this size. A label skipped above keeps its
  // earlier viewport.
  SetViewport(p.width, p.height);
  if (p.selected) {
    pen = {label_color(p.selectionColor.x, p.selectionColor.y, p.selectionColor.z, 1), 3, true};
  } else {
    const label_color border = label_color_entry(labelMap, "border_color", label_color(0, 0, 0, 1));
    pen = {label_color(border.x, border.y, border.z, 1), p.lineWidth, false};
  }
  return true;
}

// Adds the fill, then the border, then the selection outline, so that later ones lie over earlier
// ones when drawn in list order.
void LabelValidator::DrawBox(const DrawParameters& p, const Layout& l, Pen& pen, LabelDrawList& out) const {
  const ci::ParameterMap* map = GetLabelMap();
  const ci::ParameterMap& labelMap = map ? *map : ci::empty_parameter_map();
  const label_vec2 c = l.corner, d = l.size;
  const std::vector<label_vec2> quad{c, label_vec2(c.x + d.x, c.y), c + d, label_vec2(c.x, c.y + d.y)};
  if (bool_entry(labelMap, "background_active", false)) {
    LabelDrawCommand fill;
    fill.kind = LabelDrawCommand::kFilledQuad;
    fill.points = quad;
    fill.color = label_color_entry(labelMap, "background_color", label_color(1, 1, 1, 1));
    out.commands.push_back(std::move(fill));
  }
  const label_color border = label_color_entry(labelMap, "border_color", label_color(0, 0, 0, 1));
  // Resets the colour only: the border of a selected label keeps the width 3 and stipple from
  // BeginDraw.
  pen.color = label_color(border.x, border.y, border.z, 1);
  // Reads the pen when called, so the second call picks up the selection pen.
  auto outline = [&] {
    LabelDrawCommand line;
    line.kind = LabelDrawCommand::kOutline;
    line.points = quad;
    line.color = pen.color;
    line.lineWidth = pen.width;
    line.stipple = pen.stipple;
    out.commands.push_back(std::move(line));
  };
  if (bool_entry(labelMap, "border_active", true)) outline();
  if (p.selected) {
    pen = {label_color(p.selectionColor.x, p.selectionColor.y, p.selectionColor.z, 1), 3, true};
    outline();
    // The pen belongs to the caller, who gets it back solid and 1 wide, still in the selection
    // colour.
    pen.stipple = false;
    pen.width = 1;
  }
}

void LabelValidator::DrawText(const DrawParameters& p, const Layout& l, const std::wstring& text,
                              LabelDrawList& out) const {
  if (text.empty()) return;
  const ci::ParameterMap* map = GetLabelMap();
  LabelDrawCommand t;
  t.kind = LabelDrawCommand::kText;
  // Text is anchored at the top of its content: position y 100 with height 20 gives 120.
  t.points = {label_vec2(l.position.x, l.position.y + l.content.y)};
  t.color = label_color_entry(map ? *map : ci::empty_parameter_map(), "foreground_color", label_color(0, 0, 0, 1));
  t.text = text;
  t.font = l.font;
  t.scale = p.scale;
  out.commands.push_back(std::move(t));
}

LabelValidator::Layout LabelValidator::DrawBody(const DrawParameters& p, Pen& pen, LabelDrawList& out) {
  const Layout l = ComputeLayout(p.fonts, p.camera, p.scale);
  DrawBox(p, l, pen, out);
  if (l.tag) {
    const ci::ParameterMap* map = GetLabelMap();
    LabelDrawCommand image;
    image.kind = LabelDrawCommand::kTagImage;
    // Cuts the position to whole pixels, 10.7 to 10.
    image.points = {label_vec2(static_cast<float>(static_cast<int>(l.position.x)),
                               static_cast<float>(static_cast<int>(l.position.y)))};
    image.color =
        label_color_entry(map ? *map : ci::empty_parameter_map(), "foreground_color", label_color(0, 0, 0, 1));
    image.text = l.tagName;
    image.font = l.font;
    image.scale = p.scale;
    out.commands.push_back(std::move(image));
    // The image takes the place of the text, so DrawText is not reached.
    return l;
  }
  const ci::ParameterMap* map = GetLabelMap();
  DrawText(p, l, GetText(map ? *map : ci::empty_parameter_map()), out);
  return l;
}

void LabelValidator::Draw(const DrawParameters& p, LabelDrawList& out) {
  const ci::ParameterMap* map = GetLabelMap();
  Pen pen;
  if (!BeginDraw(p, GetText(map ? *map : ci::empty_parameter_map()), pen)) return;
  DrawBody(p, pen, out);
}

}  // namespace Ombrelquasite
