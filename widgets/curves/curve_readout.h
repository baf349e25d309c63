// The texts the parts of a curve editor hand each other: the dialog gives
// its main panel a text for the canvas once it is built, and the main panel
// shows readouts (such as the values under the cursor) in the dialog's
// readout label through a function the dialog installs.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace VexalmorinthapelWidgets {

class CurveEditorTexts {
 public:
  using ReadoutFunction = std::function<void(const std::wstring&)>;

  void SetCanvasText(const std::wstring& text) { m_canvasText = text; }
  const std::wstring& CanvasText() const { return m_canvasText; }

  // Replaces the previous function; an empty one shows nothing.
  void SetReadoutFunction(ReadoutFunction f) { m_readout = std::move(f); }
  void ShowReadout(const std::wstring& text) const {
    if (m_readout) m_readout(text);
  }

 private:
  std::wstring m_canvasText;
  ReadoutFunction m_readout;
};

}  // namespace VexalmorinthapelWidgets
