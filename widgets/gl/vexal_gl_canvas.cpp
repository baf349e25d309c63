/*
 * Runs the paint cycle of an OpenGL window and reuses the same drawing code for off-screen images.
 * Size events store the client size through Resize, and Render takes its viewport from those
 * members, so RenderToImage puts the image's size there while it draws and restores the window's
 * afterwards. The first paint that gets the context runs InitGL, which also decides whether
 * framebuffer objects are used; until then RenderToImage refuses. A paint that arrives during a
 * hold is only noted, and ending the hold asks for a new one.
 */
#include "widgets/gl/vexal_gl_canvas.h"

#include <wx/dcclient.h>

#include <new>
#include <utility>
#include <vector>

#include "widgets/image_readback.h"
#include "engine/core/stop_request.h"

namespace Ombrelquasite {

wxBEGIN_EVENT_TABLE(VexalGLCanvas, wxGLCanvas)
  EVT_SIZE(VexalGLCanvas::OnSize)
  EVT_PAINT(VexalGLCanvas::OnPaint)
  EVT_ERASE_BACKGROUND(VexalGLCanvas::OnEraseBackground)
wxEND_EVENT_TABLE()

VexalGLCanvas::VexalGLCanvas(wxWindow* parent, wxWindowID id, const int* attributes, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name)
    : wxGLCanvas(parent, id, attributes, pos, size, style, name, wxNullPalette) {
  // With this style the toolkit leaves the background alone before a paint event, so the last
  // frame is not wiped first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  context = std::make_unique<wxGLContext>(this);
}

VexalGLCanvas::~VexalGLCanvas() = default;

// The order matters: each test guards the next, and SetCurrent is reached only with a valid
// context on a window that is on screen.
bool VexalGLCanvas::MakeCurrent() { return context && context->IsOK() && IsShownOnScreen() && SetCurrent(*context); }

void VexalGLCanvas::Render() { glViewport(0, 0, width, height); }

void VexalGLCanvas::InitGL() {
  const wxColour bg = GetBackgroundColour();
  glClearColor(bg.Red() / 255.0f, bg.Green() / 255.0f, bg.Blue() / 255.0f, 1.0f);
  // epoxy gives the version as ten times the major number plus the minor, so 30 is GL 3.0. Both
  // queries need a current context, which OnPaint ensures before calling InitGL.
  framebufferObjects = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

void VexalGLCanvas::Resize(int w, int h) {
  width = w;
  height = h;
  sizeChanged = true;
}

void VexalGLCanvas::OnPaint(wxPaintEvent&) {
  // The paint context must exist for the platform even though nothing is
  // drawn through it: on GTK3 drawing with it after the swap would cover
  // the frame.
  wxPaintDC dc(this);
  // The first paint passes even during a hold, because it is the one that runs InitGL.
  if (paintsHeld && glInitialized) {
    paintMissed = true;
    return;
  }
  if (!MayPaint() || !MakeCurrent()) return;
  if (!glInitialized) {
    InitGL();
    // Set only after InitGL returns, so a throw from it leaves the set-up to the next paint.
    glInitialized = true;
  }
  // An allocation that fails in a frame gives up that frame, not the
  // program.
  try {
    Render();
  } catch (const std::bad_alloc&) {
    // No swap happens here, and sizeChanged stays set, so the next paint still learns of the new
    // size.
    PaintGivenUp();
    return;
  }
  glFinish();
  SwapBuffers();
  sizeChanged = false;
  Painted();
}

void VexalGLCanvas::HoldPaints(bool hold) {
  paintsHeld = hold;
  // However many paints were missed, the exchange clears the flag and asks for one; false spares
  // erasing the background.
  if (!hold && std::exchange(paintMissed, false)) Refresh(false);
}

void VexalGLCanvas::OnSize(wxSizeEvent& event) {
  const wxSize s = GetClientSize();
  Resize(s.GetWidth(), s.GetHeight());
  // Skip lets the toolkit's own size handling run as well. No GL call is made here, so the context
  // need not be current.
  event.Skip();
}

// Without a Skip the event counts as handled, so the default erase does not run.
void VexalGLCanvas::OnEraseBackground(wxEraseEvent& event) { event.StopPropagation(); }

wxSize VexalGLCanvas::GetMaxImageSize() {
  if (!framebufferObjects || !MakeCurrent()) return wxSize(width, height);
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  return wxSize(largest, largest);
}

// Needs the context current, width and height already set to w and h because Render reads them,
// and rgba holding at least w * h * 4 bytes. False means nothing was drawn and rgba is unchanged.
bool VexalGLCanvas::RenderIntoFramebuffer(int w, int h, std::vector<unsigned char>& rgba) {
  // Released and the window's own framebuffer bound again however the
  // frame ends.
  struct Objects {
    GLuint colour = 0, depth = 0, framebuffer = 0;
    ~Objects() {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      // The framebuffer goes before its textures, so they are no longer attached when deleted.
      // Names still 0 are ignored by GL.
      glDeleteFramebuffers(1, &framebuffer);
      glDeleteTextures(1, &depth);
      glDeleteTextures(1, &colour);
    }
  } objects;
  GLuint& colour = objects.colour;
  GLuint& depth = objects.depth;
  GLuint& framebuffer = objects.framebuffer;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenTextures(1, &depth);
  glBindTexture(GL_TEXTURE_2D, depth);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  // Unbound so that Render cannot sample by accident from a texture it is drawing into.
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    Render();
    glFinish();
    // The frame is drawn: a stop asked meanwhile spares the reading.
    ci::stop_point();
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows must be packed without gaps whatever Render left set: at alignment 8 a row 5 pixels
    // wide would take 24 bytes instead of 20 and run past rgba.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  return complete;
}

bool VexalGLCanvas::RenderToImage(wxImage& image, int w, int h) {
  if (!glInitialized || !MakeCurrent()) return false;
  const int keptW = width, keptH = height;
  // The window's own size again whatever leaves this.
  struct SizeBack {
    VexalGLCanvas& canvas;
    int w, h;
    ~SizeBack() {
      canvas.width = w;
      canvas.height = h;
    }
  } back{*this, keptW, keptH};
  // Asked before width and height change, since without framebuffer objects the answer is the
  // viewport itself.
  const wxSize largest = GetMaxImageSize();
  ImageSize size = readback_image_size(w, h, width, height, framebufferObjects ? largest.GetWidth() : 0);
  bool done = false;
  std::vector<unsigned char> rgba;
  if (framebufferObjects && size.width > 0 && size.height > 0) {
    width = size.width;
    height = size.height;
    // The cast comes first so the product is computed in size_t: 32768 x 32768 x 4 is 4294967296,
    // beyond a 32-bit int.
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    done = RenderIntoFramebuffer(width, height, rgba);
  }
  if (!done) {
    // The window's own back buffer holds only the viewport.
    width = keptW;
    height = keptH;
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    Render();
    glFinish();
    // Read before any swap, as the back buffer's content is undefined after one.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  // The toolkit answers a failed allocation with an empty image.
  if (!image.Create(width, height, false)) throw std::bad_alloc();
  // GL delivers rows from the bottom up, wxImage keeps them from the top down without alpha.
  // Create was told not to clear, so each pixel has to be written here.
  flip_rgba_to_rgb(rgba.data(), width, height, image.GetData());
  return true;
}

}  // namespace Ombrelquasite
