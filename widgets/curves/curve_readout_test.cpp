/*
 * Checks that readouts reach just the function installed last, that removing it silences them, and
 * that the canvas text is held independently of the caller's string.
 */
#include "widgets/curves/curve_readout.h"

#include <gtest/gtest.h>

#include <vector>

namespace VexalmorinthapelWidgets {
namespace {

TEST(CurveEditorTexts, ReadoutsGoToTheLatestFunctionOnly) {
  CurveEditorTexts texts;
  texts.ShowReadout(L"before any function");  // nothing to call, nothing thrown

  std::vector<std::wstring> first, second;
  texts.SetReadoutFunction([&first](const std::wstring& t) { first.push_back(t); });
  texts.ShowReadout(L"t = 1.50 h");
  texts.SetReadoutFunction([&second](const std::wstring& t) { second.push_back(t); });
  texts.ShowReadout(L"21.5 °C");
  EXPECT_EQ(first, std::vector<std::wstring>{L"t = 1.50 h"});
  EXPECT_EQ(second, std::vector<std::wstring>{L"21.5 °C"});

  // A null pointer leaves the std::function empty; ShowReadout tests for that, since calling an
  // empty one would throw.
  texts.SetReadoutFunction(nullptr);
  texts.ShowReadout(L"dropped");
  EXPECT_EQ(second.size(), 1u);
}

TEST(CurveEditorTexts, CanvasTextIsACopy) {
  CurveEditorTexts texts;
  EXPECT_TRUE(texts.CanvasText().empty());
  std::wstring given = L"Air temperature";
  texts.SetCanvasText(given);
  // Altering the source after the call would show through if only a reference were kept.
  given += L" changed";
  EXPECT_EQ(texts.CanvasText(), L"Air temperature");
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
