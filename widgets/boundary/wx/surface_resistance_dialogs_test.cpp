// The surface-resistance dialogs as a user meets them: the defaults confirmed,
// an environment and a flow direction chosen, and the results stored in the
// boundary's request.
#include "widgets/boundary/wx/surface_resistance_dialogs.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/testing.h>

#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/params/wx/simple_editors.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;

using testing::Choose;

double internal(double flow) {
  return 1.0 / (0.9 * 2.268e-7 * 293.0 * 293.0 * 293.0 + flow);
}

// One request goes through three openings, so each step also depends on what the previous one
// stored.
TEST(SurfaceResistanceDialogs, Iso13788DefaultAndChosenSurface) {
  SurfaceResistanceRequest request;
  request.standard = SurfaceResistanceRequest::Standard::Iso13788;
  bool ok = false;
  // wxTEST_DIALOG intercepts the modal dialog and lets the lambda answer for the user; its return
  // value becomes the result of ShowModal. The test fails if the expected dialog does not appear.
  wxTEST_DIALOG(ok = run_surface_resistance_dialog(nullptr, request),
                testing::AnswerModal<VexalISO13788ResistanceDlg>([](VexalISO13788ResistanceDlg* d) {
                  EXPECT_EQ(d->GetTitle(), "Surface resistance");
                  return wxID_OK;
                }));
  EXPECT_TRUE(ok);
  EXPECT_DOUBLE_EQ(request.resistance, 0.04);
  EXPECT_EQ(ci::parameter_value<std::string>("surface_type", request.inputs), "ex");

  // The next opening shows the previous inputs; the window choice gives 0.13.
  request.inputs["surface_type"] = std::string("in_window");
  wxTEST_DIALOG(ok = run_surface_resistance_dialog(nullptr, request),
                testing::AnswerModal<VexalISO13788ResistanceDlg>([](VexalISO13788ResistanceDlg* d) {
                  auto* choice = dynamic_cast<ChoiceDescriptorGUI*>(d->GetPanel()->GetEditors().at("surface_type").get());
                  // The stored key "in_window" has to come up as the third entry of the choice,
                  // index 2.
                  EXPECT_EQ(choice->GetChoice()->GetSelection(), 2);
                  return wxID_OK;
                }));
  EXPECT_DOUBLE_EQ(request.resistance, 0.13);

  // Cancel leaves the request as it was.
  request.resistance = -1;
  // Neither earlier opening gave -1, so any write to the resistance on Cancel would show up below.
  wxTEST_DIALOG(ok = run_surface_resistance_dialog(nullptr, request),
                testing::AnswerModal<VexalISO13788ResistanceDlg>([](VexalISO13788ResistanceDlg*) { return wxID_CANCEL; }));
  EXPECT_FALSE(ok);
  EXPECT_EQ(request.resistance, -1);
}

// Opened with the internal environment chosen (the first opening from an
// internal condition), the dialog shows it, and OK gives Rsi.
TEST(SurfaceResistanceDialogs, Iso6946OpensOnTheInternalEnvironment) {
  // The standard is left at its default, and the dialog type expected below shows that this leads
  // to the ISO 6946 dialog.
  SurfaceResistanceRequest request;
  // Only the name of the alternative is given, so the flow direction falls to its default, which
  // the result below ties to the 2.5 term.
  request.inputs["values"] = ParameterMap{{"__descriptor_name__", std::string("__internal__")}};
  bool ok = false;
  wxTEST_DIALOG(ok = run_surface_resistance_dialog(nullptr, request),
                testing::AnswerModal<VexalISO6946ResistanceDlg>([](VexalISO6946ResistanceDlg* d) {
                  wxChoice* environment = d->GetPanel()->GetAlternativeChoices().begin()->second.second;
                  EXPECT_EQ(environment->GetSelection(), 1);
                  return wxID_OK;
                }));
  ASSERT_TRUE(ok);
  EXPECT_NEAR(request.resistance, internal(2.5), 1e-9);
  // The exact value is about 0.131, so the wider tolerance only checks that it agrees with the
  // rounded 0.13.
  EXPECT_NEAR(request.resistance, 0.13, 5e-3);
}

