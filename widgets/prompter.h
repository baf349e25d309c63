// The seam through which widget logic tells the user something or asks a
// yes/no question. Windows install one that shows the toolkit's message
// boxes (centred, translated captions); tests install a scripted one, so no
// test ever waits for a click. Texts arrive already translated.
#pragma once

#include <memory>
#include <string>

namespace VexalmorinthapelWidgets {

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A message with an OK button.
  virtual void Message(const std::wstring& text, const std::wstring& caption) = 0;
  // A question with Yes and No buttons; true for Yes.
  virtual bool Question(const std::wstring& text, const std::wstring& caption) = 0;
};

// Shows nothing and answers No: for code that runs without a user (build
// tools, batch conversions).
class SilentPrompter : public Prompter {
 public:
  void Message(const std::wstring&, const std::wstring&) override {}
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
};

}  // namespace VexalmorinthapelWidgets
