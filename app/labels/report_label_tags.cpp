/*
 * Answers label queries about report tags by forwarding them to a shared factory, and paints the
 * tag pictures of a draw list. The weak source adds a step in front: it locks its target for each
 * call and reports failure once that is gone. Draw sizes also need a text measurer, built per
 * query over the label font.
 */
#include "app/labels/report_label_tags.h"

namespace Ombrelquasite {

namespace {

class LabelFontMeasurer : public TextMeasurer {
 public:
  explicit LabelFontMeasurer(const LabelFont* font) : font_(font) {}
  std::pair<double, double> Measure(const std::wstring& text) const override {
    // Without a font every text measures zero by zero, so the factory can still be asked for a
    // size.
    if (!font_) return {0.0, 0.0};
    const label_vec2 size = font_->MeasureText(text);
    return {size.x, size.y};
  }

 private:
  const LabelFont* font_;
};

}  // namespace

ReportLabelTags::ReportLabelTags(std::shared_ptr<ReportTagFactory> factory, LabelFontPtr font)
    : factory_(std::move(factory)), font_(std::move(font)) {}

bool ReportLabelTags::FindTextTag(const std::wstring& name, std::wstring& textOrDash) const {
  return factory_ && factory_->GetTagText(name, textOrDash);
}

bool ReportLabelTags::GetTagText(const std::wstring& name, std::wstring& text) const {
  return FindTextTag(name, text);
}

bool ReportLabelTags::GetTagDrawSize(const std::wstring& name, int& width, int& height) const {
  // Borrows font_ and dies with this call, so the factory must not keep a reference to it.
  const LabelFontMeasurer measurer(font_.get());
  return factory_ && factory_->GetTagDrawSize(name, measurer, width, height);
}

bool WeakLabelTagSource::FindTextTag(const std::wstring& name, std::wstring& textOrDash) const {
  // The locked pointer keeps the source alive until the forwarded call returns.
  const auto source = source_.lock();
  return source && source->FindTextTag(name, textOrDash);
}

bool WeakLabelTagSource::GetTagText(const std::wstring& name, std::wstring& text) const {
  const auto source = source_.lock();
  return source && source->GetTagText(name, text);
}

bool WeakLabelTagSource::GetTagDrawSize(const std::wstring& name, int& width, int& height) const {
  const auto source = source_.lock();
  return source && source->GetTagDrawSize(name, width, height);
}

int draw_label_tag_images(const LabelDrawList& list, ReportTagFactory& factory,
                          const std::function<ReportGLPainter*(int font)>& painterFor) {
  int drawn = 0;
  for (const LabelDrawCommand& c : list.commands) {
    if (c.kind != LabelDrawCommand::kTagImage || c.points.empty()) continue;
    // Calling an empty std::function would throw, so it counts as having no painter.
    ReportGLPainter* painter = painterFor ? painterFor(c.font) : nullptr;
    if (!painter) continue;
    // The casts truncate toward zero: 10.9 becomes 10.
    drawn += factory.DrawTag(c.text, *painter, static_cast<int>(c.points[0].x), static_cast<int>(c.points[0].y),
                             c.scale, c.color);
  }
  return drawn;
}

}  // namespace Ombrelquasite
