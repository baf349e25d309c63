#include "app/startup/outside_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace Ombrelquasite {
namespace {

using namespace std::chrono_literals;

// Each case runs in a process of its own (the watching thread and the
// handlers are the process's): the ends it must come to, by their exit codes.

// Without a window a request ends the program at once, with 128 + the
// signal; with one the request reaches it, also after something gave the
// signal its default action back (the watching thread puts the handler
// back).
TEST(OutsideEndDeathTest, RequestsReachTheWindowOrEndTheProgram) {
  EXPECT_EXIT(
      {
        watch_outside_ends();
        std::raise(SIGHUP);
        std::this_thread::sleep_for(5s);
        std::exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGHUP), "");
  EXPECT_EXIT(
      {
        watch_outside_ends();
        set_outside_end_handler({[](int signal) { std::_Exit(signal == SIGTERM ? 42 : 1); }, nullptr});
        std::signal(SIGTERM, SIG_DFL);
        std::this_thread::sleep_for(500ms);
        std::raise(SIGTERM);
        std::this_thread::sleep_for(5s);
        std::exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}

// Work that holds the window's thread in steps finds the request between
// two of them: none before a signal, the first signal after it (a second
// one does not replace it).
TEST(OutsideEndDeathTest, AStepFindsTheRequest) {
  EXPECT_EXIT(
      {
        watch_outside_ends();
        set_outside_end_handler({[](int) {}, [](int) { std::_Exit(1); }});
        if (outside_end_requested() != 0) std::_Exit(2);
        std::raise(SIGTERM);
        for (int i = 0; i < 100 && outside_end_requested() == 0; ++i) std::this_thread::sleep_for(10ms);
        std::raise(SIGHUP);
        std::this_thread::sleep_for(300ms);
        std::_Exit(outside_end_requested() == SIGTERM ? 42 : 3);
      },
      ::testing::ExitedWithCode(42), "");
}

// A window's thread that does not answer: once it is between two events
// the watching thread ends the program itself (the window's end, here exit
// code 7); one that never gets there leaves the program ended without its
// changes, saying so.
TEST(OutsideEndDeathTest, AnUnansweredRequestEndsTheProgramAllTheSame) {
  EXPECT_EXIT(
      {
        watch_outside_ends();
        set_outside_end_handler({[](int) {}, [](int) { std::_Exit(7); }});
        std::raise(SIGTERM);
        std::this_thread::sleep_for(20s);
        std::exit(0);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        watch_outside_ends();
        set_outside_end_handler({[](int) {}, [](int) { std::_Exit(7); }});
        const WindowBusy busy;  // a handler that never returns
        std::raise(SIGTERM);
        std::this_thread::sleep_for(20s);
        std::exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "did not answer");
}

// The sentence an unanswered end leaves is the window's, true to where its
// changes are: it said that they could not be kept while the copy kept
// before the step that held the window was on disk.
TEST(OutsideEndDeathTest, AnUnansweredEndSaysWhatTheWindowKept) {
  EXPECT_EXIT(
      {
        watch_outside_ends();
        set_outside_end_handler({[](int) {}, [](int) { std::_Exit(7); },
                                 [] { return std::string("its unsaved changes were saved to \"/w/a.kdn\"."); }});
        const WindowBusy busy;
        std::raise(SIGTERM);
        std::this_thread::sleep_for(20s);
        std::exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "saved to \"/w/a.kdn\"");
}

}  // namespace
}  // namespace Ombrelquasite
