// Guards the paint's room: near the memory floor the graphics driver ended
// the program inside a paint, after a change that was not yet on disk. A
// paint keeps the changes first, starts only where its room is left, says
// once why it was not drawn, and takes that back when a paint is drawn.
#include "app/canvas/paint_room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/memory_headroom.h"

namespace Ombrelquasite {
namespace {

struct Recorder {
  std::vector<std::string> calls;  // "keep", "room <MB>", "say", "take back"
  std::size_t room = std::size_t{1} << 40;
  PaintRoom paint;
  Recorder() {
    paint.SetHooks({[this] { calls.push_back("keep"); },
                    [this](std::size_t bytes) {
                      calls.push_back("room " + std::to_string(bytes >> 20));
                      return bytes <= room;
                    },
                    [this](const std::wstring& text) {
                      EXPECT_EQ(text, PaintRoom::NotDrawnText());
                      calls.push_back("say");
                    },
                    [this](const std::wstring& text) {
                      EXPECT_EQ(text, PaintRoom::NotDrawnText());
                      calls.push_back("take back");
                    }});
  }
};

TEST(PaintRoom, KeepsTheChangesThenPaintsOnlyWhereTheRoomIs) {
  const std::string asked = "room " + std::to_string(ci::kPaintHeadroom >> 20);
  Recorder r;
  EXPECT_TRUE(r.paint.BeforePaint());
  r.paint.Drawn();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"keep", asked})) << "room enough: drawn, nothing said";

  r.calls.clear();
  r.room = ci::kPaintHeadroom - 1;
  EXPECT_FALSE(r.paint.BeforePaint());
  EXPECT_FALSE(r.paint.BeforePaint());
  EXPECT_EQ(r.calls, (std::vector<std::string>{"keep", asked, "say", "keep", asked}))
      << "the changes kept before the room is asked; said once for paints in a row";

  r.calls.clear();
  r.room = ci::kPaintHeadroom;
  EXPECT_TRUE(r.paint.BeforePaint());
  r.paint.Drawn();
  r.paint.Drawn();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"keep", asked, "take back"})) << "the next paint drawn takes it back";
}

TEST(PaintRoom, APaintThatRanOutOfMemorySaysSo) {
  const std::string asked = "room " + std::to_string(ci::kPaintHeadroom >> 20);
  Recorder r;
  ASSERT_TRUE(r.paint.BeforePaint());
  r.paint.GivenUp();
  ASSERT_TRUE(r.paint.BeforePaint());
  r.paint.Drawn();
  EXPECT_EQ(r.calls, (std::vector<std::string>{"keep", asked, "say", "keep", asked, "take back"}));
  EXPECT_NE(PaintRoom::NotDrawnText().find(L"not enough memory"), std::wstring::npos);
}

}  // namespace
}  // namespace Ombrelquasite
