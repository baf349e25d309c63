/*
 * Connects a wx window to the panel's spline key editor: mouse handlers pass window pixels
 * straight to the editor, and Render turns the editor's frame into immediate-mode OpenGL. A paint
 * runs in a fixed order: the editor is given the size being drawn and hands out its frame,
 * DrawFrame layers it, DrawLabels switches to a pixel projection for the texts, and the editor
 * then gets the window's own size back. The label font is loaded inside a paint, when texts first
 * need it, because its texture belongs to the OpenGL context.
 */
#include "widgets/curves/gl/sp_editor_canvas.h"

#include <wx/log.h>

#include "widgets/curves/gl_errors.h"
#include "widgets/curves/wx/sp_editor_panel.h"

namespace VexalmorinthapelWidgets {

namespace {

struct CurveColour {
  float r, g, b;
};
constexpr CurveColour kGrid{0.3f, 0.3f, 0.3f};
constexpr CurveColour kLabel{1.0f, 1.0f, 1.0f};
constexpr CurveColour kCurve{1.0f, 1.0f, 1.0f};
constexpr CurveColour kKey{1.0f, 1.0f, 0.0f};
constexpr CurveColour kSelected{1.0f, 0.0f, 0.0f};
constexpr CurveColour kAxis{0.7f, 0.7f, 1.0f};
constexpr float kKeySize = 4.0f;
constexpr float kHandleEndSize = 3.0f;
constexpr float kSelectedSize = 7.0f;

void colour(const CurveColour& c) { glColor3f(c.r, c.g, c.b); }

}  // namespace

// With 4 samples the list reads RGBA, double buffer, sample buffers, 1, samples, 4, 0; with 1 or
// fewer the two multisampling pairs are left out.
std::vector<int> SpEditorGLCanvas::MakeGLAttributes(int samples) {
  std::vector<int> attributes{WX_GL_RGBA, WX_GL_DOUBLEBUFFER};
  if (samples > 1) attributes.insert(attributes.end(), {WX_GL_SAMPLE_BUFFERS, 1, WX_GL_SAMPLES, samples});
  attributes.push_back(0);
  return attributes;
}

SpEditorGLCanvas::SpEditorGLCanvas(SpEditorMainPanel* parent, int samples)
    : VexalGLCanvas(parent, wxID_ANY, MakeGLAttributes(samples).data(), wxDefaultPosition, wxDefaultSize,
                    wxFULL_REPAINT_ON_RESIZE, "GLCanvas"),
      panel_(parent) {
  // While the base constructor runs, virtual calls stay in the base class, so the override that
  // tells the editor its window size has to be called from here.
  const wxSize size = GetClientSize();
  Resize(size.GetWidth(), size.GetHeight());
  Bind(wxEVT_LEFT_DOWN, &SpEditorGLCanvas::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &SpEditorGLCanvas::OnLeftUp, this);
  Bind(wxEVT_RIGHT_DOWN, &SpEditorGLCanvas::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &SpEditorGLCanvas::OnRightUp, this);
  Bind(wxEVT_MOTION, &SpEditorGLCanvas::OnMotion, this);
  Bind(wxEVT_MOUSEWHEEL, &SpEditorGLCanvas::OnWheel, this);
  Bind(wxEVT_ENTER_WINDOW, &SpEditorGLCanvas::OnEnter, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &SpEditorGLCanvas::OnCaptureLost, this);
}

SpEditorGLCanvas::~SpEditorGLCanvas() {
  // wxWidgets expects a window to give up the mouse before it is destroyed.
  if (HasCapture()) ReleaseMouse();
  // The font's texture goes with the context; make it current so nothing
  // the font does lands in another window's context.
  if (font_) MakeCurrent();
  font_.reset();
}

SplineKeyEditor& SpEditorGLCanvas::Editor() const { return panel_->Editor(); }

void SpEditorGLCanvas::SetFontFolder(const std::wstring& folder) {
  fontFolder_ = folder;
  // Clears the mark, not the font: the old one still measures texts until the next paint with
  // labels replaces it.
  fontTried_ = false;
  RequestRepaint();
}

// Stays 0 until a paint with labels has loaded the font, and Frame() runs before that load.
int SpEditorGLCanvas::LabelWidth(const std::wstring& text) const { return font_ ? font_->Width(text) : 0; }

void SpEditorGLCanvas::RequestRepaint() { Refresh(false); }

void SpEditorGLCanvas::Capture() {
  // wxWidgets does not allow capturing a mouse the window already holds, nor releasing one it does
  // not, hence the test here and in Release.
  if (!HasCapture()) CaptureMouse();
}

void SpEditorGLCanvas::Release() {
  if (HasCapture()) ReleaseMouse();
}

void SpEditorGLCanvas::InitGL() {
  VexalGLCanvas::InitGL();
  // Without the depth test later drawing covers earlier, so the order in DrawFrame is the
  // layering; without lighting the plain glColor values are what shows.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  CheckErrors();
}

void SpEditorGLCanvas::Resize(int w, int h) {
  VexalGLCanvas::Resize(w, h);
  if (panel_) Editor().SetWindowSize(w, h);
}

void SpEditorGLCanvas::CheckErrors() {
  check_gl_errors([] { return static_cast<unsigned>(glGetError()); },
                  [](const std::wstring& text) { wxLogError("%s", wxString(text)); });
}

void SpEditorGLCanvas::EnsureFont() {
  if (fontTried_) return;
  // Set before loading, so a font that fails is not tried again at every paint; SetFontFolder
  // clears it for another attempt.
  fontTried_ = true;
  font_ = MakeCurveLabelFont();
  // A missing or unreadable font draws no labels; the editor works on.
  if (font_ && !font_->Load(fontFolder_ + L"/font1.ogf")) font_.reset();
}

void SpEditorGLCanvas::Render() {
  glViewport(0, 0, width, height);
  SplineKeyEditor& editor = Editor();
  editor.SetWindowSize(width, height);
  const CurveFrame frame = editor.Frame();
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Both axes show -0.5 to 0.5. A view with scale_x 0.1 and offset_x -5 puts time 0 at (0 - 5) *
  // 0.1 = -0.5, the left edge, and time 10 at the right edge.
  glOrtho(-0.5, 0.5, -0.5, 0.5, 1.0, -1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  DrawFrame(frame);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  CheckErrors();
  // An image drawn at another size leaves the mouse mapping to the window.
  const wxSize client = GetClientSize();
  editor.SetWindowSize(client.GetWidth(), client.GetHeight());
}

void SpEditorGLCanvas::DrawFrame(const CurveFrame& frame) {
  // The view's scale and offset are applied here in double precision: a
  // year in seconds leaves single precision too coarse when zoomed to
  // seconds.
  const CurveView& view = Editor().View();
  const auto vertex = [&view](const CurvePoint& p) {
    glVertex2d((p.t + view.offset_x) * view.scale_x, (p.v + view.offset_y) * view.scale_y);
  };
  const auto lines = [&](const std::vector<CurveSegment>& segments) {
    glBegin(GL_LINES);
    for (const CurveSegment& s : segments) {
      vertex(s.a);
      vertex(s.b);
    }
    glEnd();
  };
  const auto points = [&](const std::vector<CurvePoint>& list, float size) {
    glPointSize(size);
    glBegin(GL_POINTS);
    for (const CurvePoint& p : list) vertex(p);
    glEnd();
  };

  colour(kGrid);
  lines(frame.grid);
  DrawLabels(frame.labels);
  colour(kCurve);
  glBegin(GL_LINE_STRIP);
  for (const CurvePoint& p : frame.curve) vertex(p);
  glEnd();
  colour(kKey);
  points(frame.keys, kKeySize);
  lines(frame.handles);
  points(frame.handle_ends, kHandleEndSize);
  // At 7 pixels over the key's 4, the red point hides the yellow one drawn before it.
  if (frame.has_selected) {
    colour(kSelected);
    points({frame.selected}, kSelectedSize);
  }
  colour(kAxis);
  lines({frame.time_axis, frame.value_axis});
  glPointSize(1.0f);
}

void SpEditorGLCanvas::DrawLabels(const std::vector<CurveLabel>& labels) {
  if (labels.empty()) return;
  EnsureFont();
  if (!font_) return;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, width - 1.0, 0.0, height - 1.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  colour(kLabel);
  // The program's fonts are white with the glyph coverage in alpha.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  for (const CurveLabel& l : labels) font_->Draw(l.text, l.x, l.y, height);
  // Left on, texturing would also apply to the curve, which is drawn right after the labels.
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// ---- mouse ----

void SpEditorGLCanvas::OnLeftDown(wxMouseEvent& event) {
  Editor().SetMouseMode(panel_->ActiveMode());
  Editor().LeftDown(event.GetX(), event.GetY());
}

void SpEditorGLCanvas::OnLeftUp(wxMouseEvent&) { Editor().LeftUp(); }

void SpEditorGLCanvas::OnRightDown(wxMouseEvent& event) { Editor().RightDown(event.GetX(), event.GetY()); }

void SpEditorGLCanvas::OnRightUp(wxMouseEvent&) { Editor().RightUp(); }

void SpEditorGLCanvas::OnMotion(wxMouseEvent& event) { Editor().Motion(event.GetX(), event.GetY()); }

void SpEditorGLCanvas::OnWheel(wxMouseEvent& event) {
  Editor().Wheel(event.GetWheelRotation(), event.GetWheelDelta());
}

void SpEditorGLCanvas::OnEnter(wxMouseEvent& event) {
  SetFocus();
  SetCursor(panel_->ModeCursor(panel_->ActiveMode()));
  event.Skip();
}

void SpEditorGLCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The toolkit took the mouse away: whatever drag was running ends here.
  Editor().LeftUp();
  // LeftUp leaves a pan alone and RightUp leaves key and tangent drags alone, so both are needed.
  Editor().RightUp();
}

}  // namespace VexalmorinthapelWidgets