// The second opening starts from the external inputs stored by the first, so the test has to
// switch the environment itself before a flow direction can be chosen.
TEST(SurfaceResistanceDialogs, Iso6946ExternalDefaultsAndInternalUpwards) {
  SurfaceResistanceRequest request;
  bool ok = false;
  wxTEST_DIALOG(ok = run_surface_resistance_dialog(nullptr, request),
                testing::AnswerModal<VexalISO6946ResistanceDlg>([](VexalISO6946ResistanceDlg*) { return wxID_OK; }));
  ASSERT_TRUE(ok);
  EXPECT_NEAR(request.resistance, 0.0414, 5e-5);

  wxTEST_DIALOG(ok = run_surface_resistance_dialog(nullptr, request),
                testing::AnswerModal<VexalISO6946ResistanceDlg>([](VexalISO6946ResistanceDlg* d) {
                  VexalParamsPanel* panel = d->GetPanel();
                  // The alternatives choice of "values": external, then internal.
                  EXPECT_EQ(panel->GetAlternativeChoices().size(), 1u);
                  wxChoice* environment = panel->GetAlternativeChoices().begin()->second.second;
                  EXPECT_EQ(environment->GetString(1), "Internal environment");
                  Choose(environment, 1);
                  // Delivers queued events, so that whatever the choice posted is done before the
                  // nested panel is looked up.
                  wxTheApp->ProcessPendingEvents();
                  auto* values = dynamic_cast<ParameterMapDescriptorGUI*>(panel->GetEditors().at("values").get());
                  EXPECT_NE(values, nullptr);
                  // ASSERT macros cannot be used in a lambda that returns a value. Returning
                  // wxID_CANCEL closes the dialog instead, and the ASSERT_TRUE after it then stops
                  // the test.
                  if (!values || !values->GetNestedPanel()) return wxID_CANCEL;
                  auto* flow = dynamic_cast<ChoiceDescriptorGUI*>(values->GetNestedPanel()->GetEditors().at("f").get());
                  EXPECT_NE(flow, nullptr);
                  if (!flow) return wxID_CANCEL;
                  EXPECT_EQ(flow->GetChoice()->GetString(1), "Upwards");
                  Choose(flow->GetChoice(), 1);
                  wxTheApp->ProcessPendingEvents();
                  return wxID_OK;
                }));
  ASSERT_TRUE(ok);
  EXPECT_NEAR(request.resistance, internal(5.0), 1e-12);
  EXPECT_NEAR(request.resistance, 0.0987, 5e-5);
  // Casting to a reference avoids copying the nested map, and boost::any_cast throws if the entry
  // holds another type.
  const auto& values = boost::any_cast<const ParameterMap&>(request.inputs.at("values"));
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", values), "__internal__");
}

// In reduced mode the "f" editor must be missing from the nested panel, yet the resistance must
// still come out with the 2.5 term, the same as the default in the full dialog.
TEST(SurfaceResistanceDialogs, Iso6946ReducedModeHasNoFlowDirection) {
  SurfaceResistanceRequest request;
  request.simplified = true;
  request.inputs = {{"values", ParameterMap{{"__descriptor_name__", std::string("__internal__")}}}};
  bool ok = false;
  wxTEST_DIALOG(ok = run_surface_resistance_dialog(nullptr, request),
                testing::AnswerModal<VexalISO6946ResistanceDlg>([](VexalISO6946ResistanceDlg* d) {
                  auto* values = dynamic_cast<ParameterMapDescriptorGUI*>(d->GetPanel()->GetEditors().at("values").get());
                  EXPECT_TRUE(values && values->GetNestedPanel());
                  if (values && values->GetNestedPanel()) {
                    EXPECT_EQ(values->GetNestedPanel()->GetEditors().count("f"), 0u);
                  }
                  return wxID_OK;
                }));
  ASSERT_TRUE(ok);
  EXPECT_NEAR(request.resistance, internal(2.5), 1e-12);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
