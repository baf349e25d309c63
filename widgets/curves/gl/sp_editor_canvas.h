// The OpenGL window of the spline key editor panel: draws the frames of the
// panel's editor (grid, labels, curve, keys, tangent handles, selection,
// axes) and hands it the mouse. All editing, picking and view maths are the
// editor's (widgets/curves/spline_key_editor.h); this class only converts
// events and draws.
#pragma once

#include "widgets/gl/vexal_gl_canvas.h"

#include <memory>
#include <string>
#include <vector>

#include "widgets/curves/gl/curve_label_font.h"
#include "widgets/curves/spline_key_editor.h"

namespace VexalmorinthapelWidgets {

class SpEditorMainPanel;

class SpEditorGLCanvas : public Ombrelquasite::VexalGLCanvas {
 public:
  // The attribute list of a canvas asking for `samples` samples per pixel
  // (RGBA, double buffered; multisampling above one sample), 0-terminated.
  static std::vector<int> MakeGLAttributes(int samples);

  SpEditorGLCanvas(SpEditorMainPanel* parent, int samples);
  ~SpEditorGLCanvas() override;

  // The folder holding "font1.ogf"; the font is (re)loaded at the next paint.
  void SetFontFolder(const std::wstring& folder);
  const std::wstring& FontFolder() const { return fontFolder_; }
  // Width of a label in the loaded font; 0 without one.
  int LabelWidth(const std::wstring& text) const;

  void Render() override;
  void InitGL() override;
  // The editor's view follows the window, so the mouse maps right before
  // the first paint too.
  void Resize(int w, int h) override;

  // The editor's listener calls: repaint soon, and the mouse capture.
  void RequestRepaint();
  void Capture();
  void Release();

 private:
  SplineKeyEditor& Editor() const;
  void DrawFrame(const CurveFrame& frame);
  // Labels in window pixels, y counted from the top: a y-up projection in
  // pixels for the duration.
  void DrawLabels(const std::vector<CurveLabel>& labels);
  void EnsureFont();
  void CheckErrors();

  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnEnter(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  SpEditorMainPanel* panel_ = nullptr;
  std::wstring fontFolder_;
  std::unique_ptr<CurveLabelFont> font_;
  bool fontTried_ = false;
};

}  // namespace VexalmorinthapelWidgets
