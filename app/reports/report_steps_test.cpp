// How a report's generation goes on between its steps.
#include "app/reports/report_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ombrelquasite {
namespace {

using namespace std::chrono_literals;

struct Recorded {
  std::chrono::steady_clock::time_point now{};
  bool room = true;
  int outsideEnds = 0;
  std::vector<int> answers;  // the percentages shown
  std::function<void()> onAnswer;

  ReportSteps::Hooks Hooks() {
    return {[this] { return room; },
            [this](int percent) {
              answers.push_back(percent);
              if (onAnswer) onAnswer();
            },
            [this] { ++outsideEnds; },
            [this] { return now; }};
  }
};

// The window answers at the first step and then at most every tenth of a
// second, however many steps come between, showing the percentage done;
// turns inside a long step answer on the same clock; the outside end is
// looked at every step and turn, and again after each answer (which may
// have brought the request).
TEST(ReportSteps, TheWindowAnswersEveryTenthOfASecond) {
  Recorded r;
  ReportSteps steps(r.Hooks());
  EXPECT_TRUE(steps.Step(1, 8));
  r.now += 40ms;
  EXPECT_TRUE(steps.Step(2, 8));
  r.now += 40ms;
  EXPECT_TRUE(steps.Step(3, 8));
  r.now += 30ms;
  EXPECT_TRUE(steps.Step(4, 8));
  for (int i = 0; i < 5; ++i) {
    r.now += 30ms;
    steps.Turn();
  }
  EXPECT_TRUE(steps.Step(8, 8));
  EXPECT_EQ(r.answers, (std::vector<int>{12, 50, 50}));
  EXPECT_EQ(steps.Percent(), 100);
  EXPECT_EQ(steps.Ended(), ReportSteps::End::kNone);
  // Five steps, five turns, three answers.
  EXPECT_EQ(r.outsideEnds, 5 + 5 + 3);
}

// A stop the user asks while the window answers ends the generation at that
// very step; one asked inside a long step (a turn) at the next step; a
// report that finds no room for its next step ends saying so. Once ended, a
// generation asks nothing more of the window and stays ended; a stop asked
// after a memory end does not change why it ended.
TEST(ReportSteps, AStopOrTooLittleRoomEndsTheGeneration) {
  struct Case {
    const char* name;
    int stopAtAnswer;   // the answer at which the user clicks Stop (0: never)
    int noRoomAtStep;   // the step that finds no room (0: never)
    int endsAtStep;
    ReportSteps::End end;
  };
  const Case cases[] = {
      {"stop clicked during a turn inside the second step", 2, 0, 2, ReportSteps::End::kStopped},
      {"stop clicked as the third step answers", 3, 0, 3, ReportSteps::End::kStopped},
      {"no room for the third step", 0, 3, 3, ReportSteps::End::kNoMemory},
      {"no room first, a stop later", 4, 2, 2, ReportSteps::End::kNoMemory},
      {"neither", 0, 0, 0, ReportSteps::End::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded r;
    ReportSteps* current = nullptr;
    r.onAnswer = [&] {
      if (static_cast<int>(r.answers.size()) == c.stopAtAnswer) current->Stop();
    };
    ReportSteps steps(r.Hooks());
    current = &steps;
    int endedAt = 0;
    for (int step = 1; step <= 5; ++step) {
      r.room = step != c.noRoomAtStep;
      r.now += 200ms;
      if (step == 2) steps.Turn();  // the second answer comes inside the second step
      if (!steps.Step(step, 5) && endedAt == 0) endedAt = step;
    }
    EXPECT_EQ(endedAt, c.endsAtStep);
    EXPECT_EQ(steps.Ended(), c.end);
    const std::size_t answersAtEnd = r.answers.size();
    r.now += 1s;
    EXPECT_EQ(steps.Step(5, 5), c.end == ReportSteps::End::kNone);
    if (c.end != ReportSteps::End::kNone) EXPECT_EQ(r.answers.size(), answersAtEnd);
  }
}

// Without hooks a generation goes on to its end; a report of no tag texts
// stays at 0 %.
TEST(ReportSteps, WithoutHooksNothingEndsIt) {
  ReportSteps steps({});
  EXPECT_TRUE(steps.Step(0, 0));
  EXPECT_EQ(steps.Percent(), 0);
  steps.Turn();
  EXPECT_TRUE(steps.Step(3, 3));
  EXPECT_EQ(steps.Percent(), 100);
  EXPECT_FALSE(ReportSteps::StoppedText().empty());
}

}  // namespace
}  // namespace Ombrelquasite
