#include "app/canvas/paint_room.h"

#include "engine/core/memory_headroom.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

std::wstring PaintRoom::NotDrawnText() {
  return ci::translate(
      "The drawing was not redrawn: there is not enough memory. Close other programs, then zoom or move the view "
      "to draw it again.");
}

bool PaintRoom::BeforePaint() {
  if (hooks_.keepChanges) hooks_.keepChanges();
  const bool room =
      hooks_.hasRoom ? hooks_.hasRoom(ci::kPaintHeadroom) : ci::has_memory_headroom(ci::kPaintHeadroom);
  if (!room) Say();
  return room;
}

void PaintRoom::GivenUp() { Say(); }

void PaintRoom::Drawn() {
  if (!said_) return;
  said_ = false;
  if (hooks_.takeBack) hooks_.takeBack(NotDrawnText());
}

void PaintRoom::Say() {
  // Once for a run of paints not drawn: the status line is not rewritten at
  // every paint the toolkit asks for meanwhile.
  if (said_) return;
  said_ = true;
  if (hooks_.say) hooks_.say(NotDrawnText());
}

}  // namespace Ombrelquasite
