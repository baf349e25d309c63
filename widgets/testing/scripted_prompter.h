// Test double of the prompter: records every message and question and
// answers questions from a queue (No once the queue is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets::testing {

class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    std::wstring text;
    std::wstring caption;
    bool question = false;
    bool operator==(const Shown&) const = default;
  };

  void Message(const std::wstring& text, const std::wstring& caption) override {
    shown.push_back({text, caption, false});
  }
  bool Question(const std::wstring& text, const std::wstring& caption) override {
    shown.push_back({text, caption, true});
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }

  std::vector<Shown> shown;
  std::deque<bool> answers;
};

}  // namespace VexalmorinthapelWidgets::testing
