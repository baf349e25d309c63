/*
 * Turns drawing calls into a list of records that can be searched afterwards. The setters only
 * change the current state; Start copies that state into a new record, and each draw method adds
 * its own geometry and appends the record to `calls`. State must therefore be set before the call
 * it is meant for, and later changes leave earlier records as they were. Of, Texts and FindText
 * read the list in drawing order.
 */
#include "widgets/plots/recording_draw_sink.h"

namespace VexalmorinthapelWidgets {

RecordingDrawSink::RecordingDrawSink(int fontSize, Measurer measurer)
    : measurer_(std::move(measurer)), font_(fontSize) {
  // Calling an empty std::function throws, so a missing measurer is replaced here once. The
  // replacement ignores the font size.
  if (!measurer_) {
    measurer_ = [](const std::wstring& text, int) { return std::pair<int, int>(7 * static_cast<int>(text.size()), 10); };
  }
}

std::pair<int, int> RecordingDrawSink::MeasureText(const std::wstring& text) const { return measurer_(text, font_); }

DrawCall RecordingDrawSink::Start(DrawCall::Kind kind) const {
  DrawCall call;
  call.kind = kind;
  call.pen = pen_;
  call.brush = brush_;
  call.textColour = text_;
  call.fontSize = font_;
  call.clip = clip_;
  return call;
}

void RecordingDrawSink::DrawLine(int x0, int y0, int x1, int y1) {
  DrawCall call = Start(DrawCall::kLine);
  call.points = {{x0, y0}, {x1, y1}};
  calls.push_back(std::move(call));
}

void RecordingDrawSink::DrawLines(const std::vector<PixelPoint>& points) {
  DrawCall call = Start(DrawCall::kLines);
  call.points = points;
  calls.push_back(std::move(call));
}

void RecordingDrawSink::DrawRectangle(const DrawRect& rect) {
  DrawCall call = Start(DrawCall::kRectangle);
  call.rect = rect;
  // The corner is stored as a point too, so a position can be read the same way for each kind of
  // call.
  call.points = {{rect.x, rect.y}};
  calls.push_back(std::move(call));
}

void RecordingDrawSink::DrawText(const std::wstring& text, int x, int y) {
  DrawCall call = Start(DrawCall::kText);
  call.text = text;
  call.points = {{x, y}};
  calls.push_back(std::move(call));
}

void RecordingDrawSink::DrawRotatedText(const std::wstring& text, int x, int y, double degrees) {
  DrawCall call = Start(DrawCall::kRotatedText);
  call.text = text;
  call.points = {{x, y}};
  call.degrees = degrees;
  calls.push_back(std::move(call));
}

std::vector<DrawCall> RecordingDrawSink::Of(DrawCall::Kind kind) const {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}

std::vector<std::wstring> RecordingDrawSink::Texts() const {
  std::vector<std::wstring> out;
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::kText || c.kind == DrawCall::kRotatedText) out.push_back(c.text);
  return out;
}

const DrawCall* RecordingDrawSink::FindText(const std::wstring& prefix) const {
  // rfind with position 0 can match only at the start, which makes it a prefix test; an empty
  // prefix finds the first text. The pointer returned leads into `calls`, so further drawing may
  // leave it dangling.
  for (const DrawCall& c : calls)
    if ((c.kind == DrawCall::kText || c.kind == DrawCall::kRotatedText) && c.text.rfind(prefix, 0) == 0) return &c;
  return nullptr;
}

}  // namespace VexalmorinthapelWidgets
