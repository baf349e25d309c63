// Vector editors in a parameter panel: components bounded by the owner's
// limits and stored under the owner's bind.
#include "widgets/params/wx/vector_editors.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "widgets/params/testing/described_parameters.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

using V3 = ci::math::vec3<float>;
using testing::describe;

// The limits 0 and 1 are given once for the vector and hold for its component: 2 typed into y is
// stored as 1, while x and z keep their values. The result is one vec3 under v, not three separate
// entries.
TEST(VectorEditors, TypedComponentIsBoundedAndStoredUnderTheVectorsBind) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "vector test", wxDefaultPosition, wxSize(600, 300));
  auto* panel = new VexalParamsPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15, 0, 0, 5, 5,
                                     "VexalParamsPanel", VexalParamsPanelOptions());
  panel->PushParameterMap({describe("v", "vec3", {{"min", 0.0f}, {"max", 1.0f}})}, {{"v", V3(0.25f, 0.5f, 0.75f)}});
  auto* editor = dynamic_cast<FloatVecDescriptorGUI*>(panel->GetEditors().at("v").get());
  ASSERT_NE(editor, nullptr);
  wxTextCtrl* y = editor->GetComponentEditor(1)->GetTextCtrl();
  // ChangeValue sends no text event, so the Enter event built below is what commits the typed
  // value.
  y->ChangeValue("2");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, y->GetId());
  enter.SetEventObject(y);
  y->ProcessWindowEvent(enter);
  EXPECT_EQ(boost::any_cast<V3>(panel->GetParameterMap().at("v")), V3(0.25f, 1.0f, 0.75f));
  // Destroys the panel too, as a child of the frame.
  delete frame;
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
