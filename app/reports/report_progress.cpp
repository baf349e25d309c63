/*
 * Turns step counts into status texts, holding them back at first and dropping repeats.
 */
#include "app/reports/report_progress.h"

#include <algorithm>

#include "engine/core/translate.h"

namespace Ombrelquasite {

namespace {
constexpr std::chrono::seconds kReportQuietTime{1};
}  // namespace

// The start time is read through m_clock, so m_clock must stay declared before m_start.
ReportProgress::ReportProgress(Sink sink, Clock clock)
    : m_sink(std::move(sink)),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      m_start(m_clock()) {}

ReportProgress::~ReportProgress() {
  if (m_said >= 0 && m_sink) m_sink(std::wstring());
}

void ReportProgress::Update(int done, int total) {
  if (!m_sink || total <= 0 || m_clock() - m_start < kReportQuietTime) return;
  // Rounds down, so 2 of 3 gives 66; 100LL keeps the product from overflowing int.
  const int percent = static_cast<int>(100LL * std::clamp(done, 0, total) / total);
  if (percent == m_said) return;
  m_said = percent;
  m_sink(Text(percent));
}

std::wstring ReportProgress::Text(int percent) {
  return ci::translate("Generating report") + L": " + std::to_wstring(percent) + L" %";
}

}  // namespace Ombrelquasite
