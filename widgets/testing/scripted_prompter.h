// Test double of the prompter: records every message, question, file request
// and choice, and answers from queues (No, cancel once a queue is empty).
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

  // Cancel once its queue is empty: nothing is lost.
  Answer AskYesNoCancel(const std::wstring& text, const std::wstring& caption) override {
    shown.push_back({text, caption, true});
    if (threeWayAnswers.empty()) return Answer::kCancel;
    const Answer a = threeWayAnswers.front();
    threeWayAnswers.pop_front();
    return a;
  }

  std::vector<std::wstring> ChooseFilesToOpen(const std::wstring& message, const std::wstring& wildcard) override {
    fileRequests.push_back({message, wildcard, false});
    fileFolders.emplace_back();
    if (fileAnswers.empty()) return {};
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
  }
  std::wstring ChooseFileToOpenIn(const std::wstring& message, const std::wstring& wildcard,
                                  const std::wstring& folder) override {
    const std::vector<std::wstring> paths = ChooseFilesToOpen(message, wildcard);
    fileFolders.back() = folder;
    return paths.empty() ? std::wstring() : paths.front();
  }
  std::wstring ChooseFileToSave(const std::wstring& message, const std::wstring& wildcard) override {
    saveRequests.push_back({message, wildcard, false});
    if (saveAnswers.empty()) return {};
    auto a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
  }
  struct Offered {
    std::wstring text;
    std::wstring caption;
    std::vector<std::wstring> choices;
    int preselected = -1;
  };
  int Choose(const std::wstring& text, const std::wstring& caption, const std::vector<std::wstring>& choices,
             int preselected) override {
    offered.push_back({text, caption, choices, preselected});
    if (choiceAnswers.empty()) return -1;
    const int a = choiceAnswers.front();
    choiceAnswers.pop_front();
    // -2 stands for "accept what was offered".
    return a == -2 ? preselected : a;
  }

  std::vector<Shown> shown;
  std::deque<bool> answers;
  std::deque<Answer> threeWayAnswers;
  std::vector<Shown> fileRequests;  // message and wildcard of each request
  std::vector<std::wstring> fileFolders;  // the fixed folder of each request (empty: none)
  std::deque<std::vector<std::wstring>> fileAnswers;
  std::vector<Shown> saveRequests;  // message and wildcard of each request
  std::deque<std::wstring> saveAnswers;
  std::vector<Offered> offered;
  std::deque<int> choiceAnswers;
};

}  // namespace VexalmorinthapelWidgets::testing
