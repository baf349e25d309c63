// How a report's generation goes on between its steps. The generation holds
// the window's thread from the first tag text to the end of its layout; after
// each tag text, and now and then inside the layout, it lets the window
// answer (the progress shown, a click on "Stop", the pending paints) at most
// every tenth of a second, answers an end asked from outside at once, and
// ends when the user asked it to stop or the room for the next step is not
// there. Nothing here knows the toolkit: the window gives the hooks.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Ombrelquasite {

class ReportSteps {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  enum class End { kNone, kStopped, kNoMemory };

  struct Hooks {
    // Whether the next step finds the room it may take; none: always.
    std::function<bool()> hasRoom;
    // Shows how far the report has come (a whole percentage) and lets the
    // window answer what it was asked meanwhile.
    std::function<void(int percent)> answer;
    // Answers an end asked from outside (the program ends there, its
    // unsaved changes kept); called at every step and turn.
    std::function<void()> outsideEnd;
    // The time; none: the steady clock's.
    Clock clock;
  };

  // The least time between two answers of the window.
  static constexpr std::chrono::milliseconds kAnswerInterval{100};

  explicit ReportSteps(Hooks hooks);

  // After a step of the generation: `done` of `total` are done. False: the
  // generation ends here (Ended() says why), and at every later step.
  bool Step(int done, int total);
  // Inside a step (the layout, a picture): the window answers and the
  // outside end is answered; a stop asked here ends the generation at its
  // next step, and the step itself where it can end part way.
  void Turn();
  // The user's "Stop".
  void Stop() { m_stopAsked = true; }
  bool StopAsked() const { return m_stopAsked; }
  End Ended() const { return m_end; }
  int Percent() const { return m_percent; }

  // What the window says of a report the user stopped.
  static std::wstring StoppedText();

 private:
  void Answer();

  Hooks m_hooks;
  std::chrono::steady_clock::time_point m_lastAnswer;
  bool m_answered = false;
  bool m_stopAsked = false;
  End m_end = End::kNone;
  int m_percent = 0;
};

}  // namespace Ombrelquasite
