// For GL tests (once per test executable, after the GUI test environment):
// a shown frame with a canvas and its own compatibility context, made
// current, and an offscreen framebuffer whose pixels the tests read back.
// Under Xvfb the driver is Mesa's software renderer.
#pragma once

#include <epoxy/gl.h>
// epoxy before the toolkit's GL header.
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite::testing {

using VexalmorinthapelWidgets::testing::pump_events;

class GLTestWindow {
 public:
  GLTestWindow() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "GL test", wxDefaultPosition, wxSize(320, 320));
    canvas_ = new wxGLCanvas(frame_, wxID_ANY, nullptr, wxDefaultPosition, wxSize(256, 256));
    frame_->Show();
    for (int i = 0; i < 40 && !canvas_->IsShownOnScreen(); ++i) pump_events();
    pump_events();
    context_ = std::make_unique<wxGLContext>(canvas_);
    ok_ = context_->IsOK() && canvas_->SetCurrent(*context_);
  }
  ~GLTestWindow() {
    context_.reset();
    frame_->Destroy();
  }
  GLTestWindow(const GLTestWindow&) = delete;
  GLTestWindow& operator=(const GLTestWindow&) = delete;

  bool IsOK() const { return ok_; }
  bool MakeCurrent() { return canvas_->SetCurrent(*context_); }
  wxGLCanvas* Canvas() { return canvas_; }
  wxGLContext* Context() { return context_.get(); }

 private:
  wxFrame* frame_ = nullptr;
  wxGLCanvas* canvas_ = nullptr;
  std::unique_ptr<wxGLContext> context_;
  bool ok_ = false;
};

// A colour target of the current context (RGBA8 unless told), bound with
// the viewport set to it while it lives.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height, GLenum format = GL_RGBA8) : width_(width), height_(height) {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  ~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &framebuffer_);
  }
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool IsComplete() const { return complete_; }
  // The pixel at column x and row y, rows counted from the bottom.
  std::array<int, 4> Pixel(int x, int y) const {
    std::array<std::uint8_t, 4> p{};
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2], p[3]};
  }
  // The pixel as floats (a float target keeps what the fragment wrote).
  std::array<float, 4> PixelFloat(int x, int y) const {
    std::array<float, 4> p{};
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, p.data());
    return p;
  }
  // Pixels whose alpha is above 0.
  int CountLit() const {
    std::vector<std::uint8_t> all(std::size_t(width_) * std::size_t(height_) * 4);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    int lit = 0;
    for (std::size_t i = 3; i < all.size(); i += 4) lit += all[i] > 0;
    return lit;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  GLuint framebuffer_ = 0, colour_ = 0;
  bool complete_ = false;
};

}  // namespace Ombrelquasite::testing
