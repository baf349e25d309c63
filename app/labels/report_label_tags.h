// The report tag catalogue as labels see it: texts of text tags, the draw
// size of tags that draw (measured in a label font), and the drawing of the
// tag pictures a label paint lists. The canvas's label pass calls
// draw_label_tag_images after replaying the other commands of its draw
// list, with its context current and a painter per label font.
#pragma once

#include <functional>
#include <memory>

#include <boost/weak_ptr.hpp>

#include "app/labels/label_services.h"
#include "app/reports/report_gl_painter.h"
#include "app/reports/report_tag_factory.h"

namespace Ombrelquasite {

class ReportLabelTags : public LabelTagSource {
 public:
  // `font` measures text tags for their draw size; both are shared.
  ReportLabelTags(std::shared_ptr<ReportTagFactory> factory, LabelFontPtr font);

  bool FindTextTag(const std::wstring& name, std::wstring& textOrDash) const override;
  bool GetTagText(const std::wstring& name, std::wstring& text) const override;
  bool GetTagDrawSize(const std::wstring& name, int& width, int& height) const override;

 private:
  std::shared_ptr<ReportTagFactory> factory_;
  LabelFontPtr font_;
};

// A tag source reached through a weak reference, answering nothing once the
// source is gone. Labels live in the project while the report catalogue
// behind the window's source refers back to the project: labels hold this
// one, and only the window holds the source itself.
class WeakLabelTagSource : public LabelTagSource {
 public:
  explicit WeakLabelTagSource(boost::weak_ptr<const LabelTagSource> source) : source_(std::move(source)) {}

  bool FindTextTag(const std::wstring& name, std::wstring& textOrDash) const override;
  bool GetTagText(const std::wstring& name, std::wstring& text) const override;
  bool GetTagDrawSize(const std::wstring& name, int& width, int& height) const override;

 private:
  boost::weak_ptr<const LabelTagSource> source_;
};

// Draws the tag pictures (kTagImage) of a draw list in order, each with the
// painter of its font; commands of other kinds are left to the caller.
// Returns how many were drawn.
int draw_label_tag_images(const LabelDrawList& list, ReportTagFactory& factory,
                          const std::function<ReportGLPainter*(int font)>& painterFor);

}  // namespace Ombrelquasite
