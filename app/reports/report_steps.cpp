/*
 * Paces the window's answers during a generation and decides after each step whether it goes on.
 * Step and Turn share one timer in Answer, so a turn shortly before a step can take that step's
 * answer.
 */
#include "app/reports/report_steps.h"

#include <algorithm>

#include "engine/core/translate.h"

namespace Ombrelquasite {

ReportSteps::ReportSteps(Hooks hooks) : m_hooks(std::move(hooks)) {
  if (!m_hooks.clock) m_hooks.clock = [] { return std::chrono::steady_clock::now(); };
}

bool ReportSteps::Step(int done, int total) {
  if (m_end != End::kNone) return false;
  if (m_hooks.outsideEnd) m_hooks.outsideEnd();
  // Set before Answer so that the window shows this step; 1 of 8 gives 12.
  if (total > 0) m_percent = static_cast<int>(100LL * std::clamp(done, 0, total) / total);
  Answer();
  // Read after Answer, so a click handled there ends this step, and before the room check, so a
  // stop wins over it.
  if (m_stopAsked) {
    m_end = End::kStopped;
    return false;
  }
  if (m_hooks.hasRoom && !m_hooks.hasRoom()) {
    m_end = End::kNoMemory;
    return false;
  }
  return true;
}

void ReportSteps::Turn() {
  if (m_hooks.outsideEnd) m_hooks.outsideEnd();
  Answer();
}

void ReportSteps::Answer() {
  if (!m_hooks.answer) return;
  const auto time = m_hooks.clock();
  if (m_answered && time - m_lastAnswer < kAnswerInterval) return;
  m_answered = true;
  m_lastAnswer = time;
  m_hooks.answer(m_percent);
  // What the window answered may have asked for the end.
  if (m_hooks.outsideEnd) m_hooks.outsideEnd();
}

std::wstring ReportSteps::StoppedText() {
  return ci::translate("The report was stopped; the project is unchanged.");
}

}  // namespace Ombrelquasite
