// A reusable OpenGL canvas: it owns its context (made on this window, shared
// with no other), keeps the viewport size, runs the paint protocol (set up
// once, draw, finish, swap) and renders itself into an image off-screen.
// Derived canvases draw in Render and set their state up in InitGL; both run
// with the context current. Every GL call a derived canvas makes outside a
// paint (releases, off-screen images, its destructor) goes through
// MakeCurrent first, so it never lands in another window's context.
#pragma once

#include <epoxy/gl.h>
// epoxy before the toolkit's GL header.
#include <wx/glcanvas.h>
#include <wx/image.h>

#include <memory>

namespace Ombrelquasite {

class VexalGLCanvas : public wxGLCanvas {
 public:
  // `attributes`: the toolkit's zero-terminated attribute list (null for the
  // defaults). The background is painted by OpenGL only.
  VexalGLCanvas(wxWindow* parent, wxWindowID id, const int* attributes, const wxPoint& pos, const wxSize& size,
                long style, const wxString& name);
  ~VexalGLCanvas() override;

  virtual void Render();
  virtual void InitGL();
  // Asked before each paint: false leaves this one undrawn (the window
  // keeps what it showed).
  virtual bool MayPaint() { return true; }
  // A paint that ran out of memory on its way (the rest of it is not drawn)
  // and a paint drawn whole.
  virtual void PaintGivenUp() {}
  virtual void Painted() {}
  virtual void Resize(int w, int h);
  virtual void OnPaint(wxPaintEvent& event);
  virtual void OnSize(wxSizeEvent& event);
  virtual void OnEraseBackground(wxEraseEvent& event);

  // Makes the canvas's context current on it; false when the window cannot
  // take it yet (not shown).
  bool MakeCurrent();
  bool IsGLInitialized() const { return glInitialized; }
  int GetViewportWidth() const { return width; }
  int GetViewportHeight() const { return height; }
  // Whether the context renders into framebuffer objects (GL 3.0 or the
  // extension), decided by the first paint.
  bool HasFramebufferObjects() const { return framebufferObjects; }
  // The largest image RenderToImage makes: the driver's largest texture on
  // each side, or the viewport without framebuffer objects.
  wxSize GetMaxImageSize();

  // Draws one frame into `image`: at w x h when both are positive (the
  // caller keeps the window's aspect ratio), else at the viewport size;
  // never larger than GetMaxImageSize. Rendered into a framebuffer object
  // checked for completeness; without one, or when it is incomplete, the
  // frame is drawn at the viewport size and read from the back buffer.
  // False, image untouched, before the first paint or without a context;
  // std::bad_alloc when there is no memory for the frame's pixels. What
  // Render throws ends it part way (image untouched), the framebuffer
  // object released and the window's own size back.
  bool RenderToImage(wxImage& image, int w, int h);

  // While held, a paint after the first draws nothing (the window keeps
  // what it showed) and comes again once the hold ends: the canvas is set
  // up for a picture meanwhile, which lets the window answer while it is
  // made.
  void HoldPaints(bool hold);
  bool PaintsHeld() const { return paintsHeld; }

 protected:
  // Freezing the canvas never stops its redrawing (the toolkit's freeze
  // count still counts, and derived canvases read it).
  void DoFreeze() override {}
  void DoThaw() override {}

  int width = 0;
  int height = 0;
  std::unique_ptr<wxGLContext> context;
  bool glInitialized = false;
  bool sizeChanged = false;
  bool framebufferObjects = false;

 private:
  bool paintsHeld = false;
  bool paintMissed = false;
  bool RenderIntoFramebuffer(int w, int h, std::vector<unsigned char>& rgba);

  wxDECLARE_EVENT_TABLE();
};

}  // namespace Ombrelquasite
