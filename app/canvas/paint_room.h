// Whether a paint of the drawing canvas starts, and what the window says
// when it does not. A paint goes through the graphics driver, which ends the
// program when an allocation fails inside it: the project's unsaved changes
// are kept on disk first (the window decides when that is needed), then the
// paint starts only where its room is left. A paint that is not drawn, or
// runs out of memory on its way, says why on the status line; the next one
// drawn whole takes the sentence back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Ombrelquasite {

class PaintRoom {
 public:
  struct Hooks {
    // Before every paint: the window keeps the project's changes where
    // memory is short.
    std::function<void()> keepChanges;
    // Whether `bytes` more can be had now (ci::has_memory_headroom when empty).
    std::function<bool(std::size_t bytes)> hasRoom;
    // The status line: says `text`, or takes it back where it still stands.
    std::function<void(const std::wstring& text)> say;
    std::function<void(const std::wstring& text)> takeBack;
  };

  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  // Before a paint: true when it may draw.
  bool BeforePaint();
  // The paint ran out of memory on its way: nothing more of it was drawn.
  void GivenUp();
  // A paint drawn whole.
  void Drawn();

  // What the status line says of a paint that was not drawn.
  static std::wstring NotDrawnText();

 private:
  void Say();

  Hooks hooks_;
  bool said_ = false;
};

}  // namespace Ombrelquasite
