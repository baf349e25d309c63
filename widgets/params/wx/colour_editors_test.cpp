// Colour editors in a parameter panel: what the swatch shows, what a pick
// stores, read-only swatches undoing picks, and the gain and temperature
// fields feeding the compound value.
#include "widgets/params/wx/colour_editors.h"

#include <gtest/gtest.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "widgets/params/colour_values.h"
#include "widgets/params/testing/described_parameters.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using Colour = ci::math::vec4<float>;
using Body = std::pair<float, float>;
using testing::describe;

// Drops alpha, so swatches are compared by their three colour bytes alone.
ColourBytes shown(wxColourPickerCtrl* picker) {
  const wxColour c = picker->GetColour();
  return {c.Red(), c.Green(), c.Blue()};
}

// SetColour sends no event, so one is sent by hand. The picker has to be set first, because the
// editor reads the colour from the control and not from the event.
void pick(wxColourPickerCtrl* picker, const wxColour& colour) {
  picker->SetColour(colour);
  wxColourPickerEvent e(picker, picker->GetId(), colour);
  picker->ProcessWindowEvent(e);
}

// ChangeValue is silent, so only the Enter event makes the editor take up the text.
void type_and_enter(wxTextCtrl* text, const wxString& value) {
  text->ChangeValue(value);
  wxCommandEvent e(wxEVT_TEXT_ENTER, text->GetId());
  e.SetEventObject(text);
  text->ProcessWindowEvent(e);
}

// Fixture with one panel in layout style 0. Show pushes a single descriptor with its values and
// returns the editor, and the tests then compare the swatch with what the panel stores.
class ColourEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "colour test", wxDefaultPosition, wxSize(700, 300));
    panel_ = new VexalParamsPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15, 0, 0, 5,
                                  5, "VexalParamsPanel", VexalParamsPanelOptions());
    panel_->SetParameterChangedFunction([this] { ++changes_; });
  }
  // The panel is a child of the frame and goes with it.
  void TearDown() override { delete frame_; }

  // Finds the editor through the descriptor's own "bind". Null means that there is no such editor
  // or that it has another type.
  template <class Editor>
  Editor* Show(const ParameterMap& descriptor, const ParameterMap& values) {
    panel_->PushParameterMap({descriptor}, values);
    const auto it = panel_->GetEditors().find(ci::parameter_value<std::string>("bind", descriptor));
    return it == panel_->GetEditors().end() ? nullptr : dynamic_cast<Editor*>(it->second.get());
  }
  // Returns a copy, so a value read before a later edit stays as it was. A missing key or another
  // type throws.
  template <class T>
  T Stored(const char* key) {
    return boost::any_cast<T>(panel_->GetParameterMap().at(key));
  }

  wxFrame* frame_ = nullptr;
  VexalParamsPanel* panel_ = nullptr;
  int changes_ = 0;
};

TEST_F(ColourEditorsTest, SwatchShowsRoundedBytesAndAPickStoresFullAlpha) {
  auto* editor = Show<ColorDescriptorGUI>(describe("c", "color"), {{"c", Colour(1.0f, 0.5f, 0.25f, 0.8f)}});
  ASSERT_NE(editor, nullptr);
  // 0.5 is 127.5 steps of 255 and rounds to 128. 0.25 is 63.75 and rounds to 64.
  EXPECT_EQ(shown(editor->GetPicker()), (ColourBytes{255, 128, 64}));
  pick(editor->GetPicker(), wxColour(10, 20, 30));
  const Colour stored = Stored<Colour>("c");
  EXPECT_FLOAT_EQ(stored.x, 10 / 255.0f);
  EXPECT_FLOAT_EQ(stored.y, 20 / 255.0f);
  EXPECT_FLOAT_EQ(stored.z, 30 / 255.0f);
  // The value began with alpha 0.8. A pick replaces the whole colour, alpha included.
  EXPECT_EQ(stored.w, 1.0f);
  EXPECT_EQ(changes_, 1);
}

TEST_F(ColourEditorsTest, ReadOnlySwatchUndoesPicks) {
  auto* editor = Show<ColorDescriptorGUI>(describe("c", "color", {{"read_only", true}}),
                                          {{"c", Colour(0.5f, 0.5f, 0.5f, 1.0f)}});
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(shown(editor->GetPicker()), (ColourBytes{128, 128, 128}));
  pick(editor->GetPicker(), wxColour(10, 20, 30));
  // The undone pick shows 127 where the swatch first showed 128, since 127.5 is cut down here
  // instead of rounded. The stored 0.5 is checked next and must not have moved.
  EXPECT_EQ(shown(editor->GetPicker()), (ColourBytes{127, 127, 127}));
  EXPECT_EQ(Stored<Colour>("c"), Colour(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(changes_, 0);
}

TEST_F(ColourEditorsTest, GainedColourDefaultsToBlackAtGainOneAndGainEditsKeepTheSwatch) {
  // No value is given for "g", so what is shown comes from conforming a missing value.
  auto* editor = Show<GainedColorDescriptorGUI>(describe("g", "gained_color"), {});
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(shown(editor->GetPicker()), (ColourBytes{0, 0, 0}));
  // Only the first character is compared, which leaves the number of decimals open.
  EXPECT_EQ(editor->GetGainEditor()->GetTextCtrl()->GetValue().ToStdWstring().substr(0, 1), L"1");
  pick(editor->GetPicker(), wxColour(255, 0, 0));
  type_and_enter(editor->GetGainEditor()->GetTextCtrl(), "2");
  const auto value = Stored<std::pair<Colour, float>>("g");
  // The gain edit came after the pick and rebuilt the whole pair. Red survives because the colour
  // is read back from the swatch.
  EXPECT_EQ(value.first, Colour(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(value.second, 2.0f);
}

TEST_F(ColourEditorsTest, BlackbodyTemperatureDrivesTheSwatchWithoutUnit) {
  auto* editor = Show<BlackbodyDescriptorGUI>(describe("b", "blackbody", {{"unit", std::wstring(L"°C")}}),
                                              {{"b", std::make_pair(3000.0f, 1.0f)}});
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(shown(editor->GetPicker()), blackbody_bytes(3000));
  // The owner's unit reaches both number editors' descriptors, but the temperature's is emptied,
  // so only the gain gets a unit label.
  EXPECT_EQ(editor->GetTemperatureEditor()->GetUnitLabel(), nullptr);
  EXPECT_NE(editor->GetGainEditor()->GetUnitLabel(), nullptr);

  type_and_enter(editor->GetTemperatureEditor()->GetTextCtrl(), "1000");
  // For 1000 the swatch shows the colour of 1667, yet the stored temperature stays 1000. The limit
  // applies to the display and not to the value.
  EXPECT_EQ(shown(editor->GetPicker()), blackbody_bytes(1667));
  EXPECT_EQ(Stored<Body>("b"), Body(1000.0f, 1.0f));

  // A colour picked on a black body's swatch does not change its value.
  pick(editor->GetPicker(), wxColour(0, 0, 255));
  // The pick does run the editor's notification, but the pair is rebuilt from the two fields and
  // comes out the same.
  EXPECT_EQ(Stored<Body>("b"), Body(1000.0f, 1.0f));
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
