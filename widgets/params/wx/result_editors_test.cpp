// The display-only editors in a parameter panel: the plot's size, the result
// buttons' states and the dynamic-lag dialog opened from its button.
#include "widgets/params/wx/result_editors.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

#include "widgets/params/result_editor_values.h"
#include "widgets/params/testing/described_parameters.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/plots/wx/dynamic_lag_dialog.h"
#include "widgets/plots/wx/plot_control.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

namespace hc = ci::heat_conduction_2d;
using ci::ParameterMap;
using testing::describe;

// Gives each test a new frame with an empty panel. The editors are made by the panel itself from a
// descriptor, so the tests also cover the choice of editor class for a control type.
class ResultEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "result test", wxDefaultPosition, wxSize(800, 600));
    panel_ = new VexalParamsPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15, 0, 0, 5,
                                  5, "VexalParamsPanel", VexalParamsPanelOptions());
  }
  // Destroys panel_ too, as it is a child window of the frame; deleting it separately would free
  // it twice.
  void TearDown() override { delete frame_; }
  template <class Editor>
  Editor* Show(const ParameterMap& descriptor, const ParameterMap& values) {
    panel_->PushParameterMap({descriptor}, values);
    // Editors are looked up by the descriptor's "bind" name, and at() throws if there is none. The
    // cast gives null when the panel made another class, hence the ASSERT_NE after each call.
    return dynamic_cast<Editor*>(panel_->GetEditors().at(ci::parameter_value<std::string>("bind", descriptor)).get());
  }

  wxFrame* frame_ = nullptr;
  VexalParamsPanel* panel_ = nullptr;
};

TEST_F(ResultEditorsTest, PlotWithoutSizeIsAtLeast600By300) {
  auto* editor = Show<PlotDescriptorGUI>(describe("p", "plot"), {{"p", ParameterMap{{"__seed__", 3}}}});
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetControl()->GetMinSize(), wxSize(600, 300));
  const auto first = editor->GetControl()->GetInput();
  // The seed is still 3, so the added "x" must not replace the input. The empty map that follows
  // has no seed and must replace it.
  editor->SetValue(ParameterMap{{"__seed__", 3}, {"x", 1}});
  EXPECT_EQ(editor->GetControl()->GetInput(), first);
  editor->SetValue(ParameterMap{});
  EXPECT_NE(editor->GetControl()->GetInput(), first);
}

// The two empty pointers differ only in their static type, which boost::any keeps. That alone must
// decide between a disabled and an enabled button; the plain number 4 stands for a value of a
// foreign type.
TEST_F(ResultEditorsTest, SectionLineButtonState) {
  struct Case {
    const char* what;
    boost::any value;
    bool enabled;
  };
  const Case cases[] = {
      {"empty plain pointer", boost::shared_ptr<hc::SectionElementResultsInput>(), false},
      {"empty Glaser pointer", boost::shared_ptr<hc::SectionElementResultsInputGlaser13788>(), true},
      {"other value", 4, false},
  };
  // Every case pushes its map onto the same panel, so the editor has to be fetched anew each time.
  for (const Case& c : cases) {
    auto* editor = Show<SectionLineResultsDescriptorGUI>(describe("s", "section_line_result_dlg"), {{"s", c.value}});
    ASSERT_NE(editor, nullptr) << c.what;
    EXPECT_EQ(editor->GetButton()->IsEnabled(), c.enabled) << c.what;
  }
}

TEST_F(ResultEditorsTest, DynamicLagButtonOpensTheDialogAlsoWithoutResults) {
  // The number 1.5 is no dynamic-lag result, so this runs the path in which the dialog gets a null
  // pointer.
  auto* editor = Show<HC2DDynamicLagResultsDescriptorGUI>(describe("d", "hc2d_dynamic_lag_result_dlg"), {{"d", 1.5}});
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->GetButton()->IsEnabled());
  bool opened = false;
  // ShowModal would block the test, so the expected dialog is answered by the lambda. The flag
  // opened proves that the click really led to a dialog of this class.
  wxTEST_DIALOG(testing::Click(editor->GetButton()),
                testing::AnswerModal<VexalHC2DDynamicLagResultsDlg>([&](VexalHC2DDynamicLagResultsDlg*) {
                  opened = true;
                  return wxID_OK;
                }));
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
