// The canvases' error drain: every code is told once, and a flag that keeps
// its code ends the loop instead of spinning forever.
#include "widgets/curves/gl_errors.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace VexalmorinthapelWidgets {
namespace {

TEST(CheckGLErrors, LogsEachCodeAndStopsOnAStuckFlag) {
  struct Case {
    std::deque<unsigned> codes;
    std::vector<std::wstring> logged;
    int count;
  };
  const Case cases[] = {
      {{0}, {}, 0},
      {{1280, 1282, 0}, {L"OpenGL error 1280", L"OpenGL error 1282"}, 2},
      {{1281, 1281, 0}, {L"OpenGL error 1281", L"OpenGL error state couldn't be reset."}, 1},
      // A stuck flag never answers 0: the loop must still end.
      {{1285, 1285, 1285, 1285}, {L"OpenGL error 1285", L"OpenGL error state couldn't be reset."}, 1},
  };
  for (const Case& c : cases) {
    std::deque<unsigned> codes = c.codes;
    std::vector<std::wstring> logged;
    const int count = check_gl_errors(
        [&] {
          if (codes.empty()) return 0u;
          const unsigned code = codes.front();
          if (codes.size() > 1) codes.pop_front();  // the last code repeats
          return code;
        },
        [&](const std::wstring& text) { logged.push_back(text); });
    EXPECT_EQ(logged, c.logged);
    EXPECT_EQ(count, c.count);
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
