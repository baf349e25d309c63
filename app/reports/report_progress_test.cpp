// What the status bar says while a report is made.
#include "app/reports/report_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ombrelquasite {
namespace {

using namespace std::chrono_literals;

// A report done within a second says nothing; a longer one says how far it
// has come once per whole percentage (not once per tag), and takes its
// line back when done, also when it ends early; a report of no tags says
// nothing.
TEST(ReportProgress, SpeaksAfterASecondAndClearsAtTheEnd) {
  std::chrono::steady_clock::time_point now{};
  auto clock = [&now] { return now; };
  std::vector<std::wstring> said;
  auto sink = [&said](const std::wstring& text) { said.push_back(text); };
  {
    ReportProgress quick(sink, clock);
    now += 900ms;
    quick.Update(10, 10);
  }
  EXPECT_TRUE(said.empty());

  {
    ReportProgress slow(sink, clock);
    now += 500ms;
    slow.Update(1, 400);
    now += 600ms;
    for (int done = 2; done <= 10; ++done) slow.Update(done, 400);
    slow.Update(200, 400);
    slow.Update(200, 400);
    slow.Update(500, 400);
  }
  const std::vector<std::wstring> expected = {ReportProgress::Text(0), ReportProgress::Text(1), ReportProgress::Text(2),
                                              ReportProgress::Text(50), ReportProgress::Text(100), L""};
  EXPECT_EQ(said, expected);
  EXPECT_EQ(ReportProgress::Text(40), L"Generating report: 40 %");

  said.clear();
  {
    ReportProgress none(sink, clock);
    now += 5s;
    none.Update(0, 0);
  }
  EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace Ombrelquasite
