// The boundary bridge's dialogs on a display: the couple dialog's choices
// and answers, the used-boundaries table's size and title, a cancelled
// group dialog.
#include "app/drawing/wx/boundary_bridge_dialogs.h"

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "engine/core/parameter_descriptor.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"
#include "widgets/climate/wx/boundary_group_generation_dlg.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

namespace wt = VexalmorinthapelWidgets::testing;
using ci::ParameterMap;

// Checks the whole round trip: the start couple reaches the dialog as text, a changed choice comes
// back as an index, and Cancel gives no answer.
TEST(BoundaryBridgeDialogs, CoupleDialogStartsAtTheCoupleAndAnswersIndices) {
  ToolkitBoundaryDialogs dialogs(nullptr);
  const std::vector<std::wstring> names{L"Int", L"Ext", L"Ground"};
  wxString title;
  std::string internal, external;
  std::optional<BoundaryCouple> answer;
  // The lambda runs in place of the user when the dialog is shown modally, and its return value
  // becomes ShowModal's answer. Title and values are copied out here because the dialog is gone
  // once AskCouple returns.
  wxTEST_DIALOG(answer = dialogs.AskCouple(names, {1, 2}), wt::AnswerModal<VexalParamsDlg>([&](VexalParamsDlg* d) {
                  title = d->GetTitle();
                  ci::get_parameter("internal_id", d->GetParameterMap(), internal);
                  ci::get_parameter("external_id", d->GetParameterMap(), external);
                  // Changes only the internal side, so the expected answer {0, 2} mixes a new
                  // index with the untouched start index.
                  d->GetParameterMap()["internal_id"] = std::string("0");
                  return wxID_OK;
                }));
  EXPECT_EQ(title, "Boundary coupling");
  EXPECT_EQ(internal, "1");
  EXPECT_EQ(external, "2");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, (BoundaryCouple{0, 2}));

  // answer still holds {0, 2} from the first call, so the check below passes only if the cancelled
  // call really returned nothing.
  wxTEST_DIALOG(answer = dialogs.AskCouple(names, {0, 0}),
                wt::AnswerModal<VexalParamsDlg>([](VexalParamsDlg*) { return wxID_CANCEL; }));
  EXPECT_FALSE(answer);
}

// Covers the descriptors and the reading back without opening a window.
TEST(BoundaryBridgeDialogs, ChoicesReadBack) {
  const auto descriptors = couple_dialog_descriptors({L"A", L"B"}, {0, 1});
  ASSERT_EQ(descriptors.size(), 2u);
  // Looks at the second descriptor, the external side: its default has to come from the second
  // member of {0, 1}, and its choices pair each name with its index as text.
  EXPECT_EQ(ci::parameter_value<ci::DescriptorChoices>("choices", descriptors[1]),
            (ci::DescriptorChoices{{L"A", "0"}, {L"B", "1"}}));
  EXPECT_EQ(ci::parameter_value<std::string>("default", descriptors[1]), "1");
  struct Case {
    ParameterMap values;
    int expected;
  };
  // The three outcomes of reading a choice: "3" gives 3, "abc" makes std::stoi throw and gives 0,
  // and a map without the key gives -1.
  const Case cases[] = {{{{"internal_id", std::string("3")}}, 3},
                        {{{"internal_id", std::string("abc")}}, 0},
                        {{}, -1}};
  for (const Case& c : cases) EXPECT_EQ(couple_dialog_choice(c.values, "internal_id"), c.expected);
}

TEST(BoundaryBridgeDialogs, UsedBoundariesTableAndCancelledGroup) {
  ToolkitBoundaryDialogs dialogs(nullptr);
  // An empty solver list is enough here, as the test looks at the window's size and title and not
  // at the table's content.
  auto table = boost::make_shared<ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator>(
      "used_boundaries", ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator::solver_list_t());
  table->Validate();
  wxSize size;
  wxString title;
  wxTEST_DIALOG(dialogs.ShowUsedBoundaries(table), wt::AnswerModal<VexalParamsScrolledDlg>([&](VexalParamsScrolledDlg* d) {
                  // Size and title must be read while the dialog exists, which is only during the
                  // modal call.
                  size = d->GetSize();
                  title = d->GetTitle();
                  return wxID_OK;
                }));
  EXPECT_EQ(size, wxSize(900, 400));
  EXPECT_EQ(title, "Used Boundaries");

  BoundaryGroupRequest request;
  // Starts as true so that the false expected below has to come from the cancelled dialog.
  bool ok = true;
  wxTEST_DIALOG(ok = dialogs.AskGroup({L"A"}, request),
                wt::AnswerModal<BoundaryGroupGenerationDlg>([](BoundaryGroupGenerationDlg*) { return wxID_CANCEL; }));
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
